#pragma once

#include "sources/core/FileList.h"
#include "project/core/ProjectSettings.h"

#include <QWidget>

class FileListHeader;
class FileListModel;
class FileListView;
class Prompts;
class QLineEdit;
class QPushButton;

// The Files tab: the book's root folder and every file found under it, each with a tick. Its
// ticked page files become the Pages tab's available list.
class FilesTab : public QWidget {
    Q_OBJECT
public:
    explicit FilesTab(Prompts& prompts, QWidget* parent = nullptr);

    // The root folder and the file list; a new project has neither.
    void apply(const ProjectSettings& settings);
    void readInto(ProjectSettings& settings) const;

    QString rootFolder() const;
    const FileList& fileList() const { return m_list; }

    // Makes `path` the root folder: scans it, ticks every file and rebuilds the available list.
    // The walk runs on a worker thread; this returns at once and scanEnded() follows.
    void LoadRootFolder(const QString& path);
    bool isScanning() const;
    bool RebuildAvailableList();

public slots:
    void HTButClick();
    void ReldButClick();
    void SelAlButClick();
    void UnSelAlButClick();
    void FileListVColumnClick(int column);
    void FileListVClick();
    // Asks a running scan to stop; the rows found so far are kept. Returns at once; scanEnded()
    // follows when they are listed.
    void stopScan();

signals:
    // A scan holds off everything that could start another one or change the lists under it.
    void busyChanged(bool busy);
    void scanStarted();
    void scanProgress(qsizetype filesFound);
    // The Pages tab's available list, made anew from the ticks and sorted.
    void availableChanged(const QStringList& available);
    // The scan is over, whole or stopped, and its rows are listed; `report` says what the author
    // should know of it (names left out, folders that could not be read, a stop), or is empty.
    void scanEnded(bool foundPages, const QString& report);

private:
    void showSortMark();

    Prompts& m_prompts;
    FileList m_list;
    FileListModel* m_model;

    QLineEdit* Edit3;
    QPushButton* HTBut;
    QPushButton* ReldBut;
    FileListView* FileListV;
    FileListHeader* m_header;
    QPushButton* SelAlBut;
    QPushButton* UnSelAlBut;
};
