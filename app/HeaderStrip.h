#pragma once

#include <QFrame>

class ClickLabel;
class QLabel;
class QToolButton;

// The strip along the top of the main window: the product name over a background picture, the
// three project commands and the About button.
class HeaderStrip : public QFrame {
    Q_OBJECT
public:
    explicit HeaderStrip(QWidget* parent = nullptr);

    ClickLabel* MainLabel;
    QToolButton* NewPRBut;
    QToolButton* OpenPRBut;
    QToolButton* SavPrBut;
    QToolButton* AbBut;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* Image1;
};
