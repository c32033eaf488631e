#pragma once

#include <initializer_list>

class QAbstractItemView;
class QUndoStack;
class QWidget;

// Undo and Redo of `history` on Ctrl+Z and Ctrl+Shift+Z wherever the focus is inside `tab`, and
// in the context menus of `views`, named after the change they take back or make again.
void addUndoCommands(QWidget* tab, QUndoStack* history,
                     std::initializer_list<QAbstractItemView*> views);
