#pragma once

#include <QString>

// One row of the file list: a file below the root folder, split into the three columns the author
// sees, with its tick.
//
// A row holds its relative file name as one text and finds its columns in it by two lengths, so
// each name is held once: the available list, the page list and the project file share that text
// instead of making copies, and a hundred thousand rows stay small enough to copy between threads.
struct FileRow {
    // Splits a relative file name such as "a\b\notes.txt" into a row, not ticked.
    static FileRow fromRelativeName(QString relativeName);

    // The relative file name again: Path + Name, then "." + Extention when there is one.
    const QString& relativeName() const { return m_relativeName; }

    // File name without its last extension; whole when it ends in ".".
    QStringView nameView() const
    {
        return QStringView(m_relativeName).mid(m_pathLength, m_nameLength);
    }
    // Last extension without its dot, as spelled on disk; empty without a dot.
    QStringView extentionView() const
    {
        const qsizetype start = qsizetype(m_pathLength) + m_nameLength + 1;
        return start < m_relativeName.size() ? QStringView(m_relativeName).mid(start)
                                             : QStringView();
    }
    // Folders below the root, each followed by a backslash; empty at the top.
    QStringView pathView() const { return QStringView(m_relativeName).left(m_pathLength); }

    // Whether the file can be a page of the book (isPageFile), known from the row's making.
    bool isPage() const { return m_page; }

    QString name() const { return nameView().toString(); }
    QString extention() const { return extentionView().toString(); }
    QString path() const { return pathView().toString(); }

private:
    QString m_relativeName;
    // Lengths in UTF-16 units; 31 bits hold any name a file system or a project line can give.
    quint32 m_pathLength : 31 = 0;
    bool m_page : 1 = false;
    quint32 m_nameLength : 31 = 0;

public:
    bool ticked : 1 = false;
};
static_assert(sizeof(FileRow) == sizeof(QString) + 8, "a row is its text and two lengths");

// Whether a relative file name can be a page of the book: its extension, after the last
// backslash, is ".htm", ".html", ".txt" or ".shtml", with any of A to Z in capitals.
bool isPageFile(QStringView relativeName);
