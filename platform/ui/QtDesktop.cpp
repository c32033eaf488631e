/*
 * Hands an address to the desktop's default handler through QDesktopServices.
 */
#include "platform/ui/QtDesktop.h"

#include <QDesktopServices>

void QtDesktop::launch(const QUrl& address)
{
    QDesktopServices::openUrl(address);
}
