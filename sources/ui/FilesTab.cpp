#include "sources/ui/FilesTab.h"

#include "platform/core/Prompts.h"
#include "sources/ui/BackgroundWork.h"
#include "sources/ui/FileListHeader.h"
#include "sources/ui/FileListModel.h"
#include "sources/ui/FileListView.h"
#include "widgets/FocusColouring.h"
#include "widgets/HoverStyling.h"
#include "widgets/Widgets.h"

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
    HTBut->setAccessibleName(QStringLiteral("Choose the root folder"));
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
    connect(m_model, &FileListModel::ticksEdited, this, &FilesTab::FileListVClick);
    showSortMark();
}

namespace {

// Up to this many rows the available list is rebuilt at once; beyond it, sorting the names would
// keep the window from its events for too long, so the worker does it.
constexpr qsizetype RebuildInPlaceLimit = 20000;

const QString NoPagesMessage = QStringLiteral("No HTML-files found! Try again!");

} // namespace

FilesTab::~FilesTab()
{
    // The scan's worker reads the stop flag and hands its batches to this tab.
    m_stop = true;
    m_work.waitForFinished();
}

void FilesTab::apply(const ProjectSettings& settings)
{
    Edit3->setText(settings.pages.rootFolder);
    m_model->beginChange();
    m_list.clear();
    m_list.addFileRows(settings.foundFiles, settings.tickedRows);
    m_model->endChange();
}

void FilesTab::showLoaded(const QString& rootFolder, FileList rows)
{
    Edit3->setText(rootFolder);
    m_model->beginChange();
    m_list = std::move(rows);
    m_model->endChange();
    showSortMark();
}

void FilesTab::readInto(ProjectSettings& settings) const
{
    settings.pages.rootFolder = Edit3->text();
    settings.foundFiles.clear();
    settings.foundFiles.reserve(m_list.size());
    for (const FileRow& row : m_list.rows())
        settings.foundFiles << row.relativeName();
    settings.tickedRows = m_list.tickedRows();
}

QString FilesTab::rootFolder() const
{
    return Edit3->text();
}

bool FilesTab::isScanning() const
{
    return m_scanning;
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
    if (m_workRunning)
        return;
    if (!isUsableRootFolder(path)) {
        m_prompts.information(
            QStringLiteral(
                "The folder \"%1\" cannot be a book's root folder: its path holds a "
                "backslash, a line break or a name that is not UTF-8. Rename it or choose another.")
                .arg(path));
        return;
    }
    m_scanning = true;
    m_stop = false;
    emit busyChanged(true);
    emit scanStarted();

    // The old rows go before the new sort is set, which spares sorting rows about to be dropped.
    m_model->beginChange();
    m_list.clear();
    m_list.sortForScan();
    m_model->endChange();
    showSortMark();
    Edit3->setText(path);

    const FileListSort sort = m_list.sortState();
    m_workRunning = true;
    m_work = runInBackground(
        this,
        [this, path, sort] {
            ScanControl control;
            control.stop = &m_stop;
            control.batch = [this](std::vector<FileRow> batch) {
                QMetaObject::invokeMethod(
                    this, [this, batch = std::move(batch)] { showScanned(batch); },
                    Qt::QueuedConnection);
            };
            return scanRootFolder(path, sort, control);
        },
        [this](ScanResult result) {
            m_workRunning = false;
            finishScan(std::move(result));
        });
}

void FilesTab::showScanned(const std::vector<FileRow>& rows)
{
    if (!m_scanning)
        return;
    m_model->appendRows(rows);
    emit scanProgress(m_list.size());
}

void FilesTab::finishScan(ScanResult result)
{
    m_model->beginChange();
    m_list = std::move(result.list);
    m_model->endChange();
    emit availableChanged(result.available);

    const bool found = !result.available.isEmpty();
    // A scan the author stopped has said why it holds no pages.
    const bool stopped = result.outcome.stopped || m_stop;
    m_scanning = false;
    emit scanEnded(found, result.outcome.report());
    if (found || stopped) {
        emit busyChanged(false);
    } else {
        m_prompts.information(NoPagesMessage);
        emit busyChanged(false);
        HTBut->setFocus();
    }
}

void FilesTab::stopScan()
{
    if (m_scanning)
        m_stop = true;
}

void FilesTab::RebuildAvailableList()
{
    if (m_workRunning)
        return;
    if (m_list.size() <= RebuildInPlaceLimit) {
        emit availableChanged(availableNames(m_list));
        return;
    }
    // The rows cannot change meanwhile: the tabs are held off until the names are back.
    emit busyChanged(true);
    m_workRunning = true;
    m_work = runInBackground(
        this, [list = m_list] { return availableNames(list); },
        [this](const QStringList& available) {
            m_workRunning = false;
            emit availableChanged(available);
            emit busyChanged(false);
        });
}

void FilesTab::SelAlButClick()
{
    if (m_list.setAllTicked(true))
        m_model->ticksChanged();
}

void FilesTab::UnSelAlButClick()
{
    if (m_list.setAllTicked(false))
        m_model->ticksChanged();
}

void FilesTab::FileListVColumnClick(int column)
{
    // The file the author had selected stays selected and in view wherever the sort puts it.
    const QModelIndex current = FileListV->currentIndex();
    const bool selected =
        current.isValid() && FileListV->selectionModel()->isRowSelected(current.row());
    const QString selectedName = selected ? m_list.GetRowFileName(current.row()) : QString();
    m_model->beginChange();
    m_list.FileListVColumnClick(column);
    m_model->endChange();
    showSortMark();
    if (selected) {
        const QModelIndex moved = m_model->index(int(m_list.indexOf(selectedName)), 0);
        FileListV->selectionModel()->setCurrentIndex(moved, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        FileListV->scrollTo(moved);
    }
}

void FilesTab::FileListVClick()
{
    RebuildAvailableList();
}

void FilesTab::showSortMark()
{
    m_header->setMark(m_list.sortState().markedColumn, m_list.sortState().markUp);
}

void FilesTab::registerStyling(FocusColouring&, HoverStyling& hover)
{
    FocusColouring::addFixedField(Edit3);
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(HTBut), static_cast<QAbstractButton*>(ReldBut),
          static_cast<QAbstractButton*>(SelAlBut), static_cast<QAbstractButton*>(UnSelAlBut)})
        hover.addButton(button, HoverStyling::Group::Lists);
    hover.addResetSurface(this, HoverStyling::Group::Lists);
}
