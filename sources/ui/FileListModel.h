#pragma once

#include "sources/core/FileList.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTreeView>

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
    // Every tick may have changed.
    void ticksChanged();

private:
    FileList& m_list;
};

// Column headers that show the file list's own sort mark: an up-pointing triangle after an
// ascending sort, a down-pointing one after a descending sort.
class FileListHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FileListHeader(QWidget* parent = nullptr);
    void setMark(int column, bool up);
    int markedColumn() const { return m_column; }
    bool markPointsUp() const { return m_up; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int m_column = 0;
    bool m_up = true;
};

// The file list's view: every mouse click in it, on a row or not, is reported after the view has
// handled it, so a tick changed with the mouse counts at once.
class FileListView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;

signals:
    void clickedAnywhere();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
