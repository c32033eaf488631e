#pragma once

#include "book/core/LinkCheck.h"

#include <QWidget>

class Desktop;
class QAction;
class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The links of the book's pages that will not work, one row each (page, link, problem), sorted
// by page at first and by any column whose header is clicked. The rows can be narrowed to one
// kind of problem, and the selected ones copied as text. A double-click opens the page in the
// desktop's browser, where the author can see it; Escape closes the window.
class LinkCheckWindow : public QWidget {
    Q_OBJECT
public:
    explicit LinkCheckWindow(Desktop& desktop, QWidget* parent = nullptr);

    // Shows the result of a check of the book under `root`, the folder the pages' names start
    // from.
    void showResult(const LinkCheckResult& result, const QString& root);

private:
    void openPage(QTreeWidgetItem* item);
    void fillFilter(const QList<LinkProblem>& entries);
    void applyFilter();
    void copySelection();

    Desktop& m_desktop;
    QString m_root;
    QLabel* m_summary;
    QComboBox* m_filter;
    QTreeWidget* m_problems;
    QAction* m_copy;
};
