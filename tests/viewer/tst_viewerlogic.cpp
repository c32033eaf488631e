/*
 * Drives ViewerLogic through FakeWebView and FakeWindow, which record every call the logic makes,
 * and checks the results. Viewer builds one PreviewState, view, window and logic together; the
 * tests then read the Viewer's own state, so the logic is expected to write back into that
 * PreviewState. The rows cover sequence navigation with wrap-around, browser-history navigation,
 * the enabling of the Back and Forward buttons, the caption, separator removal, square big
 * buttons, clamping of the progress gauge, the key-blocking rule and its filter, and setting the
 * root folder before the first page loads. A key is blocked either by the key it types or by the
 * US key at the same place.
 */
#include "support/FakeWebView.h"
#include "viewer/core/ViewerLogic.h"

#include <QtTest>

namespace {

class FakeWindow : public ViewerWindow {
public:
    bool back = true;
    bool forward = true;
    bool reloadStop = false;
    QString caption = QStringLiteral("My Book");
    QList<int> removedSeparators;
    // The -99 values can never come from the clamped gauge, so they show whether setProgress was
    // called.
    int position = -99;
    int maximum = -99;
    // buttonHeight is what the logic reads back as the toolbar button height; buttonWidth 23 and
    // stripHeight 25 are the starting values, which the small-button case expects to stay
    // untouched.
    int buttonHeight = 38;
    int buttonWidth = 23;
    int stripHeight = 25;

    void setBackEnabled(bool enabled) override { back = enabled; }
    void setForwardEnabled(bool enabled) override { forward = enabled; }
    void setReloadStopEnabled() override { reloadStop = true; }
    void setCaption(const QString& text) override { caption = text; }
    void removeSeparator(int index) override { removedSeparators << index; }
    void setProgress(int pos, int max) override
    {
        position = pos;
        maximum = max;
    }
    int toolbarButtonHeight() const override { return buttonHeight; }
    void setToolbarButtonWidth(int width) override { buttonWidth = width; }
    void setStripHeight(int height) override { stripHeight = height; }
};

QString page(int index)
{
    // Builds paths like "/book\page2.htm" with a backslash before the file name, so navigations
    // can be compared as exact strings.
    return QStringLiteral("/book\\page%1.htm").arg(index);
}

// A sequence-mode preview of `count` pages starting at `start`, as Test leaves it.
PreviewState sequence(int count, int start, QStringList& pageFiles)
{
    // Appends count page paths to pageFiles and starts both the start and current index on the
    // same page.
    PreviewState state;
    state.sequenceNavigation = true;
    for (int i = 0; i < count; ++i)
        pageFiles << page(i);
    state.startIndex = start;
    state.currentIndex = start;
    state.startAddress = page(start);
    return state;
}

struct Viewer {
    // state is declared first so it exists before the constructor body builds the logic from it.
    PreviewState state;
    FakeWebView view;
    FakeWindow window;
    // Declared last, so it is destroyed first, while the view and window it refers to still exist.
    std::unique_ptr<ViewerLogic> logic;

    Viewer(PreviewState s, QStringList pageFiles = {})
        : state(std::move(s))
    {
        // The logic is built in the body so that view and window are fully constructed before it
        // receives them.
        logic = std::make_unique<ViewerLogic>(state, std::move(pageFiles), view, window);
    }
};

} // namespace

class TestViewerLogic : public QObject {
    Q_OBJECT
private slots:
    void sequenceNavigation_data();
    void sequenceNavigation();
    void browserModeUsesTheHistory();
    void commandStates_data();
    void commandStates();
    void captionRule_data();
    void captionRule();
    void separatorsAtShow_data();
    void separatorsAtShow();
    void bigButtonsStaySquare();
    void progressGauge_data();
    void progressGauge();
    void keyRule_data();
    void keyRule();
    void keyRuleCountsTheKeysPlace_data();
    void keyRuleCountsTheKeysPlace();
    void keyRuleFollowsActivation();
    void viewIsKeptToTheRootFolder();
};

// Actions: B Back, F Forward, S Start Page, L a link followed inside the page (the view moves on
// by itself and reports it). Expected: the page index of every navigation after the start page.
void TestViewerLogic::sequenceNavigation_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QList<int>>("navigations");
    QTest::addColumn<int>("current");

    // Trace of the steps row: start 2 of 5, B goes to 1, B to 0, B wraps to 4, and S returns to 2,
    // giving {1, 0, 4, 2}.
    QTest::newRow("one page, Back and Forward stay on it") << 1 << 0 << "BF" << QList{0, 0} << 0;
    QTest::newRow("three pages, Back from the first wraps") << 3 << 0 << "B" << QList{2} << 2;
    QTest::newRow("three pages, Forward from the last wraps") << 3 << 2 << "F" << QList{0} << 0;
    QTest::newRow("three pages, all the way round") << 3 << 1 << "FFF" << QList{2, 0, 1} << 1;
    QTest::newRow("start 2 of 5, Forward") << 5 << 2 << "F" << QList{3} << 3;
    QTest::newRow("start 2 of 5, steps, Start Page, Forward")
        << 5 << 2 << "BBBS" << QList{1, 0, 4, 2} << 2;
    QTest::newRow("start 2 of 5, Start Page then Forward")
        << 5 << 2 << "FFSF" << QList{3, 4, 2, 3} << 3;
    // The L step only fires view signals, as the view does when it moves by itself; no navigation
    // is recorded and the index stays at 1, so the next F goes to 2.
    QTest::newRow("a followed link leaves the index") << 3 << 0 << "FLF" << QList{1, 2} << 2;
}

void TestViewerLogic::sequenceNavigation()
{
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(QString, actions);
    QFETCH(QList<int>, navigations);
    QFETCH(int, current);

    QStringList pageFiles;
    const PreviewState state = sequence(count, start, pageFiles);
    Viewer viewer(state, pageFiles);
    viewer.logic->shown();
    // shown() must make exactly one navigation, to the start page, before any action runs.
    QCOMPARE(viewer.view.navigations, QStringList{page(start)});

    for (QChar action : actions) {
        switch (action.unicode()) {
        case 'B':
            viewer.logic->back();
            break;
        case 'F':
            viewer.logic->forward();
            break;
        case 'S':
            viewer.logic->startPage();
            break;
        case 'L':
            // downloadBegin, then Back enabled, then a new title, replays what the view reports
            // after following a link inside the page.
            emit viewer.view.downloadBegin();
            emit viewer.view.commandStateChanged(WebView::BackCommand, true);
            emit viewer.view.titleChanged(QStringLiteral("elsewhere"));
            break;
        }
    }
    QStringList expected{page(start)};
    for (int index : navigations)
        expected << page(index);
    QCOMPARE(viewer.view.navigations, expected);
    QCOMPARE(viewer.state.currentIndex, current);
    // In sequence mode, Back and Forward must move through pageFiles and never call the view's own
    // history.
    QVERIFY(!viewer.view.calls.contains(QStringLiteral("back")));
    QVERIFY(!viewer.view.calls.contains(QStringLiteral("forward")));
}

void TestViewerLogic::browserModeUsesTheHistory()
{
    PreviewState state;
    state.startAddress = page(0);
    state.currentIndex = 7;
    Viewer viewer(state);
    viewer.logic->shown();
    viewer.logic->back();
    viewer.logic->forward();
    viewer.logic->startPage();
    // In browser mode, Back and Forward go to the view's history while Start Page navigates again
    // to startAddress.
    QCOMPARE(viewer.view.calls,
             (QStringList{"navigate " + page(0), "back", "forward", "navigate " + page(0)}));
    // currentIndex starts at 7 and must end at 0 after this sequence of calls.
    QCOMPARE(viewer.state.currentIndex, 0);
}

void TestViewerLogic::commandStates_data()
{
    QTest::addColumn<bool>("sequence");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("forward");

    // The window starts with both disabled in browser mode, both enabled in sequence mode.
    QTest::newRow("browser, back possible") << false << 2 << true << true << false;
    QTest::newRow("browser, forward possible") << false << 1 << true << false << true;
    QTest::newRow("browser, other command") << false << 3 << true << false << false;
    // In sequence mode wrap-around means Back and Forward are always possible, so the view
    // switching them off must leave both enabled.
    QTest::newRow("sequence ignores back off") << true << 2 << false << true << true;
    QTest::newRow("sequence ignores forward off") << true << 1 << false << true << true;
}

void TestViewerLogic::commandStates()
{
    QFETCH(bool, sequence);
    QFETCH(int, command);
    QFETCH(bool, enable);

    PreviewState state;
    state.sequenceNavigation = sequence;
    Viewer viewer(state, {page(0)});
    viewer.window.back = viewer.window.forward = sequence;
    emit viewer.view.commandStateChanged(command, enable);
    QTEST(viewer.window.back, "back");
    QTEST(viewer.window.forward, "forward");

    // Any download beginning, whatever the mode, must enable the reload/stop button.
    emit viewer.view.downloadBegin();
    QVERIFY(viewer.window.reloadStop);
}

void TestViewerLogic::captionRule_data()
{
    QTest::addColumn<bool>("showPageTitle");
    QTest::addColumn<QString>("caption");

    // With page titles on, the caption becomes "<page title> - <book title>"; with them off it
    // stays the book title.
    QTest::newRow("page titles shown") << true << "Chapter 1 - My Book";
    QTest::newRow("page titles not shown") << false << "My Book";
}

void TestViewerLogic::captionRule()
{
    QFETCH(bool, showPageTitle);
    PreviewState state;
    state.pageTitleInCaption = showPageTitle;
    state.bookTitle = QStringLiteral("My Book");
    Viewer viewer(state);
    viewer.window.caption = QStringLiteral("My Book");
    emit viewer.view.titleChanged(QStringLiteral("Chapter 1"));
    QTEST(viewer.window.caption, "caption");
}

void TestViewerLogic::separatorsAtShow_data()
{
    QTest::addColumn<QList<bool>>("flags");
    QTest::addColumn<QList<int>>("removed");

    // Each separator whose flag is false is removed, by index in ascending order; all eight flags
    // are copied into state.separators.
    QTest::newRow("all off") << QList<bool>(8, false) << QList{0, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("all on") << QList<bool>(8, true) << QList<int>{};
    QTest::newRow("some") << QList{true, false, true, true, false, true, true, false}
                          << QList{1, 4, 7};
}

void TestViewerLogic::separatorsAtShow()
{
    QFETCH(QList<bool>, flags);
    PreviewState state;
    std::copy(flags.begin(), flags.end(), state.separators.begin());
    Viewer viewer(state);
    viewer.logic->shown();
    QTEST(viewer.window.removedSeparators, "removed");
}

void TestViewerLogic::bigButtonsStaySquare()
{
    PreviewState state;
    state.bigButtons = true;
    Viewer viewer(state);
    viewer.logic->shown();
    // Big buttons are made as wide as the reported height (38), and the strip becomes two pixels
    // taller (40).
    QCOMPARE(viewer.window.buttonWidth, 38);
    QCOMPARE(viewer.window.stripHeight, 40);

    viewer.window.buttonHeight = 52;
    // After a toolbar resize the same rule runs again: height 52 gives width 52 and strip 54.
    viewer.logic->toolbarResized();
    QCOMPARE(viewer.window.buttonWidth, 52);
    QCOMPARE(viewer.window.stripHeight, 54);

    PreviewState small;
    Viewer smallViewer(small);
    smallViewer.logic->shown();
    smallViewer.logic->toolbarResized();
    // With small buttons neither shown() nor toolbarResized() may change the width or the strip
    // height.
    QCOMPARE(smallViewer.window.buttonWidth, 23);
    QCOMPARE(smallViewer.window.stripHeight, 25);
}

void TestViewerLogic::progressGauge_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("gaugeMaximum");

    QTest::newRow("under way") << 40 << 100 << 40 << 100;
    // The gauge keeps the position within 0..maximum: -1 becomes 0, 250 of 200 becomes 200, and a
    // negative maximum becomes 0 with position 0.
    QTest::newRow("loading ended") << -1 << 100 << 0 << 100;
    QTest::newRow("past the maximum") << 250 << 200 << 200 << 200;
    QTest::newRow("negative maximum") << 10 << -5 << 0 << 0;
}

void TestViewerLogic::progressGauge()
{
    QFETCH(int, progress);
    QFETCH(int, maximum);
    Viewer viewer(PreviewState{});
    emit viewer.view.progressChanged(progress, maximum);
    QTEST(viewer.window.position, "position");
    QTEST(viewer.window.maximum, "gaugeMaximum");
}

void TestViewerLogic::keyRule_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("blocked");

    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Ctrl with A, C, F, N, P or Insert is blocked, whatever Shift or Alt is pressed with it.
    for (int key : {Qt::Key_A, Qt::Key_C, Qt::Key_F, Qt::Key_N, Qt::Key_P, Qt::Key_Insert}) {
        const QString name = QKeySequence(key).toString();
        QTest::addRow("Ctrl+%s", qPrintable(name)) << key << ctrl << true;
        QTest::addRow("Ctrl+Shift+Alt+%s", qPrintable(name))
            << key << (ctrl | shift | Qt::AltModifier) << true;
    }
    // Shift+Insert is blocked too, while Insert alone, plain typing, Alt+F, Ctrl+V, Ctrl+X, Tab
    // and Backspace pass through.
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << shift << true;
    QTest::newRow("Insert alone") << int(Qt::Key_Insert) << none << false;
    QTest::newRow("typing a") << int(Qt::Key_A) << none << false;
    QTest::newRow("typing C") << int(Qt::Key_C) << shift << false;
    QTest::newRow("Alt+F") << int(Qt::Key_F) << Qt::KeyboardModifiers(Qt::AltModifier) << false;
    QTest::newRow("Ctrl+V pastes") << int(Qt::Key_V) << ctrl << false;
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << false;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << none << false;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << false;
}

void TestViewerLogic::keyRule()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QTEST(ViewerLogic::keyBlocked(key, modifiers), "blocked");
}

// A key counts by what the layout types and by where it sits (its US key, as the view tells it).
void TestViewerLogic::keyRuleCountsTheKeysPlace_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("usKey");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("blocked");

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    constexpr int CyrillicEs = 0x0421; // С, where C sits
    constexpr int CyrillicEf = 0x0424; // Ф, where A sits
    constexpr int CyrillicA = 0x0410;  // А, where F sits
    constexpr int CyrillicTe = 0x0422; // Т, where N sits
    constexpr int CyrillicZe = 0x0417; // З, where P sits
    constexpr int CyrillicEm = 0x041c; // М, where V sits
    constexpr int GreekPsi = 0x03a8;   // Ψ, where C sits
    QTest::newRow("Russian Ctrl+С, the place of C") << CyrillicEs << int(Qt::Key_C) << ctrl << true;
    QTest::newRow("Russian Ctrl+Ф, the place of A") << CyrillicEf << int(Qt::Key_A) << ctrl << true;
    QTest::newRow("Russian Ctrl+А, the place of F") << CyrillicA << int(Qt::Key_F) << ctrl << true;
    QTest::newRow("Russian Ctrl+Т, the place of N") << CyrillicTe << int(Qt::Key_N) << ctrl << true;
    QTest::newRow("Russian Ctrl+З, the place of P") << CyrillicZe << int(Qt::Key_P) << ctrl << true;
    QTest::newRow("Greek Ctrl+Ψ, the place of C") << GreekPsi << int(Qt::Key_C) << ctrl << true;
    QTest::newRow("Russian Ctrl+М, the place of V, pastes")
        << CyrillicEm << int(Qt::Key_V) << ctrl << false;
    // Without Ctrl, a letter at a blocked key's place is just typing and passes.
    QTest::newRow("Russian С typed") << CyrillicEs << int(Qt::Key_C) << shift << false;
    // AZERTY: A sits where a US keyboard has Q, and Q where it has A.
    QTest::newRow("AZERTY Ctrl+A, the place of Q")
        << int(Qt::Key_A) << int(Qt::Key_Q) << ctrl << true;
    QTest::newRow("AZERTY Ctrl+Q, the place of A")
        << int(Qt::Key_Q) << int(Qt::Key_A) << ctrl << true;
    QTest::newRow("Shift+Insert, place told")
        << int(Qt::Key_Insert) << int(Qt::Key_Insert) << shift << true;
    // usKey 0 means the place is unknown, so only the typed key decides: Ctrl+C is still blocked,
    // but the Cyrillic letter at C's place is not.
    QTest::newRow("place not told, Ctrl+C") << int(Qt::Key_C) << 0 << ctrl << true;
    QTest::newRow("place not told, Russian Ctrl+С") << CyrillicEs << 0 << ctrl << false;
    QTest::newRow("place not told, Ctrl+V") << int(Qt::Key_V) << 0 << ctrl << false;
}

void TestViewerLogic::keyRuleCountsTheKeysPlace()
{
    QFETCH(int, key);
    QFETCH(int, usKey);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, blocked);
    QCOMPARE(ViewerLogic::keyBlocked(WebView::KeyStroke{key, usKey, modifiers}), blocked);

    // The filter the viewer installs applies the same rule.
    Viewer viewer(PreviewState{});
    // The filter exists only after activation, so the check on the view needs activated() first.
    viewer.logic->activated();
    QCOMPARE(viewer.view.keyFilter(WebView::KeyStroke{key, usKey, modifiers}), blocked);
}

void TestViewerLogic::keyRuleFollowsActivation()
{
    Viewer viewer(PreviewState{});
    // Before activation no filter is installed on the view.
    QVERIFY(!viewer.view.keyFilter);
    viewer.logic->activated();
    QVERIFY(viewer.view.keyFilter);
    QVERIFY(viewer.view.keyFilter(Qt::Key_C, Qt::ControlModifier));
    QVERIFY(!viewer.view.keyFilter(Qt::Key_V, Qt::ControlModifier));
    viewer.logic->deactivated();
    QVERIFY(!viewer.view.keyFilter);
    // Trace: one install, one removal, then a second install; the repeated activated() adds no
    // install, closing() removes the filter, and the last deactivated() removes nothing, giving 2
    // and 2.
    viewer.logic->activated();
    viewer.logic->activated();
    viewer.logic->closing();
    QVERIFY(!viewer.view.keyFilter);
    viewer.logic->deactivated();
    QCOMPARE(viewer.view.filterInstalls, 2);
    QCOMPARE(viewer.view.filterRemovals, 2);
}

void TestViewerLogic::viewIsKeptToTheRootFolder()
{
    PreviewState state;
    state.rootFolder = QStringLiteral("/home/u/My Book\\");
    state.startAddress = QStringLiteral("/home/u/My Book\\start.htm");
    Viewer viewer(state);
    // Constructing the logic must not yet set the root folder; shown() does that.
    QCOMPARE(viewer.view.rootFolderSettings, 0);
    viewer.logic->shown();
    // Before the first page, so no page ever reads outside the folder.
    QCOMPARE(viewer.view.rootFolder, QStringLiteral("/home/u/My Book\\"));
    QCOMPARE(viewer.view.rootFolderSettings, 1);
    // No navigation may come before the root folder is set, and the folder is passed through
    // unchanged, trailing backslash included.
    QCOMPARE(viewer.view.navigationsBeforeRootFolder, 0);
    QCOMPARE(viewer.view.navigations, QStringList{state.startAddress});
}

// QTEST_APPLESS_MAIN runs without an application object, since these tests use only the fakes and
// no real widgets.
QTEST_APPLESS_MAIN(TestViewerLogic)
#include "tst_viewerlogic.moc"
