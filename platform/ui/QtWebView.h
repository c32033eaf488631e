#pragma once

#include "platform/ui/EngineViews.h"

// Makes Qt WebEngine views for the reader window. The engine's headers stay behind this file, so
// code that only holds the factory needs none of them. The first view made sets the engine up,
// unless warmUp() has done so already.
class QtWebViewFactory : public EngineViews {
public:
    WebView* create(QWidget* parent) override;
    void warmUp() override;
};
