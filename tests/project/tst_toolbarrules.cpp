/*
 * Checks two toolbar rules: how a stored colour text is matched to an entry of the colour
 * drop-down, and what becomes of a button's separator tick when the button is hidden. Each _data
 * slot feeds its rows to the slot of the same name.
 */
#include "project/core/ToolbarColors.h"
#include "project/core/ToolbarSeparators.h"

#include <QTest>

class TestToolbarRules : public QObject {
    Q_OBJECT

private slots:
    void colourByColourText_data();
    void colourByColourText();
    void separatorOfHiddenButtonIsDropped_data();
    void separatorOfHiddenButtonIsDropped();
};

void TestToolbarRules::colourByColourText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index"); // -1: none

    // "cl" names match their ToolbarColors entry in any case, and a "$" number matches only a
    // colour the list offers; display names, system colours and other words give no index.
    QTest::newRow("first") << "clBlack" << 0;
    QTest::newRow("silver") << "clSilver" << SilverIndex;
    QTest::newRow("red") << "clRed" << 9;
    QTest::newRow("last") << "clWhite" << 15;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("display name") << "Red" << -1;
    QTest::newRow("other case") << "clred" << 9;
    QTest::newRow("blue as a number, red in the low byte") << "$00FF0000" << 12;
    QTest::newRow("a colour the drop-down does not offer") << "$00C08040" << -1;
    QTest::newRow("a system colour") << "clBtnFace" << -1;
    QTest::newRow("no colour") << "navy" << -1;
}

void TestToolbarRules::colourByColourText()
{
    QFETCH(QString, stored);
    QFETCH(int, index);
    // value_or(-1) turns an empty result into the -1 the rows use for no match.
    QCOMPARE(toolbarColorIndex(stored).value_or(-1), index);
    // For a name that matched, the entry at the index must carry that very name, so a right index
    // cannot come from a wrong entry.
    if (index >= 0 && stored.startsWith(QLatin1String("cl")))
        QCOMPARE(QString::fromLatin1(ToolbarColors[index].storedName).toLower(), stored.toLower());
}

void TestToolbarRules::separatorOfHiddenButtonIsDropped_data()
{
    QTest::addColumn<bool>("buttonShown");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("stillTicked");

    // A hidden button's separator is disabled and loses its tick; a shown button's stays enabled
    // and keeps the tick it had.
    QTest::newRow("shown, ticked") << true << true << true << true;
    QTest::newRow("shown, unticked") << true << false << true << false;
    QTest::newRow("hidden, ticked: dropped") << false << true << false << false;
    QTest::newRow("hidden, unticked") << false << false << false << false;
}

void TestToolbarRules::separatorOfHiddenButtonIsDropped()
{
    QFETCH(bool, buttonShown);
    QFETCH(bool, ticked);
    QFETCH(bool, enabled);
    QFETCH(bool, stillTicked);
    // The extra brackets keep the comma in the braced SeparatorEntry from splitting the macro's
    // arguments.
    QCOMPARE(separatorEntry(buttonShown, ticked), (SeparatorEntry{enabled, stillTicked}));
}

QTEST_APPLESS_MAIN(TestToolbarRules)
#include "tst_toolbarrules.moc"
