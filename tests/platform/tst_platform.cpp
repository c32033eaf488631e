#include "platform/core/Desktop.h"
#include "platform/core/DocumentsFolder.h"
#include "platform/core/FileFilter.h"
#include "platform/core/QtPictureLoader.h"
#include "support/Pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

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

// The smallest valid GIF: one transparent pixel. Qt writes no GIFs, so the fixture carries one.
const QByteArray TinyGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void defaultOutputFolder_data();
    void defaultOutputFolder();
    void fileFilter_data();
    void fileFilter();
    void desktopAddress_data();
    void desktopAddress();
    void picturesLoadByExtension();
    void picturesThatDoNotLoad_data();
    void picturesThatDoNotLoad();
    void iconKeepsEverySize_data();
    void iconKeepsEverySize();

private:
    QTemporaryDir m_dir;
    QString file(const QString& name) const { return m_dir.filePath(name); }
};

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

void TestPlatform::picturesLoadByExtension()
{
    QVERIFY(m_dir.isValid());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(file(QStringLiteral("a.bmp")), "BMP"));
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
    if (!content.isEmpty()) {
        QFile out(file(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    const auto result = QtPictureLoader().load(file(name));
    QVERIFY(!result.ok());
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
    QTest::newRow("wide") << QSize(40, 20) << QSize(48, 48);
    QTest::newRow("larger than all") << QSize(64, 64) << QSize(48, 48);
}

void TestPlatform::iconKeepsEverySize()
{
    QFETCH(QSize, drawn);
    QFETCH(QSize, taken);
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
    QCOMPARE(sizes, (QList<QSize>{{32, 32}, {16, 16}, {48, 48}}));
    QCOMPARE(result.nearest(drawn).size(), taken);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
