#include "platform/core/UserGestures.h"

namespace {

// More gestures than any hand makes in a second; older ones give way.
constexpr qsizetype MostKept = 32;

} // namespace

void UserGestures::pressed(qint64 now)
{
    dropStale(now);
    if (m_unused.size() == MostKept)
        m_unused.removeFirst();
    m_unused.append(now);
}

void UserGestures::released(qint64 now)
{
    if (!m_unused.isEmpty() && now >= m_unused.last())
        m_unused.last() = now;
}

bool UserGestures::take(qint64 now)
{
    dropStale(now);
    if (m_unused.isEmpty())
        return false;
    m_unused.removeFirst();
    return true;
}

void UserGestures::dropStale(qint64 now)
{
    while (!m_unused.isEmpty() && (now - m_unused.first() > Lifetime || now < m_unused.first()))
        m_unused.removeFirst();
}
