#pragma once

#include "sources/core/PageNameOrder.h"

#include <QStringList>

// What the Pages tab shows, and the rules that keep its lists, buttons and start page consistent.
// The tab's widgets only mirror this state, so every rule can be checked without a window.
class PageListEditor {
public:
    // Where a command leaves the keyboard focus.
    enum class Focus { Unchanged, AddAll, Add, RemoveAll, Remove, AvailableList, PageList };

    struct State {
        QStringList available; // ticked page files not in the book, kept sorted
        QStringList pages;     // the book's pages in reading order; the start page list is the same
        int availableSelected = -1;
        int pageSelected = -1;
        int startIndex = -1;
        QString startPageKey;

        bool adAll = false;
        bool ad = false;
        bool remAll = false;
        bool rem = false;
        bool upDown = false; // "Move page up" and "Move page down" go together

        QString availableTip;
        QString pagesTip;
        QString startTip;
        int availableScroll = 0; // horizontal scroll range in pixels
        int pagesScroll = 0;
        Focus focus = Focus::Unchanged;

        // The first entry each list shows; the view keeps these up to date.
        int availableTop = 0;
        int pagesTop = 0;
    };

    static constexpr int ScrollRange = 500;

    PageListEditor();

    const State& state() const { return m_state; }
    State& viewState() { return m_state; }
    QString counterText() const;

    // The author's selection in either list, then its click.
    void selectAvailable(int index) { m_state.availableSelected = index; }
    void selectPage(int index) { m_state.pageSelected = index; }
    void followAvailableSelection();
    void followPageSelection();

    void addAll();
    void removeAll();
    void addSelected();
    void removeSelected();
    void movePageUp();
    void movePageDown();
    void chooseStartPage(int index);
    // Where reading begins: the picked start page, else the page its key names, else an
    // index.htm(l) in the root folder, else the first page.
    QString readingStart() const;
    // Puts the book's pages in `order`; pages it lacks follow in their order, names it holds that
    // are not in the book are passed over. The start page and the selection stay on their pages.
    void reorderPages(const QStringList& order);

    // The file list's ticks have changed; `tickedPages` are the ticked page files, sorted. The book
    // keeps the pages still ticked and the rest are available (keepTickedPages); selections stay
    // on the entries that stay, and the buttons stay as they are.
    void rebuildAvailable(const QStringList& tickedPages);
    // A scan begins: everything emptied, the four move buttons off.
    void startScan();
    // A scan has found pages: "Add All >>" comes on while any is available.
    void finishScan();
    // A new project: all lists empty, the four move buttons off; the arrows stay as they are.
    void reset();
    // An opened project offers the move buttons whether or not its lists hold anything.
    void enableListButtons();
    // A stored project's lists and start page, as saved.
    void restore(QStringList available, QStringList pages, int startIndex, QString startPageKey);

    // Sorted insertion into the available list: ascending, case ignored, by the system's collation.
    void insertAvailable(const QString& entry);
    void sortAvailable(QStringList& entries) const;

private:
    void swapPages(int first, int second);
    // The page at `index` has left the book.
    void pageLeft(int index);
    void dropStartPage();
    void clickAvailable();
    void clickPages();

    State m_state;
    PageNameOrder m_order;
};

// The start page key stored for a picked start page: a name that begins with a digit has every
// "." and "_" turned into "F", then the whole name goes to capitals by the locale's rules.
QString MakeStartPageKey(const QString& name);
