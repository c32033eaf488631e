#pragma once

#include "project/core/ProjectSettings.h"
#include "splash/core/SplashRules.h"

#include <QGroupBox>

class FocusColouring;
class HoverStyling;
class Prompts;
class QButtonGroup;
class QCheckBox;
class SplashSelector;
class QLineEdit;
class QPushButton;
class QTextEdit;
class UpDown;

// The group "Splash window" of the Options tab: the start and close splash settings, of which
// one set is shown at a time, each with its image or message options.
class SplashEditor : public QGroupBox {
    Q_OBJECT
public:
    // The options of one splash; the start and the close splash are built alike.
    struct Side {
        QWidget* panel = nullptr;
        QGroupBox* typeGroup = nullptr;
        QButtonGroup* types = nullptr;
        QWidget* picturePanel = nullptr;
        QLineEdit* pictureEdit = nullptr;
        QPushButton* choosePictureButton = nullptr;
        QPushButton* previewPictureButton = nullptr;
        QLineEdit* pictureSecondsEdit = nullptr;
        UpDown* pictureSecondsArrows = nullptr;
        QCheckBox* pictureClosesBox = nullptr;
        QWidget* messagePanel = nullptr;
        QTextEdit* messageEdit = nullptr;
        QPushButton* previewMessageButton = nullptr;
        QLineEdit* messageSecondsEdit = nullptr;
        UpDown* messageSecondsArrows = nullptr;
        QCheckBox* messageClosesBox = nullptr;
    };

    explicit SplashEditor(Prompts& prompts, QWidget* parent = nullptr);

    // Shows the start options, as at start-up. `runHandler` false selects without the change
    // handler, as the first activation does.
    void selectStartOptions(bool runHandler);
    // Shows the options of the splash the drop-down has picked, and hides the other's.
    void showChosenOptions();

    SplashType type(const Side& side) const;
    void setType(Side& side, SplashType type);

    // The close splash first, then the start splash: the order a new project takes.
    void apply(const ProjectSettings& settings);
    void readInto(ProjectSettings& settings) const;
    void registerStyling(FocusColouring& focus, HoverStyling& hover);

    // The settings of the start or the close splash as the controls hold them now.
    SplashSettings settingsOf(SplashRole role) const;

    // The message texts as the fields hold them, saved or not.
    QString startMessageText() const;
    QString closeMessageText() const;

    Side& startSide() { return m_start; }
    Side& closeSide() { return m_close; }

signals:
    // "Preview" of the picture or the message options of a splash.
    void imagePreviewRequested(SplashRole role);
    void messagePreviewRequested(SplashRole role);

public slots:
    void chooseStartPicture();
    void chooseClosePicture();

private:
    struct Names;
    void choosePicture(Side& side);
    void buildSide(Side& side, const Names& names);
    QWidget* buildTypeGroup(Side& side, const Names& names);
    QWidget* buildPicturePanel(Side& side, const Names& names);
    QWidget* buildMessagePanel(Side& side, const Names& names);
    void showTypeOptions(Side& side);
    void applySide(Side& side, const SplashSettings& settings);
    void readSide(const Side& side, SplashSettings& settings) const;

    Prompts& m_prompts;
    SplashSelector* m_splashChooser;
    Side m_start;
    Side m_close;
};
