#include "splash/ui/SplashSelector.h"

#include <QKeyEvent>
#include <QLineEdit>

SplashSelector::SplashSelector(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
}

// Enter and leaving the field end an edit, and the drop-down would then select the entry whose
// name was typed. Its field stays silent through them, so the typed text stays mere text.
void SplashSelector::keyPressEvent(QKeyEvent* event)
{
    const bool endsEdit = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QSignalBlocker quiet(endsEdit ? lineEdit() : nullptr);
    QComboBox::keyPressEvent(event);
}

void SplashSelector::focusOutEvent(QFocusEvent* event)
{
    const QSignalBlocker quiet(lineEdit());
    QComboBox::focusOutEvent(event);
}
