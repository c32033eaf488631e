#pragma once

#include "project/core/ProjectSettings.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// Everything the book build and the link check need, copied from the project on the window's
// thread so that the work can run on another thread without touching the settings.
struct BookInput {
    QString root;            // the root folder as the chooser returned it
    QStringList pages;       // the page list: relative names ("\" between folders), in order
    int startIndex = 0;      // position of the start page in `pages`
    QStringList tickedFiles; // relative names of the ticked rows of the file list
    QString caption;         // the book's title
    QString iconPath;        // the custom icon; empty: none, so the book has no cover
    QString bookFileName;    // the book's file name, without ".epub"
    QString outputFolder;    // where the book is written
    Compression compression = Compression::Medium;
    bool zipWebBook = false; // the web book also as "<bookFileName>.zip"

    static BookInput fromSettings(const ProjectSettings& settings);

    // The file system path of a relative name, for reading it or opening it in a browser.
    QString absolutePath(const QString& relativeName) const;
    // The root folder with "/" between folders and no separator at its end ("/" stays).
    QString rootFolder() const;
    // Where the finished book goes: `<outputFolder>/<bookFileName>.epub`.
    QString bookPath() const;
};

// Told on the worker thread how far the work has got. The link check counts pages, and its
// `total` grows as links lead to more pages; the build counts thousandths of its work.
using BookProgress = std::function<void(qint64 done, qint64 total)>;
// Set from any thread to stop the work; it is read every few milliseconds.
using BookStop = std::atomic_bool;
