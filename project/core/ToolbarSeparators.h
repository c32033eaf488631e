#pragma once

#include "project/core/ToolbarButtons.h"

// The separator entry that follows a toolbar button: offered only while its button is in the
// toolbar, and never ticked while it is not, so a separator after a hidden button is dropped.
struct SeparatorEntry {
    bool enabled;
    bool ticked;

    bool operator==(const SeparatorEntry&) const = default;
};

inline constexpr SeparatorEntry separatorEntry(bool buttonShown, bool ticked)
{
    return {buttonShown, buttonShown && ticked};
}
