#pragma once

#include "project/core/ProjectSettings.h"

class IniDocument;

// The mapping between a project's settings and the sections and keys of its file. Windows and
// files stay outside: the callers open, show and close.
namespace ProjectFile {

// Writes every setting in the file's fourteen steps, into an empty document.
void write(const ProjectSettings& settings, IniDocument& document);

struct Reading {
    ProjectSettings settings;
    // "'%s' is not a valid integer value" when the stored toolbar colour is no colour; the colour
    // text is kept all the same, so that saving again writes it back.
    QString colorError;
};

// Reads a document over `newProject`, the settings of a new project: a key the file lacks keeps
// its reading default, which is not always the new project's value. The output folder is left to
// the caller, which knows the file's path.
Reading read(const IniDocument& document, ProjectSettings newProject);

// Whether a document holds at least one of the sections a project file is made of.
bool holdsAProject(const IniDocument& document);

// The output folder of a project opened from `path`: its folder, letters as they are. A bare
// file name or a relative path lies in `currentFolder`.
QString outputFolderOf(const QString& path, const QString& currentFolder);

// The name a file dialog returned, with ".qlp" added when it was typed without it; the name of a
// file that exists, which an open dialog may pick whatever its ending, is taken as it stands.
QString withExtension(const QString& name, bool existingFile);

// The path as the status bar shows it, with A to Z made small.
QString statusPath(const QString& path);

} // namespace ProjectFile
