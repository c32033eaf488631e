/*
 * Turns link problems into text: a key that groups them by kind, and tab-separated lines for a
 * spreadsheet.
 */
#include "book/core/LinkProblemText.h"

#include <QRegularExpression>
#include <QStringList>

QString linkProblemKind(const QString& problem)
{
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\""));
    // Runs after the quoted names are replaced, from a ": " that no quote follows to the end,
    // keeping a final full stop: "Cannot be read: denied." becomes "Cannot be read: …."
    static const QRegularExpression reason(QStringLiteral(": [^\"]*?(\\.?)$"));
    QString kind = problem;
    kind.replace(quoted, QStringLiteral("\"…\""));
    kind.replace(reason, QStringLiteral(": …\\1"));
    return kind;
}

QString linkProblemsAsText(const QList<LinkProblem>& problems)
{
    static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n]"));
    QString text;
    for (const LinkProblem& problem : problems) {
        QStringList fields{problem.page, problem.link, problem.problem};
        for (QString& field : fields)
            field.replace(breaks, QStringLiteral(" "));
        text += fields.join(u'\t') + u'\n';
    }
    return text;
}
