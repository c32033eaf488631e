/*
 * Finds the addresses that CSS text refers to, and rewrites them in place. Both functions share
 * one pattern with five alternative capture groups, of which at most one holds text in any match;
 * the first non-empty group is the address. cssReferences strips comments first and lists what it
 * finds. rewriteCss copies the text around each address unchanged and splices in what `rewrite`
 * returns.
 */
#include "book/core/CssAddresses.h"

#include <QRegularExpression>

namespace {

// url(x), url('x'), url("x") and @import "x".
const QRegularExpression& cssAddresses()
{
    // Groups 1 to 3 are url() with double, single or no quotes, and groups 4 and 5 are @import
    // with double or single quotes. An empty url() captures no text, so both callers skip it.
    static const QRegularExpression urls(
        QStringLiteral(R"re(url\(\s*(?:"([^"]*)"|'([^']*)'|([^)"'\s]*))\s*\)|)re"
                       R"re(@import\s+(?:"([^"]*)"|'([^']*)'))re"),
        QRegularExpression::CaseInsensitiveOption);
    return urls;
}

} // namespace

QStringList cssReferences(QStringView css)
{
    static const QRegularExpression comments(QStringLiteral(R"(/\*.*?\*/)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    QStringList found;
    // A quick exit when neither marker occurs. Only "url(" is matched regardless of case in this
    // test.
    if (!css.contains(u"url(", Qt::CaseInsensitive) && !css.contains(u"@import"))
        return found;
    QString text = css.toString();
    text.remove(comments);
    for (const QRegularExpressionMatch& match : cssAddresses().globalMatch(text)) {
        for (int group = 1; group <= 5; ++group) {
            if (match.capturedLength(group) > 0) {
                found << match.captured(group);
                break;
            }
        }
    }
    return found;
}

QString rewriteCss(const QString& css, const std::function<QString(const QString&)>& rewrite)
{
    if (!css.contains(u"url(", Qt::CaseInsensitive) && !css.contains(u"@import"))
        return css;
    QString result;
    qsizetype copied = 0;
    // Unlike cssReferences, this keeps the comments, so addresses inside them go through `rewrite`
    // as well.
    for (const QRegularExpressionMatch& match : cssAddresses().globalMatch(css)) {
        for (int group = 1; group <= 5; ++group) {
            if (match.capturedLength(group) <= 0)
                continue;
            result += QStringView(css).mid(copied, match.capturedStart(group) - copied);
            const QString written = match.captured(group);
            QString address = rewrite(written);
            // Inside quotes or parentheses these would end the address.
            if (address != written)
                address.replace(u'"', QStringLiteral("%22"))
                    .replace(u'\'', QStringLiteral("%27"))
                    .replace(u'(', QStringLiteral("%28"))
                    .replace(u')', QStringLiteral("%29"));
            // Only the captured span is replaced, so the quotes, "url(" and "@import" around it
            // stay. Example: a rewrite to "a(1).png" is written as "a%281%29.png".
            result += address;
            copied = match.capturedEnd(group);
            break;
        }
    }
    // This appends the text after the last address, or all of it when nothing matched.
    result += QStringView(css).mid(copied);
    return result;
}
