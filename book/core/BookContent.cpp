#include "book/core/BookContent.h"

#include "book/core/CssAddresses.h"
#include "book/core/HtmlDocument.h"
#include "book/core/PageFacts.h"
#include "sources/core/FileRow.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

using BookNames::Link;

QString fileNameOf(const QString& relativeName)
{
    return relativeName.mid(relativeName.lastIndexOf(u'\\') + 1);
}

bool isStyleSheet(const QString& relativeName)
{
    return relativeName.endsWith(QStringLiteral(".css"), Qt::CaseInsensitive);
}

// A name from the project file that would lead out of the root folder or name no file of it:
// an absolute path, a drive letter, or an empty, "." or ".." folder.
bool isPlainRelativeName(const QString& relativeName)
{
    if (relativeName.isEmpty() || relativeName.startsWith(u'/') ||
        (relativeName.size() > 1 && relativeName.at(1) == u':'))
        return false;
    for (const QStringView part : QStringView(relativeName).split(u'\\')) {
        if (part.isEmpty() || part == u"." || part == u".." || part.contains(u'/'))
            return false;
    }
    return true;
}

const QString OutsideText = QStringLiteral("The file lies outside the root folder.");

// An anchor check waits until its page has been read.
struct PendingAnchor {
    QString page;
    QString link;
    QString target;
    QString fragment;
};

class Gatherer {
public:
    Gatherer(const BookInput& input, const BookNames::NameMap& names, bool convert)
        : m_input(input)
        , m_names(names)
        , m_convert(convert)
    {
        for (const QString& name : input.tickedFiles)
            m_ticked.insert(name);
        for (const QString& name : input.pages)
            m_ticked.insert(name);
        m_root = QFileInfo(input.rootFolder()).canonicalFilePath();
    }

    BookContent run(const BookStop& stop, const BookProgress& progress);

private:
    void readPage(const QString& page, bool inPageList);
    void readStyleSheet(const QString& sheet);
    void follow(const QString& from, const QString& written, bool hyperlink, bool fromPage);
    QString rewrite(const QString& from, const QString& written, bool hyperlink) const;
    QString missingText(const QString& relativeName);
    bool outsideRoot(const QString& relativeName) const;
    void problem(const QString& page, const QString& link, const QString& text)
    {
        m_content.check.problems.append({page, link, text});
    }

    const BookInput& m_input;
    const BookNames::NameMap& m_names;
    const bool m_convert;
    const BookStop* m_stop = nullptr; // set by run()
    BookContent m_content;
    QSet<QString> m_ticked;
    QString m_root;                          // the root folder with every link in its path followed
    QStringList m_queue;                     // pages still to read, beyond the page list
    QSet<QString> m_seen;                    // pages and files already taken in
    QHash<QString, QSet<QString>> m_anchors; // per page read
    QHash<QString, bool> m_exists;
    QHash<QString, QString> m_unusable; // pictures that cannot be read, with the reason
    QSet<QString> m_outside; // existing files whose real place is outside the root folder
    QHash<QString, QStringList> m_folders; // file names per folder, for the case hint
    QList<PendingAnchor> m_pending;
    QStringList m_linkedPictures; // pictures that links lead to, in the order found
};

QString Gatherer::missingText(const QString& relativeName)
{
    // Pages written on Windows often spell a name in other capitals than the file has.
    const qsizetype slash = relativeName.lastIndexOf(u'\\');
    const QString folder = slash < 0 ? QString() : relativeName.left(slash);
    auto found = m_folders.find(folder);
    if (found == m_folders.end())
        found = m_folders.insert(
            folder, QDir(m_input.absolutePath(folder)).entryList(QDir::Files | QDir::Hidden));
    const QString name = relativeName.mid(slash + 1);
    for (const QString& candidate : *found) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("The file does not exist; \"%1\" differs only in capitals.")
                .arg(candidate);
    }
    return QStringLiteral("The file does not exist.");
}

// A file reached through a symbolic link may lie anywhere; the book takes only what lies under
// the root folder, wherever links lead.
bool Gatherer::outsideRoot(const QString& relativeName) const
{
    const QString path = QFileInfo(m_input.absolutePath(relativeName)).canonicalFilePath();
    if (m_root.isEmpty() || path.isEmpty())
        return true;
    return !path.startsWith(m_root.endsWith(u'/') ? m_root : m_root + u'/');
}

void Gatherer::follow(const QString& from, const QString& written, bool hyperlink, bool fromPage)
{
    const Link link = BookNames::resolve(from, written);
    switch (link.kind) {
    case Link::None:
        return;
    case Link::External:
        ++m_content.check.externalLinks;
        return;
    case Link::Outside:
        return problem(from, written, QStringLiteral("The link leads outside the root folder."));
    case Link::FullFile:
        return problem(from, written,
                       QStringLiteral("A full file address (file:) cannot work in the book."));
    case Link::File:
        break;
    }
    const QString& target = link.relativeName;
    if (target == from && fromPage) {
        if (link.hasFragment && !link.fragment.isEmpty())
            m_pending.append({from, written, target, link.fragment});
        return;
    }
    auto exists = m_exists.find(target);
    if (exists == m_exists.end()) {
        const QFileInfo info(m_input.absolutePath(target));
        exists = m_exists.insert(target, info.isFile());
        if (info.isFile() && outsideRoot(target))
            m_outside.insert(target);
        if (!info.isFile() && info.isDir())
            return problem(from, written,
                           QStringLiteral("The link leads to a folder, not to a file."));
    }
    if (!*exists)
        return problem(from, written, missingText(target));
    if (m_outside.contains(target))
        return problem(from, written, OutsideText);
    if (link.folder)
        return problem(from, written, QStringLiteral("The link leads to a folder, not to a file."));
    if (!m_ticked.contains(target))
        return problem(
            from, written,
            QStringLiteral("The file is not ticked in the file list, so the book leaves it out."));

    if (BookNames::becomesPng(target) && !m_seen.contains(target)) {
        // Decoded at once, so that no page leads to a picture the book will not hold.
        m_seen.insert(target);
        QString error;
        QByteArray png = pictureAsPng(m_input.absolutePath(target), error);
        if (png.isEmpty()) {
            m_unusable.insert(target, error);
        } else {
            m_content.resources << target;
            if (m_convert)
                m_content.rewritten.insert(target, std::move(png));
        }
    }
    if (const auto unusable = m_unusable.constFind(target); unusable != m_unusable.cend())
        return problem(
            from, written,
            QStringLiteral("The picture cannot be read (%1), so the book goes without it.")
                .arg(*unusable));

    const bool page = isPageFile(target);
    if (hyperlink && !m_names.picturePageName(target).isEmpty() &&
        !m_linkedPictures.contains(target))
        m_linkedPictures << target;
    if (page && link.hasFragment && !link.fragment.isEmpty())
        m_pending.append({from, written, target, link.fragment});
    if (m_seen.contains(target))
        return;
    m_seen.insert(target);
    if (page)
        m_queue << target;
    else if (isStyleSheet(target)) {
        m_content.resources << target;
        readStyleSheet(target);
    } else {
        m_content.resources << target;
    }
}

QString Gatherer::rewrite(const QString& from, const QString& written, bool hyperlink) const
{
    const Link link = BookNames::resolve(from, written);
    if (link.kind != Link::File || !m_names.contains(link.relativeName) ||
        !m_names.contains(from) || m_unusable.contains(link.relativeName))
        return written;
    const QString picturePage = m_names.picturePageName(link.relativeName);
    if (hyperlink && !picturePage.isEmpty())
        return BookNames::relativeAddress(m_names.bookName(from), picturePage) + link.query;
    QString address = link.relativeName == from && written.trimmed().startsWith(u'#')
                          ? QString()
                          : BookNames::relativeAddress(m_names.bookName(from),
                                                       m_names.bookName(link.relativeName));
    address += link.query;
    const qsizetype hash = written.indexOf(u'#');
    if (hash >= 0)
        address += written.mid(hash).trimmed();
    return address;
}

void Gatherer::readStyleSheet(const QString& sheet)
{
    QFile file(m_input.absolutePath(sheet));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString css = decodePlainText(file.readAll());
    for (const QString& url : cssReferences(css))
        follow(sheet, url, false, false);
    if (!m_convert)
        return;
    QString changed = rewriteCss(
        css, [this, &sheet](const QString& written) { return rewrite(sheet, written, false); });
    if (changed == css)
        return;
    // Written out again as UTF-8, so a charset it named before no longer holds.
    static const QRegularExpression charset(
        QStringLiteral(R"(^\s*@charset\s+["'][^"']*["']\s*;\s*)"),
        QRegularExpression::CaseInsensitiveOption);
    changed.remove(charset);
    m_content.rewritten.insert(sheet, changed.toUtf8());
}

void Gatherer::readPage(const QString& page, bool inPageList)
{
    if (!isPlainRelativeName(page)) {
        m_content.check.leftOut.append(
            {page, QStringLiteral("The name leads outside the root folder.")});
        return;
    }
    QFile file(m_input.absolutePath(page));
    const QFileInfo info(file.fileName());
    if (info.isFile() && outsideRoot(page)) {
        m_content.check.leftOut.append({page, OutsideText});
        return;
    }
    if (!info.exists() || !info.isFile() || !file.open(QIODevice::ReadOnly)) {
        const QString reason =
            !info.exists() ? QStringLiteral("The file does not exist.")
            : info.isDir() ? QStringLiteral("It is a folder, not a file.")
                           : QStringLiteral("The file cannot be read: %1.").arg(file.errorString());
        m_content.check.leftOut.append({page, reason});
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError) {
        m_content.check.leftOut.append(
            {page, QStringLiteral("The file cannot be read: %1.").arg(file.errorString())});
        return;
    }
    ++m_content.check.pagesChecked;
    BookPage entry;
    entry.relativeName = page;
    entry.bookName = m_names.bookName(page);
    entry.inPageList = inPageList;
    if (BookNames::isTextPage(page)) {
        entry.title = fileNameOf(page);
        m_anchors.insert(page, {});
        if (m_convert)
            entry.xhtml = writeTextPage(decodePlainText(bytes), entry.title);
    } else {
        const HtmlDocument document = HtmlDocument::parse(bytes);
        if (document.isCut())
            m_content.notes << QStringLiteral("The page \"%1\" is nested too deeply, so the book "
                                              "holds only its first part.")
                                   .arg(page);
        const PageFacts facts = scanPage(document);
        entry.title = facts.title.isEmpty() ? fileNameOf(page) : facts.title;
        if (page == m_input.pages.value(m_input.startIndex))
            m_content.startLanguage = facts.lang;
        m_anchors.insert(page, facts.anchors);
        for (const PageReference& reference : facts.references)
            follow(page, reference.written, reference.hyperlink, true);
        if (m_convert && !m_stop->load())
            entry.xhtml = writeXhtml(
                document, entry.title,
                [this, &page](const QString& w, bool hyperlink) {
                    return rewrite(page, w, hyperlink);
                },
                m_stop);
    }
    m_content.pages.append(std::move(entry));
}

BookContent Gatherer::run(const BookStop& stop, const BookProgress& progress)
{
    m_stop = &stop;
    QStringList listed;
    for (const QString& page : m_input.pages) {
        if (!m_seen.contains(page)) {
            m_seen.insert(page);
            listed << page;
        }
    }
    qint64 done = 0;
    for (const QString& page : listed) {
        if (stop) {
            m_content.check.stopped = true;
            return std::move(m_content);
        }
        readPage(page, true);
        if (progress)
            progress(++done, listed.size() + m_queue.size());
    }
    for (qsizetype i = 0; i < m_queue.size(); ++i) {
        if (stop) {
            m_content.check.stopped = true;
            return std::move(m_content);
        }
        readPage(m_queue.at(i), false);
        if (progress)
            progress(++done, listed.size() + m_queue.size());
    }

    // A stop during the last page leaves that page unfinished.
    if (stop) {
        m_content.check.stopped = true;
        return std::move(m_content);
    }
    for (const QString& picture : std::as_const(m_linkedPictures)) {
        if (!m_convert)
            break;
        BookPage entry;
        entry.relativeName = picture;
        entry.bookName = m_names.picturePageName(picture);
        entry.title = fileNameOf(picture);
        entry.xhtml = writePicturePage(
            BookNames::relativeAddress(entry.bookName, m_names.bookName(picture)), entry.title);
        m_content.pages.append(std::move(entry));
    }
    for (const PendingAnchor& pending : m_pending) {
        const auto anchors = m_anchors.constFind(pending.target);
        if (anchors != m_anchors.cend() && !anchors->contains(pending.fragment))
            problem(pending.page, pending.link,
                    QStringLiteral("The page has no anchor \"%1\".").arg(pending.fragment));
    }
    // Each page's problems in the order of its links; anchor problems come last on a page.
    std::stable_sort(m_content.check.problems.begin(), m_content.check.problems.end(),
                     [](const LinkProblem& a, const LinkProblem& b) {
                         const int byName = a.page.compare(b.page, Qt::CaseInsensitive);
                         return byName != 0 ? byName < 0 : a.page < b.page;
                     });
    return std::move(m_content);
}

} // namespace

QByteArray pictureAsPng(const QString& path, QString& error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray format;
    if (suffix == u"ico" || suffix == u"bmp" || suffix == u"gif" || suffix == u"png")
        format = suffix.toLatin1();
    else if (suffix == u"jpg" || suffix == u"jpeg")
        format = "jpeg";
    if (format.isEmpty()) {
        error = QStringLiteral("it is no picture a reader can show");
        return {};
    }
    QImageReader reader(path, format);
    reader.setDecideFormatFromContent(false);
    QImage best;
    do {
        const QImage image = reader.read();
        if (!image.isNull() &&
            qint64(image.width()) * image.height() > qint64(best.width()) * best.height())
            best = image;
    } while (reader.jumpToNextImage());
    if (best.isNull()) {
        error = reader.errorString();
        return {};
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    best.save(&buffer, "PNG");
    return png;
}

QStringList bookCandidates(const BookInput& input)
{
    QStringList names = input.pages;
    names += input.tickedFiles;
    names.removeIf([](const QString& name) { return !isPlainRelativeName(name); });
    return names;
}

BookContent gatherContent(const BookInput& input, const BookNames::NameMap& names, bool convert,
                          const BookStop& stop, const BookProgress& progress)
{
    Gatherer gatherer(input, names, convert);
    return gatherer.run(stop, progress);
}

LinkCheckResult checkLinks(const BookInput& input, const BookStop& stop,
                           const BookProgress& progress)
{
    const BookNames::NameMap names(bookCandidates(input));
    return gatherContent(input, names, false, stop, progress).check;
}
