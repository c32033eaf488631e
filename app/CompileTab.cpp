#include "app/CompileTab.h"

#include "widgets/FocusColouring.h"
#include "widgets/HoverStyling.h"
#include "widgets/Widgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CompileTab::CompileTab(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet6"));
    Edit1 = Widgets::lineEdit(this, "Edit1", QStringLiteral("Ebook EXE name"));
    Edit2 =
        Widgets::lineEdit(this, "Edit2", QStringLiteral("Folder to wich Ebook will be compiled"));
    Edit2->setReadOnly(true);

    auto* compression = Widgets::group(this, "CompressionGroup", QStringLiteral("Compression"));
    compression->setToolTip(QStringLiteral("Choose the type of compression"));
    FastCompRB = Widgets::radio(compression, "FastCompRB", QStringLiteral("Fast compression"));
    MedCompRB = Widgets::radio(compression, "MedCompRB", QStringLiteral("Medium compression"));
    GoodCompRB = Widgets::radio(compression, "GoodCompRB", QStringLiteral("Good compression"));
    auto* levels = new QVBoxLayout(compression);
    levels->setContentsMargins(6, 2, 6, 4);
    for (QRadioButton* radio : {FastCompRB, MedCompRB, GoodCompRB})
        levels->addWidget(radio);

    TestPanel = new QWidget(this);
    TestPanel->setObjectName(QStringLiteral("TestPanel"));
    TestBut = Widgets::button(TestPanel, "TestBut", QStringLiteral("Test"),
                              QStringLiteral("Test Your Ebook"));
    TestBut->setMinimumSize(90, 30);
    connect(TestBut, &QPushButton::clicked, this, &CompileTab::testRequested);
    BuildBut = Widgets::button(TestPanel, "BuildBut", QStringLiteral("Build"),
                               QStringLiteral("Build the Ebook file"));
    BuildBut->setMinimumSize(90, 30);
    connect(BuildBut, &QPushButton::clicked, this, &CompileTab::buildRequested);
    CheckBut = Widgets::button(TestPanel, "CheckBut", QStringLiteral("Check links"),
                               QStringLiteral("Check the links of the Ebook's pages"));
    CheckBut->setMinimumSize(90, 30);
    connect(CheckBut, &QPushButton::clicked, this, &CompileTab::checkLinksRequested);
    auto* testLayout = new QHBoxLayout(TestPanel);
    testLayout->addStretch();
    testLayout->addWidget(TestBut);
    testLayout->addWidget(BuildBut);
    testLayout->addWidget(CheckBut);
    testLayout->addStretch();

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setVerticalSpacing(6);
    grid->addWidget(Widgets::label(this, QStringLiteral("Ebook file name"), Edit1), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Widgets::label(this, QStringLiteral("Output folder"), Edit2), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(compression, 2, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(TestPanel, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
}

void CompileTab::apply(const ProjectSettings& settings)
{
    setExeName(settings.compile.bookFileName);
    setOutputFolder(settings.compile.outputFolder);
    switch (settings.compile.compression) {
    case Compression::Fast:
        FastCompRB->setChecked(true);
        break;
    case Compression::Medium:
        MedCompRB->setChecked(true);
        break;
    case Compression::Good:
        GoodCompRB->setChecked(true);
        break;
    }
}

void CompileTab::readInto(ProjectSettings& settings) const
{
    settings.compile.bookFileName = Edit1->text();
    settings.compile.outputFolder = Edit2->text();
    settings.compile.compression = FastCompRB->isChecked()   ? Compression::Fast
                                   : GoodCompRB->isChecked() ? Compression::Good
                                                             : Compression::Medium;
}

void CompileTab::registerStyling(FocusColouring& focus, HoverStyling& hover)
{
    focus.addField(Edit1, true);
    FocusColouring::addFixedField(Edit2);
    hover.addButton(TestBut, HoverStyling::Group::Settings);
    for (QWidget* surface : {static_cast<QWidget*>(this), static_cast<QWidget*>(Edit1),
                             static_cast<QWidget*>(Edit2), TestPanel})
        hover.addResetSurface(surface, HoverStyling::Group::Settings);
}

void CompileTab::setExeName(const QString& name)
{
    Edit1->setText(name);
}

void CompileTab::setOutputFolder(const QString& folder)
{
    Edit2->setText(folder);
}
