#include "platform/core/XdgFileTypeRegistration.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
};

void TestRecentActions::recentProjectsBecomeTheEntrysActions()
{
    QTemporaryDir home;
    const QString entryPath = home.filePath("data/applications/org.quillora.Quillora.desktop");
    QStringList recent{home.filePath("My Books/100% \"sure\" $HOME.qlp"),
                       home.filePath("plain.qlp")};
    const auto registerWith = [&] {
        XdgFileTypeRegistration registration(
            QStringLiteral("/usr/bin/quillora"), home.filePath("data"), home.filePath("config"),
            XdgFileTypeRegistration::Caches::Keep, [&recent] { return recent; });
        return registration.registerProjectFileType();
    };
    QCOMPARE(registerWith(), QString());
    QByteArray entry = readAll(entryPath);
    QVERIFY2(entry.contains("\nActions=recent-1;recent-2;\n"), entry.constData());
    QCOMPARE(actionArguments(entry, 1), QStringList{recent.at(0)});
    QCOMPARE(actionArguments(entry, 2), QStringList{recent.at(1)});
    QVERIFY(entry.contains("\nName=100% \"sure\" $HOME.qlp\n"));

    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {entryPath});
        QVERIFY(validate.waitForFinished());
        QVERIFY2(validate.exitCode() == 0, validate.readAll().constData());
    }

    // The user's own action stays; the recent ones follow the list, and go with it.
    QFile user(entryPath);
    QVERIFY(user.open(QIODevice::Append));
    user.write("\n[Desktop Action mine]\nName=Mine\nExec=true\n");
    user.close();
    recent = {recent.at(1)};
    QCOMPARE(registerWith(), QString());
    entry = readAll(entryPath);
    QVERIFY(entry.contains("\nActions=recent-1;\n"));
    QCOMPARE(actionArguments(entry, 1), recent);
    QVERIFY(!entry.contains("recent-2"));
    QVERIFY(entry.contains("[Desktop Action mine]\nName=Mine\nExec=true\n"));

    recent.clear();
    QCOMPARE(registerWith(), QString());
    entry = readAll(entryPath);
    QVERIFY2(!entry.contains("recent-") && !entry.contains("Actions="), entry.constData());
    QVERIFY(entry.contains("[Desktop Action mine]"));
}

QTEST_MAIN(TestRecentActions)
#include "tst_recentactions.moc"
