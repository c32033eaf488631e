/*
 * Turns each link written in a book's page into the address it gets in the book, or unlinks it
 * with a stated problem. BookAddresses::decide makes the choice; PageLinks either only gathers its
 * findings (follow) or rewrites the address (rewrite). Links to pages are deferred, because the
 * target's anchors and redirects are known only after every page has been read. Rewrite leaves a
 * numbered placeholder in their place, and LinkSettler later swaps each placeholder for the final
 * address once addRedirect and closeRedirects have run.
 */
#include "book/core/BookAddresses.h"

#include "book/core/LinkTargets.h"
#include "book/core/PageFacts.h"
#include "sources/core/FileRow.h"

#include <QUrl>

using BookNames::Link;
using BookNames::withoutLineBreaks;

namespace {

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

QString rawFragment(const QString& written)
{
    const QString address = withoutLineBreaks(written);
    const qsizetype hash = address.indexOf(u'#');
    return hash < 0 ? QString() : address.mid(hash + 1);
}

QString noAnchorText(const QString& fragment)
{
    return QStringLiteral("The page has no anchor \"%1\".")
        .arg(QUrl::fromPercentEncoding(fragment.toUtf8()));
}

} // namespace

// Percent-encodes each UTF-8 byte that is not a letter, a digit or a URI delimiter. A '%' followed
// by two hex digits is kept as an existing escape, while a lone '%' becomes %25. After the first
// '#', later '#', '[' and ']' are encoded, so "a b#x#y" becomes "a%20b#x%23y" and "é" becomes
// "%C3%A9".
QString validUri(const QString& address)
{
    static const QByteArray allowed = "-._~:/?#[]@!$&'()*+,;=";
    const QByteArray utf8 = address.toUtf8();
    QString out;
    out.reserve(utf8.size());
    bool fragment = false;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            (allowed.contains(c) && !(fragment && (c == '#' || c == '[' || c == ']')));
        if (c == '%' && i + 2 < utf8.size() && isHex(utf8.at(i + 1)) && isHex(utf8.at(i + 2))) {
            out += u'%';
            continue;
        }
        if (plain && c != '%') {
            fragment = fragment || c == '#';
            out += QChar::fromLatin1(c);
            continue;
        }
        out += QStringLiteral("%%1")
                   .arg(int(static_cast<unsigned char>(c)), 2, 16, QChar(u'0'))
                   .toUpper();
    }
    return out;
}

// Tries the fragment as written first, then percent-decoded, so both "#caf%C3%A9" and "#café" can
// match an anchor. An empty result means no anchor matched.
QString matchAnchor(const QSet<QString>& anchors, const QString& fragment)
{
    const QString asWritten = bookId(fragment);
    if (anchors.contains(asWritten))
        return asWritten;
    const QString decoded = bookId(QUrl::fromPercentEncoding(fragment.toUtf8()));
    return anchors.contains(decoded) ? decoded : QString();
}

// Encodes the anchor id for use after '#', leaving letters, digits, "-._~" and the listed
// delimiters plain.
QString fragmentAddress(const QString& id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id, "!$&'()*+,;=:@/?"));
}

// Handles a link from a page to itself. Without a fragment, a link written as "#..." becomes "#",
// and any other becomes the page's own address plus the query. A fragment that matches no anchor
// is reported and dropped, and the link still points at the page.
BookAddresses::Decision BookAddresses::samePage(const QString& from,
                                                const QSet<QString>& ownAnchors, const Link& link,
                                                const QString& written) const
{
    Decision decision;
    const QString own = BookNames::relativeAddress(m_names.bookName(from), m_names.bookName(from));
    const QString fragment = rawFragment(written);
    if (!link.hasFragment || fragment.isEmpty()) {
        decision.address.address =
            written.trimmed().startsWith(u'#') ? QStringLiteral("#") : own + validUri(link.query);
        return decision;
    }
    const QString id = matchAnchor(ownAnchors, fragment);
    if (id.isEmpty()) {
        decision.problem = noAnchorText(fragment);
        decision.address.address = own + validUri(link.query);
        return decision;
    }
    // A link written as "#x" stays "#x" (with the id re-encoded), while "page.htm?q#x" keeps the
    // page address and query before the anchor.
    decision.address.address =
        (written.trimmed().startsWith(u'#') ? QString() : own + validUri(link.query)) + u'#' +
        fragmentAddress(id);
    return decision;
}

// Resolves the written link against the page `from` and branches on its kind. Only File links
// reach the checks after the switch, and those checks run in order: the page's own book name, a
// link to itself, the target's fate, folders, deferred pages, then non-page files. Whenever
// `unlink` is used, the link is left as text and the reason is recorded.
BookAddresses::Decision BookAddresses::decide(const QString& from, const QSet<QString>& ownAnchors,
                                              const QString& written, bool hyperlink) const
{
    Decision decision;
    const Link link = BookNames::resolve(from, written);
    auto unlink = [&decision](const QString& problem) {
        decision.address.unlink = true;
        decision.problem = problem;
        return decision;
    };
    switch (link.kind) {
    case Link::None:
        // A script run from an address has no page of its own to run in: in a book it would
        // reach into the reader around the page.
        if (withoutLineBreaks(written).startsWith(u"javascript:", Qt::CaseInsensitive)) {
            decision.address.unlink = true;
            return decision;
        }
        // Unresolved addresses that are not scripts pass through unchanged.
        decision.address.address = written;
        return decision;
    case Link::External: {
        decision.external = true;
        const QString trimmed = withoutLineBreaks(written);
        if (trimmed.startsWith(QStringLiteral("\\\\")))
            return unlink(QStringLiteral("A network path cannot work in the book."));
        // Inside a book an address without a scheme would lead into the book itself.
        const QString address =
            validUri(trimmed.startsWith(QStringLiteral("//")) ? QStringLiteral("https:") + trimmed
                                                              : trimmed);
        if (!QUrl(address, QUrl::StrictMode).isValid())
            return unlink(QStringLiteral("The address is not valid, so the link is left as text."));
        decision.address.address = address;
        return decision;
    }
    case Link::Outside:
        return unlink(QStringLiteral("The link leads outside the root folder."));
    case Link::FullFile:
        return unlink(QStringLiteral("A full file address (file:) cannot work in the book."));
    case Link::File:
        break;
    }
    const QString& target = link.relativeName;
    const QString fromBook = m_names.bookName(from);
    if (fromBook.isEmpty())
        return unlink(QStringLiteral("The link leads outside the root folder."));
    if (target == from && isPageFile(from))
        return samePage(from, ownAnchors, link, written);
    const LinkTargets::Fate fate = m_targets.fate(target);
    // The target's fate is checked before the folder test, so an unusable folder reports its
    // fate's problem.
    if (!fate.usable)
        return unlink(fate.problem);
    if (link.folder)
        return unlink(QStringLiteral("The link leads to a folder, not to a file."));
    const QString query = validUri(link.query);
    // No address is made here: the link is kept with its raw fragment, so that LinkSettler can
    // match it against the target's anchors later.
    if (isPageFile(target)) {
        // Loaded pages (frames) too: the page may move on, and its anchors are known later.
        decision.found = {target, FollowedLink::Itself};
        decision.deferred = true;
        decision.link = {written, target, link.query, rawFragment(written)};
        return decision;
    }
    // A hyperlink to a file that is not a page goes to its picture page or its text page. Other
    // files cannot be opened, so the link is unlinked.
    if (hyperlink) {
        if (const QString picture = m_names.picturePageName(target); !picture.isEmpty()) {
            decision.found = {target, FollowedLink::PicturePage};
            decision.address.address = BookNames::relativeAddress(fromBook, picture) + query;
            return decision;
        }
        if (m_targets.isTextLike(target)) {
            decision.found = {target, FollowedLink::TextPage};
            decision.address.address =
                BookNames::relativeAddress(fromBook, m_names.textPageName(target)) + query;
            return decision;
        }
        return unlink(QStringLiteral(
            "A reading system cannot open this kind of file, so the link is left as text."));
    }
    // Embedded files (hyperlink false) are addressed directly by their book name, with the query
    // and any fragment kept.
    decision.found = {target, FollowedLink::Itself};
    decision.address.address =
        BookNames::relativeAddress(fromBook, m_names.bookName(target)) + query;
    if (const QString fragment = rawFragment(written); !fragment.isEmpty())
        decision.address.address += validUri(u'#' + fragment);
    return decision;
}

// Gathers the decision's findings without producing an address: its problem, the count of external
// links, the file it found, and any page link for later settling.
void PageLinks::follow(const QString& written, bool hyperlink)
{
    const BookAddresses::Decision decision =
        m_addresses.decide(m_page, m_anchors, written, hyperlink);
    if (!decision.problem.isEmpty())
        m_problems.append({m_page, written, decision.problem});
    if (decision.external)
        ++m_external;
    if (!decision.found.target.isEmpty())
        m_found.append(decision.found);
    if (decision.deferred)
        m_followedPages.append(decision.link);
}

// Returns the decided address, or for a page link a placeholder of the form start marker, index
// into m_deferred, end marker. For example, the third deferred link on a page gets index 2, which
// LinkSettler::settle later replaces.
BookAddress PageLinks::rewrite(const QString& written, bool hyperlink)
{
    BookAddresses::Decision decision = m_addresses.decide(m_page, m_anchors, written, hyperlink);
    if (!decision.deferred)
        return decision.address;
    m_deferred.append(std::move(decision.link));
    return {BookAddress::PlaceholderStart + QString::number(m_deferred.size() - 1) +
                BookAddress::PlaceholderEnd,
            false, true};
}

// Records that `page` forwards to another page, but only when the link resolves to a different
// page file whose anchors are known. The fragment is kept so the redirect can carry it.
void LinkSettler::addRedirect(const QString& page, const QString& written)
{
    const Link link = BookNames::resolve(page, written);
    if (link.kind != Link::File || link.relativeName == page ||
        !m_anchors.contains(link.relativeName) || !isPageFile(link.relativeName))
        return;
    m_redirects.insert(page, {link.relativeName, rawFragment(written)});
}

// Removes every redirect whose chain reaches a loop. With A→B, B→A and C→A, the walk from each
// start meets a page it has passed, so all three are removed. Afterwards every chain ends, which
// finalPage and address rely on: their loops would never stop on a circle.
void LinkSettler::closeRedirects()
{
    QStringList circles;
    for (auto it = m_redirects.cbegin(); it != m_redirects.cend(); ++it) {
        QSet<QString> passed{it.key()};
        for (auto next = m_redirects.constFind(it->target); next != m_redirects.cend();
             next = m_redirects.constFind(next->target)) {
            if (passed.contains(next.key())) {
                circles << it.key();
                break;
            }
            passed.insert(next.key());
        }
    }
    for (const QString& page : std::as_const(circles))
        m_redirects.remove(page);
}

QString LinkSettler::finalPage(const QString& page) const
{
    QString final = page;
    for (auto next = m_redirects.constFind(final); next != m_redirects.cend();
         next = m_redirects.constFind(final))
        final = next->target;
    return final;
}

// Follows the target's redirects, and each non-empty redirect fragment replaces the link's own. A
// target without known anchors falls back to the linking page's own address. A fragment that
// matches none of the final page's anchors is reported in `problems` and dropped.
QString LinkSettler::address(const QString& page, const DeferredLink& link,
                             QList<LinkProblem>& problems) const
{
    QString target = link.target;
    QString fragment = link.fragment;
    for (auto next = m_redirects.constFind(target); next != m_redirects.cend();
         next = m_redirects.constFind(target)) {
        target = next->target;
        if (!next->fragment.isEmpty())
            fragment = next->fragment;
    }
    const QString from = m_names.bookName(page);
    const auto anchors = m_anchors.constFind(target);
    // A page that could not be read after all: the link stays on its own page.
    if (anchors == m_anchors.cend())
        return BookNames::relativeAddress(from, from);
    QString address =
        BookNames::relativeAddress(from, m_names.bookName(target)) + validUri(link.query);
    if (fragment.isEmpty())
        return address;
    const QString id = matchAnchor(*anchors, fragment);
    if (id.isEmpty()) {
        problems.append({page, link.written, noAnchorText(fragment)});
        return address;
    }
    return address + u'#' + fragmentAddress(id);
}

// Copies `bytes`, replacing each placeholder written by PageLinks::rewrite with its link's
// HTML-escaped address. An index outside `links` drops the placeholder with nothing in its place.
// A start marker without an end stops the scan, and the rest is copied unchanged.
QByteArray LinkSettler::settle(const QString& page, const QByteArray& bytes,
                               const QList<DeferredLink>& links, QList<LinkProblem>& problems) const
{
    QByteArray out;
    // Extra room of one sixteenth, since addresses are usually longer than their placeholders.
    out.reserve(bytes.size() + bytes.size() / 16);
    const char start = char(BookAddress::PlaceholderStart.unicode());
    const char end = char(BookAddress::PlaceholderEnd.unicode());
    qsizetype copied = 0;
    for (qsizetype at = bytes.indexOf(start); at >= 0; at = bytes.indexOf(start, copied)) {
        const qsizetype close = bytes.indexOf(end, at);
        if (close < 0)
            break;
        out.append(bytes.constData() + copied, at - copied);
        const qsizetype index = bytes.mid(at + 1, close - at - 1).toLongLong();
        if (index >= 0 && index < links.size())
            out += address(page, links.at(index), problems).toHtmlEscaped().toUtf8();
        copied = close + 1;
    }
    out.append(bytes.constData() + copied, bytes.size() - copied);
    return out;
}

// Computes every deferred link's address only for the problems it reports, and discards the
// addresses themselves.
void LinkSettler::check(const QString& page, const QList<DeferredLink>& links,
                        QList<LinkProblem>& problems) const
{
    for (const DeferredLink& link : links)
        address(page, link, problems);
}
