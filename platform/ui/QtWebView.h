#pragma once

#include "platform/core/WebView.h"

// Makes Qt WebEngine views for the reader window.
class QtWebViewFactory : public WebViewFactory {
public:
    WebView* create(QWidget* parent) override;
};
