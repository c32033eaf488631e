/*
 * Checks ProjectFile, which maps ProjectSettings to the keys of an IniDocument and back. The
 * helpers build a new project's settings, read settings from raw bytes, or write settings into an
 * empty document and read its bytes back. Every read also receives the new project's settings and
 * returns a Reading, whose settings and colorError are then checked. The cases pin down what
 * missing keys read as, when read values are dropped or adjusted, which keys the writer leaves
 * out, the order in which sections appear, and two path helpers.
 */
#include "project/core/IniDocument.h"
#include "project/core/ProductInfo.h"
#include "project/core/ProjectFile.h"

#include <QTest>

// The mapping between a project's settings and its file: every setting round trips, a missing
// key takes its reading default, and the writer leaves out what its conditions say.
class TestProjectFile : public QObject {
    Q_OBJECT

private slots:
    void everySettingRoundTrips();
    void aFileHoldingOnlyATitle();
    void readingRules_data();
    void readingRules();
    void aColourThatIsNoColourIsReportedAndReadingGoesOn();
    void writerLeavesOutWhatItsConditionsSay();
    void toolBarSectionStandsAtItsFirstEntry();
    void hiddenButtonsAreWrittenWithFindLast();
    void multiLineTexts();
    void aLongTitleIsStoredCut();
    void outputFolder_data();
    void outputFolder();
    void statusPathMakesOnlyAtoZSmall();
};

namespace {

ProjectSettings newProject()
{
    // Every helper passes these same new-project settings into read, so all cases share one
    // baseline.
    return ProjectSettings::defaults(QStringLiteral("/home/a/Documents"), QStringLiteral("Hello"),
                                     QStringLiteral("Bye"));
}

ProjectSettings read(const QByteArray& bytes)
{
    return ProjectFile::read(IniDocument::fromBytes(bytes), newProject()).settings;
}

ProjectSettings roundTrip(const ProjectSettings& settings)
{
    IniDocument document;
    ProjectFile::write(settings, document);
    // The written document goes through toBytes and fromBytes, so the byte form, with its code
    // page and line cuts, is part of every round trip.
    return ProjectFile::read(IniDocument::fromBytes(document.toBytes()), newProject()).settings;
}

// Every setting away from its new-project value, lists included.
ProjectSettings unusual()
{
    ProjectSettings s = newProject();
    // The title mixes "=", ";" and non-ASCII text, and none of it may break the key line or its
    // code page.
    s.general.bookTitle = QStringLiteral("Garden = Notes; été");
    s.general.icon = QStringLiteral("/pics/book icon.ico");
    s.general.pageTitleInCaption = s.general.contextMenuAllowed = true;
    s.general.browserNavigation = false;
    s.general.windowWidth = QStringLiteral("1024");
    // The leading zero must survive, so the size must be kept as text, not as a number.
    s.general.windowHeight = QStringLiteral("0768");
    s.general.aboutText = QStringLiteral("first\nsecond\n\nfourth");
    s.general.email = QStringLiteral("me@garden.example");
    s.general.webAddress = QStringLiteral("https://garden.example/a=b");
    s.general.showEmail = s.general.showWebAddress = true;
    s.general.startSplash.type = SplashType::Image;
    s.general.startSplash.picture = QStringLiteral("/pics/start.gif");
    s.general.startSplash.pictureSeconds = QStringLiteral("12");
    s.general.startSplash.pictureClosesOnClick = false;
    s.general.closeSplash.type = SplashType::Message;
    s.general.closeSplash.message = QStringLiteral("Good\nbye");
    s.general.closeSplash.messageSeconds = QStringLiteral("0");
    s.general.closeSplash.messageClosesOnClick = false;
    s.pages.rootFolder = QStringLiteral("/books/garden");
    s.pageList = QStringList{"index.htm", "chapter1\\one.html", "notes.txt"};
    s.pages.startPageIndex = 1;
    // startPageKey is in capitals while pageList keeps its own case; both must come back exactly
    // as given.
    s.pages.startPageKey = QStringLiteral("CHAPTER1\\ONE.HTML");
    s.availablePages = QStringList{"about.htm"};
    s.foundFiles =
        QStringList{"about.htm", "chapter1\\one.html", "index.htm", "notes.txt", "r.jpg"};
    // Only rows 0 to 3 of the five found files are ticked, so the ticks cover part of the list,
    // not all of it.
    s.tickedRows = QList<int>{0, 1, 2, 3};
    s.toolBar.buttonShown = {true, false, true, true, false, true, true, false, false};
    s.buttonCaptions = {"<", ">", "R", "S", "H", "P", "F", "A", "X"};
    s.separators = {true, false, true, false, false, true, true, false};
    s.toolBar.showCaptions = s.toolBar.bigButtons = s.toolBar.raisedButtons = true;
    s.toolBar.greyUntilHovered = false;
    s.toolbarColor.custom = true;
    s.toolbarColor.text = QStringLiteral("$00C08040");
    s.toolBar.logoLink = QStringLiteral("https://logo.example");
    s.toolBar.logoPath = QStringLiteral("/pics/logo.bmp");
    s.compile.bookFileName = QStringLiteral("garden");
    s.compile.compression = Compression::Good;
    s.compile.formats = BookFormats::WebBook;
    s.compile.zipWebBook = true;
    return s;
}

} // namespace

void TestProjectFile::everySettingRoundTrips()
{
    QCOMPARE(roundTrip(unusual()), unusual());
    QCOMPARE(roundTrip(newProject()).general.startSplash, newProject().general.startSplash);
}

void TestProjectFile::aFileHoldingOnlyATitle()
{
    // Several reading defaults differ from the new project's values: each list reads as one empty
    // name, the root folder as NoFolder and the email as the placeholder, while the About text
    // falls back to the new project's own.
    const ProjectSettings s = read("[General]\r\nCaption=Book\r\n");
    QCOMPARE(s.general.bookTitle, QStringLiteral("Book"));
    QVERIFY(!s.general.browserNavigation);
    QCOMPARE(s.toolBar.buttonShown,
             (std::array<bool, 9>{true, true, true, true, true, true, true, true, true}));
    QVERIFY(!s.toolBar.greyUntilHovered);
    // A missing list gives one empty entry, not an empty list; only Count=-1 gives an empty one,
    // as readingRules shows.
    QCOMPARE(s.pageList, QStringList{QString()});
    QCOMPARE(s.availablePages, QStringList{QString()});
    QCOMPARE(s.foundFiles, QStringList{QString()});
    QCOMPARE(s.pages.startPageIndex, 0);
    QCOMPARE(s.pages.rootFolder, ProjectSettings::NoFolder);
    QCOMPARE(s.general.aboutText, newProject().general.aboutText);
    QCOMPARE(s.general.email, ProductInfo::PlaceholderEmail);
    QCOMPARE(s.compile.bookFileName, QString());
    QCOMPARE(s.compile.compression, Compression::Medium);
}

// Each case: a file, and the settings it gives compared with those of the hand-made file
// "[General] Caption=Book" after `change` has been applied to them.
void TestProjectFile::readingRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rule");

    // A flag counts only when written exactly "YES"; "Yes" and "yes" leave it off.
    QTest::newRow("a flag written Yes is off") << QByteArray("PageNames=Yes\r\nBrows=yes") << 0;
    // Once the window is maximized, no custom size is read, so CustomWidth=5 changes nothing.
    QTest::newRow("maximized reads no size") << QByteArray("Maximize=YES\r\nCustomWidth=5") << 1;
    QTest::newRow("a message splash wins over a picture")
        << QByteArray("StartImage=YES\r\nStartMess=YES\r\nStartMessText=Hi") << 2;
    QTest::newRow("a picture splash takes its defaults") << QByteArray("CloseImage=YES") << 3;
    QTest::newRow("an empty list") << QByteArray("[HTMLFiles]\r\nCount=-1") << 4;
    // Count names the last entry number, not a number of entries: Count=3 further down gives four
    // names. A Count far past the entries stops at the last one present.
    QTest::newRow("a count beyond its entries stops at the last entry")
        << QByteArray("[HTMLFiles]\r\n0=a.htm\r\nCount=2000000000") << 5;
    // Stop=NO hides button index 3. SepN belongs to index N-1, so Sep4 follows the hidden Stop and
    // is dropped, while Sep5 sets separators[4].
    QTest::newRow("a separator after a hidden button is dropped")
        << QByteArray("[ToolBar]\r\nStop=NO\r\n[SEPARATORS]\r\nSep4=YES\r\nSep5=YES") << 6;
    QTest::newRow("a compression out of range keeps medium")
        << QByteArray("[Compile]\r\nCompression=7\r\nPathName=/x") << 7;
    // Count=1 gives two names, b and a, in entry order. Tick 1 marks row 1, and tick 2, beyond the
    // list, is dropped.
    QTest::newRow("ticks follow entry numbers")
        << QByteArray("[FileListV]\r\n0=b\r\n1=a\r\nCount=1\r\n[FileCheckV]\r\n1=YES\r\n2=YES")
        << 8;
    QTest::newRow("key and section in other case")
        << QByteArray("[general]\r\ncaption=Other\r\n[compile]\r\ncompression=$3") << 9;
    // An empty About value counts as missing here, unlike readText, which returns an empty value
    // as it is.
    QTest::newRow("an emptied About text is the default") << QByteArray("About=") << 10;
    // A huge Count and entry number must not build a list two billion long; the expected list
    // holds 65,539 names.
    QTest::newRow("an entry numbered two billion fills no memory")
        << QByteArray("[HTMLFiles]\r\nCount=2147483647\r\n2147483647=x") << 12;
    // Format names match in any case, so "epub" selects Epub alone.
    QTest::newRow("one format alone, in any case") << QByteArray("[Compile]\r\nFormats=epub") << 13;
    QTest::newRow("a format this editor does not know builds both")
        << QByteArray("[Compile]\r\nFormats=PDF") << 0;
    QTest::newRow("entries missing between others read as empty names")
        << QByteArray("[HTMLFiles]\r\n0=a.htm\r\n3=b.htm\r\nCount=3") << 11;
}

void TestProjectFile::readingRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rule);

    QByteArray file = "[General]\r\nCaption=Book\r\n";
    file += bytes; // keys without a header of their own join [General]
    ProjectSettings expected = read("[General]\r\nCaption=Book\r\n");
    // Rules 0, 7 and 10 expect exactly the title-only settings; each other rule changes only the
    // fields it sets.
    switch (rule) {
    case 0:
        break;
    case 1:
        expected.general.openMaximized = true;
        break;
    case 2:
        expected.general.startSplash.type = SplashType::Message;
        expected.general.startSplash.pictureClosesOnClick = false;
        expected.general.startSplash.message = QStringLiteral("Hi");
        expected.general.startSplash.messageClosesOnClick = false;
        break;
    case 3:
        expected.general.closeSplash.type = SplashType::Image;
        expected.general.closeSplash.pictureClosesOnClick = false;
        break;
    case 4:
        expected.pageList.clear();
        break;
    case 5:
        expected.pageList = QStringList{"a.htm"};
        break;
    case 6:
        expected.toolBar.buttonShown[3] = false;
        expected.separators[4] = true;
        break;
    case 7:
        break;
    case 8:
        expected.foundFiles = QStringList{"b", "a"};
        expected.tickedRows = QList<int>{1};
        break;
    case 9:
        expected.general.bookTitle = QStringLiteral("Other");
        expected.compile.compression = Compression::Good;
        // These bytes bring their own small-letter [general] header. Appended to the base file, it
        // would repeat [General] and be dropped with its lines, so here the bytes are the whole
        // file.
        file = bytes;
        break;
    case 10:
        break;
    case 13:
        expected.compile.formats = BookFormats::Epub;
        break;
    case 12:
        // The section's two lines and 65,536 missing entries beyond them.
        expected.pageList = QStringList(2 + 65536 + 1, QString());
        break;
    case 11:
        expected.pageList = QStringList{"a.htm", QString(), QString(), "b.htm"};
        break;
    }
    QCOMPARE(read(file), expected);
}

void TestProjectFile::aColourThatIsNoColourIsReportedAndReadingGoesOn()
{
    const ProjectFile::Reading reading = ProjectFile::read(
        IniDocument::fromBytes("[TOOLS]\r\nColor=navy\r\n[ToolBar]\r\nLogoText=after\r\n"),
        newProject());
    // A colour text that is no number is reported with this message. The colour stays chosen with
    // its text as read, and the section after it is still read.
    QCOMPARE(reading.colorError, QStringLiteral("'navy' is not a valid integer value"));
    QVERIFY(reading.settings.toolbarColor.custom);
    QCOMPARE(reading.settings.toolbarColor.text, QStringLiteral("navy"));
    QCOMPARE(reading.settings.toolBar.logoLink, QStringLiteral("after"));

    IniDocument again;
    ProjectFile::write(reading.settings, again);
    // The bad text is written back unchanged, so saving keeps what the file held.
    QCOMPARE(again.readText(u"TOOLS", u"Color", {}), QStringLiteral("navy"));
}

void TestProjectFile::writerLeavesOutWhatItsConditionsSay()
{
    ProjectSettings s = newProject();
    s.general.openMaximized = true;
    s.general.browserNavigation = false;
    s.general.aboutText.clear();
    s.pageList.clear();
    s.toolbarColor.custom = true; // chosen, but no colour text held
    IniDocument document;
    ProjectFile::write(s, document);

    // The "-" default comes back only when the key is absent altogether; an empty value would
    // return empty instead.
    for (const char* key : {"Icon", "CustomWidth", "CustomHeight", "About", "StartImage",
                            "StartMess", "CloseImage", "CloseMess", "Brows", "PageNames"})
        QVERIFY2(document.readText(u"General", QString::fromLatin1(key), QStringLiteral("-")) ==
                     QStringLiteral("-"),
                 key);
    // An empty page list is written as Count=-1 alone, the form that reads back as an empty list.
    QCOMPARE(document.lines(u"HTMLFiles"), QStringList{"Count=-1"});
    QVERIFY(!document.sectionNames().contains(QStringLiteral("FileCheckV")));
    // TOOLS is left out even though a custom colour is chosen, because no colour text is held.
    QVERIFY(!document.sectionNames().contains(QStringLiteral("TOOLS")));
    QVERIFY(!document.sectionNames().contains(QStringLiteral("SEPARATORS")));
    QCOMPARE(document.readText(u"ToolBar", u"LogoPath", QStringLiteral("-")), QStringLiteral("-"));
    QCOMPARE(document.readText(u"Compile", u"Formats", QStringLiteral("-")), QStringLiteral("-"));
    QCOMPARE(document.readText(u"Compile", u"WebBookZip", QStringLiteral("-")),
             QStringLiteral("-"));
}

void TestProjectFile::toolBarSectionStandsAtItsFirstEntry()
{
    ProjectSettings s = newProject();
    s.toolBar.buttonShown.fill(true);
    s.toolBar.greyUntilHovered = false;
    s.toolbarColor.custom = true;
    s.toolbarColor.text = QStringLiteral("clRed");
    s.separators[0] = true;
    IniDocument document;
    ProjectFile::write(s, document);
    // With every button shown and the grey option off, the first ToolBar entry is written after
    // the captions, the colour and the separators, so ToolBar is ninth of ten.
    QCOMPARE(document.sectionNames(),
             (QStringList{"General", "Pages", "HTMLFiles", "FirstList", "FileListV", "BUTCAPTIONS",
                          "TOOLS", "SEPARATORS", "ToolBar", "Compile"}));

    s.toolBar.bigButtons = true;
    IniDocument withOption;
    ProjectFile::write(s, withOption);
    // The big-buttons entry is written earlier, so the same section now starts right after
    // BUTCAPTIONS, at index 6, ahead of TOOLS.
    QCOMPARE(withOption.sectionNames().indexOf(QStringLiteral("ToolBar")), 6);
}

void TestProjectFile::hiddenButtonsAreWrittenWithFindLast()
{
    ProjectSettings s = newProject();
    s.toolBar.buttonShown.fill(false);
    IniDocument document;
    ProjectFile::write(s, document);
    // All nine buttons appear in this order, with Find last after Exit; mid(0, 9) ignores whatever
    // the section holds after them.
    QCOMPARE(document.lines(u"ToolBar").mid(0, 9),
             (QStringList{"Back=NO", "Forward=NO", "Reload=NO", "Stop=NO", "Start=NO", "Print=NO",
                          "About=NO", "Exit=NO", "Find=NO"}));
}

void TestProjectFile::multiLineTexts()
{
    ProjectSettings s = newProject();
    s.general.aboutText = QStringLiteral("first\nsecond");
    IniDocument document;
    ProjectFile::write(s, document);
    // A line break is stored as "^~" so the value stays on one line.
    QCOMPARE(document.readText(u"General", u"About", {}), QStringLiteral("first^~second"));

    const ProjectSettings typed = read("[General]\r\nAbout=a^b~c^~d\r\n");
    // Reading takes "^", "~" and "^~" each as one line break, so "a^b~c^~d" gives four lines.
    QCOMPARE(typed.general.aboutText, QStringLiteral("a\nb\nc\nd"));
}

void TestProjectFile::aLongTitleIsStoredCut()
{
    ProjectSettings s = newProject();
    s.general.bookTitle = QString(300, u't');
    IniDocument document;
    ProjectFile::write(s, document);
    // "Caption=" takes 8 of the 255 bytes, so 247 of the 300 letters are kept.
    QCOMPARE(roundTrip(s).general.bookTitle, QString(247, u't'));
}

void TestProjectFile::outputFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");

    // outputFolderOf keeps the case of letters and resolves a relative path against its second
    // argument, here "/work/Current".
    QTest::newRow("letters keep their case") << "/home/Ann/Books/Garden.qlp"
                                             << "/home/Ann/Books";
    QTest::newRow("in the root folder") << "/Garden.qlp"
                                        << "/";
    QTest::newRow("a bare name lies in the current folder") << "Garden.qlp"
                                                            << "/work/Current";
    QTest::newRow("a relative folder lies in the current folder") << "Books/Garden.qlp"
                                                                  << "/work/Current/Books";
}

void TestProjectFile::outputFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(ProjectFile::outputFolderOf(path, QStringLiteral("/work/Current")), folder);
}

void TestProjectFile::statusPathMakesOnlyAtoZSmall()
{
    // Only A to Z are made small: "É" stays a capital while "T" becomes "t".
    QCOMPARE(ProjectFile::statusPath(QStringLiteral("/Home/ÉTÉ/Garden.QLP")),
             QStringLiteral("/home/ÉtÉ/garden.qlp"));
}

QTEST_APPLESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
