#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// The reader window's web view: what the viewer asks of it and what it hears back. The viewer
// passes full file paths (root folder, "\", relative name); the view alone turns them into
// addresses. Everything else about the view (its engine, its menus, its error pages) stays behind
// this seam, so the viewer's logic runs against a fake in tests. A view never shows a dialog of
// a page's script: an alert does nothing, a question is answered no, a prompt is cancelled, and
// the page goes on.
class WebView : public QObject {
    Q_OBJECT
public:
    // The command numbers of commandStateChanged().
    static constexpr int ForwardCommand = 1;
    static constexpr int BackCommand = 2;

    // Decides whether a key press or release is kept from the page; true keeps it away.
    using KeyFilter = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;

    using QObject::QObject;

    // The widget that shows the pages; it belongs to the parent it was made in.
    virtual QWidget* widget() const = 0;

    virtual void navigate(const QString& fullPath) = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void refresh() = 0;
    virtual void stop() = 0;
    // The system's print dialog, then the page with no header or footer. Nothing happens without
    // a loaded page, and errors are dropped.
    virtual void print() = 0;
    // A find-in-page dialog over the view; nothing without a loaded page.
    virtual void find() = 0;
    // True while a page is loading.
    virtual bool busy() const = 0;

    // Whether a right-click shows the view's own menu; off, no menu appears at all.
    virtual void setContextMenuAllowed(bool allowed) = 0;
    // The key filter, in place from installKeyFilter() until removeKeyFilter(). Keys aimed at
    // anything outside the view are never filtered.
    virtual void installKeyFilter(KeyFilter filter) = 0;
    virtual void removeKeyFilter() = 0;

signals:
    // Progress of the page loading, 0 to maximum; -1 when loading ends.
    void progressChanged(int progress, int maximum);
    // After every change of address and at every load end: BackCommand with whether the
    // history can go back, ForwardCommand with whether it can go forward.
    void commandStateChanged(int command, bool enable);
    void downloadBegin();
    void titleChanged(const QString& title);
    // A page asked for a new window (a link with a target, window.open); the view hosts none.
    void newWindowRequested(const QUrl& address);
};

// Makes the web views; the real one starts the browser engine, a test's makes fakes.
class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    // A view whose widget is a child of parent and is destroyed with it.
    virtual WebView* create(QWidget* parent) = 0;
};
