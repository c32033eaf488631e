/*
 * Builds a fixed-size About dialog with a picture strip on the left and, on the right, the product
 * name, version, rights notice, two underlined clickable links and an Ok button. Clicking the web
 * link passes the link's shown text to the Desktop to open. Clicking the mail link does the same
 * with mailto: put in front, so each label's text is also the address it opens. The dialog works
 * out its position once, on the first show, and moves back there on every later show.
 */
#include "app/EditorAboutDialog.h"

#include "platform/core/Desktop.h"
#include "project/core/ProductInfo.h"
#include "widgets/ClickLabel.h"
#include "widgets/Contrast.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Underlines the label and takes its text colour from Contrast::linkOn for the label's window
// colour, so the link stands apart from its background. The pointing-hand cursor marks it as
// clickable.
ClickLabel* link(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new ClickLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Contrast::linkOn(palette.color(QPalette::Window)));
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

EditorAboutDialog::EditorAboutDialog(Desktop& desktop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("AbForm"));
    setWindowTitle(QStringLiteral("About Quillora"));
    // Fixed at 379 by 238, so the layouts below can never grow or shrink the dialog.
    setFixedSize(379, 238);

    auto* strip = new QWidget(this);
    strip->setFixedWidth(177);
    auto* picture = new QLabel(strip);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(QPixmap(QStringLiteral(":/images/about-picture.png")));
    // 165 plus the 6-pixel side margins gives the strip's 177 width, and 222 plus the 8-pixel top
    // and bottom margins gives the dialog's 238 height.
    picture->setFixedSize(165, 222);
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(6, 8, 6, 8);
    stripLayout->addWidget(picture, 0, Qt::AlignCenter);

    auto* name = new QLabel(ProductInfo::Name, this);
    QFont nameFont(QStringLiteral("Impact"));
    nameFont.setPixelSize(27);
    nameFont.setBold(true);
    nameFont.setStyleHint(QFont::SansSerif);
    name->setFont(nameFont);
    auto* rights =
        new QLabel(ProductInfo::RightsNotice + QStringLiteral(".\nAll rights reserved."), this);
    rights->setWordWrap(true);
    m_webLink = link(this, "WLabel", ProductInfo::WebAddress);
    m_mailLink = link(this, "MLabel", ProductInfo::SupportEmail);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Raised);
    m_okButton = new QPushButton(QStringLiteral("Ok"), this);
    m_okButton->setObjectName(QStringLiteral("Button1"));
    m_okButton->setDefault(true);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 8, 10, 10);
    text->setSpacing(4);
    text->addWidget(name);
    text->addWidget(new QLabel(ProductInfo::VersionLine, this));
    text->addWidget(rights);
    text->addSpacing(6);
    text->addWidget(m_webLink);
    text->addWidget(m_mailLink);
    // The stretch pushes the rule and the Ok button to the bottom, however little room the text
    // above takes.
    text->addStretch();
    text->addWidget(rule);
    text->addWidget(m_okButton, 0, Qt::AlignRight);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(strip);
    layout->addLayout(text, 1);

    connect(m_webLink, &ClickLabel::clicked, this, &EditorAboutDialog::openWebAddress);
    connect(m_mailLink, &ClickLabel::clicked, this, &EditorAboutDialog::writeMail);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void EditorAboutDialog::openWebAddress()
{
    m_desktop.open(m_webLink->text());
}

void EditorAboutDialog::writeMail()
{
    // The label shows the bare address; mailto: turns it into a mail link for the desktop to open.
    m_desktop.open(QStringLiteral("mailto:") + m_mailLink->text());
}

void EditorAboutDialog::showEvent(QShowEvent* event)
{
    // Centred over the main window the first time, then always where it first appeared, even if
    // the main window has moved since.
    if (!m_placed) {
        // The active window is tried before the parent. The anchor's centre minus the dialog's own
        // centre gives the top-left that centres the dialog over it. For example, an anchor
        // centred at (500, 400) and a 379 by 238 rect centred at (189, 118) give (311, 282).
        const QWidget* anchor = QApplication::activeWindow();
        if (!anchor)
            anchor = parentWidget();
        if (anchor)
            m_place = anchor->frameGeometry().center() - rect().center();
        // Set even when no anchor was found, so the position is worked out only once.
        m_placed = true;
    }
    move(m_place);
    QDialog::showEvent(event);
}
