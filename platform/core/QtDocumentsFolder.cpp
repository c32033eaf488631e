#include "platform/core/QtDocumentsFolder.h"

#include <QFileInfo>
#include <QStandardPaths>

QString QtDocumentsFolder::path() const
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt falls back to ~/Documents even when the folder was never made; only a real one counts.
    if (location.isEmpty() || !QFileInfo(location).isDir())
        return {};
    return location;
}
