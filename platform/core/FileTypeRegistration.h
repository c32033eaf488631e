#pragma once

#include <QString>

// Tells the desktop that project files open in this editor, so that opening one from a file
// manager starts the editor with the file's path as its first argument. Done at every start, so
// the desktop names the program that ran last.
class FileTypeRegistration {
public:
    virtual ~FileTypeRegistration() = default;
    // returns the message to show the author, or an empty text
    virtual QString registerProjectFileType() = 0;
};
