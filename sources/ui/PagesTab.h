#pragma once

#include "project/core/ProjectSettings.h"
#include "sources/core/PageListEditor.h"

#include <QFuture>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class PageListView;
class QComboBox;
class QLabel;
class FocusColouring;
class HoverStyling;
class QPushButton;
class QStringListModel;
class QToolButton;
class BookHistory;

// The Pages tab: the available list, the book's page list and its start page. The rules live in
// PageListEditor; this tab shows its state and hands it the author's clicks.
class PagesTab : public QWidget {
    Q_OBJECT
public:
    explicit PagesTab(QWidget* parent = nullptr);
    // An ordering still running is stopped and waited for, so no reading outlives the editor.
    ~PagesTab() override;

    // The three lists, the start page and the counter; a new project empties them all and turns
    // the four move buttons off.
    void apply(const ProjectSettings& settings);
    void readInto(ProjectSettings& settings) const;
    // The lists of an opened project: the move buttons are on whatever the lists hold.
    void showLoaded(const ProjectSettings& settings);

    const PageListEditor::State& state() const { return m_editor.state(); }
    bool hasAvailable() const { return !m_editor.state().available.isEmpty(); }

    // What the Files tab does to this tab: a scan starts and ends; the ticks change, and the book
    // and the available list follow the ticked page files, sorted already (sortPageNames). A
    // rescan of the same root folder (Reload) keeps the lists, and its end is such a change.
    void startScan(bool rescan = false);
    void finishScan();
    void rebuildAvailable(const QStringList& tickedPages);

    // The tab's fields and buttons take part in the main window's focus and hover styling.
    void registerStyling(FocusColouring& focus, HoverStyling& hover);

    // Every change of the page list and the start page, for Undo and Redo, in the history the
    // Files tab keeps its ticks in. A new root folder's scan and a project shown start it anew.
    BookHistory* history() const { return m_history; }
    // Where "Order by links" finds the pages' files.
    void setRootFolderSource(std::function<QString()> rootFolder)
    {
        m_rootFolder = std::move(rootFolder);
    }
    // Whether "Order by links" is reading the pages.
    bool isOrdering() const { return m_ordering; }

signals:
    // How a command went, for the window's status line.
    void reported(const QString& text);
    // "Order by links" began or ended its reading; the window holds its commands off meanwhile.
    void orderingChanged(bool running);

public slots:
    void followAvailableSelection();
    void followPageSelection();
    void addAll();
    void addSelected();
    void removeAll();
    void removeSelected();
    void movePageUp();
    void movePageDown();
    void chooseStartPage(int index);
    // Reads the pages on a worker and puts them in the order their links give; the tab is held
    // off meanwhile, and the status line says how many pages the links reached.
    void orderByLinks();
    // Ends the reading within a page; the page list stays as it was.
    void stopOrdering();

private:
    void createControls();
    void layOut();
    void connectCommands();
    template <typename Command> void run(Command command);
    // Runs a command the author can take back with Undo, under `name`.
    template <typename Command> void edit(const QString& name, Command command);
    void showFromHistory(const PageListEditor::State& state);
    void startHistory();
    void report(const QString& text);
    void restore(const ProjectSettings& settings, bool listButtonsOn);
    // An entry dragged from one list and dropped in another, or elsewhere in the same one.
    void dropEntry(PageListView* into, PageListView* from, int row, int before);
    void showState();
    // The control a command leaves the keyboard focus on; none when it stays where it is.
    QWidget* focusTarget(PageListEditor::Focus target) const;

    PageListEditor m_editor;
    std::function<QString()> m_rootFolder;
    bool m_showing = false;
    // The ticked page files as the Files tab last gave them: a state from the history shows only
    // what is still ticked. Unknown until the ticks first change after a scan or a project.
    std::optional<QStringList> m_tickedPages;
    // Counts scans and projects shown, so an ordering finished after one is dropped.
    int m_listGeneration = 0;
    bool m_ordering = false;
    // Raised by Stop; each ordering has its own, so a late one cannot stop the next.
    std::shared_ptr<std::atomic_bool> m_stopOrdering;
    QFuture<void> m_orderingWork;
    QStringListModel* m_availableModel;
    QStringListModel* m_pagesModel; // shared by the page list and the start page list
    BookHistory* m_history;

    PageListView* m_availableList;
    QPushButton* m_addAllButton;
    QPushButton* m_addButton;
    QPushButton* m_removeAllButton;
    QPushButton* m_removeButton;
    PageListView* m_pageList;
    QToolButton* m_moveUpButton;
    QToolButton* m_moveDownButton;
    QPushButton* m_orderButton;
    QLabel* m_pageCountLabel;
    QComboBox* m_startPageBox;
};
