#pragma once

#include <QDialog>

class ClickLabel;
class Desktop;
class QPushButton;

// The editor's own About box, opened from the main window's About button.
class EditorAboutDialog : public QDialog {
    Q_OBJECT
public:
    EditorAboutDialog(Desktop& desktop, QWidget* parent = nullptr);

private slots:
    void openWebAddress();
    void writeMail();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Desktop& m_desktop;
    ClickLabel* m_webLink;
    ClickLabel* m_mailLink;
    QPushButton* m_okButton;
    bool m_placed = false;
    QPoint m_place;
};
