#pragma once

#include <QUndoCommand>
#include <functional>

// A change the tab has already made, kept as what it showed before and after so Undo and Redo
// can show either again. Pushing it does not make the change a second time.
template <typename Snapshot> class UndoableChange : public QUndoCommand {
public:
    using Show = std::function<void(const Snapshot&)>;

    UndoableChange(const QString& text, Snapshot before, Snapshot after, Show show)
        : QUndoCommand(text)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_show(std::move(show))
    {
    }

    void undo() override { m_show(m_before); }
    void redo() override
    {
        if (m_pushed)
            m_pushed = false;
        else
            m_show(m_after);
    }

private:
    Snapshot m_before;
    Snapshot m_after;
    Show m_show;
    bool m_pushed = true;
};
