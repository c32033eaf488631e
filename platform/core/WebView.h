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
//
// A book's pages come from anywhere, so a view keeps them to the book: they read no local file
// outside the root folder (setRootFolder()) and no folder, pipe or device inside it, the page
// itself goes to no such file, and nothing leaves for the desktop but a web or e-mail address
// the reader asked for with a click or a key (newWindowRequested()).
class WebView : public QObject {
    Q_OBJECT
public:
    // The command numbers of commandStateChanged().
    static constexpr int ForwardCommand = 1;
    static constexpr int BackCommand = 2;

    // A key as the view saw it: the key the layout made of it, and the key at the same place
    // of a US keyboard where the platform tells the place (0 where it does not). Under a Russian
    // layout the key beside X types "С" and sits where a US keyboard has C.
    struct KeyStroke {
        int key = 0;
        int usKey = 0;
        Qt::KeyboardModifiers modifiers;
    };
    // Decides whether a key press or release is kept from the page; true keeps it away.
    using KeyFilter = std::function<bool(const KeyStroke& stroke)>;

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

    // The book's root folder, as the viewer joins it with relative names; the pages may read
    // regular files below it only. Until it is given, no local file is read at all.
    virtual void setRootFolder(const QString& rootFolder) = 0;

    // Whether a right-click shows the view's own menu; off, no menu appears at all.
    virtual void setContextMenuAllowed(bool allowed) = 0;
    // The key filter, in place from installKeyFilter() until removeKeyFilter(). Keys aimed at
    // anything outside the view are never filtered. While the filter keeps Ctrl+C from the page,
    // copying is held off altogether: text the reader selects in the page does not become the
    // desktop's primary selection either (what a middle click pastes elsewhere).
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
    // Only a web or e-mail address ("http:", "https:", "mailto:") comes here, and only in answer
    // to the reader's own click or key on the page, one per click or key; the view drops every
    // other request, and scripts open no windows of their own accord.
    void newWindowRequested(const QUrl& address);
    // The page shown is now the local file at `path` (a native path), after any navigation, Back
    // and Forward included; an empty path when the page is no local file.
    void pageFileChanged(const QString& path);
    // The page at `pagePath`, or one of its frames, was let read the local file at `path`.
    void fileRead(const QString& path, const QString& pagePath);
};

// Makes the web views; the real one starts the browser engine, a test's makes fakes.
class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    // Readies the making of views (the real factory loads the browser engine here) and returns
    // why no view can be made, or an empty text when views can be made.
    virtual QString prepare() { return QString(); }
    // A view whose widget is a child of parent and is destroyed with it.
    virtual WebView* create(QWidget* parent) = 0;
};
