#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// Runs a check a moment after the author's last key, click, wheel turn, drop or input method's
// letter in any window of the program, and after a modal dialog closes, once for a burst of
// them, so that a check that reads a large project costs nothing per key; and a moment after it
// is asked to, for changes that come without input.
class SettledInputCheck : public QObject {
    Q_OBJECT
public:
    SettledInputCheck(std::function<void()> check, QObject* parent);
    ~SettledInputCheck() override;

    void schedule();
    // Whether a check waits to run.
    bool isPending() const { return m_timer.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_check;
    QTimer m_timer;
};
