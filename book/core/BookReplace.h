#pragma once

#include "book/core/BookInput.h"

#include <QString>

// Where each format of the book goes, and whether a build may put it there. A build replaces only
// what an earlier build of this editor wrote (see WrittenBooks): anything else at a book's place,
// the author's folder or file, a symbolic link, or the root folder and the folders holding it, is
// refused. Each check returns the refusal in plain words, naming the place and what to do; empty
// when the place is free or holds an earlier book.
namespace BookReplace {

// `<outputFolder>/<bookFileName>`, the web book's folder; its zip adds ".zip".
QString webBookPath(const BookInput& input);

QString epubProblem(const BookInput& input);
QString webBookProblem(const BookInput& input);
QString webBookZipProblem(const BookInput& input);
// Every place the chosen formats write, so that a build writes nothing when one is refused.
QString problem(const BookInput& input, BookFormats formats);

} // namespace BookReplace
