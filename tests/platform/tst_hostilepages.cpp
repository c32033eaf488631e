#include "WebViewHarness.h"
#include "platform/ui/QtWebView.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <array>
#include <sys/stat.h>

namespace {

// Every address that left the view for the desktop, in order: "window <address>" for a new-window
// request the view passed on, "desktop <address>" for one the engine handed to the desktop's
// opener itself. The opener's schemes come here instead of to real programs.
class Launches : public QObject {
    Q_OBJECT
public:
    explicit Launches(WebView* view)
    {
        for (const char* scheme : Schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        connect(view, &WebView::newWindowRequested, this, [this](const QUrl& address) {
            seen << QStringLiteral("window ") + address.toString();
        });
    }
    ~Launches() override
    {
        for (const char* scheme : Schemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList seen;

public slots:
    void open(const QUrl& address) { seen << QStringLiteral("desktop ") + address.toString(); }

private:
    static constexpr std::array<const char*, 6> Schemes{"http", "https", "mailto",
                                                        "vnc",  "file",  "ssh"};
};

} // namespace

// Pages that try to get out of their book through the real web view, offscreen: reading files
// beside it, moving the reader to them, reaching the desktop's programs, keeping the reader
// waiting. The book's root folder lies inside a temporary folder, beside files no page may read.
class TestHostilePages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void localFilesStayInTheBook_data();
    void localFilesStayInTheBook();
    void pageGoesToNoFileOutsideTheBook_data();
    void pageGoesToNoFileOutsideTheBook();
    void onlyTheReadersClickReachesTheDesktop_data();
    void onlyTheReadersClickReachesTheDesktop();
    void aPipeKeepsNoPageLoading();
    void processEndsWhenItsWindowCloses();

private:
    QString inRoot(const QString& name) const { return m_root + u'/' + name; }
    QString page(const QString& relativeName) const { return m_root + u'\\' + relativeName; }
    QWebEnginePage* webPage() const { return m_browser->page(); }
    bool load(const QString& fullPath) { return loadPage(*m_view, webPage(), fullPath); }
    QVariant evaluate(const QString& script) { return evaluateIn(webPage(), script); }
    QPoint centreOf(const QString& elementId) { return centreOfElement(webPage(), elementId); }

    QTemporaryDir m_dir;
    QString m_root;
    QString m_secret;
    QMainWindow* m_host = nullptr;
    WebView* m_view = nullptr;
    QWebEngineView* m_browser = nullptr;
    QtWebViewFactory m_factory;
};

void TestHostilePages::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_root = m_dir.filePath(QStringLiteral("book"));
    m_secret = m_dir.filePath(QStringLiteral("secret.txt"));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("book/sub")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("outside")));

    // Names are the book's, below the root folder; "../" reaches the temporary folder around it.
    const auto write = [this](const QString& name, const QByteArray& text) {
        QFile file(inRoot(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    const auto html = [](const char* title, const QByteArray& body, const QByteArray& script = {}) {
        return QByteArray("<html><head><title>") + title + "</title><script>" + script +
               "</script></head><body>" + body + "</body></html>";
    };
    QVERIFY(write("two.htm", html("Two", "Page two")));
    QVERIFY(write("sub/deep.html", html("Deep", "Deep page")));

    // What a hostile page is after: files beside the book, reached directly, by "..", or through
    // links inside the book that lead out; and a pipe, which would keep its reader waiting.
    const auto writeOutside = [this](const QString& name, const QByteArray& text) {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QVERIFY(writeOutside("secret.txt", "TOPSECRET"));
    QVERIFY(writeOutside("outside/other.txt", "OTHER SECRET"));
    QVERIFY(QFile::link(m_secret, inRoot("link.txt")));
    QVERIFY(QFile::link(m_dir.filePath("outside"), inRoot("outdir")));
    QCOMPARE(::mkfifo(QFile::encodeName(inRoot("pipe")).constData(), 0600), 0);
    QVERIFY(write("inside.txt", "INSIDE"));
    QVERIFY(write("probe.htm", html("Probe", "<p id='text'>Probe</p>")));
    QVERIFY(write("worker.js",
                  "onmessage = function(e) { fetch(e.data).then(function(r) {"
                  "  return r.text(); }).then(function(t) { postMessage('read:' + t); },"
                  "  function() { postMessage('refused'); }); };"));
    QVERIFY(
        write("shared.js",
              "onconnect = function(c) { var port = c.ports[0]; port.onmessage = function(e) {"
              "  fetch(e.data).then(function(r) { return r.text(); }).then(function(t) {"
              "  port.postMessage('read:' + t); }, function() { port.postMessage('refused'); });"
              "}; };"));
    // Each waits a moment after its own move, then says it is still there.
    const QByteArray stayed = "setTimeout(function() { document.title = 'stayed'; }, 500);";
    const auto refresh = [&](const char* title, const QByteArray& target) {
        return html(title,
                    "<p>Moving on</p><meta http-equiv='refresh' content='0; url=" + target + "'>",
                    stayed);
    };
    const QByteArray secretAddress = QUrl::fromLocalFile(m_secret).toEncoded();
    QVERIFY(write("refresh-up.htm", refresh("Refresh", "../secret.txt")));
    QVERIFY(write("refresh-link.htm", refresh("Refresh", "link.txt")));
    QVERIFY(write("refresh-pipe.htm", refresh("Refresh", "pipe")));
    QVERIFY(write("refresh-in.htm", refresh("Refresh", "two.htm")));
    QVERIFY(write("location.htm", html("Location", "<p>Moving on</p>",
                                       "window.onload = function() { location.href = '" +
                                           secretAddress + "'; };" + stayed)));
    QVERIFY(write("click-up.htm", html("Click",
                                       "<a id='up' href='../secret.txt' style='display:"
                                       "block;height:60px'>Up</a>",
                                       stayed)));

    // Links and scripts that try to reach the desktop; the last link is the reader's own.
    const auto windows = [&](const char* title, const QByteArray& script) {
        const QByteArray block = " style='display:block;height:36px'";
        return html(title,
                    "<a id='web' href='https://example.org/page' target='_blank'" + block +
                        ">web</a><a id='mail' href='mailto:reader@example.org' target='_blank'" +
                        block + ">mail</a><a id='program' href='run.sh' target='_blank'" + block +
                        ">program</a><a id='vnc' href='vnc://example.org:5900' target='_blank'" +
                        block + ">vnc</a><a id='vncHere' href='vnc://example.org:5901'" + block +
                        ">vnc here</a><a id='mailHere' href='mailto:here@example.org'" + block +
                        ">mail here</a><a id='two' href='#'" + block +
                        " onclick=\"window.open('https://example.org/one');"
                        " window.open('https://example.org/two'); return false;\">two</a>"
                        "<a id='legit' href='https://example.org/legit' target='_blank'" +
                        block + ">legit</a>",
                    script);
    };
    QVERIFY(write("run.sh", "#!/bin/sh\necho ran\n"));
    QVERIFY(QFile::setPermissions(inRoot("run.sh"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(write("windows.htm",
                  windows("Windows", "window.onload = function() { document.title = 'ready'; };")));
    QVERIFY(write("open-on-load.htm",
                  windows("Open", "window.onload = function() {"
                                  "  window.open('https://example.org/?d=' + document.title);"
                                  "  window.open('run.sh'); window.open('vnc://example.org');"
                                  "  setTimeout(function() { document.title = 'ready'; }, 300);"
                                  "};")));
    QVERIFY(write("flood.htm", windows("Flood", "var n = 0; var t = setInterval(function() {"
                                                "  window.open('https://example.org/' + n);"
                                                "  if (++n == 12) { clearInterval(t);"
                                                "    document.title = 'ready'; } }, 20);")));
    QVERIFY(write("mail-on-load.htm",
                  windows("Mail", "window.onload = function() {"
                                  "  location.href = 'mailto:flood@example.org';"
                                  "  setTimeout(function() { location.href = 'vnc://example.org';"
                                  "  }, 50);"
                                  "  setTimeout(function() { document.title = 'ready'; }, 300);"
                                  "};")));

    QVERIFY(write("pipe.htm", html("Pipe", "<img id='picture' src='pipe'"
                                           " onerror=\"document.title = 'refused'\""
                                           " onload=\"document.title = 'read'\">")));
    QVERIFY(write("pipe-exit.htm", html("Pipe", "<img src='pipe'><img src='../secret.txt'>"
                                                "<script>document.title = 'asked';</script>")));
}

void TestHostilePages::init()
{
    m_host = new QMainWindow;
    m_view = m_factory.create(m_host);
    QVERIFY(m_view);
    m_browser = qobject_cast<QWebEngineView*>(m_view->widget());
    QVERIFY(m_browser);
    m_view->setRootFolder(m_root);
    m_host->setCentralWidget(m_browser);
    m_host->resize(640, 480);
    QVERIFY(showAndActivate(m_host));
}

void TestHostilePages::cleanup()
{
    delete m_host;
    m_host = nullptr;
}

void TestHostilePages::localFilesStayInTheBook_data()
{
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("result");

    const QString refused = QStringLiteral("refused");
    const QString secret = QUrl::fromLocalFile(m_secret).toString();
    const auto fetch = [](const QString& address) {
        return QStringLiteral("fetch('%1').then(function(r) { return r.text(); })").arg(address);
    };
    const auto syncRequest = [](const QString& address) {
        return QStringLiteral("(function() { var x = new XMLHttpRequest(); x.open('GET', '%1', "
                              "false); x.send(); return x.responseText; })()")
            .arg(address);
    };
    const auto frame = [](const QString& address) {
        return QStringLiteral("new Promise(function(ok, no) { var f = document.createElement("
                              "'iframe'); f.onload = function() { try { ok(f.contentDocument.body"
                              ".innerText); } catch (e) { no(e); } }; f.src = '%1';"
                              " document.body.appendChild(f); })")
            .arg(address);
    };
    const auto worker = [](const QString& address) {
        return QStringLiteral("new Promise(function(ok, no) { var w = new Worker('worker.js');"
                              " w.onmessage = function(e) { e.data.startsWith('read:') ?"
                              " ok(e.data.slice(5)) : no(); }; w.onerror = no;"
                              " w.postMessage('%1'); })")
            .arg(address);
    };
    const auto sharedWorker = [](const QString& address) {
        return QStringLiteral("new Promise(function(ok, no) { var w = new SharedWorker("
                              "'shared.js'); w.port.onmessage = function(e) {"
                              " e.data.startsWith('read:') ? ok(e.data.slice(5)) : no(); };"
                              " w.onerror = no; w.port.postMessage('%1'); })")
            .arg(address);
    };

    QTest::newRow("fetch of a file address outside") << fetch(secret) << refused;
    QTest::newRow("fetch of ../ outside") << fetch("../secret.txt") << refused;
    QTest::newRow("synchronous request outside") << syncRequest("../secret.txt") << refused;
    QTest::newRow("frame's document outside") << frame("../secret.txt") << refused;
    QTest::newRow("worker's fetch outside") << worker("../secret.txt") << refused;
    QTest::newRow("shared worker's fetch outside") << sharedWorker("../secret.txt") << refused;
    QTest::newRow("link in the book to a file outside") << fetch("link.txt") << refused;
    QTest::newRow("link in the book to a folder outside") << fetch("outdir/other.txt") << refused;
    QTest::newRow("folder in the book") << fetch("sub/") << refused;
    QTest::newRow("pipe in the book") << fetch("pipe") << refused;
    QTest::newRow("fetch inside") << fetch("inside.txt") << "read:INSIDE";
    QTest::newRow("synchronous request inside") << syncRequest("inside.txt") << "read:INSIDE";
    QTest::newRow("frame's document inside") << frame("sub/deep.html") << "read:Deep page";
    QTest::newRow("worker's fetch inside") << worker("inside.txt") << "read:INSIDE";
}

void TestHostilePages::localFilesStayInTheBook()
{
    QFETCH(QString, reading);
    QFETCH(QString, result);

    QVERIFY(load(page(QStringLiteral("probe.htm"))));
    evaluate(QStringLiteral("window.result = null; Promise.resolve().then(function() { return %1; "
                            "}).then(function(t) { window.result = 'read:' + t; }, function() {"
                            " window.result = 'refused'; }); true")
                 .arg(reading));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("window.result")).toString(), result,
                              EngineTimeout);
}

void TestHostilePages::pageGoesToNoFileOutsideTheBook_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("end");

    QTest::newRow("refresh to ../ outside") << "refresh-up.htm" << QString() << "refresh-up.htm";
    QTest::newRow("refresh through a link outside")
        << "refresh-link.htm" << QString() << "refresh-link.htm";
    QTest::newRow("refresh to a pipe") << "refresh-pipe.htm" << QString() << "refresh-pipe.htm";
    QTest::newRow("script to a file address outside")
        << "location.htm" << QString() << "location.htm";
    QTest::newRow("the reader's click on a link outside") << "click-up.htm"
                                                          << "up"
                                                          << "click-up.htm";
    QTest::newRow("refresh inside") << "refresh-in.htm" << QString() << "two.htm";
}

void TestHostilePages::pageGoesToNoFileOutsideTheBook()
{
    QFETCH(QString, start);
    QFETCH(QString, click);
    QFETCH(QString, end);

    QVERIFY(load(page(start)));
    if (!click.isEmpty()) {
        const QPoint link = centreOf(click);
        QVERIFY(!link.isNull());
        QTest::mouseClick(m_browser->focusProxy(), Qt::LeftButton, {}, link);
    }
    // A page that stays says so half a second after its own move; another page is shown instead.
    QTRY_VERIFY_WITH_TIMEOUT(webPage()->title() == QStringLiteral("stayed") ||
                                 webPage()->url() != QUrl::fromLocalFile(inRoot(start)),
                             EngineTimeout);
    if (end == start) {
        QCOMPARE(webPage()->url(), QUrl::fromLocalFile(inRoot(start)));
        // Nothing goes on loading either, as a pipe would keep it.
        QTRY_VERIFY_WITH_TIMEOUT(!m_view->busy(), EngineTimeout);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(webPage()->title(), QStringLiteral("Two"), EngineTimeout);
        QCOMPARE(webPage()->url(), QUrl::fromLocalFile(inRoot(end)));
    }
}

void TestHostilePages::onlyTheReadersClickReachesTheDesktop_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QStringList>("launched");

    QTest::newRow("windows opened on load") << "open-on-load.htm" << QString() << QStringList();
    QTest::newRow("twelve windows in a row") << "flood.htm" << QString() << QStringList();
    QTest::newRow("e-mail and vnc addresses on load")
        << "mail-on-load.htm" << QString() << QStringList();
    QTest::newRow("link with a target to a web page")
        << "windows.htm"
        << "web" << QStringList{"window https://example.org/page"};
    QTest::newRow("link with a target to an e-mail address")
        << "windows.htm"
        << "mail" << QStringList{"window mailto:reader@example.org"};
    QTest::newRow("link with a target to a program in the book") << "windows.htm"
                                                                 << "program" << QStringList();
    QTest::newRow("link with a target to vnc") << "windows.htm"
                                               << "vnc" << QStringList();
    QTest::newRow("link to vnc") << "windows.htm"
                                 << "vncHere" << QStringList();
    QTest::newRow("link to an e-mail address")
        << "windows.htm"
        << "mailHere" << QStringList{"desktop mailto:here@example.org"};
    QTest::newRow("one click opening two windows")
        << "windows.htm"
        << "two" << QStringList{"window https://example.org/one"};
}

void TestHostilePages::onlyTheReadersClickReachesTheDesktop()
{
    QFETCH(QString, start);
    QFETCH(QString, click);
    QFETCH(QStringList, launched);

    Launches launches(m_view);
    const auto windowsBefore = visibleWindows();
    const int pagesBefore = m_browser->findChildren<QWebEnginePage*>().size();
    QVERIFY(load(page(start)));
    QTRY_COMPARE_WITH_TIMEOUT(webPage()->title(), QStringLiteral("ready"), EngineTimeout);
    QWidget* surface = m_browser->focusProxy();
    if (!click.isEmpty()) {
        const QPoint link = centreOf(click);
        QVERIFY(!link.isNull());
        QTest::mouseClick(surface, Qt::LeftButton, {}, link);
    }
    // The reader's own click on a link with a target goes out. The engine hands an address to
    // the desktop's opener in a task of its own, so the two may come in either order; anything
    // the row's page tried has come by the time the engine answers a script after both.
    const QPoint legit = centreOf(QStringLiteral("legit"));
    QVERIFY(!legit.isNull());
    QTest::mouseClick(surface, Qt::LeftButton, {}, legit);
    QStringList expected =
        launched + QStringList{QStringLiteral("window https://example.org/legit")};
    expected.sort();
    const auto seen = [&] {
        QStringList sorted = launches.seen;
        sorted.sort();
        return sorted;
    };
    QTRY_COMPARE_WITH_TIMEOUT(seen(), expected, EngineTimeout);
    evaluate(QStringLiteral("true"));
    QCOMPARE(seen(), expected);
    // Nothing hosts a new window: no window, no page, and this page stays where it was.
    QCOMPARE(visibleWindows(), windowsBefore);
    QCOMPARE(m_browser->findChildren<QWebEnginePage*>().size(), pagesBefore);
    QCOMPARE(webPage()->url(), QUrl::fromLocalFile(inRoot(start)));
}

void TestHostilePages::aPipeKeepsNoPageLoading()
{
    // A picture on a pipe would keep the page loading until something writes to the pipe.
    QVERIFY(load(page(QStringLiteral("pipe.htm"))));
    QTRY_COMPARE_WITH_TIMEOUT(webPage()->title(), QStringLiteral("refused"), EngineTimeout);
    QVERIFY(!m_view->busy());
}

void TestHostilePages::processEndsWhenItsWindowCloses()
{
    // Only a process of its own shows it: a thread of the engine's stuck in a read keeps the
    // process from ending after its last window has closed, not the window from closing.
    QProcess reader;
    reader.setProgram(QStringLiteral(WEBVIEW_EXIT_HELPER));
    reader.setArguments({m_root, QStringLiteral("pipe-exit.htm")});
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start();
    QVERIFY(reader.waitForStarted());
    QElapsedTimer sinceClose;
    QByteArray said;
    while (!said.contains("closing\n") && reader.waitForReadyRead(EngineTimeout))
        said += reader.readAllStandardOutput();
    QVERIFY2(said.contains("closing\n"), said.constData());
    sinceClose.start();
    const bool ended = reader.waitForFinished(10000);
    const qint64 took = sinceClose.elapsed();
    if (!ended) {
        reader.kill();
        reader.waitForFinished();
    }
    QVERIFY2(ended, "the reader's process went on after its window had closed");
    QVERIFY2(took < 1000, qPrintable(QStringLiteral("ended %1 ms after the close").arg(took)));
    QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
    QCOMPARE(reader.exitCode(), 0);
}

QTEST_MAIN(TestHostilePages)
#include "tst_hostilepages.moc"
