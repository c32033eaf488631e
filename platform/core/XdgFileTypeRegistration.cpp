#include "platform/core/XdgFileTypeRegistration.h"

#include "platform/core/NativeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace {

const QByteArray DefaultsGroup = QByteArrayLiteral("[Default Applications]");
const QByteArray EntryGroup = QByteArrayLiteral("[Desktop Entry]");

enum class Outcome { Written, Unchanged, Skipped, Failed };

// The most a desktop entry or a mimeapps.list of the user's is read to; a larger one is no file
// of these kinds and is left alone.
constexpr qint64 LargestFile = 16 << 20;

// Whether the file at `path` holds exactly `bytes`. Read without waiting: a pipe there would hold
// the editor's start for ever, and a device be read without end.
bool holds(const QString& path, const QByteArray& bytes)
{
    const NativeFile::Reading reading = NativeFile::read(path, bytes.size());
    return reading.exists && reading.error.isEmpty() && reading.bytes == bytes;
}

// QSaveFile writes beside the target and renames on commit, so a write that fails part way leaves
// the earlier file as it was instead of half a file. The explicit flush is needed: commit() does
// not see a failure of the final buffered write and renames the cut-off file into place
// (QTBUG-75077, still so in Qt 6.4).
//
// A file that already holds the bytes is left alone: the editor registers at every start, and
// rewriting the same files would each time cost a sync to disk and a rebuild of the desktop's
// caches.
Outcome writeWhole(const QString& path, const QByteArray& bytes)
{
    if (holds(path, bytes))
        return Outcome::Unchanged;
    // A pipe, a device or a folder at the file's place is not ours to replace.
    if (const QFileInfo place(path); place.exists() && !place.isFile())
        return Outcome::Skipped;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Outcome::Skipped;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Outcome::Skipped;
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        return Outcome::Failed;
    return Outcome::Written;
}

// The characters the desktop-entry format reserves: an Exec argument holding one is quoted.
bool needsQuotes(const QString& path)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return path.isEmpty() || std::any_of(path.begin(), path.end(), [](QChar c) {
               return reserved.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f;
           });
}

// How widely desktops start a program named by `path` in an Exec line. A bare path serves every
// one; a quoted one fails Debian's xdg-open outside GNOME, KDE and Xfce, which splits the line at
// blanks and keeps quotes as part of the name; one with a "%" serves almost none, as the line must
// write it "%%" and GLib looks for a program of that very name before it reads the line's codes.
enum class Reach { Few, AllButGeneric, All };

Reach reachOf(const QString& path)
{
    if (path.contains(u'%'))
        return Reach::Few;
    return needsQuotes(path) ? Reach::AllButGeneric : Reach::All;
}

// Points `link` at `program`. An older link there is replaced, a file of the user's is not. The
// new link is made beside the old one and renamed over it, so the entry never names a launcher
// that is not there.
bool pointLink(const QString& link, const QString& program)
{
    const QFileInfo info(link);
    if (info.isSymLink() && info.symLinkTarget() == program)
        return true;
    if ((info.exists() && !info.isSymLink()) || !QDir().mkpath(info.absolutePath()))
        return false;
    const QString fresh = link + QStringLiteral(".new");
    QFile::remove(fresh);
    if (!QFile::link(program, fresh))
        return false;
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(link).constData()) !=
        0) {
        QFile::remove(fresh);
        return false;
    }
    return true;
}

// `path` as one argument of an Exec value, quoted only when it must be, so that any path (blanks,
// quotes, "$", "%", backslashes) arrives intact and a plain one stays readable to desktops that do
// not take quotes.
QString execArgument(const QString& path)
{
    QString argument = path;
    if (needsQuotes(path)) {
        // Inside double quotes these four stand for themselves only after a backslash.
        argument = QStringLiteral("\"");
        for (const QChar c : path) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                argument += u'\\';
            argument += c;
        }
        argument += u'"';
    }

    // The Exec key is read as a string value first, which takes backslash escapes of its own, and
    // "%" starts a field code unless doubled.
    QString value;
    for (const QChar c : argument) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else if (c == u'%')
            value += QStringLiteral("%%");
        else
            value += c;
    }
    return value;
}

// The Exec value that starts `program` with the opened file as its first argument.
QByteArray execValue(const QString& program)
{
    return (execArgument(program) + QStringLiteral(" %f")).toUtf8();
}

const QByteArray RecentActionPrefix = QByteArrayLiteral("recent-");

// The entry's Actions value for `count` recent projects: "recent-1;recent-2;".
QByteArray recentActions(qsizetype count)
{
    QByteArray actions;
    for (qsizetype i = 1; i <= count; ++i)
        actions += RecentActionPrefix + QByteArray::number(i) + ';';
    return actions;
}

// Whether `id` names the action of a recent project ("recent-3"); "recent-notes" is the user's.
bool isRecentAction(const QByteArray& id)
{
    if (!id.startsWith(RecentActionPrefix) || id.size() == RecentActionPrefix.size())
        return false;
    return std::all_of(id.begin() + RecentActionPrefix.size(), id.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The Actions value with `recent` actions of ours after the user's own, which keep their order.
QByteArray withRecentActions(const QByteArray& actions, qsizetype recent)
{
    QByteArray merged;
    QByteArrayList kept;
    for (const QByteArray& id : actions.split(';')) {
        const QByteArray name = id.trimmed();
        if (!name.isEmpty() && !isRecentAction(name) && !kept.contains(name)) {
            merged += name + ';';
            kept << name;
        }
    }
    return merged + recentActions(recent);
}

// The recent projects an action may open: a desktop starts the action's line from anywhere, so
// a relative path would name another file; one that has gone would start the editor on an
// error; and a name that is not UTF-8 cannot be written into the entry, which is UTF-8 text.
QStringList offeredProjects(const QStringList& projects)
{
    QStringList offered;
    for (const QString& project : projects) {
        const QByteArray bytes = NativeFile::encodeName(project);
        struct stat info {};
        if (QDir::isAbsolutePath(project) && QString::fromUtf8(bytes) == project &&
            ::stat(bytes.constData(), &info) == 0 && S_ISREG(info.st_mode))
            offered << project;
    }
    return offered;
}

// The lines of a text file, each with the end it has there, so that a rewrite keeps the user's
// line ends; the lines we add take the end the file's first line has ("\n" for a new file).
struct TextLines {
    QByteArrayList lines;
    QByteArray end = QByteArrayLiteral("\n");

    explicit TextLines(const QByteArray& bytes)
    {
        for (qsizetype start = 0; start < bytes.size();) {
            const qsizetype newline = bytes.indexOf('\n', start);
            const qsizetype next = newline < 0 ? bytes.size() : newline + 1;
            lines << bytes.mid(start, next - start);
            start = next;
        }
        if (!lines.isEmpty() && lines.first().endsWith("\r\n"))
            end = QByteArrayLiteral("\r\n");
        if (!lines.isEmpty() && !lines.last().endsWith('\n'))
            lines.last() += end;
    }

    QByteArray line(const QByteArray& text) const { return text + end; }
    // `text` in place of the line at `index`, ended as that line was.
    void replace(qsizetype index, const QByteArray& text)
    {
        lines[index] = text + (lines[index].endsWith("\r\n") ? QByteArrayLiteral("\r\n")
                                                             : QByteArrayLiteral("\n"));
    }
    // The first line of the group `header`, or the number of lines when there is none.
    qsizetype find(const QByteArray& header) const
    {
        qsizetype at = 0;
        while (at < lines.size() && lines[at].trimmed() != header)
            ++at;
        return at;
    }
    // The line after the group that starts at `header`.
    qsizetype groupEnd(qsizetype header) const
    {
        qsizetype end = header + 1;
        while (end < lines.size() && !lines[end].trimmed().startsWith('['))
            ++end;
        return end;
    }
    // Where a line added to a group ending before `end` goes: after its last line, before the
    // blank lines that part it from the next.
    qsizetype insertionPoint(qsizetype header, qsizetype end) const
    {
        while (end > header + 1 && lines[end - 1].trimmed().isEmpty())
            --end;
        return end;
    }
};

// Whether a mimeapps.list line sets our type; group headers, comments and blanks set none. MIME
// types compare without regard to case.
bool setsOurType(const QByteArray& line)
{
    const QByteArray text = line.trimmed();
    const qsizetype equals = text.indexOf('=');
    if (text.startsWith('#') || equals < 0)
        return false;
    return text.left(equals).trimmed().compare(XdgFileTypeRegistration::mimeType().toUtf8(),
                                               Qt::CaseInsensitive) == 0;
}

// `mimeApps` (the bytes of a mimeapps.list, possibly empty) with our entry as the type's default;
// every other line is kept byte for byte.
QByteArray withDefaultApplication(const QByteArray& mimeApps)
{
    const QByteArray ours = XdgFileTypeRegistration::mimeType().toUtf8() + '=' +
                            XdgFileTypeRegistration::desktopFileName().toUtf8();

    TextLines text(mimeApps);
    QByteArrayList& lines = text.lines;
    const qsizetype header = text.find(DefaultsGroup);
    if (header == lines.size()) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << text.end;
        lines << text.line(DefaultsGroup) << text.line(ours);
        return lines.join();
    }

    qsizetype end = text.groupEnd(header);
    // Our old line is replaced where it stands; a repeat of it would only contradict it.
    bool placed = false;
    for (qsizetype i = header + 1; i < end;) {
        if (!setsOurType(lines[i])) {
            ++i;
        } else if (!placed) {
            text.replace(i++, ours);
            placed = true;
        } else {
            lines.removeAt(i);
            --end;
        }
    }
    if (!placed)
        lines.insert(text.insertionPoint(header, end), text.line(ours));
    return lines.join();
}

QByteArray mimePackage()
{
    return QByteArrayLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"") +
           XdgFileTypeRegistration::mimeType().toUtf8() +
           QByteArrayLiteral("\">\n"
                             "    <comment>Quillora Project</comment>\n"
                             "    <sub-class-of type=\"text/plain\"/>\n"
                             "    <glob pattern=\"*.qlp\"/>\n"
                             "  </mime-type>\n"
                             "</mime-info>\n");
}

// The entry with an action group per recent project in place of the ones an earlier run wrote;
// other groups, the user's own actions among them, stay as they are.
QByteArray withRecentProjects(const QByteArray& entry, const QString& program,
                              const QStringList& projects)
{
    TextLines text(entry);
    QByteArrayList& lines = text.lines;
    for (qsizetype at = 0; at < lines.size();) {
        const QByteArray header = lines[at].trimmed();
        if (header.startsWith("[Desktop Action ") && header.endsWith(']') &&
            isRecentAction(header.sliced(16, header.size() - 17))) {
            const qsizetype end = text.groupEnd(at);
            lines.remove(at, end - at);
        } else {
            ++at;
        }
    }
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty() && !projects.isEmpty())
        lines << text.end;
    for (qsizetype i = 0; i < projects.size(); ++i) {
        const QString& project = projects.at(i);
        // A line break would end the value; such a name is left off rather than cut.
        QString name = QFileInfo(project).fileName();
        name.replace(u'\n', u' ').replace(u'\r', u' ');
        lines << text.line("[Desktop Action " + RecentActionPrefix + QByteArray::number(i + 1) +
                           ']')
              << text.line("Name=" + name.toUtf8())
              << text.line("Exec=" +
                           (execArgument(program) + u' ' + execArgument(project)).toUtf8());
        if (i + 1 < projects.size())
            lines << text.end;
    }
    return lines.join();
}

// Our keys of the desktop entry, in the order a new entry lists them.
QList<std::pair<QByteArray, QByteArray>> entryKeys(const QByteArray& exec, qsizetype recent)
{
    QList<std::pair<QByteArray, QByteArray>> keys{
        {"Type", "Application"},
        {"Name", "Quillora"},
        {"GenericName", "E-book Editor"},
        {"Comment", "Make HTML e-books and shape their reader window"},
        {"Exec", exec},
        {"Icon", "org.quillora.Quillora"},
        {"Terminal", "false"},
        {"Categories", "Office;Publishing;"},
        {"Keywords", "ebook;e-book;HTML;book;"},
        {"MimeType", XdgFileTypeRegistration::mimeType().toUtf8() + ';'}};
    if (recent > 0)
        keys.append({"Actions", recentActions(recent)});
    return keys;
}

// The value a desktop-entry line sets.
QByteArray valueOf(const QByteArray& line)
{
    const QByteArray text = line.trimmed();
    return text.mid(text.indexOf('=') + 1).trimmed();
}

// The key a desktop-entry line sets; nothing for comments and blank lines.
QByteArray keyOf(const QByteArray& line)
{
    const QByteArray text = line.trimmed();
    const qsizetype equals = text.indexOf('=');
    if (text.startsWith('#') || equals < 0)
        return {};
    return text.left(equals).trimmed();
}

// Our desktop entry written over `existing`, the bytes of the one there (empty when there is
// none). Our keys take our values where they stand and the missing ones join the end of the main
// group; the user's own keys (hidden from menus, translations, "X-" keys), comments and other
// groups stay as they are.
QByteArray desktopEntry(const QByteArray& exec, const QByteArray& existing, qsizetype recent)
{
    const auto keys = entryKeys(exec, recent);
    TextLines text(existing);
    QByteArrayList& lines = text.lines;
    const qsizetype header = text.find(EntryGroup);
    if (header == lines.size()) {
        // The main group comes first in the file.
        QByteArrayList group{text.line(EntryGroup)};
        for (const auto& [key, value] : keys)
            group << text.line(key + '=' + value);
        if (!lines.isEmpty())
            group << text.end;
        return (group + lines).join();
    }

    qsizetype end = text.groupEnd(header);
    // A desktop reads one Actions line of a group and the repeats are dropped below, so the
    // user's actions of every one of them go on the first.
    QByteArray userActions;
    for (qsizetype i = header + 1; i < end; ++i) {
        if (keyOf(lines[i]) == "Actions")
            userActions += valueOf(lines[i]) + ';';
    }
    QByteArrayList placed;
    for (qsizetype i = header + 1; i < end;) {
        const QByteArray key = keyOf(lines[i]);
        const auto ours = std::find_if(keys.begin(), keys.end(),
                                       [&key](const auto& pair) { return pair.first == key; });
        if (key == "Actions") {
            // The user's own actions stay, ours follow the recent projects; a line left with
            // none would name no action, and a repeat of the key only contradicts the first.
            const QByteArray actions = withRecentActions(userActions, recent);
            if (placed.contains(key) || actions.isEmpty()) {
                lines.removeAt(i);
                --end;
            } else {
                text.replace(i++, "Actions=" + actions);
            }
            placed << key;
        } else if (ours == keys.end()) {
            ++i;
        } else if (placed.contains(key)) {
            lines.removeAt(i);
            --end;
        } else {
            text.replace(i++, key + '=' + ours->second);
            placed << key;
        }
    }
    qsizetype at = text.insertionPoint(header, end);
    for (const auto& [key, value] : keys) {
        if (!placed.contains(key))
            lines.insert(at++, text.line(key + '=' + value));
    }
    return lines.join();
}

// A file of the user's that we rewrite, empty when there is none yet. Nothing when it is there but
// cannot be read: rewriting it then would lose what the user put in it.
std::optional<QByteArray> readExisting(const QString& path)
{
    NativeFile::Reading reading = NativeFile::read(path, LargestFile);
    if (!reading.exists)
        return QByteArray();
    if (!reading.error.isEmpty())
        return std::nullopt;
    return std::move(reading.bytes);
}

// The caches are rebuilt in the background: the editor's window must not wait for them, and a
// desktop without the tools simply reads the files on its own schedule.
void refreshCache(const QString& tool, const QString& folder)
{
    const QString executable = QStandardPaths::findExecutable(tool);
    if (executable.isEmpty())
        return;
    QProcess process;
    process.setProgram(executable);
    process.setArguments({folder});
    // Their remarks about the search path are for a terminal, not for the editor's output.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.startDetached();
}

} // namespace

XdgFileTypeRegistration::XdgFileTypeRegistration(QString program, QString dataHome,
                                                 QString configHome, Caches caches,
                                                 std::function<QStringList()> recentProjects)
    : m_program(std::move(program))
    , m_dataHome(std::move(dataHome))
    , m_configHome(std::move(configHome))
    , m_caches(caches)
    , m_recentProjects(std::move(recentProjects))
{
}

QString XdgFileTypeRegistration::mimeType()
{
    return QStringLiteral("application/x-quillora-project");
}

QString XdgFileTypeRegistration::desktopFileName()
{
    return QStringLiteral("org.quillora.Quillora.desktop");
}

QString XdgFileTypeRegistration::launcherPath() const
{
    return m_dataHome + QStringLiteral("/quillora/bin/quillora");
}

// The program as the entry names it: itself when desktops can take its path, or else a link to it
// whose path more of them take, as long as the link can be made.
QString XdgFileTypeRegistration::execProgram() const
{
    const Reach program = reachOf(m_program);
    if (program == Reach::All)
        return m_program;
    const QString launcher = launcherPath();
    if (reachOf(launcher) > program && pointLink(launcher, m_program))
        return launcher;
    return m_program;
}

QString XdgFileTypeRegistration::registerProjectFileType()
{
    const QString mimeFolder = m_dataHome + QStringLiteral("/mime");
    const QString applicationsFolder = m_dataHome + QStringLiteral("/applications");
    const QString mimeAppsPath = m_configHome + QStringLiteral("/mimeapps.list");

    QString message;
    const auto write = [&message](const QString& path, const QByteArray& bytes) {
        const Outcome outcome = writeWhole(path, bytes);
        if (outcome == Outcome::Failed)
            message = QStringLiteral("Failed to set data for '%1'").arg(path);
        return outcome;
    };

    // An empty home would put the files at the top of the file system; there is nowhere of the
    // user's own to write to then.
    Outcome package = Outcome::Skipped;
    Outcome entry = Outcome::Skipped;
    if (!m_dataHome.isEmpty()) {
        package = write(mimeFolder + QStringLiteral("/packages/org.quillora.Quillora.xml"),
                        mimePackage());
        const QString entryPath = applicationsFolder + u'/' + desktopFileName();
        const std::optional<QByteArray> existing = readExisting(entryPath);
        if (package != Outcome::Failed && existing) {
            const QString program = execProgram();
            const QStringList recent =
                offeredProjects(m_recentProjects ? m_recentProjects() : QStringList());
            entry =
                write(entryPath,
                      withRecentProjects(desktopEntry(execValue(program), *existing, recent.size()),
                                         program, recent));
        }
    }
    if (message.isEmpty() && !m_configHome.isEmpty()) {
        if (const std::optional<QByteArray> mimeApps = readExisting(mimeAppsPath))
            write(mimeAppsPath, withDefaultApplication(*mimeApps));
    }

    if (m_caches == Caches::Refresh) {
        if (package == Outcome::Written)
            refreshCache(QStringLiteral("update-mime-database"), mimeFolder);
        if (entry == Outcome::Written)
            refreshCache(QStringLiteral("update-desktop-database"), applicationsFolder);
    }
    return message;
}
