#include "sources/ui/PagesTab.h"

#include "sources/ui/PageListView.h"
#include "widgets/FocusColouring.h"
#include "widgets/HoverStyling.h"
#include "widgets/Widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringListModel>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString StartBoxHint = QStringLiteral("Start page of your EBook");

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

PageListView* list(QWidget* parent, const char* name, QStringListModel* model)
{
    auto* view = new PageListView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setUniformItemSizes(true);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    return view;
}

void showList(PageListView* view, QStringListModel* model, const QStringList& entries, int selected)
{
    if (model->stringList() != entries)
        model->setStringList(entries);
    if (selected >= 0)
        view->setCurrentIndex(model->index(selected));
    else
        view->clearSelection();
}

// A tooltip shows a file name as it is spelled, even one that looks like markup.
QString plainTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

} // namespace

PagesTab::PagesTab(QWidget* parent)
    : QWidget(parent)
    , m_availableModel(new QStringListModel(this))
    , m_pagesModel(new QStringListModel(this))
{
    setObjectName(QStringLiteral("TabSheet3"));
    FirstList = list(this, "FirstList", m_availableModel);
    HTMLList = list(this, "HTMLList", m_pagesModel);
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
    StartBox->setModel(m_pagesModel);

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
    grid->addLayout(start, 2, 2, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);

    connect(AdAll, &QPushButton::clicked, this, &PagesTab::AdAllClick);
    connect(Ad, &QPushButton::clicked, this, &PagesTab::AdClick);
    connect(RemAll, &QPushButton::clicked, this, &PagesTab::RemAllClick);
    connect(Rem, &QPushButton::clicked, this, &PagesTab::RemClick);
    connect(UpFil, &QToolButton::clicked, this, &PagesTab::UpFilClick);
    connect(DownFil, &QToolButton::clicked, this, &PagesTab::DownFilClick);
    connect(StartBox, &QComboBox::activated, this, &PagesTab::StartBoxChange);
    // A click on an entry, or the selection moved with the keyboard.
    connect(FirstList, &QListView::clicked, this, &PagesTab::FirstListClick);
    connect(HTMLList, &QListView::clicked, this, &PagesTab::HTMLListClick);
    // The selection the author sees is the one the commands use, also after a click beside the
    // entries has cleared it.
    connect(FirstList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_showing)
            FirstListClick();
    });
    connect(HTMLList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_showing)
            HTMLListClick();
    });

    showState();
}

template <typename Command> void PagesTab::run(Command command)
{
    PageListEditor::State& view = m_editor.viewState();
    view.availableTop = FirstList->topRow();
    view.pagesTop = HTMLList->topRow();
    command();
    showState();
}

void PagesTab::FirstListClick()
{
    run([this] {
        const QModelIndex current = FirstList->currentIndex();
        m_editor.selectAvailable(FirstList->selectionModel()->isSelected(current) ? current.row()
                                                                                  : -1);
        m_editor.FirstListClick();
    });
}

void PagesTab::HTMLListClick()
{
    run([this] {
        const QModelIndex current = HTMLList->currentIndex();
        m_editor.selectPage(HTMLList->selectionModel()->isSelected(current) ? current.row() : -1);
        m_editor.HTMLListClick();
    });
}

void PagesTab::AdAllClick()
{
    run([this] { m_editor.AdAllClick(); });
}
void PagesTab::AdClick()
{
    run([this] { m_editor.AdClick(); });
}
void PagesTab::RemAllClick()
{
    run([this] { m_editor.RemAllClick(); });
}
void PagesTab::RemClick()
{
    run([this] { m_editor.RemClick(); });
}
void PagesTab::UpFilClick()
{
    run([this] { m_editor.UpFilClick(); });
}
void PagesTab::DownFilClick()
{
    run([this] { m_editor.DownFilClick(); });
}
void PagesTab::StartBoxChange(int index)
{
    run([this, index] { m_editor.StartBoxChange(index); });
}

void PagesTab::startScan()
{
    run([this] { m_editor.startScan(); });
}
void PagesTab::finishScan()
{
    run([this] { m_editor.finishScan(); });
}

void PagesTab::rebuildAvailable(const QStringList& tickedPages)
{
    run([this, &tickedPages] { m_editor.rebuildAvailable(tickedPages); });
}

void PagesTab::apply(const ProjectSettings& settings)
{
    restore(settings, false);
}

void PagesTab::showLoaded(const ProjectSettings& settings)
{
    restore(settings, true);
}

void PagesTab::restore(const ProjectSettings& settings, bool listButtonsOn)
{
    run([this, &settings, listButtonsOn] {
        m_editor.reset();
        m_editor.restore(settings.availablePages, settings.pageList, settings.pages.startPageIndex,
                         settings.pages.startPageKey);
        if (listButtonsOn)
            m_editor.enableListButtons();
    });
}

void PagesTab::readInto(ProjectSettings& settings) const
{
    const PageListEditor::State& state = m_editor.state();
    settings.availablePages = state.available;
    settings.pageList = state.pages;
    settings.pages.startPageIndex = state.startIndex;
    settings.pages.startPageKey = state.startPageKey;
}

// Mirrors the editor's state in the widgets; the selections set here run no click handler.
void PagesTab::showState()
{
    m_showing = true;
    PageListEditor::State& state = m_editor.viewState();
    showList(FirstList, m_availableModel, state.available, state.availableSelected);
    showList(HTMLList, m_pagesModel, state.pages, state.pageSelected);
    StartBox->setCurrentIndex(state.startIndex);

    AdAll->setEnabled(state.adAll);
    Ad->setEnabled(state.ad);
    RemAll->setEnabled(state.remAll);
    Rem->setEnabled(state.rem);
    UpFil->setEnabled(state.upDown);
    DownFil->setEnabled(state.upDown);
    TotLab->setText(m_editor.counterText());

    FirstList->setToolTip(plainTip(state.availableTip));
    HTMLList->setToolTip(plainTip(state.pagesTip));
    StartBox->setToolTip(state.startTip.isEmpty() ? StartBoxHint : plainTip(state.startTip));
    FirstList->setScrollWidth(state.availableScroll);
    HTMLList->setScrollWidth(state.pagesScroll);

    using Focus = PageListEditor::Focus;
    QWidget* focus = nullptr;
    switch (state.focus) {
    case Focus::AdAll:
        focus = AdAll;
        break;
    case Focus::Ad:
        focus = Ad;
        break;
    case Focus::RemAll:
        focus = RemAll;
        break;
    case Focus::Rem:
        focus = Rem;
        break;
    case Focus::AvailableList:
        focus = FirstList;
        break;
    case Focus::PageList:
        focus = HTMLList;
        break;
    case Focus::Unchanged:
        break;
    }
    if (focus)
        focus->setFocus();
    state.focus = Focus::Unchanged;
    m_showing = false;
}

void PagesTab::registerStyling(FocusColouring&, HoverStyling& hover)
{
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(AdAll), static_cast<QAbstractButton*>(RemAll),
          static_cast<QAbstractButton*>(Ad), static_cast<QAbstractButton*>(Rem)})
        hover.addButton(button, HoverStyling::Group::Lists);
    hover.addResetSurface(this, HoverStyling::Group::Lists);
}
