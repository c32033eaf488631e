#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The addresses inside CSS text: url(...) and @import "...", in order.
QStringList cssReferences(QStringView css);
// CSS text with each of those addresses replaced by what `rewrite` makes of it.
QString rewriteCss(const QString& css, const std::function<QString(const QString&)>& rewrite);
