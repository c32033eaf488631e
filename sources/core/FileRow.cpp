#include "sources/core/FileRow.h"

namespace {

// Whether an extension, with its dot, marks a page: ".htm", ".html", ".txt" or ".shtml", with any
// of A to Z in capitals. Only A to Z count as capitals here: Unicode folding would take "ſ" for
// "s".
bool isPageExtension(QStringView extension)
{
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

} // namespace

FileRow FileRow::fromRelativeName(QString relativeName)
{
    FileRow row;
    const qsizetype slash = relativeName.lastIndexOf(u'\\');
    const QStringView file = QStringView(relativeName).mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    row.m_pathLength = quint32(slash + 1);
    // A name ending in "." keeps its dot, or "odd." would come back as "odd", another file.
    row.m_nameLength = quint32(dot < 0 || dot == file.size() - 1 ? file.size() : dot);
    row.m_page = dot >= 0 && isPageExtension(file.mid(dot));
    row.m_relativeName = std::move(relativeName);
    return row;
}

bool isPageFile(QStringView relativeName)
{
    const qsizetype slash = relativeName.lastIndexOf(u'\\');
    const qsizetype dot = relativeName.lastIndexOf(u'.');
    return dot > slash && isPageExtension(relativeName.mid(dot));
}
