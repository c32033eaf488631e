#include "app/OptionsTab.h"

#include "platform/core/Desktop.h"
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
    field->setMaxLength(4);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), field));
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->setFixedWidth(38);
}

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
    m_splash = new SplashEditor(platform.prompts, this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    QWidget* first = buildFirstColumn();
    first->setFixedWidth(182);
    QWidget* second = buildSecondColumn();
    second->setFixedWidth(172);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(m_splash, 1);

    m_icon = std::make_unique<PicturePicker>(
        platform, IcImag, QImage(QStringLiteral(":/images/book-icon.png")), QSize(32, 32));

    connect(AboutMemo, &LinkTextEdit::linkClicked, this, &OptionsTab::AboutMemoURLClick);
    connect(CaptionEdit, &QLineEdit::textChanged, this, &OptionsTab::captionChanged);
    connect(MaxBukBox, &QCheckBox::toggled, this, &OptionsTab::MaxBukBoxClick);
    connect(LoadIconB, &QPushButton::clicked, this, &OptionsTab::LoadIconBClick);
    connect(ClIcBut, &QPushButton::clicked, this, &OptionsTab::ClIcButClick);
}

QWidget* OptionsTab::buildFirstColumn()
{
    auto* box = new QWidget(this);
    auto* layout = column(box);

    CaptionEdit = lineEdit(box, "CaptionEdit", QStringLiteral("Input new EBook caption here"));
    layout->addWidget(Widgets::label(box, QStringLiteral("Title of new Ebook"), CaptionEdit));
    layout->addWidget(CaptionEdit);

    IconGroup = group(box, "IconGroup", QStringLiteral("EBook Icon"));
    IcImag = new QLabel(IconGroup);
    IcImag->setObjectName(QStringLiteral("IcImag"));
    IcImag->setFixedSize(36, 36);
    IcImag->setAlignment(Qt::AlignCenter);
    IcImag->setAccessibleName(QStringLiteral("Ebook icon"));
    LoadIconB = button(IconGroup, "LoadIconB", QStringLiteral("Load"),
                       QStringLiteral("Select the icon to new EBook"));
    ClIcBut = button(IconGroup, "ClIcBut", QStringLiteral("Clear"));
    // The logo has a Load and a Clear of its own; a screen reader tells the pairs apart by these.
    LoadIconB->setAccessibleDescription(QStringLiteral("Load the Ebook icon"));
    ClIcBut->setAccessibleDescription(QStringLiteral("Clear the Ebook icon"));
    auto* iconRow = new QHBoxLayout(IconGroup);
    iconRow->setContentsMargins(6, 2, 6, 4);
    iconRow->addWidget(IcImag);
    iconRow->addWidget(LoadIconB);
    iconRow->addWidget(ClIcBut);
    layout->addWidget(IconGroup);

    auto* other = group(box, "OtherGroup", QStringLiteral("Other"));
    PNBox = checkBox(other, "PNBox", QStringLiteral("Show page title in titlebar"),
                     QStringLiteral("Put pages titles in Ebook caption"));
    PopOkBox = checkBox(other, "PopOkBox", QStringLiteral("Allow right-click menu"),
                        QStringLiteral("Allow user to use popup menu of browser (NOT SECURE)"));
    auto* otherLayout = new QVBoxLayout(other);
    otherLayout->setContentsMargins(6, 2, 6, 4);
    otherLayout->setSpacing(2);
    otherLayout->addWidget(PNBox);
    otherLayout->addWidget(PopOkBox);
    layout->addWidget(other);

    auto* display = group(box, "DisplayGroup", QStringLiteral("Display"));
    WEdit = lineEdit(display, "WEdit", QStringLiteral("EBook custom width"));
    HEdit = lineEdit(display, "HEdit", QStringLiteral("EBook custom height"));
    makeSizeField(WEdit);
    makeSizeField(HEdit);
    HEdit->setAccessibleName(QStringLiteral("Default height"));
    MaxBukBox = checkBox(display, "MaxBukBox", QStringLiteral("Maximize EBook on start"),
                         QStringLiteral("Maximize EBook then in started"));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(3);
    sizeRow->addWidget(Widgets::label(display, QStringLiteral("Default size"), WEdit));
    WEdit->setAccessibleName(QStringLiteral("Default width"));
    sizeRow->addWidget(WEdit);
    sizeRow->addWidget(new QLabel(QStringLiteral("x"), display));
    sizeRow->addWidget(HEdit);
    sizeRow->addStretch();
    auto* displayLayout = new QVBoxLayout(display);
    displayLayout->setContentsMargins(6, 2, 6, 4);
    displayLayout->setSpacing(2);
    displayLayout->addLayout(sizeRow);
    displayLayout->addWidget(MaxBukBox);
    layout->addWidget(display);
    layout->addStretch();
    return box;
}

QWidget* OptionsTab::buildSecondColumn()
{
    auto* box = new QWidget(this);
    auto* layout = column(box);

    auto* about = group(box, "AboutGroup", QStringLiteral("About box text"));
    AboutMemo = new LinkTextEdit(about);
    AboutMemo->setObjectName(QStringLiteral("AboutMemo"));
    AboutMemo->setAccessibleName(QStringLiteral("About box text"));
    MailBox = checkBox(about, "MailBox", QStringLiteral("E-mail"));
    MailEdit = lineEdit(about, "MailEdit");
    MailEdit->setAccessibleName(QStringLiteral("E-mail address"));
    URLBox = checkBox(about, "URLBox", QStringLiteral("URL"));
    URlEdit = lineEdit(about, "URlEdit");
    URlEdit->setAccessibleName(QStringLiteral("Web address"));
    auto* aboutLayout = new QGridLayout(about);
    aboutLayout->setContentsMargins(6, 2, 6, 4);
    aboutLayout->setVerticalSpacing(3);
    aboutLayout->addWidget(AboutMemo, 0, 0);
    aboutLayout->addWidget(MailBox, 1, 0);
    aboutLayout->addWidget(MailEdit, 2, 0);
    aboutLayout->addWidget(URLBox, 3, 0);
    aboutLayout->addWidget(URlEdit, 4, 0);
    aboutLayout->setRowStretch(0, 1);
    layout->addWidget(about, 1);

    auto* navigation = group(box, "NavigationGroup", QStringLiteral("Navigation type"));
    AsBrBut = Widgets::radio(
        navigation, "AsBrBut", QStringLiteral("Browser"),
        QStringLiteral("Navigate in EBook by page links (buttons <BACK>&<FORWARD>)"));
    SecBut = Widgets::radio(
        navigation, "SecBut", QStringLiteral("Sequence"),
        QStringLiteral("Navigate in EBook by custom sequence (buttons <BACK>&<FORWARD>)"));
    auto* navigationLayout = new QHBoxLayout(navigation);
    navigationLayout->setContentsMargins(6, 2, 6, 4);
    navigationLayout->addWidget(AsBrBut);
    navigationLayout->addWidget(SecBut);
    layout->addWidget(navigation);
    return box;
}

QString OptionsTab::apply(const ProjectSettings& settings)
{
    const auto& general = settings.general;
    CaptionEdit->setText(general.bookTitle);
    const QString iconError = m_icon->setPath(general.icon);

    PNBox->setChecked(general.pageTitleInCaption);
    PopOkBox->setChecked(general.contextMenuAllowed);
    (general.browserNavigation ? AsBrBut : SecBut)->setChecked(true);
    MaxBukBox->setChecked(general.openMaximized);
    if (!general.openMaximized) {
        WEdit->setText(general.windowWidth);
        HEdit->setText(general.windowHeight);
    }

    AboutMemo->clear();
    AboutMemo->setPlainText(general.aboutText);
    // Long addresses show from their start, not scrolled to the caret at their end.
    MailEdit->setText(general.email);
    MailEdit->setCursorPosition(0);
    URlEdit->setText(general.webAddress);
    URlEdit->setCursorPosition(0);
    MailBox->setChecked(general.showEmail);
    URLBox->setChecked(general.showWebAddress);

    m_splash->selectStartOptions(true);
    m_splash->apply(settings);
    return iconError;
}

void OptionsTab::readInto(ProjectSettings& settings) const
{
    auto& general = settings.general;
    general.bookTitle = CaptionEdit->text();
    general.icon = m_icon->path();
    general.pageTitleInCaption = PNBox->isChecked();
    general.contextMenuAllowed = PopOkBox->isChecked();
    general.browserNavigation = AsBrBut->isChecked();
    general.openMaximized = MaxBukBox->isChecked();
    general.windowWidth = WEdit->text();
    general.windowHeight = HEdit->text();
    general.aboutText = Widgets::plainText(AboutMemo);
    general.email = MailEdit->text();
    general.webAddress = URlEdit->text();
    general.showEmail = MailBox->isChecked();
    general.showWebAddress = URLBox->isChecked();
    m_splash->readInto(settings);
}

void OptionsTab::registerStyling(FocusColouring& focus, HoverStyling& hover)
{
    for (QLineEdit* field : {CaptionEdit, WEdit, HEdit})
        focus.addField(field, true);
    for (QLineEdit* field : {URlEdit, MailEdit})
        focus.addField(field, false);
    for (QAbstractButton* button : {LoadIconB, ClIcBut})
        hover.addButton(button, HoverStyling::Group::Settings);
    for (QWidget* surface : {static_cast<QWidget*>(this), static_cast<QWidget*>(CaptionEdit),
                             static_cast<QWidget*>(IconGroup)})
        hover.addResetSurface(surface, HoverStyling::Group::Settings);
    m_splash->registerStyling(focus, hover);
}

bool OptionsTab::holdsValidSettings() const
{
    return optionsPassCheck(CaptionEdit->text(), WEdit->text(), HEdit->text());
}

void OptionsTab::MaxBukBoxClick()
{
    const bool maximized = MaxBukBox->isChecked();
    if (maximized) {
        WEdit->setText(ProjectSettings::DefaultWidth);
        HEdit->setText(ProjectSettings::DefaultHeight);
    }
    WEdit->setEnabled(!maximized);
    HEdit->setEnabled(!maximized);
}

void OptionsTab::LoadIconBClick()
{
    m_icon->choose(QStringLiteral("Select an icon for Ebook..."), PictureFormats::iconFilter());
}

void OptionsTab::ClIcButClick()
{
    m_icon->clear();
}
OptionsTab::~OptionsTab() = default;

void OptionsTab::AboutMemoURLClick(const QString& address)
{
    m_platform.desktop.open(address);
}
