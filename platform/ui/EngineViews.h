#pragma once

#include "platform/core/WebView.h"

// The web views of the browser engine as the reader's library hands them out. Only that library
// links Qt WebEngine: the editor loads it when Test first needs it, so a start that shows no book
// carries none of the engine's code or memory.
class EngineViews : public WebViewFactory {
public:
    // Starts the engine ahead of the first view, which then opens without that wait.
    virtual void warmUp() = 0;
};

// The library's one exported function, looked up by this name; it returns the library's views,
// which live as long as the process.
using EngineViewsEntry = EngineViews* (*)();
inline constexpr char EngineViewsEntryName[] = "quillora_engine_views";
// The library's file name, beside the program in the build folder.
inline constexpr char EngineLibraryFileName[] = "libquillora_reader.so";
