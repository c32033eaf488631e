#include "splash/ui/SplashEditor.h"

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

struct SplashEditor::Names {
    const char *panel, *typeGroup, *imPanel, *imageEdit, *chooseBut, *imagePreviewBut, *imageCount,
        *imageUpDown, *imageClick, *mesPanel, *memo, *mesPreviewBut, *mesCount, *mesUpDown,
        *mesClick;
};

namespace {

const QString StartOptions = QStringLiteral("Start options");
const QString CloseOptions = QStringLiteral("Close options");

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
    field->setFixedWidth(34);
    grid->addWidget(Widgets::label(parent, QStringLiteral("Seconds to stay..."), field), row, 0);
    upDown = new UpDown(field, 0, 100, parent);
    upDown->setObjectName(QString::fromLatin1(upDownName));
    auto* box = new QHBoxLayout;
    box->setSpacing(1);
    box->addWidget(field);
    box->addWidget(upDown);
    box->addStretch();
    grid->addLayout(box, row, 1);
}

QGridLayout* tightGrid(QWidget* widget)
{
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
    , m_slashBox(new SplashSelector(this))
{
    setObjectName(QStringLiteral("SplashGroup"));
    m_slashBox->setObjectName(QStringLiteral("SlashBox"));
    m_slashBox->addItems({StartOptions, CloseOptions});
    m_slashBox->setAccessibleName(QStringLiteral("Splash options shown"));
    connect(m_slashBox, &QComboBox::currentIndexChanged, this, &SplashEditor::SlashBoxChange);

    buildSide(m_start, {"StSplPanel", "StTypeGroup", "StImPanel", "StSpEdit", "StSpBut",
                        "PrevewBut", "StCount", "UpDown3", "StrtBox", "StMesPanel", "StMemo",
                        "PMesBut", "StMesCount", "UpDown6", "StMesBox"});
    buildSide(m_close, {"ClsSplPanel", "ClsTypeGroup", "ClsImPanel", "ClsSpEdit", "ClsSpBut",
                        "ClsPrBut", "ClsCount", "UpDown4", "ClsBox", "ClsMesPanel", "ClsMemo",
                        "ClPrBut", "ClsMesCount", "UpDown5", "ClsMesBox"});
    m_start.memo->setPlainText(ProductInfo::greetingText());
    m_close.memo->setPlainText(ProductInfo::defaultCloseMessage());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(5, 4, 5, 4);
    grid->setVerticalSpacing(3);
    grid->addWidget(m_slashBox, 0, 0);
    grid->addWidget(m_start.panel, 1, 0);
    grid->addWidget(m_close.panel, 1, 0);
    grid->setRowStretch(1, 1);

    selectStartOptions(true);
    setType(m_start, SplashType::None);
    setType(m_close, SplashType::None);

    connect(m_start.chooseBut, &QPushButton::clicked, this, &SplashEditor::StSpButClick);
    connect(m_close.chooseBut, &QPushButton::clicked, this, &SplashEditor::ClsSpButClick);
    connect(m_start.imagePreviewBut, &QPushButton::clicked, this,
            [this] { emit imagePreviewRequested(SplashRole::Start); });
    connect(m_close.imagePreviewBut, &QPushButton::clicked, this,
            [this] { emit imagePreviewRequested(SplashRole::Close); });
    connect(m_start.mesPreviewBut, &QPushButton::clicked, this,
            [this] { emit messagePreviewRequested(SplashRole::Start); });
    connect(m_close.mesPreviewBut, &QPushButton::clicked, this,
            [this] { emit messagePreviewRequested(SplashRole::Close); });
}

void SplashEditor::StSpButClick()
{
    chooseImage(m_start);
}

void SplashEditor::ClsSpButClick()
{
    chooseImage(m_close);
}

// The picture is only named here; the preview opens it.
void SplashEditor::chooseImage(Side& side)
{
    if (const auto file = PictureFormats::chooseFile(
            m_prompts, QStringLiteral("Select an image for Ebook Splash..."),
            PictureFormats::imageFilter()))
        side.imageEdit->setText(*file);
}

SplashSettings SplashEditor::settingsOf(SplashRole role) const
{
    SplashSettings settings;
    readSide(role == SplashRole::Start ? m_start : m_close, settings);
    return settings;
}

void SplashEditor::buildSide(Side& side, const Names& names)
{
    side.panel = panel(this, names.panel);
    auto* layout = new QVBoxLayout(side.panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    side.typeGroup = Widgets::group(side.panel, names.typeGroup, QStringLiteral("Type"));
    side.types = new QButtonGroup(side.typeGroup);
    auto* typeRow = new QHBoxLayout(side.typeGroup);
    typeRow->setContentsMargins(4, 0, 2, 2);
    typeRow->setSpacing(2);
    int id = 0;
    for (const QString& item :
         {QStringLiteral("None"), QStringLiteral("Image"), QStringLiteral("Message")}) {
        auto* radio = new QRadioButton(item, side.typeGroup);
        side.types->addButton(radio, id++);
        typeRow->addWidget(radio);
    }
    connect(side.types, &QButtonGroup::idToggled, this, [this, &side](int, bool on) {
        if (on)
            typeGroupClick(side);
    });
    layout->addWidget(side.typeGroup);

    auto* options = new QGridLayout;
    options->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(options);
    layout->addStretch(1);

    side.imPanel = panel(side.panel, names.imPanel);
    auto* im = tightGrid(side.imPanel);
    side.imageEdit = Widgets::lineEdit(side.imPanel, names.imageEdit);
    side.imageEdit->setReadOnly(true);
    // Both sides look alike; a screen reader tells them apart by these.
    const QString role = &side == &m_start ? QStringLiteral("start") : QStringLiteral("close");
    side.imageEdit->setAccessibleName(QStringLiteral("The %1 splash picture").arg(role));
    side.chooseBut = button(side.imPanel, names.chooseBut, QStringLiteral(">>"));
    side.chooseBut->setAccessibleName(QStringLiteral("Choose the %1 splash picture").arg(role));
    side.chooseBut->setFixedWidth(28);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->setSpacing(2);
    pictureRow->addWidget(side.imageEdit);
    pictureRow->addWidget(side.chooseBut);
    im->addLayout(pictureRow, 0, 0, 1, 2);
    addSeconds(im, 1, side.imPanel, names.imageCount, names.imageUpDown, side.imageCount,
               side.imageUpDown);
    side.imageClick = checkBox(side.imPanel, names.imageClick, QStringLiteral("Close on click"));
    side.imagePreviewBut = button(side.imPanel, names.imagePreviewBut, QStringLiteral("Preview"));
    im->addWidget(side.imageClick, 2, 0);
    im->addWidget(side.imagePreviewBut, 2, 1);
    im->setRowStretch(3, 1);

    side.mesPanel = panel(side.panel, names.mesPanel);
    auto* mes = tightGrid(side.mesPanel);
    side.memo = new QTextEdit(side.mesPanel);
    side.memo->setObjectName(QString::fromLatin1(names.memo));
    side.memo->setAcceptRichText(false);
    side.memo->setTabChangesFocus(true);
    side.memo->setMinimumHeight(64);
    side.memo->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    mes->addWidget(Widgets::label(side.mesPanel, QStringLiteral("Custom message text"), side.memo),
                   0, 0, 1, 2);
    mes->addWidget(side.memo, 1, 0, 1, 2);
    addSeconds(mes, 2, side.mesPanel, names.mesCount, names.mesUpDown, side.mesCount,
               side.mesUpDown);
    side.mesClick = checkBox(side.mesPanel, names.mesClick, QStringLiteral("Close on click"));
    side.mesPreviewBut = button(side.mesPanel, names.mesPreviewBut, QStringLiteral("Preview"));
    mes->addWidget(side.mesClick, 3, 0);
    mes->addWidget(side.mesPreviewBut, 3, 1);
    mes->setRowStretch(1, 1);

    options->addWidget(side.imPanel, 0, 0);
    options->addWidget(side.mesPanel, 0, 0);
}

void SplashEditor::selectStartOptions(bool runHandler)
{
    const QSignalBlocker blocker(runHandler ? nullptr : m_slashBox);
    m_slashBox->setCurrentIndex(0);
    m_slashBox->setEditText(StartOptions);
    if (runHandler)
        SlashBoxChange();
}

void SplashEditor::SlashBoxChange()
{
    // The selector changes its entry only when one is picked; typed text leaves it as it was.
    const bool showStart = m_slashBox->currentIndex() == 0;
    (showStart ? m_close : m_start).panel->hide();
    (showStart ? m_start : m_close).panel->show();
}

SplashType SplashEditor::type(const Side& side) const
{
    return static_cast<SplashType>(std::max(0, side.types->checkedId()));
}

void SplashEditor::setType(Side& side, SplashType type)
{
    side.types->button(static_cast<int>(type))->setChecked(true);
    typeGroupClick(side);
}

void SplashEditor::typeGroupClick(Side& side)
{
    const SplashType current = type(side);
    side.imPanel->setVisible(current == SplashType::Image);
    side.mesPanel->setVisible(current == SplashType::Message);
}

void SplashEditor::apply(const ProjectSettings& settings)
{
    applySide(m_close, settings.general.close);
    applySide(m_start, settings.general.start);
}

void SplashEditor::applySide(Side& side, const SplashSettings& settings)
{
    setType(side, settings.type);
    side.imageEdit->setText(settings.imageName);
    side.imageCount->setText(settings.imageCount);
    side.imageClick->setChecked(settings.imageClick);
    side.memo->setPlainText(settings.messText);
    side.mesCount->setText(settings.messCount);
    side.mesClick->setChecked(settings.messClick);
}

void SplashEditor::readInto(ProjectSettings& settings) const
{
    readSide(m_start, settings.general.start);
    readSide(m_close, settings.general.close);
}

void SplashEditor::readSide(const Side& side, SplashSettings& settings) const
{
    settings.type = type(side);
    settings.imageName = side.imageEdit->text();
    settings.imageCount = side.imageCount->text();
    settings.imageClick = side.imageClick->isChecked();
    settings.messText = Widgets::plainText(side.memo);
    settings.messCount = side.mesCount->text();
    settings.messClick = side.mesClick->isChecked();
}

void SplashEditor::registerStyling(FocusColouring& focus, HoverStyling& hover)
{
    for (Side* side : {&m_start, &m_close}) {
        focus.addField(side->imageEdit, true);
        for (QAbstractButton* button :
             {side->chooseBut, side->imagePreviewBut, side->mesPreviewBut})
            hover.addButton(button, HoverStyling::Group::Settings);
        hover.addResetSurface(side->imPanel, HoverStyling::Group::Settings);
        hover.addResetSurface(side->mesPanel, HoverStyling::Group::Settings);
    }
}

QString SplashEditor::startMemoText() const
{
    return Widgets::plainText(m_start.memo);
}
QString SplashEditor::closeMemoText() const
{
    return Widgets::plainText(m_close.memo);
}
