/*
 * Moves the current index to column 0, leaving the selection as it is, before a Space or Select
 * press reaches QTreeView, so the key toggles that column's box.
 */
#include "sources/ui/FileListView.h"

#include <QKeyEvent>

void FileListView::keyPressEvent(QKeyEvent* event)
{
    const bool toggle = event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
    const QModelIndex current = currentIndex();
    if (toggle && current.isValid() && current.column() != 0)
        selectionModel()->setCurrentIndex(current.siblingAtColumn(0),
                                          QItemSelectionModel::NoUpdate);
    QTreeView::keyPressEvent(event);
}
