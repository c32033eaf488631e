/*
 * Builds the toolbar tab and moves a project's toolbar settings into and out of its controls. Each
 * of the toolbar buttons gets a row: a check box, a picture button that toggles that box, and a
 * caption field. The rest of the tab holds a separator checklist and groups for button options,
 * colour and logo. apply() fills every control from the settings and readInto() writes them back.
 * A separator entry is kept in step with its button's check box through syncSeparator(). The
 * colour is held as stored text in m_colorText rather than as the drop-down's index, so a text the
 * drop-down does not offer is saved back unchanged.
 */
#include "app/ToolBarTab.h"

#include "platform/core/EditorMemory.h"
#include "project/core/ToolbarColors.h"
#include "project/core/ToolbarSeparators.h"
#include "widgets/FocusColouring.h"
#include "widgets/HoverStyling.h"
#include "widgets/PicturePicker.h"
#include "widgets/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using Widgets::checkBox;
using Widgets::group;

namespace {

// The object names given to one button row's check box, picture button and caption field, plus the
// icon file name for the picture.
struct RowNames {
    const char* box;
    const char* picture;
    const char* caption;
    const char* glyph;
};

// Indexed by the same row as ToolbarButtons, so the two must list the buttons in the same order.
constexpr std::array<RowNames, ToolbarButtonCount> RowControls{{
    {"BakBox", "SpeedButton2", "BackCap", "back"},
    {"FowBox", "SpeedButton1", "ForwardCap", "forward"},
    {"RelBox", "SpeedButton3", "ReloadCap", "reload"},
    {"StBox", "SpeedButton4", "StopCap", "stop"},
    {"StPBox", "SpeedButton5", "StartPageCap", "home"},
    {"PrinBox", "SpeedButton6", "PrintCap", "print"},
    {"FindBox", "SpeedButton9", "FindCap", "find"},
    {"AbBox", "SpeedButton8", "AboutCap", "about"},
    {"ExBox", "SpeedButton7", "ExitCap", "exit"},
}};

template <typename Layout> Layout* tight(QWidget* owner)
{
    auto* layout = new Layout(owner);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setSpacing(2);
    return layout;
}

} // namespace

ToolBarTab::ToolBarTab(Platform& platform, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet4"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(4);
    // The buttons group spans all four columns of the top row; the four groups below it share the
    // width equally.
    layout->addWidget(buildButtonsGroup(), 0, 0, 1, 4);
    layout->addLayout(buildSeparatorList(), 1, 0);
    layout->addWidget(buildOptionsGroup(), 1, 1);
    layout->addWidget(buildColorGroup(), 1, 2);
    layout->addWidget(buildLogoGroup(), 1, 3);
    layout->setRowStretch(1, 1);
    for (int column = 0; column < 4; ++column)
        layout->setColumnStretch(column, 1);

    // These connections need m_rows, which buildButtonsGroup() filled during the layout above.
    for (int row = 0; row < ToolbarButtonCount; ++row) {
        connect(m_rows[row].box, &QCheckBox::toggled, this, [this, row] { syncSeparator(row); });
        connect(m_rows[row].picture, &QToolButton::clicked, this,
                [this, row] { toggleButton(row); });
    }
    // Needs m_logoPicture, which buildLogoGroup() created above.
    m_logo = std::make_unique<PicturePicker>(
        platform, m_logoPicture, QImage(QStringLiteral(":/images/logo.png")), QSize(120, 36));

    connect(m_defaultColorRadio, &QRadioButton::clicked, this, &ToolBarTab::useDefaultColor);
    connect(m_customColorRadio, &QRadioButton::clicked, this, &ToolBarTab::useCustomColor);
    connect(m_colorCombo, &QComboBox::currentIndexChanged, this, &ToolBarTab::takeChosenColor);
    connect(m_loadLogoButton, &QPushButton::clicked, this, &ToolBarTab::chooseLogo);
    connect(m_clearLogoButton, &QPushButton::clicked, this, &ToolBarTab::clearLogo);
}

QLayout* ToolBarTab::buildSeparatorList()
{
    m_separatorList = new QListWidget(this);
    m_separatorList->setObjectName(QStringLiteral("SeparBox"));
    m_separatorList->setToolTip(QStringLiteral("Select separators after buttons"));
    // Entry i belongs to button i and takes that button's label, so the list reads as separators
    // after those buttons.
    for (int row = 0; row < SeparatorCount; ++row) {
        auto* item =
            new QListWidgetItem(QString::fromLatin1(ToolbarButtons[row].label), m_separatorList);
        // An entry starts enabled; syncSeparator() may later take the enabled flag away.
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    auto* separators = new QVBoxLayout;
    separators->setSpacing(2);
    separators->addWidget(
        Widgets::label(this, QStringLiteral("Separators after buttons:"), m_separatorList));
    separators->addWidget(m_separatorList);
    return separators;
}

QGroupBox* ToolBarTab::buildButtonsGroup()
{
    auto* box =
        group(this, "ButtonsGroup", QStringLiteral("Select ToolBar buttons and button captions"));
    box->setToolTip(
        QStringLiteral("Check/uncheck buttons for new EBook. To change caption, click in it"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    for (int row = 0; row < ToolbarButtonCount; ++row) {
        const RowNames& names = RowControls[row];
        const QString label = QString::fromLatin1(ToolbarButtons[row].label);
        Row& controls = m_rows[row];
        // The box has no text of its own: the picture button and the caption field next to it name
        // the row.
        controls.box = checkBox(box, names.box, {});
        controls.box->setAccessibleName(QStringLiteral("%1 button").arg(label));
        controls.picture = new QToolButton(box);
        controls.picture->setObjectName(QString::fromLatin1(names.picture));
        controls.picture->setIcon(
            QIcon(QStringLiteral(":/toolbar/%1.png").arg(QString::fromLatin1(names.glyph))));
        controls.picture->setIconSize(QSize(16, 16));
        controls.picture->setAutoRaise(true);
        // Without focus, Tab moves only between the check boxes and the caption fields.
        controls.picture->setFocusPolicy(Qt::NoFocus);
        controls.picture->setToolTip(label);
        controls.picture->setAccessibleName(QStringLiteral("Toggle the %1 button").arg(label));
        controls.caption = Widgets::lineEdit(box, names.caption);
        controls.caption->setFrame(false);
        controls.caption->setAccessibleName(QStringLiteral("%1 caption").arg(label));

        // Fills three grid rows per block of three columns: buttons 0 to 2 take columns 0 to 2,
        // buttons 3 to 5 take columns 3 to 5, and so on. Button 4, for example, lands in grid row
        // 1, column 3.
        const int column = (row / 3) * 3;
        grid->addWidget(controls.box, row % 3, column);
        grid->addWidget(controls.picture, row % 3, column + 1);
        grid->addWidget(controls.caption, row % 3, column + 2);
        grid->setColumnStretch(column + 2, 1);
    }
    return box;
}

QWidget* ToolBarTab::buildOptionsGroup()
{
    auto* box = group(this, "OptionsGroup", QStringLiteral("Button options"));
    m_showCaptionsBox = checkBox(box, "CaptionBox", QStringLiteral("Show captions"),
                                 QStringLiteral("Show button captions in toolbar near them"));
    m_bigButtonsBox =
        checkBox(box, "BigBtBox", QStringLiteral("Big buttons"),
                 QStringLiteral("Big buttons in toolbar (recommended wuth captions)"));
    m_flatButtonsBox = checkBox(box, "FlatBox", QStringLiteral("Flat buttons"),
                                QStringLiteral("Flat buttons in toolbar"));
    m_colorOnFocusBox = checkBox(box, "FocusColBox", QStringLiteral("Color on focus"));
    auto* layout = tight<QVBoxLayout>(box);
    for (QWidget* widget :
         {m_showCaptionsBox, m_bigButtonsBox, m_flatButtonsBox, m_colorOnFocusBox})
        layout->addWidget(widget);
    layout->addStretch();
    return box;
}

QWidget* ToolBarTab::buildColorGroup()
{
    auto* box = m_colorGroup = group(this, "ColorGroup", QStringLiteral("ToolBar color"));
    m_defaultColorRadio = Widgets::radio(box, "RadioButton2", QStringLiteral("Default"));
    m_customColorRadio = Widgets::radio(box, "CustColorBox", QStringLiteral("Custom"));
    m_colorCombo = new QComboBox(box);
    m_colorCombo->setObjectName(QStringLiteral("ColorDialog"));
    m_colorCombo->setAccessibleName(QStringLiteral("Toolbar colour"));
    // Index i of the drop-down is ToolbarColors[i]; any entry after them is one added by
    // showColorText().
    for (const ToolbarColor& colour : ToolbarColors) {
        QPixmap swatch(12, 12);
        swatch.fill(QColor::fromRgb(colour.rgb));
        m_colorCombo->addItem(QIcon(swatch), QString::fromLatin1(colour.displayName));
    }
    auto* layout = tight<QVBoxLayout>(box);
    layout->addWidget(m_defaultColorRadio);
    layout->addWidget(m_customColorRadio);
    layout->addWidget(m_colorCombo);
    layout->addStretch();
    return box;
}

QWidget* ToolBarTab::buildLogoGroup()
{
    auto* box = m_logoGroup = group(this, "LogoGroup", QStringLiteral("Logo Image"));
    m_logoPicture = new QLabel(box);
    m_logoPicture->setObjectName(QStringLiteral("LogoImage"));
    m_logoPicture->setAccessibleName(QStringLiteral("Logo picture"));
    m_logoPicture->setAlignment(Qt::AlignCenter);
    m_logoPicture->setFixedHeight(Widgets::designed(this, 40));
    m_loadLogoButton = Widgets::button(box, "Button1", QStringLiteral("Load"),
                                       QStringLiteral("Load custom picture for logo in toolbar"));
    m_clearLogoButton = Widgets::button(box, "Button2", QStringLiteral("Clear"));
    m_loadLogoButton->setAccessibleDescription(QStringLiteral("Load the toolbar logo"));
    m_clearLogoButton->setAccessibleDescription(QStringLiteral("Clear the toolbar logo"));
    m_logoLinkEdit =
        Widgets::lineEdit(box, "LogoEdit", QStringLiteral("Input URL here to go by logo click"));
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setVerticalSpacing(2);
    layout->addWidget(m_logoPicture, 0, 0, 1, 2);
    layout->addWidget(m_loadLogoButton, 1, 0);
    layout->addWidget(m_clearLogoButton, 1, 1);
    layout->addWidget(Widgets::label(box, QStringLiteral("Logo URL..."), m_logoLinkEdit), 2, 0, 1,
                      2);
    layout->addWidget(m_logoLinkEdit, 3, 0, 1, 2);
    layout->setRowStretch(4, 1);
    return box;
}

// The check boxes are set before the separator entries. Each change there fires syncSeparator()
// against the old entry states. syncSeparators() then runs again once the project's separator
// states are in place.
QString ToolBarTab::apply(const ProjectSettings& settings)
{
    for (int row = 0; row < ToolbarButtonCount; ++row) {
        m_rows[row].box->setChecked(settings.toolBar.buttonShown[row]);
        m_rows[row].caption->setText(settings.buttonCaptions[row]);
    }

    m_showCaptionsBox->setChecked(settings.toolBar.showCaptions);
    m_bigButtonsBox->setChecked(settings.toolBar.bigButtons);
    // The check box shows flat buttons, the inverse of the stored raisedButtons.
    m_flatButtonsBox->setChecked(!settings.toolBar.raisedButtons);
    m_colorOnFocusBox->setChecked(settings.toolBar.greyUntilHovered);
    (settings.toolbarColor.custom ? m_customColorRadio : m_defaultColorRadio)->setChecked(true);
    // Set here directly because setChecked() does not emit clicked, so useCustomColor() and
    // useDefaultColor() do not run.
    m_colorCombo->setEnabled(settings.toolbarColor.custom);
    for (int row = 0; row < SeparatorCount; ++row)
        m_separatorList->item(row)->setCheckState(settings.separators[row] ? Qt::Checked
                                                                           : Qt::Unchecked);
    syncSeparators();

    // Placed after the controls above; this also sets m_colorText, which readInto() saves.
    showColorText(settings.toolbarColor.text);

    m_logoLinkEdit->setText(settings.toolBar.logoLink);
    // Returns whatever the picker's setPath() returns for the logo path.
    return m_logo->setPath(settings.toolBar.logoPath);
}

void ToolBarTab::readInto(ProjectSettings& settings) const
{
    for (int row = 0; row < ToolbarButtonCount; ++row) {
        settings.toolBar.buttonShown[row] = m_rows[row].box->isChecked();
        settings.buttonCaptions[row] = m_rows[row].caption->text();
    }
    for (int row = 0; row < SeparatorCount; ++row)
        settings.separators[row] = m_separatorList->item(row)->checkState() == Qt::Checked;
    settings.toolBar.showCaptions = m_showCaptionsBox->isChecked();
    settings.toolBar.bigButtons = m_bigButtonsBox->isChecked();
    settings.toolBar.raisedButtons = !m_flatButtonsBox->isChecked();
    settings.toolBar.greyUntilHovered = m_colorOnFocusBox->isChecked();
    settings.toolBar.logoLink = m_logoLinkEdit->text();
    settings.toolBar.logoPath = m_logo->path();
    // The colour's text comes from m_colorText, not from the drop-down's current index.
    settings.toolbarColor.custom = m_customColorRadio->isChecked();
    settings.toolbarColor.text = m_colorText;
}

void ToolBarTab::syncSeparator(int row)
{
    // The loop in syncSeparators() covers every button row, so this check guards rows that have no
    // separator entry.
    if (!hasSeparator(row))
        return;
    QListWidgetItem* entry = m_separatorList->item(row);
    const SeparatorEntry state =
        separatorEntry(m_rows[row].box->isChecked(), entry->checkState() == Qt::Checked);
    entry->setCheckState(state.ticked ? Qt::Checked : Qt::Unchecked);
    // An entry without the enabled flag cannot be ticked by the author.
    entry->setFlags(state.enabled ? entry->flags() | Qt::ItemIsEnabled
                                  : entry->flags() & ~Qt::ItemIsEnabled);
}

void ToolBarTab::toggleButton(int row)
{
    // Toggling the box emits toggled, so the separator entry is synced just as after a click on
    // the box itself.
    m_rows[row].box->toggle();
}

void ToolBarTab::syncSeparators()
{
    for (int row = 0; row < ToolbarButtonCount; ++row)
        syncSeparator(row);
}

void ToolBarTab::useDefaultColor()
{
    m_colorCombo->setEnabled(false);
}

void ToolBarTab::useCustomColor()
{
    m_colorCombo->setEnabled(true);
}

// A stored colour the sixteen do not hold (another number, a system colour, a text that is no
// colour) gets an entry of its own, so that it is saved again as it was read and every one of the
// sixteen stays a change the drop-down takes.
void ToolBarTab::showColorText(const QString& colorText)
{
    // Blocked so that rebuilding the list and setting the index do not run takeChosenColor(),
    // which would replace m_colorText before it is set below.
    const QSignalBlocker quiet(m_colorCombo);
    // Removes a custom entry left from an earlier apply(), so the list starts again from the
    // offered colours.
    while (m_colorCombo->count() > int(ToolbarColors.size()))
        m_colorCombo->removeItem(m_colorCombo->count() - 1);
    const std::optional<int> offered = toolbarColorIndex(colorText);
    // Empty text shows the Silver entry, but m_colorText stays empty and is saved as empty.
    if (offered || colorText.isEmpty()) {
        m_colorCombo->setCurrentIndex(offered.value_or(SilverIndex));
    } else {
        QPixmap swatch(12, 12);
        const ColorReading reading = TextToColor(colorText);
        // A text that reads as a colour but has no RGB value, or that reads as no colour at all,
        // gets a transparent swatch. The text "xyz", for example, becomes a transparent entry
        // "Custom: xyz" whose item data is "xyz".
        const std::optional<unsigned> rgb = reading.color ? colorRgb(*reading.color) : std::nullopt;
        if (rgb)
            swatch.fill(QColor::fromRgb(*rgb));
        else
            swatch.fill(Qt::transparent);
        m_colorCombo->addItem(QIcon(swatch), QStringLiteral("Custom: %1").arg(colorText),
                              colorText);
        m_colorCombo->setCurrentIndex(m_colorCombo->count() - 1);
    }
    m_colorText = colorText;
}

void ToolBarTab::takeChosenColor()
{
    const int index = m_colorCombo->currentIndex();
    // A custom entry keeps its stored text as item data. Index -1, an empty drop-down, leaves
    // m_colorText as it was.
    if (index >= int(ToolbarColors.size()))
        m_colorText = m_colorCombo->itemData(index).toString();
    else if (index >= 0)
        m_colorText = QString::fromLatin1(ToolbarColors[index].storedName);
}

void ToolBarTab::chooseLogo()
{
    m_logo->choose(QStringLiteral("Select the image for logo..."), PictureFormats::imageFilter(),
                   QString::fromLatin1(EditorMemory::LogoChooser));
}

void ToolBarTab::clearLogo()
{
    m_logo->clear();
}

void ToolBarTab::registerStyling(FocusColouring& focus, HoverStyling& hover)
{
    // Every caption field is registered as a caption field, unlike the logo link, which is
    // registered as a plain field.
    for (const Row& row : m_rows)
        focus.addCaptionField(row.caption);
    focus.addField(m_logoLinkEdit, true);
    for (QAbstractButton* button : {m_loadLogoButton, m_clearLogoButton})
        hover.addButton(button, HoverStyling::Group::Settings);
    for (QWidget* surface : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_logoGroup),
                             static_cast<QWidget*>(m_colorGroup)})
        hover.addResetSurface(surface, HoverStyling::Group::Settings);
}

ToolBarTab::~ToolBarTab() = default;
