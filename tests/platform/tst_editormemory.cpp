#include "platform/core/EditorMemory.h"
#include "platform/core/NativeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// What the editor keeps between runs: paths by their bytes, and nothing at all where its settings
// file is something the editor did not write.
class TestEditorMemory : public QObject {
    Q_OBJECT

private slots:
    void recentProjectKeepsItsBytes_data();
    void recentProjectKeepsItsBytes();
    void recentProjectsOfAnEarlierRun();
    void memoryLeavesAloneWhatIsNoFile_data();
    void memoryLeavesAloneWhatIsNoFile();
};

void TestEditorMemory::recentProjectKeepsItsBytes_data()
{
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("plain") << QByteArray("book.qlp");
    QTest::newRow("accents and a symbol beyond the first plane")
        << QByteArray("caf\xc3\xa9 \xf0\x9f\x93\x96.qlp");
    QTest::newRow("a Latin-1 letter") << QByteArray("caf\xe9.qlp");
    QTest::newRow("stray bytes and a list's comma") << QByteArray("\xff, \x80.qlp");
}

void TestEditorMemory::recentProjectKeepsItsBytes()
{
    QFETCH(QByteArray, name);

    QTemporaryDir home;
    const QString settings = home.filePath("quillora/quillora.conf");
    const QByteArray bytes = QFile::encodeName(home.path()) + '/' + name;
    const QString project = NativeFile::decodeName(bytes);
    const QString other = home.filePath("other.qlp");
    EditorMemory memory(settings);
    memory.rememberProject(other);
    memory.rememberProject(project);

    // A later run reads the file afresh; within one process, QSettings answers from what it
    // holds in memory, so the later run reads a copy this process has not read yet.
    int runs = 0;
    const auto laterRun = [&] {
        const QString copy = home.filePath(QStringLiteral("run%1.conf").arg(++runs));
        return QFile::copy(settings, copy) ? EditorMemory(copy).recentProjects() : QStringList();
    };
    // It reads back the very bytes, alone or with others, and they are forgotten by them.
    const QStringList recent = laterRun();
    QCOMPARE(recent, (QStringList{project, other}));
    QCOMPARE(NativeFile::encodeName(recent.constFirst()), bytes);
    memory.forgetProject(other);
    QCOMPARE(laterRun(), QStringList{project});
    memory.forgetProject(project);
    QCOMPARE(laterRun(), QStringList());
}

void TestEditorMemory::recentProjectsOfAnEarlierRun()
{
    QTemporaryDir home;
    const QString settings = home.filePath("quillora.conf");
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Projects]\nrecent=/books/caf\xc3\xa9.qlp, /books/b.qlp\n");
    file.close();

    EditorMemory memory(settings);
    QCOMPARE(memory.recentProjects(),
             (QStringList{QStringLiteral("/books/caf\u00e9.qlp"), "/books/b.qlp"}));
    memory.rememberProject("/books/new.qlp");
    QCOMPARE(
        EditorMemory(settings).recentProjects(),
        (QStringList{"/books/new.qlp", QStringLiteral("/books/caf\u00e9.qlp"), "/books/b.qlp"}));
}

void TestEditorMemory::memoryLeavesAloneWhatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a link that leads round in a circle") << "circle";
    QTest::newRow("a file this user may not read") << "unreadable";
}

void TestEditorMemory::memoryLeavesAloneWhatIsNoFile()
{
    QFETCH(QString, kind);

    if (kind == "unreadable" && ::geteuid() == 0)
        QSKIP("root reads every file");
    QTemporaryDir config;
    QVERIFY(QDir(config.path()).mkdir("quillora"));
    const QString settings = config.filePath("quillora/quillora.conf");
    const QByteArray path = QFile::encodeName(settings);
    if (kind == "pipe") {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir(config.path()).mkdir("quillora/quillora.conf"));
    } else if (kind == "circle") {
        QCOMPARE(::symlink("quillora.conf", path.constData()), 0);
    } else {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Projects]\nrecent=/books/mine.qlp\n");
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
    }
    struct stat before {};
    QCOMPARE(::lstat(path.constData(), &before), 0);

    // The editor finds its memory where the desktop says, as it does at its start.
    const QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString found = EditorMemory::defaultFile();
    qputenv("XDG_CONFIG_HOME", oldConfigHome);
    QCOMPARE(found, settings);

    // On a thread of its own, so that a read that waits for ever fails the test instead of
    // holding it; such a thread is left behind, blocked, until the test ends.
    struct Outcome {
        std::atomic<bool> done = false;
        QStringList remembered;
    };
    const auto outcome = std::make_shared<Outcome>();
    std::thread([outcome, settings, home = config.path()] {
        EditorMemory memory(settings);
        const auto everything = [&memory] {
            return memory.recentProjects() +
                   QStringList{memory.folder(QString::fromLatin1(EditorMemory::RootFolderChooser)),
                               QString::fromLatin1(memory.windowGeometry())};
        };
        QStringList remembered = everything();
        memory.rememberProject(home + "/book.qlp");
        memory.rememberFolder(QString::fromLatin1(EditorMemory::RootFolderChooser), home);
        memory.rememberWindowGeometry("geometry");
        outcome->remembered = remembered + everything();
        outcome->done = true;
    }).detach();
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done.load(), 10000);

    QCOMPARE(outcome->remembered, (QStringList{QString(), QString(), QString(), QString()}));
    struct stat after {};
    QCOMPARE(::lstat(path.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QCOMPARE(QDir(config.filePath("quillora"))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList{"quillora.conf"});
}

QTEST_GUILESS_MAIN(TestEditorMemory)
#include "tst_editormemory.moc"
