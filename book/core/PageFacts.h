#pragma once

#include "book/core/HtmlDocument.h"

#include <QList>
#include <QSet>
#include <QString>

// How a page uses an address.
enum class AddressUse {
    None,      // the attribute holds no address
    Loads,     // fetched while the page is shown: pictures, style sheets, scripts, fonts, media
    Hyperlink, // followed by the reader: a/area href, and <link rel=next|prev|canonical ...>
};

// An address a page holds, in document order.
struct PageReference {
    QString written;
    bool hyperlink = false;
};

// What the link check and the book's navigation need to know about a page.
struct PageFacts {
    QString title; // the <title>'s text, spaces folded; empty when there is none
    // The page's language: the html element's lang or xml:lang, else the first element's that
    // has one, else a Content-Language meta.
    QString lang;
    QList<PageReference> references;
    QSet<QString> anchors; // every id and the name of every <a>, as the book spells them
    // A page that only sends the reader on: its refresh address, when its body holds nothing
    // but, at most, a link to the same place.
    QString redirect;
};

PageFacts scanPage(const HtmlDocument& page);

// How the attribute `attribute` of `element` uses its value.
AddressUse addressUse(const _xmlNode* element, const char* attribute);

// An id as the book spells it: HTML forbids white space in ids, and reading systems follow links
// to the id with "_" in its place.
QString bookId(QString id);
