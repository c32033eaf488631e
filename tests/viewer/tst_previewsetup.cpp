/*
 * Tests for the pure step that turns a project's settings into the reader's PreviewState and
 * ViewerLook, and for reading a toolbar colour from its text. setUpPreview fills a PreviewState
 * that the caller keeps, so twoPreviewsInARow checks that a later set-up overwrites what an
 * earlier one left. navigatedBook builds settings from a root, a flag whose true value gives
 * browser navigation, a start page index and the page list. The colour cases use a palette in
 * which every role has its own colour, so a system colour mapped to the wrong role reads wrong.
 */
#include "support/BookSettings.h"
#include "viewer/core/PreviewSetup.h"

#include <QPalette>
#include <QtTest>

namespace {

// A desktop whose every colour role has a colour of its own, so a system colour read as the
// wrong role shows.
QPalette desktop()
{
    // Stepping 7 per role keeps each channel within 0..255 for every role while giving each role a
    // distinct colour.
    QPalette palette;
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        if (role != QPalette::NoRole)
            palette.setColor(QPalette::ColorRole(role), QColor(7 * role, 255 - 7 * role, 100));
    return palette;
}

// A page in a subfolder, written with a backslash as projects keep it, and a text page.
const QStringList MixedPages = {"a.htm", "sub\\b.html", "c.txt"};

} // namespace

class TestPreviewSetup : public QObject {
    Q_OBJECT
private slots:
    void sequenceMode_data();
    void sequenceMode();
    void browserMode();
    void twoPreviewsInARow();
    void startPageChosen_data();
    void startPageChosen();
    void windowAndTexts();
    void imageSets_data();
    void imageSets();
    void toolbarColorFromText_data();
    void toolbarColorFromText();
};

void TestPreviewSetup::sequenceMode_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("prefix");

    // Each page gets the root and a backslash in front, unless the root already ends in either
    // separator. The file system's root "/" stays as it is.
    QTest::newRow("plain folder") << "/home/author/book"
                                  << "/home/author/book\\";
    QTest::newRow("ending in a backslash") << "/home/author/book\\"
                                           << "/home/author/book\\";
    QTest::newRow("the file system's root") << "/"
                                            << "/";
    QTest::newRow("ending in a slash") << "/home/author/book/"
                                       << "/home/author/book/";
}

void TestPreviewSetup::sequenceMode()
{
    QFETCH(QString, root);
    QFETCH(QString, prefix);
    PreviewState state;
    // Start index 1 picks sub\b.html, and both the start index and the current index are set to
    // it.
    const PreviewSetup setup = setUpPreview(navigatedBook(root, false, 1, MixedPages), state);

    QVERIFY(state.sequenceNavigation);
    QCOMPARE(setup.pageFiles,
             (QStringList{prefix + "a.htm", prefix + "sub\\b.html", prefix + "c.txt"}));
    QCOMPARE(state.startAddress, prefix + "sub\\b.html");
    QCOMPARE(state.startIndex, 1);
    QCOMPARE(state.currentIndex, 1);
    QVERIFY(setup.look.backForwardEnabled);
}

void TestPreviewSetup::browserMode()
{
    PreviewState state;
    const PreviewSetup setup =
        setUpPreview(navigatedBook(QStringLiteral("/b"), true, 2, MixedPages), state);
    // In browser mode no page list is kept for Back and Forward, yet the start address is still
    // built from the start page: /b, a backslash, then c.txt.
    QVERIFY(!state.sequenceNavigation);
    QVERIFY(setup.pageFiles.isEmpty());
    QCOMPARE(state.startAddress, QStringLiteral("/b\\c.txt"));
    QVERIFY(!setup.look.backForwardEnabled);
}

void TestPreviewSetup::twoPreviewsInARow()
{
    PreviewState state;
    setUpPreview(navigatedBook(QStringLiteral("/b"), false, 0, MixedPages), state);
    state.currentIndex = 2; // left on the last page by Forward
    // The second set-up starts at page 1, so currentIndex must be reset from 2 to 1 rather than
    // kept.
    ProjectSettings second = navigatedBook(QStringLiteral("/b"), false, 1, MixedPages);
    second.general.pageTitleInCaption = true;
    second.toolBar.logoLink = QStringLiteral("https://example.org");
    setUpPreview(second, state);
    QCOMPARE(state.startIndex, 1);
    QCOMPARE(state.currentIndex, 1);
    QVERIFY(state.pageTitleInCaption);
    QCOMPARE(state.logoLink, QStringLiteral("https://example.org"));

    // When the defaults are set up again, the caption flag and logo link from the previous set-up
    // must not survive.
    setUpPreview(navigatedBook(QStringLiteral("/b"), false, 0, MixedPages), state);
    QVERIFY(!state.pageTitleInCaption);
    QCOMPARE(state.logoLink,
             navigatedBook(QStringLiteral("/b"), false, 0, MixedPages).toolBar.logoLink);
}

void TestPreviewSetup::startPageChosen_data()
{
    QTest::addColumn<int>("startText");
    QTest::addColumn<bool>("chosen");

    // The start text indexes the three-page list. -1 and 3, which is past the end, give no start
    // page.
    QTest::newRow("none") << -1 << false;
    QTest::newRow("first") << 0 << true;
    QTest::newRow("last") << 2 << true;
    QTest::newRow("past the list") << 3 << false;
}

void TestPreviewSetup::startPageChosen()
{
    QFETCH(int, startText);
    QTEST(chosenStartPage(navigatedBook(QStringLiteral("/b"), false, startText, MixedPages))
              .has_value(),
          "chosen");
}

void TestPreviewSetup::windowAndTexts()
{
    ProjectSettings settings = navigatedBook(QStringLiteral("/b"), false, 0, MixedPages);
    // A width of 1024 is taken as it is. The height "x" is no number, and the test expects 600 in
    // its place.
    settings.general.windowWidth = QStringLiteral("1024");
    settings.general.windowHeight = QStringLiteral("x");
    settings.general.contextMenuAllowed = true;
    settings.general.icon = QStringLiteral("/art/book.ico");
    // An empty caption stays empty and does not fall back to the default.
    settings.buttonCaptions[int(ToolbarButton::Find)] = QString();
    settings.buttonCaptions[int(ToolbarButton::Back)] = QStringLiteral("Zurück");
    settings.toolBar.raisedButtons = true;
    // With custom colours off, the colour text is passed on unread as look.colorText.
    settings.toolbarColor.custom = false;
    settings.toolbarColor.text = QStringLiteral("clRed");
    settings.separators.fill(false);
    settings.separators[3] = true;

    PreviewState state;
    const ViewerLook look = setUpPreview(settings, state).look;
    QCOMPARE(look.caption, QStringLiteral("My Book"));
    QCOMPARE(state.bookTitle, QStringLiteral("My Book"));
    QCOMPARE(look.iconPath, QStringLiteral("/art/book.ico"));
    QCOMPARE(look.width, 1024);
    QCOMPARE(look.height, 600);
    QVERIFY(state.contextMenuAllowed);
    QCOMPARE(look.captions[int(ToolbarButton::Back)], QStringLiteral("Zurück"));
    QCOMPARE(look.captions[int(ToolbarButton::Find)], QString());
    QCOMPARE(look.visible, settings.toolBar.buttonShown);
    // Raised buttons in the settings give a look that is not flat.
    QVERIFY(!look.flat);
    QCOMPARE(look.colorText, QStringLiteral("clRed"));
    QCOMPARE(state.separators, settings.separators);
}

void TestPreviewSetup::imageSets_data()
{
    QTest::addColumn<bool>("big");
    QTest::addColumn<bool>("colourOnFocus");
    QTest::addColumn<ImageSet>("normal");
    QTest::addColumn<int>("hot"); // -1: none
    QTest::addColumn<bool>("captionsBelow");

    QTest::newRow("small") << false << false << ImageSet::SmallColour << -1 << false;
    // Colour on focus shows the grey set normally and the matching colour set as the hot set;
    // without it there is no hot set. Big buttons also put captions below.
    QTest::newRow("small, colour on focus")
        << false << true << ImageSet::SmallGrey << int(ImageSet::SmallColour) << false;
    QTest::newRow("big") << true << false << ImageSet::BigColour << -1 << true;
    QTest::newRow("big, colour on focus")
        << true << true << ImageSet::BigGrey << int(ImageSet::BigColour) << true;
}

void TestPreviewSetup::imageSets()
{
    QFETCH(bool, big);
    QFETCH(bool, colourOnFocus);
    QFETCH(int, hot);
    ProjectSettings settings = navigatedBook(QStringLiteral("/b"), true, 0, MixedPages);
    settings.toolBar.bigButtons = big;
    settings.toolBar.greyUntilHovered = colourOnFocus;
    PreviewState state;
    const ViewerLook look = setUpPreview(settings, state).look;
    QTEST(look.normalImages, "normal");
    QCOMPARE(look.hotImages.has_value() ? int(*look.hotImages) : -1, hot);
    QTEST(look.captionsBelow, "captionsBelow");
    QCOMPARE(state.bigButtons, big);
}

void TestPreviewSetup::toolbarColorFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color"); // invalid: the toolbar keeps its own colour
    QTest::addColumn<QString>("error");

    const QColor own;
    // Empty text gives no colour and no error, so the toolbar keeps its own colour.
    QTest::newRow("no text") << "" << own << "";
    QTest::newRow("named colour") << "clRed" << QColor(255, 0, 0) << "";
    QTest::newRow("named colour, any case") << "CLNAVY" << QColor(0, 0, 128) << "";
    // A leading $ marks hexadecimal, read with red in the lowest byte: $00C08040 gives red 0x40,
    // green 0x80 and blue 0xC0.
    QTest::newRow("custom colour in hexadecimal") << "$00C08040" << QColor(0x40, 0x80, 0xC0) << "";
    // Decimal 16711680 is 0xFF0000, which under the same byte order is pure blue.
    QTest::newRow("custom colour in decimal") << "16711680" << QColor(0, 0, 255) << "";
    QTest::newRow("system colour") << "clHighlight" << desktop().color(QPalette::Highlight) << "";
    // This number is expected to read the desktop palette's Button colour, not a literal colour.
    QTest::newRow("system colour by number")
        << "$8000000F" << desktop().color(QPalette::Button) << "";
    QTest::newRow("last system colour") << "clMenuBar" << desktop().color(QPalette::Window) << "";
    QTest::newRow("hot light") << "clHotLight" << desktop().color(QPalette::Link) << "";
    QTest::newRow("none") << "clNone" << own << "";
    QTest::newRow("default") << "clDefault" << own << "";
    // A system number beyond the known ones gives no colour and, unlike an unknown name, no error.
    QTest::newRow("system number past the known ones") << "$8000001F" << own << "";
    // An unknown name is reported as an invalid integer value, so names are tried first and
    // numbers second. A name without its cl prefix fails the same way.
    QTest::newRow("invalid text") << "clNoSuchColour" << own
                                  << "'clNoSuchColour' is not a valid integer value";
    QTest::newRow("name without its prefix")
        << "navy" << own << "'navy' is not a valid integer value";
}

void TestPreviewSetup::toolbarColorFromText()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);
    const ToolbarColorReading reading = toolbarColor(text, desktop());
    // No colour is compared as an invalid QColor, which matches the rows where the toolbar keeps
    // its own colour.
    QCOMPARE(reading.color.value_or(QColor()), color);
    QTEST(reading.error, "error");
}

QTEST_APPLESS_MAIN(TestPreviewSetup)
#include "tst_previewsetup.moc"
