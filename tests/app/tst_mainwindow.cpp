/*
 * Qt Test cases that drive the editor's main window as an author would and check what comes of it.
 * Each test builds a fresh Editor and finds controls by object name. It then acts through mouse
 * and key events or direct setters. Finally it compares widget state with what the fake records:
 * prompts shown, dialogs opened and addresses handed to the desktop. The data-driven cases pair a
 * _data slot, which adds rows, with a test slot that reads each row through QFETCH. Editor's
 * helpers send mouse events to the window handle rather than to a widget, so Qt's own hit-testing
 * and focus changes apply.
 */
#include "project/core/ProductInfo.h"
#include "support/StartedEditor.h"
#include "widgets/HoverStyling.h"
#include "widgets/LinkTextEdit.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The exact text the fake records when the options check refuses the fields. Tests compare whole
// prompt lists, so any extra or missing prompt fails them.
const QString CheckMessage = QStringLiteral("info: Incorrect information, please check it!");

// The editor with ways to click its tabs and to move and click the mouse as the author does:
// through the window, so that Qt picks the widget under the mouse and the focus moves as it
// would for a real click.
struct Editor : StartedEditor {
    // Every tab index used below (0 for Options, 1, 2, 3, 4) is an index into this widget.
    QTabWidget* tabs() const { return find<QTabWidget>("PageControl1"); }
    void clickTab(int index) const
    {
        QTabBar* bar = tabs()->tabBar();
        // Clicks the centre of the tab's own rectangle, so the tab bar's click handling runs.
        // setActiveTab does not go that way, and tabSetByCodeRunsNoCheck relies on the difference.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // mapTo needs form to be an ancestor of widget. A widget at (10, 20) in the form with a point
    // of (5, 5) gives (15, 25).
    QPoint inWindow(const QWidget* widget, QPoint at) const { return widget->mapTo(&form, at); }
    void moveTo(const QWidget* widget, QPoint at) const
    {
        // The point is window-relative, so Qt decides which widget is under it and sends the enter
        // and leave events the hover tests depend on.
        QTest::mouseMove(form.windowHandle(), inWindow(widget, at));
    }
    void moveTo(const char* name) const
    {
        const QWidget* widget = find(name);
        moveTo(widget, widget->rect().center());
    }
    // The default is the left button. captionContextMenu passes Qt::RightButton to open the
    // field's menu.
    void clickAt(const char* name, Qt::MouseButton button = Qt::LeftButton) const
    {
        const QWidget* widget = find(name);
        QTest::mouseClick(form.windowHandle(), button, {},
                          inWindow(widget, widget->rect().center()));
    }
    // The focus tests read a field's Base palette colour as its fill and compare it exactly with
    // Silver and White.
    QColor base(const char* name) const { return find(name)->palette().color(QPalette::Base); }
};

const QColor Silver(Qt::lightGray);
const QColor White(Qt::white);

// A second window of another program, as far as the editor can tell.
struct OtherProgram {
    QWidget window;
    OtherProgram()
    {
        window.setGeometry(0, 0, 100, 100);
        window.show();
        window.activateWindow();
    }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so nothing the editor writes lands in the
    // user's real settings. It is set once, before any test slot runs.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void optionsCheck_data();
    void optionsCheck();
    void tabSetByCodeRunsNoCheck();
    void sizeFieldsTakeDigitsOnly_data();
    void sizeFieldsTakeDigitsOnly();
    void maximizeLocksTheSize();
    void titleIsMirroredIntoFileName();
    void closingAsksToSave_data();
    void closingAsksToSave();
    void focusColouring();
    void focusColouringIgnoresOtherWindows();
    void captionContextMenu_data();
    void captionContextMenu();
    void captionsTakeTheirGroupsColour();
    void hoverStyling();
    void iconLoadAndClear();
    void headerLinks();
    void everyControlIsNamed();
    void aboutTextLinksOpen();
    void controlsThatLookAlikeAreToldApart();
};

// Each row holds the three texts set into the fields and whether leaving Options is allowed. "00"
// and "0800" pass while "0" and "" fail, and a title of spaces passes while an empty title fails.
void TestMainWindow::optionsCheck_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("passes");

    QTest::newRow("defaults") << "Quillora File"
                              << "800"
                              << "600" << true;
    QTest::newRow("width 00") << "Book"
                              << "00"
                              << "600" << true;
    QTest::newRow("height 0800") << "Book"
                                 << "800"
                                 << "0800" << true;
    QTest::newRow("title of spaces") << "   "
                                     << "800"
                                     << "600" << true;
    QTest::newRow("width 0") << "Book"
                             << "0"
                             << "600" << false;
    QTest::newRow("height 0") << "Book"
                              << "800"
                              << "0" << false;
    QTest::newRow("width empty") << "Book"
                                 << ""
                                 << "600" << false;
    QTest::newRow("height empty") << "Book"
                                  << "800"
                                  << "" << false;
    QTest::newRow("title empty") << ""
                                 << "800"
                                 << "600" << false;
}

void TestMainWindow::optionsCheck()
{
    QFETCH(QString, title);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(bool, passes);

    // A new editor per row, so one row's fields, prompts or tab never carry over into the next.
    Editor editor;
    editor.find<QLineEdit>("CaptionEdit")->setText(title);
    editor.find<QLineEdit>("WEdit")->setText(width);
    editor.find<QLineEdit>("HEdit")->setText(height);

    // A real click on tab 3 is what runs the check. On failure the editor shows CheckMessage and
    // stays on, or goes back to, tab 0.
    editor.clickTab(3);
    // A passing row must show no prompt at all.
    QCOMPARE(editor.fake.prompts.shown, passes ? QStringList() : QStringList{CheckMessage});
    QCOMPARE(editor.tabs()->currentIndex(), passes ? 3 : 0);
    // The author's texts are left as they were.
    QCOMPARE(editor.find<QLineEdit>("WEdit")->text(), width);
    QCOMPARE(editor.find<QLineEdit>("CaptionEdit")->text(), title);
}

void TestMainWindow::tabSetByCodeRunsNoCheck()
{
    // setActiveTab with an empty title shows no prompt and moves to tab 2. The check runs only on
    // a click on the tab bar.
    Editor editor;
    editor.find<QLineEdit>("CaptionEdit")->clear();
    editor.form.setActiveTab(2);
    QCOMPARE(editor.tabs()->currentIndex(), 2);
    QVERIFY(editor.fake.prompts.shown.isEmpty());

    // Leaving a tab other than Options runs the check too.
    editor.clickTab(4);
    // The failing check returns to tab 0, not to tab 2 where the click started.
    QCOMPARE(editor.fake.prompts.shown, QStringList{CheckMessage});
    QCOMPARE(editor.tabs()->currentIndex(), 0);
}

// typed goes in key by key and pasted through the clipboard. "12345" shows a four-digit limit.
// "2x" pasted after "1" is refused whole, and "45" pasted after "123" is cut to "1234".
void TestMainWindow::sizeFieldsTakeDigitsOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");

    QTest::newRow("digits") << "1024"
                            << ""
                            << "1024";
    QTest::newRow("letter") << "12a"
                            << ""
                            << "12";
    QTest::newRow("minus") << "-5"
                           << ""
                           << "5";
    QTest::newRow("space") << "1 2"
                           << ""
                           << "12";
    QTest::newRow("fifth digit") << "12345"
                                 << ""
                                 << "1234";
    QTest::newRow("pasted digits") << "1"
                                   << "20"
                                   << "120";
    QTest::newRow("pasted non-digits") << "1"
                                       << "2x"
                                       << "1";
    QTest::newRow("paste cut at four digits") << "123"
                                              << "45"
                                              << "1234";
}

void TestMainWindow::sizeFieldsTakeDigitsOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);

    Editor editor;
    // Both size fields must filter the same way, and each row is applied to each field in turn.
    for (const char* name : {"WEdit", "HEdit"}) {
        auto* field = editor.find<QLineEdit>(name);
        // Cleared first because the fields start with their defaults (800 and 600 in the defaults
        // row).
        field->clear();
        QTest::keyClicks(field, typed);
        if (!pasted.isEmpty()) {
            // Sets the system clipboard. It is shared state that stays after the test.
            QGuiApplication::clipboard()->setText(pasted);
            field->paste();
        }
        QCOMPARE(field->text(), expected);
        // With no context menu, the paste() slot is the only paste path this test uses.
        QCOMPARE(field->contextMenuPolicy(), Qt::NoContextMenu);
    }
}

// Starts from a width of 0, which fails the check, and a height of 1024. Ticking the box must
// replace both values, not merely hide them.
void TestMainWindow::maximizeLocksTheSize()
{
    Editor editor;
    auto* width = editor.find<QLineEdit>("WEdit");
    auto* height = editor.find<QLineEdit>("HEdit");
    auto* maximize = editor.find<QCheckBox>("MaxBukBox");
    width->setText(QStringLiteral("0"));
    height->setText(QStringLiteral("1024"));

    maximize->click();
    QCOMPARE(width->text(), QStringLiteral("800"));
    QCOMPARE(height->text(), QStringLiteral("600"));
    QVERIFY(!width->isEnabled() && !height->isEnabled());
    // No prompt here shows that the reset values 800 and 600 pass the options check.
    editor.clickTab(1);
    QVERIFY(editor.fake.prompts.shown.isEmpty());

    // Unticking only enables the fields again. The reset values stay.
    maximize->click();
    QVERIFY(width->isEnabled() && height->isEnabled());
    QCOMPARE(width->text(), QStringLiteral("800"));
    QCOMPARE(height->text(), QStringLiteral("600"));
}

// The title feeds the file name one way only. Typing " 2" after the default "Quillora File" gives
// "Quillora File 2", and editing the file name leaves the title alone.
void TestMainWindow::titleIsMirroredIntoFileName()
{
    Editor editor;
    auto* title = editor.find<QLineEdit>("CaptionEdit");
    auto* fileName = editor.find<QLineEdit>("Edit1");

    QTest::keyClicks(title, QStringLiteral(" 2"));
    QCOMPARE(fileName->text(), QStringLiteral("Quillora File 2"));

    fileName->setText(QStringLiteral("book"));
    QCOMPARE(title->text(), QStringLiteral("Quillora File 2"));

    // Clearing the title empties the file name too, and the empty title then fails the check on
    // the next tab click.
    title->clear();
    QVERIFY(fileName->text().isEmpty());
    editor.clickTab(2);
    QCOMPARE(editor.fake.prompts.shown, QStringList{CheckMessage});
    QCOMPARE(editor.tabs()->currentIndex(), 0);
}

// answer is stored as an int in the row data and cast back to Prompts::Answer when queued.
void TestMainWindow::closingAsksToSave_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");

    // Yes opens the save dialog, which the fake answers with Cancel: the editor stays.
    QTest::newRow("Yes") << int(Prompts::Answer::Yes) << false;
    QTest::newRow("No") << int(Prompts::Answer::No) << true;
    QTest::newRow("Cancel") << int(Prompts::Answer::Cancel) << false;
}

void TestMainWindow::closingAsksToSave()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);

    Editor editor;
    auto* title = editor.find<QLineEdit>("CaptionEdit");
    // Selecting all first makes the typed text replace the default title instead of adding to it.
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("My book"));
    // A new project changed before its first save.
    QTRY_COMPARE(editor.form.windowTitle(), QStringLiteral("Untitled* \u2014 Quillora v1.0"));
    // Queued before the click, so the yes/no/cancel prompt that Exit raises takes this answer.
    editor.fake.prompts.yesNoCancelAnswers << Prompts::Answer(answer);

    editor.clickAt("ExitBut");
    QCOMPARE(
        editor.fake.prompts.shown,
        QStringList{QStringLiteral("yes/no/cancel: Would You like to save project before exit?")});
    // The form is hidden only after No. Yes and Cancel both leave it shown with the edited title
    // intact.
    QCOMPARE(editor.form.isVisible(), !closes);
    QCOMPARE(editor.find<QLineEdit>("CaptionEdit")->text(), QStringLiteral("My book"));
}

void TestMainWindow::focusColouring()
{
    Editor editor;
    // Focus colouring follows keyboard focus, which a window only has once it is active. Without
    // this wait the colours could be read too early.
    QVERIFY(QTest::qWaitForWindowActive(&editor.form));
    // At start only URlEdit is white and the other fields read silver.
    QCOMPARE(editor.base("CaptionEdit"), Silver);
    QCOMPARE(editor.base("URlEdit"), White);
    QCOMPARE(editor.base("Edit2"), Silver);
    QCOMPARE(editor.base("Edit3"), Silver);

    editor.clickAt("URlEdit");
    QCOMPARE(editor.base("URlEdit"), White);
    // Focus moves with a real click through the window, and the white fill moves with it.
    editor.clickAt("CaptionEdit");
    QCOMPARE(editor.base("CaptionEdit"), White);
    QCOMPARE(editor.base("URlEdit"), Silver);

    // A toolbar caption reads as a label again when left, its caret after the first character.
    editor.form.setActiveTab(3);
    auto* caption = editor.find<QLineEdit>("ForwardCap");
    editor.clickAt("ForwardCap");
    QCOMPARE(editor.base("ForwardCap"), White);
    caption->selectAll();
    // Clicking LogoEdit takes focus away. The caption is then not white, yet neither is it checked
    // against Silver: only "not White" is required.
    editor.clickAt("LogoEdit");
    QVERIFY(editor.base("ForwardCap") != White);
    QVERIFY(!caption->hasSelectedText());
    QCOMPARE(caption->cursorPosition(), 1);
    QCOMPARE(editor.base("LogoEdit"), White);
    QCOMPARE(editor.base("Edit2"), Silver);
}

// Focus moving to another program's window must not change the field's colour or its selection.
void TestMainWindow::focusColouringIgnoresOtherWindows()
{
    Editor editor;
    QVERIFY(QTest::qWaitForWindowActive(&editor.form));
    editor.form.setActiveTab(3);
    auto* caption = editor.find<QLineEdit>("BackCap");
    editor.clickAt("BackCap");
    // Selects two characters from index 1, which the expected text gives as "ac".
    caption->setSelection(1, 2);

    {
        OtherProgram other;
        QVERIFY(QTest::qWaitForWindowActive(&other.window));
        QCOMPARE(editor.base("BackCap"), White);
        QCOMPARE(caption->selectedText(), QStringLiteral("ac"));
    }
    editor.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor.form));
    // Focus comes back to the same caption field, still white and with the same selection.
    QVERIFY(caption->hasFocus());
    QCOMPARE(editor.base("BackCap"), White);
    QCOMPARE(caption->selectedText(), QStringLiteral("ac"));
}

// action is the menu text with its & mnemonic, and left is the caption text after the command.
// ForwardCap holds "Forward" and the selection is "rward", so Copy leaves "Forward" and Cut leaves
// "Fo".
void TestMainWindow::captionContextMenu_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("left");

    QTest::newRow("Copy") << "&Copy"
                          << "Forward";
    QTest::newRow("Cut") << "Cu&t"
                         << "Fo";
}

void TestMainWindow::captionContextMenu()
{
    QFETCH(QString, action);
    QFETCH(QString, left);

    Editor editor;
    QVERIFY(QTest::qWaitForWindowActive(&editor.form));
    editor.form.setActiveTab(3);
    auto* caption = editor.find<QLineEdit>("ForwardCap");
    editor.clickAt("ForwardCap");
    caption->setSelection(2, 5);
    // Preset so the clipboard check further down fails if the command copies nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    editor.clickAt("ForwardCap", Qt::RightButton);
    // The menu opens after the event is handled, so QTRY waits until a QMenu is the active popup.
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(editor.base("ForwardCap"), White);
    QCOMPARE(caption->selectedText(), QStringLiteral("rward"));
    QAction* command = nullptr;
    // An entry may carry its shortcut after a tab, so only the part before it is compared:
    // "&Copy\tCtrl+C" gives "&Copy". If several entries match, the last one wins.
    for (QAction* entry : menu->actions())
        if (entry->text().section(u'\t', 0, 0) == action)
            command = entry;
    QVERIFY2(command && command->isEnabled(), qPrintable(action));
    command->trigger();
    // Closing the menu hands focus back, and the focus check then waits for that to happen.
    menu->close();

    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("rward"));
    QCOMPARE(caption->text(), left);
    QTRY_VERIFY(caption->hasFocus());
    QCOMPARE(editor.base("ForwardCap"), White);
}

// Grabs the whole group once and compares pixels inside that single image, so both points come
// from the same render.
void TestMainWindow::captionsTakeTheirGroupsColour()
{
    Editor editor;
    editor.form.setActiveTab(3);
    QWidget* group = editor.find("ButtonsGroup");
    const QImage drawn = group->grab().toImage();
    // The caption field's empty right end beside the gap between it and the next column.
    for (const char* name : {"BackCap", "StartPageCap", "ExitCap"}) {
        const QWidget* caption = editor.find(name);
        // Two pixels in from the caption's right edge at half its height, mapped into the group's
        // coordinates.
        const QPoint inField =
            caption->mapTo(group, QPoint(caption->width() - 2, caption->height() / 2));
        // Same x, three pixels above the group's bottom edge, a point that is plain group
        // background.
        const QPoint belowGroupTitle(inField.x(), group->height() - 3);
        QCOMPARE(drawn.pixelColor(inField), drawn.pixelColor(belowGroupTitle));
    }
}

void TestMainWindow::hoverStyling()
{
    Editor editor;
    QVERIFY(QTest::qWaitForWindowActive(&editor.form));
    auto* exit = editor.find<QAbstractButton>("ExitBut");
    auto* reload = editor.find<QAbstractButton>("ReldBut");
    // Tab 1 shows ReldBut. Exit is hovered first, then ReldBut, and each must be highlighted while
    // under the mouse.
    editor.form.setActiveTab(1);
    for (const char* name : {"ExitBut", "ReldBut"}) {
        editor.moveTo(name);
        QVERIFY2(HoverStyling::isHighlighted(editor.find<QAbstractButton>(name)), name);
    }

    // The status bar, over the text that fills it, resets Exit and the settings buttons, not the
    // Files tab's own.
    QWidget* bar = editor.find("SB");
    // Eight pixels in from the left at half height. The next line confirms SBPanel is what lies
    // there, so the move lands on the panel and not on the bar behind it.
    const QPoint onText(8, bar->height() / 2);
    QCOMPARE(bar->childAt(onText), editor.find("SBPanel"));
    editor.moveTo(bar, onText);
    QVERIFY(!HoverStyling::isHighlighted(exit));
    // Reload keeps its highlight, because only the Files tab's own background resets it.
    QVERIFY(HoverStyling::isHighlighted(reload));

    // The Files tab's bare background resets its buttons.
    QWidget* files = editor.find("TabSheet2");
    // Two pixels inside the tab's bottom-right corner, checked to hold no child, so the mouse
    // rests on bare background.
    const QPoint bare(files->width() - 2, files->height() - 2);
    QVERIFY(!files->childAt(bare));
    editor.moveTo(files, bare);
    QVERIFY(!HoverStyling::isHighlighted(reload));

    // On the Options tab, a label drawn on its background counts as background.
    editor.form.setActiveTab(0);
    editor.moveTo("LoadIconB");
    auto* load = editor.find<QAbstractButton>("LoadIconB");
    QVERIFY(HoverStyling::isHighlighted(load));
    // The title field's parent holds the labels checked here. Only its direct QLabel children
    // count, and the first one is hovered at (2, 2).
    const QWidget* title = editor.find<QLineEdit>("CaptionEdit")->parentWidget();
    const auto labels = title->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    QVERIFY(!labels.isEmpty());
    editor.moveTo(labels.first(), QPoint(2, 2));
    QVERIFY(!HoverStyling::isHighlighted(load));
}

void TestMainWindow::iconLoadAndClear()
{
    Editor editor;
    QTemporaryDir dir;
    const QString icon = dir.filePath(QStringLiteral("book.ico"));
    // A 16×16 solid red image saved as ICO, so a loaded preview can be told from the built-in one
    // by its centre pixel.
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(icon, "ICO"));
    const QString broken = dir.filePath(QStringLiteral("broken.ico"));
    // Opening for writing creates an empty file, closed again when the temporary QFile goes out of
    // scope, so it exists but holds no picture.
    QFile(broken).open(QIODevice::WriteOnly);
    auto* preview = editor.find<QLabel>("IcImag");
    // The built-in picture is taken before any load, to compare against after the cancel and after
    // Clear.
    const QImage builtIn = preview->pixmap().toImage();
    auto& prompts = editor.fake.prompts;

    // Each LoadIconB click uses the next answer: first a cancel (nullopt), then the good icon,
    // then the empty file.
    prompts.fileAnswers << std::nullopt << icon << broken;
    editor.click("LoadIconB"); // cancelled
    // dialogs records the dialog's title and filter string, which must list these exact
    // extensions.
    QCOMPARE(prompts.dialogs,
             QStringList{"Select an icon for Ebook... | Icon files|*.ico;*.png;*.svg;*.webp|Image "
                         "files|*.ico;*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.svg;*.webp"});
    QVERIFY(editor.form.settings().general.icon.isEmpty());
    QCOMPARE(preview->pixmap().toImage(), builtIn);

    editor.click("LoadIconB");
    QCOMPARE(editor.form.settings().general.icon, icon);
    const QImage loaded = preview->pixmap().toImage();
    QVERIFY(loaded != builtIn);
    QCOMPARE(loaded.pixelColor(loaded.rect().center()), QColor(Qt::red));

    editor.click("LoadIconB"); // a file that does not load: reported, nothing changes
    // The empty file brings exactly one prompt, of the error kind, and leaves both the stored path
    // and the preview as they were.
    QCOMPARE(prompts.shown.size(), 1);
    QVERIFY(prompts.shown.first().startsWith(QStringLiteral("error: ")));
    QCOMPARE(editor.form.settings().general.icon, icon);
    QCOMPARE(preview->pixmap().toImage(), loaded);

    // Clear empties the stored path and puts the built-in picture back.
    editor.click("ClIcBut");
    QVERIFY(editor.form.settings().general.icon.isEmpty());
    QCOMPARE(preview->pixmap().toImage(), builtIn);
}

void TestMainWindow::headerLinks()
{
    Editor editor;
    // The click goes straight to the label, not through the window. The fake desktop records the
    // address that would be opened.
    QTest::mouseClick(editor.find("MainLabel"), Qt::LeftButton);
    QCOMPARE(editor.fake.desktop.opened, QStringList{ProductInfo::WebAddress});
    for (const char* name : {"NewPRBut", "OpenPRBut", "SavPrBut", "AbBut"})
        QVERIFY2(editor.find(name)->isVisible(), name);
}

void TestMainWindow::everyControlIsNamed()
{
    Editor editor;
    // A label's buddy counts as naming its control, because the label's text names it.
    QSet<const QWidget*> buddies;
    for (const QLabel* label : editor.form.findChildren<QLabel*>())
        if (label->buddy())
            buddies.insert(label->buddy());

    const auto inputs = editor.form.findChildren<QWidget*>();
    int checked = 0;
    for (const QWidget* widget : inputs) {
        // Only the window's own controls: Qt's inner parts of a control carry no name.
        if (widget->objectName().isEmpty())
            continue;
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        // inherits() matches subclasses as well, so a derived text edit or item view is still
        // checked.
        const bool isInput = button || qobject_cast<const QLineEdit*>(widget) ||
                             widget->inherits("QTextEdit") || widget->inherits("QComboBox") ||
                             widget->inherits("QAbstractItemView");
        if (!isInput)
            continue;
        ++checked;
        const bool named = !widget->accessibleName().isEmpty() || buddies.contains(widget) ||
                           (button && !button->text().isEmpty());
        QVERIFY2(named, qPrintable(widget->objectName()));
    }
    // Guards against passing with nothing checked, which would happen if no named input were
    // found.
    QVERIFY(checked > 0);
}

void TestMainWindow::aboutTextLinksOpen()
{
    Editor editor;
    auto* memo = editor.find<LinkTextEdit>("AboutMemo");
    memo->setPlainText(QStringLiteral("Read more at www.example.org today"));
    QTextCursor cursor(memo->document());
    const QPoint onLink = memo->cursorRect((cursor.setPosition(18), cursor)).center();
    const QPoint onWord = memo->cursorRect((cursor.setPosition(2), cursor)).center();
    QCOMPARE(memo->addressAt(onLink), QStringLiteral("www.example.org"));

    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, onWord);
    QVERIFY(editor.fake.desktop.opened.isEmpty());
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, onLink);
    QCOMPARE(editor.fake.desktop.opened, QStringList{"http://www.example.org"});
}

// What a screen reader says of each control: the two ">>", "Load" and "Clear" buttons are told
// apart by their name and description, a name is words rather than symbols, and a drop-down is
// called by its label rather than by the value it shows.
void TestMainWindow::controlsThatLookAlikeAreToldApart()
{
    Editor editor;
    // The seven controls that must each sound different. Each is keyed by its spoken name and
    // description.
    const QStringList alike{"HTBut",   "StSpBut", "ClsSpBut", "LoadIconB",
                            "Button1", "ClIcBut", "Button2"};
    QMap<QString, QString> spoken; // name and description, to the control's objectName
    for (QWidget* widget : editor.form.findChildren<QWidget*>()) {
        if (widget->objectName().isEmpty())
            continue;
        const bool isCombo = qobject_cast<QComboBox*>(widget) != nullptr;
        if (!qobject_cast<QAbstractButton*>(widget) && !isCombo)
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        const QString name = accessible->text(QAccessible::Name);
        const QString what = widget->objectName() + QStringLiteral(": \"") + name + u'"';
        // \w{2} needs two word characters in a row, so a name of ">>" fails and "Go" passes.
        QVERIFY2(name.contains(QRegularExpression(QStringLiteral("\\w{2}"))), qPrintable(what));
        if (isCombo) {
            // On Linux a drop-down's name is the value it shows; its label comes as a relation.
            const auto labels = accessible->relations(QAccessible::Label);
            QVERIFY2(!labels.isEmpty(), qPrintable(what));
            // The first label relation names the drop-down. Its text must hold words too.
            const QString label = labels.first().first->text(QAccessible::Name);
            QVERIFY2(label.contains(QRegularExpression(QStringLiteral("\\w{2}"))),
                     qPrintable(what + QStringLiteral(" labelled ") + label));
            continue;
        }
        if (!alike.contains(widget->objectName()))
            continue;
        // Name and description joined by '|': a name "Load" with an empty description gives
        // "Load|".
        const QString key = name + u'|' + accessible->text(QAccessible::Description);
        QVERIFY2(!spoken.contains(key),
                 qPrintable(what + QStringLiteral(" sounds like ") + spoken.value(key)));
        spoken.insert(key, widget->objectName());
    }
    // Equal sizes show that each listed control was found and reached this point. A repeated key
    // would already have failed the check above.
    QCOMPARE(spoken.size(), alike.size());
}

// QTEST_MAIN makes the application object and runs every private slot. The .moc include builds the
// meta-object code for a Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
