/*
 * Runs the Files tab. It picks a root folder and scans it on Qt's thread pool, while the rows
 * arrive in batches on the window's thread. Ticks, sorts and Reloads are kept in the BookHistory
 * the tab shares with its window. m_workRunning allows only one background job at a time, a scan
 * or a rebuild of the available names, and m_work holds it so the destructor can wait. A scan ends
 * in finishScan, which puts the previous rows back, records a Reload as one undo step, or takes
 * the new list outright; changes of rows and ticks reach the rest of the window through
 * availableChanged.
 */
#include "sources/ui/FilesTab.h"

#include "platform/core/EditorMemory.h"
#include "platform/core/Prompts.h"
#include "sources/ui/BackgroundWork.h"
#include "sources/ui/BookHistory.h"
#include "sources/ui/FileListHeader.h"
#include "sources/ui/FileListModel.h"
#include "sources/ui/FileListView.h"
#include "sources/ui/UndoActions.h"
#include "sources/ui/UndoableChange.h"
#include "widgets/FocusColouring.h"
#include "widgets/HoverStyling.h"
#include "widgets/Widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <algorithm>
#include <utility>

// BookHistory::of looks up the tab's window at this point, so the tab shares one history with the
// other tabs only if it is built with its parent already in place.
FilesTab::FilesTab(Prompts& prompts, QWidget* parent)
    : QWidget(parent)
    , m_prompts(prompts)
    , m_model(new FileListModel(m_list, this))
    , m_history(BookHistory::of(this))
{
    setObjectName(QStringLiteral("TabSheet2"));
    m_rootFolderEdit = Widgets::lineEdit(
        this, "Edit3", QStringLiteral("Directory containig your HTML files to create EBook from"));
    m_rootFolderEdit->setReadOnly(true);
    m_chooseRootFolderButton = Widgets::button(
        this, "HTBut", QStringLiteral(">>"), QStringLiteral("Select folder containig HTML files"));
    m_chooseRootFolderButton->setFixedWidth(Widgets::designed(this, 32));
    m_chooseRootFolderButton->setAccessibleName(QStringLiteral("Choose the root folder"));
    m_reloadButton = Widgets::button(this, "ReldBut", QStringLiteral("Reload"));
    createFileView();
    m_tickAllButton = Widgets::button(this, "SelAlBut", QStringLiteral("Select All"));
    m_untickAllButton = Widgets::button(this, "UnSelAlBut", QStringLiteral("UnSelect All"));
    layOut();

    connect(m_chooseRootFolderButton, &QPushButton::clicked, this, &FilesTab::chooseRootFolder);
    connect(m_reloadButton, &QPushButton::clicked, this, &FilesTab::reloadRootFolder);
    connect(m_tickAllButton, &QPushButton::clicked, this, &FilesTab::tickAll);
    connect(m_untickAllButton, &QPushButton::clicked, this, &FilesTab::untickAll);
    connect(m_header, &QHeaderView::sectionClicked, this, &FilesTab::sortByColumn);
    // An edit the author makes in the view becomes one undo step, named after its direction. It
    // holds the row's relative name rather than its number, so later sorts do not break it.
    connect(m_model, &FileListModel::tickEdited, this, [this](int row, bool ticked) {
        recordTicks(ticked ? QStringLiteral("Tick") : QStringLiteral("Untick"),
                    {m_list.relativeNameAt(row)}, ticked);
    });
    addUndoCommands(this, m_history, {m_fileView});
    // The header shows the mark of the list's initial sort state before any scan has run.
    showSortMark();
}

void FilesTab::createFileView()
{
    m_fileView = new FileListView(this);
    m_fileView->setObjectName(QStringLiteral("FileListV"));
    m_fileView->setAccessibleName(QStringLiteral("Files found"));
    m_header = new FileListHeader(m_fileView);
    m_header->setObjectName(QStringLiteral("FileListVHeader"));
    m_header->setAccessibleName(QStringLiteral("File list columns"));
    m_fileView->setHeader(m_header);
    m_fileView->setModel(m_model);
    m_header->setSectionsClickable(true); // the tree view turns this off when it takes a model
    m_fileView->setRootIsDecorated(false);
    m_fileView->setItemsExpandable(false);
    m_fileView->setUniformRowHeights(true);
    m_fileView->setAllColumnsShowFocus(true);
    m_fileView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fileView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_fileView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fileView->setAttribute(Qt::WA_Hover); // hot tracking of the row under the mouse
    m_fileView->setColumnWidth(0, Widgets::designed(this, 200));
    m_fileView->setColumnWidth(1, Widgets::designed(this, 80));
}

void FilesTab::layOut()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    grid->addWidget(
        Widgets::label(this, QStringLiteral("Ebook root folder"), m_rootFolderEdit, "Label3"), 0,
        0);
    grid->addWidget(m_rootFolderEdit, 0, 1);
    grid->addWidget(m_chooseRootFolderButton, 0, 2);
    grid->addWidget(m_reloadButton, 0, 3);
    grid->addWidget(m_fileView, 1, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_tickAllButton);
    buttons->addWidget(m_untickAllButton);
    buttons->addStretch();
    grid->addLayout(buttons, 2, 0, 1, 4);
    // The path field in column 1 takes the spare width, and the file list in row 1 takes the spare
    // height.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
}

namespace {

// Up to this many rows the available list is rebuilt at once; beyond it, sorting the names would
// keep the window from its events for too long, so the worker does it.
constexpr qsizetype RebuildInPlaceLimit = 20000;

// Shown only when a scan ends having found no page file, was not stopped, and kept no earlier
// list.
const QString NoPagesMessage = QStringLiteral("No HTML-files found! Try again!");

} // namespace

FilesTab::~FilesTab()
{
    // The scan's worker reads the stop flag and hands its batches to this tab.
    m_stop = true;
    // The flag is set before the wait, so a running scan ends early rather than walking the rest
    // of the folder while the destructor blocks.
    m_work.waitForFinished();
}

// The history is cleared because its steps name rows of the list being replaced. The rows are
// rebuilt from the saved names and ticks inside a reset of the model.
void FilesTab::apply(const ProjectSettings& settings)
{
    m_history->clear();
    m_rootFolderEdit->setText(settings.pages.rootFolder);
    m_model->beginChange();
    m_list.clear();
    m_list.addFileRows(settings.foundFiles, settings.tickedRows);
    m_model->endChange();
}

// Like apply, but it moves in a list that is already built, with its own sort state, so the header
// mark is refreshed afterwards.
void FilesTab::showLoaded(const QString& rootFolder, FileList rows)
{
    m_history->clear();
    m_rootFolderEdit->setText(rootFolder);
    m_model->beginChange();
    m_list = std::move(rows);
    m_model->endChange();
    showSortMark();
}

// Names are saved in the list's current order, sort included, and the ticks are read from the same
// list.
void FilesTab::readInto(ProjectSettings& settings) const
{
    settings.pages.rootFolder = m_rootFolderEdit->text();
    settings.foundFiles.clear();
    settings.foundFiles.reserve(m_list.size());
    for (const FileRow& row : m_list.rows())
        settings.foundFiles << row.relativeName();
    settings.tickedRows = m_list.tickedRows();
}

QString FilesTab::rootFolder() const
{
    return m_rootFolderEdit->text();
}

bool FilesTab::isScanning() const
{
    return m_scanning;
}

void FilesTab::chooseRootFolder()
{
    if (const auto folder =
            m_prompts.chooseFolder(QStringLiteral("Select a directory containig HTML files..."),
                                   QString::fromLatin1(EditorMemory::RootFolderChooser)))
        loadRootFolder(*folder);
}

void FilesTab::reloadRootFolder()
{
    // Reload does nothing while the field still holds ProjectSettings::NoFolder.
    if (m_rootFolderEdit->text() != ProjectSettings::NoFolder)
        startScan(m_rootFolderEdit->text(), true);
}

void FilesTab::loadRootFolder(const QString& path)
{
    startScan(path, false);
}

void FilesTab::startScan(const QString& path, bool rescan)
{
    // While a scan or a rebuild of names runs on the worker, a new request is dropped rather than
    // queued.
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
    // Only a new root folder clears the history; a Reload becomes a step of its own in
    // recordRescan.
    if (!rescan)
        m_history->clear();
    m_scanning = true;
    // The flag is reset here, so a stop requested during an earlier scan does not end this one.
    m_stop = false;
    emit busyChanged(true);
    emit scanStarted(rescan);

    // A Reload merges its scan with the rows the author has ticked, on the worker; the worker
    // and the history share them unchanged. A new root folder's rows go before the new sort is
    // set, which spares sorting rows about to be dropped.
    std::shared_ptr<const FileList> previous;
    m_model->beginChange();
    if (rescan)
        previous = std::make_shared<const FileList>(std::exchange(m_list, FileList()));
    else
        m_list.sortForScan();
    m_list.clear();
    if (previous)
        m_list.setSortState(previous->sortState());
    m_model->endChange();
    showSortMark();
    m_rootFolderEdit->setText(path);

    // The sort is copied for the worker, which must not read m_list while batches are appended to
    // it on this thread.
    const FileListSort sort = m_list.sortState();
    m_workRunning = true;
    m_work = runInBackground(
        this,
        [this, path, sort, previous] {
            ScanControl control;
            // The worker polls m_stop, which stopScan and the destructor set from this thread.
            control.stop = &m_stop;
            control.batch = [this](std::vector<FileRow> batch) {
                // Each batch is queued to this tab's thread with the tab as context, so batches
                // are shown in the order they were found and are dropped if the tab is gone.
                QMetaObject::invokeMethod(
                    this, [this, batch = std::move(batch)] { showScanned(batch); },
                    Qt::QueuedConnection);
            };
            // A Reload merges the folder's files with the previous rows, while a new folder is
            // scanned in the sort fixed above.
            return previous ? rescanRootFolder(path, *previous, control)
                            : scanRootFolder(path, sort, control);
        },
        [this, previous](ScanResult result) {
            // The guard is cleared before finishScan, so any work started from what finishScan
            // sets off is not refused.
            m_workRunning = false;
            finishScan(std::move(result), previous);
        });
}

void FilesTab::showScanned(const std::vector<FileRow>& rows)
{
    // A batch that arrives after finishScan has run is dropped, rather than appended to the final
    // list.
    if (!m_scanning)
        return;
    m_model->appendRows(rows);
    // Progress counts every row shown so far, not just this batch.
    emit scanProgress(m_list.size());
}

void FilesTab::finishScan(ScanResult result, const std::shared_ptr<const FileList>& previous)
{
    QString report = result.outcome.report();
    // A stopped Reload has not reached every file, and one that found none has most likely not
    // reached the folder (moved, renamed, on a drive not mounted): the files it did not see are
    // not gone, and their pages stay. The rows go back as they were.
    const bool stopped = result.outcome.stopped || m_stop;
    // Example: a Reload of 120 rows that now finds 0 keeps the 120. A first scan that finds
    // nothing has no previous list, and nothing is kept.
    const bool foundNone = previous && previous->size() > 0 && result.list.size() == 0;
    const bool keep = previous && (stopped || foundNone);
    QString keptMessage;
    if (keep) {
        m_model->beginChange();
        // The old rows come back with their ticks and sort. No history step is made, and
        // availableChanged is not sent, since none was sent when startScan emptied the list.
        m_list = *previous;
        m_model->endChange();
        const QString folder = m_rootFolderEdit->text();
        if (stopped) {
            report = QStringLiteral("Reload stopped: the file list and the pages are as they were");
        } else if (result.readNothing()) {
            report = QStringLiteral("Reload could not read the root folder: the file list and the "
                                    "pages are as they were");
            keptMessage = QStringLiteral("The root folder \"%1\" cannot be read: it may have been "
                                         "moved, renamed or removed. The file list and the pages "
                                         "are kept as they were.")
                              .arg(folder);
        } else {
            report = QStringLiteral("Reload found the root folder empty: the file list and the "
                                    "pages are as they were");
            keptMessage = QStringLiteral("The root folder \"%1\" holds no file now; if it is on a "
                                         "drive, the drive may not be mounted. The file list and "
                                         "the pages are kept as they were.")
                              .arg(folder);
        }
    } else if (previous) {
        // The Reload's changes lead the report, followed by the scan's own report after a
        // semicolon when it has one.
        const QString changes = recordRescan(result, previous);
        report = report.isEmpty() ? changes : changes + QStringLiteral("; ") + report;
    } else {
        // The new rows replace the list outright. With the history already cleared in startScan,
        // they make no undo step.
        m_model->beginChange();
        m_list = std::move(result.list);
        m_model->endChange();
        emit availableChanged(result.available);
    }

    // After a Reload the author may have unticked every page file: they are still found.
    const bool found = (!keep && !result.available.isEmpty()) ||
                       std::any_of(m_list.rows().cbegin(), m_list.rows().cend(),
                                   [](const FileRow& row) { return row.isPage(); });
    // m_scanning falls before scanEnded, so its handlers see the scan over, and any batch still
    // queued is dropped.
    m_scanning = false;
    emit scanEnded(found, report);
    // In each branch busyChanged(false) comes only after the message box, so the tabs stay held
    // off while it is shown.
    if (!keptMessage.isEmpty()) {
        m_prompts.information(keptMessage);
        emit busyChanged(false);
    } else if (found || stopped) {
        // A scan the author stopped has said why it holds no pages.
        emit busyChanged(false);
    } else {
        m_prompts.information(NoPagesMessage);
        emit busyChanged(false);
        // After a folder with no pages, the focus goes to the folder chooser, the next thing to
        // try.
        m_chooseRootFolderButton->setFocus();
    }
}

QString FilesTab::recordRescan(ScanResult& result, const std::shared_ptr<const FileList>& previous)
{
    // Without a page counter, the count is 0 before and after, so pagesGone comes out 0.
    const auto pageCount = [this] {
        return m_pageCount ? m_pageCount() : 0;
    };
    // Pages are counted before the new rows go in and again after the step is pushed: 40 before
    // and 37 after makes pagesGone 3.
    const qsizetype pagesBefore = pageCount();
    m_model->beginChange();
    m_list = std::move(result.list);
    m_model->endChange();
    showSortMark();
    const QString name = QStringLiteral("Reload");
    // availableChanged goes out inside the Reload bracket and before the rows' own record, so
    // whatever the page list does in answer joins this step, and Undo takes the rows back first.
    m_history->beginTicks(name);
    emit availableChanged(result.available);
    // The step holds the old and the new list as shared copies, each with the names that were
    // available beside it, and shows either side through showRows.
    m_history->push(
        new UndoableChange<ListedRows>(name, {previous, std::move(result.previousAvailable)},
                                       {std::make_shared<const FileList>(m_list), result.available},
                                       [this](const ListedRows& rows) { showRows(rows); }));
    m_history->endTicks();
    result.changes.pagesGone = pagesBefore - pageCount();
    return result.changes.text();
}

void FilesTab::showRows(const ListedRows& rows)
{
    const FileListSort& sort = m_list.sortState();
    const FileListSort& kept = rows.list->sortState();
    m_model->beginChange();
    // The step's own order is taken only when it was sorted by the same column in the same
    // direction as the list now. Otherwise its rows are added to the emptied current list, which
    // keeps the current sort.
    if (kept.column == sort.column && kept.factor == sort.factor) {
        m_list = *rows.list;
    } else {
        // A header clicked since the step was made has the last word on the order.
        m_list.clear();
        m_list.addRows(rows.list->rows());
    }
    m_model->endChange();
    // The names come sorted with the step: a long list is not sorted again on the worker, whose
    // answer would come after the Pages tab has shown its own part of the step.
    emit availableChanged(rows.available);
}

void FilesTab::stopScan()
{
    // Only a running scan takes the flag; a rebuild of names on the worker has no way to be
    // stopped.
    if (m_scanning)
        m_stop = true;
}

void FilesTab::rebuildAvailableList()
{
    // While other work runs on the worker, the rebuild is skipped.
    if (m_workRunning)
        return;
    // With the limit at 20000, a list of 20000 rows is rebuilt here, and one of 20001 goes to the
    // worker.
    if (m_list.size() <= RebuildInPlaceLimit) {
        emit availableChanged(availableNames(m_list));
        return;
    }
    // The rows cannot change meanwhile: the tabs are held off until the names are back.
    emit busyChanged(true);
    m_workRunning = true;
    // The worker gets its own copy of the list, so it never reads m_list, which stays with this
    // thread.
    m_work = runInBackground(
        this, [list = m_list] { return availableNames(list); },
        [this](const QStringList& available) {
            m_workRunning = false;
            emit availableChanged(available);
            emit busyChanged(false);
        });
}

void FilesTab::tickAll()
{
    tickAllRows(true, QStringLiteral("Select All"));
}

void FilesTab::untickAll()
{
    tickAllRows(false, QStringLiteral("UnSelect All"));
}

void FilesTab::tickAllRows(bool ticked, const QString& name)
{
    // The names are gathered before setAllTicked, so the step holds only the rows that change:
    // Select All over 10 rows with 3 unticked records those 3.
    QStringList turned;
    for (const FileRow& row : m_list.rows())
        if (row.ticked != ticked)
            turned << row.relativeName();
    // When setAllTicked returns false, no signal goes out and no step is recorded.
    if (!m_list.setAllTicked(ticked))
        return;
    m_model->ticksChanged();
    recordTicks(name, std::move(turned), ticked);
}

void FilesTab::recordTicks(const QString& name, QStringList names, bool ticked)
{
    m_history->beginTicks(name);
    // A rebuild done in place sends its names inside the bracket and before the tick record, so
    // the page list's answer joins the same step and Undo reverses it after the ticks. A rebuild
    // handed to the worker sends its names only later.
    rebuildAvailableList();
    // The undo side holds the same names with the opposite tick, and showTicks applies either
    // side.
    m_history->push(
        new UndoableChange<TickChange>(name, {names, !ticked}, {names, ticked},
                                       [this](const TickChange& change) { showTicks(change); }));
    m_history->endTicks();
}

void FilesTab::showTicks(const TickChange& change)
{
    // A set makes each lookup quick, so a step naming n files over m rows costs about m lookups
    // rather than m times n.
    const QSet<QString> names(change.names.cbegin(), change.names.cend());
    for (qsizetype i = 0; i < m_list.size(); ++i)
        if (names.contains(m_list.relativeNameAt(i)))
            m_list.setTicked(i, change.ticked);
    m_model->ticksChanged();
    rebuildAvailableList();
}

void FilesTab::sortByColumn(int column)
{
    // The file the author had selected stays selected and in view wherever the sort puts it.
    const QModelIndex current = m_fileView->currentIndex();
    // A current row is followed only when it is also selected.
    const bool selected =
        current.isValid() && m_fileView->selectionModel()->isRowSelected(current.row());
    // The row is remembered by relative name, since the sort changes row numbers.
    const QString selectedName = selected ? m_list.relativeNameAt(current.row()) : QString();
    m_model->beginChange();
    m_list.sortByColumn(column);
    m_model->endChange();
    showSortMark();
    if (selected) {
        const QModelIndex moved = m_model->index(int(m_list.indexOf(selectedName)), 0);
        m_fileView->selectionModel()->setCurrentIndex(moved, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        m_fileView->scrollTo(moved);
    }
}

void FilesTab::showSortMark()
{
    // The mark comes from the list's own sort state, so after a load or a Reload the header shows
    // the order the rows actually have.
    m_header->setMark(m_list.sortState().markedColumn, m_list.sortState().markUp);
}

void FilesTab::registerStyling(FocusColouring&, HoverStyling& hover)
{
    // The read-only folder field is registered as a fixed field, and the four buttons and the tab
    // itself join the Lists hover group.
    FocusColouring::addFixedField(m_rootFolderEdit);
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_chooseRootFolderButton),
                                    static_cast<QAbstractButton*>(m_reloadButton),
                                    static_cast<QAbstractButton*>(m_tickAllButton),
                                    static_cast<QAbstractButton*>(m_untickAllButton)})
        hover.addButton(button, HoverStyling::Group::Lists);
    hover.addResetSurface(this, HoverStyling::Group::Lists);
}
