/*
 * Collects the milestones in one list, made on first use; entries() returns a copy of it.
 */
#include "app/StartupTrace.h"

namespace {
QStringList& log()
{
    static QStringList entries;
    return entries;
}
} // namespace

void StartupTrace::note(const QString& milestone)
{
    log() << milestone;
}
QStringList StartupTrace::entries()
{
    return log();
}
void StartupTrace::clear()
{
    log().clear();
}
