#include "platform/core/XdgFileTypeRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QString Program = "/usr/bin/quillora";
const QByteArray OurDefault = "application/x-quillora-project=org.quillora.Quillora.desktop";

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file a path names now: a file written anew through a rename is another file, even with
// the same bytes.
QString fileIdentity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    return QString::number(info.st_ino) + ':' + QString::number(info.st_mtim.tv_sec) + '.' +
           QString::number(info.st_mtim.tv_nsec);
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size();
}

QByteArray installed(const QString& name)
{
    return readAll(QStringLiteral(QUILLORA_DESKTOP_DIR "/") + name);
}

// The keys of a desktop file's main group with their raw values.
QMap<QString, QString> desktopGroup(const QByteArray& bytes)
{
    QMap<QString, QString> entries;
    bool inGroup = false;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.startsWith('['))
            inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.contains('=') && !line.startsWith('#'))
            entries.insert(QString::fromUtf8(line.left(line.indexOf('='))),
                           QString::fromUtf8(line.mid(line.indexOf('=') + 1)));
    }
    return entries;
}

// An Exec value split into its arguments the way a desktop reads it: first the string escapes of
// the file format, then double quotes with their backslash escapes, then "%%" as a lone "%".
QStringList execArguments(const QString& value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        text += next == u's'   ? QChar(u' ')
                : next == u'n' ? QChar(u'\n')
                : next == u't' ? QChar(u'\t')
                : next == u'r' ? QChar(u'\r')
                               : next;
    }

    QStringList arguments;
    QString argument;
    bool started = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted && c == u'\\' && i + 1 < text.size()) {
            argument += text[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            started = true;
        } else if (c == u' ' && !quoted) {
            if (started)
                arguments << argument;
            argument.clear();
            started = false;
        } else {
            argument += c;
            started = true;
        }
    }
    if (started)
        arguments << argument;
    for (QString& a : arguments) {
        if (a != "%f")
            a.replace("%%", "%");
    }
    return arguments;
}

// Lowers the largest file this process may write, so that a write runs out of room as on a full
// disk, and puts the limit back on leaving. The signal the kernel sends then is ignored, so the
// write fails with an error instead of ending the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// Whether a process is still running with `text` on its command line.
bool processMentions(const QString& text)
{
    const QByteArray needle = text.toUtf8();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : entries) {
        bool isPid = false;
        pid.toInt(&isPid);
        if (isPid && readAll("/proc/" + pid + "/cmdline").contains(needle))
            return true;
    }
    return false;
}

// A data home and a config home of their own for each case, below a folder whose name may hold
// blanks.
class Homes {
public:
    explicit Homes(const QString& folder = QStringLiteral("homes"))
        : m_dir(QDir::tempPath() + u'/' + folder + QStringLiteral("-XXXXXX"))
    {
    }

    QString root() const { return m_dir.path(); }
    QString data() const { return m_dir.filePath("data"); }
    QString config() const { return m_dir.filePath("config"); }
    QString package() const { return data() + "/mime/packages/org.quillora.Quillora.xml"; }
    QString entry() const { return data() + "/applications/org.quillora.Quillora.desktop"; }
    QString mimeApps() const { return config() + "/mimeapps.list"; }
    // Where the entry reaches a program whose path a desktop cannot take as it is.
    QString launcher() const { return data() + "/quillora/bin/quillora"; }

    // The file a test names by "package", "entry" or "mimeApps".
    QString file(const QString& name) const
    {
        return name == "package" ? package() : name == "entry" ? entry() : mimeApps();
    }

    QString registerFor(
        const QString& program = Program,
        XdgFileTypeRegistration::Caches caches = XdgFileTypeRegistration::Caches::Keep) const
    {
        XdgFileTypeRegistration registration(program, data(), config(), caches);
        return registration.registerProjectFileType();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

class TestRegistration : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void writesTheThreeFiles();
    void repeatedStarts();
    void repeatedStartRewritesNothing();
    void execLine_data();
    void execLine();
    void generatedEntryValidates_data();
    void generatedEntryValidates();
    void desktopsStartTheProgram_data();
    void desktopsStartTheProgram();
    void entryKeepsTheUsersKeys_data();
    void entryKeepsTheUsersKeys();
    void mimeAppsKeepsTheUsersLines_data();
    void mimeAppsKeepsTheUsersLines();
    void foldersThatCannotBeMadeAreSkipped_data();
    void foldersThatCannotBeMadeAreSkipped();
    void pipesAreLeftAlone_data();
    void pipesAreLeftAlone();
    void failedWriteIsReported_data();
    void failedWriteIsReported();
    void refreshesTheCaches();
};

void TestRegistration::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestRegistration::writesTheThreeFiles()
{
    Homes homes;
    QCOMPARE(homes.registerFor(), QString());

    // The per-user MIME type is the one the install step puts in place, and says what it must.
    const QByteArray package = readAll(homes.package());
    QCOMPARE(package, installed("org.quillora.Quillora.xml"));
    QXmlStreamReader xml(package);
    QMap<QString, QString> facts;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == "mime-type" || name == "sub-class-of")
            facts.insert(name, xml.attributes().value("type").toString());
        else if (name == "glob")
            facts.insert(name, xml.attributes().value("pattern").toString());
        else if (name == "comment")
            facts.insert(name, xml.readElementText());
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(facts.value("mime-type"), "application/x-quillora-project");
    QCOMPARE(facts.value("comment"), "Quillora Project");
    QCOMPARE(facts.value("sub-class-of"), "text/plain");
    QCOMPARE(facts.value("glob"), "*.qlp");

    // The desktop entry is the installed one but for the program it starts.
    QMap<QString, QString> entry = desktopGroup(readAll(homes.entry()));
    QCOMPARE(execArguments(entry.value("Exec")), QStringList({Program, "%f"}));
    QCOMPARE(entry.value("MimeType"), "application/x-quillora-project;");
    QCOMPARE(entry.value("Name"), "Quillora");
    QCOMPARE(entry.value("Terminal"), "false");
    QMap<QString, QString> installedEntry =
        desktopGroup(installed("org.quillora.Quillora.desktop"));
    QCOMPARE(installedEntry.value("Exec"), "quillora %f");
    entry.remove("Exec");
    installedEntry.remove("Exec");
    QCOMPARE(entry, installedEntry);

    QCOMPARE(readAll(homes.mimeApps()), "[Default Applications]\n" + OurDefault + "\n");
}

void TestRegistration::repeatedStarts()
{
    Homes homes;
    QCOMPARE(homes.registerFor(), QString());
    const QByteArray package = readAll(homes.package());
    const QByteArray entry = readAll(homes.entry());
    const QByteArray mimeApps = readAll(homes.mimeApps());

    // The same program again: nothing changes.
    QCOMPARE(homes.registerFor(), QString());
    QCOMPARE(readAll(homes.package()), package);
    QCOMPARE(readAll(homes.entry()), entry);
    QCOMPARE(readAll(homes.mimeApps()), mimeApps);

    // The program moved: the entry names the new place, and the default stays a single line.
    const QString moved = "/opt/quillora/bin/quillora";
    QCOMPARE(homes.registerFor(moved), QString());
    QCOMPARE(execArguments(desktopGroup(readAll(homes.entry())).value("Exec")),
             QStringList({moved, "%f"}));
    QCOMPARE(readAll(homes.package()), package);
    QCOMPARE(readAll(homes.mimeApps()), mimeApps);
}

void TestRegistration::repeatedStartRewritesNothing()
{
    Homes homes;
    QCOMPARE(homes.registerFor(), QString());
    QMap<QString, QString> before;
    for (const QString& name : QStringList{"package", "entry", "mimeApps"})
        before.insert(name, fileIdentity(homes.file(name)));

    QCOMPARE(homes.registerFor(), QString());
    for (const QString& name : QStringList{"package", "entry", "mimeApps"}) {
        QVERIFY2(!before[name].isEmpty(), qPrintable(name));
        QCOMPARE(fileIdentity(homes.file(name)), before[name]);
    }
}

void TestRegistration::execLine_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("homes"); // the folder above the data home
    QTest::addColumn<QString>("exec");  // as it stands in the file; "{launcher}" for its path

    // A path a desktop can take as it is stands bare: Debian's xdg-open, outside GNOME, KDE and
    // Xfce, takes the quotes for part of the name.
    QTest::newRow("plain") << Program << "homes"
                           << "/usr/bin/quillora %f";
    QTest::newRow("not ASCII") << "/home/ana/Bücher/quillora"
                               << "homes"
                               << "/home/ana/Bücher/quillora %f";
    QTest::newRow("equals, comma, brackets") << "/opt/a=b,c[1]/quillora"
                                             << "homes"
                                             << "/opt/a=b,c[1]/quillora %f";
    // Blanks and the other reserved characters need quotes, which that xdg-open cannot read, and
    // GLib looks for a program with "%%" in its name: such a path is reached through a launcher
    // with a plain path.
    QTest::newRow("blanks") << "/home/ann/My Programs/quillora"
                            << "homes"
                            << "{launcher} %f";
    QTest::newRow("percent") << "/opt/100%/quillora"
                             << "homes"
                             << "{launcher} %f";
    QTest::newRow("shell characters") << "/opt/it's (new); a&b|c<d>e*?#~/quillora"
                                      << "homes"
                                      << "{launcher} %f";
    // Where the launcher's path would need quotes as well, the program is named in quotes; a
    // launcher that would need them still serves GLib better than a path with "%".
    QTest::newRow("blanks, home with blanks") << "/home/ann/My Programs/quillora"
                                              << "my homes"
                                              << R"("/home/ann/My Programs/quillora" %f)";
    QTest::newRow("percent, home with blanks") << "/opt/100%/quillora"
                                               << "my homes"
                                               << R"("{launcher}" %f)";
    QTest::newRow("percent, home with blanks and percent") << "/opt/100% sure/quillora"
                                                           << "my 100% homes"
                                                           << R"("/opt/100%% sure/quillora" %f)";
    QTest::newRow("percent alone needs no quotes") << "/opt/100%/quillora"
                                                   << "our 100% homes"
                                                   << "/opt/100%%/quillora %f";
    QTest::newRow("dollar, quote") << R"(/opt/a$HOME"b/quillora)"
                                   << "my homes"
                                   << R"("/opt/a\\$HOME\\"b/quillora" %f)";
    QTest::newRow("backslash, backtick") << R"(/opt/back\slash`tick/quillora)"
                                         << "my homes"
                                         << R"("/opt/back\\\\slash\\`tick/quillora" %f)";
    QTest::newRow("shell characters, home with blanks")
        << "/opt/it's (new); a&b|c<d>e*?#~/quillora"
        << "my homes"
        << R"("/opt/it's (new); a&b|c<d>e*?#~/quillora" %f)";
    QTest::newRow("tab") << "/opt/a\tb/quillora"
                         << "my homes"
                         << R"("/opt/a\tb/quillora" %f)";
}

void TestRegistration::execLine()
{
    QFETCH(QString, program);
    QFETCH(QString, homes);
    QFETCH(QString, exec);

    Homes home(homes);
    exec.replace("{launcher}", home.launcher());
    QCOMPARE(home.registerFor(program), QString());
    const QByteArray entry = readAll(home.entry());
    QVERIFY2(entry.split('\n').contains("Exec=" + exec.toUtf8()), entry.constData());
    // Read back as a desktop reads it, the line starts the program with the file as its one
    // argument.
    const QStringList arguments = execArguments(exec);
    QCOMPARE(arguments.size(), 2);
    QCOMPARE(arguments.last(), "%f");
    if (arguments.first() == home.launcher())
        QCOMPARE(QFileInfo(home.launcher()).symLinkTarget(), program);
    else
        QCOMPARE(arguments.first(), program);
}

void TestRegistration::generatedEntryValidates_data()
{
    execLine_data();
}

void TestRegistration::generatedEntryValidates()
{
    QFETCH(QString, program);
    QFETCH(QString, homes);

    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed");
    Homes home(homes);
    QCOMPARE(home.registerFor(program), QString());
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {home.entry()});
    QVERIFY(validate.waitForFinished());
    QCOMPARE(QString::fromUtf8(validate.readAll()), QString());
    QCOMPARE(validate.exitCode(), 0);
}

void TestRegistration::desktopsStartTheProgram_data()
{
    QTest::addColumn<QString>("launcher"); // "xdg-open" in its generic mode, or GLib's "gio"
    QTest::addColumn<QString>("folder");   // the program's folder, below the homes' root

    for (const char* launcher : {"xdg-open", "gio"}) {
        for (const char* folder : {"bin", "My Programs", "100% sure"})
            QTest::addRow("%s, %s", launcher, folder) << launcher << folder;
    }
}

// Opens a project file the way a desktop does, through the files the registration wrote, and
// sees that the program got the file: Debian's xdg-open outside GNOME, KDE and Xfce (a desktop
// it does not know), and GLib's reading of the entry, which GNOME and others use.
void TestRegistration::desktopsStartTheProgram()
{
    QFETCH(QString, launcher);
    QFETCH(QString, folder);

    const QStringList tools = launcher == "gio"
                                  ? QStringList{"gio"}
                                  : QStringList{"xdg-open", "mimetype", "update-mime-database"};
    for (const QString& tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(tool + " is not installed (scripts/debian-packages.txt has it)"));
    }

    Homes homes;
    const QString received = homes.root() + "/received";
    const QString program = homes.root() + "/" + folder + "/quillora";
    QVERIFY(writeAll(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + received.toUtf8() +
                                  ".part\" && mv \"" + received.toUtf8() + ".part\" \"" +
                                  received.toUtf8() + "\"\n"));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString book = homes.root() + "/book.qlp";
    QVERIFY(writeAll(book, "[General]\n"));
    QCOMPARE(homes.registerFor(program), QString());

    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    environment.insert("HOME", homes.root());
    environment.insert("XDG_DATA_HOME", homes.data());
    environment.insert("XDG_CONFIG_HOME", homes.config());
    environment.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    QProcess open;
    open.setProcessChannelMode(QProcess::MergedChannels);
    if (launcher == "gio") {
        open.setProcessEnvironment(environment);
        open.start("gio", {"launch", homes.entry(), book});
    } else {
        QProcess cache;
        cache.start("update-mime-database", {homes.data() + "/mime"});
        QVERIFY(cache.waitForFinished());
        // A desktop xdg-open has no rules for: it reads the entry itself.
        environment.insert("XDG_CURRENT_DESKTOP", "X-Generic");
        environment.insert("WAYLAND_DISPLAY", "quillora-test-display");
        // Should the entry not be found, nothing else is to be started in its place.
        environment.insert("BROWSER", "false");
        open.setProcessEnvironment(environment);
        open.start("xdg-open", {book});
    }
    QVERIFY(open.waitForFinished());
    const QByteArray output = open.readAll();
    QVERIFY2(open.exitCode() == 0, output.constData());
    // GLib starts the program and returns without waiting for it.
    QTRY_COMPARE(readAll(received), book.toUtf8() + "\n");
}

void TestRegistration::entryKeepsTheUsersKeys_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const QByteArray exec = "Exec=" + Program.toUtf8() + " %f";
    const QByteArray ours = "Type=Application\n"
                            "Name=Quillora\n"
                            "GenericName=E-book Editor\n"
                            "Comment=Make HTML e-books and shape their reader window\n" +
                            exec +
                            "\n"
                            "Icon=org.quillora.Quillora\n"
                            "Terminal=false\n"
                            "Categories=Office;Publishing;\n"
                            "Keywords=ebook;e-book;HTML;book;\n"
                            "MimeType=application/x-quillora-project;\n";

    QTest::newRow("hidden, translated, own keys")
        << QByteArray("[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=Quillora\n"
                      "Name[de]=Quillora Bücher\n"
                      "NoDisplay=true\n"
                      "Exec=/old/place/quillora %f\n"
                      "X-Shelf=top\n"
                      "Comment[fr]=Livres\n")
        << "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quillora\n"
           "Name[de]=Quillora Bücher\n"
           "NoDisplay=true\n" +
               exec +
               "\n"
               "X-Shelf=top\n"
               "Comment[fr]=Livres\n"
               "GenericName=E-book Editor\n"
               "Comment=Make HTML e-books and shape their reader window\n"
               "Icon=org.quillora.Quillora\n"
               "Terminal=false\n"
               "Categories=Office;Publishing;\n"
               "Keywords=ebook;e-book;HTML;book;\n"
               "MimeType=application/x-quillora-project;\n";
    QTest::newRow("comments and actions stay")
        << QByteArray("# mine\n[Desktop Entry]\nExec=old %f\n# note\nActions=new;\n\n"
                      "[Desktop Action new]\nName=New book\nExec=old --new\n")
        << "# mine\n[Desktop Entry]\n" + exec + "\n# note\nActions=new;\n" +
               ours.left(ours.indexOf("Exec=")) + ours.mid(ours.indexOf("Icon=")) +
               "\n[Desktop Action new]\nName=New book\nExec=old --new\n";
    QTest::newRow("actions on two lines, on the first")
        << QByteArray("[Desktop Entry]\nActions=a;\nExec=x %f\nActions=b;a;\n\n"
                      "[Desktop Action a]\nName=A\nExec=x -a\n\n"
                      "[Desktop Action b]\nName=B\nExec=x -b\n")
        << "[Desktop Entry]\nActions=a;b;\n" + exec + "\n" + ours.left(ours.indexOf("Exec=")) +
               ours.mid(ours.indexOf("Icon=")) +
               "\n[Desktop Action a]\nName=A\nExec=x -a\n\n"
               "[Desktop Action b]\nName=B\nExec=x -b\n";
    QTest::newRow("our key twice")
        << QByteArray("[Desktop Entry]\nExec=a %f\nX-A=1\nExec=b %f\n")
        << "[Desktop Entry]\n" + exec + "\nX-A=1\n" + ours.left(ours.indexOf("Exec=")) +
               ours.mid(ours.indexOf("Icon="));
    QTest::newRow("no main group")
        << QByteArray("[Desktop Action new]\nName=New\n")
        << "[Desktop Entry]\n" + ours + "\n[Desktop Action new]\nName=New\n";
    QTest::newRow("CRLF line ends")
        << QByteArray("[Desktop Entry]\r\nName=Quillora\r\nExec=old %f\r\nNoDisplay=true\r\n")
        << "[Desktop Entry]\r\nName=Quillora\r\n" + exec +
               "\r\nNoDisplay=true\r\n"
               "Type=Application\r\n"
               "GenericName=E-book Editor\r\n"
               "Comment=Make HTML e-books and shape their reader window\r\n"
               "Icon=org.quillora.Quillora\r\n"
               "Terminal=false\r\n"
               "Categories=Office;Publishing;\r\n"
               "Keywords=ebook;e-book;HTML;book;\r\n"
               "MimeType=application/x-quillora-project;\r\n";
}

void TestRegistration::entryKeepsTheUsersKeys()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    Homes homes;
    QVERIFY(writeAll(homes.entry(), before));
    QCOMPARE(homes.registerFor(), QString());
    QCOMPARE(readAll(homes.entry()), after);
    // A later start finds its own keys and leaves the file as it is.
    QCOMPARE(homes.registerFor(), QString());
    QCOMPARE(readAll(homes.entry()), after);
}

void TestRegistration::mimeAppsKeepsTheUsersLines_data()
{
    QTest::addColumn<QByteArray>("before"); // null: there is no file yet
    QTest::addColumn<QByteArray>("after");

    const QByteArray ours = OurDefault + "\n";
    QTest::newRow("no file yet") << QByteArray() << "[Default Applications]\n" + ours;
    QTest::newRow("empty file") << QByteArray("") << "[Default Applications]\n" + ours;
    QTest::newRow("another type's default")
        << QByteArray("[Default Applications]\ntext/html=firefox.desktop\n")
        << "[Default Applications]\ntext/html=firefox.desktop\n" + ours;
    QTest::newRow("our old line, in place")
        << QByteArray("[Default Applications]\ntext/html=a.desktop\n"
                      "application/x-quillora-project=old.desktop\nimage/png=b.desktop\n")
        << "[Default Applications]\ntext/html=a.desktop\n" + ours + "image/png=b.desktop\n";
    const QByteArray otherGroups = "# chosen by hand\n"
                                   "[Added Associations]\n"
                                   "application/x-quillora-project=other.desktop;\n"
                                   "\n"
                                   "[Removed Associations]\n"
                                   "text/plain=gedit.desktop;\n";
    QTest::newRow("no group: added after the others, which stay")
        << otherGroups << otherGroups + "\n[Default Applications]\n" + ours;
    QTest::newRow("group between others")
        << QByteArray("[Added Associations]\nx/y=a.desktop;\n\n"
                      "[Default Applications]\ntext/html=b.desktop\n\n"
                      "[Removed Associations]\nx/z=c.desktop;\n")
        << "[Added Associations]\nx/y=a.desktop;\n\n"
           "[Default Applications]\ntext/html=b.desktop\n" +
               ours + "\n[Removed Associations]\nx/z=c.desktop;\n";
    QTest::newRow("no newline at the end")
        << QByteArray("[Default Applications]\ntext/html=a.desktop")
        << "[Default Applications]\ntext/html=a.desktop\n" + ours;
    QTest::newRow("our type twice")
        << QByteArray("[Default Applications]\napplication/x-quillora-project=a.desktop\n"
                      "text/html=b.desktop\napplication/x-quillora-project=c.desktop\n")
        << "[Default Applications]\n" + ours + "text/html=b.desktop\n";
    QTest::newRow("our type in capitals and with blanks")
        << QByteArray("[Default Applications]\n Application/X-Quillora-Project = old.desktop\n")
        << "[Default Applications]\n" + ours;
    // A file written with CRLF line ends keeps them, on the lines added too.
    QTest::newRow("CRLF, our old line")
        << QByteArray("[Default Applications]\r\napplication/x-quillora-project=old.desktop\r\n"
                      "text/html=a.desktop\r\n")
        << "[Default Applications]\r\n" + OurDefault + "\r\ntext/html=a.desktop\r\n";
    QTest::newRow("CRLF, line added to the group")
        << QByteArray(
               "[Default Applications]\r\ntext/html=a.desktop\r\n\r\n[Added Associations]\r\n")
        << "[Default Applications]\r\ntext/html=a.desktop\r\n" + OurDefault +
               "\r\n\r\n[Added Associations]\r\n";
    QTest::newRow("CRLF, group added, no line end at the end")
        << QByteArray("[Added Associations]\r\nx/y=a.desktop;")
        << "[Added Associations]\r\nx/y=a.desktop;\r\n\r\n[Default Applications]\r\n" + OurDefault +
               "\r\n";
    QTest::newRow("commented out line stays")
        << QByteArray("[Default Applications]\n#application/x-quillora-project=old.desktop\n")
        << "[Default Applications]\n#application/x-quillora-project=old.desktop\n" + ours;
}

void TestRegistration::mimeAppsKeepsTheUsersLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    Homes homes;
    if (!before.isNull())
        QVERIFY(writeAll(homes.mimeApps(), before));
    QCOMPARE(homes.registerFor(), QString());
    QCOMPARE(readAll(homes.mimeApps()), after);
    // A later start finds its own line and leaves the file as it is.
    QCOMPARE(homes.registerFor(), QString());
    QCOMPARE(readAll(homes.mimeApps()), after);
}

void TestRegistration::foldersThatCannotBeMadeAreSkipped_data()
{
    QTest::addColumn<QString>("blocker"); // below the homes' root
    QTest::addColumn<bool>("blockerIsFolder");
    QTest::addColumn<QStringList>("skipped");

    // A file where a folder must go, as when the user may not write there: the folder cannot be
    // made.
    QTest::newRow("data home") << "data" << false << QStringList{"package", "entry"};
    QTest::newRow("mime folder") << "data/mime" << false << QStringList{"package"};
    QTest::newRow("packages folder") << "data/mime/packages" << false << QStringList{"package"};
    QTest::newRow("applications folder") << "data/applications" << false << QStringList{"entry"};
    QTest::newRow("config home") << "config" << false << QStringList{"mimeApps"};
    // A folder where a file must go: the file cannot be opened.
    QTest::newRow("desktop entry")
        << "data/applications/org.quillora.Quillora.desktop" << true << QStringList{"entry"};
    QTest::newRow("mimeapps.list") << "config/mimeapps.list" << true << QStringList{"mimeApps"};
}

void TestRegistration::foldersThatCannotBeMadeAreSkipped()
{
    QFETCH(QString, blocker);
    QFETCH(bool, blockerIsFolder);
    QFETCH(QStringList, skipped);

    Homes homes;
    const QString blockerPath = homes.root() + "/" + blocker;
    QVERIFY(blockerIsFolder ? QDir().mkpath(blockerPath) : writeAll(blockerPath, "in the way\n"));

    // Nothing to tell the author, and the other files are written all the same.
    QCOMPARE(homes.registerFor(), QString());
    for (const QString& name : QStringList{"package", "entry", "mimeApps"}) {
        const QFileInfo file(homes.file(name));
        QVERIFY2(file.isFile() != skipped.contains(name), qPrintable(name));
    }
    QCOMPARE(QFileInfo(blockerPath).isDir(), blockerIsFolder);
}

void TestRegistration::pipesAreLeftAlone_data()
{
    QTest::addColumn<QString>("pipe"); // "package", "entry" or "mimeApps"
    QTest::newRow("MIME type") << "package";
    QTest::newRow("desktop entry") << "entry";
    QTest::newRow("mimeapps.list") << "mimeApps";
}

// A pipe where one of the files goes is read without waiting for a writer, so the editor's start
// goes on; it is left as it is, and the other files are written all the same.
void TestRegistration::pipesAreLeftAlone()
{
    QFETCH(QString, pipe);

    Homes homes;
    const QString pipePath = homes.file(pipe);
    QVERIFY(QDir().mkpath(QFileInfo(pipePath).absolutePath()));
    QCOMPARE(::mkfifo(QFile::encodeName(pipePath).constData(), 0644), 0);

    QCOMPARE(homes.registerFor(), QString());
    for (const QString& name : QStringList{"package", "entry", "mimeApps"}) {
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(homes.file(name)).constData(), &info), 0);
        QVERIFY2(name == pipe ? S_ISFIFO(info.st_mode) : S_ISREG(info.st_mode), qPrintable(name));
    }
}

void TestRegistration::failedWriteIsReported_data()
{
    QTest::addColumn<int>("limit"); // the largest file the process may write
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("mimeAppsBefore");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QStringList>("writtenBefore");

    const QByteArray userDefaults = "[Default Applications]\ntext/html=a.desktop\n";
    QByteArray manyDefaults = "[Default Applications]\n";
    for (int i = 0; i < 100; ++i)
        manyDefaults += "text/x-type" + QByteArray::number(i) + "=app.desktop\n";
    // The desktop entry grows with the program's path, the list with the user's lines; the MIME
    // type is the smallest of the three.
    const QString longProgram = "/opt/" + QString(1500, u'x') + "/quillora";

    QTest::newRow("MIME type") << 64 << Program << userDefaults << "package" << QStringList{};
    QTest::newRow("desktop entry")
        << 1024 << longProgram << userDefaults << "entry" << QStringList{"package"};
    QTest::newRow("mimeapps.list")
        << 1024 << Program << manyDefaults << "mimeApps" << QStringList{"package", "entry"};
}

void TestRegistration::failedWriteIsReported()
{
    QFETCH(int, limit);
    QFETCH(QString, program);
    QFETCH(QByteArray, mimeAppsBefore);
    QFETCH(QString, failing);
    QFETCH(QStringList, writtenBefore);

    Homes homes;
    const QByteArray stale = "left by an earlier start\n";
    QVERIFY(writeAll(homes.package(), stale));
    QVERIFY(writeAll(homes.entry(), stale));
    QVERIFY(writeAll(homes.mimeApps(), mimeAppsBefore));
    const QMap<QString, QByteArray> before{
        {"package", stale}, {"entry", stale}, {"mimeApps", mimeAppsBefore}};

    QString message;
    {
        FileSizeLimit full(limit);
        message = homes.registerFor(program);
    }

    QCOMPARE(message, "Failed to set data for '" + homes.file(failing) + "'");
    for (const QString& name : QStringList{"package", "entry", "mimeApps"}) {
        // The failing file keeps its old bytes rather than half of the new ones; the files after
        // it are not touched.
        const bool written = writtenBefore.contains(name);
        QVERIFY2((readAll(homes.file(name)) != before[name]) == written, qPrintable(name));
    }
    // No temporary file is left beside the one that failed.
    QCOMPARE(QDir(QFileInfo(homes.file(failing)).path()).entryList(QDir::Files).size(), 1);
}

void TestRegistration::refreshesTheCaches()
{
    if (QStandardPaths::findExecutable("update-mime-database").isEmpty() ||
        QStandardPaths::findExecutable("update-desktop-database").isEmpty())
        QSKIP("the desktop's cache tools are not installed");

    // The tools inherit the environment; with the data home on the desktop's search path, as it
    // is for a real user, they have nothing to warn about.
    Homes homes;
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", homes.data().toUtf8());
    const QString message = homes.registerFor(Program, XdgFileTypeRegistration::Caches::Refresh);
    if (savedDataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedDataHome);
    QCOMPARE(message, QString());

    // The tools run in the background; what they make shows they read our files.
    QTRY_VERIFY_WITH_TIMEOUT(
        QFileInfo::exists(homes.data() + "/mime/application/x-quillora-project.xml"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        readAll(homes.data() + "/applications/mimeinfo.cache").contains(OurDefault + ";"), 20000);
    // Let them finish before the folder is removed under them.
    QTRY_VERIFY_WITH_TIMEOUT(!processMentions(homes.root()), 20000);
}

QTEST_APPLESS_MAIN(TestRegistration)
#include "tst_registration.moc"
