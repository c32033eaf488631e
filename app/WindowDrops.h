#pragma once

#include <QString>

class QMimeData;

// What a drop on the editor's window means: a folder becomes the book's root folder, a project
// file is opened. Anything else, or more than one item, is refused, so a stray drop never
// replaces the author's project by surprise.
struct DroppedItem {
    enum class Kind { None, RootFolder, Project };
    Kind kind = Kind::None;
    QString path;
};

DroppedItem droppedItem(const QMimeData* data);
