/*
 * Turns a drop into one local item: a folder becomes the root folder, a file ending in "qlp" in
 * any case becomes a project, and anything else gives kind None.
 */
#include "app/WindowDrops.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

DroppedItem droppedItem(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return {};
    const QFileInfo dropped(url.toLocalFile());
    if (dropped.isDir())
        return {DroppedItem::Kind::RootFolder, dropped.absoluteFilePath()};
    if (dropped.isFile() && dropped.suffix().compare(u"qlp", Qt::CaseInsensitive) == 0)
        return {DroppedItem::Kind::Project, dropped.absoluteFilePath()};
    return {};
}
