#pragma once

#include "viewer/core/PreviewSetup.h"
#include "viewer/core/ViewerLogic.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class BookFileWatcher;
class ClickLabel;
class Desktop;
class PictureLoader;
class QAction;
class QEventLoop;
class QLabel;
class QProgressBar;
class QStatusBar;
class QToolBar;
class QToolButton;
class WebView;
class WebViewFactory;

// The book's reader window: a toolbar strip with the logo, the web view, and a status bar with
// the loading gauge. Test makes one per preview, configures it, runs it modally and destroys it.
class ReaderWindow : public QWidget, private ViewerWindow {
    Q_OBJECT
public:
    ReaderWindow(WebViewFactory& webViews, Desktop& desktop, QWidget* parent = nullptr);
    ~ReaderWindow() override;

    // Applies the look of this preview. The icon, the logo and the colour come from the
    // author's files and texts; the first that cannot be used is returned as a message, and the
    // window must not be shown then.
    QString configure(const ViewerLook& look, const PictureLoader& pictures);
    // The state that drives the window, and the pages of sequence mode.
    void setPreview(PreviewState& state, QStringList pageFiles);
    // Shows the book's About box over the window.
    void setAboutAction(std::function<void(QWidget* over)> about);
    // Runs the book's close splash once the window has hidden itself.
    void setCloseSplash(std::function<void()> splash);

    // Shows the window modally and returns when it has closed.
    void exec();

    WebView& webView() const { return *m_view; }
    QToolButton* button(ToolbarButton which) const { return m_buttons[int(which)]; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the toolbar's buttons and the logo do when clicked.
    void goBack();
    void goForward();
    void reloadPage();
    void stopLoading();
    void goToStartPage();
    void printPage();
    void findInPage();
    void showAbout();
    void closeWindow();
    void openLogoLink();

    void buildToolbarStrip();
    void buildToolbar();
    void buildStatusBar();
    // While the window is open, a change on disk to what the page shows reloads it.
    void followBookFiles();
    void reloadForChange(const QString& note);
    // Each step of configure(); those that read a file return its error.
    QString applyWindowLook(const ViewerLook& look, const PictureLoader& pictures);
    void applyButtonLook(const ViewerLook& look);
    QString applyLogo(const QString& logoPath, const PictureLoader& pictures);
    void applyImages(const ViewerLook& look);
    void applyToolbarColor(const QColor& colour);
    void centre();
    void fitOuterSize();
    QSize outerSizeOnScreen() const;

    void setBackEnabled(bool enabled) override;
    void setForwardEnabled(bool enabled) override;
    void setReloadStopEnabled() override;
    void setCaption(const QString& caption) override;
    void removeSeparator(int index) override;
    void setProgress(int position, int maximum) override;
    int toolbarButtonHeight() const override;
    void setToolbarButtonWidth(int width) override;
    void setStripHeight(int height) override;

    Desktop& m_desktop;
    QWidget* m_toolbarStrip = nullptr;
    QToolBar* m_toolbar = nullptr;
    ClickLabel* m_logo = nullptr;
    WebView* m_view = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QProgressBar* m_gauge = nullptr;
    QLabel* m_reloadNote = nullptr;
    QPointer<BookFileWatcher> m_fileWatcher;
    QString m_pageShown;
    std::array<QToolButton*, ToolbarButtonCount> m_buttons{};
    std::array<QAction*, ToolbarButtonCount> m_buttonActions{}; // a toolbar shows or hides these
    std::array<QAction*, SeparatorCount> m_separators{};
    std::array<QIcon, ToolbarButtonCount> m_normalIcons;
    std::array<QIcon, ToolbarButtonCount> m_hotIcons;
    PreviewState m_ownState; // until setPreview() hands in the editor's
    std::unique_ptr<ViewerLogic> m_logic;
    std::function<void(QWidget*)> m_about;
    std::function<void()> m_closeSplash;
    QEventLoop* m_modalLoop = nullptr;
    bool m_maximized = false;
    QSize m_outerSize{800, 600};
    bool m_shownOnce = false;
    bool m_outerSizePending = false; // until the window manager's frame is known
};
