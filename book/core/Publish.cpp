#include "book/core/Publish.h"

#include "book/core/BookReplace.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// The web book's failure once the EPUB is in place: says what was written and what was kept, as
// "an earlier book was left as it was" alone would hide the new EPUB.
QString webBookNotWritten(const QString& epub, const BuildResult& webBook, const QString& target)
{
    const QString kept =
        QFileInfo(target).isDir()
            ? QStringLiteral("the earlier web book \"%1\" was kept as it was").arg(target)
            : QStringLiteral("no web book was written");
    if (webBook.stopped)
        return QStringLiteral("The build was stopped after the EPUB was written to \"%1\"; %2.")
            .arg(epub, kept);
    return QStringLiteral("%1\nThe EPUB was written to \"%2\"; %3.").arg(webBook.error, epub, kept);
}

} // namespace

QList<BuildResult> publishBook(const BookInput& input, const WebBookDesign& design,
                               BookFormats formats, const BookStop& stop,
                               const BookProgress& progress)
{
    const bool epub = formats != BookFormats::WebBook;
    const bool webBook = formats != BookFormats::Epub;
    const qint64 count = qint64(epub) + qint64(webBook);
    constexpr qint64 Share = 1000;
    QList<BuildResult> results;
    // Every place is checked before the first is written: a refused one leaves all as they were.
    if (buildInputProblem(input).isEmpty()) {
        if (QString refused = BookReplace::problem(input, formats); !refused.isEmpty()) {
            BuildResult result;
            result.error = std::move(refused);
            return {result};
        }
    }
    const auto shareOf = [&](qint64 index) -> BookProgress {
        if (!progress)
            return {};
        return [&progress, index, count](qint64 done, qint64 total) {
            progress(index * Share + done * Share / std::max<qint64>(total, 1), count * Share);
        };
    };
    if (epub) {
        results << buildBook(input, stop, shareOf(0));
        if (!results.last().ok())
            return results;
    }
    if (webBook)
        results << buildWebBook(input, design, stop, shareOf(results.size()));
    if (results.size() > 1 && !results.last().ok())
        results.last().error = webBookNotWritten(results.first().bookPath, results.last(),
                                                 BookReplace::webBookPath(input));
    return results;
}

QStringList publishedNotes(const QList<BuildResult>& results)
{
    QStringList notes;
    for (const BuildResult& result : results) {
        for (const QString& note : result.notes) {
            if (!notes.contains(note))
                notes << note;
        }
    }
    return notes;
}
