#include "sources/ui/PageListView.h"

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
