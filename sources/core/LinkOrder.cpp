#include "sources/core/LinkOrder.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <utility>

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

ReadingLinks scanReadingLinks(QStringView html)
{
    ReadingLinks result;
    TagReader reader(html);
    Tag tag;
    while (reader.next(tag)) {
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

// The rule itself, asking `linksOf` for a page's links (a copy, cheap as lists share their data)
// only once the order reaches the page.
template <typename LinksOf>
LinkOrder orderReachedPages(const QStringList& pages, const QString& startPage, LinksOf linksOf)
{
    const PageIndex index(pages);
    LinkOrder order;
    QSet<QString> reached;
    const auto reach = [&](const QString& page) {
        reached.insert(page);
        order.pages << page;
    };
    if (pages.contains(startPage)) {
        const QString firstNext = linkTarget(index, startPage, linksOf(startPage).next);
        if (!firstNext.isEmpty()) {
            for (QString page = startPage; !page.isEmpty() && !reached.contains(page);
                 page = linkTarget(index, page, linksOf(page).next))
                reach(page);
        } else {
            // Depth first without recursion: a book may nest a thousand pages deep.
            std::vector<std::pair<QString, qsizetype>> path{{startPage, 0}};
            reach(startPage);
            while (!path.empty()) {
                auto& [page, nextLink] = path.back();
                const QStringList out = linksOf(page).links;
                if (nextLink >= out.size()) {
                    path.pop_back();
                    continue;
                }
                const QString target = linkTarget(index, page, out.at(nextLink++));
                if (!target.isEmpty() && !reached.contains(target)) {
                    reach(target);
                    path.emplace_back(target, 0);
                }
            }
        }
    }
    order.reached = int(order.pages.size());
    for (const QString& page : pages)
        if (!reached.contains(page))
            order.pages << page;
    return order;
}

ReadingLinks readReadingLinks(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString html = decoder.decode(data);
    return scanReadingLinks(html);
}

} // namespace

LinkOrder orderByLinks(const QStringList& pages, const QString& startPage,
                       const QHash<QString, ReadingLinks>& links)
{
    return orderReachedPages(pages, startPage,
                             [&links](const QString& page) { return links.value(page); });
}

LinkOrder orderPagesByLinks(const QString& rootFolder, const QStringList& pages,
                            const QString& startPage)
{
    // Only the pages the order reaches are read, each once: on a long next chain that is a few
    // pages of many.
    QHash<QString, ReadingLinks> read;
    const QString root = rootFolder.endsWith(u'/') ? rootFolder : rootFolder + u'/';
    return orderReachedPages(pages, startPage, [&](const QString& page) {
        auto found = read.find(page);
        if (found == read.end()) {
            // A text page shows its "<a" as text.
            const bool text = page.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
            found = read.insert(page,
                                text ? ReadingLinks{}
                                     : readReadingLinks(root + QString(page).replace(u'\\', u'/')));
        }
        return *found;
    });
}
