/*
 * Drives the book preview through the editor's Test button and checks what the reader window, the
 * prompts and the fake web views record. Each test builds a StartedEditor, hands its form a
 * project through showProject, and calls runTest, which polls for a visible ReaderWindow, runs the
 * test's own steps inside it and then closes it with Exit. WindowLog filters every event of the
 * application to record, in order, when named top-level windows show and hide, so the splash and
 * viewer sequence can be compared as one list. Results are read after runTest returns, from values
 * the lambdas captured and from the fakes' counters.
 */
#include "app/BookPreview.h"
#include "support/BookSettings.h"
#include "support/StartedEditor.h"
#include "viewer/ui/ReaderWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// Every showing and hiding of a top-level window, in order, as "+Name" and "-Name".
class WindowLog : public QObject {
public:
    // Appended by eventFilter as windows come and go; a test may drop entries it does not compare,
    // as splashesAroundTheViewer does with the tooltip.
    QStringList events;

    // Installed on the application rather than on one widget, so windows created after the log,
    // such as the splashes and the viewer, are seen too; the destructor removes the filter so a
    // log scoped to one test stops recording when it goes.
    WindowLog() { qApp->installEventFilter(this); }
    ~WindowLog() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Windows without an object name are skipped, so the expected lists hold only the forms
        // the code named.
        if (widget && widget->isWindow() && !widget->objectName().isEmpty()) {
            if (event->type() == QEvent::Show)
                events << QStringLiteral("+") + widget->objectName();
            else if (event->type() == QEvent::Hide)
                events << QStringLiteral("-") + widget->objectName();
        }
        // Returning false hands every event on to its target: the log only watches.
        return false;
    }
};

// Returns the first visible ReaderWindow among the top-level widgets, or null; a hidden one left
// from an earlier preview does not count.
ReaderWindow* shownViewer()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<ReaderWindow*>(window); viewer && viewer->isVisible())
            return viewer;
    }
    return nullptr;
}

// Presses Test and, once the reader window shows, runs `whileOpen` on it and closes it with
// its Exit button. Returns whether a reader window showed at all.
bool runTest(StartedEditor& editor, std::function<void(ReaderWindow&)> whileOpen = {})
{
    // Read straight after the Test click returns, so it is true only if the poll fired, and found
    // the viewer, while that click was still being handled.
    bool shown = false;
    QTimer poll;
    // A short interval so the viewer is found soon after it shows; the timer only fires while an
    // event loop runs.
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ReaderWindow* viewer = shownViewer();
        if (!viewer)
            return;
        // Stopped before anything else so the lambda runs once, even if whileOpen processes events
        // while the viewer is still visible.
        poll.stop();
        shown = true;
        if (whileOpen)
            whileOpen(*viewer);
        // Closing through the viewer's own Exit button ends the preview, so control comes back to
        // runTest after the Test click.
        QToolButton* exit = viewer->button(ToolbarButton::Exit);
        QTest::mouseClick(exit, Qt::LeftButton, {}, exit->rect().center());
    });
    poll.start();
    editor.click("TestBut");
    return shown;
}

} // namespace

class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void noStartPage();
    void sequenceFromTheStartPage();
    void twoPreviewsInARow();
    void aColourThatIsNoColourStopsTest();
    void anEngineThatCannotLoadStopsTest();
    void splashesAroundTheViewer();
    void aboutShowsTheBooksTexts();
};

// With a start page index of -1 the preview refuses to start: one info prompt, the editor switches
// to TabSheet3, and no web view is made.
void TestPreview::noStartPage()
{
    StartedEditor editor;
    editor.form.showProject(navigatedBook(QStringLiteral("/book"), false, -1));
    QVERIFY(!runTest(editor));
    QCOMPARE(editor.fake.prompts.shown, QStringList{"info: Select start page please!"});
    auto* tabs = editor.find<QTabWidget>("PageControl1");
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("TabSheet3"));
    QCOMPARE(editor.fake.webViews.made, 0);
}

// The project starts on page 1, and two Forward clicks follow; the expected navigations show the
// start page first, then each Forward in turn.
void TestPreview::sequenceFromTheStartPage()
{
    StartedEditor editor;
    editor.form.showProject(navigatedBook(QStringLiteral("/book"), false, 1));
    QStringList navigations;
    QString caption;
    const bool shown = runTest(editor, [&](ReaderWindow& viewer) {
        caption = viewer.windowTitle();
        QToolButton* forward = viewer.button(ToolbarButton::Forward);
        QTest::mouseClick(forward, Qt::LeftButton, {}, forward->rect().center());
        QTest::mouseClick(forward, Qt::LeftButton, {}, forward->rect().center());
        // Copied while the viewer is still open, since runTest clicks Exit as soon as this lambda
        // returns.
        navigations = editor.fake.webViews.last->navigations;
    });
    QVERIFY(shown);
    QCOMPARE(caption, QStringLiteral("My Book"));
    // Worked through: start page 1 gives b.htm, the first Forward c.htm, and the second Forward
    // goes on to a.htm.
    QCOMPARE(navigations, (QStringList{"/book\\b.htm", "/book\\c.htm", "/book\\a.htm"}));
    QVERIFY(editor.fake.prompts.shown.isEmpty());
    // The form must be enabled again once the viewer has closed.
    QVERIFY(editor.form.isEnabled());
}

// Back from start page 0 leaves the preview's kept state at index 2 after the viewer has closed;
// the second preview still begins at its own start page, b.htm, not at that kept index.
void TestPreview::twoPreviewsInARow()
{
    StartedEditor editor;
    editor.form.showProject(navigatedBook(QStringLiteral("/book"), false, 0));
    QVERIFY(runTest(editor, [](ReaderWindow& viewer) {
        QToolButton* back = viewer.button(ToolbarButton::Back);
        QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    }));
    QCOMPARE(editor.startup.bookPreview().state().currentIndex, 2);

    editor.form.showProject(navigatedBook(QStringLiteral("/book"), false, 1));
    QStringList navigations;
    QVERIFY(runTest(editor, [&](ReaderWindow& viewer) {
        QToolButton* forward = viewer.button(ToolbarButton::Forward);
        QTest::mouseClick(forward, Qt::LeftButton, {}, forward->rect().center());
        navigations = editor.fake.webViews.last->navigations;
    }));
    QCOMPARE(navigations, (QStringList{"/book\\b.htm", "/book\\c.htm"}));
    // Two previews made two web views: each Test makes its own.
    QCOMPARE(editor.fake.webViews.made, 2);
}

void TestPreview::anEngineThatCannotLoadStopsTest()
{
    StartedEditor editor;
    // Setting this text makes the fake refuse to create a web view, and the same text must reach
    // the author as an error prompt.
    editor.fake.webViews.unavailable = QStringLiteral("The reader window cannot open: gone");
    editor.form.showProject(navigatedBook(QStringLiteral("/book"), true, 0));
    QVERIFY(!runTest(editor));
    QCOMPARE(editor.fake.prompts.shown, QStringList{"error: The reader window cannot open: gone"});
    // Nothing was made, and the form is enabled again after the failure.
    QCOMPARE(editor.fake.webViews.made, 0);
    QVERIFY(editor.form.isEnabled());
}

// An invalid custom toolbar colour stops Test before any window shows, even the start splash that
// the project asks for.
void TestPreview::aColourThatIsNoColourStopsTest()
{
    StartedEditor editor;
    ProjectSettings settings = navigatedBook(QStringLiteral("/book"), true, 0);
    settings.toolbarColor.custom = true;
    settings.toolbarColor.text = QStringLiteral("clNotAColour");
    settings.general.startSplash.type = SplashType::Message;
    editor.form.showProject(settings);
    // Created after showProject so only windows opened by the Test click are logged.
    WindowLog log;
    QVERIFY(!runTest(editor));
    QVERIFY(log.events.isEmpty());
    QCOMPARE(editor.fake.prompts.shown,
             QStringList{"error: 'clNotAColour' is not a valid integer value"});
    QVERIFY(editor.form.isEnabled());
}

// Both splashes are message splashes, so the log must show the start splash around nothing, then
// the viewer, then the closing splash, each shown and hidden before the next shows.
void TestPreview::splashesAroundTheViewer()
{
    StartedEditor editor;
    ProjectSettings settings = navigatedBook(QStringLiteral("/book"), true, 0);
    settings.general.startSplash.type = SplashType::Message;
    settings.general.startSplash.messageSeconds = QStringLiteral("2");
    settings.general.closeSplash.type = SplashType::Message;
    settings.general.closeSplash.messageSeconds = QStringLiteral("2");
    editor.form.showProject(settings);
    WindowLog log;
    QVERIFY(runTest(editor));
    // Tooltip windows come and go with the pointer and are left out of the comparison.
    log.events.removeAll(QStringLiteral("+Tooltip"));
    QCOMPARE(log.events, (QStringList{"+SlpStMesForm", "-SlpStMesForm", "+BrowsForm", "-BrowsForm",
                                      "+SlpMesForm", "-SlpMesForm"}));
}

// The About window must show the project's about text, show the e-mail label and hide the
// web-address label, as the settings ask.
void TestPreview::aboutShowsTheBooksTexts()
{
    StartedEditor editor;
    ProjectSettings settings = navigatedBook(QStringLiteral("/book"), true, 0);
    settings.general.aboutText = QStringLiteral("A book by me");
    settings.general.showEmail = true;
    settings.general.email = QStringLiteral("me@example.org");
    settings.general.showWebAddress = false;
    editor.form.showProject(settings);
    QString text;
    // Both flags start opposite to their expected values, so the checks fail unless the visible
    // AboutForm was actually found and read.
    bool mailShown = false;
    bool urlShown = true;
    QVERIFY(runTest(editor, [&](ReaderWindow& viewer) {
        // Queued before the About click, the zero timer runs on the next event-loop pass; it reads
        // the visible AboutForm's controls and closes it with Button1.
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() != QStringLiteral("AboutForm") || !window->isVisible())
                    continue;
                text = findControl<QTextEdit>(*window, "AboutMemo")->toPlainText();
                mailShown = findControl<QLabel>(*window, "Label2")->isVisible();
                urlShown = findControl<QLabel>(*window, "Label1")->isVisible();
                findControl<QAbstractButton>(*window, "Button1")->click();
            }
        });
        QToolButton* about = viewer.button(ToolbarButton::About);
        QTest::mouseClick(about, Qt::LeftButton, {}, about->rect().center());
    }));
    QCOMPARE(text, QStringLiteral("A book by me"));
    QVERIFY(mailShown);
    QVERIFY(!urlShown);
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
