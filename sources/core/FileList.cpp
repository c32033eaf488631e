#include "sources/core/FileList.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

inline char16_t folded(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

QStringView columnText(const FileRow& row, int column)
{
    switch (column) {
    case FileListSort::Extention:
        return row.extentionView();
    case FileListSort::Path:
        return row.pathView();
    default:
        return row.nameView();
    }
}

} // namespace

int compareFileTexts(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t ca = folded(pa[i]);
        const char16_t cb = folded(pb[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int FileList::compareRows(const FileRow& a, const FileRow& b) const
{
    if (m_sort.factor == 0)
        return 0;
    return m_sort.factor *
           compareFileTexts(columnText(a, m_sort.column), columnText(b, m_sort.column));
}

void FileList::addFileRow(const QString& relativeName)
{
    FileRow row = FileRow::fromRelativeName(relativeName);
    const auto place = std::upper_bound(
        m_rows.begin(), m_rows.end(), row,
        [this](const FileRow& a, const FileRow& b) { return compareRows(a, b) < 0; });
    m_rows.insert(place, std::move(row));
}

void FileList::addFileRows(QStringList relativeNames, const QList<int>& tickedEntries)
{
    const size_t first = m_rows.size();
    m_rows.reserve(first + size_t(relativeNames.size()));
    // Each name becomes its row's own text; the list lets go of it as it goes.
    for (QString& name : relativeNames)
        m_rows.push_back(FileRow::fromRelativeName(std::exchange(name, QString())));
    // Ticks go to the entries they were stored with, before the sort moves them.
    for (int entry : tickedEntries)
        if (entry >= 0 && size_t(entry) < m_rows.size() - first)
            m_rows[first + size_t(entry)].ticked = true;
    // Rows already in place stay sorted; a stable sort of the whole places each new row after its
    // equals, exactly where adding it alone would have put it.
    if (m_sort.factor != 0 && first != m_rows.size())
        sortRows();
}

void FileList::addRows(std::vector<FileRow> rows)
{
    const size_t first = m_rows.size();
    if (first == 0)
        m_rows = std::move(rows);
    else
        m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()),
                      std::make_move_iterator(rows.end()));
    if (m_sort.factor != 0 && first != m_rows.size())
        sortRows();
}

void FileList::appendUnsorted(const std::vector<FileRow>& rows)
{
    m_rows.insert(m_rows.end(), rows.begin(), rows.end());
}

QStringList FileList::tickedPageNames() const
{
    QStringList names;
    // Counted first, so the list takes no more room than its names need.
    const auto offered = [](const FileRow& row) {
        return row.ticked && row.isPage();
    };
    names.reserve(std::count_if(m_rows.cbegin(), m_rows.cend(), offered));
    for (const FileRow& row : m_rows)
        if (offered(row))
            names << row.relativeName(); // the row's own text, not a copy
    return names;
}

qsizetype FileList::indexOf(const QString& relativeName) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].relativeName() == relativeName)
            return qsizetype(i);
    return -1;
}

bool FileList::setAllTicked(bool ticked)
{
    bool changed = false;
    for (FileRow& row : m_rows) {
        changed = changed || row.ticked != ticked;
        row.ticked = ticked;
    }
    return changed;
}

QList<int> FileList::tickedRows() const
{
    QList<int> ticked;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].ticked)
            ticked << int(i);
    return ticked;
}

void FileList::sortByColumn(int column)
{
    if (column == m_sort.column && !m_sort.descending) {
        m_sort.factor = -1;
        m_sort.descending = true;
    } else {
        m_sort.factor = 1;
        m_sort.descending = false;
    }
    m_sort.column = column;
    m_sort.markedColumn = column;
    m_sort.markUp = !m_sort.descending;
    sortRows();
}

void FileList::sortRows()
{
    // The rows' texts lie all over the heap, and a sort that read them at every comparison would
    // wait on memory most of its time. The column's texts are copied once, folded, side by side
    // in the rows' present order, and the sort reads only those.
    const size_t count = m_rows.size();
    std::vector<size_t> start;
    start.reserve(count + 1);
    size_t total = 0;
    for (const FileRow& row : m_rows) {
        start.push_back(total);
        total += size_t(columnText(row, m_sort.column).size());
    }
    start.push_back(total);
    std::vector<char16_t> texts(total);
    for (size_t i = 0; i < count; ++i) {
        const QStringView text = columnText(m_rows[i], m_sort.column);
        std::transform(text.utf16(), text.utf16() + text.size(), texts.begin() + start[i], folded);
    }
    // Folded texts compare unit by unit, the shorter first when it begins the other: the order of
    // compareFileTexts on the rows' own texts.
    const auto text = [&texts, &start](quint32 i) {
        return QStringView(texts.data() + start[i], qsizetype(start[i + 1] - start[i]));
    };
    const auto before = [&text](quint32 a, quint32 b) {
        return text(a).compare(text(b)) < 0;
    };
    std::vector<quint32> order(count);
    std::iota(order.begin(), order.end(), 0u);
    if (m_sort.factor > 0)
        std::stable_sort(order.begin(), order.end(), before);
    else
        std::stable_sort(order.begin(), order.end(),
                         [&before](quint32 a, quint32 b) { return before(b, a); });
    placeRows(order);
}

void FileList::placeRows(std::vector<quint32>& order)
{
    // Row order[k] goes to place k. Each cycle of the permutation is walked once, holding one row
    // aside, so the rows are never copied as a whole; a place done points to itself.
    for (size_t k = 0; k < order.size(); ++k) {
        if (order[k] == k)
            continue;
        FileRow held = std::move(m_rows[k]);
        size_t place = k;
        while (order[place] != k) {
            const size_t from = order[place];
            m_rows[place] = std::move(m_rows[from]);
            order[place] = quint32(place);
            place = from;
        }
        m_rows[place] = std::move(held);
        order[place] = quint32(place);
    }
}
