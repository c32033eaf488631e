/*
 * Removes from a style sheet what strict checkers refuse, and gives SVG gradient stops the offset
 * they lack. repairCss walks the sheet past comments, strings and escapes, and at each block asks
 * blockEnd for its closing brace. It then drops the whole rule when readableSelector refuses its
 * selector, strips refused font-size declarations through repairDeclarations, or recurses into
 * @media, @supports and @document bodies. Each removed piece goes to `dropped` when one is given,
 * and input with nothing to remove comes back as it was. repairSvg works on raw bytes.
 */
#include "book/core/SourceRepairs.h"

#include <QRegularExpression>

namespace SourceRepairs {

namespace {

// Where the text from `at` to the closing brace of the block opened just before it ends, past
// strings, comments and nested blocks; the text's end when it never closes.
qsizetype blockEnd(const QString& css, qsizetype at)
{
    // Depth starts at one for the block already open: in "a{b}c}" from 0 the inner braces take it
    // to 2 and back, and the "}" at 5 is returned. Quoted strings, with backslash escapes, and
    // comments are skipped whole, so braces inside them do not count; an unclosed one runs to the
    // end.
    int depth = 1;
    for (qsizetype i = at; i < css.size(); ++i) {
        const QChar c = css.at(i);
        if (c == u'"' || c == u'\'') {
            for (++i; i < css.size() && css.at(i) != c; ++i) {
                if (css.at(i) == u'\\')
                    ++i;
            }
        } else if (c == u'/' && i + 1 < css.size() && css.at(i + 1) == u'*') {
            const qsizetype close = css.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? css.size() : close + 1;
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth == 0) {
            return i;
        }
    }
    return css.size();
}

bool readableSelector(const QString& prelude)
{
    QString text = prelude;
    static const QRegularExpression comments(QStringLiteral(R"(/\*.*?\*/)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    // Comments go first, so a "." or "#" inside one is not read as a name.
    text.remove(comments);
    // A class or an id cannot start with a digit (nor "-" and a digit); "1.5" inside
    // brackets or a function is a value, not a name.
    int nesting = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            ++i; // an escaped character is part of a name, whatever it is
            continue;
        }
        if (c == u'(' || c == u'[')
            ++nesting;
        else if (c == u')' || c == u']')
            --nesting;
        // Only a "." or "#" outside brackets and parentheses is checked: ".1col" and ".-2x" are
        // refused, while "[data-x='1.5']" passes.
        if (nesting != 0 || (c != u'.' && c != u'#'))
            continue;
        const qsizetype name = text.at(i + 1) == u'-' ? i + 2 : i + 1;
        if (name < text.size() && text.at(name).isDigit())
            return false;
    }
    // An empty selector in a list is refused, as in "a, , b" or "a,", and so is an empty prelude.
    for (const QString& selector : text.split(u',')) {
        if (selector.trimmed().isEmpty())
            return false;
    }
    return true;
}

bool readableFontSize(const QString& value)
{
    // Accepts keywords, a bare 0, a number with % or a unit of one to four letters, or a calc,
    // var, clamp, min or max call, each optionally !important. "1.2em !important" passes; "12",
    // "-1px", "bold" and an empty value are refused.
    static const QRegularExpression size(
        QStringLiteral(R"(^(xx?-small|small|medium|large|xx?x?-large|larger|smaller|inherit|)"
                       R"(initial|unset|revert|0|[+]?\d*\.?\d+(%|[a-z]{1,4})|(calc|var|clamp|)"
                       R"(min|max)\(.*\))(\s*!\s*important)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    return size.match(value.trimmed()).hasMatch();
}

QString repairDeclarations(const QString& block, QStringList* dropped)
{
    // A block that never names font-size is returned without running the pattern.
    if (!block.contains(QStringLiteral("font-size"), Qt::CaseInsensitive))
        return block;
    // Group 2 is the declaration and group 4 its ";" or the block's end; group 1 needs the start,
    // ";", "{" or white space before it, so a property that merely ends in font-size is not taken.
    static const QRegularExpression fontSize(
        QStringLiteral(R"((^|[;{\s])(font-size\s*:\s*([^;}]*))(;|$))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& m : fontSize.globalMatch(block)) {
        if (readableFontSize(m.captured(3)))
            continue;
        // The text before the declaration, including the separator that group 1 matched, is kept,
        // and the declaration with its ";" is skipped: "color:red; font-size: 12; margin:0"
        // becomes "color:red;  margin:0".
        out += QStringView(block).mid(copied, m.capturedStart(2) - copied);
        if (dropped)
            *dropped << m.captured(2).trimmed();
        copied = m.capturedEnd(4);
    }
    // copied stays 0 only when nothing was dropped, since a match always ends past 0.
    if (copied == 0)
        return block;
    out += QStringView(block).mid(copied);
    return out;
}

} // namespace

QString repairCss(const QString& css, QStringList* dropped)
{
    QString out;
    qsizetype copied = 0;
    qsizetype start = 0; // where the current rule's prelude starts
    for (qsizetype i = 0; i < css.size(); ++i) {
        const QChar c = css.at(i);
        if (c == u'/' && i + 1 < css.size() && css.at(i + 1) == u'*') {
            const qsizetype close = css.indexOf(QStringLiteral("*/"), i + 2);
            if (close < 0) {
                // Browsers end an unclosed comment with the sheet; checkers refuse it.
                out += QStringView(css).mid(copied, i - copied);
                copied = css.size();
                break;
            }
            i = close + 1;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            for (++i; i < css.size() && css.at(i) != c; ++i) {
                if (css.at(i) == u'\\')
                    ++i;
            }
            continue;
        }
        if (c == u'\\') {
            ++i;
            continue;
        }
        // A ";" or "}" ends a statement, so the next prelude starts after it.
        if (c == u';' || c == u'}') {
            start = i + 1;
            continue;
        }
        if (c != u'{')
            continue;
        const qsizetype end = blockEnd(css, i + 1);
        const QString prelude = css.mid(start, i - start);
        if (prelude.trimmed().startsWith(u'@')) {
            // @media and @supports hold rules of their own; other at-rules stay as written.
            static const QRegularExpression nameEnd(QStringLiteral(R"([\s(])"));
            const QString name = prelude.trimmed().section(nameEnd, 0, 0).toLower();
            // These three are repaired inside, by a recursive call whose drops go to the same
            // list; their "}" is copied later with the rest. Any other at-rule, @font-face
            // included, keeps its font-size declarations.
            if (name == u"@media" || name == u"@supports" || name == u"@document") {
                out += QStringView(css).mid(copied, i + 1 - copied);
                out += repairCss(css.mid(i + 1, end - i - 1), dropped);
                copied = end;
            }
        } else if (!readableSelector(prelude)) {
            // The whole rule goes, from where its prelude starts through its brace: ".2col {
            // width: 50% } p { }" leaves " p { }". On an unclosed block end is css.size(), hence
            // the min.
            out += QStringView(css).mid(copied, start - copied);
            if (dropped)
                *dropped << prelude.simplified() + QStringLiteral(" {...}");
            copied = std::min(end + 1, css.size());
        } else {
            const QString block = css.mid(i + 1, end - i - 1);
            const QString repaired = repairDeclarations(block, dropped);
            // Only a block that changed is copied over; an unchanged one stays in the stretch
            // still to copy.
            if (repaired != block) {
                out += QStringView(css).mid(copied, i + 1 - copied);
                out += repaired;
                copied = end;
            }
        }
        // The scan resumes after the block, and the next prelude begins after its brace.
        i = end;
        start = end + 1;
    }
    if (copied == 0)
        return css;
    out += QStringView(css).mid(std::min(copied, css.size()));
    return out;
}

int repairSvg(QByteArray& svg)
{
    // Without "<stop" there is nothing to give, and the scan is skipped.
    if (!svg.contains("<stop"))
        return 0;
    // Byte by byte, so a drawing in any encoding keeps its bytes; comments and character data
    // are text, not elements.
    QByteArray out;
    int given = 0;
    qsizetype copied = 0;
    // Comments and CDATA are jumped to their close; one left unclosed ends the scan, keeping the
    // stops already given.
    for (qsizetype at = svg.indexOf('<'); at >= 0; at = svg.indexOf('<', at + 1)) {
        const QByteArrayView rest = QByteArrayView(svg).sliced(at);
        if (rest.startsWith("<!--") || rest.startsWith("<![CDATA[")) {
            const qsizetype end = svg.indexOf(rest.startsWith("<!--") ? "-->" : "]]>", at);
            if (end < 0)
                break;
            at = end;
            continue;
        }
        // Only "<stop" followed by white space, "/" or ">" is a stop element, so "<stops" and a
        // "<stop" ending the data are passed over; the size check runs first so at(5) stays in
        // range.
        if (!rest.startsWith("<stop") || rest.size() < 6 ||
            !(rest.at(5) == ' ' || rest.at(5) == '/' || rest.at(5) == '>' || rest.at(5) == '\t' ||
              rest.at(5) == '\n' || rest.at(5) == '\r'))
            continue;
        const qsizetype end = svg.indexOf('>', at);
        const QByteArray tag = svg.mid(at, end < 0 ? -1 : end - at);
        // White space must come before "offset", so "data-offset" does not count. The tag is read
        // as Latin-1, one character per byte, so any encoding can be searched.
        static const QRegularExpression offset(QStringLiteral(R"(\soffset\s*=)"));
        if (offset.match(QString::fromLatin1(tag)).hasMatch())
            continue;
        out.append(svg.constData() + copied, at + 5 - copied);
        // The attribute goes straight after "<stop": <stop stop-color="red"/> becomes <stop
        // offset="0" stop-color="red"/>.
        out += " offset=\"0\"";
        copied = at + 5;
        ++given;
    }
    // svg is replaced only when at least one stop was given, and the count returned says how many.
    if (given) {
        out.append(svg.constData() + copied, svg.size() - copied);
        svg = std::move(out);
    }
    return given;
}

} // namespace SourceRepairs
