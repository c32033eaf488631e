#pragma once

#include "book/core/HtmlDocument.h"

#include <QList>
#include <QSet>
#include <QString>

// An address a page holds, in document order.
struct PageReference {
    QString written;
    bool hyperlink = false; // a/area href: followed by the reader, not loaded with the page
};

// What the link check and the book's navigation need to know about a page.
struct PageFacts {
    QString title; // the <title>'s text, spaces folded; empty when there is none
    QString lang;  // the html element's lang (or xml:lang)
    QList<PageReference> references;
    QSet<QString> anchors; // every id, and the name of every <a>
};

PageFacts scanPage(const HtmlDocument& page);

// Whether an attribute of an element holds an address: href, src, background, poster, data.
bool isReferenceAttribute(const char* element, const char* attribute);
bool isHyperlinkAttribute(const char* element, const char* attribute);
