#pragma once

#include "project/core/ProjectSettings.h"

#include <QWidget>
#include <memory>

class FocusColouring;
class HoverStyling;
class LinkTextEdit;
class PicturePicker;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class SplashEditor;
struct Platform;

// The Options tab: the book's title, icon, window size, About text, navigation and splashes.
class OptionsTab : public QWidget {
    Q_OBJECT
public:
    OptionsTab(Platform& platform, QWidget* parent = nullptr);
    ~OptionsTab() override;

    // Title, icon, window options and About box text, in the order a new project sets them, then
    // the splash options, shown from the start options. Returns the picture loader's message when
    // the icon does not load; the built-in icon shows then, and its path is kept.
    QString apply(const ProjectSettings& settings);
    void readInto(ProjectSettings& settings) const;
    void registerStyling(FocusColouring& focus, HoverStyling& hover);

    // The check run when the author leaves or enters a tab: a title and a non-zero size.
    bool holdsValidSettings() const;

    SplashEditor* splashEditor() const { return m_splash; }

signals:
    void captionChanged(const QString& caption);

private slots:
    // While the book opens maximized, its size fields hold the default size and are locked.
    void updateSizeFields();
    void chooseIcon();
    void clearIcon();
    // A web address clicked in the About text opens in the desktop's browser or mail program.
    void openAddress(const QString& address);

private:
    QWidget* buildFirstColumn();
    QWidget* buildIconGroup(QWidget* parent);
    QWidget* buildOtherGroup(QWidget* parent);
    QWidget* buildDisplayGroup(QWidget* parent);
    QWidget* buildSecondColumn();

    Platform& m_platform;
    std::unique_ptr<PicturePicker> m_icon;

    QLineEdit* m_titleEdit;
    QGroupBox* m_iconGroup;
    QLabel* m_iconPicture;
    QPushButton* m_loadIconButton;
    QPushButton* m_clearIconButton;
    QCheckBox* m_pageTitleBox;
    QCheckBox* m_contextMenuBox;
    QLineEdit* m_widthEdit;
    QLineEdit* m_heightEdit;
    QCheckBox* m_maximizedBox;
    LinkTextEdit* m_aboutEdit;
    QCheckBox* m_showEmailBox;
    QLineEdit* m_emailEdit;
    QCheckBox* m_showWebAddressBox;
    QLineEdit* m_webAddressEdit;
    QRadioButton* m_browserNavigationRadio;
    QRadioButton* m_sequenceNavigationRadio;
    SplashEditor* m_splash;
};
