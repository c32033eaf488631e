#include "book/core/SearchIndex.h"

#include "book/core/Parallel.h"
#include "book/core/XhtmlMarkup.h"

#include <QHash>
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

bool isMark(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// The folded words of `text` of two characters or more, with how often each occurs.
QHash<QString, int> termCounts(const QString& text)
{
    QHash<QString, int> counts;
    const QString folded = searchFolded(text);
    qsizetype start = -1;
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool word = i < folded.size() && folded.at(i).isLetterOrNumber();
        if (word && start < 0)
            start = i;
        if (!word && start >= 0) {
            if (i - start > 1)
                ++counts[folded.mid(start, i - start)];
            start = -1;
        }
    }
    return counts;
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

QString searchFolded(const QString& text)
{
    QString folded = text.normalized(QString::NormalizationForm_KD);
    folded.removeIf(isMark);
    return folded.toLower();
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
    std::vector<QHash<QString, int>> pageCounts(size_t(pages.size()));
    runParallel(pages.size(),
                [&](qsizetype id) {
                    const SearchPage& page = pages.at(id);
                    pageCounts[size_t(id)] = termCounts(page.title + u' ' + page.text);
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
    QHash<QString, int> termNumbers;
    QStringList termNames;
    std::vector<Occurrence> occurrences;
    for (qsizetype id = 0; id < pages.size(); ++id) {
        const SearchPage& page = pages.at(id);
        list.append(QJsonArray{page.address, page.title, snippet(page.text)});
        const QHash<QString, int> counts = std::exchange(pageCounts[size_t(id)], {});
        for (auto term = counts.cbegin(); term != counts.cend(); ++term) {
            auto number = termNumbers.find(term.key());
            if (number == termNumbers.end()) {
                number = termNumbers.insert(term.key(), int(termNames.size()));
                termNames << term.key();
            }
            occurrences.push_back({number.value(), int(id), term.value()});
        }
    }
    termNumbers.clear();
    std::vector<int> rank(size_t(termNames.size()));
    {
        std::vector<int> order(rank.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return termNames.at(a) < termNames.at(b); });
        for (size_t at = 0; at < order.size(); ++at)
            rank[size_t(order[at])] = int(at);
    }
    // In term order; each term's pages stay in page order.
    std::stable_sort(occurrences.begin(), occurrences.end(),
                     [&](const Occurrence& a, const Occurrence& b) {
                         return rank[size_t(a.term)] < rank[size_t(b.term)];
                     });
    // The terms in order, cut into files of about ShardSize: a small book is one file, a big one
    // many, and a search loads the one file of each word. pages.js names each file's first term.
    std::vector<SearchFile> files;
    QJsonArray firstTerms;
    QString terms;
    QString previous;
    const auto cut = [&] {
        const QString key = QString::number(firstTerms.size() - 1);
        const QByteArray arguments =
            QJsonDocument(QJsonArray{key, terms}).toJson(QJsonDocument::Compact);
        files.push_back({QStringLiteral("search/") + key + QStringLiteral(".js"),
                         script("add", arguments.mid(1, arguments.size() - 2))});
        terms.clear();
        previous.clear();
    };
    for (size_t at = 0; at < occurrences.size();) {
        const QString& term = termNames.at(occurrences[at].term);
        if (terms.isEmpty())
            firstTerms.append(term);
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
