/*
 * Tests PictureSplash, which asks a source set with setSettingsSource for the SplashSettings of a
 * SplashRole and shows a picture through openImageSplash. Once open it counts ticks and hides when
 * the picture seconds run out, on a click if that role's settings allow it, or on a close command.
 * After each close ticks() is back at 0. Each test sets the source before opening, and the helpers
 * build a plain picture, settings with only the picture fields filled, and a click on the picture.
 */
#include "splash/ui/PictureSplash.h"
#include "support/WindowManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

// The image splash window, opened modally without waiting and driven through the events a
// reader's clicks and the desktop's close command send.
class TestImageSplash : public QObject {
    Q_OBJECT

private slots:
    void closesOnItsTimer_data();
    void closesOnItsTimer();
    void clicks_data();
    void clicks();
    void theCloseCommandAlwaysCloses();
    void theWindowManagersCloseCloses();
    void eachRoleReadsItsOwnSettings();
    void centredAndFittedToTheScreen_data();
    void centredAndFittedToTheScreen();
};

namespace {

// A solid fill, so only the size matters to the tests.
QImage picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

// Only the picture fields are set; the message fields keep their defaults.
SplashSettings image(const QString& seconds, bool click)
{
    SplashSettings settings;
    settings.pictureSeconds = seconds;
    settings.pictureClosesOnClick = click;
    return settings;
}

// Clicks the centre of the child named "SpImage", where a reader would click the picture.
void clickPicture(PictureSplash& window)
{
    auto* picture = window.findChild<QWidget*>(QStringLiteral("SpImage"));
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
}

} // namespace

void TestImageSplash::closesOnItsTimer_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::newRow("3 seconds") << "3";
    QTest::newRow("0 seconds: about one tick") << "0";
    // Text that is no whole number falls back to 3 seconds, as the row name says.
    QTest::newRow("not a whole number: 3") << "soon";
}

void TestImageSplash::closesOnItsTimer()
{
    QFETCH(QString, seconds);
    PictureSplash window;
    window.setSettingsSource([&](SplashRole) { return image(seconds, false); });
    window.openImageSplash(SplashRole::Start, picture({40, 30}));
    QVERIFY(window.isVisible());
    // QTRY_VERIFY polls for up to five seconds by default, long enough for the three-second row.
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(window.ticks(), 0);
}

void TestImageSplash::clicks_data()
{
    QTest::addColumn<bool>("click");
    QTest::newRow("close on click") << true;
    QTest::newRow("clicks do nothing") << false;
}

void TestImageSplash::clicks()
{
    QFETCH(bool, click);
    PictureSplash window;
    // 100000 seconds keeps the timer out of the way, so only the click can close the window.
    window.setSettingsSource([&](SplashRole) { return image(QStringLiteral("100000"), click); });
    window.openImageSplash(SplashRole::Close, picture({40, 30}));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    clickPicture(window);
    QCOMPARE(!window.isVisible(), click);
    window.close();
}

void TestImageSplash::theCloseCommandAlwaysCloses()
{
    PictureSplash window;
    window.setSettingsSource([](SplashRole) { return image(QStringLiteral("100000"), false); });
    // Two showings check that the closed window opens again with its count reset.
    for (int showing = 0; showing < 2; ++showing) {
        window.openImageSplash(SplashRole::Start, picture({40, 30}));
        // Waits for a tick so the count has something to reset.
        QTRY_VERIFY(window.ticks() >= 1);
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QCOMPARE(window.ticks(), 0); // the next showing counts from 0
    }
}

// Alt+F4 as the reader presses it: the window manager takes the key and asks the window it has
// made active to close.
void TestImageSplash::theWindowManagersCloseCloses()
{
    SKIP_WITHOUT_WINDOW_MANAGER();
    PictureSplash window;
    window.setSettingsSource([](SplashRole) { return image(QStringLiteral("100000"), false); });
    for (int showing = 0; showing < 2; ++showing) {
        window.openImageSplash(SplashRole::Start, picture({120, 80}));
        // The window manager sends Alt+F4 to the active window, so the splash must be active
        // first.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(pressOnTheDisplay(QStringLiteral("alt+F4")));
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(window.ticks(), 0);
    }
}

void TestImageSplash::eachRoleReadsItsOwnSettings()
{
    PictureSplash window;
    QList<SplashRole> asked;
    window.setSettingsSource([&](SplashRole role) {
        asked << role;
        // Only the Close role closes on a click, so each showing tells whose settings were read.
        return role == SplashRole::Close ? image(QStringLiteral("100000"), true)
                                         : image(QStringLiteral("100000"), false);
    });
    window.openImageSplash(SplashRole::Close, picture({40, 30}));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.accessibleName(), QStringLiteral("Close splash"));
    clickPicture(window);
    QVERIFY(!window.isVisible());
    QVERIFY(!asked.isEmpty());
    QVERIFY(!asked.contains(SplashRole::Start));

    // The same window, reopened for the Start role, must now ignore the click.
    window.openImageSplash(SplashRole::Start, picture({40, 30}));
    QCOMPARE(window.accessibleName(), QStringLiteral("Start splash"));
    clickPicture(window);
    QVERIFY(window.isVisible());
    window.close();
}

void TestImageSplash::centredAndFittedToTheScreen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("small") << QSize(120, 80);
    // Wider than common screens, so the picture has to be scaled down to fit.
    QTest::newRow("larger than the screen") << QSize(5000, 2500);
}

void TestImageSplash::centredAndFittedToTheScreen()
{
    QFETCH(QSize, size);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    PictureSplash window;
    window.setSettingsSource([](SplashRole) { return image(QStringLiteral("100000"), true); });
    window.openImageSplash(SplashRole::Start, picture(size));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.geometry(), SplashRules::imagePlacement(size, screen));
    QVERIFY(screen.contains(window.geometry()));
    // Comparing tens lets the centres differ by a few pixels: 512 and 515 both give 51.
    QCOMPARE(window.geometry().center().x() / 10, screen.center().x() / 10);
    window.close();
}

QTEST_MAIN(TestImageSplash)
#include "tst_imagesplash.moc"
