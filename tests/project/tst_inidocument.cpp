/*
 * Checks IniDocument, the in-memory text form of a project file, through its public calls only.
 * fromBytes and open build a document; sectionNames, lines, readText and readNumber inspect it;
 * writeText and writeNumber change it; toBytes and close turn it back into bytes. Most cases
 * either feed bytes in and compare what is held, or write values, compare the exact bytes out, and
 * read those bytes again to show nothing is lost. The close and open cases use the real file
 * system, lowering the file-size limit or folder permissions for a while and restoring them before
 * the results are checked.
 */
#include "project/core/IniDocument.h"
#include "support/WithoutRootOverride.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

// The text form of a project file: what reading keeps and drops, how keys are found, numbers, the
// line limit in both code pages, and the bytes a written document becomes.
class TestIniDocument : public QObject {
    Q_OBJECT

private slots:
    void readingRules_data();
    void readingRules();
    void lookups_data();
    void lookups();
    void numbers_data();
    void numbers();
    void writtenLinesAreCut_data();
    void writtenLinesAreCut();
    void readLinesAreCutWithoutSplittingACharacter();
    void codePageIsChosenByContent_data();
    void codePageIsChosenByContent();
    void sectionsFollowTheirFirstWrite();
    void writingReplacesAKeyInPlace();
    void aValueNeverSplitsItsLine();
    void closeWritesOnlyAChangedDocument();
    void closeKeepsTheOldFileWhenWritingFails();
    void closeNamesTheSystemsReason();
    void closeWritesInPlaceWhereNoNewFileMayBeMade_data();
    void closeWritesInPlaceWhereNoNewFileMayBeMade();
    void openingAMissingFileGivesAnEmptyDocument();
    void openingSomethingElseThanAFileIsAnError_data();
    void openingSomethingElseThanAFileIsAnError();
};

// Each case: the file's bytes and what the document then holds, section by section, as
// "[name]" followed by its lines.
void TestIniDocument::readingRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("held");

    QTest::newRow("CR LF and LF both end a line")
        << QByteArray("[A]\r\nx=1\ny=2\r\n") << QStringList{"[A]", "x=1", "y=2"};
    // Only a CR directly before an LF ends a line; the lone CR between "1" and "2" disappears, so
    // the two pieces join into "x=12".
    QTest::newRow("a lone CR is dropped and the line goes on")
        << QByteArray("[A]\r\nx=1\r2\r\n") << QStringList{"[A]", "x=12"};
    // Reading stops at byte 26 at once, so "y=2" after it is lost even though a line end follows.
    QTest::newRow("byte 26 ends the file")
        << QByteArray("[A]\r\nx=1\r\n\x1ay=2\r\n") << QStringList{"[A]", "x=1"};
    QTest::newRow("empty lines are skipped")
        << QByteArray("\r\n[A]\r\n\r\n\nx=1\r\n\r\n") << QStringList{"[A]", "x=1"};
    // The key line and the ";" comment both sit above any header, so no section holds them and
    // both vanish.
    QTest::newRow("lines before the first section are dropped")
        << QByteArray("x=0\r\n; note\r\n[A]\r\nx=1\r\n") << QStringList{"[A]", "x=1"};
    QTest::newRow("a header is taken as it stands")
        << QByteArray("[ A b ]\r\nx=1\r\n") << QStringList{"[ A b ]", "x=1"};
    // Section names match without regard to case, so "[a]" repeats "[A]". It is skipped with its
    // lines x=3 and z=4, and reading takes up again at "[C]"; [A] keeps x=1.
    QTest::newRow("a repeated section is dropped with its lines")
        << QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2\r\n[a]\r\nx=3\r\nz=4\r\n[C]\r\nw=5\r\n")
        << QStringList{"[A]", "x=1", "[B]", "y=2", "[C]", "w=5"};
    QTest::newRow("comments and lines without '=' are kept")
        << QByteArray("[A]\r\n;c=1\r\nplain\r\n") << QStringList{"[A]", ";c=1", "plain"};
    // A header must end with its closing bracket, so "[B] x" stays an ordinary line of [A] and [B]
    // never becomes a section.
    QTest::newRow("a bracket line with text after it is no header")
        << QByteArray("[A]\r\n[B] x\r\n") << QStringList{"[A]", "[B] x"};
    QTest::newRow("the last line needs no line end")
        << QByteArray("[A]\r\nx=1") << QStringList{"[A]", "x=1"};
    QTest::newRow("blanks are not trimmed")
        << QByteArray("[A]\r\n x = 1 \r\n") << QStringList{"[A]", " x = 1 "};
}

void TestIniDocument::readingRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, held);

    // sectionNames gives sections in file order, and lines(name) gives every kept line of one
    // section, comments and key-less lines included.
    const IniDocument document = IniDocument::fromBytes(bytes);
    QStringList actual;
    for (const QString& name : document.sectionNames())
        actual << u'[' + name + u']' << document.lines(name);
    QCOMPARE(actual, held);
}

void TestIniDocument::lookups_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("exact") << "General"
                           << "Caption"
                           << "Book";
    QTest::newRow("section in other case") << "GENERAL"
                                           << "Caption"
                                           << "Book";
    QTest::newRow("key in other case") << "General"
                                       << "caption"
                                       << "Book";
    QTest::newRow("missing key gives the default") << "General"
                                                   << "Title"
                                                   << "default";
    QTest::newRow("missing section gives the default") << "Pages"
                                                       << "Caption"
                                                       << "default";
    // "Empty=" is a present key with an empty value, so the empty string comes back rather than
    // the default.
    QTest::newRow("an empty value is no default") << "General"
                                                  << "Empty"
                                                  << "";
    QTest::newRow("a value may hold '='") << "General"
                                          << "Link"
                                          << "a=b=c";
    // Only the first of the two "Twice" lines answers; readText never sees the later "second".
    QTest::newRow("the first of two lines with one key") << "General"
                                                         << "Twice"
                                                         << "first";
    // Nothing is trimmed, so the file's key is "Spaced " with its blank, and the lookup "Spaced"
    // finds nothing and falls back to the default.
    QTest::newRow("a blank before '=' belongs to the key") << "General"
                                                           << "Spaced"
                                                           << "default";
    // The file holds "été" in small letters and the lookup uses capitals, so key matching folds
    // case beyond ASCII too.
    QTest::newRow("a non-ASCII key in other case") << "General"
                                                   << "ÉTÉ"
                                                   << "summer";
}

void TestIniDocument::lookups()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    // The text goes in as UTF-8, so the non-ASCII key reaches the document as whole characters.
    const IniDocument document = IniDocument::fromBytes(
        QStringLiteral("[General]\r\nCaption=Book\r\nEmpty=\r\nLink=a=b=c\r\nTwice=first\r\n"
                       "Twice=second\r\nSpaced =x\r\nété=summer\r\n")
            .toUtf8());
    QCOMPARE(document.readText(section, key, QStringLiteral("default")), value);
}

void TestIniDocument::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");

    QTest::newRow("decimal") << "42" << 42;
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("dollar hex") << "$1F" << 31;
    QTest::newRow("0x hex") << "0x1F" << 31;
    QTest::newRow("0X hex") << "0X1f" << 31;
    // Hex is taken as 32 unsigned bits and then seen as a signed int, so eight F digits give -1
    // instead of being refused.
    QTest::newRow("hex wraps into the sign") << "$FFFFFFFF" << -1;
    // Every row that fails to parse returns the 7 passed last to readNumber: empty text, stray
    // letters, a leading blank, a prefix with no digits, and values outside the int range.
    QTest::newRow("empty") << "" << 7;
    QTest::newRow("trailing letters") << "12a" << 7;
    QTest::newRow("blank") << " 12" << 7;
    QTest::newRow("lone dollar") << "$" << 7;
    QTest::newRow("lone minus") << "-" << 7;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
    QTest::newRow("too large") << "2147483648" << 7;
    // This value needs more than 32 bits, so unlike $FFFFFFFF it does not wrap and is refused.
    QTest::newRow("too many hex digits") << "$100000000" << 7;
}

void TestIniDocument::numbers()
{
    QFETCH(QString, text);
    QFETCH(int, number);

    IniDocument document;
    // The number is stored as plain text with writeText, so these rows check readNumber's own
    // parsing.
    document.writeText(QStringLiteral("S"), QStringLiteral("N"), text);
    QCOMPARE(document.readNumber(u"S", u"N", 7), number);
}

// The key, "=" and the value make at most 255 bytes; UTF-8 is cut before a whole character.
void TestIniDocument::writtenLinesAreCut_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("kept");

    const QString e = QStringLiteral("é");
    const QString yen = QStringLiteral("円");
    QTest::newRow("short") << "abc"
                           << "abc";
    // The key "k" and "=" take 2 bytes, leaving 253 for the value: 253 "a" fill the 255 exactly,
    // and 254 lose the last one.
    QTest::newRow("exactly 255") << QString(253, u'a') << QString(253, u'a');
    QTest::newRow("Windows-1252, one too many") << QString(254, u'a') << QString(253, u'a');
    // é is one byte in Windows-1252, so 300 of them are cut to 253, the same as plain letters.
    QTest::newRow("Windows-1252 counts é once") << e.repeated(300) << e.repeated(253);
    // A character outside Windows-1252 makes the line UTF-8 at three bytes each; 253 / 3 rounds
    // down to 84 characters, which is 252 bytes.
    QTest::newRow("UTF-8 three bytes a character") << yen.repeated(100) << yen.repeated(84);
    // 250 "a" plus one 3-byte character make 253 bytes. A second character would need 256, so it
    // is dropped whole rather than in part.
    QTest::newRow("UTF-8 never splits a character")
        << QString(250, u'a') + yen.repeated(2) << QString(250, u'a') + yen;
}

void TestIniDocument::writtenLinesAreCut()
{
    QFETCH(QString, value);
    QFETCH(QString, kept);

    IniDocument document;
    document.writeText(QStringLiteral("S"), QStringLiteral("k"), value);
    // The cut happens when the value is written into the document, so reading it straight back
    // already shows the shortened value.
    QCOMPARE(document.readText(u"S", u"k", {}), kept);

    // What reaches the disk reads back the same.
    const QByteArray bytes = document.toBytes();
    QCOMPARE(IniDocument::fromBytes(bytes).readText(u"S", u"k", {}), kept);
    // Every line is checked, including headers and the closing empty line, not only the line that
    // holds the value.
    for (const QByteArray& line : bytes.split('\n'))
        QVERIFY2(line.size() <= 256, line.constData()); // 255 and the CR
}

void TestIniDocument::readLinesAreCutWithoutSplittingACharacter()
{
    const QByteArray yen = QStringLiteral("円").toUtf8();
    // "k=", 250 "a" and two 3-byte characters make 258 bytes. The 255-byte cut lands inside the
    // second character, which is then dropped whole.
    const QByteArray utf8 = "[S]\r\nk=" + QByteArray(250, 'a') + yen + yen + "\r\n";
    QCOMPARE(IniDocument::fromBytes(utf8).readText(u"S", u"k", {}),
             QString(250, u'a') + QStringLiteral("円"));

    // These bytes do not form UTF-8, so the line is read as Windows-1252, one character per byte;
    // "k=" and 253 more reach 255, and the other 47 are dropped.
    const QByteArray latin = "[S]\r\nk=" + QByteArray(300, '\xe9') + "\r\nnext=1\r\n";
    const IniDocument document = IniDocument::fromBytes(latin);
    QCOMPARE(document.readText(u"S", u"k", {}), QStringLiteral("é").repeated(253));
    // The cut must not swallow what follows: the next line still reads as its own key.
    QCOMPARE(document.readText(u"S", u"next", {}), QStringLiteral("1"));
}

void TestIniDocument::codePageIsChosenByContent_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("ASCII") << "Book" << QByteArray("Book");
    // Each character here has a single byte in Windows-1252, so the file stays in that code page
    // and stores one byte per character.
    QTest::newRow("Windows-1252 letters and signs")
        << "Café € „x”" << QByteArray("Caf\xe9 \x80 \x84x\x94");
    // One character with no Windows-1252 byte turns the whole value into UTF-8, é included.
    QTest::newRow("anything else makes the file UTF-8")
        << "Café 円" << QByteArray("Caf\xc3\xa9 \xe5\x86\x86");
    // This text fits Windows-1252, but its bytes there would also be valid UTF-8 and read back as
    // other characters. It is stored as UTF-8 so that reading returns the same text.
    QTest::newRow("Windows-1252 that would read as UTF-8 is written as UTF-8")
        << "CafÃ©" << QByteArray("Caf\xc3\x83\xc2\xa9");
}

void TestIniDocument::codePageIsChosenByContent()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, stored);

    IniDocument document;
    document.writeText(QStringLiteral("S"), QStringLiteral("k"), value);
    const QByteArray bytes = document.toBytes();
    // A written document ends each section with an empty line, which is why the bytes end in two
    // line ends.
    QCOMPARE(bytes, "[S]\r\nk=" + stored + "\r\n\r\n");
    QCOMPARE(IniDocument::fromBytes(bytes).readText(u"S", u"k", {}), value);
}

// A section stands where its first entry was written, and later entries join it there.
void TestIniDocument::sectionsFollowTheirFirstWrite()
{
    IniDocument document;
    document.writeText(QStringLiteral("General"), QStringLiteral("Caption"), QStringLiteral("B"));
    document.writeText(QStringLiteral("BUTCAPTIONS"), QStringLiteral("Back"), QStringLiteral("<"));
    document.writeText(QStringLiteral("ToolBar"), QStringLiteral("COLORBUTTONS"),
                       QStringLiteral("YES"));
    document.writeText(QStringLiteral("TOOLS"), QStringLiteral("Color"), QStringLiteral("clRed"));
    // "toolbar" matches the earlier "ToolBar" without regard to case, so LogoText joins that
    // section under its first spelling instead of opening a new one at the end.
    document.writeText(QStringLiteral("toolbar"), QStringLiteral("LogoText"), QStringLiteral("x"));
    // writeNumber stores the number in plain decimal, here "-2".
    document.writeNumber(QStringLiteral("Compile"), QStringLiteral("Compression"), -2);

    QCOMPARE(document.toBytes(), QByteArray("[General]\r\nCaption=B\r\n\r\n"
                                            "[BUTCAPTIONS]\r\nBack=<\r\n\r\n"
                                            "[ToolBar]\r\nCOLORBUTTONS=YES\r\nLogoText=x\r\n\r\n"
                                            "[TOOLS]\r\nColor=clRed\r\n\r\n"
                                            "[Compile]\r\nCompression=-2\r\n\r\n"));
}

void TestIniDocument::writingReplacesAKeyInPlace()
{
    // "s" and "A" match [S] and its first key "a". That line becomes "A=9" in place with the new
    // key's spelling, and the later "A=3" is left untouched.
    IniDocument document = IniDocument::fromBytes("[S]\r\na=1\r\nb=2\r\nA=3\r\n");
    document.writeText(QStringLiteral("s"), QStringLiteral("A"), QStringLiteral("9"));
    QCOMPARE(document.lines(u"S"), (QStringList{"A=9", "b=2", "A=3"}));
}

void TestIniDocument::aValueNeverSplitsItsLine()
{
    IniDocument document;
    // Each CR and each LF of the value is stored as one blank, so "\r\n" becomes two blanks and no
    // part of the value can start a line of its own.
    document.writeText(QStringLiteral("General"), QStringLiteral("Caption"),
                       QStringLiteral("Book\r\n[Pages]\nPath=/elsewhere"));
    document.writeText(QStringLiteral("Pages"), QStringLiteral("Path"), QStringLiteral("/book"));
    const IniDocument read = IniDocument::fromBytes(document.toBytes());
    QCOMPARE(read.readText(u"General", u"Caption", {}),
             QStringLiteral("Book  [Pages] Path=/elsewhere"));
    // The real Path entry is the only one in [Pages], so the text inside the Caption value had no
    // effect on it.
    QCOMPARE(read.readText(u"Pages", u"Path", {}), QStringLiteral("/book"));
}

void TestIniDocument::closeWritesOnlyAChangedDocument()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.qlp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file uses LF only and has no trailing empty line, unlike anything the writer produces,
    // so unchanged bytes show that no rewrite happened.
    file.write("[S]\nk=1\n");
    file.close();

    QString error;
    IniDocument read = IniDocument::open(path, &error);
    QVERIFY(error.isEmpty());
    // close returns an empty string on success and leaves the file alone while nothing has
    // changed.
    QCOMPARE(read.close(path), QString());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[S]\nk=1\n"));
    file.close();

    // Any write marks the document changed, and the next close writes it out in the writer's own
    // CR LF form.
    read.writeNumber(QStringLiteral("S"), QStringLiteral("k"), 2);
    QCOMPARE(read.close(path), QString());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[S]\r\nk=2\r\n\r\n"));
}

void TestIniDocument::closeKeepsTheOldFileWhenWritingFails()
{
    QTemporaryDir dir;
    // The folders on the way to this path do not exist, so the file cannot be created.
    const QString gone = dir.filePath(QStringLiteral("no/such/folder/p.qlp"));
    IniDocument document;
    document.writeText(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    // On failure the message names the path, no file is created, and the document stays changed so
    // a later close can still try again.
    const QString error = document.close(gone);
    QVERIFY(error.contains(gone));
    QVERIFY(!QFile::exists(gone));
    QVERIFY(document.isChanged());
}

// A full disk says so, rather than the cancelling of the write that follows it.
void TestIniDocument::closeNamesTheSystemsReason()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.qlp"));
    IniDocument document;
    // A hundred entries make far more than 64 bytes, so the write must pass the limit set below.
    for (int i = 0; i < 100; ++i)
        document.writeText(QStringLiteral("S"), QString::number(i), QStringLiteral("value"));
    QString error;
    {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the test
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit tiny = before;
        tiny.rlim_cur = 64;
        // RLIMIT_FSIZE caps every file this process writes at 64 bytes. It is put back before any
        // check, so a failing check cannot leave the limit in force.
        setrlimit(RLIMIT_FSIZE, &tiny);
        error = document.close(path);
        setrlimit(RLIMIT_FSIZE, &before);
    }
    // The message must carry the system's text for EFBIG, the error a write past the limit gives.
    QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(error));
    // No partly written file is left at the path.
    QVERIFY(!QFile::exists(path));
}

void TestIniDocument::closeWritesInPlaceWhereNoNewFileMayBeMade_data()
{
    QTest::addColumn<bool>("fileWritable");
    QTest::newRow("the file may be written") << true;
    QTest::newRow("neither may be written") << false;
}

// A folder that takes no new file, holding a project file the author may write.
void TestIniDocument::closeWritesInPlaceWhereNoNewFileMayBeMade()
{
    QFETCH(bool, fileWritable);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.qlp"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[Old]\r\nk=1\r\n");
    }
    // Read and search without write: the folder's entries can be opened, but no new file can be
    // made beside p.qlp.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    QFile::setPermissions(path, fileWritable ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                             : QFileDevice::ReadOwner);
    QFile::setPermissions(dir.path(), readOnly);
    IniDocument document;
    document.writeText(QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("2"));
    QString error;
    {
        // close runs while `user` exists, and the test stops before it if user.holds() is false.
        WithoutRootOverride user;
        QVERIFY(user.holds());
        error = document.close(path);
    }
    // Write access comes back before the checks, so the file can be read and the temporary folder
    // removed afterwards.
    QFile::setPermissions(dir.path(), readOnly | QFileDevice::WriteOwner);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // With a writable file, close writes the new text over the old in place; without one, it
    // reports the path and the old bytes stay as they were.
    if (fileWritable) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(file.readAll(), QByteArray("[New]\r\nk=2\r\n\r\n"));
    } else {
        QVERIFY(error.contains(path));
        QCOMPARE(file.readAll(), QByteArray("[Old]\r\nk=1\r\n"));
    }
    // Hidden files are listed too, so in either case no leftover file of any name may remain
    // beside the project file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.qlp"});
}

void TestIniDocument::openingAMissingFileGivesAnEmptyDocument()
{
    QTemporaryDir dir;
    QString error;
    // A file that does not exist is no error; the document is empty and not marked changed.
    const IniDocument document =
        IniDocument::open(dir.filePath(QStringLiteral("none.qlp")), &error);
    QVERIFY(error.isEmpty());
    QVERIFY(document.sectionNames().isEmpty());
    QVERIFY(!document.isChanged());
}

void TestIniDocument::openingSomethingElseThanAFileIsAnError_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a device that never ends") << "device";
    QTest::newRow("a pipe nobody writes to") << "pipe";
    QTest::newRow("a folder") << "folder";
}

void TestIniDocument::openingSomethingElseThanAFileIsAnError()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // The folder itself is the default path, which covers the "folder" row.
    QString path = dir.path();
    if (kind == QStringLiteral("device")) {
        // Reading /dev/zero never reaches an end, so open must see that it is no file rather than
        // read it.
        path = QStringLiteral("/dev/zero");
    } else if (kind == QStringLiteral("pipe")) {
        path = dir.filePath(QStringLiteral("pipe.qlp"));
        // A named pipe with no writer could block an open for reading indefinitely, so it too must
        // be refused as no file.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    QString error;
    const IniDocument document = IniDocument::open(path, &error);
    QCOMPARE(error, QStringLiteral("Cannot open \"%1\": it is not a file").arg(path));
    // Even on this error the returned document can be used and holds no sections.
    QVERIFY(document.sectionNames().isEmpty());
}

// QTEST_APPLESS_MAIN runs the slots without an application object, so nothing tested here may need
// one.
QTEST_APPLESS_MAIN(TestIniDocument)
#include "tst_inidocument.moc"
