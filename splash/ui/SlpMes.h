#pragma once

#include "splash/ui/MessageSplash.h"

// The close message a book shows when it closes.
class TSlpMesForm : public MessageSplash {
    Q_OBJECT
public:
    explicit TSlpMesForm(QWidget* parent = nullptr)
        : MessageSplash(QStringLiteral("SlpMesForm"), QStringLiteral("Close message"), parent)
    {
    }
};
