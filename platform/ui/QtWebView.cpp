#include "platform/ui/QtWebView.h"

WebView* QtWebViewFactory::create(QWidget*)
{
    return nullptr;
}
