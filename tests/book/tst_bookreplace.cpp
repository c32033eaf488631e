/*
 * Publishes a one- or two-page project through publishBook and checks where it may write: an EPUB,
 * a web book folder and, with zipWebBook set, the web book's zip beside them. Each refusal row
 * lays out what stands at the book's place, hashes the whole test folder, publishes, and compares
 * the hash again, so a refusal must come before any file is written, the EPUB included. Other
 * slots check that written files and folders take their modes from the process umask alone, that a
 * stop during the web book keeps the finished EPUB and says so, and that names which are not plain
 * file names are refused.
 */
#include "book/BookFixtures.h"
#include "book/core/Publish.h"
#include "book/core/ZipWriter.h"
#include "sources/core/WrittenBooks.h"
#include "support/BookPlaces.h"

#include <QtTest>
#include <sys/stat.h>

using namespace bookfixtures;

// QFETCH of a column needs its type registered with the meta-type system; BookFormats here and
// Before below are declared for that.
Q_DECLARE_METATYPE(BookFormats)

namespace {

// A zip of its own at `path`, its first entry `first` holding `data`, stored.
void writeZip(const QString& path, const QString& first, const QByteArray& data)
{
    ZipWriter zip;
    QVERIFY(zip.open(path));
    QVERIFY(zip.addData(first, data, 0));
    QVERIFY(zip.addData(QStringLiteral("more.txt"), "more", 6));
    // Any failing step is reported through QVERIFY; a failed commit also prints the writer's error
    // text.
    QVERIFY2(zip.commit(), qPrintable(zip.errorText()));
}

// Wraps publishBook with the default design; without a stop pointer the build gets a local flag
// that stays false. The list holds one result per format attempted, and callers read last() for
// the final outcome.
QList<BuildResult> publish(const BookInput& input, BookFormats formats,
                           const BookProgress& progress = {}, BookStop* stop = nullptr)
{
    BookStop never{false};
    return publishBook(input, WebBookDesign(), formats, stop ? *stop : never, progress);
}

// What stands at the book's place before the build, laid out in the project's folders.
enum class Before {
    Nothing,
    EarlierBuild,
    // Built with zipWebBook set, so a zip of ours stands beside the EPUB and the web book.
    EarlierBuildWithZip,
    FileAtEpub,
    OtherZipAtEpub,
    FolderAtEpub,
    LinkAtEpub,
    FileAtWebBook,
    // The stamp file and an index.html are there, but no reader/ subfolder.
    StampWithoutReader,
    OtherZipAtZip,
    EpubAtZip,
    LinkAtZip,
    // The web book's place is set to the project's root folder itself.
    RootIsTheWebBook,
    // The web book's place is set to a folder that contains the root.
    WebBookHoldsTheRoot,
};

} // namespace

Q_DECLARE_METATYPE(Before)

// Whether a build may write where it is asked to: only where nothing stands or where an earlier
// book of the editor's is, every place checked before anything is written.
class TestBookReplace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void onlyOwnBooksAreReplaced_data();
    void onlyOwnBooksAreReplaced();
    void webBookFollowsTheUmask_data();
    void webBookFollowsTheUmask();
    void stopInTheWebBookNamesWhatWasWritten_data();
    void stopInTheWebBookNamesWhatWasWritten();
    void nameThatIsNoFileNameIsRefused_data();
    void nameThatIsNoFileNameIsRefused();
};

void TestBookReplace::onlyOwnBooksAreReplaced_data()
{
    QTest::addColumn<Before>("before");
    QTest::addColumn<BookFormats>("formats");
    // zip is the zipWebBook setting of the build under test; formats decides which books it asks
    // for.
    QTest::addColumn<bool>("zip");
    // The refused place, relative to the test's folder; empty: the build goes ahead.
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("reason");
    const auto both = BookFormats::Both;
    // Rows with an empty refused column must publish; the others must be refused, naming the place
    // and giving the reason.
    QTest::newRow("nothing there") << Before::Nothing << both << true << ""
                                   << "";
    QTest::newRow("an earlier build") << Before::EarlierBuild << both << false << ""
                                      << "";
    QTest::newRow("an earlier build with its zip")
        << Before::EarlierBuildWithZip << both << true << ""
        << "";
    QTest::newRow("someone's file at the EPUB's name")
        << Before::FileAtEpub << both << false << "out/My Book.epub"
        << "is not an EPUB Quillora wrote";
    QTest::newRow("someone's zip at the EPUB's name")
        << Before::OtherZipAtEpub << BookFormats::Epub << false << "out/My Book.epub"
        << "is not an EPUB Quillora wrote";
    QTest::newRow("a folder at the EPUB's name")
        << Before::FolderAtEpub << both << false << "out/My Book.epub"
        << "is a folder";
    QTest::newRow("a link to an EPUB of ours at the EPUB's name")
        << Before::LinkAtEpub << both << false << "out/My Book.epub"
        << "is a symbolic link";
    // Both formats are asked for, and the web book's place is refused before the EPUB is written:
    // every place is checked first.
    QTest::newRow("a file at the web book's name, refused before the EPUB")
        << Before::FileAtWebBook << both << false << "out/My Book"
        << "is a file";
    QTest::newRow("a stamp and index.html without reader/")
        << Before::StampWithoutReader << BookFormats::WebBook << false << "out/My Book"
        << "is not a web book Quillora wrote";
    QTest::newRow("someone's zip at the zip's name")
        << Before::OtherZipAtZip << both << true << "out/My Book.zip"
        << "is not a web book's zip Quillora wrote";
    QTest::newRow("an EPUB of ours at the zip's name")
        << Before::EpubAtZip << both << true << "out/My Book.zip"
        << "is not a web book's zip Quillora wrote";
    QTest::newRow("a link at the zip's name")
        << Before::LinkAtZip << BookFormats::WebBook << true << "out/My Book.zip"
        << "is a symbolic link";
    QTest::newRow("the web book's place is the root folder")
        << Before::RootIsTheWebBook << both << false << "root"
        << "is or holds the book's root";
    QTest::newRow("the web book's place holds the root folder")
        << Before::WebBookHoldsTheRoot << BookFormats::WebBook << false << "holder"
        << "is or holds the book's root";
}

void TestBookReplace::onlyOwnBooksAreReplaced()
{
    QFETCH(Before, before);
    QFETCH(BookFormats, formats);
    QFETCH(bool, zip);
    QFETCH(QString, refused);
    QFETCH(QString, reason);
    Project project;
    project.add(
        {{"a.htm", "<title>Alpha</title><p>Alpha <img src=pic.png>"}, {"pic.png", png(2, 2)}});
    project.input.pages = {"a.htm"};
    const QString dir = project.dir.path();
    const QString out = project.input.outputFolder;
    // earlier always zips its web book, for rows that need a zip of ours at the zip's name.
    BookInput earlier = project.input;
    earlier.zipWebBook = true;
    switch (before) {
    case Before::Nothing:
        break;
    case Before::EarlierBuild:
        QVERIFY(publish(project.input, BookFormats::Both).last().ok());
        break;
    case Before::EarlierBuildWithZip:
        QVERIFY(publish(earlier, BookFormats::Both).last().ok());
        break;
    case Before::FileAtEpub:
        bookplaces::writeFile(out + "/My Book.epub", "the author's notes");
        break;
    case Before::OtherZipAtEpub:
        // The entry is mimetype.txt, not mimetype, so this is a zip without the EPUB layout.
        writeZip(out + "/My Book.epub", "mimetype.txt", "application/epub+zip");
        break;
    case Before::FolderAtEpub:
        // Writing a file under the EPUB's name makes that name a folder.
        bookplaces::writeFile(out + "/My Book.epub/notes.txt", "the author's notes");
        break;
    case Before::LinkAtEpub:
        QVERIFY(publish(earlier, BookFormats::Epub).last().ok());
        // The EPUB of ours is moved aside and linked back, so the place holds a link whose target
        // would pass; the link itself is refused.
        QVERIFY(QFile::rename(out + "/My Book.epub", dir + "/kept.epub"));
        QVERIFY(QFile::link(dir + "/kept.epub", out + "/My Book.epub"));
        break;
    case Before::FileAtWebBook:
        bookplaces::writeFile(out + "/My Book", "the author's notes");
        break;
    case Before::StampWithoutReader:
        // A stamp of ours and an index.html, but without reader/ the folder is not taken as a web
        // book.
        bookplaces::writeFile(out + "/My Book/" + WrittenBooks::StampName,
                              WrittenBooks::stampText());
        bookplaces::writeFile(out + "/My Book/index.html", "the author's page");
        break;
    case Before::OtherZipAtZip:
        writeZip(out + "/My Book.zip", "My Book/index.html", "someone's page");
        break;
    case Before::EpubAtZip:
        QVERIFY(publish(earlier, BookFormats::Epub).last().ok());
        // A copy of our EPUB sits at the zip's name; though ours, it is the wrong kind of archive
        // and is refused.
        QVERIFY(QFile::copy(out + "/My Book.epub", out + "/My Book.zip"));
        break;
    case Before::LinkAtZip:
        QVERIFY(publish(earlier, BookFormats::WebBook).last().ok());
        QVERIFY(QFile::rename(out + "/My Book.zip", dir + "/kept.zip"));
        QVERIFY(QFile::link(dir + "/kept.zip", out + "/My Book.zip"));
        break;
    case Before::RootIsTheWebBook:
        // The web book's place becomes dir/root, which is the project's root.
        project.input.outputFolder = dir;
        project.input.bookFileName = "root";
        break;
    case Before::WebBookHoldsTheRoot:
        QVERIFY(QDir().mkpath(dir + "/holder"));
        // The root is moved into holder, so the web book's place dir/holder contains it.
        QVERIFY(QDir().rename(project.input.root, dir + "/holder/root"));
        project.input.root = dir + "/holder/root";
        project.input.outputFolder = dir;
        project.input.bookFileName = "holder";
        break;
    }
    project.input.zipWebBook = zip;
    // The hash is taken after the setup, so any change the build makes, however small, fails the
    // refused rows.
    const QByteArray tree = bookplaces::treeHash(dir);

    const QList<BuildResult> results = publish(project.input, formats);
    if (refused.isEmpty()) {
        QVERIFY2(results.last().ok(), qPrintable(results.last().error));
        // Both formats give one result each.
        QCOMPARE(results.size(), formats == BookFormats::Both ? 2 : 1);
        QVERIFY(WrittenBooks::isWebBookFolder(out + "/My Book"));
        QCOMPARE(WrittenBooks::archiveOf(out + "/My Book.epub"), WrittenBooks::Archive::Epub);
        QCOMPARE(WrittenBooks::archiveOf(out + "/My Book.zip"),
                 zip ? WrittenBooks::Archive::WebBookZip : WrittenBooks::Archive::Other);
        // Nothing else is left in the output folder, temporary files included.
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 zip ? QStringList({"My Book", "My Book.epub", "My Book.zip"})
                     : QStringList({"My Book", "My Book.epub"}));
        return;
    }
    // A refusal ends after the first result; no second format is tried.
    QCOMPARE(results.size(), 1);
    const QString error = results.first().error;
    // The refused place is quoted in full, either at the start of the text or inside it.
    QVERIFY2(error.startsWith(u'"' + dir + u'/' + refused + u'"') ||
                 error.contains(u'"' + dir + u'/' + refused + u'"'),
             qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // Every refusal ends with the same advice.
    QVERIFY2(error.endsWith("Choose another Ebook file name or output folder on the Compile tab."),
             qPrintable(error));
    // Nothing at all was written, the EPUB neither.
    QCOMPARE(bookplaces::treeHash(dir), tree);
}

void TestBookReplace::webBookFollowsTheUmask_data()
{
    QTest::addColumn<int>("umask");
    QTest::newRow("022") << 022;
    QTest::newRow("027") << 027;
    QTest::newRow("002") << 002;
}

void TestBookReplace::webBookFollowsTheUmask()
{
    QFETCH(int, umask);
    Project project;
    project.add({{"a.htm", "<title>Alpha</title><p>Alpha <img src=private.png><img src=open.png>"},
                 {"private.png", png(2, 2)},
                 {"open.png", png(3, 3)}});
    project.input.pages = {"a.htm"};
    // The author's own modes stay with the sources: the copies in the book get the umask's.
    QVERIFY(QFile::setPermissions(project.input.root + "/private.png",
                                  QFile::ReadOwner | QFile::WriteOwner));
    // private.png is readable by its owner only and open.png by everyone; both copies must still
    // end with the same mode, set by the umask alone.
    QVERIFY(QFile::setPermissions(project.input.root + "/open.png",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    // umask is process-wide; the guard restores the old mask when the slot returns, including an
    // early return from a failed check.
    const mode_t was = ::umask(mode_t(umask));
    const auto restore = qScopeGuard([was] { ::umask(was); });
    project.input.zipWebBook = true;
    // Once new, once replacing the earlier books.
    for (int build = 0; build < 2; ++build) {
        const QList<BuildResult> results = publish(project.input, BookFormats::Both);
        QVERIFY2(results.last().ok(), qPrintable(results.last().error));
        const QString book = results.last().bookPath;
        // results.first() is the EPUB, and the zip sits beside the web book folder with .zip added
        // to its path.
        for (const QString& archive : {results.first().bookPath, book + QStringLiteral(".zip")}) {
            struct stat file {};
            QCOMPARE(::stat(QFile::encodeName(archive).constData(), &file), 0);
            // Files get 0666 less the mask: 0644 with 022, 0640 with 027, 0664 with 002.
            QCOMPARE(file.st_mode & 07777, 0666 & ~mode_t(umask));
        }
        for (const QString& name :
             {QString(), QStringLiteral("/reader"), QStringLiteral("/book")}) {
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(book + name).constData(), &info), 0);
            // Folders get 0777 less the mask, e.g. 0755 with 022, for the book folder and its
            // reader and book subfolders.
            QCOMPARE(info.st_mode & 07777, 0777 & ~mode_t(umask));
        }
        for (const QString& name :
             {QStringLiteral("/index.html"), QStringLiteral("/book/private.png"),
              QStringLiteral("/book/open.png")}) {
            struct stat file {};
            QCOMPARE(::stat(QFile::encodeName(book + name).constData(), &file), 0);
            // Both copies come out alike, e.g. 0644 under 022, though their sources are 0600 and
            // 0666.
            QCOMPARE(file.st_mode & 07777, 0666 & ~mode_t(umask));
        }
    }
}

void TestBookReplace::stopInTheWebBookNamesWhatWasWritten_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("with an earlier web book") << true;
    QTest::newRow("the first build") << false;
}

void TestBookReplace::stopInTheWebBookNamesWhatWasWritten()
{
    QFETCH(bool, earlier);
    Project project;
    project.add({{"a.htm", "<title>Alpha</title><p>Alpha"}, {"b.htm", "<p>Beta"}});
    project.input.pages = {"a.htm", "b.htm"};
    const QString out = project.input.outputFolder;
    if (earlier)
        QVERIFY(publish(project.input, BookFormats::WebBook).last().ok());
    // Hashed before the build; on a first build nothing stands there, and the entry list below
    // confirms nothing appears.
    const QByteArray earlierBook = bookplaces::treeHash(out + "/My Book");

    BookStop stop{false};
    // Past the first half, the EPUB's, the web book is under way.
    const QList<BuildResult> results = publish(
        project.input, BookFormats::Both,
        [&stop](qint64 done, qint64 total) {
            // Progress runs across both formats; stopping past half lands in the web book, after
            // the EPUB is done.
            if (done > total / 2)
                stop = true;
        },
        &stop);
    // The EPUB's result is a success and the web book's result carries the stop.
    QCOMPARE(results.size(), 2);
    QVERIFY2(results.first().ok(), qPrintable(results.first().error));
    QVERIFY(results.last().stopped);
    // The message names the finished EPUB and says what became of the web book's place, which
    // depends on whether one was there before.
    const QString kept = earlier ? "the earlier web book \"" + out + "/My Book\" was kept as it was"
                                 : QStringLiteral("no web book was written");
    QCOMPARE(results.last().error, "The build was stopped after the EPUB was written to \"" + out +
                                       "/My Book.epub\"; " + kept + '.');
    QCOMPARE(WrittenBooks::archiveOf(out + "/My Book.epub"), WrittenBooks::Archive::Epub);
    QCOMPARE(bookplaces::treeHash(out + "/My Book"), earlierBook);
    // No half-written web book or temporary file is left beside the EPUB.
    QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             earlier ? QStringList({"My Book", "My Book.epub"}) : QStringList{"My Book.epub"});
}

void TestBookReplace::nameThatIsNoFileNameIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << ""
                           << "has no file name";
    QTest::newRow("spaces") << "  "
                            << "has no file name";
    QTest::newRow("this folder") << "."
                                 << "names a folder";
    QTest::newRow("the folder above") << ".."
                                      << "names a folder";
    QTest::newRow("a subfolder") << "a/b"
                                 << "cannot hold";
    QTest::newRow("a way up") << "../x"
                              << "cannot hold";
    QTest::newRow("an absolute path") << "/tmp/x"
                                      << "cannot hold";
    // Refused among the names that cannot hold, since the system would see only the part before
    // the NUL.
    QTest::newRow("a NUL, which ends the path")
        << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "cannot hold";
}

// A name the system would read as another place, or cut short, is refused before anything is
// written; the book never lands beside, above or under where it was asked to go.
void TestBookReplace::nameThatIsNoFileNameIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    Project project;
    project.add({{"a.htm", "<title>Alpha</title><p>Alpha"}});
    project.input.pages = {"a.htm"};
    project.input.bookFileName = name;
    // zipWebBook is set so all three places would be named from this file name.
    project.input.zipWebBook = true;
    const QByteArray tree = bookplaces::treeHash(project.dir.path());

    // A single result means the refusal came before the EPUB; the unchanged hash shows nothing was
    // written anywhere in the test folder.
    const QList<BuildResult> results = publish(project.input, BookFormats::Both);
    QCOMPARE(results.size(), 1);
    QVERIFY2(results.first().error.contains(reason), qPrintable(results.first().error));
    QCOMPARE(bookplaces::treeHash(project.dir.path()), tree);
}

// A core application object is made, with no GUI one.
QTEST_GUILESS_MAIN(TestBookReplace)
#include "tst_bookreplace.moc"
