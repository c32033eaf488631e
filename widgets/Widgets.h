#pragma once

#include <QString>

class QAbstractButton;
class QKeySequence;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QWidget;

// Small factories for the main window's controls: each control is created with its name as its
// objectName, so tests and accessibility tools can find it, and with its caption and hint.
namespace Widgets {

QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint = {});
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint = {});
QRadioButton* radio(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint = {});
QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& hint = {});
QGroupBox* group(QWidget* parent, const char* name, const QString& title);
// A label that names `buddy` for screen readers and moves the focus to it on its mnemonic.
QLabel* label(QWidget* parent, const QString& text, QWidget* buddy = nullptr,
              const char* name = nullptr);

// A size drawn for the editor's designed 11-pixel font, grown in step with `widget`'s font when
// the desktop asks for larger text.
int designed(const QWidget* widget, int pixels);

// A shortcut anywhere in `button`'s window that works as a click on the button would, and so
// does nothing while the button is held off.
void clickOnKeys(QAbstractButton* button, const QKeySequence& keys);

// The text of a multi-line box as the author typed it, lines ended by LF. Unlike toPlainText(),
// it keeps non-breaking spaces, which French and other typography put before many signs.
QString plainText(const QTextEdit* edit);

} // namespace Widgets
