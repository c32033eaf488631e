#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>

struct _xmlDoc;
struct _xmlNode;

// A page parsed with libxml2's HTML parser, which accepts what browsers accept (unclosed tags,
// stray entities, old elements) and always gives a tree, then given the shape a browser gives
// the page (see TreeRepair.h). The tree is freed with the object.
class HtmlDocument {
public:
    // Parses a page's bytes. The encoding is taken from a byte order mark, then from a charset
    // the page declares, then UTF-8 where the bytes are valid UTF-8 and Windows-1252 otherwise,
    // as browsers read pages that name none; what no encoding can read becomes U+FFFD. Setting
    // `stop` ends the parse within milliseconds, with a stopped document.
    static HtmlDocument parse(const QByteArray& bytes, const std::atomic_bool* stop = nullptr);

    bool isNull() const { return !m_doc || m_stopped; }
    bool isStopped() const { return m_stopped; }
    // Elements nested deeper than MaxDepth (the writing of a page recurses over them) gave up
    // their tags; their text is all there.
    bool isFlattened() const { return m_flattened; }
    static constexpr int MaxDepth = 2048;
    _xmlNode* root() const;

private:
    struct Free {
        void operator()(_xmlDoc* doc) const;
    };
    std::unique_ptr<_xmlDoc, Free> m_doc;
    bool m_stopped = false;
    bool m_flattened = false;
};

// The text of an element and everything in it, markup left out.
QString textOf(const _xmlNode* node);

// Text from a ".txt" page: UTF-8 with or without a byte order mark, UTF-16 with one, and
// Windows-1252 for bytes that are not valid UTF-8.
QString decodePlainText(const QByteArray& bytes);
