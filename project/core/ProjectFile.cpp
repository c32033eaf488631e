#include "project/core/ProjectFile.h"

#include "project/core/ColorText.h"
#include "project/core/IniDocument.h"
#include "project/core/LineBreaks.h"
#include "project/core/ProductInfo.h"
#include "project/core/ToolbarSeparators.h"

#include <algorithm>

namespace ProjectFile {
namespace {

const QString General = QStringLiteral("General");
const QString Pages = QStringLiteral("Pages");
const QString ToolBar = QStringLiteral("ToolBar");
const QString Compile = QStringLiteral("Compile");
const QString Yes = QStringLiteral("YES");
const QString Count = QStringLiteral("Count");

QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

// The editor holds line breaks as LF; the file holds them as CR LF, so that files made anywhere
// read alike.
QString toFileText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return EncodeLineBreaks(std::move(text));
}

QString fromFileText(const QString& text)
{
    QString decoded = DecodeLineBreaks(text);
    decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    decoded.replace(u'\r', u'\n');
    return decoded;
}

class Writer {
public:
    explicit Writer(IniDocument& document)
        : m_document(document)
    {
    }

    void text(const QString& section, const QString& key, const QString& value)
    {
        m_document.writeText(section, key, value);
    }
    void flag(const QString& section, const QString& key, bool on)
    {
        if (on)
            m_document.writeText(section, key, Yes);
    }
    void list(const QString& section, const QStringList& entries)
    {
        for (qsizetype i = 0; i < entries.size(); ++i)
            m_document.writeText(section, QString::number(i), entries.at(i));
        m_document.writeNumber(section, Count, int(entries.size() - 1));
    }

private:
    IniDocument& m_document;
};

void writeSplash(Writer& out, const QString& prefix, const SplashSettings& splash)
{
    switch (splash.type) {
    case SplashType::None:
        break;
    case SplashType::Image:
        out.flag(General, prefix + QStringLiteral("Image"), true);
        out.text(General, prefix + QStringLiteral("ImageName"), splash.imageName);
        out.text(General, prefix + QStringLiteral("ImageCount"), splash.imageCount);
        out.flag(General, prefix + QStringLiteral("ImageClick"), splash.imageClick);
        break;
    case SplashType::Message:
        out.flag(General, prefix + QStringLiteral("Mess"), true);
        out.text(General, prefix + QStringLiteral("MessText"), toFileText(splash.messText));
        out.text(General, prefix + QStringLiteral("MessCount"), splash.messCount);
        out.flag(General, prefix + QStringLiteral("MessClick"), splash.messClick);
        break;
    }
}

// The decimal key of a list entry, without an allocation for each of many thousands.
class NumberKey {
public:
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
    operator QStringView() const { return {m_begin, m_size}; }

private:
    char16_t m_digits[20];
    char16_t* m_begin;
    qsizetype m_size;
};

class Reader {
public:
    explicit Reader(const IniDocument& document)
        : m_document(document)
    {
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

void readSplash(const Reader& in, const QString& prefix, SplashSettings& splash)
{
    if (in.flag(General, prefix + QStringLiteral("Image"))) {
        splash.type = SplashType::Image;
        splash.imageName =
            in.text(General, prefix + QStringLiteral("ImageName"), ProjectSettings::NoImage);
        splash.imageCount =
            in.text(General, prefix + QStringLiteral("ImageCount"), QStringLiteral("3"));
        splash.imageClick = in.flag(General, prefix + QStringLiteral("ImageClick"));
    }
    // Stored as both (never written so), Message wins, since it is read second.
    if (in.flag(General, prefix + QStringLiteral("Mess"))) {
        splash.type = SplashType::Message;
        splash.messText = fromFileText(in.text(General, prefix + QStringLiteral("MessText"), {}));
        splash.messCount =
            in.text(General, prefix + QStringLiteral("MessCount"), QStringLiteral("3"));
        splash.messClick = in.flag(General, prefix + QStringLiteral("MessClick"));
    }
}

} // namespace

void write(const ProjectSettings& s, IniDocument& document)
{
    Writer out(document);
    const auto& general = s.general;
    out.text(General, QStringLiteral("Caption"), general.caption);
    if (!general.icon.isEmpty())
        out.text(General, QStringLiteral("Icon"), general.icon);
    out.flag(General, QStringLiteral("PageNames"), general.pageNames);
    out.flag(General, QStringLiteral("PopMay"), general.popMay);
    out.flag(General, QStringLiteral("Brows"), general.brows);
    out.flag(General, QStringLiteral("Maximize"), general.maximize);
    if (!general.maximize) {
        out.text(General, QStringLiteral("CustomWidth"), general.customWidth);
        out.text(General, QStringLiteral("CustomHeight"), general.customHeight);
    }
    if (!general.about.isEmpty())
        out.text(General, QStringLiteral("About"), toFileText(general.about));
    out.text(General, QStringLiteral("Email"), general.email);
    out.text(General, QStringLiteral("URL"), general.url);
    out.flag(General, QStringLiteral("MailBox"), general.mailBox);
    out.flag(General, QStringLiteral("URLBox"), general.urlBox);
    writeSplash(out, QStringLiteral("Start"), general.start);
    writeSplash(out, QStringLiteral("Close"), general.close);

    out.text(Pages, QStringLiteral("Path"), s.pages.path);
    out.list(QStringLiteral("HTMLFiles"), s.htmlFiles);
    document.writeNumber(Pages, QStringLiteral("StartText"), s.pages.startText);
    out.text(Pages, QStringLiteral("StartPage"), s.pages.startPage);
    out.list(QStringLiteral("FirstList"), s.firstList);
    out.list(QStringLiteral("FileListV"), s.fileListV);
    QList<int> ticked = s.fileCheckV;
    std::sort(ticked.begin(), ticked.end());
    for (int row : ticked)
        out.flag(QStringLiteral("FileCheckV"), QString::number(row), true);

    // The file keeps the hidden buttons in an order of its own, with Find last.
    constexpr std::array<ToolbarButton, ToolbarButtonCount> HiddenOrder{
        ToolbarButton::Back,  ToolbarButton::Forward,   ToolbarButton::Reload,
        ToolbarButton::Stop,  ToolbarButton::StartPage, ToolbarButton::Print,
        ToolbarButton::About, ToolbarButton::Exit,      ToolbarButton::Find};
    for (ToolbarButton button : HiddenOrder)
        if (!s.toolBar.visible[size_t(button)])
            out.text(ToolBar, latin(ToolbarButtons[size_t(button)].visibilityKey),
                     QStringLiteral("NO"));
    for (int row = 0; row < ToolbarButtonCount; ++row)
        out.text(QStringLiteral("BUTCAPTIONS"), latin(ToolbarButtons[size_t(row)].captionKey),
                 s.butCaptions[size_t(row)]);
    out.flag(ToolBar, QStringLiteral("Caption"), s.toolBar.caption);
    out.flag(ToolBar, QStringLiteral("BIGBUTTONS"), s.toolBar.bigButtons);
    out.flag(ToolBar, QStringLiteral("NOFLATBUTTONS"), s.toolBar.noFlatButtons);
    out.flag(ToolBar, QStringLiteral("COLORBUTTONS"), s.toolBar.colorButtons);
    if (s.tools.customColor && !s.tools.color.isEmpty())
        out.text(QStringLiteral("TOOLS"), QStringLiteral("Color"), s.tools.color);
    for (int row = 0; row < SeparatorCount; ++row)
        out.flag(QStringLiteral("SEPARATORS"), QStringLiteral("Sep%1").arg(row + 1),
                 s.separators[size_t(row)]);
    out.text(ToolBar, QStringLiteral("LogoText"), s.toolBar.logoText);
    if (!s.toolBar.logoPath.isEmpty())
        out.text(ToolBar, QStringLiteral("LogoPath"), s.toolBar.logoPath);

    out.text(Compile, QStringLiteral("ExeName"), s.compile.exeName);
    out.text(Compile, QStringLiteral("PathName"), s.compile.pathName);
    document.writeNumber(Compile, QStringLiteral("Compression"), int(s.compile.compression));
}

Reading read(const IniDocument& document, ProjectSettings newProject)
{
    Reading result{std::move(newProject), {}};
    ProjectSettings& s = result.settings;
    const Reader in(document);

    auto& general = s.general;
    general.caption = in.text(General, QStringLiteral("Caption"), {});
    if (QString icon = in.text(General, QStringLiteral("Icon"), {}); !icon.isEmpty())
        general.icon = std::move(icon);
    general.pageNames = in.flag(General, QStringLiteral("PageNames"));
    general.popMay = in.flag(General, QStringLiteral("PopMay"));
    general.brows = in.flag(General, QStringLiteral("Brows"));
    general.maximize = in.flag(General, QStringLiteral("Maximize"));
    if (!general.maximize) {
        general.customWidth =
            in.text(General, QStringLiteral("CustomWidth"), ProjectSettings::DefaultWidth);
        general.customHeight =
            in.text(General, QStringLiteral("CustomHeight"), ProjectSettings::DefaultHeight);
    }
    if (const QString about = in.text(General, QStringLiteral("About"), {}); !about.isEmpty())
        general.about = fromFileText(about);
    general.email = in.text(General, QStringLiteral("Email"), ProductInfo::PlaceholderEmail);
    general.url = in.text(General, QStringLiteral("URL"), ProductInfo::PlaceholderUrl);
    general.mailBox = in.flag(General, QStringLiteral("MailBox"));
    general.urlBox = in.flag(General, QStringLiteral("URLBox"));
    readSplash(in, QStringLiteral("Start"), general.start);
    readSplash(in, QStringLiteral("Close"), general.close);

    s.pages.path = in.text(Pages, QStringLiteral("Path"), ProjectSettings::NoFolder);
    s.htmlFiles = in.list(QStringLiteral("HTMLFiles"));
    s.pages.startText = in.number(Pages, QStringLiteral("StartText"), 0);
    s.pages.startPage = in.text(Pages, QStringLiteral("StartPage"), {});
    s.firstList = in.list(QStringLiteral("FirstList"));
    s.fileListV = in.list(QStringLiteral("FileListV"));
    s.fileCheckV.clear();
    for (qsizetype row = 0; row < s.fileListV.size(); ++row)
        if (in.flag(QStringLiteral("FileCheckV"), NumberKey(row)))
            s.fileCheckV << int(row);

    for (int row = 0; row < ToolbarButtonCount; ++row) {
        const ToolbarButtonInfo& button = ToolbarButtons[size_t(row)];
        s.toolBar.visible[size_t(row)] =
            in.text(ToolBar, latin(button.visibilityKey), {}) != QStringLiteral("NO");
        s.butCaptions[size_t(row)] = in.text(
            QStringLiteral("BUTCAPTIONS"), latin(button.captionKey), latin(button.defaultCaption));
    }
    s.toolBar.caption = in.flag(ToolBar, QStringLiteral("Caption"));
    s.toolBar.bigButtons = in.flag(ToolBar, QStringLiteral("BIGBUTTONS"));
    s.toolBar.noFlatButtons = in.flag(ToolBar, QStringLiteral("NOFLATBUTTONS"));
    s.toolBar.colorButtons = in.flag(ToolBar, QStringLiteral("COLORBUTTONS"));
    if (QString color = in.text(QStringLiteral("TOOLS"), QStringLiteral("Color"), {});
        !color.isEmpty()) {
        result.colorError = TextToColor(color).error;
        s.tools.customColor = true;
        s.tools.color = std::move(color);
    }
    for (int row = 0; row < SeparatorCount; ++row) {
        const bool ticked =
            in.flag(QStringLiteral("SEPARATORS"), QStringLiteral("Sep%1").arg(row + 1));
        s.separators[size_t(row)] = separatorEntry(s.toolBar.visible[size_t(row)], ticked).ticked;
    }
    s.toolBar.logoText = in.text(ToolBar, QStringLiteral("LogoText"), {});
    if (QString logo = in.text(ToolBar, QStringLiteral("LogoPath"), {}); !logo.isEmpty())
        s.toolBar.logoPath = std::move(logo);

    s.compile.exeName = in.text(Compile, QStringLiteral("ExeName"), {});
    const int compression = in.number(Compile, QStringLiteral("Compression"), 2);
    if (compression >= int(Compression::Fast) && compression <= int(Compression::Good))
        s.compile.compression = Compression(compression);
    return result;
}

bool holdsAProject(const IniDocument& document)
{
    static const QStringList sections{General,
                                      Pages,
                                      QStringLiteral("HTMLFiles"),
                                      QStringLiteral("FirstList"),
                                      QStringLiteral("FileListV"),
                                      QStringLiteral("FileCheckV"),
                                      ToolBar,
                                      QStringLiteral("BUTCAPTIONS"),
                                      QStringLiteral("TOOLS"),
                                      QStringLiteral("SEPARATORS"),
                                      Compile};
    const QStringList present = document.sectionNames();
    return std::any_of(present.begin(), present.end(), [](const QString& name) {
        return sections.contains(name, Qt::CaseInsensitive);
    });
}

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

QString withExtension(const QString& name, bool existingFile)
{
    const QString extension = QStringLiteral(".qlp");
    if (existingFile || name.endsWith(extension, Qt::CaseInsensitive))
        return name;
    return name + extension;
}

QString statusPath(const QString& path)
{
    QString shown = path;
    for (QChar& c : shown)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return shown;
}

} // namespace ProjectFile
