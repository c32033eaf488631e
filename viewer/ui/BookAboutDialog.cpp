#include "viewer/ui/BookAboutDialog.h"

#include "platform/core/Desktop.h"
#include "widgets/ClickLabel.h"
#include "widgets/Contrast.h"
#include "widgets/LinkTextEdit.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QWindow>

namespace {

// Blue, made lighter on a dark desktop's text background, where the labels sit.
QColor linkColour()
{
    return Contrast::linkOn(QPalette().color(QPalette::Base));
}
const QColor HoverColour(0, 255, 0);

void setColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

const QString MailKind = QStringLiteral("E-mail address");
const QString WebKind = QStringLiteral("Web address");

ClickLabel* link(QWidget* parent, const char* name, QPoint place)
{
    auto* label = new ClickLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // An address is shown as written, even one that looks like markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    // On the box's button-coloured background a label would draw in the button text colour.
    label->setForegroundRole(QPalette::WindowText);
    setColour(label, linkColour());
    label->setCursor(Qt::PointingHandCursor);
    // Moves over a label are the label's own; passed on, they would reach the window's
    // background and take the hover colour straight off again.
    label->setMouseTracking(true);
    label->setAttribute(Qt::WA_NoMousePropagation);
    label->move(place);
    return label;
}

// What a screen reader says for a link: what kind of address it is, then the address.
void setLinkText(QLabel* label, const QString& kind, const QString& caption)
{
    label->setText(caption);
    label->adjustSize();
    label->setAccessibleName(kind + QStringLiteral(": ") + caption);
}

} // namespace

BookAboutDialog::BookAboutDialog(QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(282, 142);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setMouseTracking(true);

    m_aboutText = new LinkTextEdit(this);
    m_aboutText->setObjectName(QStringLiteral("AboutMemo"));
    m_aboutText->setAccessibleName(QStringLiteral("About text"));
    m_aboutText->setGeometry(0, 0, 278, 114);
    m_aboutText->setFrameShape(QFrame::NoFrame);
    m_aboutText->setReadOnly(true);
    m_aboutText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_aboutText->setBackgroundRole(QPalette::Base);
    m_aboutText->installEventFilter(this);
    m_aboutText->setPlainText(QStringLiteral("\n\nThis electronic book compiled by Quillora."));

    // Created after the text, so they are drawn over it and take the clicks there.
    m_mailLink = link(this, "Label2", {9, 75});
    m_webLink = link(this, "Label1", {9, 96});
    setLinkText(m_mailLink, MailKind, QStringLiteral("name@example.org"));
    setLinkText(m_webLink, WebKind, QStringLiteral("http://www.example.org"));
    m_mailLink->installEventFilter(this);
    m_webLink->installEventFilter(this);

    m_buttonStrip = new QFrame(this);
    m_buttonStrip->setObjectName(QStringLiteral("Panel1"));
    m_buttonStrip->setFrameShape(QFrame::NoFrame);
    m_buttonStrip->setGeometry(0, height() - 28, width(), 28);
    // The strip is not the window's background: a drag over it must not reach the window and
    // take the links' hover colour off.
    m_buttonStrip->setAttribute(Qt::WA_NoMousePropagation);

    m_okButton = new QPushButton(QStringLiteral("Ok"), m_buttonStrip);
    m_okButton->setObjectName(QStringLiteral("Button1"));
    m_okButton->setGeometry(204, 2, 75, 25);
    setTabOrder(m_okButton, m_aboutText);

    connect(m_webLink, &ClickLabel::clicked, this, &BookAboutDialog::openWebAddress);
    connect(m_mailLink, &ClickLabel::clicked, this, &BookAboutDialog::writeMail);
    connect(m_aboutText, &LinkTextEdit::linkClicked, this, &BookAboutDialog::openLink);
    connect(m_okButton, &QPushButton::clicked, this, &BookAboutDialog::accept);

    m_defaultAboutText = m_aboutText->toPlainText();
}

BookAboutDialog::BookAboutDialog(Desktop& desktop, QWidget* parent)
    : BookAboutDialog(parent)
{
    m_desktop = &desktop;
}

void BookAboutDialog::setDesktop(Desktop* desktop)
{
    m_desktop = desktop;
}

void BookAboutDialog::fill(const QString& aboutText, bool showMail, const QString& email,
                           bool showUrl, const QString& url)
{
    m_aboutText->setPlainText(aboutText.isEmpty() ? m_defaultAboutText : aboutText);
    setLinkText(m_mailLink, MailKind, email);
    setLinkText(m_webLink, WebKind, url);
    m_mailLink->setVisible(showMail);
    m_webLink->setVisible(showUrl);
}

void BookAboutDialog::showOver(QWidget* window)
{
    m_shownOver = window;
    // Kept above the reader window without becoming its child, since the reader window is
    // destroyed after every preview and the box lives on.
    winId();
    QWindow* handle = windowHandle();
    QWindow* previous = handle->transientParent();
    if (window && window->window()->windowHandle())
        handle->setTransientParent(window->window()->windowHandle());
    exec();
    handle->setTransientParent(previous);
    m_shownOver.clear();
}

std::optional<QRect> BookAboutDialog::mainWindowFrame() const
{
    if (const QWidget* parent = parentWidget())
        return parent->window()->frameGeometry();
    // Qt knows no main window: it is the oldest plain window still on screen (Qt lists them
    // oldest first), the editor's while the editor runs, ahead of the reader window opened later.
    const auto windows = QGuiApplication::topLevelWindows();
    for (const QWindow* window : windows)
        if (window->isTopLevel() && window->isVisible() && window->type() == Qt::Window &&
            window != windowHandle())
            return window->frameGeometry();
    if (m_shownOver)
        return m_shownOver->window()->frameGeometry();
    return std::nullopt;
}

void BookAboutDialog::showEvent(QShowEvent* event)
{
    if (const std::optional<QRect> anchor = mainWindowFrame())
        move(anchor->center() - frameGeometry().center() + pos());
    QDialog::showEvent(event);
}

bool BookAboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && (watched == m_webLink || watched == m_mailLink))
        setColour(static_cast<QLabel*>(watched), HoverColour);
    else if (event->type() == QEvent::FocusIn && watched == m_aboutText)
        keepFocusOnOk();
    return QDialog::eventFilter(watched, event);
}

void BookAboutDialog::mouseMoveEvent(QMouseEvent* event)
{
    // Only moves over the window's own background arrive here; the text, the strip and the
    // labels keep theirs.
    setColour(m_webLink, linkColour());
    setColour(m_mailLink, linkColour());
    QDialog::mouseMoveEvent(event);
}

void BookAboutDialog::keepFocusOnOk()
{
    // The text is only for reading: the focus stays on Ok, so Enter and Escape keep closing.
    m_okButton->setFocus(Qt::OtherFocusReason);
}

void BookAboutDialog::openLink(const QString& target)
{
    if (m_desktop)
        m_desktop->open(target);
}

void BookAboutDialog::openWebAddress()
{
    openLink(m_webLink->text());
}

void BookAboutDialog::writeMail()
{
    openLink(QStringLiteral("mailto:") + m_mailLink->text());
}
