#pragma once

#include <QString>

// Multi-line texts in a project file: every CR becomes "^" and every LF "~", one character for
// one, and back. A "^" or "~" the author typed therefore comes back as a line break.
inline QString EncodeLineBreaks(QString text)
{
    for (QChar& c : text) {
        if (c == u'\r')
            c = u'^';
        else if (c == u'\n')
            c = u'~';
    }
    return text;
}

inline QString DecodeLineBreaks(QString text)
{
    for (QChar& c : text) {
        if (c == u'^')
            c = u'\r';
        else if (c == u'~')
            c = u'\n';
    }
    return text;
}
