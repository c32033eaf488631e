#pragma once

#include <QString>
#include <QUrl>

// The desktop's "open" action: web addresses, "mailto:" links and files go to whatever program
// the user has chosen for them. Failures are not reported.
class Desktop {
public:
    virtual ~Desktop() = default;

    // What the author wrote, as the address the desktop understands (see desktopAddress()).
    void open(const QString& target) { launch(desktopAddress(target)); }

    // An absolute path names a local file; an address without a scheme, such as
    // "www.example.org", is a web address, since openers take a bare name for a missing file;
    // anything else is taken as written.
    static QUrl desktopAddress(const QString& target);

protected:
    virtual void launch(const QUrl& address) = 0;
};
