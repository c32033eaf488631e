/*
 * Builds the header strip: a background picture stretched under the product name, three command
 * buttons with text under their icons, and a small icon-only About button, all in one row. Each
 * button, and the name, only re-emit their clicks as the strip's own request signals, leaving the
 * work to whatever connects to them. Open Project and Save Project also open right-click menus
 * that are built fresh on each request. The recent projects come from the callback given to
 * setRecentProjects. addShortcuts needs the strip to be inside its window already, and resizeEvent
 * keeps the background covering the whole strip.
 */
#include "app/HeaderStrip.h"

#include "project/core/ProductInfo.h"
#include "widgets/ClickLabel.h"
#include "widgets/Widgets.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>

namespace {

// Gives every command button the same look. The icon is loaded from the resources by glyph name,
// and the caption sits under a 24-pixel icon. The style sheet gives white text, a light tint on
// hover and a dark one while pressed. The minimum width is Widgets::designed applied to 78 for the
// parent.
QToolButton* commandButton(QWidget* parent, const char* name, const QString& caption,
                           const char* glyph)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setIcon(QIcon(QStringLiteral(":/images/%1.png").arg(QString::fromLatin1(glyph))));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(Widgets::designed(parent, 78));
    button->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; border: none; padding: 2px; }"
        "QToolButton:hover { background: rgba(255, 255, 255, 40); border-radius: 3px; }"
        "QToolButton:pressed { background: rgba(0, 0, 0, 40); }"));
    return button;
}

} // namespace

HeaderStrip::HeaderStrip(QWidget* parent)
    : QFrame(parent)
    , m_background(new QLabel(this))
    , m_productName(new ClickLabel(ProductInfo::Name, this))
{
    setObjectName(QStringLiteral("Panel6"));
    setFixedHeight(58);

    m_background->setObjectName(QStringLiteral("Image1"));
    m_background->setScaledContents(true);
    m_background->setPixmap(QPixmap(QStringLiteral(":/images/header.png")));
    // lower stacks the picture beneath the strip's other children, so the name and buttons draw
    // over it.
    m_background->lower();

    m_productName->setObjectName(QStringLiteral("MainLabel"));
    QFont font = m_productName->font();
    font.setPixelSize(30);
    font.setBold(true);
    m_productName->setFont(font);
    m_productName->setStyleSheet(QStringLiteral("color: white;"));
    m_productName->setCursor(Qt::PointingHandCursor);
    // The tooltip shows the address that a click on the name is meant to lead to; the click itself
    // only emits productNameClicked.
    m_productName->setToolTip(ProductInfo::WebAddress);

    m_newButton = commandButton(this, "NewPRBut", QStringLiteral("New Project"), "new");
    m_openButton = commandButton(this, "OpenPRBut", QStringLiteral("Open Project"), "open");
    m_saveButton = commandButton(this, "SavPrBut", QStringLiteral("Save Project"), "save");
    // About starts from the shared look, then drops the minimum width and the caption and shows a
    // 20-pixel icon alone. The tooltip and accessible name stand in for the missing text.
    m_aboutButton = commandButton(this, "AbBut", QString(), "about");
    m_aboutButton->setMinimumWidth(0);
    m_aboutButton->setIconSize(QSize(20, 20));
    m_aboutButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_aboutButton->setToolTip(QStringLiteral("About Quillora"));
    m_aboutButton->setAccessibleName(QStringLiteral("About Quillora"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 2, 6, 2);
    layout->setSpacing(4);
    layout->addWidget(m_productName);
    layout->addStretch();
    layout->addWidget(m_newButton);
    layout->addWidget(m_openButton);
    layout->addWidget(m_saveButton);
    layout->addSpacing(12);
    // Aligned to the top of the row rather than centred beside the taller command buttons.
    layout->addWidget(m_aboutButton, 0, Qt::AlignTop);

    connect(m_productName, &ClickLabel::clicked, this, &HeaderStrip::productNameClicked);
    connect(m_newButton, &QToolButton::clicked, this, &HeaderStrip::newProjectRequested);
    connect(m_openButton, &QToolButton::clicked, this, &HeaderStrip::openProjectRequested);
    connect(m_saveButton, &QToolButton::clicked, this, &HeaderStrip::saveProjectRequested);
    connect(m_aboutButton, &QToolButton::clicked, this, &HeaderStrip::aboutRequested);

    // With CustomContextMenu, a right-click emits customContextMenuRequested with the position in
    // the button's own coordinates. The menu slots map that position to global coordinates.
    m_openButton->setContextMenuPolicy(Qt::CustomContextMenu);
    m_saveButton->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_openButton, &QWidget::customContextMenuRequested, this,
            &HeaderStrip::showRecentProjects);
    connect(m_saveButton, &QWidget::customContextMenuRequested, this, &HeaderStrip::showSaveMenu);
    m_openButton->setToolTip(QStringLiteral("Open a project (Ctrl+O); right-click for the recent "
                                            "ones"));
    m_newButton->setToolTip(QStringLiteral("Start a new project (Ctrl+N)"));
    m_saveButton->setToolTip(QStringLiteral("Save the project (Ctrl+S); right-click to save it "
                                            "under another name (Ctrl+Shift+S)"));
}

void HeaderStrip::setRecentProjects(std::function<QStringList()> recent)
{
    m_recentProjects = std::move(recent);
}

// Made once the strip is in its window, where the shortcuts belong.
void HeaderStrip::addShortcuts()
{
    Widgets::clickOnKeys(m_newButton, QKeySequence::New);
    Widgets::clickOnKeys(m_openButton, QKeySequence::Open);
    Widgets::clickOnKeys(m_saveButton, QKeySequence::Save);
    // Save As has no button of its own, so a window-wide QShortcut stands in for it. The lambda
    // checks that the Save button is enabled, so Save As is refused whenever Save is held off.
    auto* saveAs = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), window());
    saveAs->setContext(Qt::WindowShortcut);
    connect(saveAs, &QShortcut::activated, this, [this] {
        if (m_saveButton->isEnabled())
            emit saveProjectAsRequested();
    });
}

void HeaderStrip::showRecentProjects(const QPoint& at)
{
    // A disabled button gets no menu, so a right-click cannot get round the hold on the commands
    // during long work.
    if (!m_openButton->isEnabled())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("RecentProjectsMenu"));
    // With no callback set, the list is empty and the menu shows only the disabled placeholder.
    const QStringList recent = m_recentProjects ? m_recentProjects() : QStringList();
    for (const QString& path : recent) {
        // Each entry shows only the file name and keeps the full path in its tooltip and status
        // tip. The lambda copies the path, so the signal carries it after the loop has moved on.
        QAction* open = menu.addAction(QFileInfo(path).fileName());
        open->setToolTip(path);
        open->setStatusTip(path);
        connect(open, &QAction::triggered, this,
                [this, path] { emit recentProjectRequested(path); });
    }
    if (recent.isEmpty())
        menu.addAction(QStringLiteral("No recent projects"))->setEnabled(false);
    // Qt hides tooltips on menu actions unless this is turned on, and the full paths live there.
    menu.setToolTipsVisible(true);
    // exec blocks until the menu closes, so the stack-held menu and its actions last as long as a
    // choice can be made.
    menu.exec(m_openButton->mapToGlobal(at));
}

void HeaderStrip::showSaveMenu(const QPoint& at)
{
    if (!m_saveButton->isEnabled())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("SaveMenu"));
    connect(menu.addAction(QStringLiteral("Save Project")), &QAction::triggered, this,
            &HeaderStrip::saveProjectRequested);
    QAction* saveAs = menu.addAction(QStringLiteral("Save Project As..."));
    // Shows Ctrl+Shift+S beside the entry, matching the window-wide key made in addShortcuts.
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(saveAs, &QAction::triggered, this, &HeaderStrip::saveProjectAsRequested);
    menu.exec(m_saveButton->mapToGlobal(at));
}

void HeaderStrip::setProjectCommandsEnabled(bool enabled)
{
    // About is left out of the list, so it stays usable while the project commands are off.
    for (QToolButton* command : {m_newButton, m_openButton, m_saveButton})
        command->setEnabled(enabled);
}

void HeaderStrip::resizeEvent(QResizeEvent* event)
{
    // The background is a child label outside the layout, so it has to be resized by hand to cover
    // the strip after each resize.
    m_background->setGeometry(rect());
    QFrame::resizeEvent(event);
}
