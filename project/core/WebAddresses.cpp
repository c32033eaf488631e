/*
 * Finds each address in a text with one pattern, compiled once for all calls. It trims closing
 * punctuation off each match's end and records where the match starts, its trimmed length and the
 * trimmed text.
 */
#include "project/core/WebAddresses.h"

#include <QRegularExpression>

QList<WebAddress> findWebAddresses(const QString& text)
{
    static const QRegularExpression address(
        QStringLiteral(R"((https?://|ftp://|www\.|mailto:)[^\s<>"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<WebAddress> found;
    auto matches = address.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        QString target = match.captured();
        while (!target.isEmpty() && QStringLiteral(".,;:!?)]}'").contains(target.back()))
            target.chop(1);
        if (target.size() <= match.capturedLength(1))
            continue; // a bare prefix such as "www." names nothing
        found << WebAddress{match.capturedStart(), target.size(), target};
    }
    return found;
}
