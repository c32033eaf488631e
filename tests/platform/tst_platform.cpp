/*
 * Checks the desktop-side helpers one at a time against tables of cases: the default output
 * folder, the file filter conversion, the addresses the desktop opener builds and lets through,
 * the confinement of reads to a book's folder, the keycode mapping, the user-gesture budget and
 * the picture loader. Each *_data slot fills rows that QTest feeds one by one to the slot of the
 * same name. The desktop is watched through a subclass that records what would have been launched
 * instead of starting a program. The picture tests share one temporary folder that lasts for the
 * whole run, while the folder-access tests build a fresh tree for each row.
 */
#include "platform/core/BookFolderAccess.h"
#include "platform/core/Desktop.h"
#include "platform/core/DocumentsFolder.h"
#include "platform/core/FileFilter.h"
#include "platform/core/KeyPlace.h"
#include "platform/core/QtPictureLoader.h"
#include "platform/core/UserGestures.h"
#include "support/Pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// A documents folder whose path is whatever the row gives, so DefaultOutputFolder can be checked
// without the user's real folder; the "none" row passes an empty path.
class StubDocuments : public DocumentsFolder {
public:
    explicit StubDocuments(QString folder)
        : m_folder(std::move(folder))
    {
    }
    QString path() const override { return m_folder; }

private:
    QString m_folder;
};

// Records what reaches the desktop's opener.
class RecordingDesktop : public Desktop {
public:
    // Every address that reached launch, in order, as strings; a target that open drops never
    // shows up here.
    QStringList launched;

protected:
    // Overriding launch captures the final address instead of starting a program, so a test sees
    // exactly what open or openFile would hand on.
    void launch(const QUrl& address) override { launched << address.toString(); }
};

// The smallest valid GIF: one transparent pixel. Qt writes no GIFs, so the fixture carries one.
const QByteArray TinyGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

} // namespace

// QTest runs the private slots in declaration order, and runs each *_data slot before its test so
// every row becomes its own run.
class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void defaultOutputFolder_data();
    void defaultOutputFolder();
    void fileFilter_data();
    void fileFilter();
    void desktopAddress_data();
    void desktopAddress();
    void desktopOpensOnlyWebAndMailLinks_data();
    void desktopOpensOnlyWebAndMailLinks();
    void desktopOpensFilesItIsGiven();
    void bookFolderAccess_data();
    void bookFolderAccess();
    void bookFolderAccessWithoutAFolder();
    void usKeyAtXkbKeycode_data();
    void usKeyAtXkbKeycode();
    void userGestures_data();
    void userGestures();
    void picturesLoadByExtension();
    void picturesThatDoNotLoad_data();
    void picturesThatDoNotLoad();
    void iconKeepsEverySize_data();
    void iconKeepsEverySize();

private:
    // Shared by the picture tests for the whole run, so a file written in one test is still there
    // in a later one; the names used do not collide.
    QTemporaryDir m_dir;
    // Builds a path inside m_dir without checking that the folder was created;
    // picturesLoadByExtension verifies that first.
    QString file(const QString& name) const { return m_dir.filePath(name); }
};

// The rows show that a trailing separator is dropped, except when the path is just the root "/",
// and that an empty documents path falls back to the home folder.
void TestPlatform::defaultOutputFolder_data()
{
    QTest::addColumn<QString>("documents");
    QTest::addColumn<QString>("expected");

    QTest::newRow("documents folder") << "/home/u/Documents"
                                      << "/home/u/Documents";
    QTest::newRow("trailing separator dropped") << "/home/u/Documents/"
                                                << "/home/u/Documents";
    QTest::newRow("none: home folder") << "" << QDir::homePath();
    QTest::newRow("file system root keeps its separator") << "/"
                                                          << "/";
}

void TestPlatform::defaultOutputFolder()
{
    QFETCH(QString, documents);
    QFETCH(QString, expected);
    QCOMPARE(DefaultOutputFolder(StubDocuments(documents)), expected);
}

// The input is "description|patterns" pairs. Each pair becomes "description (patterns)", with ';'
// between patterns turned into spaces, and pairs are joined by ";;". When the description already
// names its patterns in parentheses, they are not repeated.
void TestPlatform::fileFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");

    QTest::newRow("patterns already in the description") << "Icon files (*.ico)|*.ico"
                                                         << "Icon files (*.ico)";
    QTest::newRow("several patterns") << "Image files|*.bmp;*.jpg;*.jpeg;*.gif"
                                      << "Image files (*.bmp *.jpg *.jpeg *.gif)";
    QTest::newRow("two entries") << "Projects|*.qlp|All|*.*"
                                 << "Projects (*.qlp);;All (*.*)";
}

void TestPlatform::fileFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(toQtFileFilter(filter), expected);
}

void TestPlatform::desktopAddress_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("address");

    QTest::newRow("www without a scheme") << "www.example.org"
                                          << "http://www.example.org";
    QTest::newRow("any case, with a path") << "WWW.Example.COM/a?b=1"
                                           << "http://www.example.com/a?b=1";
    QTest::newRow("host and port") << "example.org:8080/x"
                                   << "http://example.org:8080/x";
    QTest::newRow("https kept") << "https://www.quillora.org"
                                << "https://www.quillora.org";
    QTest::newRow("ftp kept") << "ftp://files.example.com/book"
                              << "ftp://files.example.com/book";
    QTest::newRow("mailto kept") << "mailto:me@example.com"
                                 << "mailto:me@example.com";
    QTest::newRow("absolute path") << "/home/u/My Book/index.htm"
                                   << "file:///home/u/My Book/index.htm";
}

void TestPlatform::desktopAddress()
{
    QFETCH(QString, target);
    QFETCH(QString, address);
    QCOMPARE(Desktop::desktopAddress(target).toString(), address);
}

// Unlike desktopAddress, which still builds ftp and file addresses, open passes only http, https
// and mailto. A scheme in capitals comes through lowercased, and every other scheme, as well as
// local paths, is dropped.
void TestPlatform::desktopOpensOnlyWebAndMailLinks_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("launched"); // empty: dropped

    QTest::newRow("https") << "https://www.example.org/book?page=2"
                           << "https://www.example.org/book?page=2";
    QTest::newRow("http") << "http://example.org"
                          << "http://example.org";
    QTest::newRow("HTTPS in capitals") << "HTTPS://example.org/"
                                       << "https://example.org/";
    QTest::newRow("www without a scheme") << "www.example.org"
                                          << "http://www.example.org";
    QTest::newRow("mailto") << "mailto:reader@example.org"
                            << "mailto:reader@example.org";
    QTest::newRow("local program") << "/home/u/book/run.sh" << QString();
    QTest::newRow("file address") << "file:///home/u/book/run.sh" << QString();
    QTest::newRow("vnc") << "vnc://example.org:5900" << QString();
    QTest::newRow("ssh") << "ssh://example.org" << QString();
    QTest::newRow("ftp") << "ftp://files.example.com/book" << QString();
    QTest::newRow("javascript") << "javascript:alert(1)" << QString();
    QTest::newRow("smb share") << "smb://server/share" << QString();
    QTest::newRow("desktop entry") << "application://evil.desktop" << QString();
}

void TestPlatform::desktopOpensOnlyWebAndMailLinks()
{
    QFETCH(QString, target);
    QFETCH(QString, launched);
    RecordingDesktop desktop;
    desktop.open(target);
    // Comparing the whole list means a dropped target must leave it empty and an accepted one must
    // be launched exactly once.
    QCOMPARE(desktop.launched, launched.isEmpty() ? QStringList() : QStringList{launched});
}

// openFile is not filtered the way open is: a local file goes through, and its '#' is
// percent-encoded as %23 so it is not read as a fragment.
void TestPlatform::desktopOpensFilesItIsGiven()
{
    RecordingDesktop desktop;
    desktop.openFile(QStringLiteral("/home/u/My Book/page #1.htm"));
    QCOMPARE(desktop.launched, QStringList{"file:///home/u/My Book/page %231.htm"});
}

// Names below the temporary folder; the book's root folder is "book".
void TestPlatform::bookFolderAccess_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("readable");

    QTest::newRow("page in the root") << "book"
                                      << "book/page.htm" << true;
    QTest::newRow("page in a subfolder") << "book"
                                         << "book/sub/deep.htm" << true;
    QTest::newRow("root given with a final /") << "book/"
                                               << "book/page.htm" << true;
    QTest::newRow("root reached through a link") << "booklink"
                                                 << "book/page.htm" << true;
    QTest::newRow("page named through the root's link") << "book"
                                                        << "booklink/page.htm" << true;
    QTest::newRow("missing page in the root") << "book"
                                              << "book/gone.htm" << true;
    QTest::newRow("missing page in a missing folder") << "book"
                                                      << "book/no/gone.htm" << true;
    QTest::newRow("link to a page inside") << "book"
                                           << "book/inner-link.htm" << true;
    QTest::newRow("file beside the root") << "book"
                                          << "secret.txt" << false;
    QTest::newRow("../ out of the root") << "book"
                                         << "book/../secret.txt" << false;
    QTest::newRow("../ out of a subfolder") << "book"
                                            << "book/sub/../../secret.txt" << false;
    QTest::newRow("folder whose name starts as the root's") << "book"
                                                            << "book2/page.htm" << false;
    QTest::newRow("link to a file outside") << "book"
                                            << "book/out-link.txt" << false;
    QTest::newRow("link to a folder outside") << "book"
                                              << "book/outdir/other.txt" << false;
    QTest::newRow("missing file below a link to a folder outside")
        << "book"
        << "book/outdir/gone.txt" << false;
    QTest::newRow("link leading nowhere") << "book"
                                          << "book/dangling" << false;
    QTest::newRow("the root folder itself") << "book"
                                            << "book" << false;
    QTest::newRow("a folder inside") << "book"
                                     << "book/sub" << false;
    QTest::newRow("a pipe inside") << "book"
                                   << "book/pipe" << false;
    QTest::newRow("link to a device") << "book"
                                      << "book/zero" << false;
    QTest::newRow("relative path") << "book"
                                   << "page.htm" << false;
}

void TestPlatform::bookFolderAccess()
{
    QFETCH(QString, root);
    QFETCH(QString, path);
    QFETCH(bool, readable);

    // A fresh folder for each row, so the links and the FIFO made below never meet those of an
    // earlier row.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto make = [&](const QString& name) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write("text") == 4;
    };
    QVERIFY(QDir(dir.path()).mkpath("book/sub"));
    QVERIFY(QDir(dir.path()).mkpath("book2"));
    QVERIFY(QDir(dir.path()).mkpath("outside"));
    QVERIFY(make("book/page.htm"));
    QVERIFY(make("book/sub/deep.htm"));
    QVERIFY(make("book2/page.htm"));
    QVERIFY(make("secret.txt"));
    QVERIFY(make("outside/other.txt"));
    // Links: booklink points to the whole book, inner-link to a page inside it, out-link and
    // outdir point outside, dangling points to nothing, and zero points to a device.
    QVERIFY(QFile::link(dir.filePath("book"), dir.filePath("booklink")));
    QVERIFY(QFile::link(dir.filePath("book/page.htm"), dir.filePath("book/inner-link.htm")));
    QVERIFY(QFile::link(dir.filePath("secret.txt"), dir.filePath("book/out-link.txt")));
    QVERIFY(QFile::link(dir.filePath("outside"), dir.filePath("book/outdir")));
    QVERIFY(QFile::link(dir.filePath("nothing"), dir.filePath("book/dangling")));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath("book/zero")));
    // A FIFO inside the book checks that a non-regular file is refused even though it sits below
    // the root.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("book/pipe")).constData(), 0600), 0);

    const BookFolderAccess access(dir.filePath(root));
    // The "page.htm" row is left relative on purpose; every other path is made absolute under the
    // temporary folder.
    const QString full = path == QLatin1String("page.htm") ? path : dir.path() + u'/' + path;
    QCOMPARE(access.mayReadPath(full), readable);
    // The URL form is checked only for absolute paths, and it must give the same answer as
    // mayReadPath.
    if (QDir::isAbsolutePath(full))
        QCOMPARE(access.mayRead(QUrl::fromLocalFile(full)), readable);
}

void TestPlatform::bookFolderAccessWithoutAFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile page(dir.filePath("page.htm"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    const QString path = dir.filePath("page.htm");

    // A default-constructed, empty, missing, relative or non-folder root must refuse even a file
    // that exists.
    QVERIFY(!BookFolderAccess().mayReadPath(path));
    QVERIFY(!BookFolderAccess(QString()).mayReadPath(path));
    QVERIFY(!BookFolderAccess(dir.filePath("missing")).mayReadPath(path));
    QVERIFY(!BookFolderAccess(QStringLiteral("relative")).mayReadPath(path));
    QVERIFY(!BookFolderAccess(path).mayReadPath(path)); // a file is no folder
    const BookFolderAccess access(dir.path());
    QVERIFY(access.mayReadPath(path));
    QVERIFY(access.mayRead(QUrl::fromLocalFile(path)));
    // Other machines' files and other schemes are no files of the book.
    QVERIFY(!access.mayRead(QUrl(QStringLiteral("file://server") + path)));
    // A file URL with the host "localhost" still counts as this machine, unlike "server" above.
    QVERIFY(access.mayRead(QUrl(QStringLiteral("file://localhost") + path)));
    QVERIFY(!access.mayRead(QUrl(QStringLiteral("https://example.org") + path)));
}

void TestPlatform::usKeyAtXkbKeycode_data()
{
    QTest::addColumn<uint>("keycode");
    QTest::addColumn<int>("key");

    // The keycodes X and Wayland report for a PC keyboard: the kernel's key number + 8.
    QTest::newRow("A") << 38u << int(Qt::Key_A);
    QTest::newRow("C") << 54u << int(Qt::Key_C);
    QTest::newRow("F") << 41u << int(Qt::Key_F);
    QTest::newRow("N") << 57u << int(Qt::Key_N);
    QTest::newRow("P") << 33u << int(Qt::Key_P);
    QTest::newRow("Insert") << 118u << int(Qt::Key_Insert);
    QTest::newRow("Q") << 24u << int(Qt::Key_Q);
    QTest::newRow("V") << 55u << int(Qt::Key_V);
    QTest::newRow("1") << 10u << int(Qt::Key_1);
    QTest::newRow("0") << 19u << int(Qt::Key_0);
    QTest::newRow("M") << 58u << int(Qt::Key_M);
    // Keys that carry no letter, digit or Insert are expected to give 0, as are the keycode 0 and
    // keycodes below the offset of 8.
    QTest::newRow("left Control") << 37u << 0;
    QTest::newRow("space") << 65u << 0;
    QTest::newRow("no place told") << 0u << 0;
    QTest::newRow("below the offset") << 5u << 0;
}

void TestPlatform::usKeyAtXkbKeycode()
{
    QFETCH(uint, keycode);
    QFETCH(int, key);
    QCOMPARE(::usKeyAtXkbKeycode(keycode), key);
}

// Steps: "p<ms>" press, "r<ms>" release, "t<ms>" a request; the answers of the requests in order.
void TestPlatform::userGestures_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<bool>>("answers");

    QTest::newRow("no gesture") << "t100" << QList<bool>{false};
    QTest::newRow("a click, a request") << "p100 r150 t200" << QList<bool>{true};
    QTest::newRow("one click, two requests") << "p100 r150 t200 t210" << QList<bool>{true, false};
    QTest::newRow("twelve requests after one click")
        << "p100 t110 t120 t130 t140 t150 t160 t170 t180 t190 t200 t210 t220"
        << QList<bool>{true,  false, false, false, false, false,
                       false, false, false, false, false, false};
    QTest::newRow("a request just in time") << "p100 t1100" << QList<bool>{true};
    QTest::newRow("a request too late") << "p100 t1101" << QList<bool>{false};
    QTest::newRow("a long press counts from its release")
        << "p100 r3000 t3500" << QList<bool>{true};
    QTest::newRow("a release without a press gives nothing") << "r100 t150" << QList<bool>{false};
    QTest::newRow("a used gesture stays used after its release")
        << "p100 t150 r200 t250" << QList<bool>{true, false};
    QTest::newRow("two quick clicks, their requests after both")
        << "p100 r110 p200 r210 t300 t310 t320" << QList<bool>{true, true, false};
    // The press at 100 has expired by 1600, 1500 ms later, so only the press at 1500 grants the
    // request at t1600, and t1610 gets nothing.
    QTest::newRow("an old click is gone, the new one serves")
        << "p100 p1500 t1600 t1610" << QList<bool>{true, false};
    QTest::newRow("time going back gives nothing") << "p1000 t500" << QList<bool>{false};
}

void TestPlatform::userGestures()
{
    QFETCH(QString, steps);
    QFETCH(QList<bool>, answers);
    UserGestures gestures;
    QList<bool> given;
    // The first character picks the step and the rest is milliseconds; anything other than 'p' or
    // 'r' counts as a request, whose answer is recorded in order.
    for (const QString& step : steps.split(u' ')) {
        const qint64 at = step.mid(1).toLongLong();
        switch (step.at(0).unicode()) {
        case 'p':
            gestures.pressed(at);
            break;
        case 'r':
            gestures.released(at);
            break;
        default:
            given << gestures.take(at);
        }
    }
    QCOMPARE(given, answers);
}

void TestPlatform::picturesLoadByExtension()
{
    QVERIFY(m_dir.isValid());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(file(QStringLiteral("a.bmp")), "BMP"));
    // The upper-case ".JPG" checks that the extension is matched regardless of case.
    QVERIFY(image.save(file(QStringLiteral("b.JPG")), "JPEG"));
    QVERIFY(image.save(file(QStringLiteral("c.jpeg")), "JPEG"));
    QVERIFY(image.save(file(QStringLiteral("d.ico")), "ICO"));
    QFile gif(file(QStringLiteral("e.gif")));
    QVERIFY(gif.open(QIODevice::WriteOnly));
    gif.write(TinyGif);
    gif.close();

    const QtPictureLoader loader;
    for (const char* name : {"a.bmp", "b.JPG", "c.jpeg", "d.ico"}) {
        const auto result = loader.load(file(QString::fromLatin1(name)));
        QVERIFY2(result.ok(), qPrintable(result.error));
        // Each format, ICO included, must come back at the 8 by 6 size it was saved at.
        QCOMPARE(result.image.size(), QSize(8, 6));
    }
    const auto result = loader.load(file(QStringLiteral("e.gif")));
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.image.size(), QSize(1, 1));
}

void TestPlatform::picturesThatDoNotLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("errorPart");

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // "p.gif" holding PNG bytes fails to read because the loader goes by the extension; a ".tiff"
    // name is refused before its contents are read.
    QTest::newRow("extension no decoder handles") << "p.tiff" << png << "Cannot use \"p.tiff\"";
    QTest::newRow("contents do not match the extension") << "p.gif" << png << "Cannot read";
    QTest::newRow("damaged file") << "broken.jpg" << QByteArray("not a picture") << "Cannot read";
    QTest::newRow("missing file") << "missing.bmp" << QByteArray() << "does not exist";
}

void TestPlatform::picturesThatDoNotLoad()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, errorPart);
    // An empty content writes no file, so "missing.bmp" really is absent, since no earlier test
    // creates that name in m_dir.
    if (!content.isEmpty()) {
        QFile out(file(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    const auto result = QtPictureLoader().load(file(name));
    QVERIFY(!result.ok());
    // A failed load must carry no image at all, not a partial one.
    QVERIFY(result.image.isNull());
    QVERIFY2(result.error.contains(errorPart), qPrintable(result.error));
}

void TestPlatform::iconKeepsEverySize_data()
{
    QTest::addColumn<QSize>("drawn"); // in device pixels
    QTest::addColumn<QSize>("taken");

    // The smallest size that covers the drawing, or the largest when none does.
    QTest::newRow("exactly a size") << QSize(32, 32) << QSize(32, 32);
    QTest::newRow("smaller than all") << QSize(8, 8) << QSize(16, 16);
    QTest::newRow("between two") << QSize(20, 20) << QSize(32, 32);
    // 40 by 20 takes 48 because its width of 40 is larger than 32; 64 by 64 is covered by no size,
    // so the largest, 48, is taken.
    QTest::newRow("wide") << QSize(40, 20) << QSize(48, 48);
    QTest::newRow("larger than all") << QSize(64, 64) << QSize(48, 48);
}

void TestPlatform::iconKeepsEverySize()
{
    QFETCH(QSize, drawn);
    QFETCH(QSize, taken);
    // The icon is written into the shared m_dir, so every row overwrites the same sizes.ico.
    QFile icon(file(QStringLiteral("sizes.ico")));
    QVERIFY(icon.open(QIODevice::WriteOnly));
    // Not in order of size, as icon files often are not.
    icon.write(multiSizeIcon(
        {filled({32, 32}, Qt::green), filled({16, 16}, Qt::red), filled({48, 48}, Qt::blue)}));
    icon.close();

    const auto result = QtPictureLoader().load(icon.fileName());
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.image.size(), QSize(32, 32)); // the first, as an icon file shows it
    QList<QSize> sizes;
    for (const QImage& size : result.sizes)
        sizes << size.size();
    // The sizes come back in file order, not sorted, so nearest has to search all of them rather
    // than rely on their order.
    QCOMPARE(sizes, (QList<QSize>{{32, 32}, {16, 16}, {48, 48}}));
    QCOMPARE(result.nearest(drawn).size(), taken);
}

// The tests run under a QCoreApplication with no windows, which is enough for QImage to load and
// save files.
QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
