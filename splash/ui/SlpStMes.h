#pragma once

#include "splash/ui/MessageSplash.h"

// The start message a book shows when it opens.
class TSlpStMesForm : public MessageSplash {
    Q_OBJECT
public:
    explicit TSlpStMesForm(QWidget* parent = nullptr)
        : MessageSplash(QStringLiteral("SlpStMesForm"), QStringLiteral("Start message"), parent)
    {
    }
};
