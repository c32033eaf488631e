#include "sources/core/FolderScan.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestFolderScan : public QObject {
    Q_OBJECT

private slots:
    void hiddenEntriesAreSkipped();
    void rootFilesComeFirstThenEachFolderDepthFirst();
    void linksAreFollowedWithoutLooping();
    void unreadableFolders();
    void progressIsReported();
};

void TestFolderScan::hiddenEntriesAreSkipped()
{
    QTemporaryDir root;
    makeFiles(root.path(), {"Index.HTM", "chapter1/b.html", "chapter1/img.gif", "notes.TXT",
                            ".hidden.htm", ".private/p.htm", "chapter1/.htaccess"});
    QCOMPARE(sorted(ScanFolderTree(root.path())),
             (QStringList{"Index.HTM", "chapter1\\b.html", "chapter1\\img.gif", "notes.TXT"}));
}

void TestFolderScan::rootFilesComeFirstThenEachFolderDepthFirst()
{
    QTemporaryDir root;
    makeFiles(root.path(), {"a/x/deep.htm", "a/one.htm", "b/two.htm", "top.htm", "v1.2/readme"});
    const QStringList found = ScanFolderTree(root.path());
    QCOMPARE(found.size(), 5);
    QCOMPARE(found.first(), QStringLiteral("top.htm"));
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

    QCOMPARE(sorted(ScanFolderTree(book)),
             (QStringList{"alias.htm", "page.htm", "up\\elsewhere\\shared.htm"}));
}

void TestFolderScan::unreadableFolders()
{
    QVERIFY(ScanFolderTree(QStringLiteral("/no/such/folder/anywhere")).isEmpty());

    if (geteuid() == 0)
        QSKIP("Folder permissions do not bind the superuser.");
    QTemporaryDir root;
    makeFiles(root.path(), {"open.htm", "locked/secret.htm", "later/after.htm"});
    const QString locked = root.path() + QStringLiteral("/locked");
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    const QStringList found = ScanFolderTree(root.path());
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(sorted(found), (QStringList{"later\\after.htm", "open.htm"}));
}

void TestFolderScan::progressIsReported()
{
    QTemporaryDir root;
    makeFiles(root.path(), {"a.htm", "b/c.htm"});
    QList<qsizetype> reports;
    ScanFolderTree(root.path(), [&reports](qsizetype found) { reports << found; });
    QVERIFY(!reports.isEmpty());
    QCOMPARE(reports.last(), 2);
}

QTEST_APPLESS_MAIN(TestFolderScan)
#include "tst_folderscan.moc"
