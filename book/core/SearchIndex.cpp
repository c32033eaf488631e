#include "book/core/SearchIndex.h"

#include "book/core/Parallel.h"
#include "book/core/XhtmlMarkup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <iterator>
#include <libxml/tree.h>
#include <numeric>

namespace {

// The opening words of a page shown as the context of a result.
constexpr qsizetype SnippetLength = 80;
constexpr char16_t Base36[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
// The size of one file of the index, in characters: a few milliseconds to load.
constexpr qsizetype ShardSize = 32 * 1024;

bool hidden(const xmlNode* element)
{
    static const char* const names[] = {"script", "style", "template", "noscript", "head"};
    for (const char* name : names)
        if (xmlStrcasecmp(element->name, reinterpret_cast<const xmlChar*>(name)) == 0)
            return true;
    return false;
}

// Elements inside a line of text, which a browser runs on into the text around them: "H<sub>2
// </sub>O" is one word.
bool inLine(const xmlNode* element)
{
    static const char* const names[] = {"a",    "abbr", "b",    "bdi",  "bdo",   "big",  "cite",
                                        "code", "data", "dfn",  "em",   "font",  "i",    "kbd",
                                        "mark", "q",    "s",    "samp", "small", "span", "strong",
                                        "sub",  "sup",  "time", "tt",   "u",     "var"};
    for (const char* name : names)
        if (xmlStrcasecmp(element->name, reinterpret_cast<const xmlChar*>(name)) == 0)
            return true;
    return false;
}

void addText(const xmlNode* node, QString& text)
{
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            text += QString::fromUtf8(XhtmlMarkup::latin(child->content));
        } else if (child->type == XML_ELEMENT_NODE && !hidden(child)) {
            addText(child, text);
            if (!inLine(child))
                text += u' ';
        }
    }
}

bool named(const xmlNode* element, const char* name)
{
    return xmlStrcasecmp(element->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

bool marksMainText(const xmlNode* element)
{
    if (named(element, "main") || named(element, "article"))
        return true;
    xmlChar* role = xmlGetProp(element, reinterpret_cast<const xmlChar*>("role"));
    const bool main = role && xmlStrcasecmp(role, reinterpret_cast<const xmlChar*>("main")) == 0;
    xmlFree(role);
    return main;
}

// The first element, in document order, that marks the page's main text.
const xmlNode* mainElement(const xmlNode* node)
{
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || hidden(child))
            continue;
        if (marksMainText(child))
            return child;
        if (const xmlNode* inside = mainElement(child))
            return inside;
    }
    return nullptr;
}

bool isMark(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// A folded word and its hash, made while the page is read, so that neither the page's sort nor
// the book's table of terms hashes or compares whole words more than they must.
struct Term {
    QStringView text;
    size_t hash;

    bool operator==(const Term& other) const { return hash == other.hash && text == other.text; }
};

// The book's terms numbered as first met: open addressing over the words' own hashes, several
// times faster here than a hash of strings with a node per term.
class TermTable {
public:
    // The number of `term`, a new one added to `names` when it is new.
    int number(const Term& term, std::vector<QStringView>& names)
    {
        if ((m_used + 1) * 2 > m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t at = term.hash & mask;; at = (at + 1) & mask) {
            Slot& slot = m_slots[at];
            if (slot.number < 0) {
                slot = {term.hash, int(names.size())};
                names.push_back(term.text);
                ++m_used;
                return slot.number;
            }
            if (slot.hash == term.hash && names[size_t(slot.number)] == term.text)
                return slot.number;
        }
    }

private:
    struct Slot {
        size_t hash = 0;
        int number = -1;
    };

    void grow()
    {
        std::vector<Slot> old =
            std::exchange(m_slots, std::vector<Slot>(std::max<size_t>(1024, m_slots.size() * 2)));
        const size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.number < 0)
                continue;
            size_t at = slot.hash & mask;
            while (m_slots[at].number >= 0)
                at = (at + 1) & mask;
            m_slots[at] = slot;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

// A page's terms: the folded words of two characters or more, each once with how often it
// occurs, as views into `folded`; and the opening words shown as the context of a result.
struct PageTerms {
    QString folded;
    std::vector<std::pair<Term, int>> terms;
    QString snippet;
};

bool wordCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
    return c.isLetterOrNumber();
}

PageTerms pageTerms(const QString& text)
{
    PageTerms page{searchFolded(text), {}, {}};
    std::vector<Term> words;
    const QStringView folded = page.folded;
    qsizetype start = -1;
    size_t hash = 0;
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool word = i < folded.size() && wordCharacter(folded[i]);
        if (word) {
            if (start < 0) {
                start = i;
                hash = 14695981039346656037ULL; // FNV-1a
            }
            hash = (hash ^ folded[i].unicode()) * 1099511628211ULL;
        } else if (start >= 0) {
            if (i - start > 1)
                words.push_back({folded.mid(start, i - start), hash});
            start = -1;
        }
    }
    std::sort(words.begin(), words.end(), [](const Term& a, const Term& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.text < b.text;
    });
    for (size_t at = 0; at < words.size();) {
        size_t end = at + 1;
        while (end < words.size() && words[end] == words[at])
            ++end;
        page.terms.emplace_back(words[at], int(end - at));
        at = end;
    }
    return page;
}

QString snippet(const QString& text)
{
    const QString simple = text.simplified();
    if (simple.size() <= SnippetLength)
        return simple;
    qsizetype end = simple.lastIndexOf(u' ', SnippetLength);
    if (end < SnippetLength / 2)
        end = SnippetLength;
    return simple.left(end);
}

QByteArray script(const QByteArray& call, const QByteArray& json)
{
    return "QUILLORA_SEARCH." + call + "(" + json + ");\n";
}

} // namespace

QString visibleText(const HtmlDocument& page)
{
    QString text;
    if (const xmlNode* root = page.root())
        addText(root, text);
    return text;
}

QString searchOpening(const HtmlDocument& page)
{
    const xmlNode* root = page.root();
    const xmlNode* main = root ? mainElement(root) : nullptr;
    if (!main)
        return {};
    QString text;
    addText(main, text);
    // More than a result shows, so the reader's search can find its sentence in it.
    return text.simplified().left(SnippetLength * 3);
}

QString searchFolded(const QString& text)
{
    // ASCII, most of most books, has nothing to decompose: only the runs between it go through
    // the costly normalisation.
    QString folded;
    folded.reserve(text.size());
    const QStringView view = text;
    for (qsizetype at = 0; at < view.size();) {
        const char16_t c = view[at].unicode();
        if (c < 0x80) {
            folded += QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
            ++at;
            continue;
        }
        qsizetype end = at + 1;
        while (end < view.size() && view[end].unicode() >= 0x80)
            ++end;
        QString run = view.mid(at, end - at).toString().normalized(QString::NormalizationForm_KD);
        run.removeIf(isMark);
        folded += run.toLower();
        at = end;
    }
    return folded;
}

namespace {

// A number in as few characters as it takes, with no separator after it, in characters no
// term holds: its last base-26 digit as "A"-"Z", the higher ones before it, base 16, as
// punctuation.
void appendNumber(QString& out, int number)
{
    static constexpr char16_t Higher[] = u"!#$%&()*+,-./:;=";
    char16_t digits[16];
    qsizetype first = std::size(digits);
    for (int rest = number / 26; rest > 0; rest /= 16)
        digits[--first] = Higher[rest % 16];
    out.append(QStringView(digits + first, std::size(digits) - first));
    out += QChar(char16_t(u'A' + number % 26));
}

} // namespace

std::vector<SearchFile> searchIndexFiles(const QList<SearchPage>& pages)
{
    // Folding and counting a page's words is most of the work, and each page's is its own.
    std::vector<PageTerms> pageWords(size_t(pages.size()));
    runParallel(pages.size(),
                [&](qsizetype id) {
                    const SearchPage& page = pages.at(id);
                    pageWords[size_t(id)] = pageTerms(page.title + u' ' + page.text);
                    pageWords[size_t(id)].snippet =
                        snippet(page.opening.isEmpty() ? page.text : page.opening);
                },
                {});
    // Every (term, page, count), terms numbered as first met: one flat list sorts far faster than
    // a growing text per term.
    struct Occurrence {
        int term;
        int page;
        int count;
    };
    QJsonArray list;
    for (qsizetype id = 0; id < pages.size(); ++id)
        list.append(QJsonArray{pages.at(id).address, pages.at(id).title,
                               std::exchange(pageWords[size_t(id)].snippet, {})});
    TermTable termNumbers;
    std::vector<QStringView> termNames;
    std::vector<Occurrence> occurrences;
    for (qsizetype id = 0; id < pages.size(); ++id) {
        for (const auto& [term, count] : pageWords[size_t(id)].terms) {
            occurrences.push_back({termNumbers.number(term, termNames), int(id), count});
        }
    }
    termNumbers = {};
    std::vector<int> order(termNames.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return termNames[size_t(a)] < termNames[size_t(b)]; });
    std::vector<int> rank(order.size());
    for (size_t at = 0; at < order.size(); ++at)
        rank[size_t(order[at])] = int(at);
    // In term order, each term's pages still in page order: a counting sort by rank.
    std::vector<size_t> firstOf(order.size() + 1, 0);
    for (const Occurrence& occurrence : occurrences)
        ++firstOf[size_t(rank[size_t(occurrence.term)]) + 1];
    std::partial_sum(firstOf.begin(), firstOf.end(), firstOf.begin());
    {
        std::vector<Occurrence> sorted(occurrences.size());
        for (const Occurrence& occurrence : occurrences)
            sorted[firstOf[size_t(rank[size_t(occurrence.term)])]++] = occurrence;
        occurrences = std::move(sorted);
    }
    // The terms in order, cut into files of about ShardSize: a small book is one file, a big one
    // many, and a search loads the one file of each word. pages.js names each file's first term.
    std::vector<SearchFile> files;
    QJsonArray firstTerms;
    QString terms;
    QStringView previous;
    const auto cut = [&] {
        const QString key = QString::number(firstTerms.size() - 1);
        const QByteArray arguments =
            QJsonDocument(QJsonArray{key, terms}).toJson(QJsonDocument::Compact);
        files.push_back({QStringLiteral("search/") + key + QStringLiteral(".js"),
                         script("add", arguments.mid(1, arguments.size() - 2))});
        terms.clear();
        previous = {};
    };
    for (size_t at = 0; at < occurrences.size();) {
        const QStringView term = termNames[size_t(occurrences[at].term)];
        if (terms.isEmpty())
            firstTerms.append(term.toString());
        // Each term as the number of its first characters it shares with the one before (at
        // most 35, as one base-36 digit), the rest of it, and its postings: "garden" and
        // "gardener", once on the first page, are "0gardenA6erA". A term is lower-case letters and
        // digits only, and the postings are none of these, so no separators are needed.
        qsizetype shared = 0;
        const qsizetype most = std::min<qsizetype>({previous.size(), term.size(), 35});
        while (shared < most && previous.at(shared) == term.at(shared))
            ++shared;
        terms += QChar(Base36[shared]);
        terms += QStringView(term).mid(shared);
        // Its pages, each as twice the step from the page before, plus one when the term occurs
        // more than once there, then followed by that count less two: most terms are on few
        // pages and once, so a posting is a character or two.
        int lastPage = 0;
        for (const int number = occurrences[at].term;
             at < occurrences.size() && occurrences[at].term == number; ++at) {
            const Occurrence& occurrence = occurrences[at];
            const bool repeated = occurrence.count > 1;
            appendNumber(terms, (occurrence.page - lastPage) * 2 + int(repeated));
            if (repeated)
                appendNumber(terms, occurrence.count - 2);
            lastPage = occurrence.page;
        }
        previous = term;
        if (terms.size() >= ShardSize)
            cut();
    }
    if (!terms.isEmpty())
        cut();
    const QJsonObject index{{QStringLiteral("pages"), list}, {QStringLiteral("files"), firstTerms}};
    files.insert(files.begin(),
                 {QStringLiteral("search/pages.js"),
                  script("pages", QJsonDocument(index).toJson(QJsonDocument::Compact))});
    return files;
}
