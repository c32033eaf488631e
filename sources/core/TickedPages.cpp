#include "sources/core/TickedPages.h"

#include <QHash>
#include <vector>

TickedPages keepTickedPages(const QStringList& tickedPages, const QStringList& pages,
                            int startIndex)
{
    // Runs on the window's thread after every change of ticks and every Reload, with up to a
    // hundred thousand names: one table of the book's pages, keyed by views of their texts (no
    // copies, no reference counting), and one look-up per ticked name. Sets of both lists took
    // three times as long.
    QHash<QStringView, qsizetype> inBook;
    inBook.reserve(pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i)
        inBook.insert(QStringView(pages.at(i)), i);
    std::vector<bool> ticked(size_t(pages.size()), false);
    TickedPages result;
    for (const QString& name : tickedPages) {
        const auto page = inBook.constFind(QStringView(name));
        if (page == inBook.cend())
            result.available << name;
        else
            ticked[size_t(*page)] = true;
    }
    result.pages.reserve(pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // A name the book holds twice is marked under one of its places.
        if (!ticked[size_t(inBook.value(QStringView(pages.at(i))))])
            continue;
        if (i == startIndex)
            result.startIndex = int(result.pages.size());
        result.pages << pages.at(i);
    }
    return result;
}
