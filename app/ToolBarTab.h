#pragma once

#include "project/core/ProjectSettings.h"

#include <QWidget>
#include <array>
#include <memory>

class FocusColouring;
class HoverStyling;
class PicturePicker;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
struct Platform;

// The ToolBar tab: which buttons the book's toolbar has, their captions and separators, the
// button options, the toolbar colour and the logo.
class ToolBarTab : public QWidget {
    Q_OBJECT
public:
    explicit ToolBarTab(Platform& platform, QWidget* parent = nullptr);
    ~ToolBarTab() override;

    // Buttons and captions, then options, colour and separators, then the logo. Returns the
    // picture loader's message when the logo does not load; the built-in logo shows then, and
    // its path is kept.
    QString apply(const ProjectSettings& settings);
    void readInto(ProjectSettings& settings) const;
    void registerStyling(FocusColouring& focus, HoverStyling& hover);

    // Keeps the separator entry of `row` in line with its button: enabled exactly when the button
    // is in the toolbar, and never ticked while disabled.
    void SyncToolbarButton(int row);
    void ToggleToolbarButton(int row);
    void SyncToolbarSeparators();

private slots:
    void RadioButton2Click();
    void CustColorBoxClick();
    void showColorText(const QString& colorText);
    void ColorDialogChange();
    void Button1Click();
    void Button2Click();

private:
    struct Row {
        QCheckBox* box;
        QToolButton* picture;
        QLineEdit* caption;
    };

    QGroupBox* buildButtonsGroup();
    QWidget* buildOptionsGroup();
    QWidget* buildColorGroup();
    QWidget* buildLogoGroup();

    std::unique_ptr<PicturePicker> m_logo;
    std::array<Row, ToolbarButtonCount> m_rows{};
    QString m_colorText; // the toolbar colour as stored; empty for the toolbar's own colour

    QGroupBox* ColorGroup;
    QGroupBox* LogoGroup;
    QListWidget* SeparBox;
    QCheckBox* CaptionBox;
    QCheckBox* BigBtBox;
    QCheckBox* FlatBox;
    QCheckBox* FocusColBox;
    QRadioButton* RadioButton2;
    QRadioButton* CustColorBox;
    QComboBox* ColorDialog;
    QLabel* LogoImage;
    QPushButton* Button1;
    QPushButton* Button2;
    QLineEdit* LogoEdit;
};
