/*
 * Builds the Pages tab: the available files on the left, four move buttons, the book's page list
 * with up and down arrows, a page counter and a start-page box. apply loads a project's lists and
 * start page, and readInto writes them back in the same fields. setPages refills the page list,
 * the start box and the counter together, so those three always show the same pages.
 */
#include "PagesTab.h"

#include "app/Widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes a small arrow-only button. Its tooltip also serves as its accessible name, since the
// button shows no text, and it takes no keyboard focus.
QToolButton* arrow(QWidget* parent, const char* name, Qt::ArrowType type, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(type);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(24, 24);
    return button;
}

// Makes a list that allows at most one selected entry and scrolls sideways only when an entry is
// too wide.
QListWidget* list(QWidget* parent, const char* name)
{
    auto* widget = new QListWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setSelectionMode(QAbstractItemView::SingleSelection);
    widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return widget;
}

} // namespace

PagesTab::PagesTab(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet3"));
    FirstList = list(this, "FirstList");
    HTMLList = list(this, "HTMLList");
    HTMLList->setAccessibleName(QStringLiteral("Ebook pages"));
    AdAll = Widgets::button(this, "AdAll", QStringLiteral("Add All >>"),
                            QStringLiteral("Add all files to EBook"));
    Ad = Widgets::button(this, "Ad", QStringLiteral("Add >>"),
                         QStringLiteral("Add selected file to EBook"));
    RemAll = Widgets::button(this, "RemAll", QStringLiteral("<< Remove all"),
                             QStringLiteral("Remove all pages from EBook"));
    Rem = Widgets::button(this, "Rem", QStringLiteral("<< Remove"),
                          QStringLiteral("Remove selected page from EBook"));
    UpFil = arrow(this, "UpFil", Qt::UpArrow, QStringLiteral("Move page up"));
    DownFil = arrow(this, "DownFil", Qt::DownArrow, QStringLiteral("Move page down"));
    TotLab = new QLabel(this);
    TotLab->setObjectName(QStringLiteral("TotLab"));
    StartBox = new QComboBox(this);
    StartBox->setObjectName(QStringLiteral("StartBox"));
    StartBox->setToolTip(QStringLiteral("Start page of your EBook"));
    // All six buttons start disabled.
    for (QWidget* widget : std::initializer_list<QWidget*>{AdAll, Ad, RemAll, Rem, UpFil, DownFil})
        widget->setEnabled(false);

    auto* moves = new QVBoxLayout;
    moves->setSpacing(4);
    moves->addStretch();
    for (QPushButton* button : {AdAll, Ad, RemAll, Rem})
        moves->addWidget(button);
    moves->addStretch();

    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(UpFil);
    arrows->addWidget(DownFil);
    arrows->addStretch();

    auto* start = new QHBoxLayout;
    start->addWidget(Widgets::label(this, QStringLiteral("Select start page"), StartBox, "Label6"));
    start->addWidget(StartBox, 1);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    grid->addWidget(Widgets::label(this, QStringLiteral("Available files (HTML's and TXT's)"),
                                   FirstList, "Label4"),
                    0, 0);
    grid->addWidget(FirstList, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(HTMLList, 1, 2);
    grid->addLayout(arrows, 1, 3);
    grid->addWidget(TotLab, 2, 0);
    // The start-page row spans the page list's column and the arrows' column.
    grid->addLayout(start, 2, 2, 1, 2);
    // Both list columns stretch equally, so the two lists share the spare width, and the list row
    // takes the spare height.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);

    // Starts with no pages, an empty start box and the counter at 0.
    setPages({});
}

void PagesTab::apply(const ProjectSettings& settings)
{
    FirstList->clear();
    FirstList->addItems(settings.firstList);
    setPages(settings.htmlFiles);
    // This must come after setPages, which clears the box and selects nothing.
    StartBox->setCurrentIndex(settings.pages.startText);
    m_startPageKey = settings.pages.startPage;
    // The arrows are left as they are.
    for (QPushButton* button : {AdAll, RemAll, Rem, Ad})
        button->setEnabled(false);
}

void PagesTab::readInto(ProjectSettings& settings) const
{
    settings.firstList.clear();
    for (int i = 0; i < FirstList->count(); ++i)
        settings.firstList << FirstList->item(i)->text();
    settings.htmlFiles.clear();
    for (int i = 0; i < HTMLList->count(); ++i)
        settings.htmlFiles << HTMLList->item(i)->text();
    // This is -1 when no start page is chosen.
    settings.pages.startText = StartBox->currentIndex();
    // Written back exactly as apply stored it; nothing in this tab changes it.
    settings.pages.startPage = m_startPageKey;
}

void PagesTab::setPages(const QStringList& pages)
{
    HTMLList->clear();
    HTMLList->addItems(pages);
    StartBox->clear();
    StartBox->addItems(pages);
    // Leaves no start page chosen; apply then selects the stored one.
    StartBox->setCurrentIndex(-1);
    // For example, three pages show "Ebook pages: 3".
    TotLab->setText(QStringLiteral("Ebook pages: %1").arg(pages.size()));
}
