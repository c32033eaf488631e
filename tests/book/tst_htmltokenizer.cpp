/*
 * Tests HtmlTokenizer against the conformance suite's JSON files, against hand-written cases, and
 * on how it delivers text and obeys a stop flag. Recorder receives the tokenizer's callbacks and
 * turns each token into a Token string list, while expectedTokens builds the same lists from a
 * suite case, so the two compare with ==. render prints either kind as one readable line. When it
 * switches states, Recorder needs its tokenizer pointer set right after that tokenizer is built
 * from it, because title, script and similar tags must change the tokenizer's text state
 * mid-stream.
 */
#include "book/html/HtmlTokenizer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>

namespace {

// A token as a list of strings, so two streams compare exactly (lone surrogates included):
// the kind, then its parts; attributes sorted by name; a DOCTYPE's missing parts flagged.
using Token = QStringList;

QString flag(bool on)
{
    return on ? "1" : "0";
}

// Collects the tokens, text merged across calls as the suite writes it, and acts as a tree
// builder would on the elements whose content is not HTML.
class Recorder : public HtmlTokenSink {
public:
    // switchStates is false for the suite, whose cases choose their own starting state, and true
    // for tokenize(). In that case tokenizer must be set before the first start tag arrives.
    explicit Recorder(bool switchStates = false)
        : m_switchStates(switchStates)
    {
    }
    HtmlTokenizer* tokenizer = nullptr;
    QList<Token> tokens;
    // Counts characters() calls before any merging, so a test can tell one run of text from many.
    int textCalls = 0;
    bool ended = false;

    void startTag(const HtmlStartTag& tag) override
    {
        // A start tag becomes its name, its self-closing flag as "1" or "0", then name/value pairs
        // sorted by name, so attribute order cannot affect a comparison.
        Token token{"StartTag", tag.name, flag(tag.selfClosing)};
        QList<HtmlAttribute> attributes(tag.attributes.begin(), tag.attributes.end());
        std::sort(attributes.begin(), attributes.end(),
                  [](const HtmlAttribute& a, const HtmlAttribute& b) { return a.name < b.name; });
        for (const HtmlAttribute& a : attributes)
            token << a.name << a.value;
        tokens.append(token);
        if (!m_switchStates)
            return;
        using S = HtmlTokenizer::TextState;
        // These are the state switches a tree builder makes: RCDATA for title and textarea,
        // RAWTEXT for style, xmp, iframe, noembed and noframes, script data for script, and
        // PLAINTEXT for plaintext.
        if (tag.name == "title" || tag.name == "textarea")
            tokenizer->setTextState(S::RcData);
        else if (tag.name == "style" || tag.name == "xmp" || tag.name == "iframe" ||
                 tag.name == "noembed" || tag.name == "noframes")
            tokenizer->setTextState(S::RawText);
        else if (tag.name == "script")
            tokenizer->setTextState(S::ScriptData);
        else if (tag.name == "plaintext")
            tokenizer->setTextState(S::PlainText);
    }
    void endTag(QStringView name) override { tokens.append({"EndTag", name.toString()}); }
    void comment(QStringView text) override { tokens.append({"Comment", text.toString()}); }
    void characters(QStringView text) override
    {
        // An empty run of text counts as a failure on its own.
        QVERIFY(!text.isEmpty());
        ++textCalls;
        // Consecutive calls merge into one Character token, matching the suite's form, in which
        // the split of text carries no meaning.
        if (!tokens.isEmpty() && tokens.last().first() == "Character")
            tokens.last()[1] += text;
        else
            tokens.append({"Character", text.toString()});
    }
    void doctype(const HtmlDoctype& d) override
    {
        // The suite's last DOCTYPE field is correctness, the inverse of force-quirks, hence
        // !forceQuirks.
        tokens.append({"DOCTYPE", flag(d.hasName), d.name, flag(d.hasPublicId), d.publicId,
                       flag(d.hasSystemId), d.systemId, flag(!d.forceQuirks)});
    }
    void endOfFile() override { ended = true; }

private:
    bool m_switchStates;
};

// The tokens in a line a reader can check: tags as written, text in quotes, comments as
// comments, NUL as \0.
QString render(const QList<Token>& tokens)
{
    QString out;
    for (const Token& t : tokens) {
        if (t[0] == "StartTag") {
            out += '<' + t[1];
            // Attribute pairs start at index 3, after the kind, the name and the self-closing
            // flag.
            for (qsizetype i = 3; i + 1 < t.size(); i += 2)
                out += ' ' + t[i] + "=\"" + t[i + 1] + '"';
            out += t[2] == "1" ? QString("/>") : QString(">");
        } else if (t[0] == "EndTag") {
            out += "</" + t[1] + '>';
        } else if (t[0] == "Comment") {
            out += "<!--" + t[1] + "-->";
        } else if (t[0] == "Character") {
            out += '"' + QString(t[1]).replace(QChar(0), "\\0") + '"';
        } else {
            // Any other kind is a DOCTYPE, whose name sits at index 2, after its has-name flag.
            out += "<!DOCTYPE " + t[2] + '>';
        }
    }
    return out;
}

// Returns "(did not end)" when tokenize reports failure or endOfFile never arrives, and that
// string can match no rendering of tokens.
QString tokenize(const QString& input, bool cdataAllowed = false)
{
    Recorder recorder(true);
    HtmlTokenizer tokenizer(recorder);
    // The pointer must be in place before tokenizing, since the first title or script tag switches
    // state through it.
    recorder.tokenizer = &tokenizer;
    // Where CDATA is not allowed, <![CDATA[ becomes a comment, as the two CDATA rows show.
    tokenizer.setCDataAllowed(cdataAllowed);
    if (!tokenizer.tokenize(input) || !recorder.ended)
        return "(did not end)";
    return render(recorder.tokens);
}

// The suite's second round of escapes: \uHHHH in a string stands for that UTF-16 unit.
QString unescape(const QString& text, bool doubleEscaped)
{
    if (!doubleEscaped)
        return text;
    static const QRegularExpression escape(R"(\\u([0-9A-Fa-f]{4}))");
    QString out;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& m : escape.globalMatch(text)) {
        out += text.mid(last, m.capturedStart() - last);
        out += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

QList<Token> expectedTokens(const QJsonArray& output, bool doubleEscaped)
{
    const auto str = [&](const QJsonValue& v) {
        return unescape(v.toString(), doubleEscaped);
    };
    QList<Token> tokens;
    for (const QJsonValue& value : output) {
        const QJsonArray t = value.toArray();
        const QString kind = t[0].toString();
        if (kind == "StartTag") {
            // The self-closing flag is an optional fourth element, and its absence means false.
            Token token{kind, str(t[1]), flag(t.size() > 3 && t[3].toBool())};
            const QJsonObject attributes = t[2].toObject();
            QList<std::pair<QString, QString>> sorted;
            for (auto it = attributes.begin(); it != attributes.end(); ++it)
                sorted.append({unescape(it.key(), doubleEscaped), str(it.value())});
            // The pairs sort by name, then by value, which gives the same order as Recorder's sort
            // for distinct names.
            std::sort(sorted.begin(), sorted.end());
            for (const auto& [name, v] : sorted)
                token << name << v;
            tokens.append(token);
        } else if (kind == "DOCTYPE") {
            // A null name or id becomes flag "0" and an empty string.
            tokens.append({kind, flag(!t[1].isNull()), str(t[1]), flag(!t[2].isNull()), str(t[2]),
                           flag(!t[3].isNull()), str(t[3]), flag(t[4].toBool())});
        } else if (kind == "Character" && !tokens.isEmpty() && tokens.last()[0] == kind) {
            tokens.last()[1] += str(t[1]);
        } else {
            tokens.append({kind, str(t[1])});
        }
    }
    return tokens;
}

// Maps the suite's initialStates names to text states; any other name, "Data state" included,
// gives Data.
HtmlTokenizer::TextState stateNamed(const QString& name)
{
    using S = HtmlTokenizer::TextState;
    if (name == "PLAINTEXT state")
        return S::PlainText;
    if (name == "RCDATA state")
        return S::RcData;
    if (name == "RAWTEXT state")
        return S::RawText;
    if (name == "Script data state")
        return S::ScriptData;
    if (name == "CDATA section state")
        return S::CDataSection;
    return S::Data;
}

// Cases of the suite the tokenizer does not pass, as "file: description (state)", each with
// why. A case that fails and is not here fails the unit. Every case passes today (7,032 runs of
// the files' "tests"); xmlViolation.test's "xmlViolationTests" judge an XML serializer's output
// and are not run.
const QHash<QString, QString> knownFailures = {};

} // namespace

class TestHtmlTokenizer : public QObject {
    Q_OBJECT
private slots:
    void conformanceSuite();
    void bookCases_data();
    void bookCases();
    void textComesInRuns();
    void stopsWhenAsked();
    void stopsInsideALongText();
};

void TestHtmlTokenizer::conformanceSuite()
{
    const QDir folder(QStringLiteral(QUILLORA_CONFORMANCE_DIR "/html5lib-tests/tokenizer"));
    const QStringList files = folder.entryList({"*.test"}, QDir::Files, QDir::Name);
    // Without the suite on disk the test is skipped rather than failed.
    if (files.isEmpty())
        QSKIP(qPrintable("The tokenizer conformance suite is not at " + folder.path()));
    int passed = 0;
    int failed = 0;
    QStringList unexplained;
    for (const QString& file : files) {
        QFile f(folder.filePath(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(f.readAll(), &error);
        QVERIFY2(!document.isNull(), qPrintable(file + ": " + error.errorString()));
        // "xmlViolationTests" hold what an XML serializer would make of the tokens: not ours.
        for (const QJsonValue& value : document.object().value("tests").toArray()) {
            const QJsonObject test = value.toObject();
            const bool doubleEscaped = test.value("doubleEscaped").toBool();
            const QString input = unescape(test.value("input").toString(), doubleEscaped);
            const QList<Token> expected =
                expectedTokens(test.value("output").toArray(), doubleEscaped);
            QStringList states;
            for (const QJsonValue& s : test.value("initialStates").toArray())
                states << s.toString();
            // A case without initialStates runs once, in the data state.
            if (states.isEmpty())
                states << "Data state";
            for (const QString& state : states) {
                Recorder recorder;
                HtmlTokenizer tokenizer(recorder);
                tokenizer.setTextState(stateNamed(state));
                // lastStartTag decides which end tag can close RCDATA, RAWTEXT or script data; a
                // missing key gives an empty string.
                tokenizer.setLastStartTag(test.value("lastStartTag").toString());
                QVERIFY(tokenizer.tokenize(input));
                QVERIFY(recorder.ended);
                const QString name =
                    file + ": " + test.value("description").toString() + " (" + state + ")";
                // A pass that is still listed only warns, so the list can be pruned; a listed
                // failure is allowed; any other failure is collected with both renderings.
                if (recorder.tokens == expected) {
                    ++passed;
                    if (knownFailures.contains(name))
                        qWarning("Passes now, take it off the list: %s", qPrintable(name));
                    continue;
                }
                ++failed;
                if (!knownFailures.contains(name))
                    unexplained << name + "\n    got      " + render(recorder.tokens) +
                                       "\n    expected " + render(expected);
            }
        }
    }
    qInfo("%d passed, %d failed", passed, failed);
    QVERIFY2(unexplained.isEmpty(), qPrintable(unexplained.join('\n')));
    // Besides having no unexplained failures, at least 99 % of all runs must pass, which caps how
    // many listed failures the list may hold.
    QVERIFY2(passed >= 0.99 * (passed + failed), "Fewer than 99 % of the cases pass");
}

void TestHtmlTokenizer::bookCases_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("cdataAllowed");
    QTest::addColumn<QString>("tokens");
    // Pages written on Windows use the numbers of its code page for typographic characters.
    QTest::newRow("Windows-1252 numbers") << "&#147;hi&#148; &#151; &#133; &#128; &#153;" << false
                                          << QString::fromUtf8("\"“hi” — … € ™\"");
    QTest::newRow("HTML5 name") << "&check;" << false << QString::fromUtf8("\"✓\"");
    QTest::newRow("old name without ; in text")
        << "&copy 2004" << false << QString::fromUtf8("\"© 2004\"");
    // Inside an attribute, a legacy name without ; that is followed by = stays as written, so
    // query strings survive; before a space it is decoded.
    QTest::newRow("old name without ; in a query")
        << "<a href=\"?a=1&copy=2\">" << false << "<a href=\"?a=1&copy=2\">";
    QTest::newRow("old name without ; ending an attribute's word")
        << "<a title=\"&copy 2004\">" << false << QString::fromUtf8("<a title=\"© 2004\">");
    // NUL, a surrogate, values above 0x10FFFF and values too large for any integer each become
    // U+FFFD.
    QTest::newRow("invalid numbers") << "&#0;&#xD800;&#x110000;&#99999999999;" << false
                                     << QString::fromUtf8("\"\uFFFD\uFFFD\uFFFD\uFFFD\"");
    QTest::newRow("no digits") << "&#; &#x;" << false << "\"&#; &#x;\"";
    QTest::newRow("title is RCDATA") << "<title>Fish &amp; <Chips> 5 < 6 </title>" << false
                                     << "<title>\"Fish & <Chips> 5 < 6 \"</title>";
    QTest::newRow("textarea keeps <!--")
        << "<textarea><!-- a</textarea>" << false << "<textarea>\"<!-- a\"</textarea>";
    QTest::newRow("style is RAWTEXT")
        << "<style>a &amp; </b></style>" << false << "<style>\"a &amp; </b>\"</style>";
    QTest::newRow("script write idiom")
        << "<script><!-- document.write(\"<script></script>\") --></script><p>" << false
        << "<script>\"<!-- document.write(\"<script></script>\") -->\"</script><p>";
    QTest::newRow("script ends at its end tag") << "<script>if (a</b) x();</SCRIPT >t" << false
                                                << "<script>\"if (a</b) x();\"</script>\"t\"";
    QTest::newRow("NUL in text and in a title")
        << QString("a") + QChar(0) + "<title>" + QChar(0) + "</title>" << false
        << "\"a\\0\"<title>\"" + QString(QChar(0xFFFD)) + "\"</title>";
    // Names are lowercased, and a repeated attribute keeps its first value.
    QTest::newRow("names lowercase, first attribute wins")
        << "<P CLASS=a class=b Id='c' />" << false << "<p class=\"a\" id=\"c\"/>";
    QTest::newRow("CDATA in SVG") << "<![CDATA[x<y]]>" << true << "\"x<y\"";
    QTest::newRow("CDATA in HTML") << "<![CDATA[x<y]]>" << false << "<!--[CDATA[x<y]]-->";
    QTest::newRow("empty page") << "" << false << "";
    // CR LF and a lone CR both become LF.
    QTest::newRow("CR LF") << "a\r\nb\rc" << false << "\"a\nb\nc\"";
}

void TestHtmlTokenizer::bookCases()
{
    QFETCH(QString, input);
    QFETCH(bool, cdataAllowed);
    QFETCH(QString, tokens);
    QCOMPARE(tokenize(input, cdataAllowed), tokens);
}

// A page's text reaches the tree builder whole between two tags, references included, so it
// is not handled one character at a time.
void TestHtmlTokenizer::textComesInRuns()
{
    Recorder recorder;
    HtmlTokenizer tokenizer(recorder);
    // The words hold a named, a numeric and a semicolon-less reference and a lone <, none of which
    // may break the run.
    const QString words = "one &amp; two &#233; three &copy 2004 < four\n";
    QVERIFY(tokenizer.tokenize("<p>" + words.repeated(2000) + "</p>"));
    // The result must be <p>, one Character token holding all 2000 copies decoded, and </p>. A
    // textCalls of 1 shows the text arrived in a single call and was not merged from many.
    QCOMPARE(recorder.tokens.size(), 3);
    QCOMPARE(recorder.textCalls, 1);
    QCOMPARE(recorder.tokens[1][1],
             QString::fromUtf8("one & two é three © 2004 < four\n").repeated(2000));
}

void TestHtmlTokenizer::stopsWhenAsked()
{
    Recorder recorder;
    HtmlTokenizer tokenizer(recorder);
    // The flag is already set before tokenizing starts. So tokenize must return false, never
    // signal end of file, and emit fewer tokens than the page's 300,000.
    const std::atomic_bool stop = true;
    QVERIFY(!tokenizer.tokenize(QString("<p>x</p>").repeated(100000), &stop));
    QVERIFY(!recorder.ended);
    QVERIFY(recorder.tokens.size() < 100000);
}

// Stop is asked for at the first tag of a page that is one long text; the text is not read to
// its end first.
void TestHtmlTokenizer::stopsInsideALongText()
{
    // Sets the stop flag from inside the <p> callback, so the stop lands while the 4,000,000 x's
    // are still unread.
    class StopAtTag : public Recorder {
    public:
        std::atomic_bool stop = false;
        void startTag(const HtmlStartTag& tag) override
        {
            Recorder::startTag(tag);
            stop = true;
        }
    } recorder;
    HtmlTokenizer tokenizer(recorder);
    QVERIFY(!tokenizer.tokenize("<p>" + QString(4'000'000, u'x'), &recorder.stop));
    QVERIFY(!recorder.ended);
    // No characters() call at all shows that none of the long text was delivered after the stop.
    QCOMPARE(recorder.textCalls, 0);
}

QTEST_APPLESS_MAIN(TestHtmlTokenizer)
#include "tst_htmltokenizer.moc"
