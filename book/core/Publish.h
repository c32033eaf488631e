#pragma once

#include "book/core/EpubBuilder.h"
#include "book/core/WebBook.h"
#include "project/core/ProjectSettings.h"

#include <QList>

// Builds each format `formats` names, the EPUB first, each taking an equal share of `progress`.
// Returns a result per format built; every one but the last is whole, and the build ends at the
// first that fails or is stopped, since what stopped one stops the other too; the last one's
// error then also says what the earlier ones wrote. Every place the formats go is checked first
// (see BookReplace), and when one is refused nothing is written and the one result says why.
QList<BuildResult> publishBook(const BookInput& input, const WebBookDesign& design,
                               BookFormats formats, const BookStop& stop,
                               const BookProgress& progress = {});

// The remarks of every format built, each said once.
QStringList publishedNotes(const QList<BuildResult>& results);
