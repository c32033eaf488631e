#pragma once

#include <QString>
#include <QUrl>

// The desktop's "open" action. Links (web addresses, "mailto:" addresses, the logo link, the
// links of the About boxes and of pages) go to the program the user has chosen for them, and so do
// the files the editor itself picks; failures are not reported.
class Desktop {
public:
    virtual ~Desktop() = default;

    // A link as written (see desktopAddress()). Only a web page or an e-mail address goes to the
    // desktop (see isLink()); anything else, a local file or program, another scheme, is dropped,
    // since links come from books and projects that may come from anywhere.
    void open(const QString& target)
    {
        const QUrl address = desktopAddress(target);
        if (isLink(address))
            launch(address);
    }
    // A local file the program itself has chosen, such as a page of the author's book.
    void openFile(const QString& path) { launch(QUrl::fromLocalFile(path)); }

    // An absolute path names a local file; an address without a scheme, such as
    // "www.example.org", is a web address, since openers take a bare name for a missing file;
    // anything else is taken as written.
    static QUrl desktopAddress(const QString& target);
    // Whether an address may leave for the desktop: a web page ("http:", "https:") or an e-mail
    // address ("mailto:").
    static bool isLink(const QUrl& address);

protected:
    virtual void launch(const QUrl& address) = 0;
};
