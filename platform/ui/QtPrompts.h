#pragma once

#include "platform/core/Prompts.h"

class EditorMemory;

// Prompts through Qt's message boxes and file dialogs, parented to the active window so that they
// stay modal over whatever the author is looking at. With a memory, each named chooser starts
// where it was last.
class QtPrompts final : public Prompts {
public:
    explicit QtPrompts(EditorMemory* memory = nullptr)
        : m_memory(memory)
    {
    }

    void information(const QString& text) override;
    void error(const QString& text) override;
    bool askYesNo(const QString& text) override;
    Answer askYesNoCancel(const QString& text) override;
    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const FileDialogStart& start) override;
    std::optional<QString> saveFile(const QString& title, const QString& filter,
                                    const QString& defaultSuffix,
                                    const QString& startName) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& chooser = {}) override;

private:
    // The folder `chooser` was last in, empty when none.
    QString lastFolder(const QString& chooser) const;
    std::optional<QString> remembered(const QString& chooser, std::optional<QString> chosen,
                                      bool chosenIsFolder);

    EditorMemory* m_memory;
};
