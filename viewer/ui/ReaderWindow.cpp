#include "viewer/ui/ReaderWindow.h"

#include "platform/core/Desktop.h"
#include "platform/core/PictureLoader.h"
#include "platform/core/ScreenFit.h"
#include "platform/core/WebView.h"
#include "viewer/ui/BookFileWatcher.h"
#include "viewer/ui/ViewerImages.h"
#include "widgets/ClickLabel.h"
#include "widgets/Contrast.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

struct ButtonDesign {
    const char* name;
    void (ReaderWindow::*click)();
};

constexpr int StripHeight = 25;
constexpr int SmallButton = 24;
constexpr int Indent = 3;
constexpr int StatusBarHeight = 19;
constexpr std::array<int, 4> PanelWidths{400, 100, 100, 100};

// A caption shows as written: "&" would otherwise mark a shortcut key taken from the page.
QString asWritten(QString caption)
{
    return caption.replace(u'&', QStringLiteral("&&"));
}

// Space presses a focused button by itself; Enter, from either key, is taught here.
bool pressedByEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A tooltip that looks like markup would be drawn as markup.
QString tipAsWritten(const QString& caption)
{
    return Qt::mightBeRichText(caption)
               ? QStringLiteral("<p style='white-space:pre'>%1</p>").arg(caption.toHtmlEscaped())
               : caption;
}

} // namespace

ReaderWindow::ReaderWindow(WebViewFactory& webViews, Desktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("BrowsForm"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(800, 600);

    buildToolbarStrip();

    m_view = webViews.create(this);
    m_view->widget()->setObjectName(QStringLiteral("Browser"));
    connect(m_view, &WebView::newWindowRequested, this, [this](const QUrl& address) {
        if (!address.isEmpty())
            m_desktop.open(address.toString());
    });

    buildStatusBar();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbarStrip);
    layout->addWidget(m_view->widget(), 1);
    layout->addWidget(m_statusBar);

    m_logic = std::make_unique<ViewerLogic>(m_ownState, QStringList{}, *m_view,
                                            static_cast<ViewerWindow&>(*this));
}

ReaderWindow::~ReaderWindow()
{
    // The logic listens to the view, which the widget tree deletes after this body.
    m_logic->closing();
    m_logic.reset();
}

// The strip across the top: the toolbar at the left, the logo taking the rest.
void ReaderWindow::buildToolbarStrip()
{
    m_toolbarStrip = new QWidget(this);
    m_toolbarStrip->setObjectName(QStringLiteral("TulPanel"));
    m_toolbarStrip->setFixedHeight(StripHeight);
    buildToolbar();
    m_logo = new ClickLabel(m_toolbarStrip);
    m_logo->setObjectName(QStringLiteral("Image1"));
    m_logo->setAccessibleName(QStringLiteral("Logo"));
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setCursor(Qt::PointingHandCursor);
    m_logo->setPixmap(ViewerImages::builtInLogo());
    // A logo wider than the window is cut rather than widening the window past its size.
    m_logo->setMinimumSize(1, 1);
    connect(m_logo, &ClickLabel::clicked, this, &ReaderWindow::openLogoLink);
    auto* strip = new QHBoxLayout(m_toolbarStrip);
    // The toolbar's own layout places its buttons from the toolbar's edge whatever its margins
    // say, so its indent is kept by the strip.
    strip->setContentsMargins(Indent, 0, 0, 0);
    strip->setSpacing(0);
    strip->addWidget(m_toolbar, 0, Qt::AlignLeft | Qt::AlignTop);
    // The logo takes what the buttons leave, and is cut first when the window is narrow.
    m_logo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    strip->addWidget(m_logo, 1, Qt::AlignRight | Qt::AlignVCenter);
}

void ReaderWindow::buildToolbar()
{
    // In toolbar order, which is also the order of the pictures in an image set.
    static constexpr std::array<ButtonDesign, ToolbarButtonCount> Design{{
        {"BackBut", &ReaderWindow::goBack},
        {"ForwBut", &ReaderWindow::goForward},
        {"RefBut", &ReaderWindow::reloadPage},
        {"StopBut", &ReaderWindow::stopLoading},
        {"HomeBut", &ReaderWindow::goToStartPage},
        {"PrintBut", &ReaderWindow::printPage},
        {"FindBut", &ReaderWindow::findInPage},
        {"AboutBut", &ReaderWindow::showAbout},
        {"CloseBut", &ReaderWindow::closeWindow},
    }};
    m_toolbar = new QToolBar(m_toolbarStrip);
    m_toolbar->setObjectName(QStringLiteral("Tools"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->layout()->setContentsMargins(0, 0, 0, 0);
    m_toolbar->layout()->setSpacing(0);
    // The captions take their colour from the palette, which follows the toolbar's colour, so
    // they stay readable on a dark desktop and on the author's colour alike.
    m_toolbar->setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; "
                                            "spacing: 0px; } QToolBar::separator { width: 5px; }"));
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        auto* button = new QToolButton(m_toolbar);
        button->setObjectName(QString::fromLatin1(Design[i].name));
        button->setAutoRaise(true);
        button->setMinimumSize(SmallButton, SmallButton);
        // Tab reaches the buttons, while a click leaves the keyboard with the page.
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(this);
        connect(button, &QToolButton::clicked, this, Design[i].click);
        m_buttonActions[i] = m_toolbar->addWidget(button);
        m_buttons[i] = button;
        if (hasSeparator(i))
            m_separators[i] = m_toolbar->addSeparator();
    }
    m_buttons[int(ToolbarButton::Back)]->setEnabled(false);
    m_toolbar->installEventFilter(this);
}

void ReaderWindow::buildStatusBar()
{
    // The panels sit edge to edge at fixed places, as the gauge's place is counted from them; the
    // status bar's own layout would put gaps between them.
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("SB"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setFixedHeight(StatusBarHeight);
    int left = 0;
    QFrame* firstPanel = nullptr;
    for (int width : PanelWidths) {
        auto* panel = new QFrame(m_statusBar);
        if (!firstPanel)
            firstPanel = panel;
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setGeometry(left, 0, width, StatusBarHeight);
        left += width;
    }
    m_gauge = new QProgressBar(m_statusBar);
    m_gauge->setObjectName(QStringLiteral("Gauge"));
    m_gauge->setAccessibleName(QStringLiteral("Loading"));
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);
    m_gauge->setTextVisible(false);
    m_gauge->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: rgb(192, 192, "
                                          "192); } QProgressBar::chunk { background: rgb(0, 0, "
                                          "128); }"));
    m_gauge->setGeometry(PanelWidths[0] + PanelWidths[1] + 3, 3, PanelWidths[3] - 5,
                         m_statusBar->height() - 5);
    // The first panel tells why the page was reloaded, until the reader goes to another page.
    m_reloadNote = new QLabel(firstPanel);
    m_reloadNote->setObjectName(QStringLiteral("ReloadNote"));
    m_reloadNote->setGeometry(3, 1, PanelWidths[0] - 6, StatusBarHeight - 2);
    m_reloadNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_reloadNote->setTextFormat(Qt::PlainText);
}

void ReaderWindow::followBookFiles()
{
    delete m_fileWatcher;
    m_fileWatcher = new BookFileWatcher(*m_view, m_logic->state().rootFolder, this);
    connect(m_fileWatcher, &BookFileWatcher::reloadDue, this, &ReaderWindow::reloadForChange);
    connect(m_view, &WebView::pageFileChanged, m_fileWatcher, [this](const QString& path) {
        if (path != m_pageShown)
            m_reloadNote->clear();
        m_pageShown = path;
    });
}

void ReaderWindow::reloadForChange(const QString& note)
{
    m_view->refresh();
    m_reloadNote->setText(
        m_reloadNote->fontMetrics().elidedText(note, Qt::ElideMiddle, m_reloadNote->width()));
    m_reloadNote->setToolTip(tipAsWritten(note));
}

QString ReaderWindow::configure(const ViewerLook& look, const PictureLoader& pictures)
{
    if (const QString error = applyWindowLook(look, pictures); !error.isEmpty())
        return error;
    applyButtonLook(look);
    if (const QString error = applyLogo(look.logoPath, pictures); !error.isEmpty())
        return error;
    applyImages(look);
    const ToolbarColorReading colour = toolbarColor(look.colorText, QGuiApplication::palette());
    if (!colour.error.isEmpty())
        return colour.error;
    if (colour.color)
        applyToolbarColor(*colour.color);
    return {};
}

QString ReaderWindow::applyWindowLook(const ViewerLook& look, const PictureLoader& pictures)
{
    setCaption(look.caption);
    if (look.iconPath.isEmpty()) {
        setWindowIcon(QIcon(QStringLiteral(":/images/book-icon.png")));
    } else {
        const PictureLoader::Result icon = pictures.load(look.iconPath);
        if (!icon.ok())
            return icon.error;
        setWindowIcon(icon.icon());
    }
    m_maximized = look.maximized;
    m_outerSize = QSize(look.width, look.height);
    if (!look.maximized)
        resize(outerSizeOnScreen());
    return {};
}

void ReaderWindow::applyButtonLook(const ViewerLook& look)
{
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        m_buttonActions[i]->setVisible(look.visible[i]);
        m_buttons[i]->setText(asWritten(look.captions[i]));
        m_buttons[i]->setToolTip(tipAsWritten(look.captions[i]));
        m_buttons[i]->setAccessibleName(look.captions[i].isEmpty()
                                            ? QString::fromLatin1(ToolbarButtons[i].label)
                                            : look.captions[i]);
        m_buttons[i]->setAutoRaise(look.flat);
    }
    m_buttons[int(ToolbarButton::Back)]->setEnabled(look.backForwardEnabled);
    m_buttons[int(ToolbarButton::Forward)]->setEnabled(look.backForwardEnabled);
    // The desktop's keys for going back and forward press these two buttons, so they page as
    // the buttons do in either mode, and do nothing while a button is off or hidden. Set after
    // the captions, as a button's caption sets its shortcut.
    m_buttons[int(ToolbarButton::Back)]->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    m_buttons[int(ToolbarButton::Forward)]->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
}

QString ReaderWindow::applyLogo(const QString& logoPath, const PictureLoader& pictures)
{
    if (!logoPath.isEmpty()) {
        const PictureLoader::Result logo = pictures.load(logoPath);
        if (!logo.ok())
            return logo.error;
        m_logo->setPixmap(QPixmap::fromImage(logo.image));
    }
    m_logo->setMaximumSize(m_logo->pixmap().size());
    return {};
}

void ReaderWindow::applyToolbarColor(const QColor& colour)
{
    for (QWidget* widget : {m_toolbarStrip, static_cast<QWidget*>(m_toolbar)}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, colour);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
    // The captions follow the author's colour, not the desktop's; the toolbar's style sheet keeps
    // a palette from reaching the buttons through their parent.
    for (QToolButton* button : m_buttons) {
        QPalette palette = button->palette();
        Contrast::setBackground(palette, QPalette::Window, colour, QPalette::ButtonText);
        button->setPalette(palette);
    }
}

void ReaderWindow::applyImages(const ViewerLook& look)
{
    m_toolbar->setIconSize(ViewerImages::imageSize(look.normalImages));
    const Qt::ToolButtonStyle style = !look.showCaptions   ? Qt::ToolButtonIconOnly
                                      : look.captionsBelow ? Qt::ToolButtonTextUnderIcon
                                                           : Qt::ToolButtonTextBesideIcon;
    const QList<QPixmap> normal = ViewerImages::images(look.normalImages);
    const QList<QPixmap> hot =
        look.hotImages ? ViewerImages::images(*look.hotImages) : QList<QPixmap>();
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        m_normalIcons[i] = QIcon(normal.value(i));
        m_hotIcons[i] = hot.isEmpty() ? QIcon() : QIcon(hot.value(i));
        m_buttons[i]->setIcon(m_normalIcons[i]);
        m_buttons[i]->setIconSize(m_toolbar->iconSize());
        m_buttons[i]->setToolButtonStyle(style);
        m_buttons[i]->setAttribute(Qt::WA_Hover, look.hotImages.has_value());
    }
}

void ReaderWindow::setPreview(PreviewState& state, QStringList pageFiles)
{
    m_logic->closing();
    m_logic = std::make_unique<ViewerLogic>(state, std::move(pageFiles), *m_view,
                                            static_cast<ViewerWindow&>(*this));
}

void ReaderWindow::setAboutAction(std::function<void(QWidget*)> about)
{
    m_about = std::move(about);
}

void ReaderWindow::setCloseSplash(std::function<void()> splash)
{
    m_closeSplash = std::move(splash);
}

void ReaderWindow::exec()
{
    QEventLoop loop;
    m_modalLoop = &loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    loop.exec();
    m_modalLoop = nullptr;
}

void ReaderWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The keyboard starts with the page; Tab leads on to the toolbar.
    m_view->widget()->setFocus();
    if (!m_maximized) {
        centre();
        m_outerSizePending = true;
    }
    followBookFiles();
    m_logic->shown();
    // The web view's first page makes Qt build the window anew, for drawing on the graphics
    // card, and a maximize asked for before that is forgotten by the window manager. The page
    // was asked for just now, so the maximize goes after it.
    if (m_maximized)
        QMetaObject::invokeMethod(this, &QWidget::showMaximized, Qt::QueuedConnection);
}

bool ReaderWindow::event(QEvent* event)
{
    // The native window is watched for being shown; Qt makes it anew when the web view first
    // draws, and the new one is watched too.
    if (event->type() == QEvent::WinIdChange && windowHandle())
        windowHandle()->installEventFilter(this);
    return QWidget::event(event);
}

// The book's size is the outer size, but the window manager's frame is known only once it has
// framed the window and shown it, after the first show; the inner size is corrected then, once.
void ReaderWindow::fitOuterSize()
{
    if (!m_outerSizePending)
        return;
    const QSize frame = frameGeometry().size() - size();
    if (frame.isNull())
        return;
    m_outerSizePending = false;
    resize(outerSizeOnScreen() - frame);
    centre();
}

// A book made for a larger screen, or shown at a larger scale, would hang over the screen's
// edges with its title bar out of reach; it is made smaller in the book's proportions instead.
QSize ReaderWindow::outerSizeOnScreen() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return m_outerSize;
    return ScreenFit::fitted(QRect(QPoint(), m_outerSize), screen->availableGeometry()).size();
}

void ReaderWindow::centre()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void ReaderWindow::closeEvent(QCloseEvent* event)
{
    m_logic->closing();
    delete m_fileWatcher;
    hide();
    if (m_closeSplash)
        m_closeSplash();
    event->accept();
    if (m_modalLoop)
        m_modalLoop->quit();
}

void ReaderWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !m_logic)
        return;
    if (isActiveWindow())
        m_logic->activated();
    else
        m_logic->deactivated();
}

bool ReaderWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        fitOuterSize();
        return false;
    }
    if (watched == m_toolbar && event->type() == QEvent::Resize && m_logic) {
        m_logic->toolbarResized();
        return false;
    }
    if (event->type() == QEvent::KeyPress && pressedByEnter(static_cast<QKeyEvent*>(event))) {
        for (QToolButton* button : m_buttons) {
            if (watched == button) {
                button->click();
                return true;
            }
        }
    }
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        for (int i = 0; i < ToolbarButtonCount; ++i) {
            if (watched != m_buttons[i] || m_hotIcons[i].isNull())
                continue;
            m_buttons[i]->setIcon(event->type() == QEvent::HoverEnter ? m_hotIcons[i]
                                                                      : m_normalIcons[i]);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReaderWindow::goBack()
{
    m_logic->back();
}

void ReaderWindow::goForward()
{
    m_logic->forward();
}

void ReaderWindow::reloadPage()
{
    m_view->refresh();
}

void ReaderWindow::stopLoading()
{
    m_view->stop();
}

void ReaderWindow::goToStartPage()
{
    m_logic->startPage();
}

void ReaderWindow::printPage()
{
    m_view->print();
}

void ReaderWindow::findInPage()
{
    m_view->find();
}

void ReaderWindow::showAbout()
{
    if (m_about)
        m_about(this);
}

void ReaderWindow::closeWindow()
{
    close();
}

void ReaderWindow::openLogoLink()
{
    // With no link there is nothing to open; the desktop would take an empty text for a web
    // address with no host.
    const QString link = m_logic->state().logoLink;
    if (!link.trimmed().isEmpty())
        m_desktop.open(link);
}

void ReaderWindow::setBackEnabled(bool enabled)
{
    m_buttons[int(ToolbarButton::Back)]->setEnabled(enabled);
}

void ReaderWindow::setForwardEnabled(bool enabled)
{
    m_buttons[int(ToolbarButton::Forward)]->setEnabled(enabled);
}

void ReaderWindow::setReloadStopEnabled()
{
    m_buttons[int(ToolbarButton::Reload)]->setEnabled(true);
    m_buttons[int(ToolbarButton::Stop)]->setEnabled(true);
}

void ReaderWindow::setCaption(const QString& caption)
{
    // Qt reads "[*]" in a title as the unsaved-changes mark; doubled, it shows as written.
    QString title = caption;
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(title);
}

void ReaderWindow::removeSeparator(int index)
{
    if (QAction* separator = m_separators[index]) {
        m_toolbar->removeAction(separator);
        m_separators[index] = nullptr;
    }
}

void ReaderWindow::setProgress(int position, int maximum)
{
    m_gauge->setMaximum(maximum);
    m_gauge->setValue(position);
}

// Big buttons are square, so they are as tall as the widest caption of the shown buttons needs:
// every caption shows whole, however long.
int ReaderWindow::toolbarButtonHeight() const
{
    int side = 0;
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        const QSize needed = m_buttons[i]->sizeHint();
        side = std::max(side, needed.height());
        if (m_buttonActions[i]->isVisible())
            side = std::max(side, needed.width());
    }
    return side;
}

void ReaderWindow::setToolbarButtonWidth(int width)
{
    for (QToolButton* button : m_buttons)
        button->setFixedSize(width, width);
}

void ReaderWindow::setStripHeight(int height)
{
    m_toolbarStrip->setFixedHeight(height);
}
