#include "platform/core/NativeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// A project file of `size` bytes, as the editor writes them.
QByteArray project(qsizetype size)
{
    QByteArray bytes("[Project]\nTitle=A book\n");
    while (bytes.size() < size)
        bytes += "Page=chapter" + QByteArray::number(bytes.size()) + ".html\n";
    bytes.truncate(size - 1);
    return bytes + '\n';
}

// Sets or clears the immutable attribute of `path`: a folder with it takes no new file, not even
// from root, while the files already in it can still be written.
bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// A small tmpfs of its own, mounted over a temporary folder in the test's private mount
// namespace, so that filling it fills no real disk; its folder is let go and unmounted at the end.
struct SmallDisk {
    QTemporaryDir place;
    bool mounted = false;

    explicit SmallDisk(const QByteArray& size)
    {
        mounted = place.isValid() &&
                  ::mount("quillora-test", QFile::encodeName(place.path()).constData(), "tmpfs",
                          MS_NOSUID | MS_NODEV, ("size=" + size + ",mode=0755").constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted) {
            setImmutable(place.path(), false);
            ::umount2(QFile::encodeName(place.path()).constData(), MNT_DETACH);
        }
    }
    QString filePath(const QString& name) const { return place.filePath(name); }
};

} // namespace

// File names carry bytes, not text: every name Linux allows comes back to the same bytes. A file
// written in place, where its folder takes no new file, keeps its old bytes when the write fails.
class TestNativeFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyNameComesBack_data();
    void everyNameComesBack();
    void inPlaceWriteKeepsTheOldBytesOnFailure_data();
    void inPlaceWriteKeepsTheOldBytesOnFailure();
    void fullDiskKeepsTheOldProject_data();
    void fullDiskKeepsTheOldProject();
    void saveKeepsWhatTheFileIs_data();
    void saveKeepsWhatTheFileIs();
    void fileOnlyItsFolderLetsUsWriteIsReplaced();

private:
    QString m_noMounts; // why this process cannot mount a file system of its own, if it cannot
};

void TestNativeFile::initTestCase()
{
    // A mount namespace of the test's own: its mounts are nobody else's and end with it.
    if (::unshare(CLONE_NEWNS) != 0)
        m_noMounts = QStringLiteral("no mount namespace: ") + qt_error_string(errno);
    else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        m_noMounts = QStringLiteral("mounts cannot be made private: ") + qt_error_string(errno);
}

void TestNativeFile::everyNameComesBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");

    QTest::newRow("plain") << QByteArray("/home/ann/book.qlp") << true;
    QTest::newRow("accents and a symbol beyond the first plane")
        << QByteArray("/home/ann/caf\xc3\xa9 \xf0\x9f\x93\x96.qlp") << true;
    QTest::newRow("a Latin-1 letter") << QByteArray("/home/ann/caf\xe9.qlp") << false;
    QTest::newRow("a sequence cut short") << QByteArray("a\xe2\x82.qlp") << false;
    QTest::newRow("an overlong slash") << QByteArray("a\xc0\xaf b.qlp") << false;
    QTest::newRow("an encoded surrogate") << QByteArray("a\xed\xa0\x80.qlp") << false;
    QTest::newRow("stray bytes at both ends") << QByteArray("\xff/x/\x80") << false;
}

void TestNativeFile::everyNameComesBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);

    const QString name = NativeFile::decodeName(bytes);
    QCOMPARE(NativeFile::encodeName(name), bytes);
    if (utf8)
        QCOMPARE(name, QString::fromUtf8(bytes));
    else
        QVERIFY(name != QString::fromUtf8(bytes)); // not the lossy spelling QFile would use
}

void TestNativeFile::inPlaceWriteKeepsTheOldBytesOnFailure_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("fresh");
    QTest::addColumn<qint64>("allowed"); // bytes the disk takes before it refuses; -1: all
    QTest::addColumn<int>("refusal");    // errno of the refusal; 0: a write of no bytes

    const QByteArray old = project(259);
    QTest::newRow("longer, refused at once") << old << project(5000) << qint64(0) << ENOSPC;
    QTest::newRow("longer, refused part way") << old << project(5000) << qint64(300) << ENOSPC;
    QTest::newRow("shorter, refused part way") << old << project(100) << qint64(60) << EIO;
    QTest::newRow("longer, nothing more taken") << old << project(800) << qint64(259) << 0;
    QTest::newRow("longer, written") << old << project(5000) << qint64(-1) << 0;
    QTest::newRow("shorter, written") << old << project(100) << qint64(-1) << 0;
    QTest::newRow("emptied, written") << old << QByteArray() << qint64(-1) << 0;
}

void TestNativeFile::inPlaceWriteKeepsTheOldBytesOnFailure()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, fresh);
    QFETCH(qint64, allowed);
    QFETCH(int, refusal);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("book.qlp"));
    QVERIFY(writeAll(path, old));

    // A disk that takes `allowed` bytes, a few at a time, and then refuses.
    qint64 left = allowed;
    const NativeFile::PositionedWrite put = [&left, refusal](int fd, const char* data, qint64 size,
                                                             qint64 at) -> qint64 {
        qint64 step = std::min<qint64>(size, 64);
        if (left >= 0)
            step = std::min(step, left);
        if (step == 0) {
            errno = refusal;
            return refusal == 0 ? 0 : -1;
        }
        const ssize_t written = ::pwrite(fd, data, size_t(step), off_t(at));
        if (written > 0 && left >= 0)
            left -= written;
        return written;
    };
    const std::optional<QString> reason = NativeFile::writeInPlace(path, fresh, put);

    const bool refused = allowed >= 0 && allowed < fresh.size();
    if (refused) {
        QVERIFY(reason);
        QCOMPARE(*reason, qt_error_string(refusal == 0 ? ENOSPC : refusal));
        QCOMPARE(readAll(path), old);
    } else {
        QCOMPARE(reason, std::nullopt);
        QCOMPARE(readAll(path), fresh);
    }
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"book.qlp"});
}

void TestNativeFile::fullDiskKeepsTheOldProject_data()
{
    QTest::addColumn<QByteArray>("fresh");
    QTest::addColumn<bool>("written");

    // The project holds one page of the small disk; a new one up to that page fits where it is.
    QTest::newRow("grows past the free space") << project(3 * 4096) << false;
    QTest::newRow("grows within its page") << project(1000) << true;
    QTest::newRow("shrinks") << project(100) << true;
}

void TestNativeFile::fullDiskKeepsTheOldProject()
{
    QFETCH(QByteArray, fresh);
    QFETCH(bool, written);

    if (!m_noMounts.isEmpty())
        QSKIP(qPrintable(m_noMounts));
    SmallDisk disk("64k");
    if (!disk.mounted)
        QSKIP(qPrintable(QStringLiteral("no tmpfs can be mounted: ") + qt_error_string(errno)));

    const QString path = disk.filePath(QStringLiteral("book.qlp"));
    const QByteArray old = project(259);
    QCOMPARE(NativeFile::write(path, old), std::nullopt);
    // The rest of the disk is taken...
    QFile filler(disk.filePath(QStringLiteral("filler")));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    while (filler.write(block) > 0) {
    }
    filler.close();
    struct statvfs space {};
    QVERIFY(::statvfs(QFile::encodeName(disk.place.path()).constData(), &space) == 0);
    QCOMPARE(space.f_bavail, fsblkcnt_t(0));
    // ...and the folder takes no new file, so the project can only be written where it is.
    if (!setImmutable(disk.place.path(), true))
        QSKIP(qPrintable(QStringLiteral("the folder cannot be made immutable: ") +
                         qt_error_string(errno)));
    QVERIFY(!QFile(disk.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly));

    const std::optional<QString> reason = NativeFile::write(path, fresh);
    if (written) {
        QCOMPARE(reason, std::nullopt);
        QCOMPARE(readAll(path), fresh);
    } else {
        QCOMPARE(reason, std::optional<QString>(qt_error_string(ENOSPC)));
        QCOMPARE(readAll(path), old);
    }
    QCOMPARE(QDir(disk.place.path()).entryList(QDir::Files), (QStringList{"book.qlp", "filler"}));
}

enum class Identity { SymbolicLink, SecondName, OwnerOnly, OtherOwner };

void TestNativeFile::saveKeepsWhatTheFileIs_data()
{
    QTest::addColumn<int>("identity");
    QTest::newRow("a symbolic link to the project") << int(Identity::SymbolicLink);
    QTest::newRow("a project with a second name") << int(Identity::SecondName);
    QTest::newRow("a project only its owner reads") << int(Identity::OwnerOnly);
    QTest::newRow("a project of another owner and group") << int(Identity::OtherOwner);
}

// A save in a folder that takes new files replaces the project by a rename; what the author
// made of the file stays: the link, the other names, the mode, the owner and the group.
void TestNativeFile::saveKeepsWhatTheFileIs()
{
    QFETCH(int, identity);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.qlp"));
    const QString real = dir.filePath(QStringLiteral("projects/book.qlp"));
    const QString second = dir.filePath(QStringLiteral("second.qlp"));
    const QByteArray old = project(300);
    const QByteArray fresh = project(500);
    const auto statOf = [](const QString& file) {
        struct stat info {};
        [&] {
            QCOMPARE(::lstat(QFile::encodeName(file).constData(), &info), 0);
        }();
        return info;
    };
    switch (Identity(identity)) {
    case Identity::SymbolicLink:
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("projects"))));
        QVERIFY(writeAll(real, old));
        QVERIFY(QFile::link(real, path));
        break;
    case Identity::SecondName:
        QVERIFY(writeAll(path, old));
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()),
                 0);
        break;
    case Identity::OwnerOnly:
        QVERIFY(writeAll(path, old));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Identity::OtherOwner:
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another owner");
        QVERIFY(writeAll(path, old));
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        break;
    }
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const struct stat was = statOf(path);

    QCOMPARE(NativeFile::write(path, fresh), std::nullopt);
    QCOMPARE(readAll(path), fresh);
    const struct stat now = statOf(path);
    QCOMPARE(now.st_mode, was.st_mode);
    QCOMPARE(now.st_uid, was.st_uid);
    QCOMPARE(now.st_gid, was.st_gid);
    switch (Identity(identity)) {
    case Identity::SymbolicLink:
        QCOMPARE(QFileInfo(path).symLinkTarget(), real);
        QCOMPARE(readAll(real), fresh);
        break;
    case Identity::SecondName:
        QCOMPARE(readAll(second), fresh);
        QCOMPARE(now.st_ino, statOf(second).st_ino);
        break;
    case Identity::OwnerOnly:
    case Identity::OtherOwner:
        break;
    }
    // No temporary file stays behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             before);
}

// Another user's file this user may not write, in a folder of this user's: the folder lets the
// save replace it, as it did before owners were kept, so the save does not fail.
void TestNativeFile::fileOnlyItsFolderLetsUsWriteIsReplaced()
{
    if (::geteuid() != 0)
        QSKIP("only root can lay out another user's file and save as that user");
    constexpr uid_t User = 65534;
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    QCOMPARE(::chown(folder.constData(), User, User), 0);
    const QString path = dir.filePath(QStringLiteral("book.qlp"));
    QVERIFY(writeAll(path, project(300)));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    const QByteArray fresh = project(500);

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // As the folder's owner, not the file's.
        const bool saved = ::setgid(User) == 0 && ::setuid(User) == 0 &&
                           !NativeFile::write(path, fresh).has_value();
        ::_exit(saved ? 0 : 1);
    }
    int status = -1;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(readAll(path), fresh);
}

QTEST_APPLESS_MAIN(TestNativeFile)
#include "tst_nativefile.moc"
