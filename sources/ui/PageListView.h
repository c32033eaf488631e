#pragma once

#include <QListView>

class WideRowDelegate;

// A list that can be scrolled sideways over a set width, wider than its entries need, so long
// relative file names can be read to their end.
class PageListView : public QListView {
    Q_OBJECT
public:
    explicit PageListView(QWidget* parent = nullptr);

    void setScrollWidth(int pixels);
    int scrollWidth() const;
    // The first entry in view, or 0 when the list is empty.
    int topRow() const;

private:
    WideRowDelegate* m_delegate;
};
