#include "project/core/ProjectSettings.h"

#include "project/core/ProductInfo.h"

#include <QHashFunctions>
#include <vector>

ProjectSettings ProjectSettings::defaults(const QString& outputFolder, const QString& startMessage,
                                          const QString& closeMessage)
{
    ProjectSettings s;
    s.general.bookTitle = DefaultTitle;
    s.general.windowWidth = DefaultWidth;
    s.general.windowHeight = DefaultHeight;
    s.general.aboutText = ProductInfo::greetingText();
    s.general.email = ProductInfo::PlaceholderEmail;
    s.general.webAddress = ProductInfo::PlaceholderUrl;

    for (SplashSettings* splash : {&s.general.startSplash, &s.general.closeSplash}) {
        splash->picture = NoImage;
        splash->pictureSeconds = QStringLiteral("3");
        splash->messageSeconds = QStringLiteral("3");
    }
    s.general.startSplash.message = startMessage;
    s.general.closeSplash.message = closeMessage;

    s.pages.rootFolder = NoFolder;

    for (int row = 0; row < ToolbarButtonCount; ++row) {
        s.toolBar.buttonShown[row] = ToolbarButtons[row].visibleByDefault;
        s.buttonCaptions[row] = QString::fromLatin1(ToolbarButtons[row].defaultCaption);
    }
    s.toolBar.logoLink = ProductInfo::WebAddress;

    s.compile.bookFileName = DefaultTitle;
    s.compile.outputFolder = outputFolder;
    return s;
}

Compression compressionFromNumber(int number)
{
    switch (number) {
    case int(Compression::Fast):
        return Compression::Fast;
    case int(Compression::Good):
        return Compression::Good;
    default:
        return Compression::Medium;
    }
}

namespace {

int windowSide(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 && value <= 9999 ? value : fallback;
}

} // namespace

int ProjectSettings::General::width() const
{
    return windowSide(windowWidth, DefaultWidth.toInt());
}

int ProjectSettings::General::height() const
{
    return windowSide(windowHeight, DefaultHeight.toInt());
}

namespace {

// Spreads a row's hash over all the bits, so that the sum of many cannot cancel by accident.
quint64 mixed(quint64 value)
{
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// The file rows as a set that ignores their order: two sums of the rows' hashes, each under a
// seed of its own, name and tick together.
std::pair<quint64, quint64> rowsDigest(const QStringList& files, const QList<int>& tickedRows)
{
    std::vector<bool> ticked(size_t(files.size()), false);
    for (const int row : tickedRows)
        if (row >= 0 && row < files.size())
            ticked[size_t(row)] = true;
    std::pair<quint64, quint64> digest{0, 0};
    for (qsizetype i = 0; i < files.size(); ++i) {
        const quint64 tick = ticked[size_t(i)] ? 0x9e3779b97f4a7c15ULL : 0;
        digest.first += mixed(qHash(files[i], size_t(0x2545f491)) ^ tick);
        digest.second += mixed(qHash(files[i], size_t(0x6c8e9cf5)) + tick);
    }
    return digest;
}

bool sameFileRows(const ProjectSettings& a, const ProjectSettings& b)
{
    if (a.foundFiles.size() != b.foundFiles.size() || a.tickedRows.size() != b.tickedRows.size())
        return false;
    if (a.foundFiles == b.foundFiles)
        return a.tickedRows == b.tickedRows;
    // The same rows in another order, as after a click on a header, or other rows.
    return rowsDigest(a.foundFiles, a.tickedRows) == rowsDigest(b.foundFiles, b.tickedRows);
}

} // namespace

bool ProjectSettings::sameProjectAs(const ProjectSettings& other) const
{
    if (!sameFileRows(*this, other))
        return false;
    // Everything else as it stands; the copies share their texts, so they cost next to nothing.
    ProjectSettings rest = *this;
    ProjectSettings otherRest = other;
    rest.foundFiles = otherRest.foundFiles = {};
    rest.tickedRows = otherRest.tickedRows = {};
    return rest == otherRest;
}
