#pragma once

#include "platform/core/WebView.h"

// Makes Qt WebEngine views for the reader window. The engine's headers stay behind this file, so
// code that only holds the factory needs none of them. The first view made sets the engine up.
class QtWebViewFactory : public WebViewFactory {
public:
    WebView* create(QWidget* parent) override;
};
