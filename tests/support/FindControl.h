#pragma once

#include <QObject>
#include <QTest>
#include <type_traits>

// Thrown where no stand-in can be made for a missing control; the test library reports it.
struct MissingControl {};

// Looks a control up by its name below `parent`. A missing control fails the running test with
// that name instead of crashing it; the test goes on with a hidden stand-in (left to the end of
// the run on purpose), so a renamed control costs one failure, not the whole run.
template <typename T = QWidget> T* findControl(const QObject& parent, const char* name)
{
    if (T* found = parent.findChild<T*>(QString::fromLatin1(name)))
        return found;
    const QByteArray message = QByteArray("no control named \"") + name + '"';
    QTest::qFail(message.constData(), __FILE__, __LINE__);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        return new T;
    else
        throw MissingControl{};
}
