// The HTML tokenizer of our own parser against libxml2's htmlReadMemory, on the pages of Debian's
// python3.11-doc (read into memory first), on one thread, in CPU time: the tokenizer alone on the
// pages as UTF-16, the UTF-8 decoding before it, and libxml2's whole parse of the bytes. Prints
// MB/s of the pages' bytes for each, and the ratio. Usage: bench_parse [runs]
#include "book/html/HtmlTokenizer.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <libxml/HTMLparser.h>
#include <vector>

namespace {

QTextStream out(stdout);

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Counts what arrives, so no token is optimized away.
class CountingSink : public HtmlTokenSink {
public:
    qint64 tokens = 0;
    qint64 textLength = 0;
    void startTag(const HtmlStartTag& tag) override { tokens += 1 + qint64(tag.attributes.size()); }
    void endTag(QStringView) override { ++tokens; }
    void comment(QStringView) override { ++tokens; }
    void characters(QStringView text) override { textLength += text.size(); }
    void doctype(const HtmlDoctype&) override { ++tokens; }
    void endOfFile() override {}
};

// The best of `runs` timings of `work` over every page, in seconds of CPU time.
template <typename Work> double best(int runs, Work work)
{
    double fastest = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double start = cpuSeconds();
        work();
        fastest = std::min(fastest, cpuSeconds() - start);
    }
    return fastest;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    const QString root = QStringLiteral("/usr/share/doc/python3.11/html");
    std::vector<QByteArray> pages;
    QDirIterator it(root, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            pages.push_back(file.readAll());
    }
    if (pages.empty()) {
        out << "python3.11-doc is not installed: no pages to parse.\n";
        return 0;
    }
    qint64 bytes = 0;
    for (const QByteArray& page : pages)
        bytes += page.size();
    std::vector<QString> texts;
    const double decode = best(runs, [&] {
        texts.clear();
        for (const QByteArray& page : pages)
            texts.push_back(QString::fromUtf8(page));
    });
    CountingSink sink;
    const double tokenize = best(runs, [&] {
        for (const QString& text : texts) {
            HtmlTokenizer tokenizer(sink);
            tokenizer.tokenize(text);
        }
    });
    xmlInitParser();
    const double libxml2 = best(runs, [&] {
        for (const QByteArray& page : pages) {
            htmlDocPtr doc = htmlReadMemory(
                page.constData(), static_cast<int>(page.size()), nullptr, "UTF-8",
                HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
            xmlFreeDoc(doc);
        }
    });
    const double megabytes = static_cast<double>(bytes) / 1e6;
    out << pages.size() << " pages, " << megabytes << " MB, best of " << runs
        << " runs, one thread, CPU time\n";
    out << "tokenizer alone (UTF-16 in):   " << megabytes / tokenize << " MB/s\n";
    out << "UTF-8 decoding + tokenizer:    " << megabytes / (decode + tokenize) << " MB/s\n";
    out << "libxml2 htmlReadMemory:        " << megabytes / libxml2 << " MB/s\n";
    out.setRealNumberPrecision(2);
    out << "tokenizer / libxml2:           " << libxml2 / tokenize << "x (with decoding "
        << libxml2 / (decode + tokenize) << "x)\n";
    return 0;
}
