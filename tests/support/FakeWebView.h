#pragma once

#include "platform/core/WebView.h"

#include <QStringList>

// A web view that loads nothing: it records what the viewer asked of it, and a test plays the
// engine's part by emitting its signals.
class FakeWebView : public WebView {
public:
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
    KeyFilter keyFilter; // empty while no filter is installed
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
    void setContextMenuAllowed(bool allowed) override { contextMenuAllowed = allowed; }
    void installKeyFilter(KeyFilter filter) override
    {
        keyFilter = std::move(filter);
        ++filterInstalls;
    }
    void removeKeyFilter() override
    {
        keyFilter = {};
        ++filterRemovals;
    }

private:
    QWidget* m_widget;
};
