/*
 * Turns the reader window's button presses and the web view's signals into calls on the view and
 * the window, reading and writing the shared PreviewState. In sequence mode Back and Forward step
 * currentIndex round the page list, wrapping at either end, and navigate to that file. Otherwise
 * they use the view's own history, and the view's command states enable the two buttons. shown()
 * sends the view to its root folder and start page. The key filter is installed on activation and
 * removed on deactivation or close.
 */
#include "viewer/core/ViewerLogic.h"

#include "platform/core/WebView.h"

#include <algorithm>

ViewerLogic::ViewerLogic(PreviewState& state, QStringList pageFiles, WebView& view,
                         ViewerWindow& window)
    : m_state(state)
    , m_pageFiles(std::move(pageFiles))
    , m_view(view)
    , m_window(window)
{
    connect(&view, &WebView::progressChanged, this, &ViewerLogic::progressChanged);
    connect(&view, &WebView::commandStateChanged, this, &ViewerLogic::commandStateChanged);
    // Any download that begins switches Reload and Stop on.
    connect(&view, &WebView::downloadBegin, this, [this] { m_window.setReloadStopEnabled(); });
    connect(&view, &WebView::titleChanged, this, &ViewerLogic::titleChanged);
}

bool ViewerLogic::keyBlocked(int key, Qt::KeyboardModifiers modifiers)
{
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_F:
    case Qt::Key_N:
    case Qt::Key_P:
        return control;
    case Qt::Key_Insert:
        // Insert is blocked with Ctrl or with Shift, whatever other modifiers are held.
        return control || modifiers.testFlag(Qt::ShiftModifier);
    default:
        return false;
    }
}

bool ViewerLogic::keyBlocked(const WebView::KeyStroke& stroke)
{
    // A stroke is blocked by the key it types, or by its usKey when the view gives a non-zero one,
    // so either match is enough.
    return keyBlocked(stroke.key, stroke.modifiers) ||
           (stroke.usKey != 0 && keyBlocked(stroke.usKey, stroke.modifiers));
}

void ViewerLogic::shown()
{
    for (int i = 0; i < SeparatorCount; ++i) {
        if (!m_state.separators[i])
            m_window.removeSeparator(i);
    }
    toolbarResized();
    m_view.setContextMenuAllowed(m_state.contextMenuAllowed);
    // The root folder is set before the first navigate, so the start page is already held to it.
    m_view.setRootFolder(m_state.rootFolder);
    m_view.navigate(m_state.startAddress);
}

void ViewerLogic::back()
{
    if (!m_state.sequenceNavigation) {
        m_view.goBack();
        return;
    }
    // Wraps at the front: with five pages, Back from index 0 goes to index 4.
    if (--m_state.currentIndex < 0)
        m_state.currentIndex = int(m_pageFiles.size()) - 1;
    pageReached();
}

void ViewerLogic::forward()
{
    if (!m_state.sequenceNavigation) {
        m_view.goForward();
        return;
    }
    // Wraps at the end: with five pages, Forward from index 4 goes to index 0.
    if (++m_state.currentIndex > int(m_pageFiles.size()) - 1)
        m_state.currentIndex = 0;
    pageReached();
}

void ViewerLogic::pageReached()
{
    // Only an empty page list could leave the index outside it, and Test never opens one.
    if (m_state.currentIndex >= 0 && m_state.currentIndex < m_pageFiles.size())
        m_view.navigate(m_pageFiles.at(m_state.currentIndex));
}

void ViewerLogic::startPage()
{
    m_view.navigate(m_state.startAddress);
    // The index follows the start page, so the next Back or Forward in sequence mode steps from
    // it.
    m_state.currentIndex = m_state.startIndex;
}

void ViewerLogic::toolbarResized()
{
    if (!m_state.bigButtons)
        return;
    const int height = m_window.toolbarButtonHeight();
    // Big buttons are square: a button 40 pixels tall is made 40 wide, and the strip 42 tall.
    m_window.setToolbarButtonWidth(height);
    m_window.setStripHeight(height + 2);
}

void ViewerLogic::activated()
{
    // The flag keeps repeated activations from installing the filter twice.
    if (m_keyFilterInstalled)
        return;
    m_view.installKeyFilter([](const WebView::KeyStroke& stroke) { return keyBlocked(stroke); });
    m_keyFilterInstalled = true;
}

void ViewerLogic::deactivated()
{
    if (!m_keyFilterInstalled)
        return;
    m_view.removeKeyFilter();
    m_keyFilterInstalled = false;
}

void ViewerLogic::closing()
{
    // Closing only takes the key filter away; the shared state is left as it is.
    deactivated();
}

void ViewerLogic::progressChanged(int progress, int maximum)
{
    // A negative maximum is not expected from the view; an empty gauge is the harmless answer.
    maximum = std::max(maximum, 0);
    // A progress of 150 against 100 shows as 100, and a maximum of -5 becomes 0, an empty gauge.
    m_window.setProgress(std::clamp(progress, 0, maximum), maximum);
}

void ViewerLogic::commandStateChanged(int command, bool enable)
{
    // Paging in sequence mode wraps, so the view's history does not decide the buttons then.
    if (m_state.sequenceNavigation)
        return;
    if (command == WebView::ForwardCommand)
        m_window.setForwardEnabled(enable);
    else if (command == WebView::BackCommand)
        m_window.setBackEnabled(enable);
}

void ViewerLogic::titleChanged(const QString& title)
{
    // With a page titled "Chapter 1" and book "Guide", the caption reads "Chapter 1 - Guide".
    if (m_state.pageTitleInCaption)
        m_window.setCaption(title + QStringLiteral(" - ") + m_state.bookTitle);
}
