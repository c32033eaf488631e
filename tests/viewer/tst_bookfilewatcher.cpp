#include "support/FakeWebView.h"
#include "support/Files.h"
#include "viewer/ui/BookFileWatcher.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtTest>
#include <atomic>
#include <cstdio>
#include <memory>

namespace {

// Where the watcher listed folders: a folder of a hundred thousand files takes seconds to list,
// which the reader's window must not wait for.
struct Listings {
    std::atomic<int> onWindowThread{0};
    std::atomic<int> elsewhere{0};
};

BookFileWatcher::FolderLister countedLister(const std::shared_ptr<Listings>& listings,
                                            QThread* windowThread)
{
    return [listings, windowThread](const QString& folder) {
        ++(QThread::currentThread() == windowThread ? listings->onWindowThread
                                                    : listings->elsewhere);
        return PageReloadRule::stampFolder(folder);
    };
}

void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// How editors save: in place; a new file renamed over the old (gedit); the old file moved aside
// as a backup, a new one written and the backup removed (vim).
enum class Saving { InPlace, RenamedOver, MovedAside };

void save(const QString& path, const QByteArray& content, Saving saving)
{
    switch (saving) {
    case Saving::InPlace:
        write(path, content);
        break;
    case Saving::RenamedOver: {
        const QString written = QFileInfo(path).path() + QStringLiteral("/.goutputstream-X1");
        write(written, content);
        QVERIFY(std::rename(qPrintable(written), qPrintable(path)) == 0);
        break;
    }
    case Saving::MovedAside:
        QVERIFY(std::rename(qPrintable(path), qPrintable(path + u'~')) == 0);
        write(path, content);
        QVERIFY(QFile::remove(path + u'~'));
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Saving)

class TestBookFileWatcher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { QThreadPool::globalInstance()->waitForDone(); }
    void savesReloadWithFoldersListedOffTheWindowsThread_data();
    void savesReloadWithFoldersListedOffTheWindowsThread();
};

void TestBookFileWatcher::savesReloadWithFoldersListedOffTheWindowsThread_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Saving>("saving");
    QTest::addColumn<QString>("note");
    QTest::newRow("page in place")
        << "guide/page.html" << Saving::InPlace << "Reloaded: guide\\page.html changed on disk";
    QTest::newRow("page renamed over")
        << "guide/page.html" << Saving::RenamedOver << "Reloaded: guide\\page.html changed on disk";
    QTest::newRow("page moved aside and written anew")
        << "guide/page.html" << Saving::MovedAside << "Reloaded: guide\\page.html changed on disk";
    QTest::newRow("style sheet the page read, renamed over")
        << "style.css" << Saving::RenamedOver << "Reloaded: style.css changed on disk";
    QTest::newRow("picture beside the page, renamed over")
        << "guide/pic.png" << Saving::RenamedOver << "Reloaded: guide\\pic.png changed on disk";
    QTest::newRow("picture beside the page, moved aside")
        << "guide/pic.png" << Saving::MovedAside << "Reloaded: guide\\pic.png changed on disk";
}

void TestBookFileWatcher::savesReloadWithFoldersListedOffTheWindowsThread()
{
    QFETCH(QString, file);
    QFETCH(Saving, saving);
    QTemporaryDir dir;
    const QString root = dir.filePath("book");
    makeFiles(root, {"guide/page.html", "guide/pic.png", "guide/notes.txt", "guide/old/draft.html",
                     "style.css"});
    auto listings = std::make_shared<Listings>();
    FakeWebView view;
    BookFileWatcher watcher(view, root, nullptr, countedLister(listings, QThread::currentThread()));
    QSignalSpy reloads(&watcher, &BookFileWatcher::reloadDue);
    const QString page = root + "/guide/page.html";
    emit view.pageFileChanged(page);
    emit view.fileRead(root + "/style.css", page);
    // Both folders the page read from have been listed once, to know what a change is; a
    // subfolder it read nothing from is not.
    QTRY_COMPARE(listings->onWindowThread + listings->elsewhere, 2);
    QCOMPARE(listings->onWindowThread.load(), 0);

    // A file beside the page that is none of the book's kinds changes nothing.
    save(root + "/guide/notes.txt", "notes", saving);
    save(root + u'/' + file, "saved", saving);
    QTRY_COMPARE(reloads.size(), 1);
    QTEST(reloads.first().first().toString(), "note");
    QCOMPARE(listings->onWindowThread.load(), 0);

    // The next save is seen as well, though the file may be a new one by now.
    save(root + u'/' + file, "saved again", saving);
    QTRY_COMPARE(reloads.size(), 2);
    QCOMPARE(listings->onWindowThread.load(), 0);
}

QTEST_MAIN(TestBookFileWatcher)
#include "tst_bookfilewatcher.moc"
