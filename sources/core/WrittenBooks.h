#pragma once

#include <QByteArray>
#include <QString>

// Tells the books this editor writes from everything else, so that a build replaces only its own
// earlier book and the folder walk leaves a book built into the sources out of the book. The
// builds write the marks and the walk reads them, so the rules live under both.
namespace WrittenBooks {

// The file that marks a web book folder as this editor's. Hidden, so the walk, a file manager and
// a directory listing on a web server pass it by.
inline constexpr char StampName[] = ".quillora-webbook";
// What the stamp holds, in the folder and as the first entry of the web book's zip.
QByteArray stampText();

enum class Archive { Other, Epub, WebBookZip };

// Whether the folder open as `folderFd` is a web book this editor wrote: it holds the stamp and
// `index.html` as files and `reader/` as a folder, none of them a symbolic link.
bool isWebBookFolder(int folderFd);
// The same for a path; a symbolic link, even to a web book, is not one.
bool isWebBookFolder(const QString& path);

// What the file `name` in the folder open as `folderFd` is, from its first bytes: an EPUB (a zip
// whose first entry is the stored "mimetype" of EPUB), a web book's zip (whose first entry is the
// stored stamp), or anything else. A symbolic link or anything but a regular file is Other.
Archive archiveOf(int folderFd, const char* name);
Archive archiveOf(const QString& path);

// Whether a file name ends in ".epub" or ".zip", the only names the builds give their archives:
// the walk reads no other file.
bool hasArchiveName(const char* name, qsizetype length);

} // namespace WrittenBooks
