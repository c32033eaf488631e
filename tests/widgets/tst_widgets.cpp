/*
 * Tests three small widgets, each against a real shown window where input matters: UpDown arrows
 * stepping a read-only number field within 1 to 9, Contrast choosing readable text and link
 * colours for any background, and ClickLabel emitting clicked only for a whole left click inside
 * it. The data functions supply one row per case, and the test functions fetch each row's columns
 * by name.
 */
#include "widgets/ClickLabel.h"
#include "widgets/Contrast.h"
#include "widgets/UpDown.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// Finds one of the UpDown's arrow buttons by its accessible name, "Up" or "Down"; it returns null
// when none matches, and the caller's QVERIFY then fails the row instead of crashing.
QToolButton* arrow(UpDown& arrows, const char* name)
{
    for (QToolButton* button : arrows.findChildren<QToolButton*>())
        if (button->accessibleName() == QLatin1String(name))
            return button;
    return nullptr;
}

} // namespace

class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void arrowsStepWithinTheirEnds_data();
    void arrowsStepWithinTheirEnds();
    void textStaysReadableOnAnyBackground_data();
    void textStaysReadableOnAnyBackground();
    void labelReportsOnlyALeftClickInside();
};

void TestWidgets::arrowsStepWithinTheirEnds_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("expected");
    // Counts how many times UpDown::changed fires for the gesture: 1 for a real step, 0 when the
    // value is already at an end.
    QTest::addColumn<int>("changes");

    QTest::newRow("up click") << "3"
                              << "click Up"
                              << "4" << 1;
    QTest::newRow("down click") << "3"
                                << "click Down"
                                << "2" << 1;
    QTest::newRow("up key") << "3"
                            << "key Up"
                            << "4" << 1;
    QTest::newRow("down key") << "3"
                              << "key Down"
                              << "2" << 1;
    QTest::newRow("up at the top") << "9"
                                   << "click Up"
                                   << "9" << 0;
    QTest::newRow("down at the bottom") << "1"
                                        << "key Down"
                                        << "1" << 0;
    // A field holding no number (a project written by hand) counts as the lowest value.
    QTest::newRow("no number") << "soon"
                               << "click Up"
                               << "2" << 1;
    // A value above the top is expected to be taken as 9 before stepping, so 40 goes down to 8,
    // not 39.
    QTest::newRow("past the top") << "40"
                                  << "click Down"
                                  << "8" << 1;
}

void TestWidgets::arrowsStepWithinTheirEnds()
{
    QFETCH(QString, shown);
    QFETCH(QString, gesture);
    QWidget window;
    auto* field = new QLineEdit(shown, &window);
    auto* arrows = new UpDown(field, 1, 9, &window);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(arrows);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy changed(arrows, &UpDown::changed);

    // Takes the gesture's second word, so "click Up" gives "Up".
    const QString direction = gesture.section(u' ', 1);
    if (gesture.startsWith(QLatin1String("click"))) {
        QToolButton* button = arrow(*arrows, direction == QLatin1String("Up") ? "Up" : "Down");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    } else {
        // Keys go to whichever widget has focus, so the test waits, retrying, until focus has
        // actually reached the arrows before sending the key.
        arrows->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), arrows);
        QTest::keyClick(QApplication::focusWidget(),
                        direction == QLatin1String("Up") ? Qt::Key_Up : Qt::Key_Down);
    }
    QTEST(field->text(), "expected");
    QTEST(int(changed.size()), "changes");
    // The field must stay read-only after the step, so the number changes only through the arrows.
    QVERIFY(field->isReadOnly());
}

void TestWidgets::textStaysReadableOnAnyBackground_data()
{
    QTest::addColumn<QColor>("background");
    // Covers light, mid-grey, dark and saturated backgrounds.
    for (const char* name : {"white", "silver", "gray", "black", "navy", "yellow", "#3c3c3c"})
        QTest::newRow(name) << QColor(QLatin1String(name));
}

void TestWidgets::textStaysReadableOnAnyBackground()
{
    QFETCH(QColor, background);
    QPalette palette;
    Contrast::setBackground(palette, QPalette::Base, background, QPalette::Text);
    // Base must equal the background in all three colour groups, and Text must reach 4.5:1 against
    // it in each, including Disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(palette.color(group, QPalette::Base), background);
        // WCAG's 4.5:1 for body text.
        QVERIFY2(Contrast::ratio(palette.color(group, QPalette::Text), background) >= 4.5,
                 qPrintable(palette.color(group, QPalette::Text).name()));
    }
    // Disabled text must still look held off: not the same colour as enabled text.
    QVERIFY(palette.color(QPalette::Disabled, QPalette::Text) !=
            palette.color(QPalette::Active, QPalette::Text));
    // Link colours are held to 3:1, a lower bar than body text.
    QVERIFY(Contrast::ratio(Contrast::linkOn(background), background) >= 3.0);
}

void TestWidgets::labelReportsOnlyALeftClickInside()
{
    ClickLabel label(QStringLiteral("logo"));
    label.resize(80, 20);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QSignalSpy clicked(&label, &ClickLabel::clicked);
    // A right click must not count.
    QTest::mouseClick(&label, Qt::RightButton, {}, label.rect().center());
    QCOMPARE(clicked.size(), 0);
    // Pressed inside, let go outside: the reader changed their mind.
    QTest::mousePress(&label, Qt::LeftButton, {}, label.rect().center());
    // The point (200, 50) lies outside the 80 by 20 label.
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(200, 50));
    QCOMPARE(clicked.size(), 0);
    QTest::mouseClick(&label, Qt::LeftButton, {}, label.rect().center());
    QCOMPARE(clicked.size(), 1);
}

// Creates the application object that the widgets need and runs every private slot above as a
// test.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
