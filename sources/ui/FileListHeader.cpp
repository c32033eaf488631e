/*
 * Draws the file list's own sort mark over the header sections the style paints. setMark keeps the
 * column and the direction and repaints the viewport. paintSection lets QHeaderView draw the
 * section first, then adds a filled triangle to the marked section only, with QHeaderView's own
 * sort indicator turned off.
 */
#include "sources/ui/FileListHeader.h"

#include <QPainter>

FileListHeader::FileListHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSortIndicatorShown(false);
    setHighlightSections(false);
    setStretchLastSection(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void FileListHeader::setMark(int column, bool up)
{
    m_column = column;
    m_up = up;
    viewport()->update();
}

void FileListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    // The triangle covers the section's right 14 pixels, so a section narrower than 24 pixels gets
    // no mark rather than one drawn over its title.
    if (logicalIndex != m_column || rect.width() < 24)
        return;
    // For a section whose right edge is at 200 and whose centre is at y 12, c is (190, 13): an up
    // mark has its base at y 15 and its tip at (190, 10).
    const QPointF c(rect.right() - 10, rect.center().y() + 1);
    const QPolygonF triangle =
        m_up ? QPolygonF{{c.x() - 4, c.y() + 2}, {c.x() + 4, c.y() + 2}, {c.x(), c.y() - 3}}
             : QPolygonF{{c.x() - 4, c.y() - 2}, {c.x() + 4, c.y() - 2}, {c.x(), c.y() + 3}};
    painter->save();
    // The style leaves an empty clip behind when it draws a section; ours is the section itself.
    painter->setClipRect(rect);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::ButtonText));
    painter->drawPolygon(triangle);
    painter->restore();
}
