/*
 * Drives the editor's startup sequence, its splash screen and its About box through a fake
 * platform, and checks what a user would see. Each test builds a Startup on a FakePlatform, shows
 * the main window, and waits for the first activation before it inspects controls, which it finds
 * by object name. StartupTrace is a shared log that the startup code appends to. It is cleared
 * before the ordering test so that only that test's entries are compared. The splash tests depend
 * on an environment variable for the tick interval, and on QtTest running the slots in the order
 * they are declared.
 */
#include "app/EditorAboutDialog.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "app/StartupSplash.h"
#include "app/StartupTrace.h"
#include "project/core/ProductInfo.h"
#include "support/FakePlatform.h"
#include "support/FindControl.h"
#include "support/SettingsDiff.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // Test mode redirects QStandardPaths to test locations, so settings written during the run
    // stay apart from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void windowsComeInOrder();
    void laterActivationsChangeNothing();
    void newProjectMatchesStartUpState();
    void splashClosesOnPictureClickOnly_data();
    void splashClosesOnPictureClickOnly();
    void splashClosesOnItsThirdTick();
    void aboutBoxLinksAndPlace();
    void theAboutButtonOpensTheAboutBox();
};

void TestStartup::windowsComeInOrder()
{
    // Empties the shared trace so that the comparison below holds only the entries written by this
    // Startup.
    StartupTrace::clear();
    FakePlatform fake;
    Startup startup(fake.platform);
    startup.showMainWindow();
    MainWindow& form = startup.mainForm();
    // Polls the event loop, up to QtTest's default timeout, because the first activation happens
    // after the window is shown rather than inside showMainWindow.
    QTRY_VERIFY(form.firstActivationDone());

    const QStringList expected{
        QStringLiteral("OpSForm shown"),      QStringLiteral("OpSForm closed"),
        QStringLiteral("MainForm created"),   QStringLiteral("SpForm created"),
        QStringLiteral("SlpMesForm created"), QStringLiteral("SlpStMesForm created"),
        QStringLiteral("AboutForm created"),  QStringLiteral("AbForm created"),
        QStringLiteral("MainForm shown"),     QStringLiteral("first activation"),
    };
    QCOMPARE(StartupTrace::entries(), expected);

    QCOMPARE(form.windowTitle(), QStringLiteral("Quillora v1.0"));
    QCOMPARE(form.size(), QSize(606, 383));
    QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(findControl<QTabWidget>(form, "PageControl1")->currentIndex(), 0);
    QCOMPARE(findControl<QComboBox>(form, "SlashBox")->currentText(),
             QStringLiteral("Start options"));
    QVERIFY(findControl<QWidget>(form, "StSplPanel")->isVisible());
    QVERIFY(!findControl<QWidget>(form, "ClsSplPanel")->isVisible());
    QCOMPARE(findControl<QLineEdit>(form, "Edit2")->text(),
             QStringLiteral("/home/author/Documents"));
    QCOMPARE(form.statusText(),
             QStringLiteral("Select first the folder with your HTML or TXT files"));
    // Each of these forms must already exist as a hidden top-level widget with this object name; a
    // missing one and a visible one fail with the name as the message.
    for (const char* hidden : {"SpForm", "SlpMesForm", "SlpStMesForm", "AboutForm", "AbForm"}) {
        const auto windows = QApplication::topLevelWidgets();
        const auto found = std::find_if(windows.begin(), windows.end(), [&](QWidget* w) {
            return w->objectName() == QLatin1String(hidden);
        });
        QVERIFY2(found != windows.end(), hidden);
        QVERIFY2(!(*found)->isVisible(), hidden);
    }
}

void TestStartup::laterActivationsChangeNothing()
{
    FakePlatform fake;
    Startup startup(fake.platform);
    startup.showMainWindow();
    MainWindow& form = startup.mainForm();
    QTRY_VERIFY(form.firstActivationDone());

    auto* slashBox = findControl<QComboBox>(form, "SlashBox");
    slashBox->setCurrentIndex(1);
    findControl<QTextEdit>(form, "StMemo")->setPlainText(QStringLiteral("Welcome"));
    // Changed after the first activation so that the checks below show the folder is not read
    // again on a later activation.
    fake.documents.folder = QStringLiteral("/elsewhere");

    // As after a message box, a splash or the About box closed.
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers the event synchronously, so the checks can follow straight away without
    // waiting.
    QApplication::sendEvent(&form, &activate);

    QCOMPARE(slashBox->currentText(), QStringLiteral("Close options"));
    QVERIFY(findControl<QWidget>(form, "ClsSplPanel")->isVisible());
    QCOMPARE(findControl<QLineEdit>(form, "Edit2")->text(),
             QStringLiteral("/home/author/Documents"));

    // The default message texts are the ones kept at the first activation, not the edited one.
    form.projectCommands().resetProject();
    // The memo holds the greeting that was captured at the first activation, not the "Welcome"
    // typed above.
    QCOMPARE(findControl<QTextEdit>(form, "StMemo")->toPlainText(), ProductInfo::greetingText());
}

void TestStartup::newProjectMatchesStartUpState()
{
    FakePlatform fake;
    Startup startup(fake.platform);
    startup.showMainWindow();
    MainWindow& form = startup.mainForm();
    QTRY_VERIFY(form.firstActivationDone());

    const ProjectSettings fresh =
        ProjectSettings::defaults(QStringLiteral("/home/author/Documents"),
                                  ProductInfo::greetingText(), ProductInfo::defaultCloseMessage());
    // settingsDiff returns an empty string when the two settings match, so an empty result means
    // the form starts on the defaults.
    QCOMPARE(settingsDiff(form.settings(), fresh), QString());

    // Change a setting on every tab, as an author would.
    QTest::keyClicks(findControl<QLineEdit>(form, "CaptionEdit"), QStringLiteral("X"));
    findControl<QAbstractButton>(form, "MaxBukBox")->click();
    findControl<QAbstractButton>(form, "SecBut")->click();
    findControl<QAbstractButton>(form, "StrtBox")->click();
    findControl<QTextEdit>(form, "ClsMemo")->setPlainText(QStringLiteral("Later"));
    findControl<QComboBox>(form, "SlashBox")->setCurrentIndex(1);
    findControl<QAbstractButton>(form, "SpeedButton3")->click();
    findControl<QAbstractButton>(form, "FlatBox")->click();
    findControl<QAbstractButton>(form, "CustColorBox")->click();
    findControl<QComboBox>(form, "ColorDialog")->setCurrentIndex(9);
    findControl<QAbstractButton>(form, "GoodCompRB")->click();
    QTest::keyClicks(findControl<QLineEdit>(form, "ExitCap"), QStringLiteral("!"));
    // Confirms that the edits really took effect, otherwise the reset check below would pass
    // trivially.
    QVERIFY(!settingsDiff(form.settings(), fresh).isEmpty());

    fake.documents.folder = QStringLiteral("/home/author/Books");
    form.projectCommands().resetProject();
    ProjectSettings expected = fresh;
    // The reset reads the documents folder again, so the output folder follows the fake's new
    // folder while every other setting returns to its default.
    expected.compile.outputFolder = QStringLiteral("/home/author/Books");
    QCOMPARE(settingsDiff(form.settings(), expected), QString());
    QVERIFY(form.statusText().isEmpty());
    QVERIFY(findControl<QWidget>(form, "StSplPanel")->isVisible());
    QVERIFY(!findControl<QWidget>(form, "StImPanel")->isVisible());
    QVERIFY(findControl<QWidget>(form, "WEdit")->isEnabled());
    QVERIFY(!findControl<QWidget>(form, "ColorDialog")->isEnabled());
}

void TestStartup::splashClosesOnPictureClickOnly_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("closes");

    QTest::newRow("the words") << "words" << false;
    QTest::newRow("the picture left of the words") << "left of words" << true;
    QTest::newRow("the picture right of the words") << "right of words" << true;
    QTest::newRow("the top of the picture") << "top" << true;
}

void TestStartup::splashClosesOnPictureClickOnly()
{
    QFETCH(QString, where);
    QFETCH(bool, closes);

    // A very long tick keeps the splash from closing itself during the click, and the splash is
    // expected to read this value when it is constructed. The value is then set to 1 ms so that
    // the later third-tick test runs quickly.
    qputenv("QUILLORA_SPLASH_TICK_MS", "600000");
    StartupSplash splash;
    qputenv("QUILLORA_SPLASH_TICK_MS", "1");
    QCOMPARE(splash.size(), QSize(350, 233));
    splash.open();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));

    auto* line = findControl<QLabel>(splash, "Label1");
    QCOMPARE(line->text(), QStringLiteral("Click to continue..."));
    // Where the words are drawn: centred across the picture on the line's own height.
    const QFontMetrics metrics(line->font());
    // For example, text 120 px wide gives half = 60, so the side points lie 66 px from the centre,
    // 6 px past each end of the words.
    const int half = metrics.horizontalAdvance(line->text()) / 2;
    const QPoint middle(splash.width() / 2, line->geometry().center().y());
    // The words sit in the lower half of the splash, and the point at y = 10 therefore lands on
    // the picture above them.
    QVERIFY(middle.y() > splash.height() / 2 && middle.y() < splash.height());
    const QHash<QString, QPoint> points{
        {QStringLiteral("words"), middle},
        {QStringLiteral("left of words"), middle - QPoint(half + 6, 0)},
        {QStringLiteral("right of words"), middle + QPoint(half + 6, 0)},
        {QStringLiteral("top"), QPoint(middle.x(), 10)},
    };
    // The point is in window coordinates. Every row's key is present in the hash, so value() never
    // falls back to QPoint(0, 0).
    QTest::mouseClick(splash.windowHandle(), Qt::LeftButton, {}, points.value(where));
    QCOMPARE(splash.isVisible(), !closes);
}

void TestStartup::splashClosesOnItsThirdTick()
{
    StartupSplash splash;
    // Assumes the splash owns exactly the one timer that drives its ticks.
    auto* timer = splash.findChild<QTimer*>();
    QVERIFY(timer);
    // Seen after the splash has taken each tick: whether it was still open.
    QList<bool> openAfterTick;
    // Qt calls slots in the order they were connected, so this one runs after the splash's own
    // handler for the same tick.
    connect(timer, &QTimer::timeout, this, [&] { openAfterTick << splash.isVisible(); });
    splash.open();
    QTRY_VERIFY(!splash.isVisible());
    // Open after the first and second ticks, closed after the third. The extra parentheses stop
    // the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(openAfterTick, (QList<bool>{true, true, false}));
}

void TestStartup::aboutBoxLinksAndPlace()
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 606, 383);
    mainWindow.show();
    // Making this window active gives the About box a window to centre itself on.
    QApplication::setActiveWindow(&mainWindow);
    FakeDesktop desktop;
    EditorAboutDialog about(desktop);
    QCOMPARE(about.windowTitle(), QStringLiteral("About Quillora"));
    QCOMPARE(about.size(), QSize(379, 238));

    about.open();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QPoint firstPlace = about.pos();
    // Allows up to 4 px of Manhattan distance between the two centres for rounding and differences
    // in frame size.
    QVERIFY(
        (about.frameGeometry().center() - mainWindow.frameGeometry().center()).manhattanLength() <=
        4);
    QTest::mouseClick(findControl<QLabel>(about, "WLabel"), Qt::LeftButton);
    QTest::mouseClick(findControl<QLabel>(about, "MLabel"), Qt::LeftButton);
    // WLabel opens the web address and MLabel opens a mailto link, in the order they were clicked.
    QCOMPARE(desktop.opened, (QStringList{ProductInfo::WebAddress,
                                          QStringLiteral("mailto:") + ProductInfo::SupportEmail}));
    QTest::mouseClick(findControl<QAbstractButton>(about, "Button1"), Qt::LeftButton);
    QVERIFY(!about.isVisible());

    // Moving the main window and opening the box again shows that the box keeps its first position
    // instead of centring itself anew.
    mainWindow.move(300, 250);
    QApplication::setActiveWindow(&mainWindow);
    about.open();
    QCOMPARE(about.pos(), firstPlace);
}

// The About box is made after the main window; the header's About button reaches it all the same.
void TestStartup::theAboutButtonOpensTheAboutBox()
{
    FakePlatform fake;
    Startup startup(fake.platform);
    startup.showMainWindow();
    MainWindow& form = startup.mainForm();
    QTRY_VERIFY(form.firstActivationDone());
    EditorAboutDialog& about = startup.aboutBox();
    bool shown = false;
    // The box is modal: it is looked at, and closed, from inside its own event loop.
    QTimer::singleShot(0, &about, [&about, &shown] {
        shown = about.isVisible();
        QTest::mouseClick(findControl<QAbstractButton>(about, "Button1"), Qt::LeftButton);
    });
    // The click returns only after the timer's click on Button1 has ended the modal loop.
    QTest::mouseClick(findControl<QAbstractButton>(form, "AbBut"), Qt::LeftButton);
    QVERIFY(shown);
    QVERIFY(!about.isVisible());
}

// Creates the application object and runs the private slots in declaration order, which the splash
// tests depend on.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
