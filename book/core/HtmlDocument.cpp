#include "book/core/HtmlDocument.h"

#include "book/core/MarkupFilter.h"
#include "book/core/PageEncoding.h"
#include "book/core/TreeRepair.h"
#include "book/core/XmlText.h"
#include "project/core/CodePage.h"

#include <QStringDecoder>
#include <cstring>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <mutex>

namespace {

const char* latin(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

// libxml2 sets up its tables once; doing it before any thread parses keeps parsing thread-safe.
void initLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

bool validUtf8(const QByteArray& bytes)
{
    return PageEncoding::isUtf8(bytes).value_or(false);
}

// libxml2's push parser, fed the page a piece at a time so that a stop is seen between pieces.
class PushParser {
public:
    PushParser()
    {
        m_context =
            htmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
        htmlCtxtUseOptions(m_context, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR |
                                          HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                                          HTML_PARSE_NODEFDTD | HTML_PARSE_IGNORE_ENC |
                                          XML_PARSE_HUGE);
        m_start = m_context->sax->startElement;
        m_end = m_context->sax->endElement;
        m_context->sax->startElement = &PushParser::startElement;
        m_context->sax->endElement = &PushParser::endElement;
        m_context->_private = this;
    }
    ~PushParser()
    {
        if (m_context->myDoc)
            xmlFreeDoc(m_context->myDoc);
        htmlFreeParserCtxt(m_context);
    }
    PushParser(const PushParser&) = delete;
    PushParser& operator=(const PushParser&) = delete;

    void feed(QByteArrayView utf8)
    {
        // libxml2 2.9.14 can keep where to look on for a tag's ">" past the bytes it holds, and
        // then waits for the page's end before it parses on, holding all of the page: looking
        // again from where it stands costs one piece at most.
        const xmlParserInputPtr input = m_context->input;
        if (input && input->cur && m_context->checkIndex > input->end - input->cur)
            m_context->checkIndex = 0;
        htmlParseChunk(m_context, utf8.data(), int(utf8.size()), 0);
    }
    xmlDoc* finish()
    {
        htmlParseChunk(m_context, nullptr, 0, 1);
        return take();
    }
    xmlDoc* take()
    {
        xmlDoc* doc = m_context->myDoc;
        m_context->myDoc = nullptr;
        return doc;
    }

private:
    static void startElement(void* data, const xmlChar* name, const xmlChar** attributes)
    {
        auto* context = static_cast<htmlParserCtxtPtr>(data);
        auto* self = static_cast<PushParser*>(context->_private);
        self->m_start(data, name, attributes);
        xmlNode* element = context->node;
        // libxml2 names Word's <o:p> "p", which would close the paragraph around it; browsers
        // keep it an element of its own.
        const char* colon = std::strchr(reinterpret_cast<const char*>(name), ':');
        if (element && colon && xmlStrEqual(element->name, xmlText(colon + 1))) {
            xmlNodeSetName(element, name);
            element->ns = nullptr;
        }
        // libxml2 reads a start tag up to its ">" before it reports it: a <p> reported anywhere
        // else is one it made up around text at the start of a page.
        const xmlChar* at = context->input ? context->input->cur : nullptr;
        if (!attributes && element && xmlStrEqual(name, xmlText("p")) &&
            xmlStrEqual(element->name, xmlText("p")) && at &&
            !(at[0] == '>' || (at[0] == '/' && at[1] == '>')))
            TreeRepair::markImplied(element);
    }

    static void endElement(void* data, const xmlChar* name)
    {
        auto* context = static_cast<htmlParserCtxtPtr>(data);
        auto* self = static_cast<PushParser*>(context->_private);
        xmlNode* element = context->node;
        if (element && element->type == XML_ELEMENT_NODE && xmlStrEqual(element->name, name) &&
            !self->endTagRead(name))
            TreeRepair::markImpliedEnd(element);
        self->m_end(data, name);
    }

    // Whether libxml2 reports the end of `name` right after reading its end tag: it reports the
    // ends it makes up in the middle of another tag, at the end of the page, or before the one
    // it read, for elements it closes on the way.
    bool endTagRead(const xmlChar* name)
    {
        const xmlParserInputPtr input = m_context->input;
        if (!input || !input->cur || !input->base)
            return false;
        const xmlChar* at = input->cur;
        const long offset = input->consumed + long(at - input->base);
        if (offset == m_lastEndTag)
            return false; // that end tag ended another element
        const xmlChar* const begin = input->base;
        if (at == begin || at[-1] != '>')
            return false;
        --at;
        while (at > begin && (at[-1] == ' ' || at[-1] == '\t' || at[-1] == '\n' || at[-1] == '\r'))
            --at;
        const int length = xmlStrlen(name);
        if (at - begin < length + 2)
            return false;
        at -= length;
        if (xmlStrncasecmp(at, name, length) != 0 || at[-1] != '/' || at[-2] != '<')
            return false;
        m_lastEndTag = offset;
        return true;
    }

    htmlParserCtxtPtr m_context;
    startElementSAXFunc m_start;
    endElementSAXFunc m_end;
    long m_lastEndTag = -1;
};

// How much of the page goes to the parser at a time: a few milliseconds of parsing, so a stop
// is seen soon, and enough to keep the calls few.
constexpr qsizetype Piece = 64 * 1024;

bool stopped(const std::atomic_bool* stop)
{
    return stop && stop->load();
}

xmlDoc* readPage(const QByteArray& bytes, const std::atomic_bool* stop)
{
    const std::optional<PageEncoding::Choice> encoding = PageEncoding::choose(bytes, stop);
    if (!encoding)
        return nullptr;
    PageEncoding::Decoder decoder(encoding->name);
    MarkupFilter filter;
    PushParser parser;
    QByteArray filtered;
    filtered.reserve(2 * Piece);
    const QByteArrayView page = QByteArrayView(bytes).sliced(encoding->bomLength);
    qsizetype at = 0;
    do {
        if (stopped(stop))
            return parser.take();
        const QByteArrayView piece = page.sliced(at, std::min(Piece, page.size() - at));
        at += piece.size();
        const bool last = at >= page.size();
        filter.filter(decoder.decode(piece, last), last, filtered);
        if (filtered.size() >= Piece || last) {
            parser.feed(filtered);
            filtered.clear();
        }
    } while (at < page.size());
    return parser.finish();
}

} // namespace

QString textOf(const xmlNode* node)
{
    QString text;
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            text += QString::fromUtf8(latin(child->content));
        else if (child->type == XML_ELEMENT_NODE)
            text += textOf(child);
    }
    return text;
}

void HtmlDocument::Free::operator()(_xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

xmlNode* HtmlDocument::root() const
{
    return m_doc && !m_stopped ? xmlDocGetRootElement(m_doc.get()) : nullptr;
}

HtmlDocument HtmlDocument::parse(const QByteArray& bytes, const std::atomic_bool* stop)
{
    initLibxml();
    HtmlDocument page;
    page.m_doc.reset(readPage(bytes, stop));
    if (stopped(stop)) {
        page.m_stopped = true;
        return page;
    }
    // An empty page still makes a page, as a browser shows an empty one.
    if (!page.root())
        page.m_doc.reset(readPage("<html><body></body></html>", nullptr));
    const TreeRepair::Rebuilt rebuilt = TreeRepair::rebuild(page.m_doc.get(), MaxDepth, stop);
    page.m_stopped = rebuilt.stopped;
    page.m_flattened = rebuilt.flattened;
    return page;
}

QString decodePlainText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                            : QStringDecoder::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    if (validUtf8(bytes))
        return QString::fromUtf8(bytes);
    return CodePage::fromWindows1252(bytes.constData(), bytes.size());
}
