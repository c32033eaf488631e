#pragma once

#include "book/core/HtmlDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// A page as an EPUB 3 content document, with what its manifest entry has to say about it.
struct XhtmlPage {
    QByteArray bytes; // well-formed XHTML in UTF-8
    bool scripted = false;
    bool remote = false; // loads something from the web while it is shown
    bool svg = false;
    bool mathml = false;
    QStringList remoteAddresses; // the addresses it loads from the web, as written
};

// The address the book uses in place of one written in the page.
struct BookAddress {
    QString address;
    // The address leads to nothing the book holds: a link keeps its text and loses its tag, a
    // picture shows its alt text, and anything else the page would load goes.
    bool unlink = false;
    // `address` is a placeholder for a link settled once every page has been read.
    bool placeholder = false;
    // Marks an address that is settled once every page has been read; written as it stands.
    static constexpr QChar PlaceholderStart = QChar(1);
    static constexpr QChar PlaceholderEnd = QChar(2);
};

// How a page is serialized: as XHTML for an EPUB, or as HTML for a browser, which reads the
// text of scripts and style sheets as it stands, entities and all, and needs the page to name
// its encoding.
enum class PageMarkup { Xhtml, Html };

// Turns an address written in the page into the one the book uses; `hyperlink` for addresses the
// reader follows rather than loads with the page.
using AddressRewrite = std::function<BookAddress(const QString& written, bool hyperlink)>;

// Writes a parsed page as XHTML in the XHTML namespace: old presentational markup becomes CSS,
// elements HTML5 does not know give up their tags but keep their text, every address goes
// through `rewrite`. `fallbackTitle` is used when the page has no title of its own. Once `stop`
// is set the writing ends within a few thousand nodes, and the page is unfinished.
XhtmlPage writeXhtml(const HtmlDocument& page, const QString& fallbackTitle,
                     const AddressRewrite& rewrite, const std::atomic_bool* stop = nullptr,
                     PageMarkup markup = PageMarkup::Xhtml);

// A plain-text page: its text, preformatted, under `title`.
XhtmlPage writeTextPage(const QString& text, const QString& title,
                        PageMarkup markup = PageMarkup::Xhtml);
// A page that shows one picture, for links that lead to a picture: a book may only link to pages.
XhtmlPage writePicturePage(const QString& source, const QString& title,
                           PageMarkup markup = PageMarkup::Xhtml);
