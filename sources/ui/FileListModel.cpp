/*
 * Presents a FileList as a flat table of three columns, reading each cell straight from the list
 * by row number, with the tick in column 0 only. setData writes a tick into the list and is the
 * only place that emits tickEdited. The owner reports the changes it makes to the list itself
 * through beginChange and endChange, appendRows and ticksChanged, so that the views follow.
 */
#include "sources/ui/FileListModel.h"

FileListModel::FileListModel(FileList& list, QObject* parent)
    : QAbstractTableModel(parent)
    , m_list(list)
{
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent asks for the children of a row, and a flat table has none.
    return parent.isValid() ? 0 : int(m_list.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const FileRow& row = m_list.row(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            return row.name();
        case 1:
            return row.extention();
        default:
            return row.path();
        }
    }
    if (role == Qt::CheckStateRole && index.column() == 0)
        return row.ticked ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != 0)
        return false;
    const bool ticked = value.value<Qt::CheckState>() == Qt::Checked;
    // A tick set to the state it already has still reports success, but emits no signal, so no
    // empty undo step is recorded.
    if (m_list.row(index.row()).ticked == ticked)
        return true;
    // The list changes before the signals go out, so the views and the tickEdited handler read the
    // new tick.
    m_list.setTicked(index.row(), ticked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit tickEdited(index.row(), ticked);
    return true;
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags; // the root holds the rows; it is no row itself
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const titles[] = {"Name", "Extention", "Path"};
    return QString::fromLatin1(titles[section]);
}

void FileListModel::appendRows(const std::vector<FileRow>& rows)
{
    if (rows.empty())
        return;
    const int first = int(m_list.size());
    // Rows are announced by position: with 10 rows held and 3 coming, they are rows 10 to 12.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_list.appendUnsorted(rows);
    endInsertRows();
}

void FileListModel::ticksChanged()
{
    // An empty list has no index 0 to span, so nothing is emitted.
    if (m_list.size() > 0)
        emit dataChanged(index(0, 0), index(int(m_list.size()) - 1, 0), {Qt::CheckStateRole});
}
