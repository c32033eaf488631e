/*
 * Runs the book build and the link check away from the window's thread, reporting through
 * progressText() and finished(). build() and checkLinks() each refuse to start while m_running is
 * set. They reset the counters through startProgress() and hand the work to runInBackground. The
 * worker reads m_stop and writes m_done and m_total through a callback, and m_progressTimer turns
 * those counters into a percentage on each tick. The continuation clears m_running and stops the
 * timer before it reports. Link problems go to a LinkCheckWindow that is made on first use.
 */
#include "app/BookCommands.h"

#include "book/core/EpubBuilder.h"
#include "book/core/LinkCheck.h"
#include "book/core/Publish.h"
#include "book/ui/LinkCheckWindow.h"
#include "platform/core/Prompts.h"
#include "project/core/ProjectSettings.h"
#include "sources/ui/BackgroundWork.h"

#include <QDir>
#include <QWidget>

namespace {

// A count of 1 takes the singular text as it stands; any other count fills %1 in the plural, so 3
// gives "3 link problems found" and 0 gives "0 problems found".
QString countText(qsizetype count, const char* one, const char* many)
{
    return count == 1 ? QString::fromLatin1(one) : QString::fromLatin1(many).arg(count);
}

qsizetype problemCount(const LinkCheckResult& result)
{
    // Pages left out count alongside broken links: 2 problems and 1 left-out page give 3.
    return result.problems.size() + result.leftOut.size();
}

} // namespace

// The QObject parent is `window`, so this object is deleted with it; the same widget later parents
// the link-check window.
BookCommands::BookCommands(Prompts& prompts, Desktop& desktop, QWidget* window)
    : QObject(window)
    , m_prompts(prompts)
    , m_desktop(desktop)
    , m_windowParent(window)
{
    // The status bar's percentage is refreshed every 100 ms while work runs.
    m_progressTimer.setInterval(100);
    connect(&m_progressTimer, &QTimer::timeout, this, &BookCommands::showProgress);
}

BookCommands::~BookCommands()
{
    // The worker captures this, so the destructor raises the stop flag and blocks until the work
    // has returned, before the counters it writes are destroyed.
    m_stop = true;
    m_work.waitForFinished();
}

bool BookCommands::isRunning() const
{
    return m_running;
}

void BookCommands::stop()
{
    m_stop = true;
}

LinkCheckWindow& BookCommands::linkCheckWindow()
{
    // Made on the first call and kept; m_window is a QPointer, so if the parent deletes the
    // window, a later call makes a new one.
    if (!m_window)
        m_window = new LinkCheckWindow(m_desktop, m_windowParent);
    return *m_window;
}

void BookCommands::startProgress(const QString& what)
{
    // Cleared before the worker starts, so a Stop left from the last run does not end this one.
    m_stop = false;
    m_done = 0;
    m_total = 0;
    m_what = what;
    // Shows "what: 0%" at once rather than after the first tick.
    showProgress();
    m_progressTimer.start();
}

void BookCommands::showProgress()
{
    const qint64 total = m_total;
    // Reads m_total once, so the zero test and the division see the same value; with no total yet
    // it shows 0, and it caps at 100: 45 done of 200 gives 22%.
    const qint64 percent = total > 0 ? std::min<qint64>(100, m_done * 100 / total) : 0;
    emit progressText(QStringLiteral("%1: %2%").arg(m_what).arg(percent));
}

void BookCommands::build(const ProjectSettings& settings)
{
    if (isRunning())
        return;
    // Copied out of the settings here, so the worker owns its inputs and later edits to the
    // settings do not reach the running work.
    const BookInput input = BookInput::fromSettings(settings);
    const WebBookDesign design = webBookDesign(settings);
    const BookFormats formats = settings.compile.formats;
    startProgress(QStringLiteral("Building the Ebook"));
    m_running = true;
    m_work = runInBackground(
        this,
        [this, input, design, formats] {
            return publishBook(input, design, formats, m_stop, [this](qint64 done, qint64 total) {
                m_done = done;
                m_total = total;
            });
        },
        [this, input](const QList<BuildResult>& results) {
            m_running = false;
            m_progressTimer.stop();
            buildEnded(results, input.root);
        });
}

void BookCommands::buildEnded(const QList<BuildResult>& results, const QString& root)
{
    // buildEnded reads the first and last entries, so it needs at least one result; the last
    // result decides the outcome, and the first one's path is named only when it succeeded and
    // another format followed.
    const BuildResult& last = results.last();
    // The EPUB may be in place although the web book is not: the status bar says so.
    const QString written = results.size() > 1 && results.first().ok()
                                ? QDir::toNativeSeparators(results.first().bookPath)
                                : QString();
    // A stop shows no error message; the status text names the EPUB's path if that file was
    // already written.
    if (last.stopped) {
        emit finished(written.isEmpty()
                          ? QStringLiteral("Ebook not built: stopped")
                          : QStringLiteral("Stopped: the EPUB was written to %1, the web book "
                                           "was not")
                                .arg(written));
        return;
    }
    // A failure is shown as an error message first, then summed up in the status text.
    if (!last.ok()) {
        m_prompts.error(last.error);
        emit finished(
            written.isEmpty()
                ? QStringLiteral("Ebook not built")
                : QStringLiteral("The EPUB was written to %1, the web book was not").arg(written));
        return;
    }
    // What the book had to do without is worth a word even though it was written.
    if (const QStringList notes = publishedNotes(results); !notes.isEmpty())
        m_prompts.information(QStringLiteral("The Ebook was written, with these remarks:\n") +
                              notes.join(u'\n'));
    // On success every result's path is named, for example "Ebook written to A and B".
    QStringList places;
    for (const BuildResult& result : results)
        places << QDir::toNativeSeparators(result.bookPath);
    QString text = QStringLiteral("Ebook written to %1").arg(places.join(QStringLiteral(" and ")));
    // Every format checks the same links; the first format's list stands for all.
    const LinkCheckResult& check = results.first().check;
    if (const qsizetype problems = problemCount(check); problems > 0) {
        text += QStringLiteral("; ") +
                countText(problems, "1 link problem found", "%1 link problems found");
        // The window opens only when there is something to show; the status text then gains, for
        // example, "; 2 link problems found".
        showProblems(check, root);
    }
    emit finished(text);
}

void BookCommands::checkLinks(const ProjectSettings& settings)
{
    if (isRunning())
        return;
    const BookInput input = BookInput::fromSettings(settings);
    startProgress(QStringLiteral("Checking links"));
    m_running = true;
    m_work = runInBackground(
        this,
        [this, input] {
            // The leading :: calls the free checkLinks function, not this member of the same name.
            return ::checkLinks(input, m_stop, [this](qint64 done, qint64 total) {
                m_done = done;
                m_total = total;
            });
        },
        [this, input](const LinkCheckResult& result) {
            m_running = false;
            m_progressTimer.stop();
            const qsizetype problems = problemCount(result);
            showProblems(result, input.root);
            // The window shows even a stopped check's result; otherwise the text reads, for
            // example, "Link check: 1 problem found, 4 web or mail addresses not checked".
            emit finished(result.stopped
                              ? QStringLiteral("Link check stopped")
                              : QStringLiteral("Link check: ") +
                                    countText(problems, "1 problem found", "%1 problems found") +
                                    QStringLiteral(", ") +
                                    countText(result.externalLinks,
                                              "1 web or mail address not checked",
                                              "%1 web or mail addresses not checked"));
        });
}

void BookCommands::showProblems(const LinkCheckResult& result, const QString& root)
{
    linkCheckWindow().showResult(result, root);
}
