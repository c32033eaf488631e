#include "platform/ui/ReaderPage.h"

#include <QCoreApplication>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

namespace {

bool isScheme(const QString& scheme, const char* name)
{
    return scheme.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Every request of the page and its frames and workers, from the first page on: a local file
// is read only inside the book. The engine asks on the window's thread.
class BookFolderInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    BookFolderInterceptor(const BookGuard& guard, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_guard(guard)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl address = info.requestUrl();
        if (!isScheme(address.scheme(), "file"))
            return;
        if (!m_guard.folder.mayRead(address))
            info.block(true);
        else if (m_guard.fileRead)
            m_guard.fileRead(address, info.firstPartyUrl());
    }

private:
    const BookGuard& m_guard;
};

// The addresses the engine shows itself; any other scheme it would hand to the desktop.
bool shownByTheView(const QString& scheme)
{
    for (const char* shown : {"http", "https", "file", "data", "about", "blob", "qrc"}) {
        if (isScheme(scheme, shown))
            return true;
    }
    return false;
}

// The engine's wording of its leave-page question, looked up the way the engine looks it up.
QString leavePageQuestion()
{
    return QCoreApplication::translate(
        "QWebEnginePage",
        "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

} // namespace

ReaderPage::ReaderPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    setUrlRequestInterceptor(new BookFolderInterceptor(guard, this));
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
}

ReaderPage::~ReaderPage()
{
    // The guard goes before the engine's page does, and the interceptor that reads it with it.
    setUrlRequestInterceptor(nullptr);
}

bool ReaderPage::acceptNavigationRequest(const QUrl& address, NavigationType, bool isMainFrame)
{
    const QString scheme = address.scheme();
    // A frame inside the page is refused by the interceptor instead, and shows an error page
    // where the file would have been.
    if (isScheme(scheme, "file"))
        return !isMainFrame || guard.folder.mayRead(address);
    if (shownByTheView(scheme))
        return true;
    // The engine would hand this address to the desktop itself, and asks only for the reader's
    // own clicks and keys; of those, an e-mail address goes, once per click or key.
    return isScheme(scheme, "mailto") && guard.takeGesture();
}

bool ReaderPage::javaScriptConfirm(const QUrl&, const QString& message)
{
    return message == leavePageQuestion();
}
