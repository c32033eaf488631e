#pragma once

#include "project/core/SplashSettings.h"
#include "splash/core/SplashRules.h"

#include <QDialog>
#include <QImage>
#include <functional>

class ClickLabel;
class QMovie;
class QTimer;

// The image splash a book shows when it opens or closes: a borderless window that takes the size
// of its picture (scaled down to the screen when larger), centred at every showing. It stays the
// seconds of its role's settings, or until the picture is clicked where that is allowed; the
// desktop's close command always closes it. Created once, hidden between showings.
class PictureSplash : public QDialog {
    Q_OBJECT
public:
    // The settings the window reads at every tick and every click, for the role it shows.
    using SettingsSource = std::function<SplashSettings(SplashRole)>;

    explicit PictureSplash(QWidget* parent = nullptr);

    void setSettingsSource(SettingsSource source) { m_settings = std::move(source); }
    // Shows `picture` for `role` modally and returns when the splash has closed. A GIF at
    // `animation` with more than one frame animates.
    void showImageSplash(SplashRole role, const QImage& picture, const QString& animation = {});
    // The same without waiting: the window opens modally and the call returns at once.
    void openImageSplash(SplashRole role, const QImage& picture, const QString& animation = {});

    SplashRole role() const { return m_role; }
    int ticks() const { return m_ticks; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private slots:
    void onTick();
    void onPictureClicked();

private:
    SplashSettings settings() const;

    SettingsSource m_settings;
    ClickLabel* m_pictureLabel;
    QTimer* m_closeTimer;
    QMovie* m_movie = nullptr;
    QSize m_pictureSize;
    SplashRole m_role = SplashRole::Start;
    int m_ticks = 0;
};
