#pragma once

#include "sources/core/FileList.h"
#include "project/core/ProjectSettings.h"

#include <QWidget>

class FileListHeader;
class FileListModel;
class FileListView;
class PagesTab;
class Prompts;
class QLineEdit;
class QPushButton;

// The Files tab: the book's root folder and every file found under it, each with a tick. Its
// ticked page files become the Pages tab's available list.
class FilesTab : public QWidget {
    Q_OBJECT
public:
    FilesTab(Prompts& prompts, PagesTab& pages, QWidget* parent = nullptr);

    // The root folder and the file list; a new project has neither.
    void apply(const ProjectSettings& settings);
    void readInto(ProjectSettings& settings) const;

    QString rootFolder() const;
    const FileList& fileList() const { return m_list; }

    // Makes `path` the root folder: scans it, ticks every file and rebuilds the available list.
    void LoadRootFolder(const QString& path);
    void RebuildAvailableList();

public slots:
    void HTButClick();
    void ReldButClick();
    void SelAlButClick();
    void UnSelAlButClick();
    void FileListVColumnClick(int column);
    void FileListVClick();

signals:
    // A scan holds off everything that could start another one or change the lists under it.
    void busyChanged(bool busy);
    void scanProgress(qsizetype filesFound);

private:
    void showSortMark();

    Prompts& m_prompts;
    PagesTab& m_pages;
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
