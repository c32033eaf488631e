#include "splash/ui/PictureSplash.h"

#include "widgets/ClickLabel.h"

#include <QGuiApplication>
#include <QMovie>
#include <QScreen>
#include <QTimer>

// A dialog, not a splash screen, to the window manager: openbox, for one, offers no close
// command for a splash screen, so Alt+F4 would leave the reader waiting out its seconds.
PictureSplash::PictureSplash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_pictureLabel(new ClickLabel(this))
    , m_closeTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("SpForm"));
    setModal(true);
    m_pictureLabel->setObjectName(QStringLiteral("SpImage"));
    m_pictureLabel->setScaledContents(true);
    m_closeTimer->setInterval(SplashRules::tickInterval());
    connect(m_closeTimer, &QTimer::timeout, this, &PictureSplash::onTick);
    connect(m_pictureLabel, &ClickLabel::clicked, this, &PictureSplash::onPictureClicked);
}

void PictureSplash::openImageSplash(SplashRole role, const QImage& picture,
                                    const QString& animation)
{
    m_role = role;
    setAccessibleName(role == SplashRole::Start ? QStringLiteral("Start splash")
                                                : QStringLiteral("Close splash"));
    m_pictureLabel->setAccessibleName(accessibleName());
    delete m_movie;
    m_movie = nullptr;
    m_pictureSize = picture.size();
    if (!animation.isEmpty()) {
        auto* movie = new QMovie(animation, QByteArray("gif"), this);
        if (movie->isValid() && movie->frameCount() > 1) {
            m_movie = movie;
            m_pictureLabel->setMovie(m_movie);
            m_movie->start();
        } else {
            delete movie;
        }
    }
    if (!m_movie)
        m_pictureLabel->setPixmap(QPixmap::fromImage(picture));
    open();
}

void PictureSplash::showImageSplash(SplashRole role, const QImage& picture,
                                    const QString& animation)
{
    openImageSplash(role, picture, animation);
    exec();
}

SplashSettings PictureSplash::settings() const
{
    return m_settings ? m_settings(m_role) : SplashSettings{};
}

// The window takes the picture's size, or the screen's where the picture is larger, and stands
// at the centre of the primary screen, whatever its size at the last showing.
void PictureSplash::showEvent(QShowEvent* event)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    const QRect placed = SplashRules::imagePlacement(m_pictureSize, desktop);
    setFixedSize(placed.size());
    m_pictureLabel->setGeometry(rect());
    move(placed.topLeft());
    m_ticks = 0;
    m_closeTimer->start();
    QDialog::showEvent(event);
}

void PictureSplash::onTick()
{
    ++m_ticks;
    if (SplashRules::tickCloses(m_ticks, settings().pictureSeconds))
        close();
}

void PictureSplash::onPictureClicked()
{
    if (settings().pictureClosesOnClick)
        close();
}

// Whatever asks for it (a tick, a click, the desktop's close command), the splash closes.
void PictureSplash::done(int result)
{
    m_closeTimer->stop();
    m_ticks = 0;
    if (m_movie)
        m_movie->stop();
    QDialog::done(result);
}
