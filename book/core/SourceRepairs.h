#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Faults of the author's style sheets and drawings that browsers pass over in silence but that
// make a book fail its checks: the book leaves out, or fills in, what a browser would.
namespace SourceRepairs {

// Drops the rules whose selector browsers cannot read (".1", "#2x") and the declarations whose
// value they cannot (font-size: normal). `dropped` receives each left out, as written.
QString repairCss(const QString& css, QStringList* dropped = nullptr);

// Gives gradient stops without an offset the offset browsers take for them, 0. Returns how many
// were given one.
int repairSvg(QByteArray& svg);

} // namespace SourceRepairs
