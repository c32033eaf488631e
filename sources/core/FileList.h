#pragma once

#include "sources/core/FileRow.h"

#include <QStringList>
#include <vector>

// The sort state of the file list. It lasts as long as the program runs; projects do not keep it.
struct FileListSort {
    enum Column { Name = 0, Extention = 1, Path = 2 };

    int column = Name;
    bool descending = false;
    int factor = 0; // +1 ascending, -1 descending; 0 before any sort, when every pair is equal

    // The header that shows a triangle, and which way it points.
    int markedColumn = Name;
    bool markUp = true;
};

// Every file found under the root folder, kept in the order of the current sort at all times.
class FileList {
public:
    const std::vector<FileRow>& rows() const { return m_rows; }
    qsizetype size() const { return qsizetype(m_rows.size()); }
    const FileRow& row(qsizetype index) const { return m_rows[size_t(index)]; }
    const FileListSort& sortState() const { return m_sort; }
    void setSortState(const FileListSort& sort) { m_sort = sort; }

    void clear() { m_rows.clear(); }
    // Appends one row, not ticked, at its sorted place: after every row it does not go before.
    void addFileRow(const QString& relativeName);
    // The same for many names at once. The result equals adding them one by one, at a fraction of
    // the cost; each name becomes its row's own text. `tickedEntries` are positions in
    // `relativeNames` whose rows come ticked, wherever the sort puts them.
    void addFileRows(QStringList relativeNames, const QList<int>& tickedEntries = {});
    // Rows at their sorted places, as adding them one by one would place them.
    void addRows(std::vector<FileRow> rows);
    // Rows that a running scan has found, shown as they come; the scan's end replaces the whole
    // list with the same rows in sorted order.
    void appendUnsorted(const std::vector<FileRow>& rows);
    QString relativeNameAt(qsizetype index) const { return row(index).relativeName(); }

    void setTicked(qsizetype index, bool ticked) { m_rows[size_t(index)].ticked = ticked; }
    // Whether any row changed.
    bool setAllTicked(bool ticked);
    QList<int> tickedRows() const;
    // The relative names of the ticked rows that can be pages, in display order.
    QStringList tickedPageNames() const;
    // The position of the row with this relative file name, or -1.
    qsizetype indexOf(const QString& relativeName) const;

    // A click on the header of `column`: the same column again turns an ascending sort into a
    // descending one; anything else sorts ascending by the clicked column.
    void sortByColumn(int column);
    // A scan sorts by Name, the direction turning at every scan (as a header click does).
    void sortForScan()
    {
        m_sort.column = FileListSort::Name;
        sortByColumn(FileListSort::Name);
    }
    // Negative when `a` goes before `b` under the current sort.
    int compareRows(const FileRow& a, const FileRow& b) const;

private:
    void sortRows();
    void placeRows(std::vector<quint32>& order);

    std::vector<FileRow> m_rows;
    FileListSort m_sort;
};

// Compares two texts byte by byte with the letters a to z taken as capitals; no other character
// changes, so "_" sorts after every letter. A text that begins the other comes first.
int compareFileTexts(QStringView a, QStringView b);
