#pragma once

#include <QListView>

// A list that can be scrolled sideways over a set width, wider than its entries need, so long
// relative file names can be read to their end.
class PageListView : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;

    void setScrollWidth(int pixels);
    int scrollWidth() const { return m_scrollWidth; }
    // The first entry in view, or 0 when the list is empty.
    int topRow() const;

protected:
    void updateGeometries() override;

private:
    int m_scrollWidth = 0;
};
