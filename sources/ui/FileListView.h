#pragma once

#include <QTreeView>

// The file list's view: every mouse click in it, on a row or not, is reported after the view has
// handled it, so a tick changed with the mouse counts at once.
class FileListView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;

signals:
    void clickedAnywhere();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
