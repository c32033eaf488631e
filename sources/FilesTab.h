#pragma once

#include "project/ProjectSettings.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTreeView;

// The Files tab: the book's root folder and every file found under it, each with a tick.
class FilesTab : public QWidget {
    Q_OBJECT
public:
    explicit FilesTab(QWidget* parent = nullptr);

    // The root folder and the file list; a new project has neither.
    void apply(const ProjectSettings& settings);
    void readInto(ProjectSettings& settings) const;

private:
    QLineEdit* Edit3;
    QPushButton* HTBut;
    QPushButton* ReldBut;
    QTreeView* FileListV;
    QStandardItemModel* m_rows;
    QPushButton* SelAlBut;
    QPushButton* UnSelAlBut;
};
