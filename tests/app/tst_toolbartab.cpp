/*
 * Tests for the toolbar tab of the project settings, each built on the Tab fixture. Tab builds the
 * tab over a fake platform, registers the focus and hover styling, applies the default project
 * settings and syncs the separator list, in that order. Tests then find controls by object name,
 * click them or type into them. They check two things: the separator rows of SeparBox, and what
 * readInto writes into a fresh ProjectSettings. The file-dialog answers and shown messages go
 * through the fake platform's prompts, so a test can queue a cancel, a good file and a broken file
 * and then read back what was reported.
 */
#include "app/ToolBarTab.h"
#include "support/FakePlatform.h"
#include "support/FindControl.h"
#include "widgets/FocusColouring.h"
#include "widgets/HoverStyling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Members are built in declaration order, so fake exists before tab is handed fake.platform;
// putting tab first would pass it an unbuilt platform.
struct Tab {
    FakePlatform fake;
    FocusColouring colouring;
    HoverStyling hover;
    ToolBarTab tab{fake.platform};

    Tab()
    {
        tab.registerStyling(colouring, hover);
        tab.apply(ProjectSettings::defaults({}, {}, {}));
        tab.syncSeparators();
    }
    template <typename T = QWidget> T* find(const char* name) { return findControl<T>(tab, name); }
    QListWidgetItem* entry(int row) { return find<QListWidget>("SeparBox")->item(row); }
    bool enabled(int row) { return entry(row)->flags() & Qt::ItemIsEnabled; }
    bool ticked(int row) { return entry(row)->checkState() == Qt::Checked; }
    // Encodes every separator row as two characters: 'E' or '-' for enabled, then 'x' or '.' for
    // ticked. For example, "E.E.-." means rows 0 and 1 are enabled and unticked, and row 2 is
    // disabled and unticked.
    QString entries()
    {
        QString state;
        for (int row = 0; row < SeparatorCount; ++row)
            state += QString(enabled(row) ? u'E' : u'-') + QString(ticked(row) ? u'x' : u'.');
        return state;
    }
    // Reads into a fresh ProjectSettings on each call, so the result shows the widgets as they
    // stand now, not as they were when the tab was applied.
    ProjectSettings settings()
    {
        ProjectSettings s;
        tab.readInto(s);
        return s;
    }
};

} // namespace

class TestToolBarTab : public QObject {
    Q_OBJECT

private slots:
    void separatorsFollowTheButtons();
    void pictureButtonTogglesItsRow();
    void separatorOfHiddenButtonIsDropped();
    void exitHasNoSeparator();
    void colourText();
    void aStoredColourOutsideTheSixteen_data();
    void aStoredColourOutsideTheSixteen();
    void logoPicture();
};

void TestToolBarTab::separatorsFollowTheButtons()
{
    Tab t;
    // Reload, Stop and Find are out of the toolbar by default.
    QCOMPARE(t.entries(), QStringLiteral("E.E.-.-.E.E.-.E."));
    QCOMPARE(t.entry(4)->text(), QStringLiteral("Start Page"));
}

void TestToolBarTab::pictureButtonTogglesItsRow()
{
    Tab t;
    auto* reloadBox = t.find<QCheckBox>("RelBox");
    // One click on the picture button checks RelBox and enables row 2 without ticking it. A second
    // click reverses both.
    t.find<QToolButton>("SpeedButton3")->click();
    QVERIFY(reloadBox->isChecked());
    QVERIFY(t.enabled(2));
    QVERIFY(!t.ticked(2));

    t.find<QToolButton>("SpeedButton3")->click();
    QVERIFY(!reloadBox->isChecked());
    QVERIFY(!t.enabled(2));
}

void TestToolBarTab::separatorOfHiddenButtonIsDropped()
{
    Tab t;
    auto* printBox = t.find<QCheckBox>("PrinBox");
    t.entry(5)->setCheckState(Qt::Checked);
    QVERIFY(t.settings().separators[5]);

    // Hiding the button disables and unticks its row. Showing it again re-enables the row but does
    // not bring the tick back.
    printBox->click();
    QVERIFY(!t.enabled(5));
    QVERIFY(!t.ticked(5));
    printBox->click();
    QVERIFY(t.enabled(5));
    QVERIFY(!t.ticked(5));

    // A project that ticks the separator after a button it leaves out opens with it dropped.
    ProjectSettings stored = ProjectSettings::defaults({}, {}, {});
    // Button 6 hidden with separator 6 ticked is a combination the tab refuses: both the list row
    // and readInto lose the tick.
    stored.toolBar.buttonShown[6] = false;
    stored.separators[6] = true;
    t.tab.apply(stored);
    QVERIFY(!t.enabled(6));
    QVERIFY(!t.settings().separators[6]);
}

void TestToolBarTab::exitHasNoSeparator()
{
    Tab t;
    t.entry(7)->setCheckState(Qt::Checked);
    const QString before = t.entries();
    // Toggling Exit either way, by its picture button or its checkbox, leaves every row's state as
    // it was.
    t.find<QToolButton>("SpeedButton7")->click();
    QVERIFY(!t.find<QCheckBox>("ExBox")->isChecked());
    QCOMPARE(t.entries(), before);
    t.find<QCheckBox>("ExBox")->click();
    QCOMPARE(t.entries(), before);
}

void TestToolBarTab::colourText()
{
    Tab t;
    auto* picker = t.find<QComboBox>("ColorDialog");
    // By default the picker is disabled, shows Silver, and no colour text is saved.
    QVERIFY(!picker->isEnabled());
    QCOMPARE(picker->currentText(), QStringLiteral("Silver"));
    QVERIFY(t.settings().toolbarColor.text.isEmpty());

    // Choosing the custom option enables the picker, but nothing is saved until a colour is
    // picked.
    t.find<QRadioButton>("CustColorBox")->click();
    QVERIFY(picker->isEnabled());
    QVERIFY(t.settings().toolbarColor.text.isEmpty());

    picker->setCurrentIndex(picker->findText(QStringLiteral("Red")));
    QCOMPARE(t.settings().toolbarColor.text, QStringLiteral("clRed"));
    // Switching away keeps the picked text and clears the custom flag.
    t.find<QRadioButton>("RadioButton2")->click();
    QVERIFY(!picker->isEnabled());
    QCOMPARE(t.settings().toolbarColor.text, QStringLiteral("clRed"));
    QVERIFY(!t.settings().toolbarColor.custom);
}

void TestToolBarTab::aStoredColourOutsideTheSixteen_data()
{
    QTest::addColumn<QString>("stored");
    // None of these strings is one of the picker's sixteen named colours.
    QTest::newRow("a number") << "$00C08040";
    QTest::newRow("a system colour") << "clBtnFace";
    QTest::newRow("a negative number") << "-1";
    QTest::newRow("no colour at all") << "navy";
}

// The author's own colour shows as what it is and is saved back; picking Silver, or any of the
// sixteen, from the keyboard is then taken, and going back to the stored entry restores it.
void TestToolBarTab::aStoredColourOutsideTheSixteen()
{
    QFETCH(QString, stored);
    Tab t;
    // Shown, so that setFocus and the key clicks reach the picker.
    t.tab.show();
    ProjectSettings project = ProjectSettings::defaults({}, {}, {});
    project.toolbarColor.custom = true;
    project.toolbarColor.text = stored;
    t.tab.apply(project);
    auto* picker = t.find<QComboBox>("ColorDialog");
    QCOMPARE(picker->currentText(), QStringLiteral("Custom: ") + stored);
    QCOMPARE(t.settings().toolbarColor.text, stored);

    picker->setFocus();
    // Type-ahead on the combo box selects the entry whose text is typed.
    QTest::keyClicks(picker, QStringLiteral("Silver"));
    QCOMPARE(picker->currentText(), QStringLiteral("Silver"));
    QCOMPARE(t.settings().toolbarColor.text, QStringLiteral("clSilver"));
    // End moves to the last entry, the stored colour, and the stored text is saved again.
    QTest::keyClick(picker, Qt::Key_End);
    QCOMPARE(t.settings().toolbarColor.text, stored);

    // A project with one of the sixteen leaves no entry of an earlier one behind.
    project.toolbarColor.text = QStringLiteral("clSilver");
    t.tab.apply(project);
    // Sixteen entries remain, so the earlier custom entry was removed.
    QCOMPARE(picker->count(), 16);
    QCOMPARE(picker->currentText(), QStringLiteral("Silver"));
}

void TestToolBarTab::logoPicture()
{
    Tab t;
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.bmp"));
    // A real 40 by 20 picture, and an empty file named as a JPEG that cannot be read as one.
    QImage(40, 20, QImage::Format_RGB32).save(logo, "BMP");
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    QFile(broken).open(QIODevice::WriteOnly);
    auto* preview = t.find<QLabel>("LogoImage");
    // Captured before any load, to compare against after a load and after a clear.
    const QImage builtIn = preview->pixmap().toImage();

    // The answers are used in order: a cancel, then the good picture, then the broken one.
    t.fake.prompts.fileAnswers << std::nullopt << logo << broken;
    auto* load = t.find<QPushButton>("Button1");
    load->click(); // cancelled
    QVERIFY(t.settings().toolBar.logoPath.isEmpty());
    // The fake records each dialog as its title and filter joined by " | ".
    QCOMPARE(t.fake.prompts.dialogs.first(),
             QStringLiteral("Select the image for logo... | Image "
                            "files|*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.svg;*.webp"));

    load->click();
    QCOMPARE(t.settings().toolBar.logoPath, logo);
    QVERIFY(preview->pixmap().toImage() != builtIn);

    load->click(); // a file that is no picture: reported, nothing changes
    QCOMPARE(t.fake.prompts.shown.size(), 1);
    QVERIFY(t.fake.prompts.shown.first().startsWith(QStringLiteral("error: ")));
    QCOMPARE(t.settings().toolBar.logoPath, logo);

    // The clear button empties the path and brings back the built-in preview.
    t.find<QPushButton>("Button2")->click();
    QVERIFY(t.settings().toolBar.logoPath.isEmpty());
    QCOMPARE(preview->pixmap().toImage(), builtIn);
}

QTEST_MAIN(TestToolBarTab)
#include "tst_toolbartab.moc"
