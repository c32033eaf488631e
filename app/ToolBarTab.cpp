#include "app/ToolBarTab.h"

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

struct RowNames {
    const char* box;
    const char* picture;
    const char* caption;
    const char* glyph;
};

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
    layout->addWidget(buildButtonsGroup(), 0, 0, 1, 4);

    SeparBox = new QListWidget(this);
    SeparBox->setObjectName(QStringLiteral("SeparBox"));
    SeparBox->setToolTip(QStringLiteral("Select separators after buttons"));
    for (int row = 0; row < SeparatorCount; ++row) {
        auto* item = new QListWidgetItem(QString::fromLatin1(ToolbarButtons[row].label), SeparBox);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    auto* separators = new QVBoxLayout;
    separators->setSpacing(2);
    separators->addWidget(
        Widgets::label(this, QStringLiteral("Separators after buttons:"), SeparBox));
    separators->addWidget(SeparBox);
    layout->addLayout(separators, 1, 0);
    layout->addWidget(buildOptionsGroup(), 1, 1);
    layout->addWidget(buildColorGroup(), 1, 2);
    layout->addWidget(buildLogoGroup(), 1, 3);
    layout->setRowStretch(1, 1);
    for (int column = 0; column < 4; ++column)
        layout->setColumnStretch(column, 1);

    for (int row = 0; row < ToolbarButtonCount; ++row) {
        connect(m_rows[row].box, &QCheckBox::toggled, this,
                [this, row] { SyncToolbarButton(row); });
        connect(m_rows[row].picture, &QToolButton::clicked, this,
                [this, row] { ToggleToolbarButton(row); });
    }
    m_logo = std::make_unique<PicturePicker>(
        platform, LogoImage, QImage(QStringLiteral(":/images/logo.png")), QSize(120, 36));

    connect(RadioButton2, &QRadioButton::clicked, this, &ToolBarTab::RadioButton2Click);
    connect(CustColorBox, &QRadioButton::clicked, this, &ToolBarTab::CustColorBoxClick);
    connect(ColorDialog, &QComboBox::currentIndexChanged, this, &ToolBarTab::ColorDialogChange);
    connect(Button1, &QPushButton::clicked, this, &ToolBarTab::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &ToolBarTab::Button2Click);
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
        controls.box = checkBox(box, names.box, {});
        controls.box->setAccessibleName(QStringLiteral("%1 button").arg(label));
        controls.picture = new QToolButton(box);
        controls.picture->setObjectName(QString::fromLatin1(names.picture));
        controls.picture->setIcon(
            QIcon(QStringLiteral(":/toolbar/%1.png").arg(QString::fromLatin1(names.glyph))));
        controls.picture->setIconSize(QSize(16, 16));
        controls.picture->setAutoRaise(true);
        controls.picture->setFocusPolicy(Qt::NoFocus);
        controls.picture->setToolTip(label);
        controls.picture->setAccessibleName(QStringLiteral("Toggle the %1 button").arg(label));
        controls.caption = Widgets::lineEdit(box, names.caption);
        controls.caption->setFrame(false);
        controls.caption->setAccessibleName(QStringLiteral("%1 caption").arg(label));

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
    CaptionBox = checkBox(box, "CaptionBox", QStringLiteral("Show captions"),
                          QStringLiteral("Show button captions in toolbar near them"));
    BigBtBox = checkBox(box, "BigBtBox", QStringLiteral("Big buttons"),
                        QStringLiteral("Big buttons in toolbar (recommended wuth captions)"));
    FlatBox = checkBox(box, "FlatBox", QStringLiteral("Flat buttons"),
                       QStringLiteral("Flat buttons in toolbar"));
    FocusColBox = checkBox(box, "FocusColBox", QStringLiteral("Color on focus"));
    auto* layout = tight<QVBoxLayout>(box);
    for (QWidget* widget : {CaptionBox, BigBtBox, FlatBox, FocusColBox})
        layout->addWidget(widget);
    layout->addStretch();
    return box;
}

QWidget* ToolBarTab::buildColorGroup()
{
    auto* box = ColorGroup = group(this, "ColorGroup", QStringLiteral("ToolBar color"));
    RadioButton2 = Widgets::radio(box, "RadioButton2", QStringLiteral("Default"));
    CustColorBox = Widgets::radio(box, "CustColorBox", QStringLiteral("Custom"));
    ColorDialog = new QComboBox(box);
    ColorDialog->setObjectName(QStringLiteral("ColorDialog"));
    ColorDialog->setAccessibleName(QStringLiteral("Toolbar colour"));
    for (const ToolbarColor& colour : ToolbarColors) {
        QPixmap swatch(12, 12);
        swatch.fill(QColor::fromRgb(colour.rgb));
        ColorDialog->addItem(QIcon(swatch), QString::fromLatin1(colour.displayName));
    }
    auto* layout = tight<QVBoxLayout>(box);
    layout->addWidget(RadioButton2);
    layout->addWidget(CustColorBox);
    layout->addWidget(ColorDialog);
    layout->addStretch();
    return box;
}

QWidget* ToolBarTab::buildLogoGroup()
{
    auto* box = LogoGroup = group(this, "LogoGroup", QStringLiteral("Logo Image"));
    LogoImage = new QLabel(box);
    LogoImage->setObjectName(QStringLiteral("LogoImage"));
    LogoImage->setAccessibleName(QStringLiteral("Logo picture"));
    LogoImage->setAlignment(Qt::AlignCenter);
    LogoImage->setFixedHeight(40);
    Button1 = Widgets::button(box, "Button1", QStringLiteral("Load"),
                              QStringLiteral("Load custom picture for logo in toolbar"));
    Button2 = Widgets::button(box, "Button2", QStringLiteral("Clear"));
    Button1->setAccessibleDescription(QStringLiteral("Load the toolbar logo"));
    Button2->setAccessibleDescription(QStringLiteral("Clear the toolbar logo"));
    LogoEdit =
        Widgets::lineEdit(box, "LogoEdit", QStringLiteral("Input URL here to go by logo click"));
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setVerticalSpacing(2);
    layout->addWidget(LogoImage, 0, 0, 1, 2);
    layout->addWidget(Button1, 1, 0);
    layout->addWidget(Button2, 1, 1);
    layout->addWidget(Widgets::label(box, QStringLiteral("Logo URL..."), LogoEdit), 2, 0, 1, 2);
    layout->addWidget(LogoEdit, 3, 0, 1, 2);
    layout->setRowStretch(4, 1);
    return box;
}

QString ToolBarTab::apply(const ProjectSettings& settings)
{
    for (int row = 0; row < ToolbarButtonCount; ++row) {
        m_rows[row].box->setChecked(settings.toolBar.buttonShown[row]);
        m_rows[row].caption->setText(settings.buttonCaptions[row]);
    }

    CaptionBox->setChecked(settings.toolBar.showCaptions);
    BigBtBox->setChecked(settings.toolBar.bigButtons);
    FlatBox->setChecked(!settings.toolBar.raisedButtons);
    FocusColBox->setChecked(settings.toolBar.greyUntilHovered);
    (settings.toolbarColor.custom ? CustColorBox : RadioButton2)->setChecked(true);
    ColorDialog->setEnabled(settings.toolbarColor.custom);
    for (int row = 0; row < SeparatorCount; ++row)
        SeparBox->item(row)->setCheckState(settings.separators[row] ? Qt::Checked : Qt::Unchecked);
    SyncToolbarSeparators();

    showColorText(settings.toolbarColor.text);

    LogoEdit->setText(settings.toolBar.logoLink);
    return m_logo->setPath(settings.toolBar.logoPath);
}

void ToolBarTab::readInto(ProjectSettings& settings) const
{
    for (int row = 0; row < ToolbarButtonCount; ++row) {
        settings.toolBar.buttonShown[row] = m_rows[row].box->isChecked();
        settings.buttonCaptions[row] = m_rows[row].caption->text();
    }
    for (int row = 0; row < SeparatorCount; ++row)
        settings.separators[row] = SeparBox->item(row)->checkState() == Qt::Checked;
    settings.toolBar.showCaptions = CaptionBox->isChecked();
    settings.toolBar.bigButtons = BigBtBox->isChecked();
    settings.toolBar.raisedButtons = !FlatBox->isChecked();
    settings.toolBar.greyUntilHovered = FocusColBox->isChecked();
    settings.toolBar.logoLink = LogoEdit->text();
    settings.toolBar.logoPath = m_logo->path();
    settings.toolbarColor.custom = CustColorBox->isChecked();
    settings.toolbarColor.text = m_colorText;
}

void ToolBarTab::SyncToolbarButton(int row)
{
    if (!hasSeparator(row))
        return;
    QListWidgetItem* entry = SeparBox->item(row);
    const SeparatorEntry state =
        separatorEntry(m_rows[row].box->isChecked(), entry->checkState() == Qt::Checked);
    entry->setCheckState(state.ticked ? Qt::Checked : Qt::Unchecked);
    entry->setFlags(state.enabled ? entry->flags() | Qt::ItemIsEnabled
                                  : entry->flags() & ~Qt::ItemIsEnabled);
}

void ToolBarTab::ToggleToolbarButton(int row)
{
    m_rows[row].box->toggle();
}

void ToolBarTab::SyncToolbarSeparators()
{
    for (int row = 0; row < ToolbarButtonCount; ++row)
        SyncToolbarButton(row);
}

void ToolBarTab::RadioButton2Click()
{
    ColorDialog->setEnabled(false);
}

void ToolBarTab::CustColorBoxClick()
{
    ColorDialog->setEnabled(true);
}

// A stored colour the sixteen do not hold (another number, a system colour, a text that is no
// colour) gets an entry of its own, so that it is saved again as it was read and every one of the
// sixteen stays a change the drop-down takes.
void ToolBarTab::showColorText(const QString& colorText)
{
    const QSignalBlocker quiet(ColorDialog);
    while (ColorDialog->count() > int(ToolbarColors.size()))
        ColorDialog->removeItem(ColorDialog->count() - 1);
    const std::optional<int> offered = toolbarColorIndex(colorText);
    if (offered || colorText.isEmpty()) {
        ColorDialog->setCurrentIndex(offered.value_or(SilverIndex));
    } else {
        QPixmap swatch(12, 12);
        const ColorReading reading = TextToColor(colorText);
        const std::optional<unsigned> rgb = reading.color ? colorRgb(*reading.color) : std::nullopt;
        if (rgb)
            swatch.fill(QColor::fromRgb(*rgb));
        else
            swatch.fill(Qt::transparent);
        ColorDialog->addItem(QIcon(swatch), QStringLiteral("Custom: %1").arg(colorText), colorText);
        ColorDialog->setCurrentIndex(ColorDialog->count() - 1);
    }
    m_colorText = colorText;
}

void ToolBarTab::ColorDialogChange()
{
    const int index = ColorDialog->currentIndex();
    if (index >= int(ToolbarColors.size()))
        m_colorText = ColorDialog->itemData(index).toString();
    else if (index >= 0)
        m_colorText = QString::fromLatin1(ToolbarColors[index].storedName);
}

void ToolBarTab::Button1Click()
{
    m_logo->choose(QStringLiteral("Select the image for logo..."), PictureFormats::imageFilter());
}

void ToolBarTab::Button2Click()
{
    m_logo->clear();
}
void ToolBarTab::registerStyling(FocusColouring& focus, HoverStyling& hover)
{
    for (const Row& row : m_rows)
        focus.addCaptionField(row.caption);
    focus.addField(LogoEdit, true);
    for (QAbstractButton* button : {Button1, Button2})
        hover.addButton(button, HoverStyling::Group::Settings);
    for (QWidget* surface : {static_cast<QWidget*>(this), static_cast<QWidget*>(LogoGroup),
                             static_cast<QWidget*>(ColorGroup)})
        hover.addResetSurface(surface, HoverStyling::Group::Settings);
}

ToolBarTab::~ToolBarTab() = default;
