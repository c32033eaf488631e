#include "sources/ui/FilesTab.h"

#include "sources/ui/FileListModel.h"
#include "sources/core/FolderScan.h"
#include "sources/core/Pacer.h"
#include "widgets/Widgets.h"
#include "platform/core/Prompts.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FilesTab::FilesTab(Prompts& prompts, QWidget* parent)
    : QWidget(parent)
    , m_prompts(prompts)
    , m_model(new FileListModel(m_list, this))
{
    setObjectName(QStringLiteral("TabSheet2"));
    Edit3 = Widgets::lineEdit(
        this, "Edit3", QStringLiteral("Directory containig your HTML files to create EBook from"));
    Edit3->setReadOnly(true);
    HTBut = Widgets::button(this, "HTBut", QStringLiteral(">>"),
                            QStringLiteral("Select folder containig HTML files"));
    HTBut->setFixedWidth(32);
    ReldBut = Widgets::button(this, "ReldBut", QStringLiteral("Reload"));

    FileListV = new FileListView(this);
    FileListV->setObjectName(QStringLiteral("FileListV"));
    FileListV->setAccessibleName(QStringLiteral("Files found"));
    m_header = new FileListHeader(FileListV);
    m_header->setObjectName(QStringLiteral("FileListVHeader"));
    m_header->setAccessibleName(QStringLiteral("File list columns"));
    FileListV->setHeader(m_header);
    FileListV->setModel(m_model);
    m_header->setSectionsClickable(true); // the tree view turns this off when it takes a model
    FileListV->setRootIsDecorated(false);
    FileListV->setItemsExpandable(false);
    FileListV->setUniformRowHeights(true);
    FileListV->setAllColumnsShowFocus(true);
    FileListV->setSelectionBehavior(QAbstractItemView::SelectRows);
    FileListV->setSelectionMode(QAbstractItemView::SingleSelection);
    FileListV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileListV->setAttribute(Qt::WA_Hover); // hot tracking of the row under the mouse
    FileListV->setColumnWidth(0, 200);
    FileListV->setColumnWidth(1, 80);

    SelAlBut = Widgets::button(this, "SelAlBut", QStringLiteral("Select All"));
    UnSelAlBut = Widgets::button(this, "UnSelAlBut", QStringLiteral("UnSelect All"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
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
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    connect(HTBut, &QPushButton::clicked, this, &FilesTab::HTButClick);
    connect(ReldBut, &QPushButton::clicked, this, &FilesTab::ReldButClick);
    connect(SelAlBut, &QPushButton::clicked, this, &FilesTab::SelAlButClick);
    connect(UnSelAlBut, &QPushButton::clicked, this, &FilesTab::UnSelAlButClick);
    connect(m_header, &QHeaderView::sectionClicked, this, &FilesTab::FileListVColumnClick);
    connect(FileListV, &FileListView::clickedAnywhere, this, &FilesTab::FileListVClick);
    showSortMark();
}

void FilesTab::apply(const ProjectSettings& settings)
{
    Edit3->setText(settings.pages.path);
    m_model->beginChange();
    m_list.clear();
    m_list.addFileRows(settings.fileListV);
    for (int row : settings.fileCheckV)
        if (row >= 0 && row < m_list.size())
            m_list.setTicked(row, true);
    m_model->endChange();
}

void FilesTab::readInto(ProjectSettings& settings) const
{
    settings.pages.path = Edit3->text();
    settings.fileListV.clear();
    settings.fileListV.reserve(m_list.size());
    for (const FileRow& row : m_list.rows())
        settings.fileListV << row.relativeName();
    settings.fileCheckV = m_list.tickedRows();
}

QString FilesTab::rootFolder() const
{
    return Edit3->text();
}

void FilesTab::HTButClick()
{
    if (const auto folder =
            m_prompts.chooseFolder(QStringLiteral("Select a directory containig HTML files...")))
        LoadRootFolder(*folder);
}

void FilesTab::ReldButClick()
{
    if (Edit3->text() != ProjectSettings::NoFolder)
        LoadRootFolder(Edit3->text());
}

void FilesTab::LoadRootFolder(const QString& path)
{
    emit busyChanged(true);
    emit scanStarted();

    // The old rows go before the new sort is set, which spares sorting rows about to be dropped.
    m_model->beginChange();
    m_list.clear();
    m_list.sortForScan();
    m_model->endChange();
    showSortMark();
    Edit3->setText(path);

    QStringList files = ScanFolderTree(path, [this](qsizetype count) {
        emit scanProgress(count);
        QCoreApplication::processEvents();
    });
    m_model->beginChange();
    m_list.addFileRows(std::move(files));
    m_list.setAllTicked(true);
    m_model->endChange();

    const bool found = RebuildAvailableList();
    emit scanEnded(found, QString());
    if (found) {
        emit busyChanged(false);
    } else {
        m_prompts.information(QStringLiteral("No HTML-files found! Try again!"));
        emit busyChanged(false);
        HTBut->setFocus();
    }
}

bool FilesTab::RebuildAvailableList()
{
    // The window repaints meanwhile but takes no input, which could change the rows being read.
    QStringList available;
    Pacer pacer;
    for (const FileRow& row : m_list.rows()) {
        if (pacer.due())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (row.ticked && !row.extention.isEmpty()) {
            QString name = row.relativeName();
            if (isPageFile(name))
                available << std::move(name);
        }
    }
    const bool found = !available.isEmpty();
    emit availableChanged(available);
    return found;
}

bool FilesTab::isScanning() const
{
    return false;
}

void FilesTab::stopScan() {}

void FilesTab::SelAlButClick()
{
    m_list.setAllTicked(true);
    m_model->ticksChanged();
}

void FilesTab::UnSelAlButClick()
{
    m_list.setAllTicked(false);
    m_model->ticksChanged();
}

void FilesTab::FileListVColumnClick(int column)
{
    m_model->beginChange();
    m_list.FileListVColumnClick(column);
    m_model->endChange();
    showSortMark();
}

void FilesTab::FileListVClick()
{
    RebuildAvailableList();
}

void FilesTab::showSortMark()
{
    m_header->setMark(m_list.sortState().markedColumn, m_list.sortState().markUp);
}
