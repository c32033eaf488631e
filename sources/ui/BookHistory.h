#pragma once

#include <QUndoStack>

// The one history of the book's lists, shared by the Files and Pages tabs through their window:
// unticking a page takes it out of the book, and Undo must put both back as one step.
class BookHistory : public QUndoStack {
    Q_OBJECT
public:
    // The history of the window that holds `tab`, made on first use.
    static BookHistory* of(QWidget* tab);

    // Brackets a change of ticks, or a Reload's new rows: what the page list does to follow them
    // is part of that step, and has to come before the rows' own record, so Undo takes the rows
    // back first.
    void beginTicks(const QString& text);
    void endTicks();
    bool recordingTicks() const { return m_recordingTicks; }

private:
    explicit BookHistory(QObject* parent);

    bool m_recordingTicks = false;
};
