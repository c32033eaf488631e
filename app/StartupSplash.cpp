/*
 * A frameless modal splash showing a picture, with a bold blue hint laid over its lower part. It
 * closes through accept() when the picture is clicked or on the third timer tick after it was
 * shown. Both ways reach done(), which stops the timer and notes the close in the start-up trace.
 */
#include "app/StartupSplash.h"

#include "app/StartupTrace.h"
#include "splash/core/SplashRules.h"
#include "widgets/ClickLabel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

StartupSplash::StartupSplash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_picture(new ClickLabel(this))
    , m_clickHint(new QLabel(QStringLiteral("Click to continue..."), this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("OpSForm"));
    // One pixel taller than the picture, which is 232 high.
    setFixedSize(350, 233);
    setModal(true);

    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setGeometry(0, 0, 350, 232);
    m_picture->setPixmap(QPixmap(QStringLiteral(":/images/splash.png")));
    m_picture->setCursor(Qt::PointingHandCursor);

    m_clickHint->setObjectName(QStringLiteral("Label1"));
    QFont font = m_clickHint->font();
    font.setBold(true);
    font.setPixelSize(13);
    m_clickHint->setFont(font);
    QPalette palette = m_clickHint->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    m_clickHint->setPalette(palette);
    // Only the words themselves ignore clicks; the picture around them, on either side included,
    // closes the splash.
    m_clickHint->adjustSize();
    // Centres the hint across the width and on y = 210; a hint 120 by 16 pixels lands at (115,
    // 202).
    m_clickHint->move((width() - m_clickHint->width()) / 2, 210 - m_clickHint->height() / 2);

    // Centred on the whole screen, not on its available area.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    connect(m_picture, &ClickLabel::clicked, this, &QDialog::accept);
    connect(m_timer, &QTimer::timeout, this, &StartupSplash::onTick);
    m_timer->start(tickInterval());
}

int StartupSplash::tickInterval()
{
    return SplashRules::tickInterval();
}

void StartupSplash::showEvent(QShowEvent* event)
{
    // The count restarts at each show, so ticks counted before the splash appears do not shorten
    // its time on screen.
    m_ticks = 0;
    StartupTrace::note(QStringLiteral("OpSForm shown"));
    QDialog::showEvent(event);
}

void StartupSplash::onTick()
{
    // It closes on the third tick, however long the tick interval is.
    if (++m_ticks >= 3)
        accept();
}

void StartupSplash::done(int result)
{
    // Once closed the splash stays hidden for good; its timer has nothing more to do.
    m_timer->stop();
    StartupTrace::note(QStringLiteral("OpSForm closed"));
    QDialog::done(result);
}
