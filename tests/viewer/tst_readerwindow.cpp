/*
 * Widget tests for ReaderWindow, driven through FakePlatform's web views, desktop and pictures,
 * plus two tests that use the real Qt web view under a window manager. Each test configures the
 * window from a ViewerLook, then hands it a PreviewState and page list with setPreview, then shows
 * it; configure returns empty text on success. The fake view records navigations and calls and
 * lets a test emit the engine's signals, so toolbar actions, progress, command states, reads and
 * file changes can be checked without loading pages. whileOpen runs the window's modal loop with
 * the checks queued inside it.
 */
#include "platform/ui/QtWebView.h"
#include "support/FakePlatform.h"
#include "support/Files.h"
#include "support/FindControl.h"
#include "support/WindowManager.h"
#include "viewer/ui/ReaderWindow.h"
#include "viewer/ui/ViewerImages.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

namespace {

// Every button is visible and carries its default caption, so each test changes only what it
// checks.
ViewerLook plainLook()
{
    ViewerLook look;
    look.caption = QStringLiteral("My Book");
    look.visible.fill(true);
    for (int i = 0; i < ToolbarButtonCount; ++i)
        look.captions[i] = QString::fromLatin1(ToolbarButtons[i].defaultCaption);
    return look;
}

// A reader window configured and shown as Test shows it, without its modal loop.
struct ShownViewer {
    // Declaration order matters: fake is built before form, which takes its web view factory and
    // desktop, and view is bound after form exists, so it is the last web view the factory made
    // for the form.
    FakePlatform fake;
    PreviewState state;
    ReaderWindow form{fake.webViews, fake.desktop};
    FakeWebView& view = *fake.webViews.last;

    // state is copied from preview and then handed to the window, which writes back into it;
    // toolbarDrivesTheView reads currentIndex from viewer.state.
    explicit ShownViewer(const ViewerLook& look = plainLook(), const PreviewState& preview = {},
                         const QStringList& pageFiles = {})
        : state(preview)
    {
        // A configuration error ends the whole run at once, since no test that uses ShownViewer
        // expects one.
        const QString error = form.configure(look, fake.pictures);
        if (!error.isEmpty())
            qFatal("configure failed: %s", qPrintable(error));
        form.setPreview(state, pageFiles);
        form.show();
        // The window is made active so that tests depending on the active window, such as the key
        // filter and Tab order, start from it.
        QApplication::setActiveWindow(&form);
    }

    QToolBar* tools() const { return findControl<QToolBar>(form, "Tools"); }
    // Lists the toolbar in order as object names, with "|" for each separator. Hidden buttons are
    // skipped, but their separators are not.
    QStringList items() const
    {
        QStringList names;
        for (QAction* action : tools()->actions()) {
            if (action->isSeparator())
                names << QStringLiteral("|");
            else if (QWidget* widget = tools()->widgetForAction(action); action->isVisible())
                names << widget->objectName();
        }
        return names;
    }
};

// Runs the window's modal loop as Test does, with `check` inside it; the window closes after.
void whileOpen(ReaderWindow& form, const std::function<void()>& check)
{
    // The zero timer makes check run once exec has started its loop. The scope guard closes the
    // window even when a QTRY or QVERIFY returns early from check, so exec always ends.
    QTimer::singleShot(0, &form, [&form, &check] {
        const auto closing = qScopeGuard([&form] { form.close(); });
        check();
    });
    form.exec();
}

// Saves `content` as an editor does: in place, or as a new file renamed over the old.
void save(const QString& path, const QByteArray& content, bool renamedOver)
{
    // The .new file sits in the same folder as the target, so the rename below replaces the old
    // file with a different one in a single step.
    const QString written = renamedOver ? path + QStringLiteral(".new") : path;
    QFile file(written);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    // The file is closed before the rename, so its contents are complete under the temporary name
    // first.
    file.close();
    if (renamedOver)
        QVERIFY(std::rename(qPrintable(written), qPrintable(path)) == 0);
}

QImage rendered(QWidget* widget)
{
    // Renders the widget into an image so its colours can be sampled at a pixel, whatever the
    // window manager does.
    QImage image(widget->size(), QImage::Format_RGB32);
    widget->render(&image);
    return image;
}

} // namespace

class TestReaderWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void statusBarAndGauge();
    void separators_data();
    void separators();
    void captionsHintsAndVisibility();
    void backAndForwardByMode_data();
    void backAndForwardByMode();
    void hotImagesUnderTheMouse();
    void bigButtonsAreSquare();
    void configurationErrors_data();
    void configurationErrors();
    void toolbarDrivesTheView();
    void logoAndNewWindowsGoToTheDesktop();
    void keyRuleWhileActive();
    void lookIsApplied();
    void opensAtTheBooksSize_data();
    void opensAtTheBooksSize();
    void captionsShowAsWritten();
    void closingHidesThenRunsTheCloseSplash();
    void tabAndKeysPressTheButtons_data();
    void tabAndKeysPressTheButtons();
    void buttonsTellScreenReadersTheirState();
    void toolbarShowsEveryButtonWhole_data();
    void toolbarShowsEveryButtonWhole();
    void altArrowsPageFromThePage_data();
    void altArrowsPageFromThePage();
    void changesOnDiskReloadThePage_data();
    void changesOnDiskReloadThePage();
};

void TestReaderWindow::statusBarAndGauge()
{
    ShownViewer viewer;
    auto* bar = findControl<QStatusBar>(viewer.form, "SB");
    auto* gauge = findControl<QProgressBar>(viewer.form, "Gauge");
    // The gauge sits in the 500..600 panel, 3 pixels in from its left and top and 5 pixels shorter
    // than the bar; it is 95 wide, so it ends at 598.
    QCOMPARE(gauge->geometry(), QRect(503, 3, 95, bar->height() - 5));
    QList<QRect> panels;
    // The bar's direct children other than the gauge are its four panels: 400 wide, then three of
    // 100.
    for (QFrame* panel : bar->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
        if (panel != static_cast<QWidget*>(gauge))
            panels << panel->geometry();
    }
    const int height = bar->height();
    QCOMPARE(panels, (QList<QRect>{{0, 0, 400, height},
                                   {400, 0, 100, height},
                                   {500, 0, 100, height},
                                   {600, 0, 100, height}}));
    QVERIFY(!gauge->isTextVisible());

    emit viewer.view.progressChanged(100, 100);
    const QImage full = rendered(gauge);
    // Full progress paints navy at the centre of the gauge.
    QCOMPARE(full.pixelColor(full.width() / 2, full.height() / 2), QColor(0, 0, 128));
    // Progress of -1 sets the value to 0 and shows the empty silver trough.
    emit viewer.view.progressChanged(-1, 100);
    QCOMPARE(gauge->value(), 0);
    const QImage empty = rendered(gauge);
    QCOMPARE(empty.pixelColor(empty.width() / 2, empty.height() / 2), QColor(192, 192, 192));

    // Without pageTitleInCaption in the state, a page title leaves the window title as the book's
    // caption.
    emit viewer.view.titleChanged(QStringLiteral("Chapter 1"));
    QCOMPARE(viewer.form.windowTitle(), QStringLiteral("My Book"));
}

void TestReaderWindow::separators_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("items");

    const QStringList buttons{"BackBut",  "ForwBut", "RefBut",   "StopBut", "HomeBut",
                              "PrintBut", "FindBut", "AboutBut", "CloseBut"};
    QStringList all;
    for (const QString& button : buttons)
        all << button << "|";
    // The list ends with a button, so the trailing separator is dropped.
    all.removeLast();
    all.removeAt(all.indexOf("FindBut")); // hidden, its separator stays
    QStringList none = buttons;
    // With separators off, only the visible buttons remain.
    none.removeAll("FindBut");
    QTest::newRow("all on") << true << all;
    QTest::newRow("all off") << false << none;
}

void TestReaderWindow::separators()
{
    QFETCH(bool, on);
    ViewerLook look = plainLook();
    // Find is hidden to show that a hidden button leaves its separator in place.
    look.visible[int(ToolbarButton::Find)] = false;
    PreviewState state;
    state.separators.fill(on);
    ShownViewer viewer(look, state);
    QTEST(viewer.items(), "items");
}

void TestReaderWindow::captionsHintsAndVisibility()
{
    ViewerLook look = plainLook();
    // Back gets its own caption, Print an empty one, and Stop is hidden. With captions shown, the
    // caption is also the tool tip and sits beside the icon.
    look.captions[int(ToolbarButton::Back)] = QStringLiteral("Zurück");
    look.captions[int(ToolbarButton::Print)] = QString();
    look.visible[int(ToolbarButton::Stop)] = false;
    look.showCaptions = true;
    ShownViewer viewer(look);

    QToolButton* back = viewer.form.button(ToolbarButton::Back);
    QCOMPARE(back->text(), QStringLiteral("Zurück"));
    QCOMPARE(back->toolTip(), QStringLiteral("Zurück"));
    QCOMPARE(back->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QToolButton* print = viewer.form.button(ToolbarButton::Print);
    QVERIFY(print->text().isEmpty());
    QVERIFY(print->toolTip().isEmpty());
    // An empty caption still leaves Print visible.
    QVERIFY(print->isVisible());
    QVERIFY(!viewer.form.button(ToolbarButton::Stop)->isVisible());
}

void TestReaderWindow::backAndForwardByMode_data()
{
    QTest::addColumn<bool>("sequence");
    QTest::newRow("sequence") << true;
    QTest::newRow("browser") << false;
}

void TestReaderWindow::backAndForwardByMode()
{
    QFETCH(bool, sequence);
    ViewerLook look = plainLook();
    look.backForwardEnabled = sequence;
    PreviewState state;
    state.sequenceNavigation = sequence;
    ShownViewer viewer(look, state, {"/b\\a.htm"});
    QToolButton* back = viewer.form.button(ToolbarButton::Back);
    QToolButton* forward = viewer.form.button(ToolbarButton::Forward);
    // Back and Forward start enabled only in sequence mode.
    QCOMPARE(back->isEnabled(), sequence);
    QCOMPARE(forward->isEnabled(), sequence);

    // The engine reports the opposite state and both buttons end enabled. In sequence mode the
    // page list keeps them on whatever the engine says; in browser mode the engine's report turns
    // them on.
    emit viewer.view.commandStateChanged(WebView::BackCommand, !sequence);
    emit viewer.view.commandStateChanged(WebView::ForwardCommand, !sequence);
    QCOMPARE(back->isEnabled(), true);
    QCOMPARE(forward->isEnabled(), true);
}

void TestReaderWindow::hotImagesUnderTheMouse()
{
    ViewerLook look = plainLook();
    look.normalImages = ImageSet::SmallGrey;
    look.hotImages = ImageSet::SmallColour;
    ShownViewer viewer(look);
    QVERIFY(QTest::qWaitForWindowExposed(&viewer.form));
    QToolButton* home = viewer.form.button(ToolbarButton::StartPage);
    const int index = int(ToolbarButton::StartPage);
    // The expected images are taken from the image sets at the start-page button's index. All of
    // them are converted to ARGB32, so a difference in format alone cannot fail the comparison.
    const QImage grey = ViewerImages::images(ViewerImages::ImageSet::SmallGrey).at(index).toImage();
    const QImage colour =
        ViewerImages::images(ViewerImages::ImageSet::SmallColour).at(index).toImage();
    auto shown = [home] {
        return home->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    QCOMPARE(shown(), grey.convertToFormat(QImage::Format_ARGB32));
    // Hovering over the button swaps in the colour set, and moving onto the page swaps the grey
    // set back. QTRY waits because hover arrives through queued events.
    QTest::mouseMove(home, home->rect().center());
    QTRY_COMPARE(shown(), colour.convertToFormat(QImage::Format_ARGB32));
    QTest::mouseMove(viewer.view.widget(), viewer.view.widget()->rect().center());
    QTRY_COMPARE(shown(), grey.convertToFormat(QImage::Format_ARGB32));
}

void TestReaderWindow::bigButtonsAreSquare()
{
    ViewerLook look = plainLook();
    look.normalImages = ImageSet::BigColour;
    look.showCaptions = true;
    look.captionsBelow = true;
    PreviewState state;
    state.bigButtons = true;
    ShownViewer viewer(look, state);
    auto* strip = findControl<QWidget>(viewer.form, "TulPanel");
    // Square means the About button is as wide as it is tall and the strip is exactly 2 pixels
    // taller than the button.
    auto square = [&] {
        QToolButton* about = viewer.form.button(ToolbarButton::About);
        return about->width() == about->height() && strip->height() == about->height() + 2;
    };
    QTRY_VERIFY(square());
    // A height above 32 shows that the caption below adds to the big image's height.
    QVERIFY(viewer.form.button(ToolbarButton::About)->height() > 32);
    QCOMPARE(viewer.form.button(ToolbarButton::About)->toolButtonStyle(),
             Qt::ToolButtonTextUnderIcon);

    // A bigger font makes taller buttons; the toolbar's resize keeps them square.
    QFont font = viewer.tools()->font();
    // Doubling the font grows the buttons' size hints. The resize below makes the toolbar lay
    // itself out again, and there the buttons must become square once more.
    font.setPointSize(font.pointSize() * 2);
    viewer.tools()->setFont(font);
    for (int i = 0; i < ToolbarButtonCount; ++i)
        viewer.form.button(ToolbarButton(i))->setFont(font);
    viewer.form.resize(viewer.form.width() + 10, viewer.form.height());
    QTRY_VERIFY(square());
}

void TestReaderWindow::configurationErrors_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("logo");
    QTest::addColumn<QString>("colour");

    // Each row breaks one thing: an icon file that is no picture, a logo path that does not exist,
    // or a colour text that does not parse. Each must make configure return a message.
    QTest::newRow("unreadable icon") << "broken.ico"
                                     << ""
                                     << "";
    QTest::newRow("missing logo") << ""
                                  << "gone.bmp"
                                  << "";
    QTest::newRow("colour that is no colour") << ""
                                              << ""
                                              << "clNoSuchColour";
}

void TestReaderWindow::configurationErrors()
{
    QFETCH(QString, icon);
    QFETCH(QString, logo);
    QFETCH(QString, colour);
    QTemporaryDir dir;
    // broken.ico exists but holds text, so it fails as a picture, not as a missing file.
    QFile broken(dir.filePath("broken.ico"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    ViewerLook look = plainLook();
    look.iconPath = icon.isEmpty() ? QString() : dir.filePath(icon);
    look.logoPath = logo.isEmpty() ? QString() : dir.filePath(logo);
    look.colorText = colour;
    FakePlatform fake;
    ReaderWindow form(fake.webViews, fake.desktop);
    QVERIFY(!form.configure(look, fake.pictures).isEmpty());

    // The same window configured again with good values returns empty text, so an earlier failure
    // leaves no error behind.
    look.iconPath.clear();
    look.logoPath.clear();
    look.colorText = QStringLiteral("clRed");
    QCOMPARE(form.configure(look, fake.pictures), QString());
}

void TestReaderWindow::toolbarDrivesTheView()
{
    ViewerLook look = plainLook();
    look.backForwardEnabled = true;
    PreviewState state;
    state.sequenceNavigation = true;
    state.startAddress = QStringLiteral("/b\\a.htm");
    ShownViewer viewer(look, state, {"/b\\a.htm", "/b\\b.htm"});
    // Setting up the preview navigates once, to the start address.
    QTRY_COMPARE(viewer.view.navigations, QStringList{"/b\\a.htm"});
    // Forward goes to b, and Reload, Stop, Print and Find pass straight to the view. Home returns
    // to a, and Back then goes to b, the page shown before, which leaves currentIndex at 1.
    for (ToolbarButton button :
         {ToolbarButton::Forward, ToolbarButton::Reload, ToolbarButton::Stop, ToolbarButton::Print,
          ToolbarButton::Find, ToolbarButton::StartPage, ToolbarButton::Back}) {
        QToolButton* widget = viewer.form.button(button);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    QCOMPARE(viewer.view.calls,
             (QStringList{"navigate /b\\a.htm", "navigate /b\\b.htm", "refresh", "stop", "print",
                          "find", "navigate /b\\a.htm", "navigate /b\\b.htm"}));
    QCOMPARE(viewer.state.currentIndex, 1);
}

void TestReaderWindow::logoAndNewWindowsGoToTheDesktop()
{
    PreviewState state;
    state.logoLink = QStringLiteral("https://example.org/book");
    ShownViewer viewer(plainLook(), state);
    QVERIFY(QTest::qWaitForWindowExposed(&viewer.form));
    auto* logo = findControl<QLabel>(viewer.form, "Image1");
    // With no logo path, the label shows a 93 x 25 logo.
    QCOMPARE(logo->pixmap().size(), QSize(93, 25));
    QTest::mouseClick(logo, Qt::LeftButton, {}, logo->rect().center());
    // A click on the logo and an engine request for a new window are both sent to the desktop, in
    // that order, and neither is opened in the reader.
    emit viewer.view.newWindowRequested(QUrl(QStringLiteral("https://example.org/other")));
    QCOMPARE(viewer.fake.desktop.opened,
             (QStringList{"https://example.org/book", "https://example.org/other"}));

    // Nothing to open: no link, and a request without an address.
    PreviewState unlinked;
    ShownViewer other(plainLook(), unlinked);
    QVERIFY(QTest::qWaitForWindowExposed(&other.form));
    auto* otherLogo = findControl<QLabel>(other.form, "Image1");
    QTest::mouseClick(otherLogo, Qt::LeftButton, {}, otherLogo->rect().center());
    // With no logo link and a request carrying no address, the desktop opens nothing.
    emit other.view.newWindowRequested(QUrl());
    QVERIFY(other.fake.desktop.opened.isEmpty());
}

void TestReaderWindow::lookIsApplied()
{
    QTemporaryDir dir;
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(QColor(10, 200, 30));
    QVERIFY(icon.save(dir.filePath("book.bmp")));
    // The logo is 3000 pixels wide, far wider than the 640 window.
    QImage logo(3000, 25, QImage::Format_RGB32);
    logo.fill(Qt::yellow);
    QVERIFY(logo.save(dir.filePath("logo.bmp")));

    ViewerLook look = plainLook();
    look.iconPath = dir.filePath("book.bmp");
    look.logoPath = dir.filePath("logo.bmp");
    look.width = 640;
    look.height = 480;
    look.flat = false;
    look.colorText = QStringLiteral("clRed");
    PreviewState state;
    state.contextMenuAllowed = true;
    ShownViewer viewer(look, state);
    QVERIFY(QTest::qWaitForWindowExposed(&viewer.form));

    QCOMPARE(viewer.form.windowIcon().pixmap(32, 32).toImage().pixelColor(16, 16),
             QColor(10, 200, 30));
    QCOMPARE(findControl<QLabel>(viewer.form, "Image1")->pixmap().size(), QSize(3000, 25));
    // A logo wider than the window is cut; the window keeps the book's outer size.
    QTRY_COMPARE(viewer.form.frameGeometry().size(), QSize(640, 480));
    auto* strip = findControl<QWidget>(viewer.form, "TulPanel");
    // clRed colours the toolbar strip, and autoFillBackground must be on for that palette colour
    // to be painted.
    QCOMPARE(strip->palette().color(QPalette::Window), QColor(Qt::red));
    QVERIFY(strip->autoFillBackground());
    // A look that is not flat gives raised buttons, so autoRaise is off.
    QVERIFY(!viewer.form.button(ToolbarButton::Back)->autoRaise());
    QVERIFY(viewer.view.contextMenuAllowed);

    // A system colour name is expected to match the application palette's Highlight colour.
    look.colorText = QStringLiteral("clHighlight");
    FakePlatform fake;
    ReaderWindow system(fake.webViews, fake.desktop);
    QVERIFY(system.configure(look, fake.pictures).isEmpty());
    QCOMPARE(findControl<QWidget>(system, "TulPanel")->palette().color(QPalette::Window),
             QGuiApplication::palette().color(QPalette::Highlight));
}

void TestReaderWindow::opensAtTheBooksSize_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<QSize>("size");
    // When maximized, the stated size plays no part and the window fills the available desktop.
    QTest::newRow("maximized") << true << QSize(300, 200);
    QTest::newRow("900 x 700 outside") << false << QSize(900, 700);
    // Made for a larger screen than the reader's (or shown at 2x scale): larger than the screen.
    QTest::newRow("3000 x 2000 beyond the screen") << false << QSize(3000, 2000);
}

// With the real web view under a real window manager: the view's first page makes Qt build the
// window anew, and only the window manager puts a frame around it.
void TestReaderWindow::opensAtTheBooksSize()
{
    SKIP_WITHOUT_WINDOW_MANAGER();
    QFETCH(bool, maximized);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    QFile page(dir.filePath("a.htm"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><head><title>Chapter 1</title></head><body>Once upon a time</body></html>");
    page.close();

    QtWebViewFactory webViews;
    FakePlatform fake;
    ReaderWindow form(webViews, fake.desktop);
    ViewerLook look = plainLook();
    look.maximized = maximized;
    look.width = size.width();
    look.height = size.height();
    QVERIFY(form.configure(look, fake.pictures).isEmpty());
    PreviewState state;
    state.rootFolder = dir.path();
    state.startAddress = page.fileName();
    state.pageTitleInCaption = true;
    state.bookTitle = QStringLiteral("My Book");
    form.setPreview(state, {});

    // A window that fits is expected centred on the available area, with the book's size as its
    // outer frame.
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    QRect centred(QPoint(), size);
    centred.moveCenter(desktop.center());
    whileOpen(form, [&] {
        // The engine starts with the first page, which takes a while.
        QTRY_COMPARE_WITH_TIMEOUT(form.windowTitle(), QStringLiteral("Chapter 1 - My Book"), 20000);
        if (maximized) {
            // openbox draws only the title bar over a maximized window. Qt may go on counting
            // the borders of the window before it was maximized, so its inner place is compared.
            QTRY_COMPARE(form.geometry().bottomLeft(), desktop.bottomLeft());
            QCOMPARE(form.width(), desktop.width());
            QVERIFY(form.isMaximized());
        } else if (desktop.contains(QRect(QPoint(), size))) {
            QTRY_COMPARE(form.frameGeometry(), centred);
            QVERIFY(!form.isMaximized());
        } else {
            // The whole window on the screen, title bar and all, as large as the screen lets it
            // be in the book's proportions.
            QTRY_VERIFY(desktop.contains(form.frameGeometry()));
            const QRect frame = form.frameGeometry();
            // At least one side of the frame must reach the screen's limit.
            QVERIFY2(frame.width() == desktop.width() || frame.height() == desktop.height(),
                     qPrintable(QStringLiteral("%1 x %2").arg(frame.width()).arg(frame.height())));
            // The proportions are compared by cross-multiplying. For 3000 x 2000, a frame of 1500
            // x 1000 gives 1500*2000 - 1000*3000 = 0. The tolerance of 3000, the larger side,
            // allows one pixel of rounding in either dimension.
            QVERIFY(qAbs(frame.width() * size.height() - frame.height() * size.width()) <=
                    std::max(size.width(), size.height()));
            // The frame must be centred within 2 pixels of the desktop's centre, counting both
            // axes together.
            QVERIFY((frame.center() - desktop.center()).manhattanLength() <= 2);
        }
    });
}

void TestReaderWindow::captionsShowAsWritten()
{
    ViewerLook look = plainLook();
    // [*] is Qt's placeholder for a modified mark in window titles, and the title must keep it as
    // literal text.
    look.caption = QStringLiteral("Book [*] 1");
    look.captions[int(ToolbarButton::Exit)] = QStringLiteral("E&xit");
    look.captions[int(ToolbarButton::Back)] = QStringLiteral("<b>Back</b>");
    look.showCaptions = true;
    ShownViewer viewer(look);
    QVERIFY(QTest::qWaitForWindowExposed(&viewer.form));
    QCOMPARE(viewer.form.windowHandle()->title(), QStringLiteral("Book [*] 1"));
    // The & is doubled so it shows as a character instead of marking a shortcut, and markup in a
    // caption appears escaped in the tool tip.
    QCOMPARE(viewer.form.button(ToolbarButton::Exit)->text(), QStringLiteral("E&&xit"));
    QVERIFY(viewer.form.button(ToolbarButton::Back)->toolTip().contains("&lt;b&gt;"));
}

void TestReaderWindow::keyRuleWhileActive()
{
    ShownViewer viewer;
    QVERIFY(QTest::qWaitForWindowActive(&viewer.form));
    // The key filter is installed only while the window is active. It claims Ctrl+C, is removed
    // when another window becomes active, returns when the reader is active again, and is gone
    // after close.
    QTRY_VERIFY(bool(viewer.view.keyFilter));
    QVERIFY(viewer.view.keyFilter(Qt::Key_C, Qt::ControlModifier));

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QTRY_VERIFY(!viewer.view.keyFilter);
    QApplication::setActiveWindow(&viewer.form);
    QTRY_VERIFY(bool(viewer.view.keyFilter));
    viewer.form.close();
    QVERIFY(!viewer.view.keyFilter);
}

void TestReaderWindow::closingHidesThenRunsTheCloseSplash()
{
    FakePlatform fake;
    PreviewState state;
    ReaderWindow form(fake.webViews, fake.desktop);
    QVERIFY(form.configure(plainLook(), fake.pictures).isEmpty());
    form.setPreview(state, {});
    bool visibleDuringSplash = true;
    bool splashRan = false;
    // The splash records whether the window was still visible when it ran; the test expects it to
    // be hidden already.
    form.setCloseSplash([&] {
        visibleDuringSplash = form.isVisible();
        splashRan = true;
    });
    // Exit is clicked from inside exec's loop, so closing ends exec and the checks below run after
    // it.
    QTimer::singleShot(0, &form, [&form] {
        QToolButton* exit = form.button(ToolbarButton::Exit);
        QTest::mouseClick(exit, Qt::LeftButton, {}, exit->rect().center());
    });
    form.exec();
    QVERIFY(splashRan);
    QVERIFY(!visibleDuringSplash);
    QVERIFY(!form.isVisible());
}

void TestReaderWindow::tabAndKeysPressTheButtons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    // Keypad Enter carries the keypad modifier, as a real keypad key does.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter)
                                  << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void TestReaderWindow::tabAndKeysPressTheButtons()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    PreviewState state;
    state.startAddress = QStringLiteral("/b\\a.htm");
    ShownViewer viewer(plainLook(), state); // browser mode: Back and Forward are off
    QWidget* page = viewer.view.widget();
    page->setFocusPolicy(Qt::StrongFocus); // as a page takes the keyboard
    QVERIFY(QTest::qWaitForWindowActive(&viewer.form));
    QTRY_COMPARE(QApplication::focusWidget(), page);

    QStringList reached;
    // Three Tabs from the page reach Reload, Stop and Home, so the disabled Back and Forward
    // buttons are skipped.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(viewer.form.windowHandle(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(reached, (QStringList{"RefBut", "StopBut", "HomeBut"}));
    QCOMPARE(viewer.view.navigations.size(), 1);
    // The key presses the focused Home button, which navigates to the start address a second time.
    QTest::keyClick(viewer.form.windowHandle(), Qt::Key(key), modifiers);
    QCOMPARE(viewer.view.navigations, (QStringList{"/b\\a.htm", "/b\\a.htm"}));
}

void TestReaderWindow::buttonsTellScreenReadersTheirState()
{
    ShownViewer viewer; // browser mode: Back and Forward are off
    auto state = [&](ToolbarButton button) {
        return QAccessible::queryAccessibleInterface(viewer.form.button(button))->state();
    };
    // In browser mode, Back and Forward report disabled to accessibility, and every button,
    // disabled or not, reports that it can take focus.
    QVERIFY(state(ToolbarButton::Back).disabled);
    QVERIFY(state(ToolbarButton::Forward).disabled);
    QVERIFY(!state(ToolbarButton::StartPage).disabled);
    for (int i = 0; i < ToolbarButtonCount; ++i)
        QVERIFY2(state(ToolbarButton(i)).focusable, ToolbarButtons[i].label);

    // An engine report enables Back, and its accessible state follows at once without waiting.
    emit viewer.view.commandStateChanged(WebView::BackCommand, true);
    QVERIFY(!state(ToolbarButton::Back).disabled);
}

void TestReaderWindow::toolbarShowsEveryButtonWhole_data()
{
    QTest::addColumn<bool>("big");
    QTest::newRow("small buttons, captions beside") << false;
    QTest::newRow("big buttons, captions below") << true;
}

// The book's default window, all nine buttons with their captions and all separators.
void TestReaderWindow::toolbarShowsEveryButtonWhole()
{
    QFETCH(bool, big);
    ViewerLook look = plainLook();
    look.showCaptions = true;
    look.captionsBelow = big;
    look.normalImages = big ? ImageSet::BigColour : ImageSet::SmallColour;
    PreviewState state;
    state.bigButtons = big;
    state.separators.fill(true);
    ShownViewer viewer(look, state);
    QVERIFY(QTest::qWaitForWindowExposed(&viewer.form));

    QToolButton* back = viewer.form.button(ToolbarButton::Back);
    // Back starts 3 pixels from the window's left edge.
    QCOMPARE(back->mapTo(&viewer.form, QPoint()).x(), 3);
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        QToolButton* button = viewer.form.button(ToolbarButton(i));
        const QByteArray name = button->objectName().toLatin1();
        QVERIFY2(button->isVisible(), name);
        // Each button gets at least its size hint, so no caption is cut off; big buttons must also
        // be square.
        QVERIFY2(button->width() >= button->sizeHint().width(), name);
        QVERIFY2(button->height() >= button->sizeHint().height(), name);
        if (big)
            QCOMPARE(button->width(), button->height());
    }
    QToolButton* exit = viewer.form.button(ToolbarButton::Exit);
    auto* logo = findControl<QLabel>(viewer.form, "Image1");
    // The logo starts at or to the right of Exit's right edge, so it never covers a button.
    QVERIFY(logo->mapTo(&viewer.form, QPoint()).x() >=
            exit->mapTo(&viewer.form, QPoint(exit->width(), 0)).x());
}

void TestReaderWindow::altArrowsPageFromThePage_data()
{
    QTest::addColumn<bool>("sequence");
    QTest::addColumn<QStringList>("steps"); // keys, then the page shown after them
    // Steps alternate between the keys, separated by spaces, and the page title expected after
    // them. In sequence mode, Alt+Right walks the page list: a, b, c, and Alt+Left goes back to b.
    QTest::newRow("sequence") << true
                              << QStringList{"alt+right", "b", "alt+right", "c", "alt+left", "b"};
    // Tab and Enter follow the page's link to c.
    QTest::newRow("browser") << false
                             << QStringList{"tab enter", "c", "alt+left", "a", "alt+right", "c"};
}

// With the real web view, which has the keyboard from the start.
void TestReaderWindow::altArrowsPageFromThePage()
{
    QFETCH(bool, sequence);
    QFETCH(QStringList, steps);
    QTemporaryDir dir;
    QStringList pages;
    // Each page is titled with its letter and links to c.htm, so Tab then Enter follows that link
    // in browser mode.
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        QFile page(dir.filePath(name + ".htm"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>" + name.toLatin1() +
                   "</title></head><body><a href='c.htm'>on</a></body></html>");
        pages << page.fileName();
    }
    QtWebViewFactory webViews;
    FakePlatform fake;
    ReaderWindow form(webViews, fake.desktop);
    ViewerLook look = plainLook();
    look.backForwardEnabled = sequence;
    QVERIFY(form.configure(look, fake.pictures).isEmpty());
    PreviewState state;
    state.sequenceNavigation = sequence;
    state.rootFolder = dir.path();
    state.startAddress = pages.first();
    state.pageTitleInCaption = true;
    state.bookTitle = QStringLiteral("My Book");
    form.setPreview(state, pages);

    const QMap<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys{
        {"alt+left", {Qt::Key_Left, Qt::AltModifier}},
        {"alt+right", {Qt::Key_Right, Qt::AltModifier}},
        {"tab", {Qt::Key_Tab, Qt::NoModifier}},
        {"enter", {Qt::Key_Return, Qt::NoModifier}},
    };
    whileOpen(form, [&] {
        QTRY_COMPARE_WITH_TIMEOUT(form.windowTitle(), QStringLiteral("a - My Book"), 20000);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The real view has the keyboard from the start, so the window must act on Alt+arrows
        // pressed while the page has focus.
        QVERIFY(form.webView().widget()->isAncestorOf(QApplication::focusWidget()));
        for (int i = 0; i < steps.size(); i += 2) {
            for (const QString& name : steps[i].split(u' ')) {
                const auto [key, modifiers] = keys.value(name);
                QTest::keyClick(form.windowHandle(), key, modifiers);
            }
            // Titles end in " - My Book" because pageTitleInCaption is on.
            QTRY_COMPARE(form.windowTitle(), steps[i + 1] + QStringLiteral(" - My Book"));
        }
    });
}

void TestReaderWindow::changesOnDiskReloadThePage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("renamedOver");
    QTest::addColumn<QString>("note");
    QTest::newRow("page written in place")
        << "guide/page.html" << false << "Reloaded: guide\\page.html changed on disk";
    QTest::newRow("page renamed over")
        << "guide/page.html" << true << "Reloaded: guide\\page.html changed on disk";
    QTest::newRow("style sheet renamed over")
        << "style.css" << true << "Reloaded: style.css changed on disk";
    QTest::newRow("picture beside the page renamed over")
        << "guide/pic.png" << true << "Reloaded: guide\\pic.png changed on disk";
}

void TestReaderWindow::changesOnDiskReloadThePage()
{
    QFETCH(QString, file);
    QFETCH(bool, renamedOver);
    QTemporaryDir dir;
    const QString root = dir.filePath("book");
    // The hidden swap file beside the page is written below, and that write must not be named.
    makeFiles(root, {"guide/page.html", "guide/pic.png", "style.css", "guide/.page.html.swp"});
    // A second style.css outside the book's root is replaced below and must not be taken for the
    // one the page read.
    makeFiles(dir.path(), {"style.css"});
    PreviewState preview;
    preview.rootFolder = root;
    ShownViewer viewer(plainLook(), preview);
    auto* note = findControl<QLabel>(viewer.form, "ReloadNote");
    // The engine's part: the page shown, and the style sheet it read.
    const QString page = root + "/guide/page.html";
    // Emitted as the engine would: the page now shown, then the style sheet it read. Together they
    // tell the window which files belong to the page.
    emit viewer.view.pageFileChanged(page);
    emit viewer.view.fileRead(root + "/style.css", page);

    // What is no part of the page, written just before, is not named.
    save(root + "/guide/.page.html.swp", "swap", false);
    save(dir.filePath("style.css"), "p { color: red }", true);
    const QString changed = root + u'/' + file;
    // Three quick saves must lead to a single refresh, because changes are held until writes stop.
    for (int write = 0; write < 3; ++write)
        save(changed, "saved " + QByteArray::number(write), renamedOver);
    // QTRY waits out the quiet time and the folder listing before the refresh.
    QTRY_COMPARE(viewer.view.calls.count("refresh"), 1);
    QTEST(note->text(), "note");
    QVERIFY(note->isVisible());

    // The next save is seen as well, though the file may be a new one by now.
    save(changed, "saved again", renamedOver);
    QTRY_COMPARE(viewer.view.calls.count("refresh"), 2);
    // Moving to another page clears the note.
    emit viewer.view.pageFileChanged(root + "/guide/next.html");
    QVERIFY(note->text().isEmpty());
}

QTEST_MAIN(TestReaderWindow)
#include "tst_readerwindow.moc"
