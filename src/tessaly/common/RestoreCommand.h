#pragma once

#include <QUndoCommand>

#include <utility>

namespace Tessaly::Ui {

// One step of an undo history, kept as the state the edit changed, before and after
// it: undo puts back the one, redo the other, both through target.restore(state).
// Pushing the step runs redo at once, which puts back what the edit has just made.
template<typename Target, typename State> class RestoreCommand final : public QUndoCommand
{
public:
    RestoreCommand(Target &target, State before, State after)
        : m_target(target)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }

    void undo() override { m_target.restore(m_before); }
    void redo() override { m_target.restore(m_after); }

private:
    Target &m_target;
    const State m_before;
    const State m_after;
};

} // namespace Tessaly::Ui
