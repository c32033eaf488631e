#pragma once

#include <QList>
#include <QString>

// A web address found in a text: where it stands and what it opens.
struct WebAddress {
    qsizetype start = 0;
    qsizetype length = 0;
    QString target;

    bool operator==(const WebAddress&) const = default;
};

// The web addresses in `text`: anything beginning "http://", "https://", "ftp://", "www." or
// "mailto:", up to the next white space, less a closing punctuation mark such as the full stop
// that ends a sentence.
QList<WebAddress> findWebAddresses(const QString& text);
