#pragma once

#include <QDialog>

class ClickLabel;
class QLabel;
class QTimer;

// The editor's start-up splash: a picture that greets the author for about three seconds, or
// until the picture is clicked.
class StartupSplash : public QDialog {
    Q_OBJECT
public:
    explicit StartupSplash(QWidget* parent = nullptr);

    // One tick of the splash timer in milliseconds: a second, unless QUILLORA_SPLASH_TICK_MS
    // shortens it (tests and the start-up benchmark do).
    static int tickInterval();

private slots:
    void Timer1Timer();
    void Image1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    ClickLabel* Image1;
    QLabel* Label1;
    QTimer* Timer1;
    int m_ticks = 0;
};
