/*
 * Keeps the Pages tab's widgets in step with a PageListEditor that holds the lists' rules. Each
 * command goes through run(), which hands the lists' top rows to the editor, calls it, then has
 * showState() copy the editor's state back into the models, buttons, tooltips, scroll widths and
 * focus. edit() wraps run() and pushes the state before and after into the shared BookHistory as
 * one Undo step, unless nothing changed; Undo and Redo come back through showFromHistory(). The
 * Files tab drives startScan(), finishScan() and rebuildAvailable(). "Order by links" reads the
 * pages on a worker and applies its order as one edit, unless a scan or project shown came in
 * between.
 */
#include "sources/ui/PagesTab.h"

#include "sources/core/LinkOrder.h"
#include "sources/ui/BackgroundWork.h"
#include "sources/ui/BookHistory.h"
#include "sources/ui/FilesTab.h"
#include "sources/ui/PageListView.h"
#include "sources/ui/UndoActions.h"
#include "sources/ui/UndoableChange.h"
#include "widgets/FocusColouring.h"
#include "widgets/HoverStyling.h"
#include "widgets/Widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStringListModel>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// Shown as the start page box's tooltip whenever the editor gives no start tip of its own.
const QString StartPageHint = QStringLiteral("Start page of your EBook");

// An arrow tool button whose tooltip and accessible name are the same hint, so a screen reader
// says what the arrow does.
QToolButton* arrow(QWidget* parent, const char* name, Qt::ArrowType type, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(type);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    // Reachable with Tab, and left with the focus after a click, so the author can go on with
    // Space.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFixedSize(24, 24);
    return button;
}

// A PageListView on `model` with one entry selectable at a time and no editing in place; per-pixel
// horizontal scrolling lets the wide scroll width set by showState() be scrolled smoothly.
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
    // Setting the list resets the model, which clears the view's selection and current row;
    // comparing first spares an unchanged list that reset on every show.
    if (model->stringList() != entries)
        model->setStringList(entries);
    // A negative `selected` means the editor wants no entry selected.
    if (selected >= 0)
        view->setCurrentIndex(model->index(selected));
    else
        view->clearSelection();
}

// A tooltip shows a file name as it is spelled, even one that looks like markup.
QString plainTip(const QString& text)
{
    // Plain text is returned as it is; text Qt would take as markup is escaped and kept on one
    // line, so "<b>a</b>.html" shows those very characters.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

} // namespace

// The models must exist before createControls() hands them to the views, the controls before
// layOut() and connectCommands(), and showState() comes last so the widgets start from the
// editor's first state.
PagesTab::PagesTab(QWidget* parent)
    : QWidget(parent)
    , m_availableModel(new QStringListModel(this))
    , m_pagesModel(new QStringListModel(this))
    , m_history(BookHistory::of(this))
{
    setObjectName(QStringLiteral("TabSheet3"));
    createControls();
    layOut();
    connectCommands();
    addUndoCommands(this, m_history, {m_availableList, m_pageList});
    showState();
}

void PagesTab::createControls()
{
    m_availableList = list(this, "FirstList", m_availableModel);
    m_pageList = list(this, "HTMLList", m_pagesModel);
    m_pageList->setAccessibleName(QStringLiteral("Ebook pages"));
    m_addAllButton = Widgets::button(this, "AdAll", QStringLiteral("Add All >>"),
                                     QStringLiteral("Add all files to EBook"));
    m_addButton = Widgets::button(this, "Ad", QStringLiteral("Add >>"),
                                  QStringLiteral("Add selected file to EBook"));
    m_removeAllButton = Widgets::button(this, "RemAll", QStringLiteral("<< Remove all"),
                                        QStringLiteral("Remove all pages from EBook"));
    m_removeButton = Widgets::button(this, "Rem", QStringLiteral("<< Remove"),
                                     QStringLiteral("Remove selected page from EBook"));
    m_moveUpButton = arrow(this, "UpFil", Qt::UpArrow, QStringLiteral("Move page up"));
    m_moveDownButton = arrow(this, "DownFil", Qt::DownArrow, QStringLiteral("Move page down"));
    m_orderButton = Widgets::button(
        this, "OrderBut", QStringLiteral("Order by links"),
        QStringLiteral("Put the pages in the order a reader meets them: along the pages' \"next\" "
                       "links from the start page, else along its links as a table of contents "
                       "reads"));
    m_pageCountLabel = new QLabel(this);
    m_pageCountLabel->setObjectName(QStringLiteral("TotLab"));
    m_startPageBox = new QComboBox(this);
    m_startPageBox->setObjectName(QStringLiteral("StartBox"));
    // The start page box shares the page list's model, so its index and the page list's row name
    // the same page and state.startIndex serves both.
    m_startPageBox->setModel(m_pagesModel);
}

void PagesTab::layOut()
{
    auto* moves = new QVBoxLayout;
    moves->setSpacing(4);
    moves->addStretch();
    for (QPushButton* button : {m_addAllButton, m_addButton, m_removeAllButton, m_removeButton})
        moves->addWidget(button);
    moves->addSpacing(12);
    moves->addWidget(m_orderButton);
    moves->addStretch();

    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(m_moveUpButton);
    arrows->addWidget(m_moveDownButton);
    arrows->addStretch();

    auto* start = new QHBoxLayout;
    start->addWidget(
        Widgets::label(this, QStringLiteral("Select start page"), m_startPageBox, "Label6"));
    start->addWidget(m_startPageBox, 1);

    // Column 0 holds the available list, column 1 the add and remove buttons, column 2 the book's
    // pages and column 3 their arrows; row 2 holds the counter and the start page.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    grid->addWidget(Widgets::label(this, QStringLiteral("Available files (HTML's and TXT's)"),
                                   m_availableList, "Label4"),
                    0, 0);
    grid->addWidget(m_availableList, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(m_pageList, 1, 2);
    grid->addLayout(arrows, 1, 3);
    grid->addWidget(m_pageCountLabel, 2, 0);
    grid->addLayout(start, 2, 2, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    // Tab goes as the eye reads the tab: the available list, the buttons beside it, the book's
    // pages, their arrows, the start page.
    const QList<QWidget*> reading{m_availableList,  m_addAllButton, m_addButton, m_removeAllButton,
                                  m_removeButton,   m_orderButton,  m_pageList,  m_moveUpButton,
                                  m_moveDownButton, m_startPageBox};
    // Chains each control to the next, so Tab walks the list in order and Shift+Tab walks it back.
    for (qsizetype i = 1; i < reading.size(); ++i)
        setTabOrder(reading.at(i - 1), reading.at(i));
}

void PagesTab::connectCommands()
{
    connect(m_addAllButton, &QPushButton::clicked, this, &PagesTab::addAll);
    connect(m_addButton, &QPushButton::clicked, this, &PagesTab::addSelected);
    connect(m_removeAllButton, &QPushButton::clicked, this, &PagesTab::removeAll);
    connect(m_removeButton, &QPushButton::clicked, this, &PagesTab::removeSelected);
    connect(m_moveUpButton, &QToolButton::clicked, this, &PagesTab::movePageUp);
    connect(m_moveDownButton, &QToolButton::clicked, this, &PagesTab::movePageDown);
    connect(m_orderButton, &QPushButton::clicked, this, &PagesTab::orderByLinks);
    // activated is sent only for the author's choice, not for the setCurrentIndex() in
    // showState(), so showing a state never records a start page change.
    connect(m_startPageBox, &QComboBox::activated, this, &PagesTab::chooseStartPage);
    // A click on an entry, or the selection moved with the keyboard.
    connect(m_availableList, &QListView::clicked, this, &PagesTab::followAvailableSelection);
    connect(m_pageList, &QListView::clicked, this, &PagesTab::followPageSelection);
    // The selection the author sees is the one the commands use, also after a click beside the
    // entries has cleared it.
    connect(m_availableList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] {
                // showState() sets the selections itself with m_showing raised; without this check
                // it would start another run() from within its own show.
                if (!m_showing)
                    followAvailableSelection();
            });
    connect(m_pageList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_showing)
            followPageSelection();
    });
    // Each list passes itself as the list the entry was dropped into.
    for (PageListView* list : {m_availableList, m_pageList})
        connect(list, &PageListView::entryDropped, this,
                [this, list](PageListView* from, int row, int before) {
                    dropEntry(list, from, row, before);
                });
    // Alt+Up and Alt+Down move the selected page where the page list or its arrows have the
    // focus; elsewhere they keep their own meaning (Alt+Down opens the start page's list).
    for (QWidget* owner :
         std::initializer_list<QWidget*>{m_pageList, m_moveUpButton, m_moveDownButton}) {
        for (const auto& [keys, button] :
             {std::pair{QKeySequence(Qt::ALT | Qt::Key_Up), m_moveUpButton},
              std::pair{QKeySequence(Qt::ALT | Qt::Key_Down), m_moveDownButton}}) {
            // A shortcut for each owner with a widget context fires only while that owner has the
            // focus; it clicks the button so the move goes through the same edit, and does nothing
            // while the button is off.
            auto* shortcut = new QShortcut(keys, owner);
            shortcut->setContext(Qt::WidgetShortcut);
            connect(shortcut, &QShortcut::activated, button, [button] {
                if (button->isEnabled())
                    button->click();
            });
        }
    }
}

// Three drops change the lists: within the page list, available to pages, and pages to available;
// a drop within the available list does nothing. Rows are checked against the editor's state, so a
// row no longer there is ignored.
void PagesTab::dropEntry(PageListView* into, PageListView* from, int row, int before)
{
    const PageListEditor::State& state = m_editor.state();
    if (into == m_pageList && from == m_pageList && row >= 0 && row < state.pages.size()) {
        QStringList order = state.pages;
        const QString page = order.takeAt(row);
        // The page is taken out first, so a target below it moves up by one: pages A B C D with A
        // (row 0) dropped before row 3 leave B C D, insert at 2, giving B C A D, with A just above
        // D where it was dropped.
        order.insert(std::clamp(before > row ? before - 1 : before, 0, int(order.size())), page);
        edit(QStringLiteral("Move page"), [this, &order] { m_editor.reorderPages(order); });
    } else if (into == m_pageList && from == m_availableList && row >= 0 &&
               row < state.available.size()) {
        const QString page = state.available.at(row);
        // The page goes in through the editor's own add, so its rules for adding hold, and is then
        // moved from where the add put it to the drop position, all as one Undo step.
        edit(QStringLiteral("Add"), [this, row, before, &page] {
            m_editor.selectAvailable(row);
            m_editor.addSelected();
            QStringList order = m_editor.state().pages;
            order.removeAll(page);
            order.insert(std::clamp(before, 0, int(order.size())), page);
            m_editor.reorderPages(order);
        });
    } else if (into == m_availableList && from == m_pageList && row >= 0 &&
               row < state.pages.size()) {
        // The drop position is ignored: the editor's remove decides where the page goes back in
        // the available list.
        edit(QStringLiteral("Remove"), [this, row] {
            m_editor.selectPage(row);
            m_editor.removeSelected();
        });
    }
}

// The lists' first visible rows go into the editor's view state before the command, and
// showState() follows it, so the widgets show exactly the state the command left.
template <typename Command> void PagesTab::run(Command command)
{
    PageListEditor::State& view = m_editor.viewState();
    view.availableTop = m_availableList->topRow();
    view.pagesTop = m_pageList->topRow();
    command();
    showState();
}

// Only the lists and the start page are compared; a command that changes neither, such as a
// selection or a move at the end of the list, leaves no Undo step.
template <typename Command> void PagesTab::edit(const QString& name, Command command)
{
    const PageListEditor::State before = m_editor.state();
    run(command);
    const PageListEditor::State& after = m_editor.state();
    if (before.pages == after.pages && before.available == after.available &&
        before.startIndex == after.startIndex && before.startPageKey == after.startPageKey)
        return;
    m_history->push(new UndoableChange<PageListEditor::State>(
        name, before, after,
        [this](const PageListEditor::State& state) { showFromHistory(state); }));
}

// A current row that is not selected, as after a click beside the entries, is passed as -1, so the
// editor sees no selection.
void PagesTab::followAvailableSelection()
{
    run([this] {
        const QModelIndex current = m_availableList->currentIndex();
        m_editor.selectAvailable(
            m_availableList->selectionModel()->isSelected(current) ? current.row() : -1);
        m_editor.followAvailableSelection();
    });
}

void PagesTab::followPageSelection()
{
    run([this] {
        const QModelIndex current = m_pageList->currentIndex();
        m_editor.selectPage(m_pageList->selectionModel()->isSelected(current) ? current.row() : -1);
        m_editor.followPageSelection();
    });
}

void PagesTab::addAll()
{
    edit(QStringLiteral("Add All"), [this] { m_editor.addAll(); });
}
void PagesTab::addSelected()
{
    edit(QStringLiteral("Add"), [this] { m_editor.addSelected(); });
}
void PagesTab::removeAll()
{
    edit(QStringLiteral("Remove All"), [this] { m_editor.removeAll(); });
}
void PagesTab::removeSelected()
{
    edit(QStringLiteral("Remove"), [this] { m_editor.removeSelected(); });
}
void PagesTab::movePageUp()
{
    edit(QStringLiteral("Move page up"), [this] { m_editor.movePageUp(); });
}
void PagesTab::movePageDown()
{
    edit(QStringLiteral("Move page down"), [this] { m_editor.movePageDown(); });
}
void PagesTab::chooseStartPage(int index)
{
    edit(QStringLiteral("Start page"), [this, index] { m_editor.chooseStartPage(index); });
}

// The stored state replaces the editor's, but the lists keep the rows now in view and the focus
// stays where it is, so Undo and Redo neither scroll nor move the focus.
void PagesTab::showFromHistory(const PageListEditor::State& state)
{
    run([this, &state] {
        PageListEditor::State& shown = m_editor.viewState();
        const int availableTop = shown.availableTop;
        const int pagesTop = shown.pagesTop;
        shown = state;
        shown.availableTop = availableTop;
        shown.pagesTop = pagesTop;
        shown.focus = PageListEditor::Focus::Unchanged;
        // Ticks changed since then take their effect on the state shown again.
        if (m_tickedPages)
            m_editor.rebuildAvailable(*m_tickedPages);
    });
}

// The history starts anew, ticks known from before are forgotten so no stored state is filtered by
// them, and the generation goes up so an ordering still running is dropped when it ends.
void PagesTab::startHistory()
{
    m_history->clear();
    m_tickedPages.reset();
    ++m_listGeneration;
}

// Nothing happens while an ordering runs or when the book has no pages.
void PagesTab::orderByLinks()
{
    const PageListEditor::State& state = m_editor.state();
    if (m_ordering || state.pages.isEmpty())
        return;
    const QString root = m_rootFolder ? m_rootFolder() : QString();
    // With no start page chosen the order finds where the book begins itself, rather than begin
    // at whichever page sorts first.
    const QString start = m_editor.readingStart();
    // A start counts as chosen when the start index names a page, or when the stored start page
    // key matches the reading start's key; otherwise an empty start is passed and the ordering
    // finds the start itself.
    const bool chosen =
        (state.startIndex >= 0 && state.startIndex < state.pages.size()) ||
        (!state.startPageKey.isEmpty() && MakeStartPageKey(start) == state.startPageKey);
    m_ordering = true;
    // The whole tab is off until the continuation turns it on again, so the pages cannot change
    // under the reading.
    setEnabled(false);
    auto stop = std::make_shared<std::atomic_bool>(false);
    m_stopOrdering = stop;
    emit orderingChanged(true);
    report(QStringLiteral("Reading the pages' links…"));
    m_orderingWork = runInBackground(
        this,
        [root, pages = state.pages, start = chosen ? start : QString(), stop] {
            return orderPagesByLinks(root, pages, start, stop.get());
        },
        [this, stop, generation = m_listGeneration](LinkOrder order) {
            // The tab comes back on whether the result is used or not; only a result from the same
            // generation is applied and reported.
            m_ordering = false;
            // A stop that came after the last page was read still leaves the list as it was.
            order.stopped = order.stopped || stop->load();
            setEnabled(true);
            emit orderingChanged(false);
            m_orderButton->setFocus();
            if (generation != m_listGeneration)
                return;
            // A stopped ordering leaves the page list as it was, but the status line still says
            // how it went.
            if (!order.stopped)
                edit(QStringLiteral("Order by links"),
                     [this, &order] { m_editor.reorderPages(order.pages); });
            report(linkOrderReport(order));
        });
}

void PagesTab::stopOrdering()
{
    if (m_ordering && m_stopOrdering)
        m_stopOrdering->store(true);
}

// Stops the ordering and waits for its worker before the editor and widgets go.
PagesTab::~PagesTab()
{
    stopOrdering();
    m_orderingWork.waitForFinished();
}

void PagesTab::report(const QString& text)
{
    emit reported(text);
}

// A Reload only raises the generation: the lists and the history stay, and its end arrives as a
// rebuildAvailable(). A new root folder starts the history anew and lets the editor start its
// scan.
void PagesTab::startScan(bool rescan)
{
    if (rescan) {
        // An ordering still reading the pages would bring back an order of files that may go.
        ++m_listGeneration;
        return;
    }
    startHistory();
    run([this] { m_editor.startScan(); });
}
void PagesTab::finishScan()
{
    run([this] { m_editor.finishScan(); });
}

// The ticks are kept so a later Undo or Redo shows only pages still ticked. While the history
// records a tick change, the page list's change is pushed with no name of its own into that step;
// otherwise the editor just follows the ticks.
void PagesTab::rebuildAvailable(const QStringList& tickedPages)
{
    m_tickedPages = tickedPages;
    const auto follow = [this, &tickedPages] {
        m_editor.rebuildAvailable(tickedPages);
    };
    if (m_history->recordingTicks())
        edit({}, follow);
    else
        run(follow);
}

void PagesTab::apply(const ProjectSettings& settings)
{
    restore(settings, false);
}

void PagesTab::showLoaded(const ProjectSettings& settings)
{
    restore(settings, true);
}

// Restarts the history, then resets the editor and gives it the stored lists and start page;
// `listButtonsOn` turns the move buttons on for an opened project, whatever the lists hold.
void PagesTab::restore(const ProjectSettings& settings, bool listButtonsOn)
{
    startHistory();
    run([this, &settings, listButtonsOn] {
        m_editor.reset();
        m_editor.restore(settings.availablePages, settings.pageList, settings.pages.startPageIndex,
                         settings.pages.startPageKey);
        if (listButtonsOn)
            m_editor.enableListButtons();
    });
}

// Writes back the same four values restore() reads.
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
    showList(m_availableList, m_availableModel, state.available, state.availableSelected);
    showList(m_pageList, m_pagesModel, state.pages, state.pageSelected);
    // An index of -1 leaves the box with no page shown.
    m_startPageBox->setCurrentIndex(state.startIndex);

    m_addAllButton->setEnabled(state.adAll);
    m_addButton->setEnabled(state.ad);
    m_removeAllButton->setEnabled(state.remAll);
    m_removeButton->setEnabled(state.rem);
    m_moveUpButton->setEnabled(state.upDown);
    m_moveDownButton->setEnabled(state.upDown);
    // The ordering button follows only whether the book has pages; the other buttons follow the
    // editor's flags.
    m_orderButton->setEnabled(!state.pages.isEmpty());
    m_pageCountLabel->setText(m_editor.counterText());

    m_availableList->setToolTip(plainTip(state.availableTip));
    m_pageList->setToolTip(plainTip(state.pagesTip));
    m_startPageBox->setToolTip(state.startTip.isEmpty() ? StartPageHint : plainTip(state.startTip));
    m_availableList->setScrollWidth(state.availableScroll);
    m_pageList->setScrollWidth(state.pagesScroll);

    // The focus the command asked for is taken once and then cleared, so a later show does not
    // move it again.
    if (QWidget* focus = focusTarget(state.focus))
        focus->setFocus();
    state.focus = PageListEditor::Focus::Unchanged;
    m_showing = false;
}

// Unchanged, or a target with no control, gives null and the focus stays where it is.
QWidget* PagesTab::focusTarget(PageListEditor::Focus target) const
{
    using Focus = PageListEditor::Focus;
    switch (target) {
    case Focus::AddAll:
        return m_addAllButton;
    case Focus::Add:
        return m_addButton;
    case Focus::RemoveAll:
        return m_removeAllButton;
    case Focus::Remove:
        return m_removeButton;
    case Focus::AvailableList:
        return m_availableList;
    case Focus::PageList:
        return m_pageList;
    case Focus::Unchanged:
        break;
    }
    return nullptr;
}

// The five list buttons and the tab itself join the hover styling's Lists group, the tab as the
// surface that resets that group's hover.
void PagesTab::registerStyling(FocusColouring&, HoverStyling& hover)
{
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             m_addAllButton, m_removeAllButton, m_addButton, m_removeButton, m_orderButton})
        hover.addButton(button, HoverStyling::Group::Lists);
    hover.addResetSurface(this, HoverStyling::Group::Lists);
}
