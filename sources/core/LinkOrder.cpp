#include "sources/core/LinkOrder.h"

#include "platform/core/BookFolderAccess.h"
#include "platform/core/NativeFile.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool hasRelToken(QStringView rel, std::initializer_list<QStringView> tokens)
{
    for (const QStringView token : rel.split(u' ', Qt::SkipEmptyParts)) {
        for (const QStringView wanted : tokens)
            if (token.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

// The tags' attributes that matter here, read the way a browser reads them: quoted or not, any
// case, the first of a repeated name winning.
struct Tag {
    QStringView name;
    QString href;
    QString src;
    QString rel;
    bool hasHref = false;
    bool hasSrc = false;
};

QString address(QStringView value)
{
    return value.trimmed().toString().replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

bool isTag(const Tag& tag, std::initializer_list<QStringView> names)
{
    for (const QStringView name : names)
        if (tag.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

class TagReader {
public:
    explicit TagReader(QStringView html)
        : m_html(html)
    {
    }

    // The next start tag after the ones read; false at the end of the text.
    bool next(Tag& tag)
    {
        while (true) {
            m_at = m_html.indexOf(u'<', m_at);
            if (m_at < 0)
                return false;
            if (m_html.mid(m_at).startsWith(u"<!--")) {
                skipPast(u"-->");
                continue;
            }
            ++m_at;
            if (m_at >= m_html.size() || !m_html.at(m_at).isLetter())
                continue; // an end tag, a declaration, or a lone "<" in text
            tag = readTag();
            // Their text is no markup: a "<a" inside a script is no link.
            if (tag.name.compare(u"script", Qt::CaseInsensitive) == 0)
                skipPast(u"</script", Qt::CaseInsensitive);
            else if (tag.name.compare(u"style", Qt::CaseInsensitive) == 0)
                skipPast(u"</style", Qt::CaseInsensitive);
            return true;
        }
    }

private:
    void skipPast(QStringView end, Qt::CaseSensitivity cs = Qt::CaseSensitive)
    {
        const qsizetype found = m_html.indexOf(end, m_at, cs);
        m_at = found < 0 ? m_html.size() : found + end.size();
    }

    QStringView word(auto stop)
    {
        const qsizetype begin = m_at;
        while (m_at < m_html.size() && !stop(m_html.at(m_at)))
            ++m_at;
        return m_html.mid(begin, m_at - begin);
    }

    void skipSpaces()
    {
        while (m_at < m_html.size() && isSpace(m_html.at(m_at)))
            ++m_at;
    }

    Tag readTag()
    {
        Tag tag;
        tag.name = word([](QChar c) { return isSpace(c) || c == u'>' || c == u'/'; });
        bool hasRel = false;
        while (true) {
            skipSpaces();
            if (m_at >= m_html.size())
                return tag;
            if (m_html.at(m_at) == u'>') {
                ++m_at;
                return tag;
            }
            if (m_html.at(m_at) == u'/') {
                ++m_at;
                continue;
            }
            const QStringView name =
                word([](QChar c) { return isSpace(c) || c == u'=' || c == u'>' || c == u'/'; });
            skipSpaces();
            QStringView value;
            if (m_at < m_html.size() && m_html.at(m_at) == u'=') {
                ++m_at;
                skipSpaces();
                value = readValue();
            }
            if (name.compare(u"href", Qt::CaseInsensitive) == 0 && !tag.hasHref) {
                tag.hasHref = true;
                tag.href = address(value);
            } else if (name.compare(u"src", Qt::CaseInsensitive) == 0 && !tag.hasSrc) {
                tag.hasSrc = true;
                tag.src = address(value);
            } else if (name.compare(u"rel", Qt::CaseInsensitive) == 0 && !hasRel) {
                hasRel = true;
                tag.rel = value.toString();
            }
        }
    }

    QStringView readValue()
    {
        if (m_at >= m_html.size())
            return {};
        const QChar quote = m_html.at(m_at);
        if (quote != u'"' && quote != u'\'')
            return word([](QChar c) { return isSpace(c) || c == u'>'; });
        ++m_at;
        const QStringView value = word([quote](QChar c) { return c == quote; });
        ++m_at;
        return value;
    }

    QStringView m_html;
    qsizetype m_at = 0;
};

// Links of a header bar and of the head, which say where a page stands rather than what it holds.
bool isNavigation(QStringView rel)
{
    return hasRelToken(rel, {u"next", u"prev", u"previous", u"up", u"start", u"first", u"last",
                             u"contents", u"toc", u"index", u"top", u"home"});
}

// Finds the book's pages by name, exactly, or else with case ignored as the links of a book made
// on a case-blind file system may spell them.
class PageIndex {
public:
    explicit PageIndex(const QStringList& pages)
    {
        for (const QString& page : pages) {
            m_exact.insert(page);
            m_folded.insert(page.toCaseFolded(), page);
        }
    }

    QString find(const QString& name) const
    {
        if (name.isEmpty() || m_exact.contains(name))
            return name;
        return m_folded.value(name.toCaseFolded());
    }

private:
    QSet<QString> m_exact;
    QHash<QString, QString> m_folded;
};

QString linkTarget(const PageIndex& index, const QString& fromPage, const QString& href)
{
    return index.find(linkedPageName(fromPage, href));
}

} // namespace

ReadingLinks scanReadingLinks(QStringView html, const std::atomic_bool* stop)
{
    ReadingLinks result;
    TagReader reader(html);
    Tag tag;
    // A look at `stop` every so many tags: a few milliseconds apart on the largest page read.
    constexpr int TagsBetweenLooks = 256;
    for (int tags = 1; reader.next(tag); ++tags) {
        if (stop && tags % TagsBetweenLooks == 0 && stop->load(std::memory_order_relaxed))
            return result;
        // A frameset's frames are its contents, as a table of contents in a frame is.
        if (tag.hasSrc && isTag(tag, {u"frame", u"iframe"})) {
            result.links << tag.src;
            continue;
        }
        const bool anchor = isTag(tag, {u"a", u"area"});
        if (!tag.hasHref || (!anchor && !isTag(tag, {u"link"})))
            continue;
        if (result.next.isEmpty() && hasRelToken(tag.rel, {u"next"}))
            result.next = tag.href;
        if (result.prev.isEmpty() && hasRelToken(tag.rel, {u"prev", u"previous"}))
            result.prev = tag.href;
        if (anchor && !isNavigation(tag.rel))
            result.links << tag.href;
    }
    return result;
}

QString linkedPageName(const QString& fromPage, QStringView href)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    static const QRegularExpression queryOrFragment(QStringLiteral("[?#]"));
    QString path = href.trimmed().toString();
    if (const qsizetype end = path.indexOf(queryOrFragment); end >= 0)
        path.truncate(end);
    if (path.isEmpty() || path.startsWith(u'/') || scheme.match(path).hasMatch())
        return {};
    path = QUrl::fromPercentEncoding(path.toUtf8()).replace(u'\\', u'/');

    QStringList parts = fromPage.split(u'\\');
    parts.removeLast();
    for (const QString& part : path.split(u'/')) {
        if (part == u"..") {
            if (parts.isEmpty())
                return {};
            parts.removeLast();
        } else if (!part.isEmpty() && part != u".") {
            parts << part;
        }
    }
    const QString name = parts.join(u'\\');
    return name == fromPage || path.endsWith(u'/') ? QString() : name;
}

namespace {

bool isRaised(const std::atomic_bool* stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// The root folder's own index page, where most generated books begin.
bool isRootIndexPage(const QString& page)
{
    static const QRegularExpression indexPage(QStringLiteral("^index\\.html?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    return indexPage.match(page).hasMatch();
}

// The rule itself, asking `linksOf` for a page's links (a copy, cheap as lists share their data)
// only once the order needs them.
template <typename LinksOf> class ReadingOrder {
public:
    ReadingOrder(const QStringList& pages, LinksOf linksOf, const std::atomic_bool* stop)
        : m_pages(pages)
        , m_index(pages)
        , m_linksOf(std::move(linksOf))
        , m_stop(stop)
    {
    }

    LinkOrder run(const QString& startPage)
    {
        LinkOrder order;
        if (startPage.isEmpty())
            chooseStart(order);
        else if (m_pages.contains(startPage))
            order.start = startPage;
        if (!order.start.isEmpty())
            walkFrom(order.start, order);
        order.stopped = isRaised(m_stop);
        order.reached = int(order.pages.size());
        for (const QString& page : m_pages)
            if (!m_reached.contains(page))
                order.pages << page;
        return order;
    }

private:
    // Depth first without recursion: a book may nest a thousand pages deep. A page a link reaches
    // takes its chain along at once, from where the chain begins, and the links of those pages
    // are followed after.
    void walkFrom(const QString& start, LinkOrder& order)
    {
        struct Place {
            QString page;
            qsizetype nextLink = 0;
        };
        std::vector<Place> path;
        const auto reachChain = [&](const QString& first) {
            const qsizetype below = qsizetype(path.size());
            for (QString page = first; !page.isEmpty() && !m_reached.contains(page);
                 page = nextPage(page)) {
                m_reached.insert(page);
                order.pages << page;
                path.push_back({page, 0});
            }
            // The chain's first page is followed first.
            std::reverse(path.begin() + below, path.end());
        };
        reachChain(start);
        while (!path.empty() && !isRaised(m_stop)) {
            Place& place = path.back();
            const QStringList out = m_linksOf(place.page).links;
            if (place.nextLink >= out.size()) {
                path.pop_back();
                continue;
            }
            const QString target = linkTarget(m_index, place.page, out.at(place.nextLink++));
            if (target.isEmpty() || m_reached.contains(target))
                continue;
            reachChain(chainStart(target));
            // A prev that the page before does not answer with its next leads elsewhere.
            if (!m_reached.contains(target))
                reachChain(target);
        }
    }

    // Where the chain `page` lies on begins, as far back as no page is reached yet: a link into
    // the middle of a chapter (a module index's, a sidebar's) brings the chapter from its start.
    QString chainStart(const QString& page)
    {
        QString first = page;
        QSet<QString> seen{page};
        for (QString before = previousPage(page);
             !before.isEmpty() && !m_reached.contains(before) && !seen.contains(before);
             before = previousPage(before)) {
            seen.insert(before);
            first = before;
        }
        return first;
    }

    QString nextPage(const QString& page) { return neighbour(page, m_linksOf(page).next, true); }
    QString previousPage(const QString& page)
    {
        return neighbour(page, m_linksOf(page).prev, false);
    }

    // The page `href` of `page` names along the chain. One that names no page of the list (a page
    // compressed or left out) is stepped over to the chain's piece on its far side: forward, the
    // page whose rel="prev" names the missing one; back, the page whose rel="next" does.
    QString neighbour(const QString& page, const QString& href, bool forward)
    {
        if (isRaised(m_stop) || href.isEmpty())
            return {};
        const QString named = linkedPageName(page, href);
        if (named.isEmpty())
            return {};
        if (const QString found = m_index.find(named); !found.isEmpty())
            return found;
        readEveryNeighbour();
        const QString piece = (forward ? m_followerOf : m_leaderOf).value(named.toCaseFolded());
        return piece == page ? QString() : piece;
    }

    // Every page's next and prev are read only when a chain first misses a page.
    void readEveryNeighbour()
    {
        if (m_neighboursRead)
            return;
        m_neighboursRead = true;
        for (const QString& page : m_pages) {
            if (isRaised(m_stop))
                return;
            const ReadingLinks links = m_linksOf(page);
            // The first page to name a missing one wins.
            if (const QString prev = named(page, links.prev).toCaseFolded();
                !prev.isEmpty() && !m_followerOf.contains(prev))
                m_followerOf.insert(prev, page);
            if (const QString next = named(page, links.next).toCaseFolded();
                !next.isEmpty() && !m_leaderOf.contains(next))
                m_leaderOf.insert(next, page);
        }
    }

    static QString named(const QString& page, const QString& href)
    {
        return href.isEmpty() ? QString() : linkedPageName(page, href);
    }

    // With no start page chosen, every page is read for its next link: the chain begins at a
    // page that names a next and that no page names as next. Of several, the one whose chain
    // goes furthest; a stray page leading into the middle of the book goes less far.
    void chooseStart(LinkOrder& order)
    {
        QSet<QString> named;
        QStringList leading;
        for (const QString& page : m_pages) {
            const QString next = nextPage(page);
            if (isRaised(m_stop))
                return;
            if (!next.isEmpty()) {
                named.insert(next);
                leading << page;
            }
        }
        int longest = 0;
        for (const QString& page : std::as_const(leading)) {
            if (named.contains(page))
                continue;
            if (const int length = chainLength(page); length > longest) {
                longest = length;
                order.start = page;
                order.from = ReadingStart::ChainHead;
            }
        }
        if (!order.start.isEmpty())
            return;
        const auto index = std::find_if(m_pages.cbegin(), m_pages.cend(), isRootIndexPage);
        order.start = index != m_pages.cend() ? *index : m_pages.value(0);
        order.from = index != m_pages.cend() ? ReadingStart::IndexPage : ReadingStart::FirstPage;
    }

    // The pages along the chain from `head`; what one chain's walk has counted is not walked
    // again, so chains that run together cost their length once.
    int chainLength(const QString& head)
    {
        QStringList walked;
        QSet<QString> onWalk;
        int beyond = 0;
        for (QString page = head; !page.isEmpty(); page = nextPage(page)) {
            if (const auto known = m_chainLength.constFind(page); known != m_chainLength.cend()) {
                beyond = *known;
                break;
            }
            if (onWalk.contains(page))
                break;
            onWalk.insert(page);
            walked << page;
        }
        for (qsizetype i = walked.size() - 1; i >= 0; --i)
            m_chainLength.insert(walked.at(i), beyond + int(walked.size() - i));
        return m_chainLength.value(head);
    }

    const QStringList& m_pages;
    const PageIndex m_index;
    LinksOf m_linksOf;
    const std::atomic_bool* m_stop;
    QSet<QString> m_reached;
    bool m_neighboursRead = false;
    // Pages by the case-folded name their rel="prev" and rel="next" give.
    QHash<QString, QString> m_followerOf;
    QHash<QString, QString> m_leaderOf;
    QHash<QString, int> m_chainLength;
};

template <typename LinksOf>
LinkOrder orderReachedPages(const QStringList& pages, const QString& startPage, LinksOf linksOf,
                            const std::atomic_bool* stop)
{
    return ReadingOrder<LinksOf>(pages, std::move(linksOf), stop).run(startPage);
}

// Reads one page for its links, or nothing when the page may not be read: the reader window's
// rule (a regular file inside the root folder, links followed) and the reading of a regular file
// only, opened without waiting, so that a page swapped for a pipe meanwhile cannot hold the work.
std::optional<ReadingLinks> readReadingLinks(const BookFolderAccess& access, const QString& path,
                                             const std::atomic_bool* stop)
{
    if (!access.mayReadPath(path))
        return std::nullopt;
    const NativeFile::Reading reading = NativeFile::read(path, LargestLinkedPage);
    if (!reading.error.isEmpty())
        return std::nullopt;
    if (isRaised(stop))
        return ReadingLinks{};
    QStringDecoder decoder = QStringDecoder::decoderForHtml(reading.bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    // In pieces, a look at `stop` between them: the whole of the largest page takes a while.
    constexpr qsizetype Piece = qsizetype(1) << 20;
    QString html;
    html.reserve(reading.bytes.size());
    for (qsizetype at = 0; at < reading.bytes.size(); at += Piece) {
        if (isRaised(stop))
            return ReadingLinks{};
        html += decoder.decode(
            QByteArrayView(reading.bytes).sliced(at, std::min(Piece, reading.bytes.size() - at)));
    }
    return scanReadingLinks(html, stop);
}

} // namespace

LinkOrder orderByLinks(const QStringList& pages, const QString& startPage,
                       const QHash<QString, ReadingLinks>& links)
{
    return orderReachedPages(
        pages, startPage, [&links](const QString& page) { return links.value(page); }, nullptr);
}

LinkOrder orderPagesByLinks(const QString& rootFolder, const QStringList& pages,
                            const QString& startPage, const std::atomic_bool* stop)
{
    // Only the pages the order needs are read, each once: from a start page on a long next
    // chain that is a few pages of many.
    QHash<QString, ReadingLinks> read;
    int skipped = 0;
    const BookFolderAccess access(rootFolder);
    const QString root = rootFolder.endsWith(u'/') ? rootFolder : rootFolder + u'/';
    LinkOrder order = orderReachedPages(
        pages, startPage,
        [&](const QString& page) {
            auto found = read.find(page);
            if (found == read.end()) {
                // A text page shows its "<a" as text.
                const bool text = page.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
                const std::optional<ReadingLinks> links =
                    text || isRaised(stop)
                        ? ReadingLinks{}
                        : readReadingLinks(access, root + QString(page).replace(u'\\', u'/'), stop);
                if (!links)
                    ++skipped;
                found = read.insert(page, links.value_or(ReadingLinks{}));
            }
            return *found;
        },
        stop);
    order.skipped = skipped;
    return order;
}

QString linkOrderReport(const LinkOrder& order)
{
    if (order.stopped)
        return QStringLiteral("Order by links stopped; the page list is as it was");
    const qsizetype total = order.pages.size();
    QString text = QStringLiteral("%1 of %2 pages ordered by links").arg(order.reached).arg(total);
    switch (order.from) {
    case ReadingStart::StartPage:
        break;
    case ReadingStart::ChainHead:
        text += QStringLiteral(" from %1, where the pages' \"next\" links begin (no start page "
                               "is chosen)")
                    .arg(order.start);
        break;
    case ReadingStart::IndexPage:
        text += QStringLiteral(" from %1, the root folder's index page (no start page is chosen)")
                    .arg(order.start);
        break;
    case ReadingStart::FirstPage:
        text += QStringLiteral(" from %1, the first page of the list (no start page is chosen)")
                    .arg(order.start);
        break;
    }
    if (order.reached < total)
        text += QStringLiteral("; the others follow in their old order");
    if (order.skipped == 1)
        text += QStringLiteral("; 1 page was not read (not a regular file inside the root "
                               "folder, or too large)");
    else if (order.skipped > 1)
        text += QStringLiteral("; %1 pages were not read (not regular files inside the root "
                               "folder, or too large)")
                    .arg(order.skipped);
    return text;
}
