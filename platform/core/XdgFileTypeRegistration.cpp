#include "platform/core/XdgFileTypeRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <optional>

namespace {

const QByteArray DefaultsGroup = QByteArrayLiteral("[Default Applications]");

enum class Outcome { Written, Skipped, Failed };

// QSaveFile writes beside the target and renames on commit, so a write that fails part way leaves
// the earlier file as it was instead of half a file. The explicit flush is needed: commit() does
// not see a failure of the final buffered write and renames the cut-off file into place
// (QTBUG-75077, still so in Qt 6.4).
Outcome writeWhole(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Outcome::Skipped;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Outcome::Skipped;
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        return Outcome::Failed;
    return Outcome::Written;
}

// The Exec value that starts `program` with the opened file as its first argument. The program is
// quoted so that any path (blanks, quotes, "$", "%", backslashes) reaches it intact.
QString execValue(const QString& program)
{
    // Inside double quotes these four stand for themselves only after a backslash.
    QString argument = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            argument += u'\\';
        argument += c;
    }
    argument += u'"';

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
    return value + QStringLiteral(" %f");
}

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

bool isGroupHeader(const QByteArray& line)
{
    return line.trimmed().startsWith('[');
}

// `mimeApps` (the bytes of a mimeapps.list, possibly empty) with our entry as the type's default;
// every other line is kept byte for byte.
QByteArray withDefaultApplication(const QByteArray& mimeApps)
{
    const QByteArray ours = XdgFileTypeRegistration::mimeType().toUtf8() + '=' +
                            XdgFileTypeRegistration::desktopFileName().toUtf8();

    QList<QByteArray> lines;
    if (!mimeApps.isEmpty()) {
        lines = mimeApps.split('\n');
        if (mimeApps.endsWith('\n'))
            lines.removeLast();
    }

    qsizetype header = 0;
    while (header < lines.size() && lines[header].trimmed() != DefaultsGroup)
        ++header;

    if (header == lines.size()) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QByteArray();
        lines << DefaultsGroup << ours;
    } else {
        qsizetype end = header + 1;
        while (end < lines.size() && !isGroupHeader(lines[end]))
            ++end;
        // Our old line is replaced where it stands; a repeat of it would only contradict it.
        bool placed = false;
        for (qsizetype i = header + 1; i < end;) {
            if (!setsOurType(lines[i])) {
                ++i;
            } else if (!placed) {
                lines[i++] = ours;
                placed = true;
            } else {
                lines.removeAt(i);
                --end;
            }
        }
        if (!placed) {
            // After the group's last line, before the blank lines that part it from the next.
            qsizetype at = end;
            while (at > header + 1 && lines[at - 1].trimmed().isEmpty())
                --at;
            lines.insert(at, ours);
        }
    }
    return lines.join('\n') + '\n';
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

QByteArray desktopEntry(const QString& program)
{
    return QByteArrayLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Quillora\n"
                             "GenericName=E-book Editor\n"
                             "Comment=Make HTML e-books and shape their reader window\n"
                             "Exec=") +
           execValue(program).toUtf8() +
           QByteArrayLiteral("\n"
                             "Icon=org.quillora.Quillora\n"
                             "Terminal=false\n"
                             "Categories=Office;Publishing;\n"
                             "Keywords=ebook;e-book;HTML;book;\n"
                             "MimeType=") +
           XdgFileTypeRegistration::mimeType().toUtf8() + QByteArrayLiteral(";\n");
}

// The user's mimeapps.list, empty when there is none yet. Nothing when it is there but cannot be
// read: rewriting it then would lose the user's other choices.
std::optional<QByteArray> readMimeApps(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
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
                                                 QString configHome, Caches caches)
    : m_program(std::move(program))
    , m_dataHome(std::move(dataHome))
    , m_configHome(std::move(configHome))
    , m_caches(caches)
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
        if (package != Outcome::Failed)
            entry = write(applicationsFolder + u'/' + desktopFileName(), desktopEntry(m_program));
    }
    if (message.isEmpty() && !m_configHome.isEmpty()) {
        if (const std::optional<QByteArray> mimeApps = readMimeApps(mimeAppsPath))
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
