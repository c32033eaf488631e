/*
 * Widens the horizontal scroll bar after each layout so the list scrolls sideways to the set
 * width.
 */
#include "PageListView.h"

#include <QScrollBar>

void PageListView::setScrollWidth(int pixels)
{
    if (m_scrollWidth == pixels)
        return;
    m_scrollWidth = pixels;
    updateGeometries();
}

int PageListView::topRow() const
{
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void PageListView::updateGeometries()
{
    QListView::updateGeometries();
    QScrollBar* bar = horizontalScrollBar();
    const int range = std::max(0, m_scrollWidth - viewport()->width());
    // Only widens: width 800 in a 300-pixel viewport gives 500, unless the base class already set
    // a larger maximum.
    if (range > bar->maximum())
        bar->setRange(0, range);
}
