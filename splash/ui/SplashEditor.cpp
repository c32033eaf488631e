/*
 * Builds the project editor's splash group: a selector above two sides that look alike, start and
 * close. Each side has a None/Image/Message radio group and a picture panel and a message panel
 * sharing one cell. The selector shows one side, and the radio choice shows one panel. apply
 * copies ProjectSettings into the widgets; readInto, settingsOf and the message getters read them
 * back as text, unvalidated. Choosing a picture only fills its field, and the preview buttons emit
 * signals carrying the side's role.
 */
#include "splash/ui/SplashEditor.h"

#include "platform/core/EditorMemory.h"
#include "platform/core/PictureFormats.h"
#include "platform/core/Prompts.h"
#include "project/core/ProductInfo.h"
#include "splash/ui/SplashSelector.h"
#include "widgets/FocusColouring.h"
#include "widgets/HoverStyling.h"
#include "widgets/UpDown.h"
#include "widgets/Widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

using Widgets::button;
using Widgets::checkBox;

// The object names of one side's widgets, in the order the constructor lists them; each is Latin-1
// text turned into a QObject name.
struct SplashEditor::Names {
    const char *panel, *typeGroup, *picturePanel, *pictureEdit, *choosePictureButton,
        *previewPictureButton, *pictureSecondsEdit, *pictureSecondsArrows, *pictureClosesBox,
        *messagePanel, *messageEdit, *previewMessageButton, *messageSecondsEdit,
        *messageSecondsArrows, *messageClosesBox;
};

namespace {

// The selector's two entries; their indexes 0 and 1 decide which side shows.
const QString StartOptions = QStringLiteral("Start options");
const QString CloseOptions = QStringLiteral("Close options");

// A bare named container that the layouts fill later.
QWidget* panel(QWidget* parent, const char* name)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A seconds field with its arrows, 0 to 100, behind the label "Seconds to stay...".
void addSeconds(QGridLayout* grid, int row, QWidget* parent, const char* fieldName,
                const char* upDownName, QLineEdit*& field, UpDown*& upDown)
{
    field = Widgets::lineEdit(parent, fieldName);
    field->setFixedWidth(Widgets::designed(field, 34));
    grid->addWidget(Widgets::label(parent, QStringLiteral("Seconds to stay..."), field), row, 0);
    upDown = new UpDown(field, 0, 100, parent);
    upDown->setObjectName(QString::fromLatin1(upDownName));
    auto* box = new QHBoxLayout;
    box->setSpacing(1);
    box->addWidget(field);
    box->addWidget(upDown);
    // The stretch keeps the field and its arrows at their fixed width on the left of the cell.
    box->addStretch();
    grid->addLayout(box, row, 1);
}

QGridLayout* tightGrid(QWidget* widget)
{
    // No margins and small gaps, so the panels sit flush within their side.
    auto* grid = new QGridLayout(widget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    return grid;
}

} // namespace

SplashEditor::SplashEditor(Prompts& prompts, QWidget* parent)
    : QGroupBox(QStringLiteral("Splash window"), parent)
    , m_prompts(prompts)
    , m_splashChooser(new SplashSelector(this))
{
    setObjectName(QStringLiteral("SplashGroup"));
    m_splashChooser->setObjectName(QStringLiteral("SlashBox"));
    m_splashChooser->addItems({StartOptions, CloseOptions});
    m_splashChooser->setAccessibleName(QStringLiteral("Splash options shown"));
    connect(m_splashChooser, &QComboBox::currentIndexChanged, this,
            &SplashEditor::showChosenOptions);

    // The two sides get distinct object names but otherwise identical widgets.
    buildSide(m_start, {"StSplPanel", "StTypeGroup", "StImPanel", "StSpEdit", "StSpBut",
                        "PrevewBut", "StCount", "UpDown3", "StrtBox", "StMesPanel", "StMemo",
                        "PMesBut", "StMesCount", "UpDown6", "StMesBox"});
    buildSide(m_close, {"ClsSplPanel", "ClsTypeGroup", "ClsImPanel", "ClsSpEdit", "ClsSpBut",
                        "ClsPrBut", "ClsCount", "UpDown4", "ClsBox", "ClsMesPanel", "ClsMemo",
                        "ClPrBut", "ClsMesCount", "UpDown5", "ClsMesBox"});
    // Default texts, kept until apply loads a project's own.
    m_start.messageEdit->setPlainText(ProductInfo::greetingText());
    m_close.messageEdit->setPlainText(ProductInfo::defaultCloseMessage());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(5, 4, 5, 4);
    grid->setVerticalSpacing(3);
    grid->addWidget(m_splashChooser, 0, 0);
    // Both panels share cell (1, 0); showChosenOptions keeps only one of them visible.
    grid->addWidget(m_start.panel, 1, 0);
    grid->addWidget(m_close.panel, 1, 0);
    grid->setRowStretch(1, 1);

    // Called with the handler so the close panel is hidden from the start.
    selectStartOptions(true);
    // Both sides start at None, which hides their picture and message panels.
    setType(m_start, SplashType::None);
    setType(m_close, SplashType::None);

    connect(m_start.choosePictureButton, &QPushButton::clicked, this,
            &SplashEditor::chooseStartPicture);
    connect(m_close.choosePictureButton, &QPushButton::clicked, this,
            &SplashEditor::chooseClosePicture);
    // The editor shows no preview itself; it only emits the role of the side whose button was
    // pressed.
    connect(m_start.previewPictureButton, &QPushButton::clicked, this,
            [this] { emit imagePreviewRequested(SplashRole::Start); });
    connect(m_close.previewPictureButton, &QPushButton::clicked, this,
            [this] { emit imagePreviewRequested(SplashRole::Close); });
    connect(m_start.previewMessageButton, &QPushButton::clicked, this,
            [this] { emit messagePreviewRequested(SplashRole::Start); });
    connect(m_close.previewMessageButton, &QPushButton::clicked, this,
            [this] { emit messagePreviewRequested(SplashRole::Close); });
}

void SplashEditor::chooseStartPicture()
{
    choosePicture(m_start);
}

void SplashEditor::chooseClosePicture()
{
    choosePicture(m_close);
}

// The picture is only named here; the preview opens it.
void SplashEditor::choosePicture(Side& side)
{
    // When the chooser returns no file, the field keeps its text.
    if (const auto file = PictureFormats::chooseFile(
            m_prompts, QStringLiteral("Select an image for Ebook Splash..."),
            PictureFormats::imageFilter(), QString::fromLatin1(EditorMemory::SplashChooser)))
        side.pictureEdit->setText(*file);
}

// Builds a fresh SplashSettings from the widgets as they stand now, so a preview reflects unsaved
// edits.
SplashSettings SplashEditor::settingsOf(SplashRole role) const
{
    SplashSettings settings;
    readSide(role == SplashRole::Start ? m_start : m_close, settings);
    return settings;
}

void SplashEditor::buildSide(Side& side, const Names& names)
{
    // The side's panel stacks the type group above the options cell, with a final stretch keeping
    // both at the top.
    side.panel = panel(this, names.panel);
    auto* layout = new QVBoxLayout(side.panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(buildTypeGroup(side, names));

    // The picture and the message options share one place; the type shows one of them.
    auto* options = new QGridLayout;
    options->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(options);
    layout->addStretch(1);
    // Both panels go into the same cell, picture then message; showTypeOptions decides which one
    // is visible.
    options->addWidget(buildPicturePanel(side, names), 0, 0);
    options->addWidget(buildMessagePanel(side, names), 0, 0);
}

QWidget* SplashEditor::buildTypeGroup(Side& side, const Names& names)
{
    side.typeGroup = Widgets::group(side.panel, names.typeGroup, QStringLiteral("Type"));
    side.types = new QButtonGroup(side.typeGroup);
    auto* typeRow = new QHBoxLayout(side.typeGroup);
    typeRow->setContentsMargins(4, 0, 2, 2);
    typeRow->setSpacing(2);
    // Ids 0, 1 and 2 follow the order None, Image, Message; type() and setType cast between these
    // ids and SplashType, so the enum's values must match them.
    int id = 0;
    for (const QString& item :
         {QStringLiteral("None"), QStringLiteral("Image"), QStringLiteral("Message")}) {
        auto* radio = new QRadioButton(item, side.typeGroup);
        side.types->addButton(radio, id++);
        typeRow->addWidget(radio);
    }
    // side is m_start or m_close, both members of this editor, so the captured reference stays
    // valid as long as the connection. idToggled also fires for the button turned off; only the
    // one turned on updates the panels.
    connect(side.types, &QButtonGroup::idToggled, this, [this, &side](int, bool on) {
        if (on)
            showTypeOptions(side);
    });
    return side.typeGroup;
}

QWidget* SplashEditor::buildPicturePanel(Side& side, const Names& names)
{
    side.picturePanel = panel(side.panel, names.picturePanel);
    auto* grid = tightGrid(side.picturePanel);
    side.pictureEdit = Widgets::lineEdit(side.picturePanel, names.pictureEdit);
    // Read-only, so the path changes only through the chooser or apply.
    side.pictureEdit->setReadOnly(true);
    // Both sides look alike; a screen reader tells them apart by these.
    const QString role = &side == &m_start ? QStringLiteral("start") : QStringLiteral("close");
    side.pictureEdit->setAccessibleName(QStringLiteral("The %1 splash picture").arg(role));
    side.choosePictureButton =
        button(side.picturePanel, names.choosePictureButton, QStringLiteral(">>"));
    side.choosePictureButton->setAccessibleName(
        QStringLiteral("Choose the %1 splash picture").arg(role));
    side.choosePictureButton->setFixedWidth(Widgets::designed(side.choosePictureButton, 28));
    auto* pictureRow = new QHBoxLayout;
    pictureRow->setSpacing(2);
    pictureRow->addWidget(side.pictureEdit);
    pictureRow->addWidget(side.choosePictureButton);
    grid->addLayout(pictureRow, 0, 0, 1, 2);
    addSeconds(grid, 1, side.picturePanel, names.pictureSecondsEdit, names.pictureSecondsArrows,
               side.pictureSecondsEdit, side.pictureSecondsArrows);
    side.pictureClosesBox =
        checkBox(side.picturePanel, names.pictureClosesBox, QStringLiteral("Close on click"));
    side.previewPictureButton =
        button(side.picturePanel, names.previewPictureButton, QStringLiteral("Preview"));
    grid->addWidget(side.pictureClosesBox, 2, 0);
    grid->addWidget(side.previewPictureButton, 2, 1);
    // The empty row below takes the spare height, so the filled rows stay at the top.
    grid->setRowStretch(3, 1);
    return side.picturePanel;
}

QWidget* SplashEditor::buildMessagePanel(Side& side, const Names& names)
{
    side.messagePanel = panel(side.panel, names.messagePanel);
    auto* grid = tightGrid(side.messagePanel);
    side.messageEdit = new QTextEdit(side.messagePanel);
    side.messageEdit->setObjectName(QString::fromLatin1(names.messageEdit));
    // Plain text only, and Tab moves focus instead of typing a tab, so the message stays plain.
    side.messageEdit->setAcceptRichText(false);
    side.messageEdit->setTabChangesFocus(true);
    side.messageEdit->setMinimumHeight(Widgets::designed(side.messageEdit, 64));
    // Centred, as the message splash shows it.
    side.messageEdit->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    grid->addWidget(
        Widgets::label(side.messagePanel, QStringLiteral("Custom message text"), side.messageEdit),
        0, 0, 1, 2);
    grid->addWidget(side.messageEdit, 1, 0, 1, 2);
    addSeconds(grid, 2, side.messagePanel, names.messageSecondsEdit, names.messageSecondsArrows,
               side.messageSecondsEdit, side.messageSecondsArrows);
    side.messageClosesBox =
        checkBox(side.messagePanel, names.messageClosesBox, QStringLiteral("Close on click"));
    side.previewMessageButton =
        button(side.messagePanel, names.previewMessageButton, QStringLiteral("Preview"));
    grid->addWidget(side.messageClosesBox, 3, 0);
    grid->addWidget(side.previewMessageButton, 3, 1);
    // Here the text field's row takes the spare height.
    grid->setRowStretch(1, 1);
    return side.messagePanel;
}

void SplashEditor::selectStartOptions(bool runHandler)
{
    // A blocker on null blocks nothing; without the handler, the chooser's signals stay silent
    // while it is reset.
    const QSignalBlocker blocker(runHandler ? nullptr : m_splashChooser);
    // setCurrentIndex emits only when the index changes, so when the handler is wanted it is
    // called directly afterwards.
    m_splashChooser->setCurrentIndex(0);
    // Replaces any text typed into the selector with the start entry.
    m_splashChooser->setEditText(StartOptions);
    if (runHandler)
        showChosenOptions();
}

void SplashEditor::showChosenOptions()
{
    // The selector changes its entry only when one is picked; typed text leaves it as it was.
    const bool showStart = m_splashChooser->currentIndex() == 0;
    (showStart ? m_close : m_start).panel->hide();
    (showStart ? m_start : m_close).panel->show();
}

SplashType SplashEditor::type(const Side& side) const
{
    // checkedId is -1 when no radio is checked; std::max turns that into 0, which is read as the
    // type with id 0.
    return static_cast<SplashType>(std::max(0, side.types->checkedId()));
}

void SplashEditor::setType(Side& side, SplashType type)
{
    // setChecked toggles nothing when the button is already checked, so showTypeOptions is called
    // here as well.
    side.types->button(static_cast<int>(type))->setChecked(true);
    showTypeOptions(side);
}

void SplashEditor::showTypeOptions(Side& side)
{
    const SplashType current = type(side);
    // With None, neither panel shows.
    side.picturePanel->setVisible(current == SplashType::Image);
    side.messagePanel->setVisible(current == SplashType::Message);
}

void SplashEditor::apply(const ProjectSettings& settings)
{
    // Each side takes only its own settings; the close side is filled first, though neither call
    // touches the other side.
    applySide(m_close, settings.general.closeSplash);
    applySide(m_start, settings.general.startSplash);
}

void SplashEditor::applySide(Side& side, const SplashSettings& settings)
{
    setType(side, settings.type);
    side.pictureEdit->setText(settings.picture);
    // Seconds are kept as text; SplashRules interprets them when the splash runs, so any text is
    // accepted here.
    side.pictureSecondsEdit->setText(settings.pictureSeconds);
    side.pictureClosesBox->setChecked(settings.pictureClosesOnClick);
    side.messageEdit->setPlainText(settings.message);
    side.messageSecondsEdit->setText(settings.messageSeconds);
    side.messageClosesBox->setChecked(settings.messageClosesOnClick);
}

void SplashEditor::readInto(ProjectSettings& settings) const
{
    readSide(m_start, settings.general.startSplash);
    readSide(m_close, settings.general.closeSplash);
}

void SplashEditor::readSide(const Side& side, SplashSettings& settings) const
{
    settings.type = type(side);
    settings.picture = side.pictureEdit->text();
    // No check or conversion: what is typed is what the settings hold.
    settings.pictureSeconds = side.pictureSecondsEdit->text();
    settings.pictureClosesOnClick = side.pictureClosesBox->isChecked();
    settings.message = Widgets::plainText(side.messageEdit);
    settings.messageSeconds = side.messageSecondsEdit->text();
    settings.messageClosesOnClick = side.messageClosesBox->isChecked();
}

void SplashEditor::registerStyling(FocusColouring& focus, HoverStyling& hover)
{
    // Both sides register the same kinds of widgets under the settings group.
    for (Side* side : {&m_start, &m_close}) {
        focus.addField(side->pictureEdit, true);
        for (QAbstractButton* button :
             {side->choosePictureButton, side->previewPictureButton, side->previewMessageButton})
            hover.addButton(button, HoverStyling::Group::Settings);
        hover.addResetSurface(side->picturePanel, HoverStyling::Group::Settings);
        hover.addResetSurface(side->messagePanel, HoverStyling::Group::Settings);
    }
}

QString SplashEditor::startMessageText() const
{
    // Reads the start message straight from its field, whatever type is chosen.
    return Widgets::plainText(m_start.messageEdit);
}
QString SplashEditor::closeMessageText() const
{
    // The same for the close message.
    return Widgets::plainText(m_close.messageEdit);
}
