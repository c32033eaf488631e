#pragma once

#include <QList>
#include <QtGlobal>

// Whether something a page asks for answers the reader's own click or key. A press of a mouse
// button or of a key on the page is a gesture; letting the button go keeps the latest one fresh.
// A gesture serves one request, and only for a short while: a page that waits for a click and
// then opens window after window gets one at most. The page's requests arrive a moment after the
// input that caused them, maybe after the reader's next click, so each takes the oldest gesture
// still fresh. Times are milliseconds on one steady clock.
class UserGestures {
public:
    static constexpr qint64 Lifetime = 1000;

    void pressed(qint64 now);
    void released(qint64 now);
    // True when a gesture younger than Lifetime is unused, which this request then uses up.
    bool take(qint64 now);

private:
    void dropStale(qint64 now);

    QList<qint64> m_unused; // the times of the gestures not yet used, oldest first
};
