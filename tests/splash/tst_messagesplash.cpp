/*
 * Tests MessageSplash, which is built for one SplashRole and fed by a settings source that takes
 * no role and is read again at each click. open() shows it while the test keeps running. Unless
 * the message seconds are "0", a timer ticks and closes it. A click on the text closes it when the
 * settings allow or when no timer runs, every other close is refused, and ticks() restarts at 0
 * with each showing.
 */
#include "splash/ui/MessageSplash.h"

#include <QTest>
#include <QTextEdit>

// The message splash windows, shown modally (open() here, so the test keeps running) and driven
// through the events a reader's clicks and the desktop's close command send.
class TestMessageSplash : public QObject {
    Q_OBJECT

private slots:
    void closesOnItsTimer();
    void clicksOnTheText_data();
    void clicksOnTheText();
    void refusesEveryOtherCloseAtEveryShowing();
    void eachShowingCountsFromZero();
    void readsItsSettingsAtEveryClick();
    void namedForScreenReaders();
};

namespace {

// Only the message fields are set; the picture fields keep their defaults.
SplashSettings message(const QString& seconds, bool click)
{
    SplashSettings settings;
    settings.messageSeconds = seconds;
    settings.messageClosesOnClick = click;
    return settings;
}

// A QTextEdit takes mouse events on its viewport, so the click goes there.
void clickText(MessageSplash& window)
{
    QWidget* text = window.textArea()->viewport();
    QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
}

} // namespace

void TestMessageSplash::closesOnItsTimer()
{
    MessageSplash window(SplashRole::Start);
    window.setSettingsSource([] { return message(QStringLiteral("3"), false); });
    window.setMessage(QStringLiteral("Welcome!"));
    window.open();
    // The timer is already running when open() returns.
    QVERIFY(window.timerRunning());
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(window.ticks(), 0);
    // Closing on the last tick stops the timer as well as resetting the count.
    QVERIFY(!window.timerRunning());
}

void TestMessageSplash::clicksOnTheText_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<bool>("click");
    QTest::addColumn<bool>("timer");
    QTest::addColumn<bool>("closes");

    QTest::newRow("click allowed") << "100" << true << true << true;
    QTest::newRow("click not allowed") << "100" << false << true << false;
    // With "0" no timer runs, so the click closes the window whatever the click setting says;
    // every other close is refused.
    QTest::newRow("0 seconds: no timer, the click closes") << "0" << true << false << true;
    QTest::newRow("0 seconds and no click: the click closes all the same")
        << "0" << false << false << true;
}

void TestMessageSplash::clicksOnTheText()
{
    QFETCH(QString, seconds);
    QFETCH(bool, click);
    QFETCH(bool, timer);
    QFETCH(bool, closes);

    MessageSplash window(SplashRole::Close);
    window.setSettingsSource([&] { return message(seconds, click); });
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.timerRunning(), timer);
    // The strips above and below the text never close it.
    for (const char* strip : {"Panel1", "Panel2"}) {
        auto* panel = window.findChild<QWidget*>(QString::fromLatin1(strip));
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->rect().center());
        QVERIFY2(window.isVisible(), strip);
    }
    clickText(window);
    QCOMPARE(!window.isVisible(), closes);
}

void TestMessageSplash::refusesEveryOtherCloseAtEveryShowing()
{
    MessageSplash window(SplashRole::Close);
    window.setSettingsSource([] { return message(QStringLiteral("100"), true); });
    for (int showing = 0; showing < 2; ++showing) {
        window.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.close()); // the desktop's close command sends the same close event
        // Escape must not close it either.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
        // Only the click closes; the loop then reopens to show that the refusal holds at the next
        // showing.
        clickText(window);
        QVERIFY(!window.isVisible());
    }
}

void TestMessageSplash::eachShowingCountsFromZero()
{
    MessageSplash window(SplashRole::Start);
    // So many seconds that the timer never closes the window during the test.
    QString seconds = QStringLiteral("100000");
    window.setSettingsSource([&] { return message(seconds, true); });
    window.open();
    // Lets the count reach 2 so the reset after the click is visible.
    QTRY_VERIFY(window.ticks() >= 2);
    clickText(window);
    QCOMPARE(window.ticks(), 0);
    window.open();
    // Below 2 rather than exactly 0, since a tick may land between open() and this check.
    QVERIFY(window.ticks() < 2);
    clickText(window);
}

void TestMessageSplash::readsItsSettingsAtEveryClick()
{
    MessageSplash window(SplashRole::Start);
    // Captured by reference, so changing it reaches the source between clicks.
    bool click = false;
    window.setSettingsSource([&] { return message(QStringLiteral("100"), click); });
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    clickText(window);
    QVERIFY(window.isVisible());
    // Changed without reopening, so the click must read the settings afresh.
    click = true;
    clickText(window);
    QVERIFY(!window.isVisible());
}

void TestMessageSplash::namedForScreenReaders()
{
    MessageSplash start(SplashRole::Start);
    MessageSplash close(SplashRole::Close);
    QCOMPARE(start.accessibleName(), QStringLiteral("Start message"));
    QCOMPARE(close.accessibleName(), QStringLiteral("Close message"));
    start.setMessage(QStringLiteral("Welcome!"));
    QCOMPARE(start.textArea()->toPlainText(), QStringLiteral("Welcome!"));
    // NoFocus keeps the text area from taking keyboard focus.
    QCOMPARE(start.textArea()->focusPolicy(), Qt::NoFocus);
}

QTEST_MAIN(TestMessageSplash)
#include "tst_messagesplash.moc"
