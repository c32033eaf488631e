/*
 * Orders page names with case ignored: each name is case-folded, then compared by the system
 * collator, or by plain UTF-16 comparison when the collator's locale is C. compare serves single
 * comparisons for inserting and merging, while sort makes one key per name, and both give the same
 * order.
 */
#include "sources/core/PageNameOrder.h"

#include <QLocale>
#include <algorithm>
#include <vector>

PageNameOrder::PageNameOrder()
    : m_plain(m_collator.locale().language() == QLocale::C)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

int PageNameOrder::compare(const QString& a, const QString& b) const
{
    const QString foldedA = a.toCaseFolded();
    const QString foldedB = b.toCaseFolded();
    if (m_plain)
        return foldedA.compare(foldedB);
    // The collator's comparison puts an empty text before one of characters it ignores, which
    // its keys hold equal; the keys decide, as they do when sorting.
    if (foldedA.isEmpty() || foldedB.isEmpty())
        return m_collator.sortKey(foldedA).compare(m_collator.sortKey(foldedB));
    return m_collator.compare(foldedA, foldedB);
}

void PageNameOrder::sort(QStringList& names) const
{
    // Each folded name is paired with its index, so the sort moves only pairs and each name is
    // taken from the list once at the end.
    std::vector<std::pair<QString, qsizetype>> folded;
    folded.reserve(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        folded.emplace_back(names.at(i).toCaseFolded(), i);

    std::vector<qsizetype> order;
    order.reserve(folded.size());
    if (m_plain) {
        std::stable_sort(folded.begin(), folded.end(),
                         [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        for (const auto& entry : folded)
            order.push_back(entry.second);
    } else {
        std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
        keys.reserve(folded.size());
        for (const auto& entry : folded)
            keys.emplace_back(m_collator.sortKey(entry.first), entry.second);
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        for (const auto& key : keys)
            order.push_back(key.second);
    }
    QStringList sorted;
    sorted.reserve(names.size());
    // Names are moved, not copied, into the new list in sorted order.
    for (qsizetype index : order)
        sorted << std::move(names[index]);
    names = std::move(sorted);
}

void sortPageNames(QStringList& names)
{
    // A new PageNameOrder, and so a new collator, on each call.
    PageNameOrder().sort(names);
}
