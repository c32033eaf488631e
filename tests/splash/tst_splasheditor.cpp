/*
 * Tests SplashEditor, the options page with a start side and a close side. Each side is a Side
 * holding its panel, type buttons, and picture and message fields. The combo box "SlashBox"
 * chooses which side's panel shows, and selectStartOptions drives it from code. Within a side the
 * type buttons show the picture panel, the message panel or neither, and the entered values
 * survive a switch. readInto copies the chosen types into ProjectSettings, and the editor is built
 * on a FakePrompts.
 */
#include "splash/ui/SplashEditor.h"
#include "support/FakePlatform.h"
#include "support/FindControl.h"
#include "widgets/UpDown.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

class TestSplashEditor : public QObject {
    Q_OBJECT

private slots:
    void selectorShowsOneSetOfOptions();
    void typingIntoTheSelectorChangesNothing_data();
    void typingIntoTheSelectorChangesNothing();
    void typeShowsItsOptionsAndKeepsValues();
    void secondsStopAtTheirEnds();
};

void TestSplashEditor::selectorShowsOneSetOfOptions()
{
    FakePrompts prompts;
    SplashEditor editor(prompts);
    // Shown, since isVisible is false for any widget whose window is hidden.
    editor.show();
    auto* selector = findControl<QComboBox>(editor, "SlashBox");
    QWidget* start = editor.startSide().panel;
    QWidget* close = editor.closeSide().panel;
    // The start options show first.
    QVERIFY(start->isVisible() && !close->isVisible());

    // Entry 1 is the close options.
    selector->setCurrentIndex(1);
    QVERIFY(!start->isVisible() && close->isVisible());

    // False leaves the selector on its first entry with the start panel hidden; true shows that
    // panel again with the close panel hidden.
    editor.selectStartOptions(false);
    QCOMPARE(selector->currentText(), QStringLiteral("Start options"));
    QVERIFY(!start->isVisible());
    editor.selectStartOptions(true);
    QVERIFY(start->isVisible() && !close->isVisible());
}

void TestSplashEditor::typingIntoTheSelectorChangesNothing_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("endKey");

    // Zero means no key is pressed after the typed text.
    const int none = 0;
    // Each row starts on one entry and types text that names, or begins, the other entry; the
    // selection must not follow.
    QTest::newRow("a letter that starts the other entry") << 1 << "S" << none;
    QTest::newRow("the other entry's start, from the start options") << 0 << "Clo" << none;
    QTest::newRow("the other entry's name and Enter")
        << 0 << "Close options" << int(Qt::Key_Return);
    QTest::newRow("the other entry's name, then Tab away")
        << 1 << "Start options" << int(Qt::Key_Tab);
    QTest::newRow("text naming no entry, then Tab away") << 0 << "Both" << int(Qt::Key_Tab);
}

void TestSplashEditor::typingIntoTheSelectorChangesNothing()
{
    QFETCH(int, entry);
    QFETCH(QString, typed);
    QFETCH(int, endKey);

    FakePrompts prompts;
    SplashEditor editor(prompts);
    editor.show();
    // Key clicks go to the focused widget, so the editor must be the active window.
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto* selector = findControl<QComboBox>(editor, "SlashBox");
    selector->setCurrentIndex(entry);
    selector->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(selector->hasFocus());
    // Selecting all makes the typed text replace the entry's text rather than add to it.
    selector->lineEdit()->selectAll();

    // Keys go to whatever holds focus, here the combo's line edit.
    QTest::keyClicks(QApplication::focusWidget(), typed);
    if (endKey)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(endKey));
    // Only Tab moves focus away from the selector.
    QCOMPARE(selector->hasFocus(), endKey != Qt::Key_Tab);

    // The index and both panels stay as they were before the typing.
    QCOMPARE(selector->currentIndex(), entry);
    QCOMPARE(editor.startSide().panel->isVisible(), entry == 0);
    QCOMPARE(editor.closeSide().panel->isVisible(), entry == 1);
}

void TestSplashEditor::typeShowsItsOptionsAndKeepsValues()
{
    FakePrompts prompts;
    SplashEditor editor(prompts);
    editor.show();
    SplashEditor::Side& side = editor.startSide();
    // Gives two digits, picture panel then message panel, with 1 for visible: "10" means the
    // picture panel alone.
    const auto shown = [&] {
        return QString::number(side.picturePanel->isVisible()) +
               QString::number(side.messagePanel->isVisible());
    };
    // No type is chosen at first, so neither panel shows.
    QCOMPARE(shown(), QStringLiteral("00"));

    side.types->button(int(SplashType::Image))->click();
    QCOMPARE(shown(), QStringLiteral("10"));
    // Set before switching away, then read back after switching to Image again.
    side.pictureEdit->setText(QStringLiteral("/pictures/hello.jpg"));

    side.types->button(int(SplashType::Message))->click();
    QCOMPARE(shown(), QStringLiteral("01"));
    side.types->button(int(SplashType::None))->click();
    QCOMPARE(shown(), QStringLiteral("00"));
    side.types->button(int(SplashType::Image))->click();
    QCOMPARE(side.pictureEdit->text(), QStringLiteral("/pictures/hello.jpg"));

    ProjectSettings settings;
    // Only the start side was given a type, so the close side stays None.
    editor.readInto(settings);
    QCOMPARE(settings.general.startSplash.type, SplashType::Image);
    QCOMPARE(settings.general.closeSplash.type, SplashType::None);
}

void TestSplashEditor::secondsStopAtTheirEnds()
{
    FakePrompts prompts;
    SplashEditor editor(prompts);
    editor.show();
    SplashEditor::Side& side = editor.closeSide();
    // The seconds field is read-only, so typed digits are ignored and only the arrows change it.
    QVERIFY(side.messageSecondsEdit->isReadOnly());
    QTest::keyClicks(side.messageSecondsEdit, QStringLiteral("7"));
    QVERIFY(side.messageSecondsEdit->text().isEmpty());

    const auto arrows = side.messageSecondsArrows->findChildren<QToolButton*>();
    // The first tool button is taken as up and the second as down.
    QToolButton* up = arrows.at(0);
    QToolButton* down = arrows.at(1);
    // 99 plus two steps stops at 100.
    side.messageSecondsArrows->setPosition(99);
    up->click();
    up->click();
    QCOMPARE(side.messageSecondsEdit->text(), QStringLiteral("100"));
    // 1 minus two steps stops at 0.
    side.messageSecondsArrows->setPosition(1);
    down->click();
    down->click();
    QCOMPARE(side.messageSecondsEdit->text(), QStringLiteral("0"));
}

QTEST_MAIN(TestSplashEditor)
#include "tst_splasheditor.moc"
