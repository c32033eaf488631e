#pragma once

#include <QString>

namespace LineBreakDetail {
// Every `a` becomes `toA` and every `b` becomes `toB`, one character for one.
inline QString replaceEach(QString text, QChar a, QChar toA, QChar b, QChar toB)
{
    for (QChar& c : text) {
        if (c == a)
            c = toA;
        else if (c == b)
            c = toB;
    }
    return text;
}
} // namespace LineBreakDetail

// Multi-line texts in a project file: every CR becomes "^" and every LF "~", one character for
// one, and back. A "^" or "~" the author typed therefore comes back as a line break.
inline QString EncodeLineBreaks(QString text)
{
    return LineBreakDetail::replaceEach(std::move(text), u'\r', u'^', u'\n', u'~');
}

inline QString DecodeLineBreaks(QString text)
{
    return LineBreakDetail::replaceEach(std::move(text), u'^', u'\r', u'~', u'\n');
}
