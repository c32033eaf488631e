#pragma once

#include <QString>

// Where the user keeps documents; empty when the desktop names no such folder.
class DocumentsFolder {
public:
    virtual ~DocumentsFolder() = default;
    virtual QString path() const = 0;
};

// The default output folder of a book: the documents folder without a trailing separator, or the
// home folder when there is none.
QString DefaultOutputFolder(const DocumentsFolder& documents);
