/*
 * Builds the three EPUB 3 bookkeeping documents as UTF-8 byte arrays by plain concatenation: a
 * fixed container naming OEBPS/package.opf, the package document with metadata, a manifest of
 * every item and a spine of pages, and the navigation document with the table of contents and
 * landmarks. Each caption, title, language and path goes through escaped, and each item path
 * through href, so archive paths become addresses relative to the package document. The navigation
 * document lives in the same folder, so the same relative addresses serve it too. bookIdentifier
 * and bookLanguage derive the identifier and language a Package is filled with.
 */
#include "book/core/PackageDocuments.h"

#include "book/core/BookNames.h"

#include <QRegularExpression>
#include <QUuid>

namespace PackageDocuments {

namespace {

// A caption or a page title may hold characters XML 1.0 forbids (controls, U+FFFE, U+FFFF, lone
// surrogates), and one of them would make the whole document unreadable: they go, as they go
// from the pages, together with the C1 controls that HTML5 forbids too.
QByteArray escaped(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A well-formed pair is copied whole and the index steps past both halves, so only lone
        // halves reach the surrogate test below.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            kept += text.at(i);
            kept += text.at(++i);
            continue;
        }
        const bool control =
            (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7F && c <= 0x9F);
        if (control || QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            continue;
        kept += QChar(c);
    }
    // Escaping after filtering turns ampersands, angle brackets and quotes into entities, so the
    // result fits inside the double-quoted attributes used throughout.
    return kept.toHtmlEscaped().toUtf8();
}

// An archive path as the package document (or the navigation beside it) refers to it.
QString href(const QString& path)
{
    // A web address is kept as given; anything else is an archive path and is made relative to the
    // package document.
    if (path.contains(u"://"))
        return path;
    return BookNames::relativeAddress(PackagePath, path);
}

} // namespace

QByteArray containerXml()
{
    // The full-path here must stay equal to PackagePath, or readers look for the package document
    // in the wrong place.
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
        "  <rootfiles>\n"
        "    <rootfile full-path=\"OEBPS/package.opf\" "
        "media-type=\"application/oebps-package+xml\"/>\n"
        "  </rootfiles>\n"
        "</container>\n");
}

QByteArray packageDocument(const Package& package)
{
    QByteArray out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
           "unique-identifier=\"book-id\" xml:lang=\"" +
           escaped(package.language) +
           "\">\n"
           "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
           "    <dc:identifier id=\"book-id\">" +
           escaped(package.identifier) +
           "</dc:identifier>\n"
           "    <dc:title>" +
           escaped(package.title) +
           "</dc:title>\n"
           "    <dc:language>" +
           escaped(package.language) +
           "</dc:language>\n"
           "    <meta property=\"dcterms:modified\">" +
           package.modified.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toUtf8() +
           "</meta>\n";
    // The name "cover" points at the manifest item given the id "cover" below, so both depend on
    // the same flag.
    if (package.cover)
        out += "    <meta name=\"cover\" content=\"cover\"/>\n";
    out += "  </metadata>\n  <manifest>\n"
           "    <item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
           "properties=\"nav\"/>\n";
    if (package.cover)
        out += package.svgCover ? "    <item id=\"cover\" href=\"cover.svg\" "
                                  "media-type=\"image/svg+xml\" properties=\"cover-image\"/>\n"
                                : "    <item id=\"cover\" href=\"cover.png\" "
                                  "media-type=\"image/png\" properties=\"cover-image\"/>\n";
    // Spine entries are gathered in the same pass as the manifest but written after it, since the
    // spine must follow the manifest.
    QByteArray spine;
    for (qsizetype i = 0; i < package.items.size(); ++i) {
        const Item& item = package.items.at(i);
        // Ids count from 1 in item order, so the third item is "item-3", and its itemref reuses
        // that id.
        const QByteArray id = "item-" + QByteArray::number(i + 1);
        out += "    <item id=\"" + id + "\" href=\"" + escaped(href(item.path)) +
               "\" media-type=\"" + escaped(item.mediaType) + '"';
        if (!item.properties.isEmpty())
            out += " properties=\"" + escaped(item.properties.join(u' ')) + '"';
        out += "/>\n";
        // Items that are not pages appear in the manifest only; a page outside the reading order
        // gets linear="no".
        if (item.spine)
            spine +=
                "    <itemref idref=\"" + id + '"' + (item.linear ? "" : " linear=\"no\"") + "/>\n";
    }
    out += "  </manifest>\n  <spine>\n" + spine + "  </spine>\n</package>\n";
    return out;
}

QByteArray navDocument(const Package& package)
{
    QByteArray out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"" +
           escaped(package.language) + "\" xml:lang=\"" + escaped(package.language) +
           "\">\n<head>\n<title>" + escaped(package.title) +
           "</title>\n</head>\n<body>\n"
           "<nav epub:type=\"toc\" id=\"toc\">\n<h1>" +
           escaped(package.title) + "</h1>\n<ol>\n";
    for (const Item& item : package.items) {
        // Pages reached by links only are left out of the table of contents, which keeps item
        // order.
        if (item.spine && item.linear)
            out += "<li><a href=\"" + escaped(href(item.path)) + "\">" + escaped(item.title) +
                   "</a></li>\n";
    }
    out += "</ol>\n</nav>\n"
           "<nav epub:type=\"landmarks\" id=\"landmarks\" hidden=\"hidden\">\n<h2>Landmarks</h2>\n"
           "<ol>\n";
    // Without a start path the landmarks list stays an empty ol.
    if (!package.startPath.isEmpty())
        out += "<li><a epub:type=\"bodymatter\" href=\"" + escaped(href(package.startPath)) +
               "\">Start of reading</a></li>\n";
    out += "</ol>\n</nav>\n</body>\n</html>\n";
    return out;
}

QString bookIdentifier(const QString& title, const QString& rootFolder)
{
    // A name-based UUID in a namespace of our own, so no other program's books share it.
    static const QUuid space(QStringLiteral("{6f1c3a52-8a2e-4f0b-9d63-2f4b1f6b7c10}"));
    // The newline between the parts keeps ("ab", "c") and ("a", "bc") apart; a version 5 UUID
    // gives the same result for the same input every time.
    const QUuid id = QUuid::createUuidV5(space, title + u'\n' + rootFolder);
    return QStringLiteral("urn:uuid:") + id.toString(QUuid::WithoutBraces);
}

QString bookLanguage(const QString& lang)
{
    static const QRegularExpression tag(QStringLiteral("^[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*$"));
    // "en_US" is how locales are spelt; the tag means the same with a hyphen.
    const QString text = lang.trimmed().replace(u'_', u'-');
    // For example, " en_US " becomes "en-US" and matches, while "english!" or an empty string
    // falls back to "en".
    return tag.match(text).hasMatch() ? text : QStringLiteral("en");
}

} // namespace PackageDocuments
