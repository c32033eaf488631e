#include "sources/core/FolderScan.h"

#include "sources/core/Pacer.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using DirId = std::pair<dev_t, ino_t>;

class FolderWalk {
public:
    FolderWalk(const std::function<void(qsizetype)>& progress)
        : m_progress(progress)
    {
    }

    // `relative` is the folder's relative name with its final backslash; empty for the root.
    void walk(int parentFd, const char* name, const QString& relative)
    {
        const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat info {};
        if (fstat(fd, &info) != 0 || !m_entered.insert({info.st_dev, info.st_ino}).second) {
            close(fd);
            return;
        }
        DIR* dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            return;
        }

        std::vector<QByteArray> subfolders;
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            bool isFolder = entry->d_type == DT_DIR;
            bool isFile = entry->d_type == DT_REG;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat target {};
                if (fstatat(fd, entry->d_name, &target, 0) != 0)
                    continue; // a dangling link
                isFolder = S_ISDIR(target.st_mode);
                isFile = !isFolder;
            } else if (!isFolder && !isFile) {
                isFile = true; // fifos, sockets and devices are files too
            }
            if (isFolder)
                subfolders.emplace_back(entry->d_name);
            else if (isFile)
                m_found << relative + QFile::decodeName(entry->d_name);
            if (m_progress && m_pacer.due())
                m_progress(m_found.size());
        }

        // The folder's files are all listed before any of its subfolders is entered.
        for (const QByteArray& sub : subfolders)
            walk(fd, sub.constData(), relative + QFile::decodeName(sub) + u'\\');
        closedir(dir);
    }

    QStringList take() { return std::move(m_found); }

private:
    const std::function<void(qsizetype)>& m_progress;
    Pacer m_pacer;
    std::set<DirId> m_entered;
    QStringList m_found;
};

} // namespace

QStringList ScanFolderTree(const QString& root, const std::function<void(qsizetype)>& progress)
{
    FolderWalk walk(progress);
    walk.walk(AT_FDCWD, QFile::encodeName(root).constData(), QString());
    QStringList found = walk.take();
    if (progress)
        progress(found.size());
    return found;
}
