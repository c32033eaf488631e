/*
 * Tests the command-line mode in three ways: CommandLine::isRequested on raw arguments,
 * CommandLine::run called in this process with string streams, and the built program run as a
 * child process. ProjectFixture writes a small project whose link, pages, icon, root and formats
 * change from row to row. Each test compares the exit status, standard output (one line per book
 * written) and standard error. Other tests raise SIGINT part-way through the progress output, and
 * check that a build refuses to replace a web book place that is not its own.
 */
#include "app/CommandLine.h"
#include "sources/core/FolderScan.h"
#include "sources/core/ProjectFileIO.h"
#include "support/BookPlaces.h"
#include "support/BookSettings.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <csignal>

namespace {

void write(const QString& path, const QByteArray& content)
{
    // Unlike a bare mkpath call, this checks that the folder could be made.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A book of two pages and a picture under `<folder>/root`, every file ticked, with a cover icon,
// saved as `<folder>/book.qlp`; the first page also links to `link`.
struct ProjectFixture {
    // The default link points to a page that exists, so the default fixture has no link problems.
    QString link = "b.htm";
    QStringList pages = {"a.htm", "b.htm"};
    QString icon = "cover.ico";
    QString root; // empty: `<folder>/root`
    BookFormats formats = BookFormats::Both;

    ProjectFixture linking(const QString& to) const { return with(&ProjectFixture::link, to); }
    // Copies the fixture and sets one member through a pointer to member. Rows can then chain
    // changes, as in ProjectFixture().linking("b.htm#nowhere").with(&ProjectFixture::pages,
    // {...}).
    template <typename T> ProjectFixture with(T ProjectFixture::*field, const T& value) const
    {
        ProjectFixture changed = *this;
        changed.*field = value;
        return changed;
    }

    QString writeTo(const QString& folder) const
    {
        const QString rootFolder = root.isEmpty() ? folder + "/root" : root;
        // Files are always written under <folder>/root; `root` changes only the root folder the
        // settings name. The noroot fixture therefore names a folder that holds nothing and does
        // not exist.
        const QString source = folder + "/root";
        write(source + "/a.htm", "<html><head><title>One</title></head><body><p>One "
                                 "<a href=\"b.htm\">next</a> <a href=\"" +
                                     link.toUtf8() +
                                     "\">more</a></p><img src=\"pic.png\" alt=\"\"></body></html>");
        write(source + "/b.htm", "<html><head><title>Two</title></head><body><p>Two "
                                 "<a href=\"a.htm\">back</a></p></body></html>");
        write(source + "/notes.txt", "not a picture");
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        picture.save(source + "/pic.png");
        picture.save(source + "/cover.ico");

        ProjectSettings settings = bookSettings(rootFolder, pages, 0);
        // Every file in the source folder, sorted by name: a.htm, b.htm, cover.ico, notes.txt and
        // pic.png. The loop then ticks each row.
        settings.foundFiles = QDir(source).entryList(QDir::Files, QDir::Name);
        for (int row = 0; row < settings.foundFiles.size(); ++row)
            settings.tickedRows << row;
        settings.compile.bookFileName = "Good Book";
        settings.compile.compression = Compression::Good;
        settings.compile.formats = formats;
        // The icon path is always taken in the source folder, whatever `root` names.
        settings.general.icon = source + u'/' + icon;
        const QString project = folder + "/book.qlp";
        const QString error = saveProject(settings, project);
        // qFail records the failure, but the project path is still returned to the caller.
        if (!error.isEmpty())
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        return project;
    }
};

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

Outcome runInProcess(const QStringList& arguments, bool showProgress = false)
{
    Outcome outcome;
    QTextStream out(&outcome.out);
    QTextStream err(&outcome.err);
    // The program name comes first, as in argv. The streams write into the outcome's strings, and
    // they are flushed before return so that buffered text reaches the strings.
    outcome.status = CommandLine::run(QStringList{"quillora"} + arguments, out, err, showProgress);
    out.flush();
    err.flush();
    return outcome;
}

// Standard error that gets Ctrl+C at the first write of the progress at `percent` or more; the
// signal arrives as the work runs, just as from a terminal.
class InterruptingDevice : public QIODevice {
public:
    QByteArray written;
    bool interrupted = false;
    int percent = 0;

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        static const QRegularExpression shown(QStringLiteral("(\\d+)%"));
        const QRegularExpressionMatch match = shown.match(QString::fromUtf8(data, size));
        // Looks for a number followed by % in each write. The first number at or above `percent`
        // raises SIGINT, once only. A percent of 0 stops at the first progress write; 51 stops
        // once the web book half has begun.
        if (!interrupted && match.hasMatch() && match.captured(1).toInt() >= percent) {
            interrupted = true;
            std::raise(SIGINT);
        }
        // Kept even for the write that raised the signal, so the stop message that follows can be
        // matched at the end.
        written.append(data, size);
        return size;
    }
    // The device is opened write-only; any read fails.
    qint64 readData(char*, qint64) override { return -1; }
};

// Whether `text` begins with `start`; only an empty text begins with nothing.
bool beginsWith(const QString& text, const QString& start)
{
    // An empty expected start means standard error must be empty, not that anything goes.
    return start.isEmpty() ? text.isEmpty() : text.startsWith(start);
}

QStringList entriesOf(const QString& folder)
{
    // Lists folders and hidden entries as well as files, without . and ..
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

Q_DECLARE_METATYPE(ProjectFixture)

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void isRequested_data();
    void isRequested();
    void arguments_data();
    void arguments();
    void problemLines_data();
    void problemLines();
    void progress_data();
    void progress();
    void process_data();
    void process();
    void interruptStopsTheWork_data();
    void interruptStopsTheWork();
    void onlyItsOwnWebBookIsReplaced_data();
    void onlyItsOwnWebBookIsReplaced();

private:
    // Starts the real program with no display and a home folder of its own.
    void start(QProcess& process, const QStringList& arguments);

    QTemporaryDir m_dir;
    QString m_home;
    QString m_good;
    QString m_broken;
    QString m_noRoot;
};

void TestCommandLine::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_home = m_dir.path() + "/home";
    QVERIFY(QDir().mkpath(m_home));
    // Writes three shared projects once: a good one, one whose first page links to gone.htm, and
    // one naming a root folder that does not exist.
    m_good = ProjectFixture().writeTo(m_dir.path() + "/good");
    m_broken = ProjectFixture().linking("gone.htm").writeTo(m_dir.path() + "/broken");
    m_noRoot = ProjectFixture()
                   .with(&ProjectFixture::root, m_dir.path() + "/nowhere")
                   .writeTo(m_dir.path() + "/noroot");
}

void TestCommandLine::isRequested_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<bool>("requested");
    QTest::newRow("none") << QByteArrayList{} << false;
    QTest::newRow("a project to open") << QByteArrayList{"book.qlp"} << false;
    // Checks that --build, --check-links, -h, --help, -v and --version count, even after a project
    // name. A bare project, a longer name that starts like an option, Qt's --help-all, and
    // anything after -- do not.
    QTest::newRow("--build") << QByteArrayList{"--build", "book.qlp"} << true;
    QTest::newRow("--build=") << QByteArrayList{"--build=book.qlp"} << true;
    QTest::newRow("--check-links") << QByteArrayList{"--check-links", "book.qlp"} << true;
    QTest::newRow("-h") << QByteArrayList{"-h"} << true;
    QTest::newRow("--help") << QByteArrayList{"--help"} << true;
    QTest::newRow("-v") << QByteArrayList{"-v"} << true;
    QTest::newRow("--version after a project") << QByteArrayList{"book.qlp", "--version"} << true;
    QTest::newRow("a longer name") << QByteArrayList{"--builder"} << false;
    QTest::newRow("Qt's --help-all") << QByteArrayList{"--help-all"} << false;
    QTest::newRow("after --") << QByteArrayList{"--", "--build"} << false;
}

void TestCommandLine::isRequested()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(bool, requested);
    QList<const char*> argv{"quillora"};
    for (const QByteArray& argument : std::as_const(arguments))
        argv << argument.constData();
    // Builds argv as main receives it, with the program name first.
    QCOMPARE(CommandLine::isRequested(int(argv.size()), argv.constData()), requested);
}

void TestCommandLine::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString helpLine = "--check-links <PROJECT.qlp>";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << helpLine << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << helpLine << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "Quillora v1.0\n"
                               << "";
    QTest::newRow("no value") << QStringList{"--build"} << 1 << ""
                              << "quillora: Missing value after '--build'.";
    QTest::newRow("both") << QStringList{"--build", "a.qlp", "--check-links", "a.qlp"} << 1 << ""
                          << "quillora: Give one of --build and --check-links.";
    QTest::newRow("neither") << QStringList{"a.qlp"} << 1 << ""
                             << "quillora: Give one of --build and --check-links.";
    QTest::newRow("two projects") << QStringList{"--build", "a.qlp", "b.qlp"} << 1 << ""
                                  << "quillora: Unexpected argument \"b.qlp\".";
    QTest::newRow("unknown option") << QStringList{"--bogus", "--build", "a.qlp"} << 1 << ""
                                    << "quillora: Unknown option 'bogus'.";
}

void TestCommandLine::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Outcome outcome = runInProcess(arguments);
    QCOMPARE(outcome.status, status);
    // An empty expected output means none at all. Otherwise the output need only contain the text,
    // as the help is longer than the one line checked.
    QVERIFY2(out.isEmpty() ? outcome.out.isEmpty() : outcome.out.contains(out),
             qPrintable(outcome.out));
    QVERIFY2(beginsWith(outcome.err, err), qPrintable(outcome.err));
}

void TestCommandLine::problemLines_data()
{
    QTest::addColumn<ProjectFixture>("fixture");
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("status");
    // "{project}" and "{root}" stand for the row's project file and root folder.
    QTest::addColumn<QString>("err");
    // Link problems give status 2 from --check-links. --build reports them on standard error but
    // still ends with 0. A fatal problem gives 1.
    QTest::newRow("clean check") << ProjectFixture() << "--check-links" << 0 << "";
    QTest::newRow("clean build") << ProjectFixture() << "--build" << 0 << "";
    QTest::newRow("the EPUB alone")
        << ProjectFixture().with(&ProjectFixture::formats, BookFormats::Epub) << "--build" << 0
        << "";
    QTest::newRow("the web book alone")
        << ProjectFixture().with(&ProjectFixture::formats, BookFormats::WebBook) << "--build" << 0
        << "";
    QTest::newRow("broken link") << ProjectFixture().linking("gone.htm") << "--check-links" << 2
                                 << "a.htm: gone.htm: The file does not exist.\n";
    QTest::newRow("broken link, built") << ProjectFixture().linking("gone.htm") << "--build" << 0
                                        << "a.htm: gone.htm: The file does not exist.\n";
    QTest::newRow("left-out page")
        << ProjectFixture().with(&ProjectFixture::pages, {"a.htm", "b.htm", "c.htm"})
        << "--check-links" << 2 << "c.htm: The file does not exist.\n";
    // The pages are listed as b, a, 0, yet the lines come sorted by page: 0.htm before a.htm.
    QTest::newRow("missing anchor, sorted by page")
        << ProjectFixture()
               .linking("b.htm#nowhere")
               .with(&ProjectFixture::pages, {"b.htm", "a.htm", "0.htm"})
        << "--check-links" << 2
        << "0.htm: The file does not exist.\n"
           "a.htm: b.htm#nowhere: The page has no anchor \"nowhere\".\n";
    QTest::newRow("remark") << ProjectFixture().with(&ProjectFixture::icon, QString("notes.txt"))
                            << "--build" << 0
                            << "{project}: The icon \"{root}/notes.txt\" cannot be the cover (it "
                               "is no picture a reader can show).\n";
    // An empty page list leaves no start page, which stops a build with status 1.
    QTest::newRow("no start page")
        << ProjectFixture().with(&ProjectFixture::pages, {}) << "--build" << 1
        << "quillora: The project \"{project}\" has no start page chosen.\n";
}

void TestCommandLine::problemLines()
{
    QFETCH(ProjectFixture, fixture);
    QFETCH(QString, option);
    QFETCH(int, status);
    QFETCH(QString, err);
    QTemporaryDir dir;
    const QString project = fixture.writeTo(dir.path());
    // The placeholders are filled only once the fixture has been written and its project path is
    // known.
    err.replace("{project}", project).replace("{root}", dir.path() + "/root");

    const Outcome outcome = runInProcess({option, project});
    QCOMPARE(outcome.err, err);
    QCOMPARE(outcome.status, status);
    // The books are written beside the project file, in its folder.
    const QString epub = dir.path() + "/Good Book.epub";
    const QString webBook = dir.path() + "/Good Book";
    // Only a successful --build writes anything: the EPUB line first, then the web book line, each
    // for its chosen format. Formats Epub alone gives only "<dir>/Good Book.epub\n".
    const bool built = option == "--build" && status == 0;
    const bool epubChosen = fixture.formats != BookFormats::WebBook;
    const bool webBookChosen = fixture.formats != BookFormats::Epub;
    QString written;
    if (built && epubChosen)
        written += epub + u'\n';
    if (built && webBookChosen)
        written += webBook + u'\n';
    QCOMPARE(outcome.out, written);
    QCOMPARE(QFileInfo(epub).isFile(), built && epubChosen);
    QCOMPARE(QFileInfo(webBook + "/index.html").isFile(), built && webBookChosen);
}

void TestCommandLine::progress_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("line");
    QTest::newRow("build, terminal") << "--build" << true << "Building the Ebook";
    QTest::newRow("check, terminal") << "--check-links" << true << "Checking links";
    QTest::newRow("build, no terminal") << "--build" << false << "";
    QTest::newRow("check, no terminal") << "--check-links" << false << "";
}

void TestCommandLine::progress()
{
    QFETCH(QString, option);
    QFETCH(bool, shown);
    QFETCH(QString, line);
    QTemporaryDir dir;
    const Outcome outcome = runInProcess({option, ProjectFixture().writeTo(dir.path())}, shown);
    QCOMPARE(outcome.status, 0);
    if (shown) {
        // Each progress line starts with \r so that it overwrites the last one on a terminal. The
        // final line ends at 100% and a newline.
        QVERIFY2(outcome.err.startsWith('\r' + line + ": "), qPrintable(outcome.err));
        QVERIFY2(outcome.err.endsWith('\r' + line + ": 100%\n"), qPrintable(outcome.err));
    } else {
        QCOMPARE(outcome.err, QString());
    }
}

void TestCommandLine::start(QProcess& process, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With the display and XDG variables removed and HOME set to m_home, anything the program
    // would write under its home lands in m_home. process() checks that folder stays empty.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME",
                             "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert("HOME", m_home);
    process.setProcessEnvironment(environment);
    process.start(QUILLORA_EXECUTABLE, arguments);
}

void TestCommandLine::process_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("input"); // the file standard input reads
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // how standard error begins
    const QString book = m_dir.path() + "/good/Good Book.epub";
    const QString webBook = m_dir.path() + "/good/Good Book";
    QTest::newRow("build") << QStringList{"--build", m_good} << "" << 0
                           << book + '\n' + webBook + '\n'
                           << "";
    QTest::newRow("no such project")
        << QStringList{"--build", m_dir.path() + "/none.qlp"} << "" << 1 << ""
        << "quillora: Cannot open \"" + m_dir.path() + "/none.qlp\": there is no such file.\n";
    QTest::newRow("project is a folder")
        << QStringList{"--build", m_home} << "" << 1 << ""
        << "quillora: Cannot open \"" + m_home + "\": it is not a file\n";
    QTest::newRow("no root folder")
        << QStringList{"--build", m_noRoot} << "" << 1 << ""
        << "quillora: The root folder \"" + m_dir.path() + "/nowhere\" does not exist.\n";
    QTest::newRow("check, no root folder")
        << QStringList{"--check-links", m_noRoot} << "" << 1 << ""
        << "quillora: The root folder \"" + m_dir.path() + "/nowhere\" does not exist.\n";
    // The output folder is the project file's. The process reads the project through its own
    // descriptor folder, where nothing can be made, not even by root.
    QTest::newRow("output folder not writable")
        << QStringList{"--build", "/proc/self/fd/0"} << m_good << 1 << ""
        << "quillora: The book \"/proc/self/fd/Good Book.epub\" could not be written";
    QTest::newRow("check, none") << QStringList{"--check-links", m_good} << "" << 0 << ""
                                 << "";
    QTest::newRow("check, one") << QStringList{"--check-links", m_broken} << "" << 2 << ""
                                << "a.htm: gone.htm: The file does not exist.\n";
    QTest::newRow("version") << QStringList{"--version"} << "" << 0 << "Quillora v1.0\n"
                             << "";
}

void TestCommandLine::process()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, input);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QString book = m_dir.path() + "/good/Good Book.epub";
    // Removes any EPUB an earlier row built, so the isFile check below reflects this row only.
    QFile::remove(book);

    QProcess process;
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    start(process, arguments);
    // Waits up to 60 seconds. NormalExit then shows that the program ended by itself rather than
    // crashing.
    QVERIFY(process.waitForFinished(60000));
    const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(beginsWith(stdErr, err), qPrintable(stdErr));
    QCOMPARE(stdOut, out);
    QCOMPARE(process.exitCode(), status);

    // A row counts as built when its expected output starts with the EPUB path.
    const bool built = out.startsWith(book + '\n');
    QCOMPARE(QFileInfo(book).isFile(), built);
    if (built) {
        QFile epub(book);
        QVERIFY(epub.open(QIODevice::ReadOnly));
        const QByteArray bytes = epub.readAll();
        // The EPUB must begin with the ZIP local header signature. Its mimetype name and content
        // appear next to each other, and it holds the cover image.
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        QVERIFY(bytes.contains("mimetypeapplication/epub+zip"));
        QVERIFY(bytes.contains("OEBPS/cover.png"));
    }
    // The program left nothing in its home folder.
    QCOMPARE(entriesOf(m_home), QStringList());
}

void TestCommandLine::interruptStopsTheWork_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("percent"); // the progress at which Ctrl+C comes
    QTest::addColumn<QString>("err"); // "{dir}": the project's folder
    QTest::addColumn<QString>("out");
    QTest::newRow("build") << "--build" << 0
                           << "quillora: The build was stopped; an earlier book was left as it "
                              "was.\n"
                           << "";
    // The EPUB is the first half of the work: once it is in place, the message says so.
    QTest::newRow("build, in the web book")
        << "--build" << 51
        << "quillora: The build was stopped after the EPUB was written to \"{dir}/Good "
           "Book.epub\"; no web book was written.\n"
        << "{dir}/Good Book.epub\n";
    QTest::newRow("check") << "--check-links" << 0 << "quillora: The link check was stopped.\n"
                           << "";
}

void TestCommandLine::interruptStopsTheWork()
{
    QFETCH(QString, option);
    QFETCH(int, percent);
    QFETCH(QString, err);
    QFETCH(QString, out);
    QTemporaryDir dir;
    err.replace("{dir}", dir.path());
    // replace changes out in place and returns it; the result is kept as the expected standard
    // output.
    const QString written = out.replace("{dir}", dir.path());
    const QString project = ProjectFixture().writeTo(dir.path());
    struct sigaction before {};
    // Records the SIGINT disposition before the run, so the end of the test can check that run put
    // it back.
    sigaction(SIGINT, nullptr, &before);

    InterruptingDevice device;
    device.percent = percent;
    QVERIFY(device.open(QIODevice::WriteOnly));
    QString outText;
    QTextStream outStream(&outText);
    QTextStream errStream(&device);
    // Progress is on, so progress lines reach the device, which raises the interrupt.
    const int status = CommandLine::run({"quillora", option, project}, outStream, errStream, true);
    outStream.flush();
    errStream.flush();

    QVERIFY(device.interrupted);
    QVERIFY2(device.written.endsWith(err.toUtf8()), device.written.constData());
    QCOMPARE(status, 1);
    QCOMPARE(outText, written);
    // Only the project file and the root folder may remain, plus the EPUB when one was written.
    // Both lists are sorted before the comparison.
    QStringList entries{"book.qlp", "root"};
    if (!written.isEmpty())
        entries << "Good Book.epub";
    QStringList left = entriesOf(dir.path());
    left.sort();
    entries.sort();
    QCOMPARE(left, entries);
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    // The handler in place after the run must be the one from before it.
    QVERIFY(after.sa_handler == before.sa_handler);
}

void TestCommandLine::onlyItsOwnWebBookIsReplaced_data()
{
    bookplaces::addRows();
}

// A build replaces only a web book of its own: the author's folder, file or link by the book's
// name, and the sources themselves, are refused before anything is written.
void TestCommandLine::onlyItsOwnWebBookIsReplaced()
{
    QFETCH(bookplaces::Layout, layout);
    QTemporaryDir dir;
    const BookPlace place = bookplaces::layOut(layout, dir.path());
    bookplaces::saveProjectOf(place);
    if (QTest::currentTestFailed())
        return;
    const QByteArray tree = bookplaces::treeHash(dir.path());

    const Outcome outcome = runInProcess({"--build", place.project});
    if (place.refused) {
        QCOMPARE(outcome.status, 1);
        QCOMPARE(outcome.out, QString());
        QVERIFY2(outcome.err.startsWith("quillora: ") &&
                     outcome.err.contains(u'"' + place.webBook() + u'"') &&
                     outcome.err.endsWith("Choose another Ebook file name or output folder on "
                                          "the Compile tab.\n"),
                 qPrintable(outcome.err));
        QCOMPARE(bookplaces::treeHash(dir.path()), tree);
        return;
    }
    // QVERIFY2 prints standard error if the build fails.
    QVERIFY2(outcome.status == 0, qPrintable(outcome.err));
    QCOMPARE(outcome.out, place.epub() + u'\n' + place.webBook() + u'\n');
    // The author's files are as they were; the book, in the root folder, stays out of its scan.
    QCOMPARE(bookplaces::treeHash(dir.path(), {place.webBook(), place.epub()}), tree);
    bookplaces::verifyScanListsTheSources(place);
    if (QTest::currentTestFailed())
        return;
    // A later build replaces the book it wrote.
    bookplaces::writeFile(place.root + "/a.htm", "<title>One again</title><p>Changed");
    const Outcome again = runInProcess({"--build", place.project});
    QVERIFY2(again.status == 0, qPrintable(again.err));
    bookplaces::verifyPageRebuilt(place);
}

// QTEST_GUILESS_MAIN makes a core application only, as this test needs no widgets.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
