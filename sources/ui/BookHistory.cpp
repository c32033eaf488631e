#include "sources/ui/BookHistory.h"

#include <QWidget>

// Each step keeps the page list as it was, a few megabytes on a book of a hundred thousand pages.
constexpr int StepsKept = 100;

BookHistory::BookHistory(QObject* parent)
    : QUndoStack(parent)
{
    setUndoLimit(StepsKept);
}

BookHistory* BookHistory::of(QWidget* tab)
{
    QWidget* window = tab->window();
    if (auto* history = window->findChild<BookHistory*>(QString(), Qt::FindDirectChildrenOnly))
        return history;
    return new BookHistory(window);
}

void BookHistory::beginTicks(const QString& text)
{
    beginMacro(text);
    m_recordingTicks = true;
}

void BookHistory::endTicks()
{
    m_recordingTicks = false;
    endMacro();
}
