#pragma once

#include <QTreeView>

// The file list's view. Space ticks or unticks the current row whichever of its columns holds the
// focus, as a click on the row's box does; the box itself sits in the first column only.
class FileListView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
