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
    void onTick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    ClickLabel* m_picture;
    QLabel* m_clickHint;
    QTimer* m_timer;
    int m_ticks = 0;
};
