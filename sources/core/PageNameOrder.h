#pragma once

#include <QCollator>
#include <QStringList>

// The order of page names in the available list: ascending by the system's collation, with case
// ignored by folding each name first. Sorting, inserting and merging all use this one order, so
// each finds the list as the others left it, whatever the locale; in the C locale that is the
// order of the folded names' UTF-16 units. Make one per thread: the collator is not shared.
class PageNameOrder {
public:
    PageNameOrder();

    // Negative when `a` goes before `b`.
    int compare(const QString& a, const QString& b) const;
    bool operator()(const QString& a, const QString& b) const { return compare(a, b) < 0; }

    // A stable sort that makes each name's collation key once, so long lists sort in a fraction
    // of the time that comparing the names themselves would take.
    void sort(QStringList& names) const;

private:
    QCollator m_collator;
    bool m_plain; // the C locale: no collation beyond the folded text itself
};

// Sorts page names the way the available list keeps them. Safe on any thread.
void sortPageNames(QStringList& names);
