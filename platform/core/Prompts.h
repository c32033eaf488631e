#pragma once

#include <QString>
#include <optional>

// Every modal question, message and file dialog the editor shows goes through here, so that the
// windows stay testable and the desktop's dialogs are chosen in one place.
//
// Filters use the "Description|*.a;*.b" form that project code writes; the implementation turns
// it into whatever its dialogs take.
// Where a file dialog starts: the name chosen in it last, if any, and whether an open dialog takes
// the name of a file that does not exist yet. A dialog named by `chooser` (one of EditorMemory's)
// starts without a name where that chooser was last, in this run or an earlier one.
struct FileDialogStart {
    QString name;
    bool acceptNewName = false;
    QString chooser;
};

class Prompts {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Prompts() = default;

    virtual void information(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    virtual bool askYesNo(const QString& text) = 0;
    virtual Answer askYesNoCancel(const QString& text) = 0;

    virtual std::optional<QString> openFile(const QString& title, const QString& filter,
                                            const FileDialogStart& start = {}) = 0;
    // The dialog asks before an existing file is replaced.
    virtual std::optional<QString> saveFile(const QString& title, const QString& filter,
                                            const QString& defaultSuffix,
                                            const QString& startName = {}) = 0;
    virtual std::optional<QString> chooseFolder(const QString& title,
                                                const QString& chooser = {}) = 0;
};
