#include "platform/ui/QtWebView.h"

#include "platform/ui/FindDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {

// Chromium reads its switches once, when the first page starts the engine.
void prepareEngine()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    // Chromium refuses to start its sandbox for root; everybody else keeps it.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Building Chromium's accessibility tree costs time, so it is only asked for when a screen
    // reader (or another assistive tool) is listening.
    if (QAccessible::isActive())
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
}

// The viewer hands over the root folder and a relative name joined with "\", and relative names
// use "\" throughout; only here does that become a file address.
QUrl addressOf(const QString& fullPath)
{
    QString path = fullPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QUrl::fromLocalFile(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

// The engine's wording of its leave-page question, looked up the way the engine looks it up.
QString leavePageQuestion()
{
    return QCoreApplication::translate(
        "QWebEnginePage",
        "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

// A page that never raises a box for its scripts: an alert passes unseen, a confirmation is
// answered no and a prompt cancelled, and the script goes on. A page asking to be left in place
// is the exception: the reader's Back, Forward and Start Page always go through.
class ReaderPage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString& message) override
    {
        return message == leavePageQuestion();
    }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override
    {
        return false;
    }
};

class QtWebView final : public WebView {
public:
    explicit QtWebView(QWidget* parent);
    ~QtWebView() override;

    QWidget* widget() const override { return m_view; }
    void navigate(const QString& fullPath) override;
    void goBack() override;
    void goForward() override;
    void refresh() override;
    void stop() override;
    void print() override;
    void find() override;
    bool busy() const override { return m_loading; }
    void setContextMenuAllowed(bool allowed) override;
    void installKeyFilter(KeyFilter filter) override;
    void removeKeyFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reportHistory();
    bool aimedAtView(const QObject* receiver) const;

    QPointer<QWebEngineView> m_view;
    QPointer<FindDialog> m_findDialog;
    // Alive from the print dialog's OK until the engine has finished printing on it.
    std::unique_ptr<QPrinter> m_printer;
    KeyFilter m_keyFilter;
    bool m_loading = false;
    bool m_hasDocument = false;
    bool m_findMatchCase = false;
};

QtWebView::QtWebView(QWidget* parent)
    : WebView(parent)
    , m_view(new QWebEngineView(parent))
{
    m_view->setObjectName(QStringLiteral("Browser"));
    // The default profile: since Qt 6 it is off the record, so the reader's pages leave no cache,
    // cookies or storage on disk, and one profile serves every viewer the editor opens, so
    // reopening the viewer does not build the browser context again. It lives until the
    // application ends, after every page of ours.
    auto* page = new ReaderPage(QWebEngineProfile::defaultProfile(), m_view);
    m_view->setPage(page);

    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_loading = true;
        emit downloadBegin();
    });
    connect(page, &QWebEnginePage::loadProgress, this, [this](int progress) {
        if (m_loading)
            emit progressChanged(progress, 100);
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        m_loading = false;
        m_hasDocument = true;
        emit progressChanged(-1, 100);
        reportHistory();
    });
    connect(page, &QWebEnginePage::urlChanged, this, &QtWebView::reportHistory);
    connect(page, &QWebEnginePage::titleChanged, this, &WebView::titleChanged);
    // Nobody opens the request (openIn), so the engine drops the new window it had prepared; the
    // address goes to whoever hands it to the desktop.
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) {
                emit newWindowRequested(request.requestedUrl());
            });
    connect(m_view, &QWebEngineView::printFinished, this, [this] { m_printer.reset(); });
}

QtWebView::~QtWebView()
{
    removeKeyFilter();
    // The engine's print thread may still be writing through the printer; losing one printer
    // object in that rare case is better than pulling it from under the thread.
    if (m_printer)
        (void)m_printer.release();
    // Made without a parent, the view has nobody else to go with.
    if (m_view && !m_view->parent())
        delete m_view;
}

void QtWebView::navigate(const QString& fullPath)
{
    if (m_view)
        m_view->load(addressOf(fullPath));
}

void QtWebView::goBack()
{
    if (m_view)
        m_view->back();
}

void QtWebView::goForward()
{
    if (m_view)
        m_view->forward();
}

void QtWebView::refresh()
{
    if (m_view)
        m_view->reload();
}

void QtWebView::stop()
{
    if (m_view)
        m_view->stop();
}

void QtWebView::print()
{
    if (!m_view || !m_hasDocument || m_printer)
        return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // On the heap and watched: the reader window, and this view and the dialog with it, may go
    // while the dialog's own loop runs.
    const QPointer<QtWebView> alive(this);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), m_view);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog;
    if (!accepted || !alive || !m_view)
        return;
    // The engine prints without a page header or footer of its own.
    m_printer = std::move(printer);
    m_view->print(m_printer.get());
}

void QtWebView::find()
{
    if (!m_view || !m_hasDocument)
        return;
    if (!m_findDialog) {
        m_findDialog = new FindDialog(m_view);
        connect(m_findDialog, &FindDialog::findRequested, this,
                [this](const QString& text, bool backward, bool matchCase) {
                    if (!m_view)
                        return;
                    // The engine goes on with its last search while the text stays the same,
                    // case rule and all; a changed rule has to start a search afresh.
                    if (matchCase != m_findMatchCase)
                        m_view->findText(QString());
                    m_findMatchCase = matchCase;
                    QWebEnginePage::FindFlags flags;
                    flags.setFlag(QWebEnginePage::FindBackward, backward);
                    flags.setFlag(QWebEnginePage::FindCaseSensitively, matchCase);
                    m_view->findText(text, flags);
                });
        // Closing the box takes the marks of the last search off the page.
        connect(m_findDialog, &QDialog::finished, this, [this] {
            if (m_view)
                m_view->findText(QString());
        });
    }
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

void QtWebView::setContextMenuAllowed(bool allowed)
{
    // Not NoContextMenu: that hands the right-click on to the reader window, whose own menu
    // would then appear in the page's place.
    if (m_view)
        m_view->setContextMenuPolicy(allowed ? Qt::DefaultContextMenu : Qt::PreventContextMenu);
}

void QtWebView::installKeyFilter(KeyFilter filter)
{
    // Application-wide, since the keys go to whichever widget the engine has made the view's
    // focus proxy, and that widget changes when the engine swaps its render process.
    if (!m_keyFilter)
        qApp->installEventFilter(this);
    m_keyFilter = std::move(filter);
}

void QtWebView::removeKeyFilter()
{
    if (m_keyFilter)
        qApp->removeEventFilter(this);
    m_keyFilter = {};
}

bool QtWebView::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    if (!m_keyFilter || !aimedAtView(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!m_keyFilter(key->key(), key->modifiers()))
        return false;
    // The page does not claim a key it never gets, so the window's own shortcuts still see it.
    if (type == QEvent::ShortcutOverride)
        event->ignore();
    return true;
}

bool QtWebView::aimedAtView(const QObject* receiver) const
{
    if (!m_view)
        return false;
    // The receiver is only compared, never called: the engine's own objects get key events too,
    // and some of them are built without the type information a checked call relies on.
    if (receiver == m_view)
        return true;
    const auto children = m_view->findChildren<QWidget*>();
    const auto found = std::find(children.cbegin(), children.cend(), receiver);
    // isAncestorOf() stops at window borders, so the find box and the print dialog keep all keys.
    return found != children.cend() && m_view->isAncestorOf(*found);
}

void QtWebView::reportHistory()
{
    if (!m_view)
        return;
    const auto* history = m_view->history();
    emit commandStateChanged(BackCommand, history->canGoBack());
    emit commandStateChanged(ForwardCommand, history->canGoForward());
}

} // namespace

WebView* QtWebViewFactory::create(QWidget* parent)
{
    prepareEngine();
    return new QtWebView(parent);
}
