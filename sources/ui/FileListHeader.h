#pragma once

#include <QHeaderView>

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
