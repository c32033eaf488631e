#pragma once

#include "platform/core/Prompts.h"

// Prompts through Qt's message boxes and file dialogs, parented to the active window so that they
// stay modal over whatever the author is looking at.
class QtPrompts final : public Prompts {
public:
    void information(const QString& text) override;
    void error(const QString& text) override;
    bool askYesNo(const QString& text) override;
    Answer askYesNoCancel(const QString& text) override;
    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const FileDialogStart& start) override;
    std::optional<QString> saveFile(const QString& title, const QString& filter,
                                    const QString& defaultSuffix,
                                    const QString& startName) override;
    std::optional<QString> chooseFolder(const QString& title) override;
};
