/*
 * Builds the Files tab. A read-only root folder field sits beside ">>" and Reload buttons, a
 * sortable three-column list of found files fills the middle, and Select All and UnSelect All sit
 * beneath it. Nothing is connected here; the buttons only carry their object names and tips.
 */
#include "FilesTab.h"

#include "app/Widgets.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

FilesTab::FilesTab(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet2"));
    Edit3 = Widgets::lineEdit(
        this, "Edit3", QStringLiteral("Directory containig your HTML files to create EBook from"));
    // Read-only, so the folder text changes only from code, never by typing.
    Edit3->setReadOnly(true);
    HTBut = Widgets::button(this, "HTBut", QStringLiteral(">>"),
                            QStringLiteral("Select folder containig HTML files"));
    // Fixed width keeps the ">>" button small; column 2 of the grid never stretches.
    HTBut->setFixedWidth(32);
    ReldBut = Widgets::button(this, "ReldBut", QStringLiteral("Reload"));

    // Starts with no rows and three columns, one for each header label set next; the tab owns the
    // model.
    m_rows = new QStandardItemModel(0, 3, this);
    m_rows->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Extention"), QStringLiteral("Path")});
    FileListV = new QTreeView(this);
    FileListV->setObjectName(QStringLiteral("FileListV"));
    FileListV->setAccessibleName(QStringLiteral("Files found"));
    FileListV->setModel(m_rows);
    // A flat list: no tree decoration, whole rows selected, nothing edited in place.
    FileListV->setRootIsDecorated(false);
    FileListV->setUniformRowHeights(true);
    FileListV->setSelectionBehavior(QAbstractItemView::SelectRows);
    FileListV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileListV->header()->setSortIndicatorShown(true);
    // The list opens showing Name as sorted ascending.
    FileListV->header()->setSortIndicator(0, Qt::AscendingOrder);
    FileListV->header()->setSectionsClickable(true);
    FileListV->setColumnWidth(0, 180);
    // Path gets no width of its own, since a tree view's last column stretches to fill.
    FileListV->setColumnWidth(1, 80);

    SelAlBut = Widgets::button(this, "SelAlBut", QStringLiteral("Select All"));
    UnSelAlBut = Widgets::button(this, "UnSelAlBut", QStringLiteral("UnSelect All"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    // Row 0 holds the label, field, ">>" and Reload; the list spans all four columns in row 1; the
    // two select buttons sit left in row 2.
    grid->addWidget(Widgets::label(this, QStringLiteral("Ebook root folder"), Edit3, "Label3"), 0,
                    0);
    grid->addWidget(Edit3, 0, 1);
    grid->addWidget(HTBut, 0, 2);
    grid->addWidget(ReldBut, 0, 3);
    grid->addWidget(FileListV, 1, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SelAlBut);
    buttons->addWidget(UnSelAlBut);
    buttons->addStretch();
    grid->addLayout(buttons, 2, 0, 1, 4);
    // Spare width goes to the folder field, spare height to the list.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
}

void FilesTab::apply(const ProjectSettings& settings)
{
    Edit3->setText(settings.pages.path);
    m_rows->removeRows(0, m_rows->rowCount());
}

void FilesTab::readInto(ProjectSettings& settings) const
{
    settings.pages.path = Edit3->text();
    settings.fileListV.clear();
    settings.fileCheckV.clear();
}
