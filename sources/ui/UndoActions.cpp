/*
 * Creates Undo and Redo actions from the tab's undo stack, gives them shortcuts and object names
 * built from the tab's own name, and adds them to the tab and to each listed view.
 */
#include "sources/ui/UndoActions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QUndoStack>

void addUndoCommands(QWidget* tab, QUndoStack* history,
                     std::initializer_list<QAbstractItemView*> views)
{
    QAction* undo = history->createUndoAction(tab, QStringLiteral("Undo"));
    undo->setObjectName(tab->objectName() + QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = history->createRedoAction(tab, QStringLiteral("Redo"));
    redo->setObjectName(tab->objectName() + QStringLiteral("Redo"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    for (QAction* action : {undo, redo}) {
        // Another tab keeps its own history under the same keys.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        tab->addAction(action);
        for (QAbstractItemView* view : views)
            view->addAction(action);
    }
    // With this policy a view's context menu lists the view's actions, so Undo and Redo show
    // there.
    for (QAbstractItemView* view : views)
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
}
