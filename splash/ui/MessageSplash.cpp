/*
 * Builds and runs the modal message splash: a sunken frame holding a focusable top strip, a
 * read-only centred text area and a bottom strip. Each showing resets the tick counter and the
 * close permission, then may start a timer whose ticks are checked against the seconds text of the
 * current settings. A left-button release on the text may also close it. Closing goes through
 * closeNow, which raises m_closeAllowed before close(); closeEvent and reject refuse every other
 * way out, and reject stops the timer once a close is allowed.
 */
#include "splash/ui/MessageSplash.h"

#include "splash/core/SplashRules.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

MessageSplash::MessageSplash(SplashRole role, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_closeTimer(new QTimer(this))
{
    // The role only picks the object and accessible names; the settings read later come from the
    // settings source.
    const bool start = role == SplashRole::Start;
    setObjectName(start ? QStringLiteral("SlpStMesForm") : QStringLiteral("SlpMesForm"));
    setAccessibleName(start ? QStringLiteral("Start message") : QStringLiteral("Close message"));
    setModal(true);
    setFixedSize(310, 150);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Panel3"));
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    m_topStrip = new QWidget(frame);
    m_topStrip->setObjectName(QStringLiteral("Panel1"));
    m_topStrip->setFixedHeight(25);
    m_topStrip->setFocusPolicy(Qt::StrongFocus);
    m_bottomStrip = new QWidget(frame);
    m_bottomStrip->setObjectName(QStringLiteral("Panel2"));
    m_bottomStrip->setFixedHeight(25);

    buildTextArea(frame);

    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(2, 2, 2, 2);
    inner->setSpacing(0);
    inner->addWidget(m_topStrip);
    inner->addWidget(m_textArea, 1);
    inner->addWidget(m_bottomStrip);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->addWidget(frame);

    m_closeTimer->setInterval(SplashRules::tickInterval());
    connect(m_closeTimer, &QTimer::timeout, this, &MessageSplash::onTick);
}

// Read-only text on the window's colour, centred, bold and wrapped, without a caret, a scroll
// bar or a place in the Tab order; a screen reader still reads it as text.
void MessageSplash::buildTextArea(QWidget* frame)
{
    m_textArea = new QTextEdit(frame);
    m_textArea->setObjectName(QStringLiteral("Memo1"));
    m_textArea->setAccessibleName(accessibleName());
    m_textArea->setReadOnly(true);
    m_textArea->setTextInteractionFlags(Qt::NoTextInteraction);
    m_textArea->setFocusPolicy(Qt::NoFocus);
    m_textArea->setFrameShape(QFrame::NoFrame);
    m_textArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textArea->setLineWrapMode(QTextEdit::WidgetWidth);
    m_textArea->viewport()->setCursor(Qt::ArrowCursor);
    QPalette palette = m_textArea->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_textArea->setPalette(palette);
    m_textArea->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    QFont bold = m_textArea->font();
    bold.setBold(true);
    m_textArea->setFont(bold);
    // A QTextEdit receives its mouse events on its viewport, so the filter watches the viewport to
    // catch clicks on the text.
    m_textArea->viewport()->installEventFilter(this);
}

void MessageSplash::setMessage(const QString& text)
{
    m_textArea->setPlainText(text);
}

void MessageSplash::showMessage(const QString& text)
{
    setMessage(text);
    exec();
}

bool MessageSplash::timerRunning() const
{
    return m_closeTimer->isActive();
}

SplashSettings MessageSplash::settings() const
{
    // Without a source, every read gets a default-constructed SplashSettings.
    return m_settings ? m_settings() : SplashSettings{};
}

void MessageSplash::showEvent(QShowEvent* event)
{
    // Placed at the centre of the desktop when first shown; its size never changes after.
    if (!testAttribute(Qt::WA_Moved))
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center());
    // Reset at every showing, so a window that was allowed to close last time refuses again and
    // counts from 0.
    m_closeAllowed = false;
    m_ticks = 0;
    // Read at show time: with exactly "0" seconds no timer runs, and only a click can close the
    // window.
    if (SplashRules::messageStartsTimer(settings().messageSeconds))
        m_closeTimer->start();
    // The text area refuses focus, so the top strip, which takes strong focus, holds it instead.
    m_topStrip->setFocus();
    QDialog::showEvent(event);
}

void MessageSplash::onTick()
{
    ++m_ticks;
    // With 5 seconds the fifth tick brings m_ticks to 5 and closes the window; with 0 seconds the
    // first tick does.
    if (SplashRules::tickCloses(m_ticks, settings().messageSeconds))
        closeNow();
}

void MessageSplash::onTextClicked()
{
    const SplashSettings now = settings();
    if (SplashRules::messageClickCloses(now.messageSeconds, now.messageClosesOnClick))
        closeNow();
}

void MessageSplash::closeNow()
{
    // The flag must be raised before close(), because closeEvent and reject both check it.
    m_closeAllowed = true;
    close();
}

bool MessageSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textArea->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        onTextClicked();
    // The event is passed on rather than consumed, so the text area still sees the release.
    return QDialog::eventFilter(watched, event);
}

// Escape, the desktop's close command and close() all end here; only the timer and an allowed
// click let the window go.
void MessageSplash::closeEvent(QCloseEvent* event)
{
    if (!m_closeAllowed) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void MessageSplash::reject()
{
    // Escape reaches reject directly, without going through closeEvent, so it is refused here too.
    if (!m_closeAllowed)
        return;
    // QDialog::closeEvent also leads here, so the timer stops and the counter clears on every
    // allowed close.
    m_closeTimer->stop();
    m_ticks = 0;
    QDialog::reject();
}
