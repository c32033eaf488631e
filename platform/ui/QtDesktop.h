#pragma once

#include "platform/core/Desktop.h"

class QtDesktop final : public Desktop {
public:
    void open(const QString& target) override;
};
