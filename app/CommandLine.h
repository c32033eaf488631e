#pragma once

#include <QStringList>

class QTextStream;

// The editor's work that needs no window and no display: `--build` writes a project's book,
// `--check-links` checks its pages' links; `--help` and `--version` as usual.
namespace CommandLine {

enum Status { Done = 0, Failed = 1, ProblemsFound = 2 };

// Whether `argv` holds one of the options above. Asked before any application object exists,
// since the editor's own would need a display.
bool isRequested(int argc, const char* const* argv);

// Runs `run` in a QCoreApplication on the process's standard streams, with the progress shown
// when standard error is a terminal.
int exec(int argc, char* argv[]);

// `arguments` start with the program's name. The book's path goes to `out`; each problem, remark
// and failure to `err` on a line of its own, as "page: link: problem", "page: problem",
// "project: remark" or "quillora: failure". Returns a Status.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err, bool showProgress);

} // namespace CommandLine
