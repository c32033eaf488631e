#pragma once

#include <QStringList>

// The milestones of start-up in the order they happened: which window was created or shown when.
// Cheap enough to keep always; it lets the start-up order be checked from outside.
namespace StartupTrace {

void note(const QString& milestone);
QStringList entries();
void clear();

} // namespace StartupTrace
