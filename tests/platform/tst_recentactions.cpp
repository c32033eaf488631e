#include "platform/core/NativeFile.h"
#include "platform/core/XdgFileTypeRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A project file at `bytes`, its folders made as needed.
bool makeProject(const QByteArray& bytes)
{
    const QString path = NativeFile::decodeName(bytes);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, "[Project]\n", 10) == 10;
    return ::close(fd) == 0 && written;
}

bool makeProject(const QString& path)
{
    return makeProject(QFile::encodeName(path));
}

// Registers the program with `recent` as the recent projects, as the editor does at its start.
QString registerWith(const QTemporaryDir& home, const QStringList& recent)
{
    XdgFileTypeRegistration registration(
        QStringLiteral("/usr/bin/quillora"), home.filePath("data"), home.filePath("config"),
        XdgFileTypeRegistration::Caches::Keep, [&recent] { return recent; });
    return registration.registerProjectFileType();
}

QString entryPath(const QTemporaryDir& home)
{
    return home.filePath("data/applications/org.quillora.Quillora.desktop");
}

// What desktop-file-validate says against the entry, or nothing when it passes or is missing.
QByteArray validatorComplaints(const QString& entry)
{
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        return {};
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {entry});
    if (!validate.waitForFinished())
        return "desktop-file-validate did not finish";
    return validate.exitCode() == 0 ? QByteArray() : validate.readAll();
}

// The line of the entry that sets `key`, without its end; empty when there is none.
QByteArray lineOf(const QByteArray& entry, const QByteArray& key)
{
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith(key + '='))
            return line;
    return {};
}

// The arguments the action's Exec value gives its program, read as desktops read it: the value's
// own escapes undone, then the quoting, which is the shell's inside double quotes.
QStringList actionArguments(const QByteArray& entry, int action)
{
    const QString text = QString::fromUtf8(entry);
    const QRegularExpression group(
        QStringLiteral("\\[Desktop Action recent-%1\\]\\nName=[^\\n]*\\nExec=([^\\n]*)")
            .arg(action));
    const QRegularExpressionMatch match = group.match(text);
    if (!match.hasMatch())
        return {};
    QString exec = match.captured(1);
    exec.replace(QStringLiteral("\\\\"), QStringLiteral("\\"))
        .replace(QStringLiteral("%%"), QStringLiteral("%"));
    QProcess shell;
    shell.start(QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("set -- %1; shift; printf '%s\\n' \"$@\"").arg(exec)});
    if (!shell.waitForFinished())
        return {};
    return QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// The user's desktop entry offers the recent projects as actions on the program's icon.
class TestRecentActions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void recentProjectsBecomeTheEntrysActions();
    void onlyProjectsThatAreThereBecomeActions_data();
    void onlyProjectsThatAreThereBecomeActions();
    void usersOwnActionsStay_data();
    void usersOwnActionsStay();
};

void TestRecentActions::recentProjectsBecomeTheEntrysActions()
{
    QTemporaryDir home;
    const QString entryPath = ::entryPath(home);
    QStringList recent{home.filePath("My Books/100% \"sure\" $HOME.qlp"),
                       home.filePath("plain.qlp")};
    for (const QString& project : recent)
        QVERIFY(makeProject(project));
    QCOMPARE(registerWith(home, recent), QString());
    QByteArray entry = readAll(entryPath);
    QVERIFY2(entry.contains("\nActions=recent-1;recent-2;\n"), entry.constData());
    QCOMPARE(actionArguments(entry, 1), QStringList{recent.at(0)});
    QCOMPARE(actionArguments(entry, 2), QStringList{recent.at(1)});
    QVERIFY(entry.contains("\nName=100% \"sure\" $HOME.qlp\n"));
    const QByteArray complaints = validatorComplaints(entryPath);
    QVERIFY2(complaints.isEmpty(), complaints.constData());

    // The user's own action stays; the recent ones follow the list, and go with it.
    QFile user(entryPath);
    QVERIFY(user.open(QIODevice::Append));
    user.write("\n[Desktop Action mine]\nName=Mine\nExec=true\n");
    user.close();
    recent = {recent.at(1)};
    QCOMPARE(registerWith(home, recent), QString());
    entry = readAll(entryPath);
    QVERIFY(entry.contains("\nActions=recent-1;\n"));
    QCOMPARE(actionArguments(entry, 1), recent);
    QVERIFY(!entry.contains("recent-2"));
    QVERIFY(entry.contains("[Desktop Action mine]\nName=Mine\nExec=true\n"));

    recent.clear();
    QCOMPARE(registerWith(home, recent), QString());
    entry = readAll(entryPath);
    QVERIFY2(!entry.contains("recent-") && !entry.contains("Actions="), entry.constData());
    QVERIFY(entry.contains("[Desktop Action mine]"));
}

void TestRecentActions::onlyProjectsThatAreThereBecomeActions_data()
{
    QTest::addColumn<QByteArray>("name"); // the recent entry between two that are offered
    QTest::addColumn<QString>("made");    // what is made at its place: "file", "folder", ""

    QTest::newRow("a relative path, though its file is in the working folder")
        << QByteArray("near.qlp") << "file";
    QTest::newRow("an empty entry") << QByteArray() << "";
    QTest::newRow("a file that has gone") << QByteArray("@/gone.qlp") << "";
    QTest::newRow("a folder") << QByteArray("@/folder.qlp") << "folder";
    QTest::newRow("a name that is not UTF-8") << QByteArray("@/caf\xe9.qlp") << "file";
}

void TestRecentActions::onlyProjectsThatAreThereBecomeActions()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, made);

    QTemporaryDir home;
    // "@" stands for the home folder; the others are relative to the working folder, which is
    // the home folder too, so that only the path's form stands between them and the action.
    const QByteArray bytes =
        name.startsWith('@') ? QFile::encodeName(home.path()) + name.mid(1) : name;
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(home.path()));
    const auto back = qScopeGuard([&current, &bytes, &made] {
        // QTemporaryDir cannot spell a name that is not UTF-8 to remove it.
        if (made == "file")
            ::unlink(bytes.constData());
        QDir::setCurrent(current);
    });
    if (made == "file")
        QVERIFY(makeProject(bytes));
    else if (made == "folder")
        QVERIFY(QDir().mkpath(QString::fromUtf8(bytes)));

    const QStringList offered{home.filePath("first.qlp"), home.filePath("second.qlp")};
    for (const QString& project : offered)
        QVERIFY(makeProject(project));
    QCOMPARE(registerWith(home, {offered.at(0), NativeFile::decodeName(bytes), offered.at(1)}),
             QString());

    const QByteArray entry = readAll(entryPath(home));
    QCOMPARE(lineOf(entry, "Actions"), QByteArray("Actions=recent-1;recent-2;"));
    QCOMPARE(actionArguments(entry, 1), QStringList{offered.at(0)});
    QCOMPARE(actionArguments(entry, 2), QStringList{offered.at(1)});
    QVERIFY2(!entry.contains("recent-3"), entry.constData());
    const QByteArray complaints = validatorComplaints(entryPath(home));
    QVERIFY2(complaints.isEmpty(), complaints.constData());
}

void TestRecentActions::usersOwnActionsStay_data()
{
    QTest::addColumn<QByteArray>("before"); // the entry's Actions line; empty for none
    QTest::addColumn<int>("recent");        // how many recent projects there are now
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("the user's, then ours") << QByteArray("Actions=new;mine;") << 2
                                           << QByteArray("Actions=new;mine;recent-1;recent-2;");
    QTest::newRow("ours of an earlier run among the user's")
        << QByteArray("Actions=new;recent-1;recent-2;mine;") << 1
        << QByteArray("Actions=new;mine;recent-1;");
    QTest::newRow("no recent project left")
        << QByteArray("Actions=new;recent-1;") << 0 << QByteArray("Actions=new;");
    QTest::newRow("only ours, and none left")
        << QByteArray("Actions=recent-1;recent-2;") << 0 << QByteArray();
    QTest::newRow("a name of the user's that starts as ours do")
        << QByteArray("Actions=recent-notes;") << 1 << QByteArray("Actions=recent-notes;recent-1;");
    QTest::newRow("no line yet") << QByteArray() << 1 << QByteArray("Actions=recent-1;");
}

void TestRecentActions::usersOwnActionsStay()
{
    QFETCH(QByteArray, before);
    QFETCH(int, recent);
    QFETCH(QByteArray, after);

    QTemporaryDir home;
    QStringList projects;
    for (int i = 1; i <= recent; ++i) {
        projects << home.filePath(QStringLiteral("book%1.qlp").arg(i));
        QVERIFY(makeProject(projects.constLast()));
    }
    // A group for each action of the user's the line names.
    QByteArray groups;
    const QRegularExpression ours(QStringLiteral("^recent-[0-9]+$"));
    for (const QByteArray& id : before.mid(before.indexOf('=') + 1).split(';')) {
        if (!id.isEmpty() && !ours.match(QString::fromUtf8(id)).hasMatch())
            groups += "\n[Desktop Action " + id + "]\nName=" + id + "\nExec=true " + id + "\n";
    }
    // Groups of our earlier recent projects, which this run replaces.
    const QByteArray earlier = "\n[Desktop Action recent-2]\nName=old.qlp\nExec=true old\n";
    QVERIFY(QDir().mkpath(home.filePath("data/applications")));
    QFile file(entryPath(home));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Quillora\nExec=quillora %f\n" +
               (before.isEmpty() ? QByteArray() : before + '\n') + groups + earlier);
    file.close();

    QCOMPARE(registerWith(home, projects), QString());
    const QByteArray entry = readAll(entryPath(home));
    QCOMPARE(lineOf(entry, "Actions"), after);
    QVERIFY2(entry.contains(groups), entry.constData());
    QVERIFY(!entry.contains("old.qlp"));
    for (int i = 1; i <= recent; ++i)
        QCOMPARE(actionArguments(entry, i), QStringList{projects.at(i - 1)});
    QCOMPARE(entry.count("Actions="), after.isEmpty() ? 0 : 1);
    const QByteArray complaints = validatorComplaints(entryPath(home));
    QVERIFY2(complaints.isEmpty(), complaints.constData());
}

QTEST_MAIN(TestRecentActions)
#include "tst_recentactions.moc"
