#include "app/StartupSplash.h"

#include "app/StartupTrace.h"
#include "splash/core/SplashRules.h"
#include "widgets/ClickLabel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

StartupSplash::StartupSplash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , Image1(new ClickLabel(this))
    , Label1(new QLabel(QStringLiteral("Click to continue..."), this))
    , Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("OpSForm"));
    setFixedSize(350, 233);
    setModal(true);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 350, 232);
    Image1->setPixmap(QPixmap(QStringLiteral(":/images/splash.png")));
    Image1->setCursor(Qt::PointingHandCursor);

    Label1->setObjectName(QStringLiteral("Label1"));
    QFont font = Label1->font();
    font.setBold(true);
    font.setPixelSize(13);
    Label1->setFont(font);
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(palette);
    // Only the words themselves ignore clicks; the picture around them, on either side included,
    // closes the splash.
    Label1->adjustSize();
    Label1->move((width() - Label1->width()) / 2, 210 - Label1->height() / 2);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    connect(Image1, &ClickLabel::clicked, this, &StartupSplash::Image1Click);
    connect(Timer1, &QTimer::timeout, this, &StartupSplash::Timer1Timer);
    Timer1->start(tickInterval());
}

int StartupSplash::tickInterval()
{
    return SplashRules::tickInterval();
}

void StartupSplash::showEvent(QShowEvent* event)
{
    m_ticks = 0;
    StartupTrace::note(QStringLiteral("OpSForm shown"));
    QDialog::showEvent(event);
}

void StartupSplash::Timer1Timer()
{
    if (++m_ticks >= 3)
        accept();
}

void StartupSplash::Image1Click()
{
    accept();
}

void StartupSplash::done(int result)
{
    // Once closed the splash stays hidden for good; its timer has nothing more to do.
    Timer1->stop();
    StartupTrace::note(QStringLiteral("OpSForm closed"));
    QDialog::done(result);
}
