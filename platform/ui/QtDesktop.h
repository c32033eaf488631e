/*
 * Desktop implementation whose launch opens addresses through Qt's desktop services.
 */
#pragma once

#include "platform/core/Desktop.h"

class QtDesktop final : public Desktop {
protected:
    void launch(const QUrl& address) override;
};
