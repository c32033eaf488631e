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
    void WLabelClick();
    void MLabelClick();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Desktop& m_desktop;
    ClickLabel* WLabel;
    ClickLabel* MLabel;
    QPushButton* Button1;
    bool m_placed = false;
    QPoint m_place;
};
