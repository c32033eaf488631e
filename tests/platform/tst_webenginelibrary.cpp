/*
 * Checks WebEngineLibrary, which looks through a list of folders for the reader library and makes
 * WebView objects through create(). The test tells whether the engine is loaded from the process's
 * memory map. The first case must therefore run before the second, because a mapped library stays
 * in the process.
 */
#include "platform/ui/WebEngineLibrary.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

// Whether the browser engine's code is mapped into this process.
bool engineLoaded()
{
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

} // namespace

class TestWebEngineLibrary : public QObject {
    Q_OBJECT
public:
    // As the program does: the engine draws through a context shared with the application's.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void aMissingLibraryIsNamed();
    void theEngineLoadsAtTheFirstNeed();
};

void TestWebEngineLibrary::aMissingLibraryIsNamed()
{
    const QTemporaryDir empty;
    WebEngineLibrary library({empty.path()});
    const QString message = library.prepare();
    QVERIFY2(message.startsWith("The reader window cannot open: libquillora_reader.so is not in " +
                                empty.path()),
             qPrintable(message));
    // Asking again gives the same message, and the engine is still not mapped.
    QCOMPARE(library.prepare(), message);
    QVERIFY(!engineLoaded());
}

void TestWebEngineLibrary::theEngineLoadsAtTheFirstNeed()
{
    const QTemporaryDir empty;
    // The empty folder comes first, so prepare() must pass over a folder without the library and
    // go on to the next.
    WebEngineLibrary library({empty.path(), QUILLORA_ENGINE_DIR});
    QVERIFY(!engineLoaded());
    QCOMPARE(library.prepare(), QString());
    QVERIFY(engineLoaded());

    QWidget host;
    WebView* view = library.create(&host);
    QVERIFY(view);
    QCOMPARE(view->widget()->parentWidget(), &host);
    QCOMPARE(view->widget()->objectName(), QStringLiteral("Browser"));

    // The view's signals reach the editor's side of the library's border.
    const QTemporaryDir book;
    QFile page(book.filePath("a.htm"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<title>Loaded</title><p>A page.</p>");
    page.close();
    QString title;
    QObject::connect(view, &WebView::titleChanged, &host,
                     [&title](const QString& t) { title = t; });
    host.resize(400, 300);
    host.show();
    view->setRootFolder(book.path());
    view->navigate(book.path() + "\\a.htm");
    // The expected title comes from the page's title element through the connection above; the
    // event loop is polled for up to 30 seconds while the engine starts.
    QTRY_COMPARE_WITH_TIMEOUT(title, QStringLiteral("Loaded"), 30000);
}

QTEST_MAIN(TestWebEngineLibrary)
#include "tst_webenginelibrary.moc"
