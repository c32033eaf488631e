#pragma once

#include "project/core/ProjectSettings.h"
#include "sources/core/FileList.h"

// Saving and opening a project file as work that needs no window, so that it can run beside the
// window's thread. What a window then shows of the result stays with the window.

// Writes `settings` to `path` from an empty document; a failed write leaves the old file as it
// was. Returns the message to show, or an empty text.
QString saveProject(const ProjectSettings& settings, const QString& path);

struct LoadedProject {
    ProjectSettings settings;
    // The file list's rows, ticked and in the order of the sort handed in; the settings' own
    // foundFiles is left empty, since these rows stand for it.
    FileList files;
    QString colorError; // the toolbar colour is no colour; the rest was read all the same
    QString error;      // the file could not be read; nothing else is filled in
    bool isNew = false; // no file stood at the path: a new project that takes its name
};

// Reads `path` over `newProject`. No file at `path` reads as an empty one; a file that holds
// none of a project's sections is refused. The output folder
// becomes the project file's folder, and the available list is sorted as the Pages tab keeps it.
LoadedProject loadProject(const QString& path, ProjectSettings newProject, const FileListSort& sort,
                          const QString& currentFolder);
