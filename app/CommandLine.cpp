#include "app/CommandLine.h"

#include "book/core/EpubBuilder.h"
#include "book/core/LinkCheck.h"
#include "book/core/Publish.h"
#include "platform/core/NativeFile.h"
#include "project/core/ProductInfo.h"
#include "sources/core/FileRow.h"
#include "sources/core/ProjectFileIO.h"
#include "viewer/core/PreviewSetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace CommandLine {
namespace {

const QString Program = QStringLiteral("quillora");

// Set by the first Ctrl+C or termination request, and read by the work as the Stop button is:
// the work then ends by removing its unfinished archive instead of leaving it in the folder.
BookStop interrupted{false};
static_assert(BookStop::is_always_lock_free, "set from a signal handler");

void interrupt(int)
{
    interrupted = true;
}

class InterruptStopsWork {
public:
    InterruptStopsWork()
    {
        interrupted = false;
        struct sigaction action {};
        action.sa_handler = interrupt;
        // A second request ends the program at once, as it would without this.
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(Signals); ++i) {
            sigaction(Signals[i], nullptr, &m_before[i]);
            // A signal the caller chose to ignore (nohup, a background job) stays ignored.
            if (m_before[i].sa_handler != SIG_IGN)
                sigaction(Signals[i], &action, nullptr);
        }
    }
    ~InterruptStopsWork()
    {
        for (std::size_t i = 0; i < std::size(Signals); ++i)
            sigaction(Signals[i], &m_before[i], nullptr);
    }
    InterruptStopsWork(const InterruptStopsWork&) = delete;
    InterruptStopsWork& operator=(const InterruptStopsWork&) = delete;

private:
    static constexpr int Signals[] = {SIGINT, SIGTERM};
    struct sigaction m_before[std::size(Signals)]{};
};

// "Building the Ebook: 45%" on one line that rewrites itself; nothing when not shown.
class ProgressLine {
public:
    ProgressLine(QTextStream& err, bool shown, QString what)
        : m_err(err)
        , m_shown(shown)
        , m_what(std::move(what))
    {
    }
    void show(qint64 done, qint64 total)
    {
        const qint64 percent = total > 0 ? std::clamp<qint64>(done * 100 / total, 0, 100) : 0;
        if (!m_shown || percent == m_percent)
            return;
        m_percent = percent;
        m_err << u'\r' << m_what << QStringLiteral(": ") << percent << u'%';
        m_err.flush();
    }
    // Ends the line, so that what follows starts on a line of its own.
    void finish()
    {
        if (m_percent >= 0)
            m_err << u'\n';
        m_err.flush();
    }

private:
    QTextStream& m_err;
    bool m_shown;
    QString m_what;
    qint64 m_percent = -1;
};

int fail(QTextStream& err, const QString& message)
{
    err << Program << QStringLiteral(": ") << message << u'\n';
    return Failed;
}

// By page, each page's lines in the order the page holds its links, as the link-check window
// lists them.
void printProblems(const LinkCheckResult& result, QTextStream& err)
{
    struct Line {
        QString page;
        QString text;
    };
    QList<Line> lines;
    for (const LinkProblem& problem : result.problems)
        lines << Line{problem.page, problem.link + QStringLiteral(": ") + problem.problem};
    for (const LeftOutPage& page : result.leftOut)
        lines << Line{page.page, page.reason};
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return QString::compare(a.page, b.page, Qt::CaseInsensitive) < 0;
    });
    for (const Line& line : lines)
        err << line.page << QStringLiteral(": ") << line.text << u'\n';
}

// The project as the editor opens it, read over a new project's settings. Empty when it cannot
// be worked on, with the reason in `error`.
std::optional<ProjectSettings> readProject(const QString& path, QString& error)
{
    // The editor takes a missing file for a new project; here it can only be a mistake.
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("Cannot open \"%1\": there is no such file.").arg(path);
        return std::nullopt;
    }
    // The new project's output folder plays no part, as loading sets it; a splash message the
    // file leaves out stays empty, where the editor would show what its message field holds.
    LoadedProject loaded = loadProject(path, ProjectSettings::defaults({}, {}, {}), FileListSort(),
                                       QDir::currentPath());
    if (!loaded.error.isEmpty()) {
        error = loaded.error;
        return std::nullopt;
    }
    // A colour that is no colour (loaded.colorError) is the reader window's; the book has none.
    ProjectSettings& settings = loaded.settings;
    for (const FileRow& row : loaded.files.rows())
        settings.foundFiles << row.relativeName();
    settings.tickedRows = loaded.files.tickedRows();
    // The editor asks for a start page before either command, so a project it would refuse is
    // refused here too.
    if (!chosenStartPage(settings)) {
        error = QStringLiteral("The project \"%1\" has no start page chosen.").arg(path);
        return std::nullopt;
    }
    if (const BookInput input = BookInput::fromSettings(settings);
        !QFileInfo(input.rootFolder()).isDir()) {
        error = QStringLiteral("The root folder \"%1\" does not exist.").arg(input.root);
        return std::nullopt;
    }
    return std::move(settings);
}

int build(const ProjectSettings& settings, const QString& projectPath, QTextStream& out,
          QTextStream& err, bool showProgress)
{
    const InterruptStopsWork interruptions;
    ProgressLine progress(err, showProgress, QStringLiteral("Building the Ebook"));
    const QList<BuildResult> results = publishBook(
        BookInput::fromSettings(settings), webBookDesign(settings), settings.compile.formats,
        interrupted, [&progress](qint64 done, qint64 total) { progress.show(done, total); });
    progress.finish();
    // Every format checks the same links; they are listed once.
    printProblems(results.first().check, err);
    for (const QString& note : publishedNotes(results))
        err << projectPath << QStringLiteral(": ") << note << u'\n';
    // What was written is named, also when a later format failed: a script can tell.
    for (const BuildResult& result : results) {
        if (result.ok())
            out << QDir::toNativeSeparators(result.bookPath) << u'\n';
    }
    return results.last().ok() ? Done : fail(err, results.last().error);
}

int checkLinks(const BookInput& input, QTextStream& err, bool showProgress)
{
    const InterruptStopsWork interruptions;
    ProgressLine progress(err, showProgress, QStringLiteral("Checking links"));
    const LinkCheckResult result = ::checkLinks(
        input, interrupted, [&progress](qint64 done, qint64 total) { progress.show(done, total); });
    progress.finish();
    if (result.stopped)
        return fail(err, QStringLiteral("The link check was stopped."));
    printProblems(result, err);
    return result.problems.isEmpty() && result.leftOut.isEmpty() ? Done : ProblemsFound;
}

} // namespace

bool isRequested(int argc, const char* const* argv)
{
    constexpr std::string_view options[] = {"--build", "--check-links", "-h", "--help",
                                            "-v",      "--version"};
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--")
            return false;
        const std::string_view name = argument.substr(0, argument.find('='));
        if (std::find(std::begin(options), std::end(options), name) != std::end(options))
            return true;
    }
    return false;
}

int exec(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(ProductInfo::Name);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Every byte of a name reaches the file it names, valid UTF-8 or not.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << NativeFile::decodeName(QByteArray(argv[i]));
    return run(arguments, out, err, ::isatty(STDERR_FILENO) == 1);
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err, bool showProgress)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quillora, an editor for HTML e-books. Without --build or --check-links "
                       "the editor starts, opening the project file given.\n"
                       "Exit status: 0 done, 1 not done, 2 link problems found by "
                       "--check-links."));
    // Qt's own help option would add --help-all, which lists the options of a window the
    // command line never opens.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption buildOption(
        QStringLiteral("build"),
        QStringLiteral("Writes the project's book into the project file's folder, prints its "
                       "path, and lists the link problems found on the way."),
        QStringLiteral("PROJECT.qlp"));
    const QCommandLineOption checkOption(
        QStringLiteral("check-links"),
        QStringLiteral("Lists the link problems of the project's pages; the exit status is 2 "
                       "when there are some."),
        QStringLiteral("PROJECT.qlp"));
    parser.addOptions({buildOption, checkOption});
    parser.addPositionalArgument(QStringLiteral("PROJECT.qlp"),
                                 QStringLiteral("The project to open in the editor."),
                                 QStringLiteral("[PROJECT.qlp]"));

    const auto tryHelp = [&err](const QString& message) {
        return fail(err, message + QStringLiteral("\nTry \"quillora --help\"."));
    };
    if (!parser.parse(arguments))
        return tryHelp(parser.errorText());
    if (parser.isSet(help)) {
        out << parser.helpText();
        return Done;
    }
    if (parser.isSet(version)) {
        out << ProductInfo::WindowCaption << u'\n';
        return Done;
    }
    if (parser.isSet(buildOption) == parser.isSet(checkOption))
        return tryHelp(QStringLiteral("Give one of --build and --check-links."));
    if (!parser.positionalArguments().isEmpty())
        return tryHelp(QStringLiteral("Unexpected argument \"%1\".")
                           .arg(parser.positionalArguments().constFirst()));

    const bool building = parser.isSet(buildOption);
    const QString path = parser.value(building ? buildOption : checkOption);
    QString error;
    const std::optional<ProjectSettings> settings = readProject(path, error);
    if (!settings)
        return fail(err, error);
    return building ? build(*settings, path, out, err, showProgress)
                    : checkLinks(BookInput::fromSettings(*settings), err, showProgress);
}

} // namespace CommandLine
