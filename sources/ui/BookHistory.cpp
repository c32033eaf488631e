#include "sources/ui/BookHistory.h"

#include <QWidget>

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
