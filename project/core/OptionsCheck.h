#pragma once

#include <QString>

// The check run whenever the author changes tabs: the book needs a title, and a width and a
// height that are neither empty nor exactly "0". Leading zeros and a title of spaces pass.
bool optionsPassCheck(const QString& caption, const QString& width, const QString& height);
