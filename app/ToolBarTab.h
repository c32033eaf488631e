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
class QLayout;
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
    void syncSeparator(int row);
    // The button's picture ticks or unticks its row, as a click on the box would.
    void toggleButton(int row);
    void syncSeparators();

private slots:
    void useDefaultColor();
    void useCustomColor();
    void showColorText(const QString& colorText);
    // Keeps the colour picked in the drop-down as the text it is stored as.
    void takeChosenColor();
    void chooseLogo();
    void clearLogo();

private:
    struct Row {
        QCheckBox* box;
        QToolButton* picture;
        QLineEdit* caption;
    };

    QGroupBox* buildButtonsGroup();
    QLayout* buildSeparatorList();
    QWidget* buildOptionsGroup();
    QWidget* buildColorGroup();
    QWidget* buildLogoGroup();

    std::unique_ptr<PicturePicker> m_logo;
    std::array<Row, ToolbarButtonCount> m_rows{};
    QString m_colorText; // the toolbar colour as stored; empty for the toolbar's own colour

    QGroupBox* m_colorGroup;
    QGroupBox* m_logoGroup;
    QListWidget* m_separatorList;
    QCheckBox* m_showCaptionsBox;
    QCheckBox* m_bigButtonsBox;
    QCheckBox* m_flatButtonsBox;
    QCheckBox* m_colorOnFocusBox;
    QRadioButton* m_defaultColorRadio;
    QRadioButton* m_customColorRadio;
    QComboBox* m_colorCombo;
    QLabel* m_logoPicture;
    QPushButton* m_loadLogoButton;
    QPushButton* m_clearLogoButton;
    QLineEdit* m_logoLinkEdit;
};
