/*
 * Checks the settings a new project starts from, the visibility, caption and caption key of each
 * of the nine toolbar rows, the check optionsPassCheck makes on a title, width and height, and how
 * compressionFromNumber turns a stored number into a level. Each data-driven slot has a _data
 * companion whose rows QTest feeds one by one to the slot of the same name. QTEST_APPLESS_MAIN
 * runs the slots with no application object, so every check here works on plain values, not
 * widgets.
 */
#include "project/core/OptionsCheck.h"
#include "project/core/ProductInfo.h"
#include "project/core/ProjectSettings.h"

#include <QTest>

class TestProjectSettings : public QObject {
    Q_OBJECT

private slots:
    void newProjectDefaults();
    void toolbarDefaults_data();
    void toolbarDefaults();
    void optionsCheck_data();
    void optionsCheck();
    void compressionFromNumber_data();
    void compressionFromNumber();
};

void TestProjectSettings::newProjectDefaults()
{
    // The three texts differ so each can be traced to its own place: "/out" to
    // compile.outputFolder, "hello" to the start splash message and "bye" to the close splash
    // message.
    const auto s = ProjectSettings::defaults(QStringLiteral("/out"), QStringLiteral("hello"),
                                             QStringLiteral("bye"));
    QCOMPARE(s.general.bookTitle, QStringLiteral("Quillora File"));
    QVERIFY(s.general.icon.isEmpty());
    QVERIFY(!s.general.pageTitleInCaption);
    QVERIFY(!s.general.contextMenuAllowed);
    QVERIFY(s.general.browserNavigation);
    QVERIFY(!s.general.openMaximized);
    QCOMPARE(s.general.windowWidth, QStringLiteral("800"));
    QCOMPARE(s.general.windowHeight, QStringLiteral("600"));
    // The named constants must hold the same "800" and "600" that defaults() fills in; both sizes
    // are kept as text, not as numbers.
    QCOMPARE(ProjectSettings::DefaultWidth, s.general.windowWidth);
    QCOMPARE(ProjectSettings::DefaultHeight, s.general.windowHeight);
    // Split at line feeds, the About text gives four parts, so it holds three line feeds; it opens
    // with one, which makes the first part empty, and its last part ends with the web address.
    QCOMPARE(s.general.aboutText.split(u'\n').size(), 4);
    QVERIFY(s.general.aboutText.startsWith(QStringLiteral("\nQuillora v1.0\n")));
    QVERIFY(s.general.aboutText.endsWith(ProductInfo::WebAddress));
    QCOMPARE(s.general.email, ProductInfo::PlaceholderEmail);
    QCOMPARE(s.general.webAddress, ProductInfo::PlaceholderUrl);
    QVERIFY(!s.general.showEmail);
    QVERIFY(!s.general.showWebAddress);

    // Both splash screens start alike apart from their messages, so one loop over pointers to the
    // two checks them; the picture and both durations are kept as text.
    for (const SplashSettings* splash : {&s.general.startSplash, &s.general.closeSplash}) {
        QCOMPARE(splash->type, SplashType::None);
        QCOMPARE(splash->picture, QStringLiteral("Select image"));
        QCOMPARE(splash->pictureSeconds, QStringLiteral("3"));
        QCOMPARE(splash->messageSeconds, QStringLiteral("3"));
        QVERIFY(splash->pictureClosesOnClick);
        QVERIFY(splash->messageClosesOnClick);
    }
    QCOMPARE(s.general.startSplash.message, QStringLiteral("hello"));
    QCOMPARE(s.general.closeSplash.message, QStringLiteral("bye"));

    // The root folder holds the text "Not selected" until one is set, and a start page index of -1
    // with an empty key points at no entry; all four lists start empty.
    QCOMPARE(s.pages.rootFolder, QStringLiteral("Not selected"));
    QCOMPARE(s.pages.startPageIndex, -1);
    QVERIFY(s.pages.startPageKey.isEmpty());
    QVERIFY(s.pageList.isEmpty() && s.availablePages.isEmpty() && s.foundFiles.isEmpty());
    QVERIFY(s.tickedRows.isEmpty());

    QVERIFY(!s.toolBar.showCaptions);
    QVERIFY(!s.toolBar.bigButtons);
    QVERIFY(!s.toolBar.raisedButtons);
    QVERIFY(s.toolBar.greyUntilHovered);
    QCOMPARE(s.toolBar.logoLink, ProductInfo::WebAddress);
    QVERIFY(s.toolBar.logoPath.isEmpty());
    QVERIFY(!s.toolbarColor.custom);
    QVERIFY(s.toolbarColor.text.isEmpty());
    // Every flag in separators starts false. This is separate from hasSeparator, which
    // toolbarDefaults checks per row and which is true for rows 0 to 7.
    for (bool separator : s.separators)
        QVERIFY(!separator);

    // The book file name starts equal to the book title, and Medium is also the level
    // compressionFromNumber falls back to for a number outside 1 to 3.
    QCOMPARE(s.compile.bookFileName, QStringLiteral("Quillora File"));
    QCOMPARE(s.compile.outputFolder, QStringLiteral("/out"));
    QCOMPARE(s.compile.compression, Compression::Medium);
}

void TestProjectSettings::toolbarDefaults_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("captionKey");

    // Each row gives a button's index, whether a new project shows it, its caption and its key in
    // ToolbarButtons; Reload, Stop and Find start hidden. Keys are four letters but not always the
    // caption's first four: Forward gives "Forw", Start Page gives "Home" and About gives "Abut".
    QTest::newRow("Back") << 0 << true << "Back"
                          << "Back";
    QTest::newRow("Forward") << 1 << true << "Forward"
                             << "Forw";
    QTest::newRow("Reload") << 2 << false << "Reload"
                            << "Reld";
    QTest::newRow("Stop") << 3 << false << "Stop"
                          << "Stop";
    QTest::newRow("Start Page") << 4 << true << "Start Page"
                                << "Home";
    QTest::newRow("Print") << 5 << true << "Print"
                           << "Prnt";
    QTest::newRow("Find") << 6 << false << "Find"
                          << "Find";
    QTest::newRow("About") << 7 << true << "About"
                           << "Abut";
    QTest::newRow("Exit") << 8 << true << "Exit"
                          << "Exit";
}

void TestProjectSettings::toolbarDefaults()
{
    QFETCH(int, row);
    QFETCH(bool, visible);
    QFETCH(QString, caption);
    QFETCH(QString, captionKey);

    // Empty arguments are enough, as none of the three texts is looked at here.
    const auto s = ProjectSettings::defaults({}, {}, {});
    QCOMPARE(s.toolBar.buttonShown[row], visible);
    QCOMPARE(s.buttonCaptions[row], caption);
    // captionKey is a char array in ToolbarButtons, so it is widened from Latin-1 before the
    // comparison.
    QCOMPARE(QString::fromLatin1(ToolbarButtons[row].captionKey), captionKey);
    // hasSeparator is true for rows 0 to 7 and false for row 8, Exit.
    QCOMPARE(hasSeparator(row), row != 8);
}

void TestProjectSettings::optionsCheck_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("passes");

    // A title of only spaces passes, as do one-digit sizes and sizes with leading zeros such as
    // "0800"; an empty title, an empty width or height, or a size of "0" fails.
    QTest::newRow("defaults") << "Quillora File"
                              << "800"
                              << "600" << true;
    QTest::newRow("leading zeros") << "Book"
                                   << "00"
                                   << "0800" << true;
    QTest::newRow("title of spaces") << "   "
                                     << "800"
                                     << "600" << true;
    QTest::newRow("one-digit sizes") << "B"
                                     << "1"
                                     << "9" << true;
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

void TestProjectSettings::optionsCheck()
{
    QFETCH(QString, title);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(bool, passes);
    QCOMPARE(optionsPassCheck(title, width, height), passes);
}

void TestProjectSettings::compressionFromNumber_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<Compression>("level");

    // 1, 2 and 3 name Fast, Medium and Good; 0, 4 and -1 name no level and fall back to Medium.
    QTest::newRow("1 fast") << 1 << Compression::Fast;
    QTest::newRow("2 medium") << 2 << Compression::Medium;
    QTest::newRow("3 good") << 3 << Compression::Good;
    QTest::newRow("0 names none") << 0 << Compression::Medium;
    QTest::newRow("4 names none") << 4 << Compression::Medium;
    QTest::newRow("negative") << -1 << Compression::Medium;
}

void TestProjectSettings::compressionFromNumber()
{
    QFETCH(int, number);
    QFETCH(Compression, level);
    // The leading :: reaches the free function, which this slot of the same name would otherwise
    // hide.
    QCOMPARE(::compressionFromNumber(number), level);
    // For the numbers that name a level, the enum's value equals the number, e.g.
    // int(Compression::Good) is 3.
    if (number >= 1 && number <= 3)
        QCOMPARE(int(level), number);
}

QTEST_APPLESS_MAIN(TestProjectSettings)
#include "tst_projectsettings.moc"
