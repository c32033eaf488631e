#include "platform/ui/QtWebView.h"

#include "platform/core/Desktop.h"
#include "platform/core/KeyPlace.h"
#include "platform/ui/FindDialog.h"
#include "platform/ui/ReaderPage.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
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

const QByteArray SharedWorkersOff = QByteArrayLiteral("--disable-shared-workers");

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
    // A shared worker fetches its script and its data past every request interceptor of this
    // engine (Qt 6.4), so through one a page could read any file; books do without them.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.split(' ').contains(SharedWorkersOff)) {
        if (!flags.isEmpty())
            flags += ' ';
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + SharedWorkersOff);
    }
}

// Whether the platform tells a key's place as an XKB keycode, as the engine itself assumes on
// these platforms; elsewhere (offscreen) only the key the layout gives is known.
bool scanCodesAreXkb()
{
    static const bool xkb = [] {
        const QString platform = QGuiApplication::platformName();
        return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")) ||
               platform == QLatin1String("eglfs");
    }();
    return xkb;
}

WebView::KeyStroke strokeOf(const QKeyEvent& event)
{
    return {event.key(), scanCodesAreXkb() ? usKeyAtXkbKeycode(event.nativeScanCode()) : 0,
            event.modifiers()};
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// The viewer hands over the root folder and a relative name joined with "\", and relative names
// use "\" throughout; only here does that become a file address.
QUrl addressOf(const QString& fullPath)
{
    QString path = fullPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QUrl::fromLocalFile(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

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
    void setRootFolder(const QString& rootFolder) override;
    void setContextMenuAllowed(bool allowed) override;
    void installKeyFilter(KeyFilter filter) override;
    void removeKeyFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reportHistory();
    bool aimedAtView(const QObject* receiver) const;
    void newWindow(QWebEngineNewWindowRequest& request);
    bool copyingHeldOff() const;
    void selectionChanged();
    void notePress(const QInputEvent& event);

    QPointer<QWebEngineView> m_view;
    QPointer<ReaderPage> m_page;
    QPointer<FindDialog> m_findDialog;
    // Alive from the print dialog's OK until the engine has finished printing on it.
    std::unique_ptr<QPrinter> m_printer;
    KeyFilter m_keyFilter;
    bool m_loading = false;
    bool m_hasDocument = false;
    bool m_findMatchCase = false;
    QEvent::Type m_lastPressType = QEvent::None;
    quint64 m_lastPressTime = 0;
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
    m_page = page;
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
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& address) {
        reportHistory();
        emit pageFileChanged(address.isLocalFile() ? address.toLocalFile() : QString());
    });
    page->guard.fileRead = [this](const QUrl& file, const QUrl& pageAddress) {
        const QUrl shown = pageAddress.isEmpty() && m_view ? m_view->url() : pageAddress;
        emit fileRead(file.toLocalFile(), shown.isLocalFile() ? shown.toLocalFile() : QString());
    };
    connect(page, &QWebEnginePage::titleChanged, this, &WebView::titleChanged);
    connect(page, &QWebEnginePage::newWindowRequested, this, &QtWebView::newWindow);
    connect(m_view, &QWebEngineView::printFinished, this, [this] { m_printer.reset(); });
    connect(QGuiApplication::clipboard(), &QClipboard::selectionChanged, this,
            &QtWebView::selectionChanged);
    // The reader's clicks and keys, whichever widget of the engine's takes them; and the keys
    // the filter keeps from the page.
    qApp->installEventFilter(this);
}

QtWebView::~QtWebView()
{
    qApp->removeEventFilter(this);
    removeKeyFilter();
    // The page may outlive this view by a moment, and must not report to it then.
    if (m_page)
        m_page->guard.fileRead = {};
    // A page still loading lets go of what it waits for now, not when the window gets round to
    // deleting it.
    if (m_view)
        m_view->stop();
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

void QtWebView::setRootFolder(const QString& rootFolder)
{
    if (!m_page)
        return;
    QString folder = rootFolder;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    m_page->guard.folder = BookFolderAccess(
        folder.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(folder)));
}

void QtWebView::newWindow(QWebEngineNewWindowRequest& request)
{
    // Nobody opens the request (openIn), so the engine drops the new window it had prepared. Only
    // a web or e-mail address that answers the reader's own click or key goes on, to whoever
    // hands it to the desktop; every request uses the gesture up, so one click opens one window.
    const bool gesture = m_page && m_page->guard.takeGesture();
    const QUrl address = request.requestedUrl();
    if (gesture && request.isUserInitiated() && Desktop::isLink(address))
        emit newWindowRequested(address);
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
    m_keyFilter = std::move(filter);
}

void QtWebView::removeKeyFilter()
{
    m_keyFilter = {};
}

bool QtWebView::copyingHeldOff() const
{
    return m_keyFilter && m_keyFilter({Qt::Key_C, Qt::Key_C, Qt::ControlModifier});
}

void QtWebView::selectionChanged()
{
    // The engine offers text the reader selects in the page as the primary selection, which a
    // middle click pastes anywhere; while copying is held off, the offer is taken back at once,
    // before the desktop can answer anybody who asks for it. Only the reader window's text is
    // meant: it is the active window, and the view its one place for text.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!copyingHeldOff() || !m_view || QApplication::activeWindow() != m_view->window() ||
        !clipboard->supportsSelection() || !clipboard->ownsSelection())
        return;
    clipboard->clear(QClipboard::Selection);
}

bool QtWebView::eventFilter(QObject* watched, QEvent* event)
{
    // Application-wide, since the events go to whichever widget the engine has made the view's
    // focus proxy, and that widget changes when the engine swaps its render process.
    const auto type = event->type();
    switch (type) {
    case QEvent::MouseButtonPress:
        if (aimedAtView(watched))
            notePress(*static_cast<QInputEvent*>(event));
        return false;
    case QEvent::MouseButtonRelease:
        if (m_page && aimedAtView(watched))
            m_page->guard.released();
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        break;
    default:
        return false;
    }
    if (!aimedAtView(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (m_keyFilter && m_keyFilter(strokeOf(*key))) {
        // The page does not claim a key it never gets, so the window's own shortcuts still see
        // it.
        if (type == QEvent::ShortcutOverride)
            event->ignore();
        return true;
    }
    if (type == QEvent::KeyPress && !key->isAutoRepeat() && !isModifierKey(key->key()))
        notePress(*key);
    return false;
}

void QtWebView::notePress(const QInputEvent& event)
{
    // A press the widget under it leaves alone goes on to its parents, the same press again.
    if (!m_page || (event.type() == m_lastPressType && event.timestamp() == m_lastPressTime))
        return;
    m_lastPressType = event.type();
    m_lastPressTime = event.timestamp();
    m_page->guard.pressed();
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

// Making the profile builds the browser context, which is most of the wait of a first view.
void QtWebViewFactory::warmUp()
{
    prepareEngine();
    QWebEngineProfile::defaultProfile();
}
