#pragma once

#include "project/core/ProjectSettings.h"

#include <QWidget>

class FocusColouring;
class QCheckBox;
class HoverStyling;
class Prompts;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The Compile tab: the finished book's file name, output folder, compression and formats; Test,
// Build and Check links.
class CompileTab : public QWidget {
    Q_OBJECT
public:
    explicit CompileTab(Prompts& prompts, QWidget* parent = nullptr);

    void apply(const ProjectSettings& settings);
    void readInto(ProjectSettings& settings) const;
    void registerStyling(FocusColouring& focus, HoverStyling& hover);

    // The book file name follows every change of the title; it can be edited on its own after.
    void setBookFileName(const QString& name);
    void setOutputFolder(const QString& folder);
    // F5 tests the book and Ctrl+B builds it, anywhere in the tab's window.
    void addShortcuts();

signals:
    void testRequested();
    void buildRequested();
    void checkLinksRequested();

private:
    QWidget* buildCompressionGroup();
    // The field stays closed to typing: a folder comes from the chooser, or from the project.
    void chooseOutputFolder();

    QWidget* buildFormatGroup();
    void buildActionPanel();

    QLineEdit* m_bookFileEdit;
    Prompts& m_prompts;
    QLineEdit* m_outputFolderEdit;
    QPushButton* m_chooseOutputFolderButton;
    QRadioButton* m_fastCompressionRadio;
    QRadioButton* m_mediumCompressionRadio;
    QRadioButton* m_goodCompressionRadio;
    QRadioButton* m_bothFormatsRadio;
    QRadioButton* m_epubOnlyRadio;
    QRadioButton* m_webBookOnlyRadio;
    QCheckBox* m_zipWebBookBox;
    QWidget* m_actionPanel;
    QPushButton* m_testButton;
    QPushButton* m_buildButton;
    QPushButton* m_checkLinksButton;
};
