// The entry the editor looks up once it has loaded the reader's library.
#include "platform/ui/EngineViews.h"
#include "platform/ui/QtWebView.h"

extern "C" Q_DECL_EXPORT EngineViews* quillora_engine_views()
{
    static QtWebViewFactory views;
    return &views;
}
