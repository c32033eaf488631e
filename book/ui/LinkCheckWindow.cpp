/*
 * Shows the result of a link check in its own window: showResult turns a LinkCheckResult's
 * problems and left-out pages into rows of a sortable three-column tree, writes a summary line
 * above it, and refills a filter list with each problem kind and its count. Each row keeps its
 * page path and kind as data on column 0, and its place in the result for breaking sort ties.
 * Double-clicking a row opens that page under the root given to the latest showResult, picking a
 * kind hides the other rows, and Copy puts the visible selected rows on the clipboard as text.
 */
#include "book/ui/LinkCheckWindow.h"

#include "book/core/LinkProblemText.h"
#include "platform/core/Desktop.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QScreen>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Both are stored on column 0: the page path relative to the root, and the kind that
// linkProblemKind gives for the problem text.
constexpr int PathRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;

// A row sorts by its column's text whatever the capitals, and rows that tie keep the order the
// check found them in, whichever way the column sorts: a page's links stay in document order.
class ProblemRow : public QTreeWidgetItem {
public:
    ProblemRow(const LinkProblem& entry, int order)
        : QTreeWidgetItem(QStringList{entry.page, entry.link, entry.problem})
        , m_order(order)
    {
    }

    bool operator<(const QTreeWidgetItem& other) const override
    {
        // Column 0 is used while the row is in no tree.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const int byText = QString::compare(text(column), other.text(column), Qt::CaseInsensitive);
        if (byText != 0)
            return byText < 0;
        // The cast holds because showResult puts only ProblemRow items in the tree.
        const int otherOrder = static_cast<const ProblemRow&>(other).m_order;
        // Qt sorts descending by asking this test with the rows swapped, so the order test flips
        // with the direction and tied rows come out in check order both ways.
        const bool ascending =
            !treeWidget() || treeWidget()->header()->sortIndicatorOrder() == Qt::AscendingOrder;
        return ascending ? m_order < otherOrder : m_order > otherOrder;
    }

private:
    int m_order;
};

QString summaryText(const LinkCheckResult& result)
{
    // Left-out pages count as problems: 2 problems, 1 left-out page, 5 pages and 0 external links
    // give "3 problems found in 5 pages; 0 web or mail addresses, not checked."
    const qsizetype problems = result.problems.size() + result.leftOut.size();
    QString text = problems == 0   ? QStringLiteral("No problems found")
                   : problems == 1 ? QStringLiteral("1 problem found")
                                   : QStringLiteral("%1 problems found").arg(problems);
    text += result.pagesChecked == 1 ? QStringLiteral(" in 1 page")
                                     : QStringLiteral(" in %1 pages").arg(result.pagesChecked);
    text +=
        result.externalLinks == 1
            ? QStringLiteral("; 1 web or mail address, not checked.")
            : QStringLiteral("; %1 web or mail addresses, not checked.").arg(result.externalLinks);
    if (result.stopped)
        text += QStringLiteral(" The check was stopped before its end.");
    return text;
}

} // namespace

LinkCheckWindow::LinkCheckWindow(Desktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("LinkCheckWindow"));
    setWindowTitle(QStringLiteral("Link check"));
    resize(640, 360);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Summary"));
    m_summary->setWordWrap(true);
    m_problems = new QTreeWidget(this);
    m_problems->setObjectName(QStringLiteral("Problems"));
    m_problems->setAccessibleName(QStringLiteral("Link problems"));
    m_problems->setHeaderLabels(
        {QStringLiteral("Page"), QStringLiteral("Link"), QStringLiteral("Problem")});
    m_problems->setRootIsDecorated(false);
    m_problems->setUniformRowHeights(true);
    m_problems->setAlternatingRowColors(true);
    m_problems->header()->setStretchLastSection(true);
    m_problems->setColumnWidth(0, 180);
    m_problems->setColumnWidth(1, 200);
    m_problems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_problems->setSortingEnabled(true);
    m_problems->sortByColumn(0, Qt::AscendingOrder);
    connect(m_problems, &QTreeWidget::itemDoubleClicked, this, &LinkCheckWindow::openPage);

    // Owned by the tree and limited to it: the platform's copy shortcut works only while the tree
    // has focus, and the right-click menu lists the tree's actions. It is enabled only while rows
    // are selected.
    m_copy = new QAction(QStringLiteral("Copy"), m_problems);
    m_copy->setShortcut(QKeySequence::Copy);
    m_copy->setShortcutContext(Qt::WidgetShortcut);
    m_copy->setEnabled(false);
    m_problems->addAction(m_copy);
    m_problems->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_copy, &QAction::triggered, this, &LinkCheckWindow::copySelection);
    connect(m_problems, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_copy->setEnabled(!m_problems->selectedItems().isEmpty()); });

    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("ProblemFilter"));
    m_filter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_filter->setMinimumContentsLength(24);
    auto* filterLabel = new QLabel(QStringLiteral("&Show:"), this);
    filterLabel->setBuddy(m_filter);
    connect(m_filter, &QComboBox::currentIndexChanged, this, &LinkCheckWindow::applyFilter);

    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    auto* top = new QHBoxLayout;
    top->addWidget(m_summary, 1);
    top->addWidget(filterLabel);
    top->addWidget(m_filter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_problems, 1);
}

void LinkCheckWindow::showResult(const LinkCheckResult& result, const QString& root)
{
    // m_root is kept for openPage, which joins it with a row's page path.
    m_root = root;
    m_summary->setText(summaryText(result));
    m_problems->clear();
    // Pages left out of the check become rows with an empty link and their reason as the problem,
    // so they sort, filter and copy like the others.
    QList<LinkProblem> entries = result.problems;
    for (const LeftOutPage& page : result.leftOut)
        entries << LinkProblem{page.page, QString(), page.reason};
    QList<QTreeWidgetItem*> rows;
    rows.reserve(entries.size());
    for (const LinkProblem& entry : entries) {
        // The order is the row's index in entries: problems as the check found them, then left-out
        // pages.
        auto* row = new ProblemRow(entry, int(rows.size()));
        row->setData(0, PathRole, entry.page);
        row->setData(0, KindRole, linkProblemKind(entry.problem));
        row->setToolTip(1, entry.link);
        row->setToolTip(2, entry.problem);
        rows << row;
    }
    // A new result is shown by page first, each page's links in the order the page holds them.
    m_problems->sortByColumn(0, Qt::AscendingOrder);
    // Rows added to a sorting tree go straight to their sorted place, so resetting the sort first
    // undoes any column the user chose for the last result.
    m_problems->addTopLevelItems(rows);
    fillFilter(entries);
    // Centred over the parent's window, or else the primary screen, only when hidden; a window
    // already open stays where the user put it.
    if (!isVisible()) {
        const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        const QRect area =
            over ? over->frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

void LinkCheckWindow::openPage(QTreeWidgetItem* item)
{
    if (!item)
        return;
    QString relative = item->data(0, PathRole).toString();
    // Backslashes become slashes before joining: root "/book" and page "ch\a.html" give
    // "/book/ch/a.html".
    relative.replace(u'\\', u'/');
    m_desktop.openFile(QDir::cleanPath(m_root + u'/' + relative));
}

void LinkCheckWindow::fillFilter(const QList<LinkProblem>& entries)
{
    // QMap keeps kinds in key order, so they follow "All problems" sorted by name; that first
    // entry has no data, and an empty currentData is how applyFilter shows every row.
    QMap<QString, int> kinds;
    for (const LinkProblem& entry : entries)
        ++kinds[linkProblemKind(entry.problem)];
    // Blocked so refilling does not run applyFilter on each change; the new rows are all shown
    // anyway.
    const QSignalBlocker quiet(m_filter);
    m_filter->clear();
    m_filter->addItem(QStringLiteral("All problems (%1)").arg(entries.size()));
    for (auto kind = kinds.cbegin(); kind != kinds.cend(); ++kind)
        m_filter->addItem(QStringLiteral("%1 (%2)").arg(kind.key()).arg(kind.value()), kind.key());
    // With one kind or none, the filter could only show every row, so it is disabled.
    m_filter->setEnabled(kinds.size() > 1);
}

void LinkCheckWindow::applyFilter()
{
    const QString kind = m_filter->currentData().toString();
    for (int i = 0; i < m_problems->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_problems->topLevelItem(i);
        // Hidden rows are deselected too, so the Copy action's enabled state follows the rows that
        // can be seen.
        const bool shown = kind.isEmpty() || row->data(0, KindRole).toString() == kind;
        row->setHidden(!shown);
        if (!shown)
            row->setSelected(false);
    }
}

void LinkCheckWindow::copySelection()
{
    QList<LinkProblem> selected;
    // Rows are read in the tree's current order, so the copied text follows the sort on screen;
    // rows the filter hides are left out even if still selected.
    for (int i = 0; i < m_problems->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_problems->topLevelItem(i);
        if (row->isSelected() && !row->isHidden())
            selected << LinkProblem{row->text(0), row->text(1), row->text(2)};
    }
    if (!selected.isEmpty())
        QGuiApplication::clipboard()->setText(linkProblemsAsText(selected));
}
