/*
 * Tests the rules of SplashRules against data rows. The rows cover how seconds text is read, on
 * which tick a splash closes, whether a message starts a timer, whether a click closes it, and
 * where a picture stands on a screen. No widgets are involved, so QTEST_APPLESS_MAIN runs it
 * without an application object.
 */
#include "splash/core/SplashRules.h"

#include <QTest>

// How long a splash stays, what a click does, and where a picture splash stands.
class TestSplashRules : public QObject {
    Q_OBJECT

private slots:
    void seconds_data();
    void seconds();
    void closingTick_data();
    void closingTick();
    void messageClicks_data();
    void messageClicks();
    void placement_data();
    void placement();
};

void TestSplashRules::seconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");

    QTest::newRow("from the up-down") << "5" << 5;
    QTest::newRow("zero") << "0" << 0;
    // Values above the up-down's top are kept as they are.
    QTest::newRow("beyond 100, from a hand-made file") << "250" << 250;
    // Negative text clamps to 0 rather than falling back to 3.
    QTest::newRow("negative counts as 0") << "-4" << 0;
    // Anything that is not a whole number falls back to 3.
    QTest::newRow("not a whole number counts as 3") << "2.5" << 3;
    QTest::newRow("a word counts as 3") << "five" << 3;
    QTest::newRow("empty counts as 3") << "" << 3;
}

void TestSplashRules::seconds()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    QCOMPARE(SplashRules::seconds(text), seconds);
}

// The tick on which a splash closes, counting from 1 at each showing.
void TestSplashRules::closingTick_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("closingTick");

    QTest::newRow("3 seconds: the third tick") << "3" << 3;
    QTest::newRow("1 second: the first tick") << "1" << 1;
    // Zero seconds still waits for the first tick.
    QTest::newRow("0 seconds: the first tick") << "0" << 1;
    QTest::newRow("a word: the third tick") << "soon" << 3;
}

void TestSplashRules::closingTick()
{
    QFETCH(QString, text);
    QFETCH(int, closingTick);
    // Every tick before the closing one must leave the splash open.
    for (int tick = 1; tick < closingTick; ++tick)
        QVERIFY2(!SplashRules::tickCloses(tick, text), qPrintable(QString::number(tick)));
    QVERIFY(SplashRules::tickCloses(closingTick, text));
}

void TestSplashRules::messageClicks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("closeOnClick");
    QTest::addColumn<bool>("timer");
    QTest::addColumn<bool>("clickCloses");

    QTest::newRow("seconds, click on") << "3" << true << true << true;
    QTest::newRow("seconds, click off") << "3" << false << true << false;
    QTest::newRow("0, click on: only the click") << "0" << true << false << true;
    QTest::newRow("0, click off: the click all the same") << "0" << false << false << true;
    // The no-timer case matches the text "0" exactly, so "00" still starts a timer.
    QTest::newRow("00 is no \"0\": a timer") << "00" << false << true << false;
    QTest::newRow("a word: a timer of 3") << "soon" << false << true << false;
}

void TestSplashRules::messageClicks()
{
    QFETCH(QString, text);
    QFETCH(bool, closeOnClick);
    QFETCH(bool, timer);
    QFETCH(bool, clickCloses);
    QCOMPARE(SplashRules::messageStartsTimer(text), timer);
    QCOMPARE(SplashRules::messageClickCloses(text, closeOnClick), clickCloses);
}

void TestSplashRules::placement_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("placed");

    const QRect screen(0, 0, 1024, 768);
    // The origin is half the screen minus half the picture: 512 − 50 = 462 and 384 − 25 = 359.
    QTest::newRow("small, centred") << QSize(100, 50) << screen << QRect(462, 359, 100, 50);
    // Halves of 101 and 51 round down to 50 and 25, so the origin matches the even case.
    QTest::newRow("odd sizes round toward zero")
        << QSize(101, 51) << screen << QRect(462, 359, 101, 51);
    QTest::newRow("as large as the screen") << QSize(1024, 768) << screen << screen;
    // Halving keeps the 2:1 shape and gives 1024 by 512; y is 384 − 256 = 128.
    QTest::newRow("larger: scaled to fit, proportions kept")
        << QSize(2048, 1024) << screen << QRect(0, 128, 1024, 512);
    // The height 1536 halves to 768 and the width to 150, so x is 512 − 75 = 437.
    QTest::newRow("taller: scaled to the height")
        << QSize(300, 1536) << screen << QRect(437, 0, 150, 768);
}

void TestSplashRules::placement()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, screen);
    QFETCH(QRect, placed);
    QCOMPARE(SplashRules::imagePlacement(picture, screen), placed);
}

QTEST_APPLESS_MAIN(TestSplashRules)
#include "tst_splashrules.moc"
