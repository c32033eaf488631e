/*
 * Drives the editor window through a StartedEditor subclass by clicking tabs, typing, pasting and
 * sending focus and mouse events, then reads the results back from widgets found by object name
 * and from the fake prompts and desktop, which record every prompt shown and every address opened.
 * Each test builds its own Editor, so no widget state carries over between tests; the clipboard
 * and the test-mode standard paths set once in initTestCase are shared. Data-driven tests take
 * their rows from the matching _data function.
 */
#include "widgets/FieldStyling.h"
#include "widgets/LinkTextEdit.h"
#include "project/core/ProductInfo.h"
#include "support/StartedEditor.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// The tests compare the whole recorded prompt line, prefix included, so any change to the wording
// has to be made here too.
const QString CheckMessage = QStringLiteral("info: Incorrect information, please check it!");

// The editor with a way to click its tabs as the author does.
struct Editor : StartedEditor {
    // Looked up by name on every call rather than stored, so it always finds the current editor's
    // tab widget.
    QTabWidget* tabs() const { return find<QTabWidget>("PageControl1"); }
    void clickTab(int index) const
    {
        QTabBar* bar = tabs()->tabBar();
        // Clicks the centre of the tab's rectangle on the bar, so the switch takes the same path
        // as a user's click; tabSetByCodeRunsNoCheck shows that switching from code skips the
        // options check.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
};

} // namespace

class TestMainForm : public QObject {
    Q_OBJECT

private slots:
    // Redirects the standard locations to test directories, so the editor does not read or write
    // the user's real files.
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
    void hoverStyling();
    void headerLinks();
    void everyControlIsNamed();
    void aboutTextLinksOpen();
};

// The rows expect "00" and "0800" to pass while "0" and the empty text fail, and a title of spaces
// to pass while an empty title fails, so the check goes by the exact text and not by its numeric
// value or trimmed form.
void TestMainForm::optionsCheck_data()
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

void TestMainForm::optionsCheck()
{
    QFETCH(QString, title);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(bool, passes);

    Editor editor;
    editor.find<QLineEdit>("CaptionEdit")->setText(title);
    editor.find<QLineEdit>("WEdit")->setText(width);
    editor.find<QLineEdit>("HEdit")->setText(height);

    editor.clickTab(3);
    // A failing row records exactly one prompt, and the tab bar goes back to index 0 whichever tab
    // was clicked; for example, the "width 0" row clicks tab 3 and ends on tab 0.
    QCOMPARE(editor.fake.prompts.shown, passes ? QStringList() : QStringList{CheckMessage});
    QCOMPARE(editor.tabs()->currentIndex(), passes ? 3 : 0);
    // The author's texts are left as they were.
    QCOMPARE(editor.find<QLineEdit>("WEdit")->text(), width);
    QCOMPARE(editor.find<QLineEdit>("CaptionEdit")->text(), title);
}

void TestMainForm::tabSetByCodeRunsNoCheck()
{
    Editor editor;
    editor.find<QLineEdit>("CaptionEdit")->clear();
    // The title is empty here, yet a tab set from code switches with no prompt.
    editor.form.setActiveTab(2);
    QCOMPARE(editor.tabs()->currentIndex(), 2);
    QVERIFY(editor.fake.prompts.shown.isEmpty());

    // Leaving a tab other than Options runs the check too.
    editor.clickTab(4);
    QCOMPARE(editor.fake.prompts.shown, QStringList{CheckMessage});
    QCOMPARE(editor.tabs()->currentIndex(), 0);
}

// keyClicks types one key at a time, so the filter acts on each key: "12345" keeps four digits. A
// paste behaves differently: "2x" is refused whole and leaves "1", while "45" after "123" is cut
// to "1234".
void TestMainForm::sizeFieldsTakeDigitsOnly_data()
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

void TestMainForm::sizeFieldsTakeDigitsOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);

    Editor editor;
    // Both size fields must behave the same; each is cleared first because the editor opens with
    // 800 and 600 in them.
    for (const char* name : {"WEdit", "HEdit"}) {
        auto* field = editor.find<QLineEdit>(name);
        field->clear();
        QTest::keyClicks(field, typed);
        if (!pasted.isEmpty()) {
            // The paste goes through the global clipboard, so the field's own paste filtering is
            // exercised; rows with nothing to paste skip this step.
            QGuiApplication::clipboard()->setText(pasted);
            field->paste();
        }
        QCOMPARE(field->text(), expected);
        // With no context menu, pasting is left to the keyboard or paste().
        QCOMPARE(field->contextMenuPolicy(), Qt::NoContextMenu);
    }
}

void TestMainForm::maximizeLocksTheSize()
{
    Editor editor;
    auto* width = editor.find<QLineEdit>("WEdit");
    auto* height = editor.find<QLineEdit>("HEdit");
    auto* maximize = editor.find<QCheckBox>("MaxBukBox");
    // An invalid width is set first to show that ticking the box replaces it.
    width->setText(QStringLiteral("0"));
    height->setText(QStringLiteral("1024"));

    maximize->click();
    // Ticking resets both fields to 800 by 600 and disables them, so the tab click that follows
    // passes the check even though the width was 0 just before.
    QCOMPARE(width->text(), QStringLiteral("800"));
    QCOMPARE(height->text(), QStringLiteral("600"));
    QVERIFY(!width->isEnabled() && !height->isEnabled());
    editor.clickTab(1);
    QVERIFY(editor.fake.prompts.shown.isEmpty());

    // Unticking enables the fields again but keeps the 800 by 600 values.
    maximize->click();
    QVERIFY(width->isEnabled() && height->isEnabled());
    QCOMPARE(width->text(), QStringLiteral("800"));
    QCOMPARE(height->text(), QStringLiteral("600"));
}

void TestMainForm::titleIsMirroredIntoFileName()
{
    Editor editor;
    auto* title = editor.find<QLineEdit>("CaptionEdit");
    auto* fileName = editor.find<QLineEdit>("Edit1");

    // The keys are appended to the default title "Quillora File", and each change is copied into
    // the file name.
    QTest::keyClicks(title, QStringLiteral(" 2"));
    QCOMPARE(fileName->text(), QStringLiteral("Quillora File 2"));

    // The copying runs one way only: editing the file name leaves the title alone.
    fileName->setText(QStringLiteral("book"));
    QCOMPARE(title->text(), QStringLiteral("Quillora File 2"));

    // Clearing the title empties the file name too, and leaving the tab then fails the check.
    title->clear();
    QVERIFY(fileName->text().isEmpty());
    editor.clickTab(2);
    QCOMPARE(editor.fake.prompts.shown, QStringList{CheckMessage});
    QCOMPARE(editor.tabs()->currentIndex(), 0);
}

void TestMainForm::closingAsksToSave_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");

    // The answer is stored as an int column and cast back to Prompts::Answer when queued; Yes and
    // No both let the window close, while Cancel keeps it open.
    QTest::newRow("Yes") << int(Prompts::Answer::Yes) << true;
    QTest::newRow("No") << int(Prompts::Answer::No) << true;
    QTest::newRow("Cancel") << int(Prompts::Answer::Cancel) << false;
}

void TestMainForm::closingAsksToSave()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);

    Editor editor;
    editor.find<QLineEdit>("CaptionEdit")->setText(QStringLiteral("My book"));
    // Queues the answer the fake prompts return for the next yes/no/cancel question.
    editor.fake.prompts.yesNoCancelAnswers << Prompts::Answer(answer);

    editor.find<QPushButton>("ExitBut")->click();
    QCOMPARE(
        editor.fake.prompts.shown,
        QStringList{QStringLiteral("yes/no/cancel: Would You like to save project before exit?")});
    QCOMPARE(editor.form.isVisible(), !closes);
    // Whatever the answer, the title the author typed is left unchanged.
    QCOMPARE(editor.find<QLineEdit>("CaptionEdit")->text(), QStringLiteral("My book"));
}

void TestMainForm::focusColouring()
{
    Editor editor;
    const auto base = [&](const char* name) {
        return editor.find(name)->palette().color(QPalette::Base);
    };
    // Qt::lightGray is the silver used for fields that do not hold the focus; URlEdit starts white
    // while the other two start silver.
    const QColor silver(Qt::lightGray);
    QCOMPARE(base("CaptionEdit"), silver);
    QCOMPARE(base("URlEdit"), QColor(Qt::white));
    QCOMPARE(base("Edit2"), silver);

    QWidget* url = editor.find("URlEdit");
    // The focus events are sent straight to the widget, so the test needs no active window for
    // setFocus to work.
    QFocusEvent in(QEvent::FocusIn);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(url, &in);
    QCOMPARE(base("URlEdit"), QColor(Qt::white));
    QApplication::sendEvent(url, &out);
    QCOMPARE(base("URlEdit"), silver);

    // A toolbar caption reads as a label again when left, its caret after the first character.
    auto* caption = editor.find<QLineEdit>("ForwardCap");
    QApplication::sendEvent(caption, &in);
    QCOMPARE(caption->palette().color(QPalette::Base), QColor(Qt::white));
    // Everything is selected before leaving, so the test can check that the selection is cleared
    // on focus out.
    caption->selectAll();
    QApplication::sendEvent(caption, &out);
    QCOMPARE(caption->palette().color(QPalette::Base),
             caption->parentWidget()->palette().color(QPalette::Window));
    QVERIFY(!caption->hasSelectedText());
    QCOMPARE(caption->cursorPosition(), 1);
}

void TestMainForm::hoverStyling()
{
    Editor editor;
    auto* exit = editor.find<QAbstractButton>("ExitBut");
    auto* reload = editor.find<QAbstractButton>("ReldBut");
    editor.form.setActiveTab(1);
    // A move at (5, 5), inside each button's rectangle, with no mouse button held.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    for (QAbstractButton* button : {exit, reload}) {
        QApplication::sendEvent(button, &move);
        QVERIFY2(HoverStyling::isHighlighted(button), qPrintable(button->objectName()));
    }

    // The status bar resets Exit and the settings buttons, not the Files tab's own.
    QApplication::sendEvent(editor.find("SB"), &move);
    QVERIFY(!HoverStyling::isHighlighted(exit));
    QVERIFY(HoverStyling::isHighlighted(reload));
    // Moving over the Files tab's sheet clears the highlight the status bar left on the reload
    // button.
    QApplication::sendEvent(editor.find("TabSheet2"), &move);
    QVERIFY(!HoverStyling::isHighlighted(reload));
}

void TestMainForm::headerLinks()
{
    Editor editor;
    // Clicking the header label opens the product's web address through the fake desktop, which
    // records it.
    QTest::mouseClick(editor.find("MainLabel"), Qt::LeftButton);
    QCOMPARE(editor.fake.desktop.opened, QStringList{ProductInfo::WebAddress});
    for (const char* name : {"NewPRBut", "OpenPRBut", "SavPrBut", "AbBut"})
        QVERIFY2(editor.find(name)->isVisible(), name);
}

void TestMainForm::everyControlIsNamed()
{
    Editor editor;
    // A label with a buddy names that buddy, so buddies count as named controls.
    QSet<const QWidget*> buddies;
    for (const QLabel* label : editor.form.findChildren<QLabel*>())
        if (label->buddy())
            buddies.insert(label->buddy());

    // findChildren returns every descendant, not only direct children.
    const auto inputs = editor.form.findChildren<QWidget*>();
    int checked = 0;
    for (const QWidget* widget : inputs) {
        // Only the window's own controls: Qt's inner parts of a control carry no name.
        if (widget->objectName().isEmpty())
            continue;
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        // Buttons, line edits, text edits, combo boxes and item views count as inputs; every other
        // named widget is skipped.
        const bool isInput = button || qobject_cast<const QLineEdit*>(widget) ||
                             widget->inherits("QTextEdit") || widget->inherits("QComboBox") ||
                             widget->inherits("QAbstractItemView");
        if (!isInput)
            continue;
        ++checked;
        // Any one of an accessible name, a buddy label or, for buttons, a visible text is enough.
        const bool named = !widget->accessibleName().isEmpty() || buddies.contains(widget) ||
                           (button && !button->text().isEmpty());
        QVERIFY2(named, qPrintable(widget->objectName()));
    }
    // Ensures the loop checked at least one control, so the test cannot pass by finding nothing.
    QVERIFY(checked > 0);
}

void TestMainForm::aboutTextLinksOpen()
{
    Editor editor;
    auto* memo = editor.find<LinkTextEdit>("AboutMemo");
    memo->setPlainText(QStringLiteral("Read more at www.example.org today"));
    QTextCursor cursor(memo->document());
    const QPoint onLink = memo->cursorRect((cursor.setPosition(18), cursor)).center();
    const QPoint onWord = memo->cursorRect((cursor.setPosition(2), cursor)).center();
    // The address comes back exactly as written, with no scheme added.
    QCOMPARE(memo->addressAt(onLink), QStringLiteral("www.example.org"));

    // A click on a plain word opens nothing; only a click on the link hands its text to the
    // desktop.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, onWord);
    QVERIFY(editor.fake.desktop.opened.isEmpty());
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, onLink);
    QCOMPARE(editor.fake.desktop.opened, QStringList{"www.example.org"});
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
