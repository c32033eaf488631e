/*
 * Gathers the book's content by reading pages in waves: first the page list, then each page that
 * the previous wave's links reach, with every wave read in parallel by readPage and merged in
 * order on the calling thread. Merging takes in what the links lead to, so style sheets are read
 * and rewritten at once, drawings are repaired and new pages are queued for the next wave. Once no
 * page is left, settle resolves refreshes and deferred links and reorders the pages, and a build
 * then appends the picture and text pages that links show. The link check runs the same path
 * without converting.
 */
#include "book/core/BookContent.h"

#include "book/core/BookAddresses.h"
#include "book/core/CssAddresses.h"
#include "book/core/HtmlDocument.h"
#include "book/core/LinkTargets.h"
#include "book/core/PageFacts.h"
#include "book/core/Parallel.h"
#include "book/core/SearchIndex.h"
#include "book/core/SourceRepairs.h"
#include "sources/core/FileRow.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <malloc.h>

namespace {

using BookNames::Link;

// The part after the last backslash; with none, lastIndexOf gives -1 and the whole name is kept,
// e.g. "part1\intro.html" gives "intro.html".
QString fileNameOf(const QString& relativeName)
{
    return relativeName.mid(relativeName.lastIndexOf(u'\\') + 1);
}

bool isStyleSheet(const QString& relativeName)
{
    return relativeName.endsWith(QStringLiteral(".css"), Qt::CaseInsensitive);
}

// A page read, checked and (for the build) converted on one of the pool's threads.
struct PageOutcome {
    BookPage entry;
    QString leftOut; // why the page could not be read; the rest is empty then
    QList<LinkProblem> problems;
    QList<FollowedLink> found; // what its addresses lead to, in document order
    QList<DeferredLink> deferred;
    QSet<QString> anchors;
    QString redirect; // as written in its refresh
    QString lang;
    int externalLinks = 0;
};

// Holds the state of one gathering. run must be called first, since it sets m_stop, which readPage
// dereferences. m_targets is declared before m_addresses, so it already exists when m_addresses
// takes a reference to it.
class Gatherer {
public:
    Gatherer(const BookInput& input, const BookNames::NameMap& names, bool convert,
             PageMarkup markup)
        : m_input(input)
        , m_names(names)
        , m_convert(convert)
        , m_markup(markup)
        , m_targets(input)
        , m_addresses(names, m_targets)
    {
    }

    BookContent run(const BookStop& stop, const BookProgress& progress);

private:
    PageOutcome readPage(const QString& page, bool inPageList) const;
    void merge(PageOutcome&& outcome);
    void take(const FollowedLink& found);
    void readStyleSheet(const QString& sheet);
    void repairDrawing(const QString& drawing);
    void settle();
    void addShownFiles();

    const BookInput& m_input;
    const BookNames::NameMap& m_names;
    const bool m_convert;
    const PageMarkup m_markup;
    // Null until run sets it.
    const BookStop* m_stop = nullptr;
    // Mutable because the const readPage, running on the pool's threads, uses it.
    mutable LinkTargets m_targets;
    BookAddresses m_addresses;
    BookContent m_content;
    QStringList m_order;  // pages in the order found: the page list, then what links reach
    QSet<QString> m_seen; // pages and files already taken in
    QHash<QString, QSet<QString>> m_anchors;
    // The refresh address of each page as written, handed to LinkSettler in settle.
    QHash<QString, QString> m_redirects;
    // The links each page leaves for settle, keyed by its relative name.
    QHash<QString, QList<DeferredLink>> m_deferred;
    QStringList m_shownPictures; // files that links show on a page of their own, in order
    QStringList m_shownTexts;
};

// Runs on a pool thread, so it only reads Gatherer's state and returns everything in the outcome
// for merge. A page that LinkTargets rejects, or one that cannot be read, comes back with only
// leftOut set.
PageOutcome Gatherer::readPage(const QString& page, bool inPageList) const
{
    PageOutcome outcome;
    if (const QString problem = m_targets.pageProblem(page); !problem.isEmpty()) {
        outcome.leftOut = problem;
        return outcome;
    }
    QFile file(m_input.absolutePath(page));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Covers both a failed open and an error during readAll.
    if (!file.isOpen() || file.error() != QFile::NoError) {
        outcome.leftOut = QStringLiteral("The file cannot be read: %1.").arg(file.errorString());
        return outcome;
    }
    BookPage& entry = outcome.entry;
    entry.relativeName = page;
    entry.bookName = m_names.bookName(page);
    entry.inPageList = inPageList;
    // A text page has no links or anchors to follow; it becomes a page wrapping its text, titled
    // with its name in slashes.
    if (BookNames::isTextPage(page)) {
        entry.title = BookNames::withSlashes(page);
        if (m_convert) {
            QString text = decodePlainText(bytes);
            entry.xhtml = writeTextPage(text, entry.title, m_markup);
            if (m_markup == PageMarkup::Html)
                entry.text = std::move(text);
        }
        return outcome;
    }
    const HtmlDocument document = HtmlDocument::parse(bytes, m_stop);
    // The raw bytes are released once parsed, so only the document stays in memory for the rest of
    // the page's work.
    bytes = {};
    // A stop during the parse gives back an unfinished outcome without leftOut; run sees the stop
    // and discards the whole wave.
    if (document.isStopped())
        return outcome;
    entry.cut = document.isFlattened();
    PageFacts facts = scanPage(document);
    entry.title = facts.title.isEmpty() ? fileNameOf(page) : facts.title;
    outcome.lang = facts.lang;
    outcome.redirect = facts.redirect;
    PageLinks links(m_addresses, page, facts.anchors);
    // Only follow feeds the link check, so it runs even when nothing is converted; rewrite then
    // gives the writing its addresses.
    for (const PageReference& reference : facts.references)
        links.follow(reference.written, reference.hyperlink);
    // Skipped once a stop is asked for; the unwritten page is then dropped by run's stop check.
    if (m_convert && !m_stop->load())
        entry.xhtml = writeXhtml(
            document, entry.title,
            [&links](const QString& written, bool hyperlink) {
                return links.rewrite(written, hyperlink);
            },
            m_stop, m_markup);
    // The search's words come from the same parse as the page the book holds.
    if (m_convert && m_markup == PageMarkup::Html) {
        entry.text = visibleText(document);
        entry.opening = searchOpening(document);
    }
    outcome.problems = links.takeProblems();
    outcome.found = links.takeFound();
    // A build settles the placeholders that the writing left; a check only needs the page links
    // that follow met.
    outcome.deferred = m_convert ? links.takeDeferred() : links.takeFollowedPages();
    outcome.externalLinks = links.externalLinks();
    outcome.anchors = std::move(facts.anchors);
    return outcome;
}

// Pictures and texts shown on pages of their own are listed once, in the order first found, and
// are not taken in here; addShownFiles makes their pages after settle. Only files used as
// themselves go further.
void Gatherer::take(const FollowedLink& found)
{
    if (found.shownAs == FollowedLink::PicturePage && !m_shownPictures.contains(found.target))
        m_shownPictures << found.target;
    if (found.shownAs == FollowedLink::TextPage && !m_shownTexts.contains(found.target))
        m_shownTexts << found.target;
    if (found.shownAs != FollowedLink::Itself || m_seen.contains(found.target))
        return;
    // Marking the file as seen before reading it keeps a style sheet that leads back to itself,
    // directly or through other sheets, from being read again, since readStyleSheet calls take.
    m_seen.insert(found.target);
    // Queued in m_order, so run reads it in the next wave.
    if (isPageFile(found.target)) {
        m_order << found.target;
        return;
    }
    m_content.resources << found.target;
    // Style sheets are read now, on this thread, and what they lead to is taken in through take
    // again; SVG drawings are repaired only for a build.
    if (isStyleSheet(found.target))
        readStyleSheet(found.target);
    else if (m_convert && found.target.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        repairDrawing(found.target);
}

void Gatherer::repairDrawing(const QString& drawing)
{
    QFile file(m_input.absolutePath(drawing));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray svg = file.readAll();
    // A zero result leaves the drawing out of rewritten, so the book holds its own bytes.
    if (SourceRepairs::repairSvg(svg) == 0)
        return;
    m_content.notes << QStringLiteral("The drawing \"%1\" has gradient stops without an offset; "
                                      "the book gives them offset 0, as browsers do.")
                           .arg(drawing);
    m_content.rewritten.insert(drawing, svg);
}

// Runs on the calling thread, one outcome at a time in wave order, so the shared state needs no
// lock and the pages keep the order of m_order. A left-out page has already been listed by run and
// adds nothing here.
void Gatherer::merge(PageOutcome&& outcome)
{
    const QString page = outcome.entry.relativeName;
    if (!outcome.leftOut.isEmpty())
        return;
    ++m_content.check.pagesChecked;
    m_content.check.problems += outcome.problems;
    m_content.check.externalLinks += outcome.externalLinks;
    for (const FollowedLink& found : std::as_const(outcome.found))
        take(found);
    // Only the start page of the page list gives the book its language.
    if (page == m_input.pages.value(m_input.startIndex))
        m_content.startLanguage = outcome.lang;
    if (outcome.entry.cut)
        m_content.notes << QStringLiteral("The page \"%1\" is nested more deeply than books "
                                          "allow; past that depth its elements give up their "
                                          "tags and keep their text.")
                               .arg(page);
    // Kept by page for LinkSettler, which matches fragments against them in settle.
    m_anchors.insert(page, std::move(outcome.anchors));
    if (!outcome.redirect.isEmpty())
        m_redirects.insert(page, outcome.redirect);
    if (!outcome.deferred.isEmpty())
        m_deferred.insert(page, std::move(outcome.deferred));
    m_content.pages.append(std::move(outcome.entry));
}

// Called only from take, once per sheet. Its addresses are followed as non-hyperlinks, and what
// they reach is taken in at once, which may read further sheets.
void Gatherer::readStyleSheet(const QString& sheet)
{
    QFile file(m_input.absolutePath(sheet));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QStringList dropped;
    const QString original = decodePlainText(file.readAll());
    const QString css = SourceRepairs::repairCss(original, &dropped);
    if (!dropped.isEmpty())
        m_content.notes << QStringLiteral("The style sheet \"%1\" holds what browsers pass over, "
                                          "so the book leaves it out: %2.")
                               .arg(sheet, dropped.join(QStringLiteral("; ")));
    PageLinks links(m_addresses, sheet, {});
    for (const QString& url : cssReferences(css))
        links.follow(url, false);
    m_content.check.problems += links.takeProblems();
    m_content.check.externalLinks += links.externalLinks();
    const QList<FollowedLink> found = links.takeFound();
    for (const FollowedLink& f : found)
        take(f);
    // The link check stops here; only a build writes the sheet anew.
    if (!m_convert)
        return;
    QString changed = rewriteCss(css, [&links](const QString& written) {
        const BookAddress target = links.rewrite(written, false);
        // An address the book drops becomes the empty data URI "data:,", so the sheet still parses
        // and loads nothing in its place.
        return target.unlink ? QStringLiteral("data:,") : target.address;
    });
    // Compared with the text before repairs, so a sheet changed only by repairCss is still written
    // anew.
    if (changed == original)
        return;
    // Written out again as UTF-8, so a charset it named before no longer holds.
    static const QRegularExpression charset(
        QStringLiteral(R"(^\s*@charset\s+["'][^"']*["']\s*;\s*)"),
        QRegularExpression::CaseInsensitiveOption);
    // The pattern is anchored at the start of the text, so only a leading rule goes, together with
    // the blanks after it.
    changed.remove(charset);
    m_content.rewritten.insert(sheet, changed.toUtf8());
}

// Once every page is read: pages that only move the reader on leave the book and their links
// lead where they lead, links to anchors find them or lose the fragment, and the placeholders
// of the written pages get their addresses.
void Gatherer::settle()
{
    // Every redirect must be added before closeRedirects breaks the circles; only after that can
    // finalPage say where the start page leads.
    LinkSettler settler(m_names, m_anchors);
    for (auto it = m_redirects.cbegin(); it != m_redirects.cend(); ++it)
        settler.addRedirect(it.key(), it.value());
    settler.closeRedirects();
    const QString start = m_input.pages.value(m_input.startIndex);
    m_content.startPage = settler.finalPage(start);

    // Only pages that left deferred links are touched: a build replaces the placeholders in their
    // bytes, while a check gathers the same problems without writing.
    for (BookPage& page : m_content.pages) {
        const auto deferred = m_deferred.constFind(page.relativeName);
        if (deferred == m_deferred.cend())
            continue;
        QList<LinkProblem> problems;
        if (m_convert)
            page.xhtml.bytes =
                settler.settle(page.relativeName, page.xhtml.bytes, *deferred, problems);
        else
            settler.check(page.relativeName, *deferred, problems);
        m_content.check.problems += problems;
    }
    // A page of the page list that only moves on gives its place in the reading order to the
    // page it leads to, unless that page has a place of its own.
    QHash<QString, qsizetype> at;
    // The index of each read page by relative name, used to find where a redirect leads.
    for (qsizetype i = 0; i < m_content.pages.size(); ++i)
        at.insert(m_content.pages.at(i).relativeName, i);
    QList<BookPage> pages;
    QSet<qsizetype> placed;
    // E.g. with the page list A, B, where A refreshes to C, which only a link reaches and which is
    // read third: A is dropped and C takes slot 0 as a listed page, B follows, and C is skipped at
    // slot 2 as already placed.
    for (qsizetype i = 0; i < m_content.pages.size(); ++i) {
        BookPage& page = m_content.pages[i];
        if (placed.contains(i))
            continue;
        if (!settler.isRedirect(page.relativeName)) {
            placed.insert(i);
            pages.append(std::move(page));
            continue;
        }
        const auto target = at.constFind(settler.finalPage(page.relativeName));
        // A redirect page is never appended. Its target moves up only when the redirect is listed
        // and the target was read, is not yet placed and is not listed on its own; otherwise the
        // target keeps its own slot.
        if (!page.inPageList || target == at.cend() || placed.contains(*target) ||
            m_content.pages.at(*target).inPageList)
            continue;
        placed.insert(*target);
        pages.append(std::move(m_content.pages[*target]));
        pages.last().inPageList = true;
    }
    m_content.pages = std::move(pages);
}

// Runs after settle, so these pages are appended last and take no part in the reordering or the
// deferred links. Each picture page loads its picture by an address relative to the page's own
// book name, and a picture reached only this way is added to the resources here.
void Gatherer::addShownFiles()
{
    for (const QString& picture : std::as_const(m_shownPictures)) {
        BookPage entry;
        entry.relativeName = picture;
        entry.bookName = m_names.picturePageName(picture);
        entry.title = fileNameOf(picture);
        entry.xhtml =
            writePicturePage(BookNames::relativeAddress(entry.bookName, m_names.bookName(picture)),
                             entry.title, m_markup);
        if (!m_seen.contains(picture)) {
            m_seen.insert(picture);
            m_content.resources << picture;
        }
        m_content.pages.append(std::move(entry));
    }
    for (const QString& text : std::as_const(m_shownTexts)) {
        QFile file(m_input.absolutePath(text));
        // A text that cannot be opened gets no page and no note.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        BookPage entry;
        entry.relativeName = text;
        entry.bookName = m_names.textPageName(text);
        entry.title = BookNames::withSlashes(text);
        entry.xhtml = writeTextPage(decodePlainText(file.readAll()), entry.title, m_markup);
        m_content.pages.append(std::move(entry));
    }
}

// Each wave is what m_order holds past done. It is read in parallel and then merged, and merging
// may append the pages that form the next wave. A page counts as listed when its index is below
// the page list's count, and progress reports the current size of m_order as its total.
BookContent Gatherer::run(const BookStop& stop, const BookProgress& progress)
{
    m_stop = &stop;
    // A page named twice in the page list is read once.
    for (const QString& page : m_input.pages) {
        if (!m_seen.contains(page)) {
            m_seen.insert(page);
            m_order << page;
        }
    }
    const qsizetype listed = m_order.size();
    qsizetype done = 0;
    while (done < m_order.size()) {
        const QStringList wave = m_order.mid(done);
        std::vector<PageOutcome> outcomes(size_t(wave.size()));
        runParallel(
            wave.size(),
            [&](qsizetype i) {
                // Pages the pool starts after a stop are not read; their default outcomes are
                // discarded by the stop check below.
                if (!stop)
                    outcomes[size_t(i)] = readPage(wave.at(i), done + i < listed);
            },
            [&](qsizetype finished) {
                if (progress)
                    progress(done + finished, m_order.size());
            });
        // Nothing of a stopped wave is merged, so the content holds only the waves finished before
        // it.
        if (stop) {
            m_content.check.stopped = true;
            return std::move(m_content);
        }
        for (qsizetype i = 0; i < wave.size(); ++i) {
            PageOutcome& outcome = outcomes[size_t(i)];
            if (!outcome.leftOut.isEmpty())
                m_content.check.leftOut.append({wave.at(i), outcome.leftOut});
            merge(std::move(outcome));
        }
        done += wave.size();
    }
    // A stop during the last page leaves that page unfinished.
    if (stop) {
        m_content.check.stopped = true;
        return std::move(m_content);
    }
    settle();
    // The pages shown for pictures and texts, and the PNGs that m_targets gathered, matter only to
    // a build.
    if (m_convert) {
        addShownFiles();
        for (auto [name, png] : m_targets.takePngs().asKeyValueRange())
            m_content.rewritten.insert(name, png);
    }
    // Each page's problems in the order of its links; anchor problems come last on a page.
    std::stable_sort(m_content.check.problems.begin(), m_content.check.problems.end(),
                     [](const LinkProblem& a, const LinkProblem& b) {
                         // Names are compared case-insensitively, e.g. "a.html" before "B.html",
                         // with a case-sensitive tie-break so that names differing only in case
                         // form separate groups.
                         const int byName = a.page.compare(b.page, Qt::CaseInsensitive);
                         return byName != 0 ? byName < 0 : a.page < b.page;
                     });
    return std::move(m_content);
}

} // namespace

// Only ico, bmp, gif, png, jpg and jpeg are accepted, and the decoder is chosen by that suffix,
// not by the content.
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
    // Every image in the file is read and the largest by pixel count is kept, e.g. of an icon
    // holding 16×16 and 48×48 images, the 48×48 one; on equal size the first stays. The product is
    // taken in 64 bits so that large pictures cannot overflow int.
    do {
        const QImage image = reader.read();
        if (!image.isNull() &&
            qint64(image.width()) * image.height() > qint64(best.width()) * best.height())
            best = image;
    } while (reader.jumpToNextImage());
    // The reader's last error explains why no image was decoded.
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

// Names that are not plain relative names are dropped; a page that is also ticked appears twice.
QStringList bookCandidates(const BookInput& input)
{
    QStringList names = input.pages;
    names += input.tickedFiles;
    names.removeIf([](const QString& name) { return !isPlainRelativeName(name); });
    return names;
}

// Each call gathers with a fresh Gatherer, so nothing carries over between runs.
BookContent gatherContent(const BookInput& input, const BookNames::NameMap& names, bool convert,
                          const BookStop& stop, const BookProgress& progress, PageMarkup markup)
{
    Gatherer gatherer(input, names, convert, markup);
    return gatherer.run(stop, progress);
}

LinkCheckResult checkLinks(const BookInput& input, const BookStop& stop,
                           const BookProgress& progress)
{
    // The check names files as a build would, from the same candidates, but with convert off so
    // that no page is written.
    const BookNames::NameMap names(bookCandidates(input));
    LinkCheckResult check = gatherContent(input, names, false, stop, progress).check;
    // What the pool's threads freed would otherwise stay with the editor.
    ::malloc_trim(0);
    return check;
}
