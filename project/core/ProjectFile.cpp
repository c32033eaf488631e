/*
 * Carries project settings to and from the section/key document. write() sets keys through Writer,
 * and read() fills a copy of the caller's new-project settings through Reader, so anything the
 * file lacks keeps that copy's value or a key's own default. Flags are stored only when on, as
 * "YES"; lists are stored as keys "0", "1" and so on plus "Count"; multi-line texts have their
 * line breaks turned into "^" and "~". Keys are only ever set, never removed, and a section takes
 * its place in the file when its first key is written. The remaining functions judge whether a
 * document holds a project and shape paths and names around the project file.
 */
#include "project/core/ProjectFile.h"

#include "project/core/ColorText.h"
#include "project/core/IniDocument.h"
#include "project/core/LineBreaks.h"
#include "project/core/ProductInfo.h"
#include "project/core/ToolbarSeparators.h"

#include <algorithm>

namespace ProjectFile {
namespace {

// Every section and key of a project file, spelled once for reading and writing.
const QString General = QStringLiteral("General");
const QString Pages = QStringLiteral("Pages");
const QString PageListSection = QStringLiteral("HTMLFiles");
const QString AvailableSection = QStringLiteral("FirstList");
const QString FilesSection = QStringLiteral("FileListV");
const QString TicksSection = QStringLiteral("FileCheckV");
const QString ToolBar = QStringLiteral("ToolBar");
const QString CaptionsSection = QStringLiteral("BUTCAPTIONS");
const QString ColorSection = QStringLiteral("TOOLS");
const QString SeparatorsSection = QStringLiteral("SEPARATORS");
const QString Compile = QStringLiteral("Compile");

// A key together with its section, so one constant serves both Writer and Reader.
struct Key {
    QString section;
    QString name;
};

namespace Keys {
const Key BookTitle{General, QStringLiteral("Caption")};
const Key Icon{General, QStringLiteral("Icon")};
const Key PageTitleInCaption{General, QStringLiteral("PageNames")};
const Key ContextMenuAllowed{General, QStringLiteral("PopMay")};
const Key BrowserNavigation{General, QStringLiteral("Brows")};
const Key OpenMaximized{General, QStringLiteral("Maximize")};
const Key WindowWidth{General, QStringLiteral("CustomWidth")};
const Key WindowHeight{General, QStringLiteral("CustomHeight")};
const Key AboutText{General, QStringLiteral("About")};
const Key Email{General, QStringLiteral("Email")};
const Key WebAddress{General, QStringLiteral("URL")};
const Key ShowEmail{General, QStringLiteral("MailBox")};
const Key ShowWebAddress{General, QStringLiteral("URLBox")};
const Key RootFolder{Pages, QStringLiteral("Path")};
const Key StartPageIndex{Pages, QStringLiteral("StartText")};
const Key StartPageKey{Pages, QStringLiteral("StartPage")};
const Key ShowCaptions{ToolBar, QStringLiteral("Caption")};
const Key BigButtons{ToolBar, QStringLiteral("BIGBUTTONS")};
const Key RaisedButtons{ToolBar, QStringLiteral("NOFLATBUTTONS")};
const Key GreyUntilHovered{ToolBar, QStringLiteral("COLORBUTTONS")};
const Key LogoLink{ToolBar, QStringLiteral("LogoText")};
const Key LogoPath{ToolBar, QStringLiteral("LogoPath")};
const Key ToolbarColor{ColorSection, QStringLiteral("Color")};
const Key BookFileName{Compile, QStringLiteral("ExeName")};
const Key OutputFolder{Compile, QStringLiteral("PathName")};
const Key CompressionLevel{Compile, QStringLiteral("Compression")};
// Written only for one format alone, so projects that build both save as they always did.
const Key Formats{Compile, QStringLiteral("Formats")};
const Key WebBookZip{Compile, QStringLiteral("WebBookZip")};
} // namespace Keys

// Values of the Formats key; read() compares them after trimming and without regard to case.
const QString EpubOnly = QStringLiteral("EPUB");
const QString WebBookOnly = QStringLiteral("Web");

// The keys of a splash follow "Start" or "Close" in the General section.
namespace SplashKeys {
// Each is appended to a prefix: "Start" + "Image" gives the key "StartImage" in General.
const QString Picture = QStringLiteral("Image");
const QString PictureName = QStringLiteral("ImageName");
const QString PictureSeconds = QStringLiteral("ImageCount");
const QString PictureClick = QStringLiteral("ImageClick");
const QString Message = QStringLiteral("Mess");
const QString MessageText = QStringLiteral("MessText");
const QString MessageSeconds = QStringLiteral("MessCount");
const QString MessageClick = QStringLiteral("MessClick");
const QString Start = QStringLiteral("Start");
const QString Close = QStringLiteral("Close");
} // namespace SplashKeys

// Row 0 gives "Sep1", because the keys count from one.
QString separatorKey(int row)
{
    return QStringLiteral("Sep%1").arg(row + 1);
}

// A flag reads as on only for exactly this text; "yes" or " YES" reads as off.
const QString Yes = QStringLiteral("YES");
const QString No = QStringLiteral("NO");
// Holds the highest entry number, one less than the entry count; because it is not a decimal
// number, it never counts as an entry key.
const QString Count = QStringLiteral("Count");

// The button table's texts are taken one byte per character.
QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

// The editor holds line breaks as LF; the file holds them as CR LF, so that files made anywhere
// read alike.
QString toFileText(QString text)
{
    // Normalises first, so "a\r\nb", "a\rb" and "a\nb" all become "a\r\nb" before encoding turns
    // it into "a^~b".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return EncodeLineBreaks(std::move(text));
}

QString fromFileText(const QString& text)
{
    // Decoding turns "a^~b" back into "a\r\nb", and the two replacements then leave only LF; a
    // typed "^" in "5^2" therefore ends as "5\n2".
    QString decoded = DecodeLineBreaks(text);
    decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    decoded.replace(u'\r', u'\n');
    return decoded;
}

// Turns settings into document writes: a text is written even when empty, leaving "Key=", while a
// flag that is off writes nothing.
class Writer {
public:
    explicit Writer(IniDocument& document)
        : m_document(document)
    {
    }

    void text(const Key& key, const QString& value) { text(key.section, key.name, value); }
    void flag(const Key& key, bool on) { flag(key.section, key.name, on); }
    void number(const Key& key, int value) { m_document.writeNumber(key.section, key.name, value); }
    void text(const QString& section, const QString& key, const QString& value)
    {
        m_document.writeText(section, key, value);
    }
    void flag(const QString& section, const QString& key, bool on)
    {
        if (on)
            m_document.writeText(section, key, Yes);
    }
    // Writes keys "0" to "n-1" and Count = n-1, so an empty list stores Count = -1, which
    // Reader::list reads back as no entries.
    void list(const QString& section, const QStringList& entries)
    {
        for (qsizetype i = 0; i < entries.size(); ++i)
            m_document.writeText(section, QString::number(i), entries.at(i));
        m_document.writeNumber(section, Count, int(entries.size() - 1));
    }

private:
    IniDocument& m_document;
};

// Writes the keys of one splash type under the prefix; SplashType::None writes nothing, so reading
// leaves the new project's splash in place.
void writeSplash(Writer& out, const QString& prefix, const SplashSettings& splash)
{
    switch (splash.type) {
    case SplashType::None:
        break;
    case SplashType::Image:
        out.flag(General, prefix + SplashKeys::Picture, true);
        out.text(General, prefix + SplashKeys::PictureName, splash.picture);
        // The seconds go out as the text the author typed, unparsed.
        out.text(General, prefix + SplashKeys::PictureSeconds, splash.pictureSeconds);
        out.flag(General, prefix + SplashKeys::PictureClick, splash.pictureClosesOnClick);
        break;
    case SplashType::Message:
        out.flag(General, prefix + SplashKeys::Message, true);
        // The message passes through toFileText so that its line breaks stay within one file line.
        out.text(General, prefix + SplashKeys::MessageText, toFileText(splash.message));
        out.text(General, prefix + SplashKeys::MessageSeconds, splash.messageSeconds);
        out.flag(General, prefix + SplashKeys::MessageClick, splash.messageClosesOnClick);
        break;
    }
}

// The decimal key of a list entry, without an allocation for each of many thousands.
class NumberKey {
public:
    // Writes digits backwards from the end of the buffer. The do-while makes 0 give "0", and
    // twenty units hold the 19 digits of the largest 64-bit count. The number must not be
    // negative.
    explicit NumberKey(qsizetype number)
    {
        char16_t* end = m_digits + sizeof(m_digits) / sizeof(char16_t);
        m_begin = end;
        do {
            *--m_begin = char16_t(u'0' + number % 10);
            number /= 10;
        } while (number > 0);
        m_size = end - m_begin;
    }
    // The view points into this object's own buffer, so it lasts only as long as the NumberKey;
    // callers pass a temporary straight into one call.
    operator QStringView() const { return {m_begin, m_size}; }

private:
    char16_t m_digits[20];
    char16_t* m_begin;
    qsizetype m_size;
};

// Reads through the document's case-insensitive look-ups; a key that is present but empty yields
// an empty text, not the default.
class Reader {
public:
    explicit Reader(const IniDocument& document)
        : m_document(document)
    {
    }

    QString text(const Key& key, const QString& defaultValue) const
    {
        return text(key.section, key.name, defaultValue);
    }
    bool flag(const Key& key) const { return flag(key.section, key.name); }
    int number(const Key& key, int defaultValue) const
    {
        return number(key.section, key.name, defaultValue);
    }
    QString text(QStringView section, QStringView key, const QString& defaultValue) const
    {
        return m_document.readText(section, key, defaultValue);
    }
    bool flag(QStringView section, QStringView key) const
    {
        return m_document.readText(section, key, {}) == Yes;
    }
    int number(QStringView section, QStringView key, int defaultValue) const
    {
        return m_document.readNumber(section, key, defaultValue);
    }
    // Entries "0" up to "Count"; a missing entry reads as an empty name. Past the highest entry
    // the section holds, a count can only name missing entries, so the list stops there; and it
    // fills at most MissingEntries gaps beyond the lines it holds, rather than two billion empty
    // names for a count and an entry numbered 2147483647.
    QStringList list(QStringView section) const
    {
        constexpr qsizetype MissingEntries = 65536;
        // Count 5 with entries 0 to 2 gives last 2 and three names. A missing section reads Count
        // 0 and highest -1, so last is 0 and the list holds one empty name.
        const qsizetype last =
            std::min<qsizetype>({qsizetype(number(section, Count, 0)),
                                 std::max<qsizetype>(m_document.highestNumberedKey(section), 0),
                                 m_document.lineCount(section) + MissingEntries});
        QStringList entries;
        entries.reserve(last + 1);
        for (qsizetype i = 0; i <= last; ++i)
            entries << m_document.readText(section, NumberKey(i), {});
        return entries;
    }

private:
    const IniDocument& m_document;
};

// Overwrites the splash only when its flag reads on; otherwise the new project's splash stays. The
// defaults "3" seconds and NoImage fill in keys the file lacks.
void readSplash(const Reader& in, const QString& prefix, SplashSettings& splash)
{
    if (in.flag(General, prefix + SplashKeys::Picture)) {
        splash.type = SplashType::Image;
        splash.picture =
            in.text(General, prefix + SplashKeys::PictureName, ProjectSettings::NoImage);
        splash.pictureSeconds =
            in.text(General, prefix + SplashKeys::PictureSeconds, QStringLiteral("3"));
        splash.pictureClosesOnClick = in.flag(General, prefix + SplashKeys::PictureClick);
    }
    // Stored as both (never written so), Message wins, since it is read second.
    if (in.flag(General, prefix + SplashKeys::Message)) {
        splash.type = SplashType::Message;
        splash.message = fromFileText(in.text(General, prefix + SplashKeys::MessageText, {}));
        splash.messageSeconds =
            in.text(General, prefix + SplashKeys::MessageSeconds, QStringLiteral("3"));
        splash.messageClosesOnClick = in.flag(General, prefix + SplashKeys::MessageClick);
    }
}

} // namespace

namespace {

// Icon and About are skipped when empty, and the size is skipped when maximised, so readGeneral
// keeps the new project's values for them. An emptied About text therefore reads back as the new
// project's text.
void writeGeneral(Writer& out, const ProjectSettings::General& general)
{
    out.text(Keys::BookTitle, general.bookTitle);
    if (!general.icon.isEmpty())
        out.text(Keys::Icon, general.icon);
    out.flag(Keys::PageTitleInCaption, general.pageTitleInCaption);
    out.flag(Keys::ContextMenuAllowed, general.contextMenuAllowed);
    out.flag(Keys::BrowserNavigation, general.browserNavigation);
    out.flag(Keys::OpenMaximized, general.openMaximized);
    if (!general.openMaximized) {
        out.text(Keys::WindowWidth, general.windowWidth);
        out.text(Keys::WindowHeight, general.windowHeight);
    }
    if (!general.aboutText.isEmpty())
        out.text(Keys::AboutText, toFileText(general.aboutText));
    // Email and address are written even when empty, so a cleared one reads back empty rather than
    // as the placeholder.
    out.text(Keys::Email, general.email);
    out.text(Keys::WebAddress, general.webAddress);
    out.flag(Keys::ShowEmail, general.showEmail);
    out.flag(Keys::ShowWebAddress, general.showWebAddress);
    writeSplash(out, SplashKeys::Start, general.startSplash);
    writeSplash(out, SplashKeys::Close, general.closeSplash);
}

// Pages gets its first key before HTMLFiles is made, so it comes before the lists in the file.
void writePages(Writer& out, const ProjectSettings& s)
{
    out.text(Keys::RootFolder, s.pages.rootFolder);
    out.list(PageListSection, s.pageList);
    out.number(Keys::StartPageIndex, s.pages.startPageIndex);
    out.text(Keys::StartPageKey, s.pages.startPageKey);
    out.list(AvailableSection, s.availablePages);
    out.list(FilesSection, s.foundFiles);
    // Copied because the settings are const. Sorting puts the tick keys in ascending order, and a
    // repeated row rewrites the same key in place.
    QList<int> ticked = s.tickedRows;
    std::sort(ticked.begin(), ticked.end());
    for (int row : ticked)
        out.flag(TicksSection, QString::number(row), true);
}

void writeToolbar(Writer& out, const ProjectSettings& s)
{
    // The file keeps the hidden buttons in an order of its own, with Find last.
    constexpr std::array<ToolbarButton, ToolbarButtonCount> HiddenOrder{
        ToolbarButton::Back,  ToolbarButton::Forward,   ToolbarButton::Reload,
        ToolbarButton::Stop,  ToolbarButton::StartPage, ToolbarButton::Print,
        ToolbarButton::About, ToolbarButton::Exit,      ToolbarButton::Find};
    // Only hidden buttons get a key, holding "NO"; readToolbar treats any other text, or no key,
    // as shown.
    for (ToolbarButton button : HiddenOrder)
        if (!s.toolBar.buttonShown[size_t(button)])
            out.text(ToolBar, latin(ToolbarButtons[size_t(button)].visibilityKey), No);
    // Captions are written for every button in the table's order, even unchanged ones.
    for (int row = 0; row < ToolbarButtonCount; ++row)
        out.text(CaptionsSection, latin(ToolbarButtons[size_t(row)].captionKey),
                 s.buttonCaptions[size_t(row)]);
    out.flag(Keys::ShowCaptions, s.toolBar.showCaptions);
    out.flag(Keys::BigButtons, s.toolBar.bigButtons);
    out.flag(Keys::RaisedButtons, s.toolBar.raisedButtons);
    out.flag(Keys::GreyUntilHovered, s.toolBar.greyUntilHovered);
    // A custom colour with empty text is not written, so it reads back as the new project's
    // colour.
    if (s.toolbarColor.custom && !s.toolbarColor.text.isEmpty())
        out.text(Keys::ToolbarColor, s.toolbarColor.text);
    // Keys from Sep1 upward, each written only when ticked.
    for (int row = 0; row < SeparatorCount; ++row)
        out.flag(SeparatorsSection, separatorKey(row), s.separators[size_t(row)]);
    out.text(Keys::LogoLink, s.toolBar.logoLink);
    if (!s.toolBar.logoPath.isEmpty())
        out.text(Keys::LogoPath, s.toolBar.logoPath);
}

} // namespace

// Sets keys in a fixed order, which fixes the order of sections in the file: General, Pages and
// its lists, the toolbar sections, then Compile. Nothing is removed, so an off flag or a skipped
// value keeps whatever the document already held under its key.
void write(const ProjectSettings& s, IniDocument& document)
{
    Writer out(document);
    writeGeneral(out, s.general);
    writePages(out, s);
    writeToolbar(out, s);
    out.text(Keys::BookFileName, s.compile.bookFileName);
    out.text(Keys::OutputFolder, s.compile.outputFolder);
    // The level is stored as its enum number.
    out.number(Keys::CompressionLevel, int(s.compile.compression));
    // Both is stored as the absence of the key, and read() maps every unknown text to Both as
    // well.
    if (s.compile.formats != BookFormats::Both)
        out.text(Keys::Formats, s.compile.formats == BookFormats::Epub ? EpubOnly : WebBookOnly);
    out.flag(Keys::WebBookZip, s.compile.zipWebBook);
}

namespace {

void readGeneral(const Reader& in, ProjectSettings::General& general)
{
    general.bookTitle = in.text(Keys::BookTitle, {});
    if (QString icon = in.text(Keys::Icon, {}); !icon.isEmpty())
        general.icon = std::move(icon);
    general.pageTitleInCaption = in.flag(Keys::PageTitleInCaption);
    general.contextMenuAllowed = in.flag(Keys::ContextMenuAllowed);
    general.browserNavigation = in.flag(Keys::BrowserNavigation);
    general.openMaximized = in.flag(Keys::OpenMaximized);
    if (!general.openMaximized) {
        // Read only when not maximised; a maximised book keeps the new project's width and height.
        general.windowWidth = in.text(Keys::WindowWidth, ProjectSettings::DefaultWidth);
        general.windowHeight = in.text(Keys::WindowHeight, ProjectSettings::DefaultHeight);
    }
    if (const QString about = in.text(Keys::AboutText, {}); !about.isEmpty())
        general.aboutText = fromFileText(about);
    // The placeholder applies only when the key is absent; "Email=" reads as empty.
    general.email = in.text(Keys::Email, ProductInfo::PlaceholderEmail);
    general.webAddress = in.text(Keys::WebAddress, ProductInfo::PlaceholderUrl);
    general.showEmail = in.flag(Keys::ShowEmail);
    general.showWebAddress = in.flag(Keys::ShowWebAddress);
    readSplash(in, SplashKeys::Start, general.startSplash);
    readSplash(in, SplashKeys::Close, general.closeSplash);
}

// Ticks are read only for rows 0 up to the file list's size minus one, so a tick for a row past
// the list is dropped, and the rows come out ascending.
void readPages(const Reader& in, ProjectSettings& s)
{
    s.pages.rootFolder = in.text(Keys::RootFolder, ProjectSettings::NoFolder);
    s.pageList = in.list(PageListSection);
    s.pages.startPageIndex = in.number(Keys::StartPageIndex, 0);
    s.pages.startPageKey = in.text(Keys::StartPageKey, {});
    s.availablePages = in.list(AvailableSection);
    s.foundFiles = in.list(FilesSection);
    s.tickedRows.clear();
    for (qsizetype row = 0; row < s.foundFiles.size(); ++row)
        if (in.flag(TicksSection, NumberKey(row)))
            s.tickedRows << int(row);
}

// Returns why the toolbar colour cannot be read, if it cannot.
QString readToolbar(const Reader& in, ProjectSettings& s)
{
    QString colorError;
    for (int row = 0; row < ToolbarButtonCount; ++row) {
        const ToolbarButtonInfo& button = ToolbarButtons[size_t(row)];
        // A button shows unless its key holds exactly "NO".
        s.toolBar.buttonShown[size_t(row)] =
            in.text(ToolBar, latin(button.visibilityKey), {}) != No;
        s.buttonCaptions[size_t(row)] =
            in.text(CaptionsSection, latin(button.captionKey), latin(button.defaultCaption));
    }
    s.toolBar.showCaptions = in.flag(Keys::ShowCaptions);
    s.toolBar.bigButtons = in.flag(Keys::BigButtons);
    s.toolBar.raisedButtons = in.flag(Keys::RaisedButtons);
    s.toolBar.greyUntilHovered = in.flag(Keys::GreyUntilHovered);
    // A non-empty colour marks the colour custom and keeps its text even when it cannot be parsed;
    // the parse error goes back through read() to the caller.
    if (QString color = in.text(Keys::ToolbarColor, {}); !color.isEmpty()) {
        colorError = TextToColor(color).error;
        s.toolbarColor.custom = true;
        s.toolbarColor.text = std::move(color);
    }
    for (int row = 0; row < SeparatorCount; ++row) {
        const bool ticked = in.flag(SeparatorsSection, separatorKey(row));
        // The separator's stored tick is what separatorEntry makes of the button in the same row
        // being shown and of the file's tick.
        s.separators[size_t(row)] =
            separatorEntry(s.toolBar.buttonShown[size_t(row)], ticked).ticked;
    }
    s.toolBar.logoLink = in.text(Keys::LogoLink, {});
    if (QString logo = in.text(Keys::LogoPath, {}); !logo.isEmpty())
        s.toolBar.logoPath = std::move(logo);
    return colorError;
}

} // namespace

// Fills newProject with what the document holds and returns it with any toolbar colour error; the
// document is only read.
Reading read(const IniDocument& document, ProjectSettings newProject)
{
    Reading result{std::move(newProject), {}};
    ProjectSettings& s = result.settings;
    const Reader in(document);
    readGeneral(in, s.general);
    readPages(in, s);
    result.colorError = readToolbar(in, s);
    s.compile.bookFileName = in.text(Keys::BookFileName, {});
    // An absent key gives 2, which, like any stored number, is taken only within Fast to Good;
    // outside that range the new project's level stays.
    const int compression = in.number(Keys::CompressionLevel, 2);
    if (compression >= int(Compression::Fast) && compression <= int(Compression::Good))
        s.compile.compression = Compression(compression);
    // Any other text (a later editor's format) builds both, as a new project does.
    const QString formats = in.text(Keys::Formats, {}).trimmed();
    s.compile.formats = formats.compare(EpubOnly, Qt::CaseInsensitive) == 0 ? BookFormats::Epub
                        : formats.compare(WebBookOnly, Qt::CaseInsensitive) == 0
                            ? BookFormats::WebBook
                            : BookFormats::Both;
    s.compile.zipWebBook = in.flag(Keys::WebBookZip);
    return result;
}

// True when any section, even one with no lines, bears one of the eleven names the writer uses,
// case ignored; an empty document gives false.
bool holdsAProject(const IniDocument& document)
{
    static const QStringList sections{
        General, Pages,           PageListSection, AvailableSection,  FilesSection, TicksSection,
        ToolBar, CaptionsSection, ColorSection,    SeparatorsSection, Compile};
    const QStringList present = document.sectionNames();
    return std::any_of(present.begin(), present.end(), [](const QString& name) {
        return sections.contains(name, Qt::CaseInsensitive);
    });
}

// Splits at the last "/" only: "book" gives currentFolder, "/book" gives "/", "/a/book" gives
// "/a", and "out/book" with currentFolder "/tmp" gives "/tmp/out".
QString outputFolderOf(const QString& path, const QString& currentFolder)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return currentFolder;
    if (slash == 0)
        return QStringLiteral("/");
    const QString folder = path.left(slash);
    return folder.startsWith(u'/') ? folder : currentFolder + u'/' + folder;
}

// An existing file keeps its name as chosen. Otherwise ".qlp" is added unless it is already
// present in any case, so "Book.QLP" stays and "Book" becomes "Book.qlp".
QString withExtension(const QString& name, bool existingFile)
{
    const QString extension = QStringLiteral(".qlp");
    if (existingFile || name.endsWith(extension, Qt::CaseInsensitive))
        return name;
    return name + extension;
}

// Lowers ASCII capitals only: "/Home/ÄB" becomes "/home/Äb".
QString statusPath(const QString& path)
{
    QString shown = path;
    for (QChar& c : shown)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return shown;
}

} // namespace ProjectFile
