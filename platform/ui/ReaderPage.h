#pragma once

#include "platform/core/BookFolderAccess.h"
#include "platform/core/UserGestures.h"

#include <QElapsedTimer>
#include <QWebEnginePage>
#include <functional>

// What keeps a page to its book: the files it may read, and the reader's clicks and keys that
// let it hand an address to the desktop. The page owns it, so whatever the engine asks while the
// page lives finds it there.
struct BookGuard {
    BookFolderAccess folder;
    UserGestures gestures;
    QElapsedTimer clock;
    // Told of each local file the page or its frames are let read, and of the page that asked.
    std::function<void(const QUrl& file, const QUrl& page)> fileRead;

    BookGuard() { clock.start(); }
    void pressed() { gestures.pressed(clock.elapsed()); }
    void released() { gestures.released(clock.elapsed()); }
    bool takeGesture() { return gestures.take(clock.elapsed()); }
};

// The page of the reader's web view. It never raises a box for its scripts: an alert passes
// unseen, a confirmation is answered no and a prompt cancelled, and the script goes on. A page
// asking to be left in place is the exception: the reader's Back, Forward and Start Page always
// go through. And it stays in its book: it and its frames and workers read only the book's files,
// it goes to no file outside the book, opens no window on its own, and hands nothing to the
// desktop but an e-mail address the reader clicked.
class ReaderPage final : public QWebEnginePage {
public:
    ReaderPage(QWebEngineProfile* profile, QObject* parent);
    ~ReaderPage() override;

    BookGuard guard;

protected:
    bool acceptNavigationRequest(const QUrl& address, NavigationType type,
                                 bool isMainFrame) override;
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString& message) override;
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override
    {
        return false;
    }
};
