#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class Prompts;

// The pictures the editor reads, told by the file's extension: ".ico", ".bmp", ".jpg", ".jpeg",
// ".gif", and the ".png", ".svg" and ".webp" that Linux authors use most, each while Qt has its
// decoder. The icon, logo and splash choosers take their filters from here, so that what they
// offer and what loads stay one list.
namespace PictureFormats {

// The decoder for `path`, or nothing when its extension names no picture the editor reads.
QByteArray formatOf(const QString& path);
// What the author is told about a file whose extension names no picture the editor reads.
QString refusal(const QString& path);

// The filters of the icon chooser and of the logo and splash choosers, in the form Prompts takes.
QString iconFilter();
QString imageFilter();

// Runs the file dialog; a name whose extension names no picture the editor reads is refused there
// and then, with a message, as if the dialog had been cancelled.
std::optional<QString> chooseFile(Prompts& prompts, const QString& title, const QString& filter,
                                  const QString& chooser = {});

} // namespace PictureFormats
