#pragma once

#include <QStringList>

// The Pages tab's lists after the file list's ticks have changed.
struct TickedPages {
    QStringList available; // the ticked page files not in the book, in the order they were given
    QStringList pages;     // the book's pages whose files are still ticked, in reading order
    int startIndex = -1;   // where the start page is now; -1 when it left or none was picked
};

// The book keeps every page whose file is still ticked, in its order, and the start page if it is
// one of them; a page whose file was unticked leaves it. Every other ticked page file is offered
// in the available list. `tickedPages` are the ticked page files in the available list's order.
// A change of ticks that leaves the ticked page files as they were changes nothing.
TickedPages keepTickedPages(const QStringList& tickedPages, const QStringList& pages,
                            int startIndex);
