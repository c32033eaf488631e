#pragma once

#include "project/core/SplashSettings.h"
#include "splash/core/SplashRules.h"

#include <QDialog>
#include <functional>

class QTextEdit;
class QTimer;

// A message splash: a borderless 310 x 150 window that shows a few centred, bold lines. The
// start and the close message windows are alike in everything but the settings they read.
//
// It stays the seconds of its settings, or until its text is clicked where that is allowed; any
// other request to close it, the desktop's close command included, is refused. Created once,
// hidden between showings; each showing counts its seconds from 0.
class MessageSplash : public QDialog {
    Q_OBJECT
public:
    // The settings the window reads at every tick and every click: seconds and close-on-click.
    using SettingsSource = std::function<SplashSettings()>;

    // The start message shows when a book opens, the close message when it closes.
    explicit MessageSplash(SplashRole role, QWidget* parent = nullptr);

    void setSettingsSource(SettingsSource source) { m_settings = std::move(source); }
    // Copies the message into the text area and shows the window modally; returns when it has
    // closed.
    void showMessage(const QString& text);
    void setMessage(const QString& text);

    QTextEdit* textArea() const { return m_textArea; }
    int ticks() const { return m_ticks; }
    bool timerRunning() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onTick();
    void onTextClicked();

private:
    void buildTextArea(QWidget* frame);
    SplashSettings settings() const;
    void closeNow();

    SettingsSource m_settings;
    QWidget* m_topStrip;
    QWidget* m_bottomStrip;
    QTextEdit* m_textArea;
    QTimer* m_closeTimer;
    int m_ticks = 0;
    bool m_closeAllowed = false;
};
