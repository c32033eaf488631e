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
    , ClsTimer(new QTimer(this))
{
    const bool start = role == SplashRole::Start;
    setObjectName(start ? QStringLiteral("SlpStMesForm") : QStringLiteral("SlpMesForm"));
    setAccessibleName(start ? QStringLiteral("Start message") : QStringLiteral("Close message"));
    setModal(true);
    setFixedSize(310, 150);

    auto* panel3 = new QFrame(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel3->setLineWidth(2);
    Panel1 = new QWidget(panel3);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(25);
    Panel1->setFocusPolicy(Qt::StrongFocus);
    Panel2 = new QWidget(panel3);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(25);

    // Read-only text on the window's colour, centred, bold and wrapped, without a caret, a scroll
    // bar or a place in the Tab order; a screen reader still reads it as text.
    Memo1 = new QTextEdit(panel3);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(accessibleName());
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::NoTextInteraction);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QTextEdit::WidgetWidth);
    Memo1->viewport()->setCursor(Qt::ArrowCursor);
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    Memo1->setPalette(palette);
    Memo1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    QFont bold = Memo1->font();
    bold.setBold(true);
    Memo1->setFont(bold);
    Memo1->viewport()->installEventFilter(this);

    auto* inner = new QVBoxLayout(panel3);
    inner->setContentsMargins(2, 2, 2, 2);
    inner->setSpacing(0);
    inner->addWidget(Panel1);
    inner->addWidget(Memo1, 1);
    inner->addWidget(Panel2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->addWidget(panel3);

    ClsTimer->setInterval(SplashRules::tickInterval());
    connect(ClsTimer, &QTimer::timeout, this, &MessageSplash::ClsTimerTimer);
}

void MessageSplash::setMessage(const QString& text)
{
    Memo1->setPlainText(text);
}

void MessageSplash::showMessage(const QString& text)
{
    setMessage(text);
    exec();
}

bool MessageSplash::timerRunning() const
{
    return ClsTimer->isActive();
}

SplashSettings MessageSplash::settings() const
{
    return m_settings ? m_settings() : SplashSettings{};
}

void MessageSplash::showEvent(QShowEvent* event)
{
    // Placed at the centre of the desktop when first shown; its size never changes after.
    if (!testAttribute(Qt::WA_Moved))
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center());
    CloseAllowed = false;
    m_ticks = 0;
    if (SplashRules::messageStartsTimer(settings().messageSeconds))
        ClsTimer->start();
    Panel1->setFocus();
    QDialog::showEvent(event);
}

void MessageSplash::ClsTimerTimer()
{
    ++m_ticks;
    if (SplashRules::tickCloses(m_ticks, settings().messageSeconds))
        closeNow();
}

void MessageSplash::Memo1Click()
{
    const SplashSettings now = settings();
    if (SplashRules::messageClickCloses(now.messageSeconds, now.messageClosesOnClick))
        closeNow();
}

void MessageSplash::closeNow()
{
    CloseAllowed = true;
    close();
}

bool MessageSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Memo1Click();
    return QDialog::eventFilter(watched, event);
}

// Escape, the desktop's close command and close() all end here; only the timer and an allowed
// click let the window go.
void MessageSplash::closeEvent(QCloseEvent* event)
{
    if (!CloseAllowed) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void MessageSplash::reject()
{
    if (!CloseAllowed)
        return;
    ClsTimer->stop();
    m_ticks = 0;
    QDialog::reject();
}
