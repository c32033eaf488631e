/*
 * Saves and loads project settings through IniDocument and ProjectFile, with no window involved.
 * Loading stops at an open error, refuses an existing file that holds no project section, and
 * otherwise returns the settings with the output folder, available list and file rows prepared.
 */
#include "sources/core/ProjectFileIO.h"

#include "project/core/IniDocument.h"
#include "project/core/ProjectFile.h"
#include "sources/core/PageListEditor.h"

QString saveProject(const ProjectSettings& settings, const QString& path)
{
    IniDocument document;
    ProjectFile::write(settings, document);
    return document.close(path);
}

LoadedProject loadProject(const QString& path, ProjectSettings newProject, const FileListSort& sort,
                          const QString& currentFolder)
{
    LoadedProject loaded;
    bool exists = false;
    const IniDocument document = IniDocument::open(path, &loaded.error, &exists);
    // On an open error only the error is set; a missing file reads as empty and marks the project
    // new.
    if (!loaded.error.isEmpty())
        return loaded;
    loaded.isNew = !exists;
    // Some other file given by mistake (a picture, a page, a text) would otherwise open as an
    // empty project, and a save would put one in its place.
    if (exists && !ProjectFile::holdsAProject(document)) {
        loaded.error = QStringLiteral("Cannot open \"%1\": it is not a Quillora project (none of a "
                                      "project's sections is in it).")
                           .arg(path);
        return loaded;
    }
    ProjectFile::Reading reading = ProjectFile::read(document, std::move(newProject));
    loaded.settings = std::move(reading.settings);
    loaded.colorError = std::move(reading.colorError);

    ProjectSettings& s = loaded.settings;
    // Set from the project file's path and currentFolder, replacing what was read.
    s.compile.outputFolder = ProjectFile::outputFolderOf(path, currentFolder);
    sortPageNames(s.availablePages);
    loaded.files.setSortState(sort);
    // The found files move into the list's rows, then foundFiles is cleared so the settings hold
    // no second list.
    loaded.files.addFileRows(std::move(s.foundFiles), s.tickedRows);
    s.foundFiles.clear();
    return loaded;
}
