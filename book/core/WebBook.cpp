#include "book/core/WebBook.h"

#include "book/core/BookContent.h"
#include "book/core/BookReplace.h"
#include "book/core/PackageDocuments.h"
#include "book/core/Parallel.h"
#include "book/core/SearchIndex.h"
#include "book/core/ZipWriter.h"
#include "project/core/ColorText.h"
#include "project/core/ProjectSettings.h"
#include "sources/core/WrittenBooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr qint64 ProgressScale = 1000;
// Reading and converting the pages is most of the work; writing the folder the rest.
constexpr qint64 GatheredAt = ProgressScale * 3 / 5;

const QString ReaderFolder = QStringLiteral("reader/");
const QString BookFolder = QStringLiteral("book/");

// The toolbar's buttons in toolbar order, by the names the reader's page gives them and the
// pictures it shows.
constexpr std::array<const char*, ToolbarButtonCount> ButtonIds = {
    "BackBut",  "ForwBut", "RefBut",   "StopBut", "HomeBut",
    "PrintBut", "FindBut", "AboutBut", "CloseBut"};
constexpr std::array<const char*, ToolbarButtonCount> ButtonPictures = {
    "tb-back.svg",  "tb-forward.svg", "tb-reload.svg", "tb-stop.svg", "tb-home.svg",
    "tb-print.svg", "tb-find.svg",    "tb-about.svg",  "tb-exit.svg"};

// The seconds a splash stays, read as the reader window reads them: a whole number as it stands,
// a negative one as 0, any other text as 3, the seconds of a new project.
int splashSeconds(const QString& text)
{
    bool ok = false;
    const int seconds = text.toInt(&ok);
    return ok ? std::max(seconds, 0) : 3;
}

WebSplash webSplash(const SplashSettings& splash)
{
    WebSplash web;
    web.type = splash.type;
    if (splash.type == SplashType::Image) {
        web.picturePath = splash.picture;
        // The first tick closes a picture of 0 seconds.
        web.seconds = std::max(splashSeconds(splash.pictureSeconds), 1);
        web.closesOnClick = splash.pictureClosesOnClick;
    } else if (splash.type == SplashType::Message) {
        web.message = splash.message;
        const bool timed = splash.messageSeconds != u"0";
        web.seconds = timed ? std::max(splashSeconds(splash.messageSeconds), 1) : 0;
        // A message nothing else would ever close closes on a click, so no reader is trapped.
        web.closesOnClick = splash.messageClosesOnClick || !timed;
    }
    return web;
}

} // namespace

WebBookDesign webBookDesign(const ProjectSettings& settings)
{
    const ProjectSettings::General& general = settings.general;
    const ProjectSettings::ToolBar& toolBar = settings.toolBar;
    WebBookDesign design;
    design.title = general.bookTitle;
    design.pageTitleInCaption = general.pageTitleInCaption;
    design.buttonShown = toolBar.buttonShown;
    design.captions = settings.buttonCaptions;
    design.separators = settings.separators;
    design.showCaptions = toolBar.showCaptions;
    design.bigButtons = toolBar.bigButtons;
    design.greyUntilHovered = toolBar.greyUntilHovered;
    design.raisedButtons = toolBar.raisedButtons;
    // As in the window, a colour text counts whenever there is one.
    if (const ColorReading colour = TextToColor(settings.toolbarColor.text); colour.color)
        design.toolbarRgb = colorRgb(*colour.color);
    design.logoPath = toolBar.logoPath;
    design.logoLink = toolBar.logoLink;
    design.startSplash = webSplash(general.startSplash);
    design.closeSplash = webSplash(general.closeSplash);
    design.aboutText = general.aboutText.isEmpty()
                           ? QStringLiteral("\n\nThis electronic book compiled by Quillora.")
                           : general.aboutText;
    if (general.showEmail)
        design.email = general.email;
    if (general.showWebAddress)
        design.webAddress = general.webAddress;
    design.sequenceNavigation = !general.browserNavigation;
    design.width = general.width();
    design.height = general.height();
    design.maximized = general.openMaximized;
    design.contextMenuAllowed = general.contextMenuAllowed;
    return design;
}

namespace {

// A file of the web book: bytes, or a file copied from `path`.
struct WebFile {
    QString name; // inside the book's folder, "/" between folders
    QByteArray data;
    QString path;
};

QByteArray resource(const QString& name)
{
    QFile file(QStringLiteral(":/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A picture the author chose, copied into the reader's folder as `stem` with its own suffix;
// empty, with a note, when it cannot be read.
QString addPicture(const QString& path, const QString& stem, const QString& what,
                   std::vector<WebFile>& files, QStringList& notes)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        notes << QStringLiteral("The %1 \"%2\" cannot be read, so the web book does without it.")
                     .arg(what, path);
        return {};
    }
    const QString name = ReaderFolder + stem + u'.' + info.suffix().toLower();
    files.push_back({name, {}, path});
    return name;
}

QJsonObject splashJson(const WebSplash& splash, const QString& picture)
{
    static const std::array<const char*, 3> types = {"none", "picture", "message"};
    const bool shown = splash.type != SplashType::Image || !picture.isEmpty();
    return {{QStringLiteral("type"), QLatin1StringView(types[shown ? size_t(splash.type) : 0])},
            {QStringLiteral("picture"), picture},
            {QStringLiteral("message"), splash.message},
            {QStringLiteral("seconds"), splash.seconds},
            {QStringLiteral("closesOnClick"), splash.closesOnClick}};
}

QString address(const QString& name)
{
    return BookNames::relativeAddress(QStringLiteral("index.html"), name);
}

// The page the reader opens on: the start page, or else the page list's first, or else the book's.
QString startAddressOf(const BookContent& content)
{
    const BookPage* first = nullptr;
    for (const BookPage& page : content.pages) {
        if (page.relativeName == content.startPage)
            return address(BookFolder + page.bookName);
        if (!first && page.inPageList)
            first = &page;
    }
    return address(BookFolder + (first ? first : &content.pages.first())->bookName);
}

// One of the reader's own pictures, written into the design: ten small files less for the
// browser to fetch before the reader is complete.
QString inlinePicture(const char* name)
{
    return QStringLiteral("data:image/svg+xml;base64,") +
           QString::fromLatin1(
               resource(QStringLiteral("art/") + QLatin1StringView(name)).toBase64());
}

// The design and the page list as the script the reader's page loads first: browsers let a page
// opened from disk load scripts but not read files.
QByteArray bookData(const WebBookDesign& design, const BookContent& content,
                    std::vector<WebFile>& files, QStringList& notes)
{
    QJsonArray buttons;
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        const auto at = size_t(i);
        buttons.append(
            QJsonObject{{QStringLiteral("id"), QLatin1StringView(ButtonIds[at])},
                        {QStringLiteral("picture"), inlinePicture(ButtonPictures[at])},
                        {QStringLiteral("shown"), design.buttonShown[at]},
                        {QStringLiteral("caption"), design.captions[at]},
                        {QStringLiteral("separator"), hasSeparator(i) && design.separators[at]}});
    }
    QJsonArray pages;
    int startIndex = 0;
    for (const BookPage& page : content.pages) {
        const QString pageAddress = address(BookFolder + page.bookName);
        if (!page.inPageList)
            continue;
        if (page.relativeName == content.startPage)
            startIndex = int(pages.size());
        pages.append(QJsonObject{{QStringLiteral("address"), pageAddress},
                                 {QStringLiteral("title"), page.title}});
    }
    const QString logoFile =
        addPicture(design.logoPath, QStringLiteral("logo"), QStringLiteral("logo"), files, notes);
    const QString logo = logoFile.isEmpty() ? inlinePicture("reader-logo.svg") : address(logoFile);
    const QString startPicture =
        addPicture(design.startSplash.picturePath, QStringLiteral("start-splash"),
                   QStringLiteral("start splash picture"), files, notes);
    const QString closePicture =
        addPicture(design.closeSplash.picturePath, QStringLiteral("close-splash"),
                   QStringLiteral("close splash picture"), files, notes);
    const QJsonObject book{
        {QStringLiteral("title"), design.title},
        {QStringLiteral("pageTitleInCaption"), design.pageTitleInCaption},
        {QStringLiteral("buttons"), buttons},
        {QStringLiteral("showCaptions"), design.showCaptions},
        {QStringLiteral("bigButtons"), design.bigButtons},
        {QStringLiteral("greyUntilHovered"), design.greyUntilHovered},
        {QStringLiteral("raisedButtons"), design.raisedButtons},
        {QStringLiteral("toolbarColor"),
         design.toolbarRgb
             ? QJsonValue(QStringLiteral("#%1").arg(*design.toolbarRgb, 6, 16, QLatin1Char('0')))
             : QJsonValue()},
        {QStringLiteral("logo"), logo},
        {QStringLiteral("logoLink"), design.logoLink},
        {QStringLiteral("startSplash"), splashJson(design.startSplash, address(startPicture))},
        {QStringLiteral("closeSplash"), splashJson(design.closeSplash, address(closePicture))},
        {QStringLiteral("aboutText"), design.aboutText},
        {QStringLiteral("email"), design.email},
        {QStringLiteral("webAddress"), design.webAddress},
        {QStringLiteral("sequenceNavigation"), design.sequenceNavigation},
        {QStringLiteral("width"), design.width},
        {QStringLiteral("height"), design.height},
        {QStringLiteral("maximized"), design.maximized},
        {QStringLiteral("contextMenuAllowed"), design.contextMenuAllowed},
        {QStringLiteral("pages"), pages},
        {QStringLiteral("startIndex"), startIndex},
        {QStringLiteral("startAddress"), startAddressOf(content)}};
    return "window.QUILLORA_BOOK = " + QJsonDocument(book).toJson(QJsonDocument::Compact) + ";\n";
}

// The reader's page in the book's language and under its title, which bookmarks and the
// browser's history show before the reader's script has run.
QByteArray readerPage(const WebBookDesign& design, const QString& language,
                      const QString& startAddress)
{
    QByteArray page = resource(QStringLiteral("webbook/index.html"));
    page.replace("<html lang=\"en\">",
                 "<html lang=\"" +
                     PackageDocuments::bookLanguage(language).toHtmlEscaped().toUtf8() + "\">");
    page.replace("<title>Book</title>",
                 "<title>" + design.title.toHtmlEscaped().toUtf8() + "</title>");
    // Named here, the start page loads at once, beside the reader's scripts; a start splash
    // covers it until it closes.
    page.replace("<iframe id=\"Browser\"",
                 "<iframe id=\"Browser\" src=\"" + startAddress.toHtmlEscaped().toUtf8() + "\"");
    return page;
}

// A page with the script that tells the reader where it is and what it is called.
QByteArray withPageScript(QByteArray page, const QString& name)
{
    const QByteArray script =
        "<script src=\"" +
        BookNames::relativeAddress(name, ReaderFolder + QStringLiteral("qlr-page.js")).toUtf8() +
        "\"></script>\n";
    const QByteArray head = "<head>\n";
    const qsizetype at = page.indexOf(head);
    if (at >= 0)
        page.insert(at + head.size(), script);
    return page;
}

// The reader's own files, the design, and the book: everything the folder will hold.
std::vector<WebFile> webBookFiles(const BookInput& input, const WebBookDesign& design,
                                  BookContent& content, const BookNames::NameMap& names,
                                  QStringList& notes)
{
    std::vector<WebFile> files;
    // First, so that it is also the zip's first entry, which tells the zip from any other.
    files.push_back({QString::fromLatin1(WrittenBooks::StampName), WrittenBooks::stampText(), {}});
    files.push_back({QStringLiteral("index.html"),
                     readerPage(design, content.startLanguage, startAddressOf(content)),
                     {}});
    for (const char* own : {"reader.js", "reader.css", "qlr-page.js", "book-search.js"})
        files.push_back({ReaderFolder + QLatin1StringView(own),
                         resource(QStringLiteral("webbook/") + QLatin1StringView(own)),
                         {}});
    const QByteArray data = bookData(design, content, files, notes);
    files.push_back({ReaderFolder + QStringLiteral("book-data.js"), data, {}});
    QList<SearchPage> searched;
    searched.reserve(content.pages.size());
    for (BookPage& page : content.pages)
        searched.append({address(BookFolder + page.bookName), page.title,
                         std::exchange(page.text, {}), std::exchange(page.opening, {})});
    for (SearchFile& file : searchIndexFiles(searched))
        files.push_back({ReaderFolder + file.name, std::move(file.data), {}});
    for (BookPage& page : content.pages) {
        const QString name = BookFolder + page.bookName;
        files.push_back({name, withPageScript(std::move(page.xhtml.bytes), name), {}});
    }
    for (const QString& file : std::as_const(content.resources)) {
        const QString name = BookFolder + names.bookName(file);
        if (const auto changed = content.rewritten.constFind(file);
            changed != content.rewritten.cend())
            files.push_back({name, *changed, {}});
        else
            files.push_back({name, {}, input.absolutePath(file)});
    }
    return files;
}

// Copies the regular file `source` into `out`; the errno behind a failure, 0 on success. The
// copy's mode is the one `out` was made with, never the source's: an author's picture kept
// private, or one open to everyone, would otherwise carry that into the published book.
int copyInto(int out, const QString& source)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return errno;
    const auto closeIn = qScopeGuard([in] { ::close(in); });
    struct stat info {};
    if (::fstat(in, &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return EINVAL; // a pipe or a device would be read without end
    constexpr size_t Chunk = 1 << 20;
    // sendfile(2) copies inside the kernel; read and write stand in where it cannot.
    bool kernelCopy = true;
    std::vector<char> buffer;
    for (;;) {
        ssize_t moved = -1;
        if (kernelCopy) {
            moved = ::sendfile(out, in, nullptr, Chunk);
            if (moved < 0 && (errno == EINVAL || errno == ENOSYS)) {
                kernelCopy = false;
                continue;
            }
        } else {
            buffer.resize(Chunk);
            moved = ::read(in, buffer.data(), Chunk);
            for (ssize_t done = 0; moved > 0 && done < moved;) {
                const ssize_t written = ::write(out, buffer.data() + done, size_t(moved - done));
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                    return written < 0 ? errno : EIO;
                done += written;
            }
        }
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0)
            return errno;
        if (moved == 0)
            return 0;
    }
}

// Writes one file below `folder`; the errno behind a failure, 0 on success. Straight system
// calls: QFile::copy() goes through a temporary file and a flush to disk per file, which made
// copying a book's pictures several times slower than `cp -r`. Every file is made with the modes
// the umask gives, as the folders are.
int writeFile(const QString& folder, const WebFile& file)
{
    const QByteArray path = QFile::encodeName(folder + u'/' + file.name);
    const int out = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0)
        return errno;
    const auto failed = [out](int error) {
        ::close(out);
        return error;
    };
    if (!file.path.isEmpty()) {
        if (const int error = copyInto(out, file.path))
            return failed(error);
    }
    const char* data = file.data.constData();
    for (qsizetype left = file.data.size(); left > 0;) {
        const ssize_t written = ::write(out, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return failed(written < 0 ? errno : EIO);
        data += written;
        left -= written;
    }
    return ::close(out) == 0 ? 0 : errno;
}

// The web book's files as "<target>.zip", a folder of the book's name inside, for a web server
// that takes an archive or a reader who downloads one; the error text, empty on success.
QString zipWebBook(const BookInput& input, const std::vector<WebFile>& files, const QString& target,
                   int level, const BookStop& stop)
{
    ZipWriter zip;
    const QString path = target + QStringLiteral(".zip");
    const QString top = QFileInfo(target).fileName() + u'/';
    bool added = zip.open(path);
    for (const WebFile& file : files) {
        if (!added)
            break;
        // The stamp is stored, so that its first bytes show it.
        const bool stamp = file.name == QLatin1StringView(WrittenBooks::StampName);
        added = file.path.isEmpty() ? zip.addData(top + file.name, file.data, stamp ? 0 : level)
                                    : zip.addFile(top + file.name, file.path, level);
    }
    // Checked again, as the place may have changed while the book was written.
    if (const QString refused = BookReplace::webBookZipProblem(input); added && !refused.isEmpty())
        return refused;
    if (added && zip.commit({}, [&stop] { return stop.load(); }))
        return {};
    if (zip.cancelled())
        return stoppedText();
    return QStringLiteral("The web book's \"%1\" could not be written: %2")
        .arg(path, zip.errorText());
}

// A new hidden folder beside the book's place, made as the build's other folders are: with the
// modes the umask gives, where a temporary folder's 0700 would keep a web server out of the book.
// Empty, with `error` set, when none can be made.
QString makeFolderBeside(const QString& target, int& error)
{
    const QString base =
        QFileInfo(target).path() + QStringLiteral("/.") + QFileInfo(target).fileName() + u'-';
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString path = base;
        for (int i = 0; i < 6; ++i)
            path +=
                QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)]);
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
            return path;
        if (errno != EEXIST) {
            error = errno;
            return {};
        }
    }
    error = EEXIST;
    return {};
}

// Puts the finished folder in the place of an earlier one; the error text, empty on success.
QString takePlace(const BookInput& input, const QString& written, const QString& target)
{
    // Checked again, as the place may have changed while the book was written.
    if (const QString refused = BookReplace::webBookProblem(input); !refused.isEmpty())
        return refused;
    const bool earlier = QFileInfo::exists(target);
    const QString aside = written + QStringLiteral("-earlier");
    if (earlier && !QDir().rename(target, aside))
        return QStringLiteral("The earlier web book \"%1\" cannot be replaced.").arg(target);
    // What the rename moved is what gets deleted: were it swapped since the check for something
    // not ours (a link to the author's folder, whose files a recursive delete would follow), it
    // goes back untouched.
    if (earlier && !WrittenBooks::isWebBookFolder(aside)) {
        QDir().rename(aside, target);
        return QStringLiteral("\"%1\" changed while the web book was written and was left as it "
                              "is.")
            .arg(target);
    }
    if (!QDir().rename(written, target)) {
        if (earlier)
            QDir().rename(aside, target);
        return QStringLiteral("The web book could not be moved to \"%1\".").arg(target);
    }
    if (earlier)
        QDir(aside).removeRecursively();
    return {};
}

} // namespace

WebBookResult buildWebBook(const BookInput& input, const WebBookDesign& design,
                           const BookStop& stop, const BookProgress& progress)
{
    // As for the EPUB: the pool's threads freed the pages' trees, memory the editor would keep.
    const auto trim = qScopeGuard([] { ::malloc_trim(0); });
    WebBookResult result;
    result.error = buildInputProblem(input);
    if (!result.error.isEmpty())
        return result;
    const QString target = BookReplace::webBookPath(input);
    result.error = BookReplace::webBookProblem(input);
    if (result.error.isEmpty() && input.zipWebBook)
        result.error = BookReplace::webBookZipProblem(input);
    if (!result.error.isEmpty())
        return result;

    const BookNames::NameMap names(bookCandidates(input), BookNames::PageNaming::Html);
    BookContent content =
        gatherBook(input, names, PageMarkup::Html, stop, progress, GatheredAt, result);
    if (!result.ok())
        return result;
    // Counted only once the folder is in place.
    const int pagesWritten = std::exchange(result.pagesWritten, 0);
    const int filesWritten = std::exchange(result.filesWritten, 0);
    const std::vector<WebFile> files = webBookFiles(input, design, content, names, result.notes);
    content = {};

    // Hidden beside its place while it is written, and gone again unless it takes that place.
    int madeError = 0;
    const QString folder = makeFolderBeside(target, madeError);
    if (folder.isEmpty()) {
        result.error =
            writeFailureText(madeError, target, QString::fromLocal8Bit(std::strerror(madeError)));
        return result;
    }
    bool placed = false;
    const auto removeUnplaced = qScopeGuard([&] {
        if (!placed)
            QDir(folder).removeRecursively();
    });
    QSet<QString> subfolders;
    for (const WebFile& file : files)
        subfolders.insert(QFileInfo(file.name).path());
    for (const QString& subfolder : std::as_const(subfolders))
        QDir(folder).mkpath(subfolder);
    std::atomic_int failure = 0;
    std::atomic<qsizetype> failedAt = -1;
    runParallel(
        qsizetype(files.size()),
        [&](qsizetype i) {
            if (stop || failure)
                return;
            if (const int error = writeFile(folder, files[size_t(i)])) {
                failure = error;
                failedAt = i;
            }
        },
        [&](qsizetype done) {
            if (progress)
                progress(GatheredAt + (ProgressScale - GatheredAt) * done /
                                          std::max<qsizetype>(1, qsizetype(files.size())),
                         ProgressScale);
        });
    if (stop) {
        result.stopped = true;
        result.error = stoppedText();
        return result;
    }
    if (failure) {
        const WebFile& failed = files[size_t(failedAt.load())];
        result.error = writeFailureText(failure, target + u'/' + failed.name,
                                        QString::fromLocal8Bit(std::strerror(failure)));
        return result;
    }
    // Before the folder takes its place, so that a failure leaves both as they were.
    if (input.zipWebBook) {
        result.error = zipWebBook(input, files, target, deflateLevel(input.compression), stop);
        if (!result.error.isEmpty()) {
            result.stopped = stop.load();
            return result;
        }
    }
    result.error = takePlace(input, folder, target);
    if (!result.error.isEmpty())
        return result;
    placed = true;
    result.bookPath = target;
    result.pagesWritten = pagesWritten;
    result.filesWritten = filesWritten;
    return result;
}
