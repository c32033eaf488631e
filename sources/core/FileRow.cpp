#include "sources/core/FileRow.h"

FileRow FileRow::fromRelativeName(const QString& relativeName)
{
    FileRow row;
    const qsizetype slash = relativeName.lastIndexOf(u'\\');
    row.path = relativeName.left(slash + 1);
    const QStringView file = QStringView(relativeName).mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    if (dot < 0) {
        row.name = file.toString();
    } else {
        row.name = file.left(dot).toString();
        row.extention = file.mid(dot + 1).toString();
    }
    return row;
}

QString FileRow::relativeName() const
{
    QString result;
    result.reserve(path.size() + name.size() + extention.size() + 1);
    result += path;
    result += name;
    if (!extention.isEmpty()) {
        result += u'.';
        result += extention;
    }
    return result;
}

bool isPageFile(const QString& relativeName)
{
    const qsizetype slash = relativeName.lastIndexOf(u'\\');
    const qsizetype dot = relativeName.lastIndexOf(u'.');
    if (dot <= slash)
        return false;
    const QStringView extension = QStringView(relativeName).mid(dot);
    for (const char* page : {".htm", ".html", ".txt", ".shtml"})
        if (extension.compare(QLatin1String(page), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
