#include "app/CompileTab.h"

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

    auto* testPanel = new QWidget(this);
    testPanel->setObjectName(QStringLiteral("TestPanel"));
    TestBut = Widgets::button(testPanel, "TestBut", QStringLiteral("Test"),
                              QStringLiteral("Test Your Ebook"));
    TestBut->setMinimumSize(90, 30);
    auto* testLayout = new QHBoxLayout(testPanel);
    testLayout->addStretch();
    testLayout->addWidget(TestBut);
    testLayout->addStretch();

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setVerticalSpacing(6);
    grid->addWidget(Widgets::label(this, QStringLiteral("Ebook file name"), Edit1), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Widgets::label(this, QStringLiteral("Output folder"), Edit2), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(compression, 2, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(testPanel, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
}

void CompileTab::apply(const ProjectSettings& settings)
{
    setExeName(settings.compile.exeName);
    setOutputFolder(settings.compile.pathName);
    switch (settings.compile.compression) {
    case 1:
        FastCompRB->setChecked(true);
        break;
    case 3:
        GoodCompRB->setChecked(true);
        break;
    default:
        MedCompRB->setChecked(true);
    }
}

void CompileTab::readInto(ProjectSettings& settings) const
{
    settings.compile.exeName = Edit1->text();
    settings.compile.pathName = Edit2->text();
    settings.compile.compression = FastCompRB->isChecked() ? 1 : GoodCompRB->isChecked() ? 3 : 2;
}

void CompileTab::setExeName(const QString& name)
{
    Edit1->setText(name);
}

void CompileTab::setOutputFolder(const QString& folder)
{
    Edit2->setText(folder);
}
