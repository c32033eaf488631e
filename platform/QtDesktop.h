/*
 * A final Desktop for the Qt platform, declaring its own open(target).
 */
#pragma once

#include "Desktop.h"

class QtDesktop final : public Desktop {
public:
    void open(const QString& target) override;
};
