#include "WebViewHarness.h"
#include "platform/ui/QtWebView.h"
#include "viewer/core/ViewerLogic.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {

// Counts the menus that appear anywhere in the application, and closes each, since the window's own
// menu runs a loop of its own.
class MenuWatcher : public QObject {
public:
    MenuWatcher() { qApp->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Compared before any call: the engine's own objects, built without type information,
        // get events too.
        if (event->type() == QEvent::Show) {
            const auto windows = QApplication::topLevelWidgets();
            const auto found = std::find(windows.cbegin(), windows.cend(), watched);
            if (found != windows.cend() && qobject_cast<QMenu*>(*found)) {
                ++shown;
                QMetaObject::invokeMethod(*found, &QWidget::close, Qt::QueuedConnection);
            }
        }
        return false;
    }
};

// Closes any modal dialog that opens while it watches, and remembers it: a box that should never
// have come up fails the case instead of waiting forever for a click.
class ModalWatch : public QObject {
public:
    ModalWatch()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen << dialog->windowTitle();
                dialog->reject();
            }
        });
        m_timer.start(50);
    }
    QStringList seen;

private:
    QTimer m_timer;
};

bool lastState(const QSignalSpy& spy, int command)
{
    for (qsizetype i = spy.count() - 1; i >= 0; --i) {
        if (spy.at(i).at(0).toInt() == command)
            return spy.at(i).at(1).toBool();
    }
    return false;
}

} // namespace

// The real web view, offscreen, on pages built for each case. One engine serves the whole run; each
// case gets a reader window of its own, and the view must go with it.
class TestQtWebView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void engineSetUp();
    void loadingReportsProgressTitleAndHistory();
    void pagesDisplay_data();
    void pagesDisplay();
    void scriptDialogsShowNothing();
    void contextMenu_data();
    void contextMenu();
    void keyFilterKeepsChosenKeysFromThePage();
    void keyRuleFollowsTheKeysPlace();
    void selectionIsNoPrimarySelectionWhileCopyingIsHeldOff();
    void findDialog();
    void printing();
    void reportsThePageAndTheFilesItReads();

private:
    // The book's root folder lies inside the temporary folder, beside files no page may read.
    QString inRoot(const QString& name) const { return m_root + u'/' + name; }
    QString page(const QString& relativeName) const { return m_root + u'\\' + relativeName; }
    QWebEnginePage* webPage() const { return m_browser->page(); }
    bool load(const QString& fullPath);
    QVariant evaluate(const QString& script);
    QPoint centreOf(const QString& elementId);

    QTemporaryDir m_dir;
    QString m_root;
    QMainWindow* m_host = nullptr;
    WebView* m_view = nullptr;
    QWebEngineView* m_browser = nullptr;
    QPointer<WebView> m_viewWatch;
    QPointer<QWebEngineView> m_browserWatch;
    QPointer<QWebEnginePage> m_pageWatch;
    QtWebViewFactory m_factory;
};

void TestQtWebView::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Whatever the caller's shell says, the view alone decides about the engine's switches.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY");
    QVERIFY(m_dir.isValid());
    m_root = m_dir.filePath(QStringLiteral("book"));

    // Names are the book's, below the root folder.
    const auto write = [this](const QString& name, const QByteArray& text) {
        QFile file(inRoot(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    const auto html = [](const char* title, const QByteArray& body, const QByteArray& script = {}) {
        return QByteArray("<html><head><title>") + title + "</title><script>" + script +
               "</script></head><body>" + body + "</body></html>";
    };
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("book/sub")));
    QVERIFY(write("one.htm", html("One", "<p id='text'>Secret words and more Words</p>"
                                         "<input id='field'><a href='two.htm'>two</a>")));
    QVERIFY(write("two.htm", html("Two", "Page two")));
    QVERIFY(write("sub/deep.html", html("Deep", "Deep page")));
    QVERIFY(write("server.shtml", html("Server", "Server page")));
    QVERIFY(write("plain.txt", "Plain <b>text</b> page"));
    QVERIFY(write("odd #1 100%.htm", html("Odd", "Odd name")));
    QVERIFY(write("dialogs.htm", html("Before", "Dialogs",
                                      "window.onload = function() { alert('Hello');"
                                      "  var c = confirm('Sure?');"
                                      "  var p = prompt('Name?', 'default');"
                                      "  document.title = 'after ' + c + ' ' + p; };")));
    QVERIFY(write("stay.htm", html("Stay", "<p id='text'>Stay here</p>",
                                   "window.onbeforeunload = function(e) { e.preventDefault();"
                                   "  e.returnValue = 'Stay'; return 'Stay'; };")));
    QVERIFY(
        write("menu.htm", html("Menu", "<p id='text' style='height:100px'>Right here</p>",
                               "window.rightClicks = 0; document.addEventListener('contextmenu',"
                               "  function() { ++window.rightClicks; });")));
}

void TestQtWebView::init()
{
    m_host = new QMainWindow;
    // The reader window with a right-click menu of its own, for a right-click that reached it.
    m_host->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_host->addAction(new QAction(QStringLiteral("Window menu"), m_host));
    m_view = m_factory.create(m_host);
    QVERIFY(m_view);
    m_browser = qobject_cast<QWebEngineView*>(m_view->widget());
    QVERIFY(m_browser);
    m_viewWatch = m_view;
    m_browserWatch = m_browser;
    m_pageWatch = m_browser->page();
    m_view->setRootFolder(m_root);
    m_host->setCentralWidget(m_browser);
    m_host->resize(640, 480);
    QVERIFY(showAndActivate(m_host));
}

void TestQtWebView::cleanup()
{
    delete m_host;
    m_host = nullptr;
    // The view, its page and the seam object all go with the window they were made in.
    QVERIFY(!m_viewWatch);
    QVERIFY(!m_browserWatch);
    QVERIFY(!m_pageWatch);
    QApplication::clipboard()->clear();
}

bool TestQtWebView::load(const QString& fullPath)
{
    return loadPage(*m_view, webPage(), fullPath);
}

QVariant TestQtWebView::evaluate(const QString& script)
{
    return evaluateIn(webPage(), script);
}

QPoint TestQtWebView::centreOf(const QString& elementId)
{
    return centreOfElement(webPage(), elementId);
}

void TestQtWebView::engineSetUp()
{
    // Chromium cannot keep its sandbox as root; anyone else keeps it.
    QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX") == "1", ::geteuid() == 0);
    QCOMPARE(qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"),
             QAccessible::isActive());

    QCOMPARE(m_browser->objectName(), QStringLiteral("Browser"));
    QCOMPARE(m_browser->parentWidget(), m_host);
    QCOMPARE(m_view->parent(), static_cast<QObject*>(m_host));
    QVERIFY(webPage()->profile()->isOffTheRecord());
    QVERIFY(webPage()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
    QVERIFY(webPage()->settings()->testAttribute(QWebEngineSettings::AutoLoadImages));
    // Scripts open no windows of their own accord, and no shared worker reads past the view.
    QVERIFY(!webPage()->settings()->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows));
    QVERIFY(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ').contains("--disable-shared-workers"));
    QVERIFY(!m_view->busy());
}

void TestQtWebView::loadingReportsProgressTitleAndHistory()
{
    QSignalSpy progress(m_view, &WebView::progressChanged);
    QSignalSpy titles(m_view, &WebView::titleChanged);
    QSignalSpy commands(m_view, &WebView::commandStateChanged);
    QSignalSpy begins(m_view, &WebView::downloadBegin);
    QList<bool> busyAtBegin;
    connect(m_view, &WebView::downloadBegin, this, [&] { busyAtBegin << m_view->busy(); });

    QVERIFY(load(page(QStringLiteral("one.htm"))));
    QCOMPARE(begins.count(), 1);
    QCOMPARE(busyAtBegin, QList<bool>{true});
    QVERIFY(!m_view->busy());
    QVERIFY(progress.count() >= 2);
    for (qsizetype i = 0; i + 1 < progress.count(); ++i) {
        QCOMPARE(progress.at(i).at(1).toInt(), 100);
        QVERIFY(progress.at(i).at(0).toInt() >= 0 && progress.at(i).at(0).toInt() <= 100);
    }
    QCOMPARE(progress.last(), (QVariantList{-1, 100}));
    QTRY_VERIFY(titles.contains(QVariantList{QStringLiteral("One")}));
    QVERIFY(!commands.isEmpty());
    QVERIFY(!lastState(commands, WebView::BackCommand));
    QVERIFY(!lastState(commands, WebView::ForwardCommand));

    commands.clear();
    QVERIFY(load(page(QStringLiteral("two.htm"))));
    QTRY_COMPARE(titles.last(), QVariantList{QStringLiteral("Two")});
    QVERIFY(lastState(commands, WebView::BackCommand));
    QVERIFY(!lastState(commands, WebView::ForwardCommand));

    commands.clear();
    QSignalSpy finished(webPage(), &QWebEnginePage::loadFinished);
    m_view->goBack();
    QVERIFY(finished.wait(EngineTimeout));
    QTRY_COMPARE(titles.last(), QVariantList{QStringLiteral("One")});
    QVERIFY(!lastState(commands, WebView::BackCommand));
    QVERIFY(lastState(commands, WebView::ForwardCommand));
    QCOMPARE(progress.last(), (QVariantList{-1, 100}));

    // A reload keeps the address, and the end of its load tells the history all the same.
    commands.clear();
    finished.clear();
    m_view->refresh();
    QVERIFY(finished.wait(EngineTimeout));
    QVERIFY(!commands.isEmpty());
    QVERIFY(!lastState(commands, WebView::BackCommand));
    QVERIFY(lastState(commands, WebView::ForwardCommand));
}

void TestQtWebView::pagesDisplay_data()
{
    QTest::addColumn<QString>("rootText");
    QTest::addColumn<QString>("relativeName");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    const QString root = m_root;
    QTest::newRow("htm") << root << "one.htm"
                         << "one.htm"
                         << "One"
                         << "Secret words and more Words";
    QTest::newRow("html in a subfolder, \\ between") << root << "sub\\deep.html"
                                                     << "sub/deep.html"
                                                     << "Deep"
                                                     << "Deep page";
    QTest::newRow("root ending in /") << root + u'/' << "sub\\deep.html"
                                      << "sub/deep.html"
                                      << "Deep"
                                      << "Deep page";
    // The parsed page has a title and no tags in its text: it was shown, not saved.
    QTest::newRow("shtml") << root << "server.shtml"
                           << "server.shtml"
                           << "Server"
                           << "Server page";
    // A text page shows its markup as text.
    QTest::newRow("txt") << root << "plain.txt"
                         << "plain.txt"
                         << "plain.txt"
                         << "Plain <b>text</b> page";
    // # and % would otherwise start a fragment or an escape.
    QTest::newRow("# and % in the name") << root << "odd #1 100%.htm"
                                         << "odd #1 100%.htm"
                                         << "Odd"
                                         << "Odd name";
}

void TestQtWebView::pagesDisplay()
{
    QFETCH(QString, rootText);
    QFETCH(QString, relativeName);
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QString, text);

    QSignalSpy downloads(webPage()->profile(), &QWebEngineProfile::downloadRequested);
    QVERIFY(load(rootText + u'\\' + relativeName));
    QCOMPARE(webPage()->url(), QUrl::fromLocalFile(inRoot(file)));
    const QString shown = evaluate(QStringLiteral("document.body.innerText")).toString();
    QVERIFY2(shown.startsWith(text), qPrintable(shown));
    QTRY_COMPARE(webPage()->title(), title);
    QVERIFY(downloads.isEmpty());
}

void TestQtWebView::scriptDialogsShowNothing()
{
    ModalWatch modals;
    const auto windowsBefore = visibleWindows();
    QVERIFY(load(page(QStringLiteral("dialogs.htm"))));
    // The script went on past every box: the confirmation said no, the prompt was cancelled.
    QTRY_COMPARE_WITH_TIMEOUT(webPage()->title(), QStringLiteral("after false null"),
                              EngineTimeout);
    QCOMPARE(visibleWindows(), windowsBefore);

    // A page that asks to be kept open is left all the same, without asking the reader. Chromium
    // asks only after the reader has touched the page, so the page gets a click first.
    QVERIFY(load(page(QStringLiteral("stay.htm"))));
    QWidget* surface = m_browser->focusProxy();
    QVERIFY(surface);
    const QPoint text = centreOf(QStringLiteral("text"));
    QVERIFY(!text.isNull());
    QTest::mouseClick(surface, Qt::LeftButton, {}, text);
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(QStringLiteral("navigator.userActivation.hasBeenActive")).toBool(), EngineTimeout);
    QVERIFY(load(page(QStringLiteral("two.htm"))));
    QCOMPARE(webPage()->url(), QUrl::fromLocalFile(inRoot(QStringLiteral("two.htm"))));
    QCOMPARE(visibleWindows(), windowsBefore);
    QCOMPARE(modals.seen, QStringList());
}

void TestQtWebView::contextMenu_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<int>("menus");

    QTest::newRow("allowed: the view's own menu") << true << 1;
    QTest::newRow("not allowed: no menu at all") << false << 0;
}

void TestQtWebView::contextMenu()
{
    QFETCH(bool, allowed);
    QFETCH(int, menus);

    QVERIFY(load(page(QStringLiteral("menu.htm"))));
    m_view->setContextMenuAllowed(allowed);
    const QPoint text = centreOf(QStringLiteral("text"));
    QVERIFY(!text.isNull());
    MenuWatcher watcher;
    // Through the window, as the desktop delivers it: Qt then also makes a context-menu event of
    // the press, which a view handing it on would let reach the reader window's own menu.
    QTest::mouseClick(m_host->windowHandle(), Qt::RightButton, {},
                      m_browser->focusProxy()->mapTo(m_host, text));
    // The page has seen the right-click, and the engine answers in order: had it asked for a
    // menu, the request came before this answer.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("window.rightClicks")).toInt(), 1,
                              EngineTimeout);
    QTRY_COMPARE(watcher.shown, menus);
    QCOMPARE(evaluate(QStringLiteral("window.rightClicks")).toInt(), 1);
    QCOMPARE(watcher.shown, menus);
}

void TestQtWebView::keyFilterKeepsChosenKeysFromThePage()
{
    QVERIFY(load(page(QStringLiteral("one.htm"))));
    QWidget* surface = m_browser->focusProxy();
    QVERIFY(surface);
    const auto focusPage = [&] {
        surface->setFocus();
        // Until the page itself has the focus, it would drop keys of its own accord.
        return QTest::qWaitFor(
            [&] { return evaluate(QStringLiteral("document.hasFocus()")).toBool(); },
            EngineTimeout);
    };
    QVERIFY(focusPage());
    const auto focusField = [&] {
        evaluate(QStringLiteral("document.getElementById('field').focus(); true"));
        // The view learns of the text field a moment later, and only then claims its keys.
        return QTest::qWaitFor([&] { return surface->testAttribute(Qt::WA_InputMethodEnabled); },
                               EngineTimeout);
    };
    QClipboard* clipboard = QApplication::clipboard();
    const QString selectText =
        QStringLiteral("window.getSelection().selectAllChildren(document.getElementById('text'));"
                       "window.getSelection().toString()");
    const QString fieldValue = QStringLiteral("document.getElementById('field').value");
    // The window's own use of a key the page would otherwise claim for itself.
    QAction windowSelectAll(QStringLiteral("Select all"));
    windowSelectAll.setShortcut(QKeySequence::SelectAll);
    m_host->addAction(&windowSelectAll);
    QSignalSpy windowSelectedAll(&windowSelectAll, &QAction::triggered);

    m_view->installKeyFilter([](const WebView::KeyStroke& stroke) {
        return (stroke.key == Qt::Key_C || stroke.key == Qt::Key_A) &&
               stroke.modifiers.testFlag(Qt::ControlModifier);
    });
    clipboard->setText(QStringLiteral("From the clipboard"));
    QCOMPARE(evaluate(selectText).toString(), QStringLiteral("Secret words and more Words"));
    QTest::keyClick(surface, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(focusField());
    // A text field claims Ctrl+A for itself; kept from the page, it is the window's again.
    QTest::keyClick(surface, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(windowSelectedAll.count(), 1);
    QTest::keyClick(surface, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(surface, QStringLiteral("!"));
    // The page takes its keys in order, so once the paste and the typing are in, Ctrl+C has had
    // its chance, and it copied nothing.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(fieldValue).toString(),
                              QStringLiteral("From the clipboard!"), EngineTimeout);
    QCOMPARE(clipboard->text(), QStringLiteral("From the clipboard"));

    // A window of its own is no part of the view: its keys pass.
    QLineEdit outside(QStringLiteral("Outside"));
    QVERIFY(showAndActivate(&outside));
    outside.selectAll();
    QTest::keyClick(&outside, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("Outside"));
    outside.close();

    m_view->removeKeyFilter();
    QVERIFY(showAndActivate(m_host));
    QVERIFY(focusPage());
    QCOMPARE(evaluate(selectText).toString(), QStringLiteral("Secret words and more Words"));
    QTest::keyClick(surface, Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(clipboard->text(), QStringLiteral("Secret words and more Words"),
                              EngineTimeout);
}

// A key as Qt's XCB platform delivers it under a Russian layout with no Latin group: the key
// beside X gives "С" (U+0421), and its place, keycode 54, is where a US keyboard has C. The
// engine takes the place for the key's code on this platform, so Ctrl with it copies.
static void sendRussianEs(QWindow* window, QEvent::Type type, Qt::KeyboardModifiers modifiers)
{
    constexpr int CyrillicEs = 0x0421;
    constexpr quint32 KeycodeOfC = 54;
    constexpr quint32 KeysymCyrillicEs = 0x6d3;
    constexpr quint32 ControlMask = 0x4;
    QKeyEvent event(type, CyrillicEs, modifiers, KeycodeOfC, KeysymCyrillicEs,
                    modifiers.testFlag(Qt::ControlModifier) ? ControlMask : 0,
                    modifiers.testFlag(Qt::ControlModifier) ? QString() : QStringLiteral("с"));
    QCoreApplication::sendEvent(window, &event);
}

void TestQtWebView::keyRuleFollowsTheKeysPlace()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("A key's place comes from the desktop's keyboard; run under X (tst_qtwebview_x11).");
    QVERIFY(load(page(QStringLiteral("one.htm"))));
    QWidget* surface = m_browser->focusProxy();
    surface->setFocus();
    QVERIFY(QTest::qWaitFor(
        [&] { return evaluate(QStringLiteral("document.hasFocus()")).toBool(); }, EngineTimeout));
    QClipboard* clipboard = QApplication::clipboard();
    const QString selectText =
        QStringLiteral("window.getSelection().selectAllChildren(document.getElementById('text'));"
                       "window.getSelection().toString()");
    const auto pressCtrlEs = [&] {
        QWindow* window = m_host->windowHandle();
        QTest::keyPress(window, Qt::Key_Control);
        sendRussianEs(window, QEvent::KeyPress, Qt::ControlModifier);
        sendRussianEs(window, QEvent::KeyRelease, Qt::ControlModifier);
        QTest::keyRelease(window, Qt::Key_Control, Qt::ControlModifier);
    };
    const auto typeIntoField = [&](const QString& expected) {
        evaluate(QStringLiteral("var f = document.getElementById('field'); f.value = '';"
                                " f.focus(); true"));
        if (!QTest::qWaitFor([&] { return surface->testAttribute(Qt::WA_InputMethodEnabled); },
                             EngineTimeout))
            return false;
        QTest::keyClicks(surface, QStringLiteral("x"));
        // The page takes its keys in order: once the typing is in, the key before it had its go.
        return QTest::qWaitFor(
            [&] {
                return evaluate(QStringLiteral("document.getElementById('field').value"))
                           .toString() == expected;
            },
            EngineTimeout);
    };

    // The viewer's own rule: the key counts where it sits.
    m_view->installKeyFilter(
        [](const WebView::KeyStroke& stroke) { return ViewerLogic::keyBlocked(stroke); });
    clipboard->setText(QStringLiteral("From the clipboard"));
    QCOMPARE(evaluate(selectText).toString(), QStringLiteral("Secret words and more Words"));
    pressCtrlEs();
    QVERIFY(typeIntoField(QStringLiteral("x")));
    QCOMPARE(clipboard->text(), QStringLiteral("From the clipboard"));

    // Without the rule the very same key copies: the rule, not the engine, kept it.
    m_view->removeKeyFilter();
    evaluate(QStringLiteral("document.activeElement.blur(); true"));
    QCOMPARE(evaluate(selectText).toString(), QStringLiteral("Secret words and more Words"));
    pressCtrlEs();
    QTRY_COMPARE_WITH_TIMEOUT(clipboard->text(), QStringLiteral("Secret words and more Words"),
                              EngineTimeout);
}

void TestQtWebView::selectionIsNoPrimarySelectionWhileCopyingIsHeldOff()
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection())
        QSKIP("The platform has no primary selection; run under X (tst_qtwebview_x11).");
    QVERIFY(load(page(QStringLiteral("one.htm"))));
    QWidget* surface = m_browser->focusProxy();
    // Every text the primary selection held, whoever looks at it after the view has had its say.
    QStringList offered;
    connect(clipboard, &QClipboard::selectionChanged, this,
            [&] { offered << clipboard->text(QClipboard::Selection); });
    // The reader drags across the characters from..to of the paragraph.
    const auto drag = [&](int from, int to) {
        const QVariantList box =
            evaluate(QStringLiteral("(function() { var r = document.createRange();"
                                    " var t = document.getElementById('text').firstChild;"
                                    " r.setStart(t, %1); r.setEnd(t, %2);"
                                    " var b = r.getBoundingClientRect();"
                                    " return [b.left, b.right, b.top + b.height / 2]; })()")
                         .arg(from)
                         .arg(to))
                .toList();
        const int y = box.value(2).toInt();
        const QPoint start(box.value(0).toInt() + 1, y);
        const QPoint end(box.value(1).toInt() - 1, y);
        QTest::mousePress(surface, Qt::LeftButton, {}, start);
        QTest::mouseMove(surface, (start + end) / 2);
        QTest::mouseMove(surface, end);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, end);
    };
    const QString selected = QStringLiteral("window.getSelection().toString().trim()");

    m_view->installKeyFilter(
        [](const WebView::KeyStroke& stroke) { return ViewerLogic::keyBlocked(stroke); });
    clipboard->setText(QStringLiteral("Before"), QClipboard::Selection);
    drag(0, 6); // "Secret"
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(selected).toString(), QStringLiteral("Secret"),
                              EngineTimeout);

    // With copying allowed, the next word becomes the primary selection; the engine offers its
    // selections in order, so by then it had offered the first word too, had it offered it.
    m_view->removeKeyFilter();
    drag(17, 21); // "more"
    QTRY_COMPARE_WITH_TIMEOUT(clipboard->text(QClipboard::Selection).trimmed(),
                              QStringLiteral("more"), EngineTimeout);
    for (const QString& text : std::as_const(offered))
        QVERIFY2(!text.contains(QStringLiteral("Secret")), qPrintable(offered.join(u'|')));
}

void TestQtWebView::findDialog()
{
    // Nothing to search before a page is there.
    m_view->find();
    QVERIFY(!m_browser->findChild<QDialog*>());

    QVERIFY(load(page(QStringLiteral("one.htm"))));
    QSignalSpy results(webPage(), &QWebEnginePage::findTextFinished);
    m_view->find();
    auto* dialog = m_browser->findChild<QDialog*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QVERIFY(dialog->isWindow());
    QTRY_COMPARE(QApplication::activeWindow(), dialog);

    auto* text = dialog->findChild<QLineEdit*>();
    auto* matchCase = dialog->findChild<QCheckBox*>();
    QVERIFY(text && matchCase);
    QCOMPARE(matchCase->text(), QStringLiteral("Match case"));
    bool labelled = false;
    for (auto* label : dialog->findChildren<QLabel*>())
        labelled = labelled || label->buddy() == text;
    QVERIFY(labelled);
    QPushButton* next = nullptr;
    QPushButton* previous = nullptr;
    for (auto* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Next"))
            next = button;
        else if (button->text() == QStringLiteral("Previous"))
            previous = button;
    }
    QVERIFY(next && previous);

    QTRY_VERIFY(text->hasFocus());
    QTest::keyClicks(text, QStringLiteral("words"));
    QTest::mouseClick(next, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, EngineTimeout);
    auto result = results.last().at(0).value<QWebEngineFindTextResult>();
    QCOMPARE(result.numberOfMatches(), 2);
    QCOMPARE(result.activeMatch(), 1);
    QTest::mouseClick(previous, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(results.count(), 2, EngineTimeout);
    result = results.last().at(0).value<QWebEngineFindTextResult>();
    QCOMPARE(result.activeMatch(), 2);
    // On the box itself; the widget is as wide as the dialog.
    QTest::mouseClick(matchCase, Qt::LeftButton, {}, QPoint(4, matchCase->height() / 2));
    QVERIFY(matchCase->isChecked());
    QTest::keyClick(text, Qt::Key_Return);
    // Ending the last search may report first; the new one counts the capital match alone.
    QTRY_COMPARE_WITH_TIMEOUT(
        results.last().at(0).value<QWebEngineFindTextResult>().numberOfMatches(), 1, EngineTimeout);

    QTest::keyClick(text, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
}

void TestQtWebView::printing()
{
    // Without a page there is nothing to print, and no dialog asks.
    {
        ModalWatch modals;
        m_view->print();
        QCOMPARE(modals.seen, QStringList());
    }

    QVERIFY(load(page(QStringLiteral("one.htm"))));
    const QString pdf = m_dir.filePath(QStringLiteral("printed.pdf"));
    bool asked = false;
    QTimer::singleShot(0, this, [&] {
        // Runs inside the print dialog's own loop.
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        asked = dialog->parentWidget() && dialog->parentWidget()->window() == m_host;
        // The reader picks printing to a file, here a PDF beside the pages.
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!fileName)
            return dialog->reject();
        fileName->setText(pdf);
        dialog->accept();
    });
    QSignalSpy finished(m_browser, &QWebEngineView::printFinished);
    m_view->print();
    // The system's print dialog asked first, over the reader window.
    QVERIFY(asked);
    QVERIFY(finished.wait(EngineTimeout));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QVERIFY(QFileInfo(pdf).size() > 0);
}

void TestQtWebView::reportsThePageAndTheFilesItReads()
{
    QFile sheet(inRoot(QStringLiteral("sub/look.css")));
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    sheet.write("p { height: 3000px }");
    sheet.close();
    QFile tall(inRoot(QStringLiteral("tall.htm")));
    QVERIFY(tall.open(QIODevice::WriteOnly));
    tall.write("<html><head><link rel='stylesheet' href='sub/look.css'></head>"
               "<body><p>Tall</p></body></html>");
    tall.close();
    QSignalSpy pages(m_view, &WebView::pageFileChanged);
    QSignalSpy reads(m_view, &WebView::fileRead);

    QVERIFY(load(page(QStringLiteral("tall.htm"))));
    QCOMPARE(pages.last(), QVariantList{inRoot(QStringLiteral("tall.htm"))});
    QVERIFY(reads.contains(
        QVariantList{inRoot(QStringLiteral("sub/look.css")), inRoot(QStringLiteral("tall.htm"))}));

    // A reload keeps the reader at the same place on the page.
    QVERIFY(evaluate(QStringLiteral("window.scrollTo(0, 1500); window.scrollY")).toInt() == 1500);
    QSignalSpy finished(webPage(), &QWebEnginePage::loadFinished);
    m_view->refresh();
    QVERIFY(finished.wait(EngineTimeout));
    QTRY_COMPARE(evaluate(QStringLiteral("window.scrollY")).toInt(), 1500);

    QVERIFY(load(page(QStringLiteral("two.htm"))));
    QCOMPARE(pages.last(), QVariantList{inRoot(QStringLiteral("two.htm"))});
}

QTEST_MAIN(TestQtWebView)
#include "tst_qtwebview.moc"
