#include "platform/ui/QtDesktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void QtDesktop::open(const QString& target)
{
    // A path on disk is opened as a file; anything else (web address, mailto:) as the link it is.
    const QUrl url = QFileInfo(target).isAbsolute() && QFileInfo::exists(target)
                         ? QUrl::fromLocalFile(target)
                         : QUrl(target, QUrl::TolerantMode);
    QDesktopServices::openUrl(url);
}
