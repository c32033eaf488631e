#include "project/core/ColorText.h"
#include "project/core/IniDocument.h"
#include "project/core/ProductInfo.h"
#include "project/core/ProjectFile.h"
#include "project/core/ProjectSettings.h"
#include "sources/core/FileList.h"
#include "sources/core/PageNameOrder.h"

#include <QLocale>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Any bytes may sit in a project file the author opens. This target reads them the way opening a
// project does (the document, the settings over a new project's, the file list, the available
// list, the toolbar colour) and checks what must hold for every file, besides the sanitizers'
// watch over memory and undefined behaviour:
// - the document written out and read again is the same document, each line whole or, when too
//   long for the limit in the code page it is written in, cut;
// - settings saved and opened again are the settings that were saved, where nothing was cut;
// - whatever was cut, a document or project written once reads back as itself when written again;
// - the file list holds every stored name once, sorted, with the stored ticks;
// - the available list comes out as its collation orders it, in the C locale and a real one.
// A broken invariant prints what broke and aborts, which libFuzzer records as a crash.

namespace {

[[noreturn]] void fail(const char* what, const char* detail = nullptr)
{
    std::fprintf(stderr, "fuzz_projectfile: %s%s%s\n", what, detail ? ": " : "",
                 detail ? detail : "");
    std::abort();
}

void require(bool holds, const char* what)
{
    if (!holds)
        fail(what);
}

// The settings a project opened from this input starts from. A folder name outside
// Windows-1252 makes the whole file save as UTF-8, so half the inputs take that path too.
ProjectSettings newProject(size_t inputSize)
{
    const QString folder = inputSize % 2 == 0 ? QStringLiteral("/home/author/Documents")
                                              : QStringLiteral("/home/Łukasz/Dokumenty");
    return ProjectSettings::defaults(folder, ProductInfo::greetingText(),
                                     ProductInfo::defaultCloseMessage());
}

// Writing cuts a line whose bytes would pass 255 in the code page it needs, and a cut never steps
// back more than three bytes to the start of a character; so a line cut in memory still takes at
// least 252 bytes as UTF-8, though perhaps fewer once the file goes out as Windows-1252. A
// document with no line that long has lost nothing on the way out.
bool nothingCut(const IniDocument& written)
{
    for (const QString& section : written.sectionNames())
        for (const QString& line : written.lines(section))
            if (line.toUtf8().size() > IniDocument::LineLimit - 4)
                return false;
    return true;
}

// A written line comes back as it was, or cut: only a line whose UTF-8 form is over the limit may
// be cut, and a cut keeps at least 252 bytes.
bool readsBackAs(const QString& line, const QString& written)
{
    if (line == written)
        return true;
    return written.toUtf8().size() > IniDocument::LineLimit && written.startsWith(line) &&
           line.toUtf8().size() > IniDocument::LineLimit - 4;
}

// A section without lines is not written at all; everything else must come back in its place.
void requireReadsBack(const IniDocument& read, const IniDocument& written, const char* what)
{
    QStringList kept;
    for (const QString& name : written.sectionNames())
        if (written.lineCount(name) > 0)
            kept << name;
    require(read.sectionNames() == kept, what);
    for (const QString& name : kept) {
        const QStringList lines = read.lines(name);
        const QStringList writtenLines = written.lines(name);
        require(lines.size() == writtenLines.size(), what);
        for (qsizetype i = 0; i < lines.size(); ++i)
            require(readsBackAs(lines.at(i), writtenLines.at(i)), what);
    }
}

void checkDocumentRoundTrip(const IniDocument& document)
{
    const IniDocument again = IniDocument::fromBytes(document.toBytes());
    requireReadsBack(again, document, "the document reads back otherwise than written");
    // What was written once, cut or not, comes back whole when written again.
    const IniDocument twice = IniDocument::fromBytes(again.toBytes());
    require(twice.sectionNames() == again.sectionNames(),
            "a document written twice loses a section");
    for (const QString& name : again.sectionNames())
        require(twice.lines(name) == again.lines(name), "a document written twice is cut again");
}

// Only the half of a splash that matches its type is stored. A file that says both "Image" and
// "Mess" (the editor never writes that) is read as a message with the image half it holds,
// which saving drops; the image half then comes back as a new project's.
ProjectSettings storedPart(ProjectSettings settings, const ProjectSettings& fresh)
{
    const auto keepStored = [](SplashSettings& splash, const SplashSettings& freshSplash) {
        if (splash.type == SplashType::Message) {
            splash.picture = freshSplash.picture;
            splash.pictureSeconds = freshSplash.pictureSeconds;
            splash.pictureClosesOnClick = freshSplash.pictureClosesOnClick;
        }
    };
    keepStored(settings.general.startSplash, fresh.general.startSplash);
    keepStored(settings.general.closeSplash, fresh.general.closeSplash);
    return settings;
}

const char* firstDifference(const ProjectSettings& a, const ProjectSettings& b)
{
    if (!(a.general == b.general))
        return "General";
    if (!(a.pages == b.pages))
        return "Pages";
    if (a.pageList != b.pageList)
        return "HTMLFiles";
    if (a.availablePages != b.availablePages)
        return "FirstList";
    if (a.foundFiles != b.foundFiles)
        return "FileListV";
    if (a.tickedRows != b.tickedRows)
        return "FileCheckV";
    if (!(a.toolBar == b.toolBar))
        return "ToolBar";
    if (a.buttonCaptions != b.buttonCaptions)
        return "BUTCAPTIONS";
    if (a.separators != b.separators)
        return "SEPARATORS";
    if (!(a.toolbarColor == b.toolbarColor))
        return "TOOLS";
    if (!(a.compile == b.compile))
        return "Compile";
    return nullptr;
}

IniDocument saved(const ProjectSettings& settings)
{
    IniDocument document;
    ProjectFile::write(settings, document);
    return document;
}

void checkSettingsRoundTrip(const ProjectSettings& opened, const ProjectSettings& fresh)
{
    const IniDocument first = saved(opened);
    const ProjectSettings reopened =
        ProjectFile::read(IniDocument::fromBytes(first.toBytes()), fresh).settings;

    // Saving cuts long lines, and a multi-line text can grow on the way out ("~" alone reads as a
    // line break and is written back as "^~"), so only a file where nothing was cut must bring
    // back exactly what was saved.
    if (nothingCut(first)) {
        if (const char* part = firstDifference(storedPart(opened, fresh), reopened))
            fail("a saved project opens with other settings", part);
    }

    // Whatever was cut, what one save wrote opens as itself: a second save loses nothing more.
    const ProjectSettings again =
        ProjectFile::read(IniDocument::fromBytes(saved(reopened).toBytes()), fresh).settings;
    if (const char* part = firstDifference(reopened, again))
        fail("a project saved twice opens with other settings", part);
}

void checkColour(const ProjectFile::Reading& reading)
{
    const QString& text = reading.settings.toolbarColor.text;
    const ColorReading colour = TextToColor(text);
    require(colour.color.has_value() == colour.error.isEmpty(),
            "a colour reading has both or neither of colour and error");
    require(reading.colorError == (text.isEmpty() ? QString() : colour.error),
            "the reader reports another colour error than TextToColor");
    if (colour.color)
        require(TextToColor(ColorToText(*colour.color)).color == colour.color,
                "a colour does not survive its own text");
}

QStringList sortedPlainly(QStringList names)
{
    std::sort(names.begin(), names.end());
    return names;
}

void checkFileList(const ProjectSettings& settings, size_t inputSize)
{
    // The sort the author last chose lasts while the editor runs, so a project opens into any of
    // them: none yet, or one or two clicks on one of the three headers.
    FileList files;
    if (const int choice = int(inputSize % 7); choice > 0) {
        const int column = (choice - 1) / 2;
        files.sortByColumn(column);
        if (choice % 2 == 0)
            files.sortByColumn(column);
    }
    const QStringList& names = settings.foundFiles;
    const QList<int>& ticked = settings.tickedRows;
    files.addFileRows(names, ticked);

    require(files.size() == names.size(), "the file list has another number of rows");
    QStringList shown;
    QStringList shownTicked;
    for (qsizetype i = 0; i < files.size(); ++i) {
        shown << files.relativeNameAt(i);
        if (files.row(i).ticked)
            shownTicked << files.relativeNameAt(i);
        if (i > 0)
            require(files.compareRows(files.row(i - 1), files.row(i)) <= 0,
                    "the file list is out of order");
    }
    require(sortedPlainly(shown) == sortedPlainly(names),
            "the file list does not hold the stored names");
    QStringList storedTicked;
    for (int entry : ticked)
        storedTicked << names.at(entry);
    require(sortedPlainly(shownTicked) == sortedPlainly(storedTicked),
            "the file list ticks other rows than stored");

    // Adding rows one at a time is the rule the batch must match, placement of equals included;
    // it takes quadratic time, so only short lists are compared.
    if (names.size() <= 200) {
        FileList oneByOne;
        oneByOne.setSortState(files.sortState());
        for (const QString& name : names)
            oneByOne.addFileRow(name);
        for (qsizetype i = 0; i < files.size(); ++i)
            require(oneByOne.relativeNameAt(i) == shown.at(i),
                    "adding rows together places them otherwise than one by one");
    }
}

void checkPageSort(const QStringList& names, const QLocale& locale)
{
    QLocale::setDefault(locale);
    QStringList sorted = names;
    sortPageNames(sorted);
    require(sortedPlainly(sorted) == sortedPlainly(names),
            "sorting the available list changes its names");
    // The sort must agree with the comparison that inserting and merging use.
    const PageNameOrder order;
    for (qsizetype i = 1; i < sorted.size(); ++i)
        if (order.compare(sorted.at(i - 1), sorted.at(i)) > 0)
            fail("the available list is out of order", qPrintable(locale.name()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const IniDocument document = IniDocument::fromBytes(bytes);
    checkDocumentRoundTrip(document);

    const ProjectSettings fresh = newProject(size);
    ProjectFile::Reading reading = ProjectFile::read(document, fresh);
    checkColour(reading);
    checkSettingsRoundTrip(reading.settings, fresh);

    checkFileList(reading.settings, size);
    // The C locale is what a bare system and the test runs have; en_US stands for a desktop's.
    checkPageSort(reading.settings.availablePages, QLocale::c());
    checkPageSort(reading.settings.availablePages,
                  QLocale(QLocale::English, QLocale::UnitedStates));
    return 0;
}
