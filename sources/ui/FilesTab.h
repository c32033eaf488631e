#pragma once

#include "project/core/ProjectSettings.h"
#include "sources/core/FileList.h"
#include "sources/core/RootFolderScan.h"

#include <QFuture>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class FileListHeader;
class FileListModel;
class FileListView;
class Prompts;
class QLineEdit;
class FocusColouring;
class HoverStyling;
class QPushButton;
class BookHistory;

// The Files tab: the book's root folder and every file found under it, each with a tick. Its
// ticked page files become the Pages tab's available list.
class FilesTab : public QWidget {
    Q_OBJECT
public:
    explicit FilesTab(Prompts& prompts, QWidget* parent = nullptr);
    ~FilesTab() override;

    // The root folder and the file list; a new project has neither.
    void apply(const ProjectSettings& settings);
    void readInto(ProjectSettings& settings) const;
    // The root folder and rows of an opened project, ticked and sorted already.
    void showLoaded(const QString& rootFolder, FileList rows);

    QString rootFolder() const;
    const FileList& fileList() const { return m_list; }

    // Makes `path` the root folder: scans it, ticks every file and rebuilds the available list.
    // The walk runs on a worker thread; this returns at once and scanEnded() follows.
    void loadRootFolder(const QString& path);
    // How many pages the book holds, asked around a Reload to say how many left with their files.
    void setPageCountSource(std::function<qsizetype()> pageCount)
    {
        m_pageCount = std::move(pageCount);
    }
    bool isScanning() const;

    // The tab's fields and buttons take part in the main window's focus and hover styling.
    void registerStyling(FocusColouring& focus, HoverStyling& hover);

    // Every change of ticks, with what the page list did to follow them, for Undo and Redo; the
    // Pages tab's changes are in the same history. A Reload is one step in it; a new root folder
    // and a project shown start it anew.
    BookHistory* history() const { return m_history; }

public slots:
    void chooseRootFolder();
    // Scans the root folder again and keeps the author's work: ticks of the files still there,
    // the sort, and through availableChanged() the book's pages whose files are still there. New
    // files come ticked. The status line says what changed, and Undo takes it back as one step.
    // A Reload stopped, or one that finds no file at all where there were some, leaves all as it
    // was and says why.
    void reloadRootFolder();
    void tickAll();
    void untickAll();
    // A click on a column's header sorts the rows by it.
    void sortByColumn(int column);
    // Hands the Pages tab the ticked page files; a long list is sorted on the worker, with the
    // tabs held off until it is back. Ticks changed, however the author changed them, and Undo
    // and Redo of ticks come here, so the Pages tab follows at once; a click that changes no tick
    // does not, and changes nothing.
    void rebuildAvailableList();
    // Asks a running scan to stop; the rows found so far are kept. Returns at once; scanEnded()
    // follows when they are listed.
    void stopScan();

signals:
    // A scan holds off everything that could start another one or change the lists under it.
    void busyChanged(bool busy);
    // `rescan` when the root folder is read again and the Pages tab keeps its lists.
    void scanStarted(bool rescan);
    void scanProgress(qsizetype filesFound);
    // The ticked page files, sorted, after a scan or a change of ticks: the Pages tab keeps the
    // book's pages among them and offers the rest as its available list.
    void availableChanged(const QStringList& tickedPages);
    // The scan is over, whole or stopped, and its rows are listed; `report` says what the author
    // should know of it (names left out, folders that could not be read, a stop), or is empty.
    void scanEnded(bool foundPages, const QString& report);

private:
    // The rows and the available list they give, as a Reload found or left them.
    struct ListedRows {
        // Shared, not copied: a step of a hundred thousand rows is made and dropped at once.
        std::shared_ptr<const FileList> list;
        QStringList available;
    };
    // Rows whose tick a change turned, by relative name, which outlasts a sort.
    struct TickChange {
        QStringList names;
        bool ticked = false;
    };

    void createFileView();
    // Ticks the author has just turned: the Pages tab follows, and both go in the history as one.
    void recordTicks(const QString& name, QStringList names, bool ticked);
    void showTicks(const TickChange& change);
    // Turns every row's tick to `ticked`, as the author can take back.
    void tickAllRows(bool ticked, const QString& name);
    void layOut();
    void showSortMark();
    void startScan(const QString& path, bool rescan);
    void showScanned(const std::vector<FileRow>& rows);
    // `previous` holds the rows before a Reload, and is null after a new root folder's scan.
    void finishScan(ScanResult result, const std::shared_ptr<const FileList>& previous);
    // The rows of a Reload, merged and shown: the Pages tab follows them, and both go in the
    // history as one step. Returns what the status line says of it.
    QString recordRescan(ScanResult& result, const std::shared_ptr<const FileList>& previous);
    // Rows from the history, shown in the present sort, and the Pages tab following them.
    void showRows(const ListedRows& rows);

    Prompts& m_prompts;
    std::function<qsizetype()> m_pageCount;
    FileList m_list;
    FileListModel* m_model;
    BookHistory* m_history;
    // One piece of work at a time on the worker, a scan or a long sort; its end comes back in a
    // continuation, which clears the flag.
    QFuture<void> m_work;
    bool m_workRunning = false;
    std::atomic_bool m_stop = false;
    bool m_scanning = false;

    QLineEdit* m_rootFolderEdit;
    QPushButton* m_chooseRootFolderButton;
    QPushButton* m_reloadButton;
    FileListView* m_fileView;
    FileListHeader* m_header;
    QPushButton* m_tickAllButton;
    QPushButton* m_untickAllButton;
};
