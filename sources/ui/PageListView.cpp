#include "sources/ui/PageListView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QStyledItemDelegate>

// Rows at least as wide as the scroll width: the list's contents, and so its horizontal scroll
// range, grow to that width.
class WideRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int width = 0;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        return {std::max(natural.width(), width), natural.height()};
    }
};

PageListView::PageListView(QWidget* parent)
    : QListView(parent)
    , m_delegate(new WideRowDelegate(this))
{
    setItemDelegate(m_delegate);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

PageListView* PageListView::dragSource(const QDropEvent* event) const
{
    auto* source = qobject_cast<PageListView*>(event->source());
    return source && source->window() == window() && source->currentIndex().isValid() ? source
                                                                                      : nullptr;
}

void PageListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (dragSource(event))
        QListView::dragEnterEvent(event);
    else
        event->ignore();
}

void PageListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (dragSource(event))
        QListView::dragMoveEvent(event);
    else
        event->ignore();
}

void PageListView::dropEvent(QDropEvent* event)
{
    PageListView* source = dragSource(event);
    if (!source) {
        event->ignore();
        return;
    }
    const QModelIndex over = indexAt(event->position().toPoint());
    int before = model()->rowCount();
    if (over.isValid()) {
        // The lower half of a row drops after it.
        const QRect row = visualRect(over);
        before = over.row() + (event->position().toPoint().y() > row.center().y() ? 1 : 0);
    }
    // Taken as a copy, so that the list it came from does not remove the row itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit entryDropped(source, source->currentIndex().row(), before);
}

void PageListView::setScrollWidth(int pixels)
{
    if (m_delegate->width == pixels)
        return;
    m_delegate->width = pixels;
    scheduleDelayedItemsLayout();
}

int PageListView::scrollWidth() const
{
    return m_delegate->width;
}

int PageListView::topRow() const
{
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}
