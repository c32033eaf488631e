/*
 * Checks scanFolderTree, which walks a folder and returns each file's path relative to that
 * folder, with backslashes between the parts. Each test builds a tree on disk, through Qt where
 * the names are UTF-8 and through POSIX calls where they are not or where links need exact
 * targets. It then compares the sorted result and the counts in ScanOutcome, along with the
 * outcome's report text. One overload fills an outcome through a pointer; the other takes a
 * ScanControl, hands FileRow batches to a callback and stops when an atomic flag is set. The cases
 * cover hidden entries, walk order, links and loops, unreadable folders, a 2000-level chain under
 * a lowered file limit, the columns of each row, and books written by the editor itself, which the
 * scan leaves out.
 */
#include "book/core/ZipWriter.h"
#include "sources/core/FolderScan.h"
#include "sources/core/WrittenBooks.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes the list by value and sorts the copy, so comparisons ignore walk order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Trees are made with the system's own calls, since Qt cannot name files that are not UTF-8.
void touch(const QByteArray& path)
{
    // QVERIFY2 names the path on failure and returns only from this helper.
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    QVERIFY2(fd >= 0, path.constData());
    ::close(fd);
}
void folder(const QByteArray& path)
{
    // Fails if the folder already exists, so every tree must be built into empty places.
    QVERIFY2(::mkdir(path.constData(), 0755) == 0, path.constData());
}
void symlinkTo(const QByteArray& target, const QByteArray& path)
{
    // The target is stored as written, so a relative target such as "../../.." is resolved from
    // the link's own folder.
    QVERIFY2(::symlink(target.constData(), path.constData()) == 0, path.constData());
}

// Builds a tree in `root`; `outside` is a sibling folder of the root.
using Build = void (*)(const QByteArray& root, const QByteArray& outside);

} // namespace

// Registering the function pointer type lets a tree-building lambda be a QTest data column.
Q_DECLARE_METATYPE(Build)

class TestFolderScan : public QObject {
    Q_OBJECT

private slots:
    void hiddenEntriesAreSkipped();
    void rootFilesComeFirstThenEachFolderDepthFirst();
    void linksAreFollowedWithoutLooping();
    void unreadableFolders();
    void hostileTrees_data();
    void hostileTrees();
    void deepChainUnderTheFileLimit();
    void batchesCarryEveryNameOnceAndStopEndsTheWalk();
    void rowsCarryTheirColumns_data();
    void rowsCarryTheirColumns();
    void booksOfTheEditorAreLeftOut_data();
    void booksOfTheEditorAreLeftOut();
};

void TestFolderScan::hiddenEntriesAreSkipped()
{
    QTemporaryDir root;
    makeFiles(root.path(), {"Index.HTM", "chapter1/b.html", "chapter1/img.gif", "notes.TXT",
                            ".hidden.htm", ".private/p.htm", "chapter1/.htaccess"});
    // Hidden files are dropped, and so is a hidden folder with everything in it; the case of names
    // is kept, and non-page files are listed too.
    QCOMPARE(sorted(scanFolderTree(root.path())),
             (QStringList{"Index.HTM", "chapter1\\b.html", "chapter1\\img.gif", "notes.TXT"}));
}

void TestFolderScan::rootFilesComeFirstThenEachFolderDepthFirst()
{
    QTemporaryDir root;
    // The dotted folder v1.2 checks that a dot in a folder name does not stop the walk from
    // entering it.
    makeFiles(root.path(), {"a/x/deep.htm", "a/one.htm", "b/two.htm", "top.htm", "v1.2/readme"});
    const QStringList found = scanFolderTree(root.path());
    QCOMPARE(found.size(), 5);
    QCOMPARE(found.first(), QStringLiteral("top.htm"));
    // Files directly in a come before the files of its subfolder x.
    QVERIFY(found.indexOf("a\\one.htm") < found.indexOf("a\\x\\deep.htm"));
    // The subtree of "a" is complete before or after "b", never split by it.
    const qsizetype b = found.indexOf("b\\two.htm");
    QVERIFY(b < found.indexOf("a\\one.htm") || b > found.indexOf("a\\x\\deep.htm"));
    QVERIFY(found.contains("v1.2\\readme"));
}

void TestFolderScan::linksAreFollowedWithoutLooping()
{
    QTemporaryDir root;
    makeFiles(root.path(), {"book/page.htm", "elsewhere/shared.htm"});
    const QString book = root.path() + QStringLiteral("/book");
    QVERIFY(QFile::link(book + QStringLiteral("/page.htm"), book + QStringLiteral("/alias.htm")));
    QVERIFY(QFile::link(book, book + QStringLiteral("/loop")));      // back to itself
    QVERIFY(QFile::link(root.path(), book + QStringLiteral("/up"))); // to an ancestor
    QVERIFY(QFile::link(book + QStringLiteral("/gone"), book + QStringLiteral("/dangling.htm")));

    // A link to a file is listed under the link's own name; links back to the folder, to an
    // ancestor and to a missing target add nothing.
    QCOMPARE(sorted(scanFolderTree(book)), (QStringList{"alias.htm", "page.htm"}));
}

void TestFolderScan::unreadableFolders()
{
    ScanOutcome missing;
    // A root that does not exist counts as one unreadable entry, and the report uses the singular.
    QVERIFY(scanFolderTree(QStringLiteral("/no/such/folder/anywhere"), &missing).isEmpty());
    QCOMPARE(missing.unreadable, 1);
    QCOMPARE(missing.report(), QStringLiteral("1 folder or file could not be read"));

    // The superuser ignores permissions, so the locked folder would still be read.
    if (geteuid() == 0)
        QSKIP("Folder permissions do not bind the superuser.");
    QTemporaryDir root;
    makeFiles(root.path(), {"open.htm", "locked/secret.htm", "later/after.htm"});
    const QString locked = root.path() + QStringLiteral("/locked");
    // No permissions at all, so the walk can neither list the folder nor enter it.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    ScanOutcome outcome;
    const QStringList found = scanFolderTree(root.path(), &outcome);
    QCOMPARE(outcome.unreadable, 1);
    // Permissions are restored before any comparison can fail and return, so QTemporaryDir can
    // still delete the folder.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The walk goes on past the locked folder and still finds later/after.htm.
    QCOMPARE(sorted(found), (QStringList{"later\\after.htm", "open.htm"}));
}

void TestFolderScan::hostileTrees_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<qsizetype>("leftOut");

    // Two files and one folder have names that are not UTF-8; in.htm inside that folder adds
    // nothing, so three entries are left out.
    QTest::newRow("names that are not UTF-8")
        << Build([](const QByteArray& root, const QByteArray&) {
               touch(root + "/bad\xff.htm");
               touch(root + "/bad\xfe.htm");
               touch(root + "/good.htm");
               folder(root + "/dir\xff");
               touch(root + "/dir\xff/in.htm");
           })
        << QStringList{"good.htm"} << qsizetype(3);
    QTest::newRow("a backslash in a name") << Build([](const QByteArray& root, const QByteArray&) {
        touch(root + "/a\\b.htm");
        folder(root + "/a");
        touch(root + "/a/b.htm");
        touch(root + "/x\\");
        folder(root + "/c\\d");
        touch(root + "/c\\d/e.htm");
    }) << QStringList{"a\\b.htm"} << qsizetype(3);
    // Names with a line feed or a carriage return are left out: two files and one folder.
    QTest::newRow("a line break in a name") << Build([](const QByteArray& root, const QByteArray&) {
        touch(root + "/two\nlines.htm");
        touch(root + "/cr\r.htm");
        folder(root + "/dir\nx");
        touch(root + "/dir\nx/in.htm");
        touch(root + "/good.htm");
    }) << QStringList{"good.htm"} << qsizetype(3);
    // A trailing dot is kept, so odd and odd. are two distinct files.
    QTest::newRow("a trailing dot") << Build([](const QByteArray& root, const QByteArray&) {
        touch(root + "/odd.");
        touch(root + "/odd");
    }) << QStringList{"odd", "odd."} << qsizetype(0);
    // Links that point back inside the root add no second copy of real\f.htm and do not count as
    // left out; the scrambled order rules out a choice by creation order.
    QTest::newRow("aliases of a folder inside") << Build([](const QByteArray& root,
                                                            const QByteArray&) {
        folder(root + "/real");
        touch(root + "/real/f.htm");
        for (const char* alias : {"alias6", "alias2", "alias4", "alias1", "alias5", "alias3"})
            symlinkTo(root + "/real", root + '/' + alias);
    }) << QStringList{"real\\f.htm"} << qsizetype(0);
    // The folder outside is listed once, under the alias that sorts first by character code:
    // ALIAS1, since 'A' comes before 'a'. This holds whatever order the links were made in.
    QTest::newRow("aliases of a folder outside")
        << Build([](const QByteArray& root, const QByteArray& outside) {
               touch(outside + "/f.htm");
               for (const char* alias :
                    {"alias6", "alias2", "Alias4", "ALIAS1", "alias5", "alias3", "alias1"})
                   symlinkTo(outside, root + '/' + alias);
           })
        << QStringList{"ALIAS1\\f.htm"} << qsizetype(0);
    // Links to the root, its parent, the filesystem top and a relative path upward all add nothing
    // beyond page.htm.
    QTest::newRow("links to the root, an ancestor and the top")
        << Build([](const QByteArray& root, const QByteArray&) {
               touch(root + "/page.htm");
               symlinkTo(root, root + "/self");
               symlinkTo(root + "/..", root + "/up");
               symlinkTo("/", root + "/top");
               symlinkTo("../../..", root + "/far");
           })
        << QStringList{"page.htm"} << qsizetype(0);
    // Through ext the walk reaches outside, whose back link leads into root/sub; sub\s.htm is
    // still listed only once.
    QTest::newRow("a link outside that leads back in")
        << Build([](const QByteArray& root, const QByteArray& outside) {
               folder(root + "/sub");
               touch(root + "/sub/s.htm");
               touch(outside + "/o.htm");
               symlinkTo(root + "/sub", outside + "/back");
               symlinkTo(outside, root + "/ext");
           })
        << QStringList{"ext\\o.htm", "sub\\s.htm"} << qsizetype(0);
    // inner is reached through a, so b lists only o.htm and not inner\i.htm a second time.
    QTest::newRow("one target inside another")
        << Build([](const QByteArray& root, const QByteArray& outside) {
               folder(outside + "/inner");
               touch(outside + "/inner/i.htm");
               touch(outside + "/o.htm");
               symlinkTo(outside + "/inner", root + "/a");
               symlinkTo(outside, root + "/b");
           })
        << QStringList{"a\\i.htm", "b\\o.htm"} << qsizetype(0);
}

void TestFolderScan::hostileTrees()
{
    QFETCH(Build, build);
    QFETCH(QStringList, expected);
    QFETCH(qsizetype, leftOut);

    QTemporaryDir base;
    // The root and the outside folder are siblings under one temporary base.
    const QByteArray root = QFile::encodeName(base.path()) + "/root";
    const QByteArray outside = QFile::encodeName(base.path()) + "/outside";
    folder(root);
    folder(outside);
    build(root, outside);

    ScanOutcome outcome;
    const QStringList found = scanFolderTree(QFile::decodeName(root), &outcome);
    QCOMPARE(sorted(found), expected);
    QCOMPARE(outcome.leftOut, leftOut);
    QCOMPARE(outcome.unreadable, 0);
    // The report must be empty exactly when nothing was left out.
    QCOMPARE(outcome.report().isEmpty(), leftOut == 0);
    // QTemporaryDir cannot name what is not UTF-8.
    std::filesystem::remove_all(std::filesystem::path(root.toStdString()));
}

void TestFolderScan::deepChainUnderTheFileLimit()
{
    QTemporaryDir base;
    const int levels = 2000;
    // Made a level at a time below the one before, since the whole path is longer than any single
    // call takes.
    int fd = ::open(QFile::encodeName(base.path()).constData(), O_RDONLY | O_DIRECTORY);
    // Each level is opened from the one above, and the parent is closed once the child is open, so
    // only one descriptor is ever held.
    for (int level = 0; level < levels; ++level) {
        QVERIFY(::mkdirat(fd, "level", 0755) == 0);
        const int next = ::openat(fd, "level", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        QVERIFY(fd >= 0);
    }
    ::close(::openat(fd, "deep.htm", O_CREAT | O_WRONLY, 0644));
    ::close(fd);

    rlimit old{};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &old) == 0);
    rlimit lowered = old;
    // 1024 is fewer than the 2000 levels, so a walk that kept one descriptor per level would run
    // out, and the result here must still be complete.
    lowered.rlim_cur = 1024;
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &lowered) == 0);
    ScanOutcome outcome;
    const QStringList found = scanFolderTree(base.path(), &outcome);
    ::setrlimit(RLIMIT_NOFILE, &old);

    // The single file's name is "level\" written 2000 times, followed by deep.htm.
    QCOMPARE(found, QStringList{QString(QStringLiteral("level\\")).repeated(levels) + "deep.htm"});
    QCOMPARE(outcome.unreadable, 0);

    // Taken apart from the top, each level lifted into the base, since no single path reaches
    // the bottom.
    const int baseFd = ::open(QFile::encodeName(base.path()).constData(), O_RDONLY | O_DIRECTORY);
    // Each pass opens the top level, deletes deep.htm if it is there, moves the level's child up
    // into the base as next, removes the now-empty level and renames next to level.
    for (int level = ::openat(baseFd, "level", O_RDONLY | O_DIRECTORY); level >= 0;
         level = ::openat(baseFd, "level", O_RDONLY | O_DIRECTORY)) {
        ::unlinkat(level, "deep.htm", 0);
        const bool deeper = ::renameat(level, "level", baseFd, "next") == 0;
        ::close(level);
        ::unlinkat(baseFd, "level", AT_REMOVEDIR);
        // When nothing deeper could be moved the chain is gone, and QTemporaryDir removes whatever
        // is left.
        if (!deeper || ::renameat(baseFd, "next", baseFd, "level") != 0)
            break;
    }
    ::close(baseFd);
}

void TestFolderScan::batchesCarryEveryNameOnceAndStopEndsTheWalk()
{
    QTemporaryDir root;
    QStringList files;
    // 20 folders of 5 files each, 100 files in all.
    for (int folder = 0; folder < 20; ++folder)
        for (int file = 0; file < 5; ++file)
            files << QStringLiteral("f%1/p%2.htm").arg(folder).arg(file);
    makeFiles(root.path(), files);

    QStringList seen;
    ScanControl control;
    control.batchIntervalMs = 0;
    control.batch = [&seen](std::vector<FileRow> rows) {
        for (const FileRow& row : rows)
            seen << row.relativeName();
    };
    const ScanOutcome whole = scanFolderTree(root.path(), control);
    QCOMPARE(seen.size(), 100);
    // 100 distinct names out of 100 delivered means no name came twice.
    QCOMPARE(QSet<QString>(seen.cbegin(), seen.cend()).size(), 100);
    QCOMPARE(whole.files, 100);
    QVERIFY(!whole.stopped);
    QVERIFY(whole.report().isEmpty());

    // Stopped from the first batch: the names found so far are handed on, and no more.
    std::atomic_bool stop = false;
    seen.clear();
    control.stop = &stop;
    // The flag is set inside the first batch, so the walk is asked to stop as soon as anything has
    // been handed on.
    control.batch = [&](std::vector<FileRow> rows) {
        for (const FileRow& row : rows)
            seen << row.relativeName();
        stop = true;
    };
    const ScanOutcome stopped = scanFolderTree(root.path(), control);
    QVERIFY(stopped.stopped);
    QVERIFY(seen.size() < 100);
    // The file count covers only the names that were handed on, not any found after the stop.
    QCOMPARE(stopped.files, seen.size());
    QVERIFY(stopped.report().startsWith("Scan stopped: "));
}

void TestFolderScan::rowsCarryTheirColumns_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extention");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("page");

    // The name has no extension, the extension has no dot and keeps its case, and the path ends in
    // a backslash, or is empty at the top.
    QTest::newRow("at the top") << "Index.HTM"
                                << "Index"
                                << "HTM"
                                << "" << true;
    QTest::newRow("in a folder") << "chapter1/b.html"
                                 << "b"
                                 << "html"
                                 << "chapter1\\" << true;
    // With no extension the file is no page.
    QTest::newRow("two folders, no extension") << "a/b/README"
                                               << "README"
                                               << ""
                                               << "a\\b\\" << false;
    QTest::newRow("UTF-8 name in a UTF-8 folder") << "kapitel ü/café.Htm"
                                                  << "café"
                                                  << "Htm"
                                                  << "kapitel ü\\" << true;
    // Characters beyond the basic plane, in both the folder and the name; a .txt file is expected
    // to be a page here.
    QTest::newRow("beyond the basic plane") << "📖/book 📖.txt"
                                            << "book 📖"
                                            << "txt"
                                            << "📖\\" << true;
    // A trailing dot gives an empty extension, the name keeps the dot, and the file is no page.
    QTest::newRow("dots in a folder and at the end") << "v1.2/odd."
                                                     << "odd."
                                                     << ""
                                                     << "v1.2\\" << false;
}

void TestFolderScan::rowsCarryTheirColumns()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, extention);
    QFETCH(QString, path);
    QFETCH(bool, page);

    QTemporaryDir root;
    makeFiles(root.path(), {file});
    std::vector<FileRow> found;
    ScanControl control;
    // Rows from every batch are gathered, since one batch need not hold them all.
    control.batch = [&found](std::vector<FileRow> rows) {
        found.insert(found.end(), rows.begin(), rows.end());
    };
    scanFolderTree(root.path(), control);
    QCOMPARE(found.size(), size_t(1));
    const FileRow& row = found.front();
    QCOMPARE(row.name(), name);
    QCOMPARE(row.extention(), extention);
    QCOMPARE(row.path(), path);
    // relativeName is the path it was made from, with slashes turned into backslashes.
    QCOMPARE(row.relativeName(), QString(file).replace(u'/', u'\\'));
    QCOMPARE(row.isPage(), page);
    // Rows arrive unticked.
    QVERIFY(!row.ticked);
}

namespace {

// A zip at `path` whose first entry, stored, is `first` holding `data`.
void writeZip(const QString& path, const QString& first, const QByteArray& data)
{
    ZipWriter zip;
    QVERIFY(zip.open(path));
    // The first entry is given 0 as its third argument, the stored entry the comment above
    // describes; page.htm is added second.
    QVERIFY(zip.addData(first, data, 0));
    QVERIFY(zip.addData(QStringLiteral("page.htm"), "<p>page</p>", 6));
    // On failure the writer's error text goes into the message.
    QVERIFY2(zip.commit(), qPrintable(zip.errorText()));
}

void writeBytes(const QString& path, const QByteArray& data)
{
    // The parent folder is made first, since QFile does not create folders.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A web book folder as the build leaves it: the stamp, index.html and reader/.
void writeWebBook(const QString& folder, bool withReader)
{
    writeBytes(folder + u'/' + QLatin1StringView(WrittenBooks::StampName),
               WrittenBooks::stampText());
    makeFiles(folder, {"index.html", "book/a.htm"});
    // Without reader/, the stamp and index.html alone are expected to be listed like any other
    // files.
    if (withReader)
        makeFiles(folder, {"reader/reader.js"});
}

} // namespace

void TestFolderScan::booksOfTheEditorAreLeftOut_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("listed"); // besides "a.htm"
    QTest::newRow("a web book folder") << "web book" << QStringList{};
    QTest::newRow("a web book folder, reached by a link") << "linked web book" << QStringList{};
    QTest::newRow("a stamp without reader/")
        << "stamp only" << QStringList{"Book\\book\\a.htm", "Book\\index.html"};
    QTest::newRow("an EPUB") << "epub" << QStringList{};
    QTest::newRow("an EPUB named in capitals") << "EPUB" << QStringList{};
    QTest::newRow("a web book's zip") << "web zip" << QStringList{};
    QTest::newRow("someone's zip") << "other zip" << QStringList{"Book.zip"};
    QTest::newRow("a text named .epub") << "text epub" << QStringList{"Book.epub"};
    QTest::newRow("an EPUB under another name") << "epub bin" << QStringList{"Book.bin"};
    QTest::newRow("a stamp's name in someone's zip") << "stamp zip" << QStringList{"Book.zip"};
}

void TestFolderScan::booksOfTheEditorAreLeftOut()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, listed);
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/root");
    makeFiles(root, {"a.htm"});
    // The content an EPUB's mimetype entry holds.
    const QByteArray epubType = "application/epub+zip";
    const QString stamp = QStringLiteral("Book/") + QLatin1StringView(WrittenBooks::StampName);
    // An empty listed column means the book must be left out.
    const bool leftOut = listed.isEmpty();
    if (kind == u"web book")
        writeWebBook(root + QStringLiteral("/Book"), true);
    if (kind == u"linked web book") {
        // The book lies outside the root and is reached only through a link.
        writeWebBook(dir.path() + QStringLiteral("/Book"), true);
        QVERIFY(QFile::link(dir.path() + QStringLiteral("/Book"), root + QStringLiteral("/Book")));
    }
    if (kind == u"stamp only")
        writeWebBook(root + QStringLiteral("/Book"), false);
    if (kind == u"epub")
        writeZip(root + QStringLiteral("/Book.epub"), QStringLiteral("mimetype"), epubType);
    if (kind == u"EPUB")
        writeZip(root + QStringLiteral("/BOOK.EPUB"), QStringLiteral("mimetype"), epubType);
    if (kind == u"web zip")
        writeZip(root + QStringLiteral("/Book.zip"), stamp, WrittenBooks::stampText());
    if (kind == u"other zip")
        writeZip(root + QStringLiteral("/Book.zip"), QStringLiteral("Book/index.html"), "<p>");
    // Starts with the zip signature letters but is no zip, so it stays listed.
    if (kind == u"text epub")
        writeBytes(root + QStringLiteral("/Book.epub"), "PK but no zip");
    // An EPUB is still recognised under the .bin extension, so recognition goes by its contents.
    if (kind == u"epub bin")
        writeZip(root + QStringLiteral("/Book.bin"), QStringLiteral("mimetype"), epubType);
    // The stamp's entry name with other contents is not enough, so that zip stays listed.
    if (kind == u"stamp zip")
        writeZip(root + QStringLiteral("/Book.zip"), stamp, "someone's own words");

    ScanOutcome outcome;
    const QStringList found = scanFolderTree(root, &outcome);
    QCOMPARE(sorted(found), sorted(listed << QStringLiteral("a.htm")));
    // Exactly one book is left out in each row that leaves one out.
    QCOMPARE(outcome.ownBooks, leftOut ? 1 : 0);
    QCOMPARE(outcome.report(),
             leftOut ? QStringLiteral("1 book built by Quillora left out") : QString());
}

QTEST_APPLESS_MAIN(TestFolderScan)
#include "tst_folderscan.moc"
