/*
 * Builds the Options tab as three side-by-side columns: the book's title, icon, caption and size
 * options; the About text and navigation choice; and the splash editor, which takes the remaining
 * width. apply writes a ProjectSettings' general part into the widgets and hands the splash part
 * to SplashEditor; readInto reads both back the same way, so the two must stay in step field by
 * field. The icon's path and picture live in a PicturePicker that draws into the icon label made
 * by buildIconGroup. Edits to the title leave as captionChanged, and the maximize box locks the
 * size fields.
 */
#include "app/OptionsTab.h"

#include "platform/core/Desktop.h"
#include "platform/core/EditorMemory.h"
#include "platform/core/PictureLoader.h"
#include "platform/core/Platform.h"
#include "platform/core/Prompts.h"
#include "project/core/OptionsCheck.h"
#include "splash/ui/SplashEditor.h"
#include "widgets/FocusColouring.h"
#include "widgets/HoverStyling.h"
#include "widgets/LinkTextEdit.h"
#include "widgets/PicturePicker.h"
#include "widgets/Widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QVBoxLayout>

using Widgets::button;
using Widgets::checkBox;
using Widgets::group;
using Widgets::lineEdit;

namespace {

// Width and height take up to four digits, typed or pasted; anything else is refused.
void makeSizeField(QLineEdit* field)
{
    // The validator also checks pasted text, so "12a4" is refused whole; an empty field passes it,
    // which leaves a missing size to holdsValidSettings.
    field->setMaxLength(4);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), field));
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->setFixedWidth(Widgets::designed(field, 38));
}

// Zero margins let the groups line up with the 6-pixel margin the tab's own layout already gives.
QVBoxLayout* column(QWidget* widget)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return layout;
}

} // namespace

OptionsTab::OptionsTab(Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
{
    setObjectName(QStringLiteral("TabSheet1"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    // Both left columns get fixed widths, so the splash editor, added with stretch 1, takes all
    // the width the window gains.
    QWidget* first = buildFirstColumn();
    first->setFixedWidth(Widgets::designed(this, 182));
    QWidget* second = buildSecondColumn();
    second->setFixedWidth(Widgets::designed(this, 172));
    // Made after the columns to its left, so Tab reaches it after them, as the eye does.
    m_splash = new SplashEditor(platform.prompts, this);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(m_splash, 1);

    // Made only after buildFirstColumn, because it draws into m_iconPicture, which buildIconGroup
    // creates; the built-in image is scaled to 32 by 32.
    m_icon = std::make_unique<PicturePicker>(
        platform, m_iconPicture, QImage(QStringLiteral(":/images/book-icon.png")), QSize(32, 32));

    // Connected once every widget exists; a signal sent while the columns were being built reaches
    // no slot.
    connect(m_aboutEdit, &LinkTextEdit::linkClicked, this, &OptionsTab::openAddress);
    connect(m_titleEdit, &QLineEdit::textChanged, this, &OptionsTab::captionChanged);
    // toggled fires only on a change, so the size fields are locked or unlocked by apply's
    // setChecked, not here at construction.
    connect(m_maximizedBox, &QCheckBox::toggled, this, &OptionsTab::updateSizeFields);
    connect(m_loadIconButton, &QPushButton::clicked, this, &OptionsTab::chooseIcon);
    connect(m_clearIconButton, &QPushButton::clicked, this, &OptionsTab::clearIcon);
}

QWidget* OptionsTab::buildFirstColumn()
{
    auto* box = new QWidget(this);
    auto* layout = column(box);

    m_titleEdit = lineEdit(box, "CaptionEdit", QStringLiteral("Input new EBook caption here"));
    layout->addWidget(Widgets::label(box, QStringLiteral("Title of new Ebook"), m_titleEdit));
    layout->addWidget(m_titleEdit);

    layout->addWidget(buildIconGroup(box));
    layout->addWidget(buildOtherGroup(box));
    layout->addWidget(buildDisplayGroup(box));
    // The stretch keeps the groups packed at the top when the column is taller than they need.
    layout->addStretch();
    return box;
}

QWidget* OptionsTab::buildIconGroup(QWidget* parent)
{
    m_iconGroup = group(parent, "IconGroup", QStringLiteral("EBook Icon"));
    m_iconPicture = new QLabel(m_iconGroup);
    m_iconPicture->setObjectName(QStringLiteral("IcImag"));
    // The 36-pixel label leaves a 2-pixel border around the 32 by 32 picture.
    m_iconPicture->setFixedSize(36, 36);
    m_iconPicture->setAlignment(Qt::AlignCenter);
    m_iconPicture->setAccessibleName(QStringLiteral("Ebook icon"));
    m_loadIconButton = button(m_iconGroup, "LoadIconB", QStringLiteral("Load"),
                              QStringLiteral("Select the icon to new EBook"));
    m_clearIconButton = button(m_iconGroup, "ClIcBut", QStringLiteral("Clear"));
    // The logo has a Load and a Clear of its own; a screen reader tells the pairs apart by these.
    m_loadIconButton->setAccessibleDescription(QStringLiteral("Load the Ebook icon"));
    m_clearIconButton->setAccessibleDescription(QStringLiteral("Clear the Ebook icon"));
    auto* iconRow = new QHBoxLayout(m_iconGroup);
    iconRow->setContentsMargins(6, 2, 6, 4);
    iconRow->addWidget(m_iconPicture);
    iconRow->addWidget(m_loadIconButton);
    iconRow->addWidget(m_clearIconButton);
    return m_iconGroup;
}

QWidget* OptionsTab::buildOtherGroup(QWidget* parent)
{
    auto* other = group(parent, "OtherGroup", QStringLiteral("Other"));
    m_pageTitleBox = checkBox(other, "PNBox", QStringLiteral("Show page title in titlebar"),
                              QStringLiteral("Put pages titles in Ebook caption"));
    m_contextMenuBox =
        checkBox(other, "PopOkBox", QStringLiteral("Allow right-click menu"),
                 QStringLiteral("Allow user to use popup menu of browser (NOT SECURE)"));
    auto* otherLayout = new QVBoxLayout(other);
    otherLayout->setContentsMargins(6, 2, 6, 4);
    otherLayout->setSpacing(2);
    otherLayout->addWidget(m_pageTitleBox);
    otherLayout->addWidget(m_contextMenuBox);
    return other;
}

// The size the book opens at; its fields are off while the book opens maximized.
QWidget* OptionsTab::buildDisplayGroup(QWidget* parent)
{
    auto* display = group(parent, "DisplayGroup", QStringLiteral("Display"));
    m_widthEdit = lineEdit(display, "WEdit", QStringLiteral("EBook custom width"));
    m_heightEdit = lineEdit(display, "HEdit", QStringLiteral("EBook custom height"));
    makeSizeField(m_widthEdit);
    makeSizeField(m_heightEdit);
    // The single "Default size" label is tied to the width field, so each field gets its own
    // accessible name.
    m_heightEdit->setAccessibleName(QStringLiteral("Default height"));
    m_maximizedBox = checkBox(display, "MaxBukBox", QStringLiteral("Maximize EBook on start"),
                              QStringLiteral("Maximize EBook then in started"));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(3);
    sizeRow->addWidget(Widgets::label(display, QStringLiteral("Default size"), m_widthEdit));
    m_widthEdit->setAccessibleName(QStringLiteral("Default width"));
    sizeRow->addWidget(m_widthEdit);
    sizeRow->addWidget(new QLabel(QStringLiteral("x"), display));
    sizeRow->addWidget(m_heightEdit);
    sizeRow->addStretch();
    auto* displayLayout = new QVBoxLayout(display);
    displayLayout->setContentsMargins(6, 2, 6, 4);
    displayLayout->setSpacing(2);
    displayLayout->addLayout(sizeRow);
    displayLayout->addWidget(m_maximizedBox);
    return display;
}

QWidget* OptionsTab::buildSecondColumn()
{
    auto* box = new QWidget(this);
    auto* layout = column(box);

    auto* about = group(box, "AboutGroup", QStringLiteral("About box text"));
    m_aboutEdit = new LinkTextEdit(about);
    m_aboutEdit->setObjectName(QStringLiteral("AboutMemo"));
    m_aboutEdit->setAccessibleName(QStringLiteral("About box text"));
    m_showEmailBox = checkBox(about, "MailBox", QStringLiteral("E-mail"));
    m_emailEdit = lineEdit(about, "MailEdit");
    m_emailEdit->setAccessibleName(QStringLiteral("E-mail address"));
    m_showWebAddressBox = checkBox(about, "URLBox", QStringLiteral("URL"));
    m_webAddressEdit = lineEdit(about, "URlEdit");
    m_webAddressEdit->setAccessibleName(QStringLiteral("Web address"));
    auto* aboutLayout = new QGridLayout(about);
    aboutLayout->setContentsMargins(6, 2, 6, 4);
    aboutLayout->setVerticalSpacing(3);
    aboutLayout->addWidget(m_aboutEdit, 0, 0);
    aboutLayout->addWidget(m_showEmailBox, 1, 0);
    aboutLayout->addWidget(m_emailEdit, 2, 0);
    aboutLayout->addWidget(m_showWebAddressBox, 3, 0);
    aboutLayout->addWidget(m_webAddressEdit, 4, 0);
    // Row 0 takes the group's spare height, and the group takes the column's, so only the About
    // text grows as the window gets taller.
    aboutLayout->setRowStretch(0, 1);
    layout->addWidget(about, 1);

    auto* navigation = group(box, "NavigationGroup", QStringLiteral("Navigation type"));
    m_browserNavigationRadio = Widgets::radio(
        navigation, "AsBrBut", QStringLiteral("Browser"),
        QStringLiteral("Navigate in EBook by page links (buttons <BACK>&<FORWARD>)"));
    m_sequenceNavigationRadio = Widgets::radio(
        navigation, "SecBut", QStringLiteral("Sequence"),
        QStringLiteral("Navigate in EBook by custom sequence (buttons <BACK>&<FORWARD>)"));
    auto* navigationLayout = new QHBoxLayout(navigation);
    navigationLayout->setContentsMargins(6, 2, 6, 4);
    navigationLayout->addWidget(m_browserNavigationRadio);
    navigationLayout->addWidget(m_sequenceNavigationRadio);
    layout->addWidget(navigation);
    return box;
}

QString OptionsTab::apply(const ProjectSettings& settings)
{
    const auto& general = settings.general;
    m_titleEdit->setText(general.bookTitle);
    // A failed icon load does not stop the other fields from being shown; its message is returned
    // at the end.
    const QString iconError = m_icon->setPath(general.icon);

    m_pageTitleBox->setChecked(general.pageTitleInCaption);
    m_contextMenuBox->setChecked(general.contextMenuAllowed);
    (general.browserNavigation ? m_browserNavigationRadio : m_sequenceNavigationRadio)
        ->setChecked(true);
    // Order matters: if the box changes to checked, updateSizeFields fills in the default size;
    // only an unmaximized project then writes its own size. For example, a maximized project shows
    // DefaultWidth by DefaultHeight whatever width and height it stores.
    m_maximizedBox->setChecked(general.openMaximized);
    if (!general.openMaximized) {
        m_widthEdit->setText(general.windowWidth);
        m_heightEdit->setText(general.windowHeight);
    }

    m_aboutEdit->clear();
    m_aboutEdit->setPlainText(general.aboutText);
    // Long addresses show from their start, not scrolled to the caret at their end.
    m_emailEdit->setText(general.email);
    m_emailEdit->setCursorPosition(0);
    m_webAddressEdit->setText(general.webAddress);
    m_webAddressEdit->setCursorPosition(0);
    m_showEmailBox->setChecked(general.showEmail);
    m_showWebAddressBox->setChecked(general.showWebAddress);

    // The splash editor is switched to its start options before it is filled, as a newly shown
    // project always starts there.
    m_splash->selectStartOptions(true);
    m_splash->apply(settings);
    return iconError;
}

void OptionsTab::readInto(ProjectSettings& settings) const
{
    auto& general = settings.general;
    general.bookTitle = m_titleEdit->text();
    general.icon = m_icon->path();
    general.pageTitleInCaption = m_pageTitleBox->isChecked();
    general.contextMenuAllowed = m_contextMenuBox->isChecked();
    // Only the Browser radio is read; Sequence is its complement because exactly one is checked.
    general.browserNavigation = m_browserNavigationRadio->isChecked();
    general.openMaximized = m_maximizedBox->isChecked();
    // While maximized, these hold the default size that updateSizeFields put there, so that is
    // what is stored.
    general.windowWidth = m_widthEdit->text();
    general.windowHeight = m_heightEdit->text();
    general.aboutText = Widgets::plainText(m_aboutEdit);
    general.email = m_emailEdit->text();
    general.webAddress = m_webAddressEdit->text();
    general.showEmail = m_showEmailBox->isChecked();
    general.showWebAddress = m_showWebAddressBox->isChecked();
    // The splash part is read last, after the general part, the same order apply writes it in.
    m_splash->readInto(settings);
}

void OptionsTab::registerStyling(FocusColouring& focus, HoverStyling& hover)
{
    // The boolean differs between the title and size fields and the two address fields; the splash
    // editor registers its own widgets into the same colouring and styling.
    for (QLineEdit* field : {m_titleEdit, m_widthEdit, m_heightEdit})
        focus.addField(field, true);
    for (QLineEdit* field : {m_webAddressEdit, m_emailEdit})
        focus.addField(field, false);
    for (QAbstractButton* button : {m_loadIconButton, m_clearIconButton})
        hover.addButton(button, HoverStyling::Group::Settings);
    // The casts give the initializer list a single element type, since the tab, a line edit and a
    // group box differ.
    for (QWidget* surface : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_titleEdit),
                             static_cast<QWidget*>(m_iconGroup)})
        hover.addResetSurface(surface, HoverStyling::Group::Settings);
    m_splash->registerStyling(focus, hover);
}

bool OptionsTab::holdsValidSettings() const
{
    // Reads the fields' current texts directly, without building settings through readInto.
    return optionsPassCheck(m_titleEdit->text(), m_widthEdit->text(), m_heightEdit->text());
}

void OptionsTab::updateSizeFields()
{
    const bool maximized = m_maximizedBox->isChecked();
    if (maximized) {
        // The defaults are written before the fields are disabled; unchecking the box re-enables
        // them still holding the defaults, not the size typed earlier.
        m_widthEdit->setText(ProjectSettings::DefaultWidth);
        m_heightEdit->setText(ProjectSettings::DefaultHeight);
    }
    m_widthEdit->setEnabled(!maximized);
    m_heightEdit->setEnabled(!maximized);
}

void OptionsTab::chooseIcon()
{
    // PicturePicker updates both the shown picture and the path that readInto then stores.
    m_icon->choose(QStringLiteral("Select an icon for Ebook..."), PictureFormats::iconFilter(),
                   QString::fromLatin1(EditorMemory::IconChooser));
}

void OptionsTab::clearIcon()
{
    // After clearing, readInto takes whatever path PicturePicker then reports.
    m_icon->clear();
}
OptionsTab::~OptionsTab() = default;

void OptionsTab::openAddress(const QString& address)
{
    // Reached from LinkTextEdit::linkClicked, connected in the constructor; the address passes to
    // the desktop unchanged.
    m_platform.desktop.open(address);
}
