#include "platform/core/EditorMemory.h"

#include "platform/core/NativeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVariantList>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const QString FoldersGroup = QStringLiteral("Folders/");
const QString RecentKey = QStringLiteral("Projects/recent");
const QString GeometryKey = QStringLiteral("Window/geometry");

// A path as the settings file keeps it: as text where its bytes are UTF-8, so the file stays
// readable, and as the bytes themselves where they are not, which text would turn into U+FFFD.
QVariant storedPath(const QString& path)
{
    const QByteArray bytes = NativeFile::encodeName(path);
    if (QString::fromUtf8(bytes) == path)
        return path;
    return bytes;
}

QString pathOf(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QByteArray)
        return NativeFile::decodeName(stored.toByteArray());
    return stored.toString();
}

// The paths of a list written by storedPath. A list of one entry reads back as that entry alone.
QStringList pathsOf(const QVariant& stored)
{
    QVariantList entries;
    if (stored.typeId() == QMetaType::QVariantList) {
        entries = stored.toList();
    } else if (stored.typeId() == QMetaType::QStringList) {
        for (const QString& text : stored.toStringList())
            entries << text;
    } else if (stored.isValid()) {
        entries << stored;
    }
    QStringList paths;
    for (const QVariant& entry : std::as_const(entries))
        paths << pathOf(entry);
    return paths;
}

} // namespace

EditorMemory::EditorMemory(QString settingsFile)
    : m_file(std::move(settingsFile))
{
}

bool EditorMemory::usable() const
{
    if (m_file.isEmpty())
        return false;
    // QSettings would open a pipe and wait for a writer for ever, read a device without end, and
    // replace whatever is there with its own file when it saves; none of it is the editor's.
    const QByteArray path = NativeFile::encodeName(m_file);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode) && ::access(path.constData(), R_OK) == 0;
}

QString EditorMemory::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quillora/quillora.conf");
}

QString EditorMemory::folder(const QString& chooser) const
{
    if (!usable())
        return {};
    const QString folder =
        QSettings(m_file, QSettings::IniFormat).value(FoldersGroup + chooser).toString();
    // A folder removed or unplugged since would open the chooser somewhere arbitrary.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void EditorMemory::rememberFolder(const QString& chooser, const QString& folder)
{
    if (!usable() || folder.isEmpty())
        return;
    QSettings(m_file, QSettings::IniFormat)
        .setValue(FoldersGroup + chooser, QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

QStringList EditorMemory::recentProjects() const
{
    if (!usable())
        return {};
    QStringList projects = pathsOf(QSettings(m_file, QSettings::IniFormat).value(RecentKey));
    projects.removeAll(QString());
    projects.removeDuplicates();
    return projects.mid(0, MostRecentProjects);
}

void EditorMemory::rememberProject(const QString& path)
{
    if (!usable() || path.isEmpty())
        return;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList projects = recentProjects();
    projects.removeAll(absolute);
    projects.prepend(absolute);
    storeProjects(projects.mid(0, MostRecentProjects));
}

void EditorMemory::forgetProject(const QString& path)
{
    if (!usable())
        return;
    QStringList projects = recentProjects();
    if (projects.removeAll(QDir::cleanPath(QFileInfo(path).absoluteFilePath())) > 0)
        storeProjects(projects);
}

void EditorMemory::storeProjects(const QStringList& projects)
{
    QVariantList stored;
    for (const QString& project : projects)
        stored << storedPath(project);
    QSettings(m_file, QSettings::IniFormat).setValue(RecentKey, stored);
}

QByteArray EditorMemory::windowGeometry() const
{
    if (!usable())
        return {};
    return QSettings(m_file, QSettings::IniFormat).value(GeometryKey).toByteArray();
}

void EditorMemory::rememberWindowGeometry(const QByteArray& geometry)
{
    if (usable())
        QSettings(m_file, QSettings::IniFormat).setValue(GeometryKey, geometry);
}
