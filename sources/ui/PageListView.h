#pragma once

#include <QListView>

class WideRowDelegate;

// A list that can be scrolled sideways over a set width, wider than its entries need, so long
// relative file names can be read to their end. Its entries can be dragged within it and to
// another PageListView of the same window; the list itself changes nothing, it says what was
// dropped where and the tab makes the change.
class PageListView : public QListView {
    Q_OBJECT
public:
    explicit PageListView(QWidget* parent = nullptr);

    void setScrollWidth(int pixels);
    int scrollWidth() const;
    // The first entry in view, or 0 when the list is empty.
    int topRow() const;

signals:
    // The entry at `row` of `from` was dropped here, before `beforeRow` (the row count: at the
    // end).
    void entryDropped(PageListView* from, int row, int beforeRow);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The list a drag comes from, when it is one of ours in this window.
    PageListView* dragSource(const QDropEvent* event) const;

    WideRowDelegate* m_delegate;
};
