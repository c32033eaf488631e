#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The reader's find-in-page box: a text, Next and Previous, and whether case counts. It only asks;
// the web view that owns it does the finding, so the box knows nothing of the engine. It is not
// modal, so the reader can go on reading and scrolling while it stays open; Escape closes it.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent);

signals:
    // The reader asked for the next (or, backward, the previous) place of text.
    void findRequested(const QString& text, bool backward, bool matchCase);

private:
    void request(bool backward);

    QLineEdit* m_text;
    QCheckBox* m_matchCase;
    QPushButton* m_next;
    QPushButton* m_previous;
};
