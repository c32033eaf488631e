#pragma once

#include <QString>

// Turns "Description|*.a;*.b|Other|*.c" into the "Description (*.a *.b);;Other (*.c)" that Qt's
// file dialogs take. A description that already shows its patterns in brackets keeps them once.
QString toQtFileFilter(const QString& filter);
