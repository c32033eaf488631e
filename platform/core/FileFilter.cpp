/*
 * Converts a pipe-separated filter into the syntax of Qt's file dialogs, pairing each description
 * with its patterns.
 */
#include "platform/core/FileFilter.h"

#include <QStringList>

QString toQtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // Parts are taken in pairs, so a final unpaired part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const qsizetype bracket = description.lastIndexOf(u'(');
        // For example, "Text (*.txt)" becomes "Text", so the brackets are not doubled.
        if (bracket > 0 && description.endsWith(u')'))
            description = description.left(bracket).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        entries << QStringLiteral("%1 (%2)").arg(description, patterns.simplified());
    }
    // With no complete pair, the input comes back unchanged.
    if (entries.isEmpty())
        return filter;
    return entries.join(QStringLiteral(";;"));
}
