#pragma once

#include "book/core/BookNames.h"
#include "book/core/LinkCheck.h"
#include "book/core/XhtmlWriter.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class LinkTargets;

// A file that an address of a page leads to and the book holds.
struct FollowedLink {
    QString target; // relative name
    enum ShownAs {
        Itself,      // a page, or a file the page loads
        PicturePage, // a picture a link leads to, shown on a page of its own
        TextPage,    // text a link leads to, shown as a page
    } shownAs = Itself;
};

// A link to another page, settled once every page is read.
struct DeferredLink {
    QString written;
    QString target;   // relative name of the page
    QString query;    // "?..." as written
    QString fragment; // as written, without "#"; empty for none
};

// Decides, for each address of a page or style sheet, what the book writes in its place, and
// what the link check says of it. Shared by the threads that convert pages.
class BookAddresses {
public:
    BookAddresses(const BookNames::NameMap& names, LinkTargets& targets)
        : m_names(names)
        , m_targets(targets)
    {
    }

    struct Decision {
        BookAddress address;
        QString problem;
        FollowedLink found; // target empty: leads to no file of the book
        bool external = false;
        bool deferred = false; // a link to a page: address and fragment settled later
        DeferredLink link;
    };
    Decision decide(const QString& from, const QSet<QString>& ownAnchors, const QString& written,
                    bool hyperlink) const;

    const BookNames::NameMap& names() const { return m_names; }

private:
    Decision samePage(const QString& from, const QSet<QString>& ownAnchors,
                      const BookNames::Link& link, const QString& written) const;

    const BookNames::NameMap& m_names;
    LinkTargets& m_targets;
};

// The addresses of one page: what its links lead to, and what the book writes for them.
class PageLinks {
public:
    PageLinks(const BookAddresses& addresses, const QString& page, const QSet<QString>& anchors)
        : m_addresses(addresses)
        , m_page(page)
        , m_anchors(anchors)
    {
    }

    // For the link check: the problem of an address and the file it leads to.
    void follow(const QString& written, bool hyperlink);
    // For the writing: the address the book uses.
    BookAddress rewrite(const QString& written, bool hyperlink);

    QList<LinkProblem> takeProblems() { return std::exchange(m_problems, {}); }
    QList<FollowedLink> takeFound() { return std::exchange(m_found, {}); }
    // Links to other pages, settled later: as the writing met them, or for a check without
    // writing, as `follow` met them.
    QList<DeferredLink> takeDeferred() { return std::exchange(m_deferred, {}); }
    QList<DeferredLink> takeFollowedPages() { return std::exchange(m_followedPages, {}); }
    int externalLinks() const { return m_external; }

private:
    const BookAddresses& m_addresses;
    const QString m_page;
    const QSet<QString>& m_anchors;
    QList<LinkProblem> m_problems;
    QList<FollowedLink> m_found;
    QList<DeferredLink> m_deferred;
    QList<DeferredLink> m_followedPages;
    int m_external = 0;
};

// Settles the links between pages once all are read: a page that only moves the reader on
// (a refresh) leaves the book and links to it lead where it leads; a fragment the page lacks
// is dropped and listed.
class LinkSettler {
public:
    LinkSettler(const BookNames::NameMap& names, const QHash<QString, QSet<QString>>& anchors)
        : m_names(names)
        , m_anchors(anchors)
    {
    }

    // `written` is the refresh address of `page`; kept when it leads to another page read.
    void addRedirect(const QString& page, const QString& written);
    // Drops the redirects that lead round in a circle, so each of those pages stays.
    void closeRedirects();
    bool isRedirect(const QString& page) const { return m_redirects.contains(page); }
    // Where reading of `page` really starts.
    QString finalPage(const QString& page) const;
    // The page's bytes with each placeholder replaced by its address.
    QByteArray settle(const QString& page, const QByteArray& bytes,
                      const QList<DeferredLink>& links, QList<LinkProblem>& problems) const;
    // The problems of the links alone, for a check that writes nothing.
    void check(const QString& page, const QList<DeferredLink>& links,
               QList<LinkProblem>& problems) const;

private:
    struct Redirect {
        QString target;
        QString fragment;
    };
    QString address(const QString& page, const DeferredLink& link,
                    QList<LinkProblem>& problems) const;

    const BookNames::NameMap& m_names;
    const QHash<QString, QSet<QString>>& m_anchors;
    QHash<QString, Redirect> m_redirects;
};

// An address as a valid URI: characters a URI cannot hold percent-encoded, as browsers send them.
QString validUri(const QString& address);
// The id of `anchors` that the fragment names: as written first, then percent-decoded, as
// browsers look; empty when none.
QString matchAnchor(const QSet<QString>& anchors, const QString& fragment);
// A fragment ready for an address.
QString fragmentAddress(const QString& id);
