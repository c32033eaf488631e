#pragma once

#include "book/core/BookInput.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

// What the book can make of the files that addresses lead to. Asked from every thread that
// converts pages; each file is looked at once.
class LinkTargets {
public:
    struct Fate {
        bool usable = false;
        QString problem; // why the book cannot hold the file, in plain words; empty when usable
    };

    explicit LinkTargets(const BookInput& input);

    // A file an address leads to: it must be a regular file under the root folder, ticked, and
    // a picture the book turns into PNG must decode.
    Fate fate(const QString& relativeName);
    // Whether a file is text a reader can read as a page (sources, notes, data), by its MIME type.
    bool isTextLike(const QString& relativeName);
    // Pictures turned into PNG on the way, by relative name.
    QHash<QString, QByteArray> takePngs();
    // Why a page of the page list cannot be read; empty when it can.
    QString pageProblem(const QString& relativeName);

private:
    Fate look(const QString& relativeName);
    QString missingText(const QString& relativeName);
    QString outsideText(const QString& relativeName) const;

    const BookInput& m_input;
    QString m_root; // the root folder with every link in its path followed
    QSet<QString> m_ticked;
    QMutex m_mutex;
    QHash<QString, Fate> m_fates;
    QHash<QString, bool> m_textLike;
    QHash<QString, QStringList> m_folders; // file names per folder, for the case hint
    QHash<QString, QByteArray> m_pngs;
};

// A name from the project file that would lead out of the root folder or name no file of it:
// an absolute path, a drive letter, or an empty, "." or ".." folder.
bool isPlainRelativeName(const QString& relativeName);
