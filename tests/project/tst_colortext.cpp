/*
 * Tests ColorToText and TextToColor, which convert between a 32-bit colour value and its text. A
 * value in the name table comes out as its name, and any other value as a dollar sign with eight
 * upper-case hex digits. Reading accepts names in any case, dollar or 0x hex, and decimal. It
 * returns a ColorReading whose color is set and error empty on success, or whose color is unset
 * with a message otherwise. Every name in the table is read back, so both directions of the table
 * are checked together.
 */
#include "project/core/ColorText.h"

#include <QTest>

// Colour texts: the name table both ways, numbers in both forms, and the message for anything
// else.
class TestColorText : public QObject {
    Q_OBJECT

private slots:
    void toText_data();
    void toText();
    void fromText_data();
    void fromText();
    void everyNameReadsBackToItself();
    void notAColour_data();
    void notAColour();
};

void TestColorText::toText_data()
{
    QTest::addColumn<quint32>("color");
    QTest::addColumn<QString>("text");

    QTest::newRow("fixed") << quint32(0x800000) << "clNavy";
    QTest::newRow("red is the low byte") << quint32(0x0000FF) << "clRed";
    QTest::newRow("extra fixed") << quint32(0xF0CAA6) << "clSkyBlue";
    QTest::newRow("system") << quint32(0x80000005) << "clWindow";
    QTest::newRow("system index 0") << quint32(0x80000000) << "clScrollBar";
    QTest::newRow("default") << quint32(0x20000000) << "clDefault";
    QTest::newRow("none") << quint32(0x1FFFFFFF) << "clNone";
    // Not in the table, so the value is written as hex digits padded to eight with leading zeros.
    QTest::newRow("unnamed, eight upper-case digits") << quint32(0xC08040) << "$00C08040";
    QTest::newRow("unnamed high") << quint32(0xFFFFFFFF) << "$FFFFFFFF";
}

void TestColorText::toText()
{
    QFETCH(quint32, color);
    QFETCH(QString, text);
    QCOMPARE(ColorToText(color), text);
}

void TestColorText::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("color");

    QTest::newRow("name") << "clNavy" << quint32(0x800000);
    QTest::newRow("name in any case") << "CLnAVY" << quint32(0x800000);
    QTest::newRow("dollar hex") << "$00C08040" << quint32(0xC08040);
    QTest::newRow("0x hex") << "0x00c08040" << quint32(0xC08040);
    QTest::newRow("decimal") << "255" << quint32(0xFF);
    QTest::newRow("system by number") << "$80000005" << quint32(0x80000005);
    // A negative decimal is not refused: -1 comes back with all 32 bits set.
    QTest::newRow("negative decimal wraps") << "-1" << quint32(0xFFFFFFFF);
}

void TestColorText::fromText()
{
    QFETCH(QString, text);
    QFETCH(quint32, color);
    const ColorReading reading = TextToColor(text);
    QVERIFY(reading.error.isEmpty());
    // color is an optional, so comparing it with an optional that holds the value also fails when
    // nothing was read.
    QCOMPARE(reading.color, std::optional<ColorValue>(color));
}

void TestColorText::everyNameReadsBackToItself()
{
    const QStringList names{"clBlack",
                            "clMaroon",
                            "clGreen",
                            "clOlive",
                            "clNavy",
                            "clPurple",
                            "clTeal",
                            "clGray",
                            "clSilver",
                            "clRed",
                            "clLime",
                            "clYellow",
                            "clBlue",
                            "clFuchsia",
                            "clAqua",
                            "clWhite",
                            "clMoneyGreen",
                            "clSkyBlue",
                            "clCream",
                            "clMedGray",
                            "clActiveBorder",
                            "clActiveCaption",
                            "clAppWorkSpace",
                            "clBackground",
                            "clBtnFace",
                            "clBtnHighlight",
                            "clBtnShadow",
                            "clBtnText",
                            "clCaptionText",
                            "clGradientActiveCaption",
                            "clGradientInactiveCaption",
                            "clGrayText",
                            "clHighlight",
                            "clHighlightText",
                            "clHotLight",
                            "clInactiveBorder",
                            "clInactiveCaption",
                            "clInactiveCaptionText",
                            "clInfoBk",
                            "clInfoText",
                            "clMenu",
                            "clMenuBar",
                            "clMenuHighlight",
                            "clMenuText",
                            "clScrollBar",
                            "cl3DDkShadow",
                            "cl3DLight",
                            "clWindow",
                            "clWindowFrame",
                            "clWindowText",
                            "clDefault",
                            "clNone"};
    QSet<quint32> values;
    for (const QString& name : names) {
        // Each name is read in lower case, which checks case-insensitive reading, and must be
        // written back in its table spelling.
        const ColorReading reading = TextToColor(name.toLower());
        QVERIFY2(reading.color, qPrintable(name));
        QCOMPARE(ColorToText(*reading.color), name);
        values.insert(*reading.color);
    }
    // Equal counts show that each name gives its own value, so no two names share one.
    QCOMPARE(values.size(), names.size());
}

void TestColorText::notAColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("word") << "navy";
    QTest::newRow("empty") << "";
    QTest::newRow("trailing letters") << "12a";
    // This is one past the largest 32-bit unsigned value, so it is refused rather than wrapped.
    QTest::newRow("too large") << "4294967296";
}

void TestColorText::notAColour()
{
    QFETCH(QString, text);
    const ColorReading reading = TextToColor(text);
    QVERIFY(!reading.color);
    // Each failure has the same message shape and quotes the text as given, whether it is a word,
    // has trailing letters or is out of range.
    QCOMPARE(reading.error, QStringLiteral("'%1' is not a valid integer value").arg(text));
}

// No application object is created, since only functions on values and strings are called.
QTEST_APPLESS_MAIN(TestColorText)
#include "tst_colortext.moc"
