/*
 * Keeps the Pages tab's two lists, their selections, the start page, button flags, tips, scroll
 * ranges and focus in one State that the view mirrors. Each command edits the lists first, then
 * moves the start index and the selections to follow their pages, and then sets the button flags
 * and the focus it leaves behind. The available list is kept in the order of m_order:
 * insertAvailable places one entry, removeAll merges the returning pages in, and rebuildAvailable
 * takes ticked pages already sorted.
 */
#include "sources/core/PageListEditor.h"

#include "sources/core/TickedPages.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

PageListEditor::PageListEditor() = default;

QString PageListEditor::counterText() const
{
    // Counts the book's pages only; available entries are not included.
    return QStringLiteral("Ebook pages: %1").arg(m_state.pages.size());
}

void PageListEditor::followAvailableSelection()
{
    // An index outside the list, such as -1 for no selection, changes nothing; otherwise the
    // single Add button comes on and the chosen name becomes the list's tip.
    const int selected = m_state.availableSelected;
    if (selected < 0 || selected >= m_state.available.size())
        return;
    m_state.ad = true;
    m_state.availableTip = m_state.available.at(selected);
}

void PageListEditor::followPageSelection()
{
    const int selected = m_state.pageSelected;
    if (selected < 0 || selected >= m_state.pages.size())
        return;
    m_state.rem = true;
    m_state.pagesTip = m_state.pages.at(selected);
}

// A click that a move performs: it picks the first entry in view and gives the list the focus.
void PageListEditor::clickAvailable()
{
    // Focus moves even when the list is empty, so a command that empties this list still leaves
    // the focus on it.
    m_state.focus = Focus::AvailableList;
    if (m_state.available.isEmpty())
        return;
    // The first visible row, clamped into range: with availableTop 7 and 5 entries, entry 4 is
    // picked.
    m_state.availableSelected =
        std::clamp(m_state.availableTop, 0, int(m_state.available.size()) - 1);
    followAvailableSelection();
}

void PageListEditor::clickPages()
{
    m_state.focus = Focus::PageList;
    if (m_state.pages.isEmpty())
        return;
    m_state.pageSelected = std::clamp(m_state.pagesTop, 0, int(m_state.pages.size()) - 1);
    followPageSelection();
}

// The start page is a page of the book, not a place in the list: it stays picked wherever a
// command moves its page, and goes only with the page itself. A book saved without it has no
// start page, and Test and the command-line build refuse it.
void PageListEditor::swapPages(int first, int second)
{
    // With the start page at 2, swapping 2 and 3 leaves startIndex at 3, so the same page stays
    // the start.
    m_state.pages.swapItemsAt(first, second);
    if (m_state.startIndex == first)
        m_state.startIndex = second;
    else if (m_state.startIndex == second)
        m_state.startIndex = first;
}

void PageListEditor::pageLeft(int index)
{
    // Later pages shift up by one: with the start page at 5, page 2 leaving makes it 4; the start
    // page itself leaving drops it.
    if (m_state.startIndex == index)
        dropStartPage();
    else if (m_state.startIndex > index)
        --m_state.startIndex;
}

void PageListEditor::dropStartPage()
{
    // With no start index there is nothing to drop, and the key and tip are left as they are.
    if (m_state.startIndex < 0)
        return;
    m_state.startIndex = -1;
    // The key names the page that left; kept, it would pick that page again were it added back.
    m_state.startPageKey.clear();
    m_state.startTip.clear();
}

void PageListEditor::addAll()
{
    // The available entries follow the book's pages in their sorted order; the book's own order is
    // kept.
    m_state.pages += m_state.available;
    m_state.available.clear();
    m_state.availableSelected = -1;
    m_state.remAll = m_state.upDown = true;
    m_state.adAll = m_state.ad = false;
    m_state.availableScroll = 0;
    // The filled list gets the full horizontal range and the emptied one none.
    m_state.pagesScroll = ScrollRange;
    clickPages();
    // clickPages picks the first visible page and focuses the list; the focus then moves on to
    // Remove All.
    m_state.focus = Focus::RemoveAll;
    m_state.availableTip.clear();
}

void PageListEditor::removeAll()
{
    // Sorted by the same m_order that keeps the available list, since std::merge needs both ranges
    // in its comparator's order.
    QStringList returning = m_state.pages;
    sortAvailable(returning);
    // Both lists are sorted now: one merge puts every page at its sorted place.
    QStringList merged;
    merged.reserve(m_state.available.size() + returning.size());
    // std::merge is stable: where names compare equal, the entries already available come before
    // the returning ones.
    std::merge(m_state.available.cbegin(), m_state.available.cend(), returning.cbegin(),
               returning.cend(), std::back_inserter(merged), m_order);
    m_state.available = std::move(merged);
    m_state.pages.clear();
    m_state.pageSelected = -1;
    // Every page has left the book, so the start page and its key go too.
    dropStartPage();
    m_state.adAll = true;
    m_state.remAll = m_state.rem = m_state.upDown = false;
    m_state.pagesScroll = 0;
    m_state.availableScroll = ScrollRange;
    clickAvailable();
    m_state.focus = Focus::AddAll;
    m_state.pagesTip.clear();
}

void PageListEditor::addSelected()
{
    const int i = m_state.availableSelected;
    // An out-of-range selection, -1 included, moves nothing but still reaches the emptiness check
    // below.
    if (i >= 0 && i < m_state.available.size()) {
        m_state.pagesScroll = ScrollRange;
        m_state.pages << m_state.available.takeAt(i);
        m_state.rem = m_state.remAll = m_state.upDown = true;
        // Cleared first so clickAvailable picks the first visible entry; when entries remain, the
        // same index is picked again, now the next entry (moving entry 3 of 6 selects the new
        // entry 3), unless the moved one was last.
        m_state.availableSelected = -1;
        clickAvailable();
        if (!m_state.available.isEmpty()) {
            if (i < m_state.available.size())
                m_state.availableSelected = i;
            m_state.focus = Focus::Add;
        }
    }
    // Runs whether or not anything moved, so an empty available list ends every call with Add and
    // Add All off.
    if (m_state.available.isEmpty()) {
        m_state.ad = m_state.adAll = false;
        m_state.availableScroll = 0;
        m_state.availableTip.clear();
    }
}

void PageListEditor::removeSelected()
{
    const int i = m_state.pageSelected;
    if (i >= 0 && i < m_state.pages.size()) {
        m_state.availableScroll = ScrollRange;
        // The page returns to its sorted place, and pageLeft then shifts or drops the start index
        // for the place it left.
        insertAvailable(m_state.pages.takeAt(i));
        pageLeft(i);
        m_state.ad = m_state.adAll = true;
        m_state.pageSelected = -1;
        clickPages();
        if (!m_state.pages.isEmpty()) {
            if (i < m_state.pages.size())
                m_state.pageSelected = i;
            m_state.focus = Focus::Remove;
        }
    }
    if (m_state.pages.isEmpty()) {
        m_state.rem = m_state.remAll = m_state.upDown = false;
        m_state.pagesScroll = 0;
        m_state.pagesTip.clear();
    }
}

void PageListEditor::movePageUp()
{
    const int i = m_state.pageSelected;
    // No selection, the top page or an index out of range moves nothing; the selection follows the
    // page to its new place.
    if (i <= 0 || i >= m_state.pages.size())
        return;
    swapPages(i - 1, i);
    m_state.pageSelected = i - 1;
}

void PageListEditor::movePageDown()
{
    const int i = m_state.pageSelected;
    // size() - 1 rules out the last page, which cannot go lower; in an empty book it is -1 and
    // every index returns.
    if (i < 0 || i >= m_state.pages.size() - 1)
        return;
    swapPages(i, i + 1);
    m_state.pageSelected = i + 1;
}

void PageListEditor::chooseStartPage(int index)
{
    // The index is stored even when out of range; then the tip is emptied and the key left as it
    // was, while a valid page sets both.
    m_state.startIndex = index;
    const QString text =
        index >= 0 && index < m_state.pages.size() ? m_state.pages.at(index) : QString();
    m_state.startTip = text;
    if (text.isEmpty())
        return;
    m_state.startPageKey = MakeStartPageKey(text);
}

QString PageListEditor::readingStart() const
{
    const QStringList& pages = m_state.pages;
    // The key search returns the first page in reading order whose key matches.
    if (m_state.startIndex >= 0 && m_state.startIndex < pages.size())
        return pages.at(m_state.startIndex);
    if (!m_state.startPageKey.isEmpty()) {
        for (const QString& page : pages)
            if (MakeStartPageKey(page) == m_state.startPageKey)
                return page;
    }
    // Where most generated books begin, whatever place its name sorts to.
    static const QRegularExpression indexPage(QStringLiteral("^index\\.html?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Only a whole name of index.htm or index.html, in any case, matches the anchored pattern, so
    // a name with a folder before it does not.
    for (const QString& page : pages)
        if (indexPage.match(page).hasMatch())
            return page;
    // An empty book gives a null string.
    return pages.value(0);
}

void PageListEditor::reorderPages(const QStringList& order)
{
    // Kept by name, since every index changes with the new order; value() gives a null string for
    // -1.
    const QString start = m_state.pages.value(m_state.startIndex);
    const QString selected = m_state.pages.value(m_state.pageSelected);
    QSet<QString> remaining(m_state.pages.cbegin(), m_state.pages.cend());
    QStringList pages;
    pages.reserve(m_state.pages.size());
    // Removing a name from the set takes it once, so a name that order holds twice adds its page
    // once; with pages a, b, c and order c, x, a the book becomes c, a, b.
    for (const QString& page : order)
        if (remaining.remove(page))
            pages << page;
    for (const QString& page : std::as_const(m_state.pages))
        if (remaining.contains(page))
            pages << page;
    m_state.pages = std::move(pages);
    // indexOf finds the first copy of a name, or -1 when it is gone.
    m_state.startIndex = start.isNull() ? -1 : int(m_state.pages.indexOf(start));
    m_state.pageSelected = selected.isNull() ? -1 : int(m_state.pages.indexOf(selected));
}

void PageListEditor::rebuildAvailable(const QStringList& tickedPages)
{
    // Selections and whether a start page was picked are noted before the lists are replaced.
    const QString availableSelected = m_state.available.value(m_state.availableSelected);
    const QString pageSelected = m_state.pages.value(m_state.pageSelected);
    const bool hadStart = m_state.startIndex >= 0 && m_state.startIndex < m_state.pages.size();
    // With no page in the book every ticked page is offered as it comes, which spares hashing a
    // hundred thousand names after each scan.
    TickedPages after = m_state.pages.isEmpty()
                            ? TickedPages{tickedPages, {}, -1}
                            : keepTickedPages(tickedPages, m_state.pages, m_state.startIndex);
    m_state.available = std::move(after.available);
    m_state.pages = std::move(after.pages);
    m_state.startIndex = after.startIndex;
    // The key belongs to the start page: it goes when the page leaves the book.
    if (hadStart && m_state.startIndex < 0) {
        m_state.startPageKey.clear();
        m_state.startTip.clear();
    }
    // An entry the author had picked stays picked while it stays in its list.
    m_state.availableSelected =
        availableSelected.isNull() ? -1 : int(m_state.available.indexOf(availableSelected));
    // An entry that left its list gives -1 from indexOf, clearing that selection.
    m_state.pageSelected = pageSelected.isNull() ? -1 : int(m_state.pages.indexOf(pageSelected));
    m_state.focus = Focus::Unchanged;
}

void PageListEditor::startScan()
{
    // Cleared so readingStart cannot find a page from before the scan by its key.
    m_state.startPageKey.clear();
    m_state.available.clear();
    m_state.pages.clear();
    m_state.availableSelected = m_state.pageSelected = -1;
    m_state.startIndex = -1;
    m_state.focus = Focus::Unchanged;
    // The four move buttons go off; upDown, tips and scroll ranges are left as they are.
    m_state.adAll = m_state.ad = m_state.remAll = m_state.rem = false;
}

void PageListEditor::finishScan()
{
    m_state.availableScroll = ScrollRange;
    // After a Reload the book may already hold every ticked page.
    m_state.adAll = !m_state.available.isEmpty();
}

void PageListEditor::reset()
{
    startScan();
    m_state.availableTip.clear();
    m_state.pagesTip.clear();
    m_state.startTip.clear();
    // Beyond startScan, a new project also clears the tips and both scroll ranges.
    m_state.availableScroll = m_state.pagesScroll = 0;
}

void PageListEditor::enableListButtons()
{
    m_state.adAll = m_state.remAll = m_state.upDown = true;
}

void PageListEditor::restore(QStringList available, QStringList pages, int startIndex,
                             QString startPageKey)
{
    m_state.available = std::move(available);
    m_state.pages = std::move(pages);
    m_state.availableSelected = m_state.pageSelected = -1;
    // A saved start index outside the restored pages becomes -1, while the key is kept so
    // readingStart can still find its page by name.
    m_state.startIndex = startIndex >= 0 && startIndex < m_state.pages.size() ? startIndex : -1;
    m_state.startPageKey = std::move(startPageKey);
}

void PageListEditor::insertAvailable(const QString& entry)
{
    // upper_bound puts the entry after any that compare equal, keeping the list in m_order for
    // later merges and insertions.
    const auto place =
        std::upper_bound(m_state.available.begin(), m_state.available.end(), entry, m_order);
    m_state.available.insert(place, entry);
}

void PageListEditor::sortAvailable(QStringList& entries) const
{
    m_order.sort(entries);
}

QString MakeStartPageKey(const QString& name)
{
    QString key = name;
    // Only a first character from 0 to 9 starts the replacing: "1.intro_a.htm" gives
    // "1FINTROFAFHTM", while "intro.htm" gives "INTRO.HTM".
    if (!key.isEmpty() && key.front() >= u'0' && key.front() <= u'9') {
        key.replace(u'.', u'F');
        key.replace(u'_', u'F');
    }
    return QLocale::system().toUpper(key);
}
