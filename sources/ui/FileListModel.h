#pragma once

#include "sources/core/FileList.h"

#include <QAbstractTableModel>

// Shows the rows of a FileList in place, without copying them; column 0 carries the tick.
class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FileListModel(FileList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Brackets a change of the whole list (a scan, a sort, an opened project).
    void beginChange() { beginResetModel(); }
    void endChange() { endResetModel(); }
    // Rows of a running scan, added at the end as they come.
    void appendRows(const std::vector<FileRow>& rows);
    // Every tick may have changed; the tab that changed them tells the rest of the window.
    void ticksChanged();

signals:
    // The author ticked or unticked a row with the mouse or a key. Filling the list (a scan, an
    // opened project) is no such change.
    void tickEdited(int row, bool ticked);

private:
    FileList& m_list;
};
