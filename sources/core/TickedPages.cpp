#include "sources/core/TickedPages.h"

#include <QSet>

TickedPages keepTickedPages(const QStringList& tickedPages, const QStringList& pages,
                            int startIndex)
{
    const QSet<QString> ticked(tickedPages.cbegin(), tickedPages.cend());
    TickedPages result;
    QSet<QString> kept;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString& page = pages.at(i);
        if (!ticked.contains(page))
            continue;
        if (i == startIndex)
            result.startIndex = int(result.pages.size());
        result.pages << page;
        kept.insert(page);
    }
    for (const QString& name : tickedPages) {
        if (!kept.contains(name))
            result.available << name;
    }
    return result;
}
