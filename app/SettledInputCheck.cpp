#include "app/SettledInputCheck.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Long enough to follow a burst of typing, short enough that the author sees the result at once.
constexpr int SettleMs = 150;

} // namespace

SettledInputCheck::SettledInputCheck(std::function<void()> check, QObject* parent)
    : QObject(parent)
    , m_check(std::move(check))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(SettleMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_check(); });
    // The whole program's input: a change may come through a menu, a dialog or a drop as well
    // as through the window's own controls.
    QCoreApplication::instance()->installEventFilter(this);
}

SettledInputCheck::~SettledInputCheck()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void SettledInputCheck::schedule()
{
    m_timer.start();
}

bool SettledInputCheck::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    // A letter an input method composes (a dead key and a letter, a syllable of an Asian
    // language) reaches the field as this alone, without the keys that made it.
    case QEvent::InputMethod:
    case QEvent::MouseButtonRelease:
    // A double-click that answers a dialog closes it before the release comes.
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
        if (watched->isWidgetType())
            schedule();
        break;
    // A modal dialog has closed: what it was answered with is taken in now, and a dialog the
    // desktop draws sends the program no key or click at all.
    case QEvent::WindowUnblocked:
        schedule();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
