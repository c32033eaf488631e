#include "splash/ui/PictureSplash.h"
#include "support/BookSettings.h"
#include "support/Pictures.h"
#include "support/StartedEditor.h"
#include "viewer/ui/ReaderWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

const QColor PictureColour(200, 40, 90);

// Skips the running test when Qt has no decoder for `kind`.
#define SKIP_WITHOUT_DECODER(kind)                                                                 \
    if (!QImageReader::supportedImageFormats().contains(QString(kind).toLatin1()))                 \
        QSKIP(qPrintable("Qt has no " + QString(kind) +                                            \
                         " decoder here (libqt6svg6, qt6-image-formats-plugins)"));

template <typename T> T* shownWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(window); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// The editor with a book whose start and close splashes are of type `splashes`; with pictures,
// every picture chooser is at hand.
struct Editor : StartedEditor {
    explicit Editor(SplashType splashes = SplashType::Image)
    {
        ProjectSettings settings = bookSettings(QStringLiteral("/book"), {"a.htm"}, 0);
        for (SplashSettings* splash :
             {&settings.general.startSplash, &settings.general.closeSplash}) {
            splash->type = splashes;
            splash->pictureSeconds = QStringLiteral("1");
        }
        form.showProject(settings);
    }

    // Clicks the chooser's button as the author does, on the tab and the splash options that
    // show it, with the file dialog answering `answer`.
    void choose(const QString& chooser, const QString& answer)
    {
        fake.prompts.fileAnswers << answer;
        form.setActiveTab(chooser == "logo" ? 3 : 0);
        if (chooser.endsWith("splash"))
            find<QComboBox>("SlashBox")->setCurrentIndex(chooser == "close splash" ? 1 : 0);
        const char* name = chooser == "icon"           ? "LoadIconB"
                           : chooser == "logo"         ? "Button1"
                           : chooser == "start splash" ? "StSpBut"
                                                       : "ClsSpBut";
        auto* button = find<QAbstractButton>(name);
        QVERIFY2(button->isVisible(), name);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    // The file the chooser holds.
    QString chosen(const QString& chooser) const
    {
        if (chooser == "icon")
            return form.settings().general.icon;
        if (chooser == "logo")
            return form.settings().toolBar.logoPath;
        return find<QLineEdit>(chooser == "start splash" ? "StSpEdit" : "ClsSpEdit")->text();
    }

    // The picture the author sees: the icon's or the logo's preview, or what a splash's Preview
    // button shows.
    QImage shown(const QString& chooser)
    {
        if (chooser == "icon" || chooser == "logo")
            return find<QLabel>(chooser == "icon" ? "IcImag" : "LogoImage")->pixmap().toImage();
        QImage seen;
        QTimer::singleShot(0, [&seen] {
            if (auto* splash = shownWindow<PictureSplash>())
                seen = findControl<QLabel>(*splash, "SpImage")->pixmap().toImage();
        });
        auto* preview = find<QAbstractButton>(chooser == "start splash" ? "PrevewBut" : "ClsPrBut");
        // Returns once the splash has closed on its one tick.
        QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
        return seen;
    }

    // The icon the reader window has when Test shows the book.
    QIcon readerWindowIcon()
    {
        QIcon icon;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            ReaderWindow* reader = shownWindow<ReaderWindow>();
            if (!reader)
                return;
            poll.stop();
            icon = reader->windowIcon();
            QToolButton* exit = reader->button(ToolbarButton::Exit);
            QTest::mouseClick(exit, Qt::LeftButton, {}, exit->rect().center());
        });
        poll.start();
        form.setActiveTab(4);
        auto* test = find<QAbstractButton>("TestBut");
        QTest::mouseClick(test, Qt::LeftButton, {}, test->rect().center());
        return icon;
    }
};

QColor centre(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

const QStringList Choosers{"icon", "logo", "start splash", "close splash"};

} // namespace

// The icon, logo and splash choosers with the pictures Linux authors have.
class TestPictureChoosers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void choosersTakeLinuxPictures_data();
    void choosersTakeLinuxPictures();
    void unreadableNamesAreRefusedWhenChosen_data();
    void unreadableNamesAreRefusedWhenChosen();
    void iconGivesTheWindowTheNearestSize_data();
    void iconGivesTheWindowTheNearestSize();
};

void TestPictureChoosers::choosersTakeLinuxPictures_data()
{
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QString>("kind");
    for (const QString& chooser : Choosers) {
        for (const char* kind : {"png", "svg", "webp"})
            QTest::addRow("%s, %s", qPrintable(chooser), kind) << chooser << kind;
    }
}

void TestPictureChoosers::choosersTakeLinuxPictures()
{
    QFETCH(QString, chooser);
    QFETCH(QString, kind);
    SKIP_WITHOUT_DECODER(kind)
    QTemporaryDir dir;
    const QString path = dir.filePath("picture." + kind);
    QVERIFY(writePicture(path, kind, filled(QSize(24, 12), PictureColour)));

    Editor editor;
    editor.choose(chooser, path);
    // The dialog offers such files, and the one chosen is taken and shown.
    QVERIFY2(editor.fake.prompts.dialogs.last().contains("*." + kind),
             qPrintable(editor.fake.prompts.dialogs.last()));
    QCOMPARE(editor.fake.prompts.shown, QStringList());
    QCOMPARE(editor.chosen(chooser), path);
    const QImage shown = editor.shown(chooser);
    QCOMPARE(editor.fake.prompts.shown, QStringList());
    QVERIFY(!shown.isNull());
    QVERIFY2(alike(centre(shown), PictureColour), qPrintable(centre(shown).name()));
}

void TestPictureChoosers::unreadableNamesAreRefusedWhenChosen_data()
{
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QString>("name"); // typed into the dialog; the file is there, a PNG inside
    for (const QString& chooser : Choosers) {
        for (const char* name : {"cover.tiff", "cover", "cover.png.txt"})
            QTest::addRow("%s, %s", qPrintable(chooser), name) << chooser << name;
    }
}

void TestPictureChoosers::unreadableNamesAreRefusedWhenChosen()
{
    QFETCH(QString, chooser);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString old = dir.filePath("old.bmp");
    QVERIFY(writePicture(old, "bmp", filled(QSize(24, 12), Qt::darkGreen)));
    const QString typed = dir.filePath(name);
    QVERIFY(writePicture(typed, "png", filled(QSize(24, 12), PictureColour)));

    Editor editor;
    editor.choose(chooser, old);
    QCOMPARE(editor.chosen(chooser), old);
    const bool previewed = chooser == "icon" || chooser == "logo";
    const QImage before = previewed ? editor.shown(chooser) : QImage();

    editor.choose(chooser, typed);
    QCOMPARE(editor.fake.prompts.shown,
             QStringList{"error: Cannot use \"" + name +
                         "\": the editor reads only pictures whose names end in .ico, .bmp, "
                         ".jpg, .jpeg, .gif, .png, .svg or .webp."});
    QCOMPARE(editor.chosen(chooser), old);
    if (previewed)
        QCOMPARE(editor.shown(chooser), before);
}

void TestPictureChoosers::iconGivesTheWindowTheNearestSize_data()
{
    QTest::addColumn<int>("drawn"); // the size the window asks for
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("pixels"); // the size it gets, in device pixels
    QTest::addColumn<QColor>("colour");

    // The icon holds 16 (red), 32 (green) and 48 (blue) pixels, in that order.
    QTest::newRow("16") << 16 << 1.0 << 16 << QColor(Qt::red);
    QTest::newRow("32") << 32 << 1.0 << 32 << QColor(Qt::green);
    QTest::newRow("48") << 48 << 1.0 << 48 << QColor(Qt::blue);
    QTest::newRow("16 at twice the density") << 16 << 2.0 << 32 << QColor(Qt::green);
    QTest::newRow("24, from the next larger") << 24 << 1.0 << 24 << QColor(Qt::green);
}

void TestPictureChoosers::iconGivesTheWindowTheNearestSize()
{
    QFETCH(int, drawn);
    QFETCH(double, ratio);
    QFETCH(int, pixels);
    QFETCH(QColor, colour);
    QTemporaryDir dir;
    const QString path = dir.filePath("book.ico");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(multiSizeIcon({filled(QSize(16, 16), Qt::red), filled(QSize(32, 32), Qt::green),
                              filled(QSize(48, 48), Qt::blue)}));
    file.close();

    Editor editor(SplashType::None);
    editor.choose("icon", path);
    QCOMPARE(editor.chosen("icon"), path);
    // The Options tab's preview draws 32 pixels: the 32 size, not the first one blown up.
    const QImage preview = editor.shown("icon");
    QCOMPARE(preview.size(), QSize(32, 32));
    QCOMPARE(centre(preview), QColor(Qt::green));

    const QPixmap window = editor.readerWindowIcon().pixmap(QSize(drawn, drawn), ratio);
    QCOMPARE(editor.fake.prompts.shown, QStringList());
    QCOMPARE(window.size(), QSize(pixels, pixels));
    QCOMPARE(centre(window.toImage()), colour);
}

QTEST_MAIN(TestPictureChoosers)
#include "tst_picturechoosers.moc"
