#include "book/ui/LinkCheckWindow.h"

#include "platform/core/Desktop.h"

#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int PathRole = Qt::UserRole;

QString summaryText(const LinkCheckResult& result)
{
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
    connect(m_problems, &QTreeWidget::itemDoubleClicked, this, &LinkCheckWindow::openPage);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_problems, 1);
}

void LinkCheckWindow::showResult(const LinkCheckResult& result, const QString& root)
{
    m_root = root;
    m_summary->setText(summaryText(result));
    m_problems->clear();
    QList<LinkProblem> entries = result.problems;
    for (const LeftOutPage& page : result.leftOut)
        entries << LinkProblem{page.page, QString(), page.reason};
    // By page, each page's links in the order the page holds them.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.page, b.page, Qt::CaseInsensitive) < 0;
    });
    QList<QTreeWidgetItem*> rows;
    rows.reserve(entries.size());
    for (const LinkProblem& entry : entries) {
        auto* row = new QTreeWidgetItem({entry.page, entry.link, entry.problem});
        row->setData(0, PathRole, entry.page);
        row->setToolTip(1, entry.link);
        row->setToolTip(2, entry.problem);
        rows << row;
    }
    m_problems->addTopLevelItems(rows);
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
    relative.replace(u'\\', u'/');
    m_desktop.openFile(QDir::cleanPath(m_root + u'/' + relative));
}
