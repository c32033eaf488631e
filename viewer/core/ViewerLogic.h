#pragma once

#include "platform/core/WebView.h"
#include "viewer/core/PreviewState.h"

#include <QObject>
#include <QStringList>

// The few things the reader window's logic asks of the window itself.
class ViewerWindow {
public:
    virtual ~ViewerWindow() = default;
    virtual void setBackEnabled(bool enabled) = 0;
    virtual void setForwardEnabled(bool enabled) = 0;
    virtual void setReloadStopEnabled() = 0;
    virtual void setCaption(const QString& caption) = 0;
    // Removes the separator after button `index` (0 for Back … 7 for About) for good.
    virtual void removeSeparator(int index) = 0;
    virtual void setProgress(int position, int maximum) = 0;
    virtual int toolbarButtonHeight() const = 0;
    virtual void setToolbarButtonWidth(int width) = 0;
    virtual void setStripHeight(int height) = 0;
};

// How the reader window behaves, apart from how it looks: the two ways of paging, Start Page, the
// enabling of Back and Forward, the caption, the separators, the big buttons and the keys kept
// from the page. It works against the web view seam and ViewerWindow, so it runs without either.
class ViewerLogic : public QObject {
    Q_OBJECT
public:
    ViewerLogic(PreviewState& state, QStringList pageFiles, WebView& view, ViewerWindow& window);

    // Whether a key never reaches the page while the reader window is active: Ctrl with A, C, F,
    // N, P or Insert, and Shift+Insert, whatever further modifiers are held. The page keeps its
    // typing, Tab, Backspace and paste (Ctrl+V); copying, select-all, find, a new window and
    // printing are the toolbar's or nobody's.
    static bool keyBlocked(int key, Qt::KeyboardModifiers modifiers);
    // The same for a key as the view saw it. The six keys are places on the keyboard as much as
    // letters (Windows' virtual keys, which the rule comes from, are both), so a key counts by
    // what the layout types and by where it sits: under a Russian layout Ctrl and the key of C
    // is kept from the page although it types "С", and under AZERTY Ctrl and the key that types
    // "A" is kept although it sits where Q is.
    static bool keyBlocked(const WebView::KeyStroke& stroke);

    const QStringList& pageFiles() const { return m_pageFiles; }
    const PreviewState& state() const { return m_state; }

    // The window is shown: separators, big buttons, then the start page, the view kept to the
    // book's root folder.
    void shown();
    void back();
    void forward();
    void startPage();
    void toolbarResized();
    // The key rule is in place exactly while the window is active, and gone once it closes.
    void activated();
    void deactivated();
    void closing();

private:
    void pageReached();
    void progressChanged(int progress, int maximum);
    void commandStateChanged(int command, bool enable);
    void titleChanged(const QString& title);

    PreviewState& m_state;
    QStringList m_pageFiles;
    WebView& m_view;
    ViewerWindow& m_window;
    bool m_keyFilterInstalled = false;
};
