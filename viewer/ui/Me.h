#pragma once

#include <QDialog>

class QTextEdit;

// The book's own About box, which the reader window opens from its About button.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

private:
    QTextEdit* AboutMemo;
};
