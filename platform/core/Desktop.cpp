#include "platform/core/Desktop.h"

#include <QRegularExpression>

QUrl Desktop::desktopAddress(const QString& target)
{
    if (target.startsWith(u'/'))
        return QUrl::fromLocalFile(target);
    // A scheme is a letter, then letters, digits, "+", "-" or "."; a colon followed by a digit
    // starts a port ("example.org:8080"), not a path after a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    if (scheme.match(target).hasMatch())
        return QUrl(target, QUrl::TolerantMode);
    return QUrl(QStringLiteral("http://") + target, QUrl::TolerantMode);
}

bool Desktop::isLink(const QUrl& address)
{
    const QString scheme = address.scheme();
    return address.isValid() && (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
                                 scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ||
                                 scheme.compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0);
}
