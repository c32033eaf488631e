#include "book/core/EpubBuilder.h"

#include "book/core/BookContent.h"
#include "book/core/BookReplace.h"
#include "book/core/PackageDocuments.h"
#include "book/core/Parallel.h"
#include "book/core/ZipWriter.h"
#include "sources/core/FileRow.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <malloc.h>
#include <utility>

namespace {

using namespace PackageDocuments;

constexpr qint64 ProgressScale = 1000;

} // namespace

QString buildInputProblem(const BookInput& input)
{
    const QString name = input.bookFileName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("The book has no file name; enter one on the Compile tab.");
    // The system ends a path at a NUL: "a\0b" would write "a", without ".epub", and the
    // checks of the book's place would look at a name that is not the one written.
    if (input.bookFileName.contains(u'/') || input.bookFileName.contains(QChar(0)))
        return QStringLiteral("The book's file name \"%1\" cannot hold \"/\" or a NUL "
                              "character; enter another on the Compile tab.")
            .arg(QString(input.bookFileName).replace(QChar(0), u' '));
    if (name == u"." || name == u"..")
        return QStringLiteral("The book's file name \"%1\" names a folder, not a file; enter "
                              "another on the Compile tab.")
            .arg(input.bookFileName);
    if (input.startIndex < 0 || input.startIndex >= input.pages.size())
        return QStringLiteral("No start page is chosen.");
    const QFileInfo root(input.rootFolder());
    if (!root.isDir())
        return QStringLiteral("The root folder \"%1\" does not exist.").arg(input.root);
    const QFileInfo output(input.outputFolder);
    if (!output.exists())
        return QStringLiteral("The output folder \"%1\" does not exist.").arg(input.outputFolder);
    if (!output.isDir())
        return QStringLiteral("The output folder \"%1\" is not a folder.").arg(input.outputFolder);
    return {};
}

namespace {

QString checkFolders(const BookInput& input)
{
    if (const QString problem = buildInputProblem(input); !problem.isEmpty())
        return problem;
    // Only an earlier EPUB of this editor's is replaced.
    return BookReplace::epubProblem(input);
}

PackageDocuments::Package describe(const BookInput& input, const BookContent& content,
                                   const BookNames::NameMap& names, bool cover)
{
    Package package;
    package.identifier = bookIdentifier(input.caption, input.rootFolder());
    // A caption of spaces or of characters the package cannot hold would leave the book
    // without a title.
    const bool captioned = std::any_of(input.caption.cbegin(), input.caption.cend(),
                                       [](QChar c) { return c.isPrint() && !c.isSpace(); });
    package.title = captioned ? input.caption : input.bookFileName;
    package.language = bookLanguage(content.startLanguage);
    package.modified = QDateTime::currentDateTimeUtc();
    package.cover = cover;
    const QString start =
        content.startPage.isEmpty() ? input.pages.value(input.startIndex) : content.startPage;
    QSet<QString> remote;
    for (const BookPage& page : content.pages) {
        Item item;
        item.path = ContentFolder + page.bookName;
        item.mediaType = QStringLiteral("application/xhtml+xml");
        item.spine = true;
        item.linear = page.inPageList;
        item.title = page.title;
        if (page.xhtml.scripted)
            item.properties << QStringLiteral("scripted");
        if (page.xhtml.remote)
            item.properties << QStringLiteral("remote-resources");
        if (page.xhtml.svg)
            item.properties << QStringLiteral("svg");
        if (page.xhtml.mathml)
            item.properties << QStringLiteral("mathml");
        if (page.relativeName == start)
            package.startPath = item.path;
        package.items << item;
        for (const QString& address : page.xhtml.remoteAddresses)
            remote.insert(address);
    }
    for (const QString& resource : content.resources) {
        const QString name = names.bookName(resource);
        package.items << Item{
            ContentFolder + name, BookNames::mediaType(name), {}, false, true, {}};
    }
    QStringList addresses(remote.begin(), remote.end());
    addresses.sort();
    for (const QString& address : addresses) {
        const QString path = QUrl(address).path();
        package.items << Item{address, BookNames::mediaType(path), {}, false, true, {}};
    }
    if (package.startPath.isEmpty() && !content.pages.isEmpty())
        package.startPath = ContentFolder + content.pages.first().bookName;
    return package;
}

// What goes into the archive: bytes, or the file at `path`.
struct EntrySource {
    QString name;
    QByteArray data;
    QString path;
    int level = 0;
};

// Pictures, fonts and media that are compressed already: deflating them costs time and gains
// next to nothing, so they are stored.
bool alreadyCompressed(const QString& name)
{
    static const QStringList suffixes = {
        QStringLiteral(".jpg"),   QStringLiteral(".jpeg"), QStringLiteral(".png"),
        QStringLiteral(".gif"),   QStringLiteral(".webp"), QStringLiteral(".woff"),
        QStringLiteral(".woff2"), QStringLiteral(".mp3"),  QStringLiteral(".mp4"),
        QStringLiteral(".m4a"),   QStringLiteral(".ogg"),  QStringLiteral(".webm")};
    return std::any_of(suffixes.cbegin(), suffixes.cend(), [&name](const QString& suffix) {
        return name.endsWith(suffix, Qt::CaseInsensitive);
    });
}

// An SVG icon goes into the book as it is, since reading systems draw SVG covers.
QByteArray svgDrawing(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return {};
    }
    QByteArray drawing = file.readAll();
    if (!drawing.contains("<svg")) {
        error = QStringLiteral("it is no SVG drawing");
        return {};
    }
    return drawing;
}

} // namespace

int deflateLevel(Compression compression)
{
    switch (compression) {
    case Compression::Fast:
        return 1;
    case Compression::Good:
        return 9;
    case Compression::Medium:
        break;
    }
    return 6;
}

QString writeFailureText(int systemError, const QString& bookPath, const QString& detail)
{
    const QString folder = QFileInfo(bookPath).path();
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("The disk is full: there is no room to write \"%1\".").arg(bookPath);
    case EACCES:
    case EPERM:
        return QStringLiteral("No permission to write \"%1\" in the folder \"%2\".")
            .arg(QFileInfo(bookPath).fileName(), folder);
    case EROFS:
        return QStringLiteral("The folder \"%1\" is on a disk that cannot be written to.")
            .arg(folder);
    case ENOENT:
        if (!QFileInfo(folder).isDir())
            return QStringLiteral("The output folder \"%1\" no longer exists.").arg(folder);
        break;
    default:
        break;
    }
    return QStringLiteral("The book \"%1\" could not be written: %2.").arg(bookPath, detail);
}

const QString& stoppedText()
{
    static const QString text =
        QStringLiteral("The build was stopped; an earlier book was left as it was.");
    return text;
}

namespace {

// The chosen icon as the book's cover: an SVG drawing as it is, any other picture as PNG. Empty,
// with a note saying why, when it cannot be.
QByteArray coverPicture(const QString& iconPath, QStringList& notes)
{
    if (iconPath.isEmpty())
        return {};
    QString error;
    const QByteArray cover = iconPath.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)
                                 ? svgDrawing(iconPath, error)
                                 : pictureAsPng(iconPath, error);
    if (cover.isEmpty())
        notes << QStringLiteral("The icon \"%1\" cannot be the cover (%2).").arg(iconPath, error);
    return cover;
}

// Every entry of the archive in the book's order: the EPUB's own files, then the pages, then
// the files they refer to. The pages' bytes move out of `content`.
std::vector<EntrySource> archiveEntries(const BookInput& input, BookContent& content,
                                        const BookNames::NameMap& names, const Package& package,
                                        const QByteArray& cover)
{
    const int level = deflateLevel(input.compression);
    std::vector<EntrySource> sources;
    sources.push_back({QStringLiteral("mimetype"), "application/epub+zip", {}, 0});
    sources.push_back({QStringLiteral("META-INF/container.xml"), containerXml(), {}, level});
    sources.push_back({PackagePath, packageDocument(package), {}, level});
    sources.push_back({NavPath, navDocument(package), {}, level});
    if (!cover.isEmpty())
        sources.push_back({package.svgCover ? SvgCoverPath : CoverPath, cover, {}, level});
    for (BookPage& page : content.pages)
        sources.push_back({ContentFolder + page.bookName, std::move(page.xhtml.bytes), {}, level});
    for (const QString& resource : content.resources) {
        const QString name = ContentFolder + names.bookName(resource);
        const int fileLevel = alreadyCompressed(name) ? 0 : level;
        if (const auto changed = content.rewritten.constFind(resource);
            changed != content.rewritten.cend())
            sources.push_back({name, *changed, {}, fileLevel});
        else
            sources.push_back({name, {}, input.absolutePath(resource), fileLevel});
    }
    return sources;
}

// Every entry is compressed on every core; the second half of the work but its last tenth.
std::vector<ZipEntry> compressEntries(std::vector<EntrySource>& sources, const BookStop& stop,
                                      const BookProgress& progress)
{
    const auto cancel = [&stop] {
        return stop.load();
    };
    std::vector<ZipEntry> entries(sources.size());
    runParallel(
        qsizetype(sources.size()),
        [&](qsizetype i) {
            EntrySource& source = sources[size_t(i)];
            entries[size_t(i)] =
                source.path.isEmpty()
                    ? ZipWriter::compress(source.name, std::move(source.data), source.level, cancel)
                    : ZipWriter::compressFile(source.name, source.path, source.level, cancel);
        },
        [&](qsizetype done) {
            if (progress)
                progress(ProgressScale / 2 + ProgressScale * 9 / 20 * done /
                                                 std::max<qsizetype>(1, qsizetype(sources.size())),
                         ProgressScale);
        });
    return entries;
}

// Writes the entries in their order to a temporary file that replaces `path` once complete.
// Returns the error text, empty on success.
QString writeArchive(const BookInput& input, std::vector<ZipEntry>& entries, const BookStop& stop,
                     const BookProgress& progress, bool& stopped)
{
    const QString path = input.bookPath();
    ZipWriter zip;
    bool written = zip.open(path);
    for (ZipEntry& entry : entries) {
        if (!written)
            break;
        written = zip.add(std::move(entry));
    }
    // Checked again before the archive takes its place, which may have changed meanwhile.
    if (const QString refused = BookReplace::epubProblem(input); written && !refused.isEmpty())
        return refused;
    if (written)
        written = zip.commit(
            [&](double fraction) {
                if (progress)
                    progress(ProgressScale * 19 / 20 + qint64(fraction * (ProgressScale / 20)),
                             ProgressScale);
            },
            [&stop] { return stop.load(); });
    if (written)
        return {};
    stopped = zip.cancelled();
    return stopped ? stoppedText() : writeFailureText(zip.systemError(), path, zip.errorText());
}

} // namespace

BookContent gatherBook(const BookInput& input, const BookNames::NameMap& names, PageMarkup markup,
                       const BookStop& stop, const BookProgress& progress, qint64 share,
                       BuildResult& result)
{
    BookContent content = gatherContent(
        input, names, true, stop,
        [&](qint64 done, qint64 total) {
            if (progress)
                progress(share * done / std::max(total, qint64(1)), ProgressScale);
        },
        markup);
    result.check = content.check;
    result.notes = content.notes;
    if (content.check.stopped) {
        result.stopped = true;
        result.error = stoppedText();
    } else if (content.pages.isEmpty()) {
        result.error = QStringLiteral("None of the book's pages could be read.");
    }
    if (!result.ok())
        return content;
    result.pagesWritten =
        int(std::count_if(content.pages.cbegin(), content.pages.cend(),
                          [](const BookPage& page) { return isPageFile(page.relativeName); }));
    result.filesWritten = int(content.resources.size());
    return content;
}

BuildResult buildBook(const BookInput& input, const BookStop& stop, const BookProgress& progress)
{
    // The pages' trees were freed on the pool's threads, whose memory the allocator would keep
    // for good; the editor stays open long after a build.
    const auto trim = qScopeGuard([] { ::malloc_trim(0); });
    BuildResult result;
    result.error = checkFolders(input);
    if (!result.error.isEmpty())
        return result;

    const BookNames::NameMap names(bookCandidates(input));
    // Reading and converting the pages counts for the first half of the work, writing the
    // archive for the second.
    BookContent content =
        gatherBook(input, names, PageMarkup::Xhtml, stop, progress, ProgressScale / 2, result);
    if (!result.ok())
        return result;
    const int pagesWritten = std::exchange(result.pagesWritten, 0);
    const int filesWritten = std::exchange(result.filesWritten, 0);

    const QByteArray cover = coverPicture(input.iconPath, result.notes);
    Package package = describe(input, content, names, !cover.isEmpty());
    package.svgCover = input.iconPath.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    std::vector<EntrySource> sources = archiveEntries(input, content, names, package, cover);
    content = {};

    std::vector<ZipEntry> entries = compressEntries(sources, stop, progress);
    if (stop) {
        result.stopped = true;
        result.error = stoppedText();
        return result;
    }
    const QString path = input.bookPath();
    result.error = writeArchive(input, entries, stop, progress, result.stopped);
    if (!result.error.isEmpty())
        return result;
    result.bookPath = path;
    result.pagesWritten = pagesWritten;
    result.filesWritten = filesWritten;
    return result;
}
