/*
 * Tests the splash previews through StartedEditor, which finds widgets by object name, clicks
 * buttons and records prompts in a fake. In that fake, fileAnswers queues what file dialogs
 * return, dialogs logs each dialog's title and filter, and shown logs each message with its kind.
 * A preview runs its splash modally and returns only once the splash has closed. So each test
 * queues a zero-delay QTimer::singleShot that runs inside that modal run, copies what the window
 * showed into a Seen, and checks it after the preview returns.
 */
#include "splash/ui/MessageSplash.h"
#include "splash/ui/PictureSplash.h"
#include "splash/ui/SplashPreviews.h"
#include "support/StartedEditor.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

// The splash previews of the Options tab, run through its buttons as the author runs them; each
// returns once its splash has closed.
class TestSplashPreviews : public QObject {
    Q_OBJECT

private slots:
    void choosingAPictureOnlyNamesIt();
    void aPictureThatIsNotThere_data();
    void aPictureThatIsNotThere();
    void aFileThatIsNoPicture();
    void theStartPictureShowsWithTheStartSettings();
    void theClosePreviewReadsTheCloseSettings();
    void theStartMessageShowsItsText();
};

namespace {

// What a splash window was, seen from inside its modal run.
// The splash windows are windows of their own, not children of the main window.
template <typename T> T* topLevel(const char* name)
{
    // Returns the first top-level widget with both the name and the type asked for, or nullptr
    // when none has both.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name))
            if (auto* window = qobject_cast<T*>(widget))
                return window;
    return nullptr;
}

// Filled from inside the modal run and read after it ends.
struct Seen {
    bool visible = false;
    SplashRole role = SplashRole::Start;
    QString text;
};

} // namespace

void TestSplashPreviews::choosingAPictureOnlyNamesIt()
{
    StartedEditor editor;
    auto* edit = editor.find<QLineEdit>("StSpEdit");
    // The second answer, std::nullopt, is read as a cancelled dialog.
    editor.fake.prompts.fileAnswers << QStringLiteral("/pictures/welcome.gif") << std::nullopt;
    editor.click("StSpBut");
    // The dialog is logged as its title, a bar, and the file filter.
    QCOMPARE(editor.fake.prompts.dialogs,
             QStringList{"Select an image for Ebook Splash... | Image "
                         "files|*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.svg;*.webp"});
    QCOMPARE(edit->text(), QStringLiteral("/pictures/welcome.gif"));
    // Cancelling leaves the named picture in place.
    editor.click("StSpBut"); // cancelled
    QCOMPARE(edit->text(), QStringLiteral("/pictures/welcome.gif"));
    // Choosing a picture shows no message and starts no preview.
    QVERIFY(editor.fake.prompts.shown.isEmpty());
}

void TestSplashPreviews::aPictureThatIsNotThere_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("none chosen") << ProjectSettings::NoImage;
    QTest::newRow("moved away") << "/nowhere/welcome.bmp";
}

void TestSplashPreviews::aPictureThatIsNotThere()
{
    QFETCH(QString, path);
    StartedEditor editor;
    editor.find<QLineEdit>("StSpEdit")->setText(path);
    editor.click("PrevewBut");
    QCOMPARE(editor.fake.prompts.shown,
             QStringList{"info: Image not found! Try to locate it again!"});
    // The picture window exists but is never shown.
    QVERIFY(!topLevel<PictureSplash>("SpForm")->isVisible());
}

void TestSplashPreviews::aFileThatIsNoPicture()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.bmp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A .bmp name over bytes that are no picture.
    file.write("not a picture");
    file.close();
    StartedEditor editor;
    editor.find<QLineEdit>("ClsSpEdit")->setText(path);
    // Called directly on the previews with the close role, rather than through a button.
    editor.startup.splashPreviews().previewImage(SplashRole::Close);
    QCOMPARE(editor.fake.prompts.shown.size(), 1);
    // The message kind heads the logged text, so only its start is checked.
    QVERIFY2(editor.fake.prompts.shown.first().startsWith(QStringLiteral("error: ")),
             qPrintable(editor.fake.prompts.shown.first()));
}

void TestSplashPreviews::theStartPictureShowsWithTheStartSettings()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("welcome.bmp"));
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(path, "BMP"));

    StartedEditor editor;
    editor.find<QLineEdit>("StSpEdit")->setText(path);
    // One second, so the preview closes on its first tick.
    editor.find<QLineEdit>("StCount")->setText(QStringLiteral("1"));
    auto* window = topLevel<PictureSplash>("SpForm");
    Seen seen;
    // With a delay of 0 the lambda runs once the modal run starts its event loop, while the splash
    // is up.
    QTimer::singleShot(0, window, [&] {
        seen.visible = window->isVisible();
        seen.role = window->role();
    });
    editor.click("PrevewBut"); // returns when the splash has closed on its one tick
    QVERIFY(seen.visible);
    QCOMPARE(seen.role, SplashRole::Start);
    QVERIFY(!window->isVisible());
    // The 64 by 32 picture fits the screen, so it shows at its own size.
    QCOMPARE(window->geometry().size(), QSize(64, 32));
    QVERIFY(editor.fake.prompts.shown.isEmpty());
}

void TestSplashPreviews::theClosePreviewReadsTheCloseSettings()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bye.bmp"));
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path, "BMP"));

    StartedEditor editor; // showing the start options
    editor.find<QLineEdit>("ClsSpEdit")->setText(path);
    // Close lasts one tick while start lasts 100000 seconds, so the preview returning at all shows
    // the close settings were read.
    editor.find<QLineEdit>("ClsCount")->setText(QStringLiteral("0"));
    editor.find<QLineEdit>("StCount")->setText(QStringLiteral("100000"));
    auto* window = topLevel<PictureSplash>("SpForm");
    Seen seen;
    QTimer::singleShot(0, window, [&] {
        seen.visible = window->isVisible();
        seen.role = window->role();
    });
    editor.startup.splashPreviews().previewImage(SplashRole::Close);
    QVERIFY(seen.visible);
    QCOMPARE(seen.role, SplashRole::Close);
    QVERIFY(!window->isVisible());
}

void TestSplashPreviews::theStartMessageShowsItsText()
{
    StartedEditor editor;
    editor.find<QTextEdit>("StMemo")->setPlainText(QStringLiteral("Welcome\nreader"));
    editor.find<QLineEdit>("StMesCount")->setText(QStringLiteral("1"));
    auto* window = topLevel<MessageSplash>("SlpStMesForm");
    Seen seen;
    QTimer::singleShot(0, window, [&] {
        seen.visible = window->isVisible();
        seen.text = window->textArea()->toPlainText();
    });
    // Returns once the message splash has closed on its one-second timer.
    editor.click("PMesBut");
    QVERIFY(seen.visible);
    QCOMPARE(seen.text, QStringLiteral("Welcome\nreader"));
    QVERIFY(!window->isVisible());
}

QTEST_MAIN(TestSplashPreviews)
#include "tst_splashpreviews.moc"
