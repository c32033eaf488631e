#include "sources/core/FileRow.h"

FileRow FileRow::fromRelativeName(const QString& relativeName)
{
    FileRow row;
    const qsizetype slash = relativeName.lastIndexOf(u'\\');
    row.path = relativeName.left(slash + 1);
    const QStringView file = QStringView(relativeName).mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    // A name ending in "." keeps its dot, or "odd." would come back as "odd", another file.
    if (dot < 0 || dot == file.size() - 1) {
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
    // Only A to Z count as capitals here: Unicode folding would take "ſ" for "s".
    const auto matches = [extension](QLatin1StringView page) {
        if (extension.size() != page.size())
            return false;
        for (qsizetype i = 0; i < page.size(); ++i) {
            const char16_t c = extension[i].unicode();
            const char16_t small = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
            if (small != char16_t(page[i].unicode()))
                return false;
        }
        return true;
    };
    for (const char* page : {".htm", ".html", ".txt", ".shtml"})
        if (matches(QLatin1StringView(page)))
            return true;
    return false;
}
