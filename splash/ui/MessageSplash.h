#pragma once

#include <QDialog>

class QTextEdit;

// A message splash: a borderless 310 x 150 window that shows a few centred, bold lines. The
// start and the close message windows are alike in everything but the settings they read.
class MessageSplash : public QDialog {
    Q_OBJECT
public:
    MessageSplash(const QString& name, QWidget* parent = nullptr);

    QTextEdit* memo() const { return Memo1; }

private:
    QTextEdit* Memo1;
};
