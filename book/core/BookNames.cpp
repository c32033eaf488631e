/*
 * Turns the relative names of a book's files, with "\" between folders, into the names the archive
 * holds, and reads the links that pages write. suffixOf, schemeOf and decoded are small string
 * parsers that the public functions build on. resolve turns a written address into a Link against
 * the page's own folder, and relativeAddress writes the way between two archive names. NameMap
 * assigns every name once, in a fixed order of passes that share one set of names already taken.
 * Nothing here touches the disk; every result follows from the strings alone.
 */
#include "book/core/BookNames.h"

#include "sources/core/FileRow.h"

#include <QSet>
#include <QUrl>
#include <algorithm>

namespace BookNames {

namespace {

QString suffixOf(const QString& name)
{
    // The extension is the text after the last dot, but only when that dot lies after the last
    // separator of either kind. So "a.b\c" has none, ".htaccess" gives "htaccess", and "A.HTM"
    // gives "htm".
    const qsizetype slash = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > slash ? name.mid(dot + 1).toLower() : QString();
}

// A scheme as URLs spell it: a letter, then letters, digits, "+", "-" or ".", then ":".
QString schemeOf(const QString& link)
{
    // The first character must be an ASCII letter. isLetter alone would also pass letters beyond
    // ASCII, so the code value is checked as well.
    if (link.isEmpty() || !link.at(0).isLetter() || link.at(0).unicode() > 127)
        return {};
    for (qsizetype i = 1; i < link.size(); ++i) {
        const char16_t c = link.at(i).unicode();
        if (c == u':')
            return link.left(i).toLower();
        const bool ascii =
            c < 128 && (QChar(c).isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.');
        if (!ascii)
            return {};
    }
    // No colon was found, as in a relative address like "a/b.htm", so there is no scheme.
    return {};
}

// Reading systems want no spaces in the names inside a book, and EPUBCheck takes a "#" or "%"
// in a document's own name for the start of a fragment or an escape, so links from it go
// astray: all three become "_".
QString inBookSpelling(const QString& relativeName)
{
    // Example: "My Pics\a b#1.png" becomes "My_Pics/a_b_1.png".
    QString name = withSlashes(relativeName);
    for (QChar& c : name) {
        if (c == u' ' || c == u'#' || c == u'%')
            c = u'_';
    }
    return name;
}

QString decoded(const QString& segment)
{
    // Without a "%" there is nothing to decode, and the segment is returned untouched. Otherwise
    // it is read as UTF-8 percent escapes, so "a%20b" gives "a b".
    if (!segment.contains(u'%'))
        return segment;
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

} // namespace

QString withSlashes(QString relativeName)
{
    return relativeName.replace(u'\\', u'/');
}

bool isTextPage(const QString& relativeName)
{
    // The suffix is compared lowered, so "NOTES.TXT" counts too.
    return suffixOf(relativeName) == u"txt";
}

bool becomesPng(const QString& relativeName)
{
    const QString suffix = suffixOf(relativeName);
    return suffix == u"bmp" || suffix == u"ico";
}

QString mediaType(const QString& fileName)
{
    // The lookup uses the lowered suffix, so case does not matter. "txt" maps to the page type,
    // and any suffix not listed, or none, gives application/octet-stream.
    static const QHash<QString, QString> types = {
        {QStringLiteral("htm"), QStringLiteral("application/xhtml+xml")},
        {QStringLiteral("html"), QStringLiteral("application/xhtml+xml")},
        {QStringLiteral("shtml"), QStringLiteral("application/xhtml+xml")},
        {QStringLiteral("xhtml"), QStringLiteral("application/xhtml+xml")},
        {QStringLiteral("txt"), QStringLiteral("application/xhtml+xml")},
        {QStringLiteral("css"), QStringLiteral("text/css")},
        {QStringLiteral("js"), QStringLiteral("application/javascript")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpe"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("svg"), QStringLiteral("image/svg+xml")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("bmp"), QStringLiteral("image/bmp")},
        {QStringLiteral("ico"), QStringLiteral("image/vnd.microsoft.icon")},
        {QStringLiteral("tif"), QStringLiteral("image/tiff")},
        {QStringLiteral("tiff"), QStringLiteral("image/tiff")},
        {QStringLiteral("ttf"), QStringLiteral("font/ttf")},
        {QStringLiteral("otf"), QStringLiteral("font/otf")},
        {QStringLiteral("woff"), QStringLiteral("font/woff")},
        {QStringLiteral("woff2"), QStringLiteral("font/woff2")},
        {QStringLiteral("mp3"), QStringLiteral("audio/mpeg")},
        {QStringLiteral("m4a"), QStringLiteral("audio/mp4")},
        {QStringLiteral("mp4"), QStringLiteral("video/mp4")},
        {QStringLiteral("webm"), QStringLiteral("video/webm")},
        {QStringLiteral("ogg"), QStringLiteral("audio/ogg")},
        {QStringLiteral("wav"), QStringLiteral("audio/wav")},
        {QStringLiteral("vtt"), QStringLiteral("text/vtt")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("xml"), QStringLiteral("application/xml")},
    };
    return types.value(suffixOf(fileName), QStringLiteral("application/octet-stream"));
}

QString withoutLineBreaks(const QString& address)
{
    QString text = address.trimmed();
    // Only the ends are trimmed and inner spaces stay, so " a\n b " gives "a b".
    text.removeIf([](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; });
    return text;
}

Link resolve(const QString& fromPage, const QString& written)
{
    Link link;
    QString text = withoutLineBreaks(written);
    if (text.isEmpty())
        return link;

    // A Windows path such as "C:\x" or "C:/x" is tested before the scheme. Otherwise schemeOf
    // would read "C" as a scheme and the link would count as External.
    const bool driveLetter = text.size() > 2 && text.at(0).isLetter() && text.at(1) == u':' &&
                             (text.at(2) == u'\\' || text.at(2) == u'/');
    if (driveLetter) {
        link.kind = Link::Outside;
        return link;
    }
    const QString scheme = schemeOf(text);
    // These schemes run or embed content rather than name a file, so the Link stays None.
    if (scheme == u"javascript" || scheme == u"data" || scheme == u"about" || scheme == u"blob")
        return link;
    if (scheme == u"file") {
        link.kind = Link::FullFile;
        return link;
    }
    // Any other scheme, and network paths that start with two slashes or two backslashes, lead
    // away from this computer's folder tree.
    if (!scheme.isEmpty() || text.startsWith(u"//") || text.startsWith(u"\\\\")) {
        link.kind = Link::External;
        return link;
    }

    link.kind = Link::File;
    // The fragment is cut at the first "#" before the query is looked for, so a "?" inside the
    // fragment stays part of it. The query keeps its leading "?".
    const qsizetype hash = text.indexOf(u'#');
    if (hash >= 0) {
        link.hasFragment = true;
        link.fragment = decoded(text.mid(hash + 1));
        text.truncate(hash);
    }
    const qsizetype question = text.indexOf(u'?');
    if (question >= 0) {
        link.query = text.mid(question);
        text.truncate(question);
    }
    // Pages written on Windows often use "\" in addresses, and browsers read it as "/".
    text.replace(u'\\', u'/');
    // After the backslash swap, "/x" and "\x" both name the drive's root, which lies outside the
    // book.
    if (text.startsWith(u'/')) {
        link.kind = Link::Outside;
        return link;
    }
    // Only a fragment or a query was written, as in "#top", so the link leads to the page itself.
    if (text.isEmpty()) {
        link.relativeName = fromPage;
        return link;
    }

    // The page's own folders are the starting point. For example, "ch\one.htm" gives ["ch"], and
    // the file name is dropped.
    QStringList segments = fromPage.split(u'\\');
    segments.removeLast();
    const QStringList parts = text.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Each segment is decoded before it is tested, so "%2e%2e" counts as "..". Example: from
        // "ch\one.htm", the address "../img/a%20b.png#x" pops "ch" and gives "img\a b.png" with
        // fragment "x".
        const QString part = decoded(parts.at(i));
        if (part.isEmpty() || part == u".")
            continue;
        if (part == u"..") {
            // A ".." that climbs above the root folder makes the whole link Outside, even if later
            // segments would come back in.
            if (segments.isEmpty()) {
                link.kind = Link::Outside;
                return link;
            }
            segments.removeLast();
            continue;
        }
        segments << part;
    }
    link.folder = text.endsWith(u'/') || text.endsWith(u"/.") || text.endsWith(u"/..") ||
                  text == u"." || text == u"..";
    link.relativeName = segments.join(u'\\');
    // Resolving to the root itself, as "sub/.." does from a page at the root, also counts as a
    // folder.
    if (link.relativeName.isEmpty())
        link.folder = true;
    return link;
}

QString relativeAddress(const QString& from, const QString& to)
{
    const QStringList source = from.split(u'/');
    const QStringList target = to.split(u'/');
    qsizetype common = 0;
    // Only folder segments are compared, never the last segment of either name. Example:
    // "a/b/p.xhtml" to "a/c/d.png" shares "a", climbs once for "b" and gives "../c/d.png". Two
    // names in the same folder give just the target's file name.
    while (common < source.size() - 1 && common < target.size() - 1 &&
           source.at(common) == target.at(common))
        ++common;
    QString address;
    for (qsizetype i = common; i < source.size() - 1; ++i)
        address += QStringLiteral("../");
    for (qsizetype i = common; i < target.size(); ++i) {
        if (i > common)
            address += u'/';
        // Each segment is encoded on its own, so the slashes between segments stay. The listed
        // sub-delimiters stay literal, while a space becomes "%20".
        address += QString::fromLatin1(QUrl::toPercentEncoding(target.at(i), "!$&'()*+,;=@~"));
    }
    return address;
}

NameMap::NameMap(const QStringList& relativeNames, PageNaming naming)
{
    // Sorting and dropping duplicates makes the result depend on the set of names alone, not on
    // their order. The sort is case-sensitive, while clashes below are judged case-folded.
    QStringList sorted = relativeNames;
    sorted.sort();
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    // Names are taken without regard to capitals, since a book may not hold two that differ only in
    // them
    // ("A.htm" beside "a.htm" on Linux), and readers on other systems could not tell them apart.
    QSet<QString> taken;
    // choose tries the name as it is, then with "-2", "-3" and so on before the extension, until
    // the case-folded form is free. With "a.png" taken, "A.png" becomes "A-2.png". Every chosen
    // name is recorded, so later passes steer around it.
    auto choose = [&taken](const QString& stem, const QString& extension) {
        QString chosen = stem + extension;
        for (int n = 2; taken.contains(chosen.toCaseFolded()); ++n)
            chosen = stem + QStringLiteral("-%1").arg(n) + extension;
        taken.insert(chosen.toCaseFolded());
        return chosen;
    };
    // Files that keep their bytes first, so that they keep their names wherever they can; then
    // the pictures that become PNG, then the pages.
    for (const bool converted : {false, true}) {
        for (const QString& name : sorted) {
            // Names for which isPageFile is true wait for the page pass. Each of the two passes
            // names only the files whose becomesPng matches it.
            if (isPageFile(name) || becomesPng(name) != converted)
                continue;
            const QString slashed = inBookSpelling(name);
            const qsizetype slash = slashed.lastIndexOf(u'/');
            const qsizetype dot = slashed.lastIndexOf(u'.');
            // A dot starts the extension only when at least one character comes before it in the
            // last segment, so "img/.x" keeps all of "img/.x" as its stem. A converted
            // "pics/a.bmp" becomes "pics/a.png", or "pics/a-2.png" if the first pass already took
            // that name.
            const qsizetype cut = dot > slash + 1 ? dot : slashed.size();
            m_names.insert(name, choose(slashed.left(cut),
                                        converted ? QStringLiteral(".png") : slashed.mid(cut)));
        }
    }
    const QString document =
        naming == PageNaming::Xhtml ? QStringLiteral(".xhtml") : QStringLiteral(".html");
    for (const QString& name : sorted) {
        if (!isPageFile(name))
            continue;
        const QString slashed = inBookSpelling(name);
        const qsizetype dot = slashed.lastIndexOf(u'.');
        // A web book keeps a page's own extension, so "a.htm" stays "a.htm" unless that name is
        // taken.
        if (naming == PageNaming::Html && !isTextPage(name)) {
            m_names.insert(name, choose(slashed.left(dot), slashed.mid(dot)));
            continue;
        }
        // For Html the whole name is the stem, so "a.txt" gives "a.txt.html". For Xhtml the
        // extension is dropped, so "a.htm" gives "a.xhtml".
        const QString stem = naming == PageNaming::Html ? slashed : slashed.left(dot);
        // "a.htm" and "a.txt" side by side: the second keeps its whole name in front.
        m_names.insert(
            name,
            choose(taken.contains((stem + document).toCaseFolded()) ? slashed : stem, document));
    }
    for (const QString& name : sorted) {
        if (isPageFile(name))
            continue;
        // Every file that is not a page also gets a page to show it on, named after all pages so
        // that pages keep their names first. The media type of the original name picks the map.
        // For example, "a.bmp", named "a.png", gets the picture page "a.png.xhtml".
        auto& pages = mediaType(name).startsWith(u"image/") ? m_picturePages : m_textPages;
        pages.insert(name, choose(m_names.value(name), document));
    }
}

} // namespace BookNames
