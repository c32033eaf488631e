#include "app/HeaderStrip.h"

#include "project/core/ProductInfo.h"
#include "widgets/ClickLabel.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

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
    button->setMinimumWidth(78);
    button->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; border: none; padding: 2px; }"
        "QToolButton:hover { background: rgba(255, 255, 255, 40); border-radius: 3px; }"
        "QToolButton:pressed { background: rgba(0, 0, 0, 40); }"));
    return button;
}

} // namespace

HeaderStrip::HeaderStrip(QWidget* parent)
    : QFrame(parent)
    , Image1(new QLabel(this))
    , MainLabel(new ClickLabel(ProductInfo::Name, this))
{
    setObjectName(QStringLiteral("Panel6"));
    setFixedHeight(58);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap(QStringLiteral(":/images/header.png")));
    Image1->lower();

    MainLabel->setObjectName(QStringLiteral("MainLabel"));
    QFont font = MainLabel->font();
    font.setPixelSize(30);
    font.setBold(true);
    MainLabel->setFont(font);
    MainLabel->setStyleSheet(QStringLiteral("color: white;"));
    MainLabel->setCursor(Qt::PointingHandCursor);
    MainLabel->setToolTip(ProductInfo::WebAddress);

    NewPRBut = commandButton(this, "NewPRBut", QStringLiteral("New Project"), "new");
    OpenPRBut = commandButton(this, "OpenPRBut", QStringLiteral("Open Project"), "open");
    SavPrBut = commandButton(this, "SavPrBut", QStringLiteral("Save Project"), "save");
    AbBut = commandButton(this, "AbBut", QString(), "about");
    AbBut->setMinimumWidth(0);
    AbBut->setIconSize(QSize(20, 20));
    AbBut->setToolButtonStyle(Qt::ToolButtonIconOnly);
    AbBut->setToolTip(QStringLiteral("About Quillora"));
    AbBut->setAccessibleName(QStringLiteral("About Quillora"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 2, 6, 2);
    layout->setSpacing(4);
    layout->addWidget(MainLabel);
    layout->addStretch();
    layout->addWidget(NewPRBut);
    layout->addWidget(OpenPRBut);
    layout->addWidget(SavPrBut);
    layout->addSpacing(12);
    layout->addWidget(AbBut, 0, Qt::AlignTop);

    connect(MainLabel, &ClickLabel::clicked, this, &HeaderStrip::productNameClicked);
    connect(NewPRBut, &QToolButton::clicked, this, &HeaderStrip::newProjectRequested);
    connect(OpenPRBut, &QToolButton::clicked, this, &HeaderStrip::openProjectRequested);
    connect(SavPrBut, &QToolButton::clicked, this, &HeaderStrip::saveProjectRequested);
    connect(AbBut, &QToolButton::clicked, this, &HeaderStrip::aboutRequested);
}

void HeaderStrip::setProjectCommandsEnabled(bool enabled)
{
    for (QToolButton* command : {NewPRBut, OpenPRBut, SavPrBut})
        command->setEnabled(enabled);
}

void HeaderStrip::resizeEvent(QResizeEvent* event)
{
    Image1->setGeometry(rect());
    QFrame::resizeEvent(event);
}
