/*
 * Builds the Compile tab's form and turns its Test, Build and Check links buttons into the
 * testRequested, buildRequested and checkLinksRequested signals. apply() copies the compile
 * settings into the form and readInto() copies them back out. The constructor creates every
 * widget, so apply(), readInto(), addShortcuts() and registerStyling() all need it to have run.
 * The group and panel builders fill member pointers that the grid then places. The output folder
 * field is read-only, so it changes only through the chooser or apply().
 */
#include "app/CompileTab.h"

#include "platform/core/EditorMemory.h"
#include "platform/core/Prompts.h"
#include "widgets/FocusColouring.h"
#include "widgets/HoverStyling.h"
#include "widgets/Widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CompileTab::CompileTab(Prompts& prompts, QWidget* parent)
    : QWidget(parent)
    , m_prompts(prompts)
{
    setObjectName(QStringLiteral("TabSheet6"));
    m_bookFileEdit = Widgets::lineEdit(this, "Edit1", QStringLiteral("Ebook EXE name"));
    m_outputFolderEdit =
        Widgets::lineEdit(this, "Edit2", QStringLiteral("Folder to wich Ebook will be compiled"));
    // Typing is blocked; the folder arrives through the chooser button or apply().
    m_outputFolderEdit->setReadOnly(true);
    m_chooseOutputFolderButton =
        Widgets::button(this, "OutputFolderBut", QStringLiteral("..."),
                        QStringLiteral("Choose the folder the Ebook is written to"));
    m_chooseOutputFolderButton->setAccessibleName(QStringLiteral("Choose the output folder"));
    // As narrow as the root folder's chooser on the Files tab.
    m_chooseOutputFolderButton->setFixedWidth(Widgets::designed(this, 32));
    connect(m_chooseOutputFolderButton, &QPushButton::clicked, this,
            &CompileTab::chooseOutputFolder);
    auto* outputRow = new QHBoxLayout;
    outputRow->setSpacing(4);
    // A stretch of 1 lets the field take the row's spare width while the button keeps its fixed
    // width.
    outputRow->addWidget(m_outputFolderEdit, 1);
    outputRow->addWidget(m_chooseOutputFolderButton);

    auto* choices = new QHBoxLayout;
    choices->setSpacing(10);
    choices->addWidget(buildCompressionGroup());
    choices->addWidget(buildFormatGroup());
    choices->addStretch();
    // Fills m_actionPanel, which the grid places in row 3, so it must run before that addWidget.
    buildActionPanel();

    // Rows: 0 is the file name, 1 the output folder with its chooser, 2 the two option groups, 3
    // the buttons. Row 4 takes the spare height so the form stays at the top, and column 1 widens
    // the fields.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setVerticalSpacing(6);
    grid->addWidget(Widgets::label(this, QStringLiteral("Ebook file name"), m_bookFileEdit), 0, 0);
    grid->addWidget(m_bookFileEdit, 0, 1);
    grid->addWidget(Widgets::label(this, QStringLiteral("Output folder"), m_outputFolderEdit), 1,
                    0);
    grid->addLayout(outputRow, 1, 1);
    grid->addLayout(choices, 2, 0, 1, 2);
    grid->addWidget(m_actionPanel, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
}

void CompileTab::chooseOutputFolder()
{
    // An empty optional, as when the chooser is cancelled, leaves the field as it was; the second
    // argument is this chooser's EditorMemory key.
    if (const auto folder =
            m_prompts.chooseFolder(QStringLiteral("Select the folder the Ebook is written to..."),
                                   QString::fromLatin1(EditorMemory::OutputFolderChooser)))
        setOutputFolder(*folder);
}

void CompileTab::addShortcuts()
{
    // F5 clicks Test and Ctrl+B clicks Build; Check links gets no key.
    Widgets::clickOnKeys(m_testButton, QKeySequence(Qt::Key_F5));
    Widgets::clickOnKeys(m_buildButton, QKeySequence(Qt::CTRL | Qt::Key_B));
}

QWidget* CompileTab::buildCompressionGroup()
{
    auto* compression = Widgets::group(this, "CompressionGroup", QStringLiteral("Compression"));
    compression->setToolTip(QStringLiteral("Choose the type of compression"));
    m_fastCompressionRadio =
        Widgets::radio(compression, "FastCompRB", QStringLiteral("Fast compression"));
    m_mediumCompressionRadio =
        Widgets::radio(compression, "MedCompRB", QStringLiteral("Medium compression"));
    m_goodCompressionRadio =
        Widgets::radio(compression, "GoodCompRB", QStringLiteral("Good compression"));
    // The three radios share the group as their parent, so Qt's auto-exclusivity keeps at most one
    // of them checked.
    auto* levels = new QVBoxLayout(compression);
    levels->setContentsMargins(6, 2, 6, 4);
    for (QRadioButton* radio :
         {m_fastCompressionRadio, m_mediumCompressionRadio, m_goodCompressionRadio})
        levels->addWidget(radio);
    return compression;
}

// What Build writes: the EPUB for reading apps, the web book for browsers, or both.
QWidget* CompileTab::buildFormatGroup()
{
    auto* formats = Widgets::group(this, "FormatGroup", QStringLiteral("Build writes"));
    formats->setToolTip(QStringLiteral("Choose what Build writes into the output folder"));
    m_bothFormatsRadio =
        Widgets::radio(formats, "BothFormatsRB", QStringLiteral("EPUB and web book"));
    m_epubOnlyRadio = Widgets::radio(formats, "EpubOnlyRB", QStringLiteral("EPUB only"));
    m_webBookOnlyRadio = Widgets::radio(formats, "WebBookOnlyRB", QStringLiteral("Web book only"));
    m_zipWebBookBox =
        Widgets::checkBox(formats, "WebBookZipBox", QStringLiteral("Web book also as .zip"),
                          QStringLiteral("Also pack the web book's folder into one .zip file"));
    auto* layout = new QVBoxLayout(formats);
    layout->setContentsMargins(6, 2, 6, 4);
    for (QRadioButton* radio : {m_bothFormatsRadio, m_epubOnlyRadio, m_webBookOnlyRadio})
        layout->addWidget(radio);
    layout->addWidget(m_zipWebBookBox);
    // Only a build that writes the web book can pack it.
    connect(m_epubOnlyRadio, &QRadioButton::toggled, m_zipWebBookBox,
            [this](bool epubOnly) { m_zipWebBookBox->setEnabled(!epubOnly); });
    return formats;
}

// Test, Build and Check links, centred in a row of their own.
void CompileTab::buildActionPanel()
{
    // The panel is a widget of its own so that the grid can place it in row 3 and
    // registerStyling() can list it as a surface.
    m_actionPanel = new QWidget(this);
    m_actionPanel->setObjectName(QStringLiteral("TestPanel"));
    m_testButton = Widgets::button(m_actionPanel, "TestBut", QStringLiteral("Test"),
                                   QStringLiteral("Test Your Ebook"));
    m_testButton->setMinimumSize(Widgets::designed(this, 90), Widgets::designed(this, 30));
    connect(m_testButton, &QPushButton::clicked, this, &CompileTab::testRequested);
    m_buildButton = Widgets::button(m_actionPanel, "BuildBut", QStringLiteral("Build"),
                                    QStringLiteral("Build the Ebook file"));
    m_buildButton->setMinimumSize(Widgets::designed(this, 90), Widgets::designed(this, 30));
    connect(m_buildButton, &QPushButton::clicked, this, &CompileTab::buildRequested);
    m_checkLinksButton = Widgets::button(m_actionPanel, "CheckBut", QStringLiteral("Check links"),
                                         QStringLiteral("Check the links of the Ebook's pages"));
    m_checkLinksButton->setMinimumSize(Widgets::designed(this, 90), Widgets::designed(this, 30));
    connect(m_checkLinksButton, &QPushButton::clicked, this, &CompileTab::checkLinksRequested);
    // A stretch on each side centres the three buttons.
    auto* testLayout = new QHBoxLayout(m_actionPanel);
    testLayout->addStretch();
    testLayout->addWidget(m_testButton);
    testLayout->addWidget(m_buildButton);
    testLayout->addWidget(m_checkLinksButton);
    testLayout->addStretch();
}

void CompileTab::apply(const ProjectSettings& settings)
{
    setBookFileName(settings.compile.bookFileName);
    setOutputFolder(settings.compile.outputFolder);
    // Checking one radio unchecks the group's others; a value matching no case leaves the previous
    // choice checked.
    switch (settings.compile.compression) {
    case Compression::Fast:
        m_fastCompressionRadio->setChecked(true);
        break;
    case Compression::Medium:
        m_mediumCompressionRadio->setChecked(true);
        break;
    case Compression::Good:
        m_goodCompressionRadio->setChecked(true);
        break;
    }
    // A change to or from EPUB only sets the .zip box's enabled state through the connection made
    // in buildFormatGroup().
    switch (settings.compile.formats) {
    case BookFormats::Both:
        m_bothFormatsRadio->setChecked(true);
        break;
    case BookFormats::Epub:
        m_epubOnlyRadio->setChecked(true);
        break;
    case BookFormats::WebBook:
        m_webBookOnlyRadio->setChecked(true);
        break;
    }
    m_zipWebBookBox->setChecked(settings.compile.zipWebBook);
}

void CompileTab::readInto(ProjectSettings& settings) const
{
    settings.compile.bookFileName = m_bookFileEdit->text();
    settings.compile.outputFolder = m_outputFolderEdit->text();
    // Only Fast and Good are tested; anything else, a group with nothing checked included, reads
    // as Medium.
    settings.compile.compression = m_fastCompressionRadio->isChecked()   ? Compression::Fast
                                   : m_goodCompressionRadio->isChecked() ? Compression::Good
                                                                         : Compression::Medium;
    // Likewise, the formats fall back to Both when neither single-format radio is checked.
    settings.compile.formats = m_epubOnlyRadio->isChecked()      ? BookFormats::Epub
                               : m_webBookOnlyRadio->isChecked() ? BookFormats::WebBook
                                                                 : BookFormats::Both;
    settings.compile.zipWebBook = m_zipWebBookBox->isChecked();
}

void CompileTab::registerStyling(FocusColouring& focus, HoverStyling& hover)
{
    // The editable file name field goes through addField, and the read-only folder field goes
    // through the static addFixedField.
    focus.addField(m_bookFileEdit, true);
    FocusColouring::addFixedField(m_outputFolderEdit);
    // Test is the only button given hover styling here.
    hover.addButton(m_testButton, HoverStyling::Group::Settings);
    // The casts give the braced list one element type, QWidget*, which the range-for over an
    // initializer list needs.
    for (QWidget* surface : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_bookFileEdit),
                             static_cast<QWidget*>(m_outputFolderEdit), m_actionPanel})
        hover.addResetSurface(surface, HoverStyling::Group::Settings);
}

void CompileTab::setBookFileName(const QString& name)
{
    m_bookFileEdit->setText(name);
}

// The chooser and apply() both set the folder through here, since the field takes no typing.
void CompileTab::setOutputFolder(const QString& folder)
{
    m_outputFolderEdit->setText(folder);
}
