#pragma once

#include "platform/core/WebView.h"

#include <QStringList>

// A web view that loads nothing: it records what the viewer asked of it, and a test plays the
// engine's part by emitting its signals.
class FakeWebView : public WebView {
public:
    // The filter the viewer installed; empty (false) while none is. A test asks it about a key
    // the layout gives (key, modifiers) or about a whole stroke with the key's place.
    struct InstalledKeyFilter {
        KeyFilter filter;
        explicit operator bool() const { return bool(filter); }
        bool operator()(int key, Qt::KeyboardModifiers modifiers) const
        {
            return filter(KeyStroke{key, 0, modifiers});
        }
        bool operator()(const KeyStroke& stroke) const { return filter(stroke); }
    };

    // The widget stands in for the page area; the view's own logic never needs one.
    explicit FakeWebView(QObject* parent = nullptr, QWidget* widget = nullptr)
        : WebView(parent)
        , m_widget(widget)
    {
    }

    QStringList calls;       // every request, in order: "navigate <path>", "back", "print" …
    QStringList navigations; // the paths navigated to
    bool loading = false;
    bool contextMenuAllowed = false;
    QString rootFolder; // as the viewer gave it
    int rootFolderSettings = 0;
    qsizetype navigationsBeforeRootFolder = -1; // how many pages had been asked for by then
    InstalledKeyFilter keyFilter;
    int filterInstalls = 0;
    int filterRemovals = 0;

    QWidget* widget() const override { return m_widget; }
    void navigate(const QString& fullPath) override
    {
        calls << QStringLiteral("navigate ") + fullPath;
        navigations << fullPath;
    }
    void goBack() override { calls << QStringLiteral("back"); }
    void goForward() override { calls << QStringLiteral("forward"); }
    void refresh() override { calls << QStringLiteral("refresh"); }
    void stop() override { calls << QStringLiteral("stop"); }
    void print() override { calls << QStringLiteral("print"); }
    void find() override { calls << QStringLiteral("find"); }
    bool busy() const override { return loading; }
    void setRootFolder(const QString& folder) override
    {
        rootFolder = folder;
        ++rootFolderSettings;
        navigationsBeforeRootFolder = navigations.size();
    }
    void setContextMenuAllowed(bool allowed) override { contextMenuAllowed = allowed; }
    void installKeyFilter(KeyFilter filter) override
    {
        keyFilter.filter = std::move(filter);
        ++filterInstalls;
    }
    void removeKeyFilter() override
    {
        keyFilter.filter = {};
        ++filterRemovals;
    }

private:
    QWidget* m_widget;
};
