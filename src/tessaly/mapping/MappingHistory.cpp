/*
 * Wraps each edit of a mapping model so that it can be undone. An edit takes a snapshot first,
 * lets the model accept or refuse the change, and pushes a step holding both snapshots only when
 * something changed. Undo, redo and the push itself all end in restore, which writes the register
 * list back and then tells the window.
 */
#include "tessaly/mapping/MappingHistory.h"

#include "tessaly/common/RestoreCommand.h"

#include <QScopedValueRollback>
#include <QUndoStack>

namespace Tessaly::Ui {

MappingHistory::MappingHistory(MappingModel &model, Show show)
    : m_model(model)
    , m_show(std::move(show))
    , m_stack(std::make_unique<QUndoStack>())
{
}

MappingHistory::~MappingHistory() = default;

// A position the model does not have becomes -1, so snapshots taken with different stale
// selections still compare equal.
MappingHistory::State MappingHistory::state(int frame, int reg, const TMod_Reg &fields) const
{
    State state;
    state.frame = m_model.hasFrame(frame) ? frame : -1;
    state.reg = m_model.hasRegister(frame, reg) ? reg : -1;
    if (state.frame >= 0)
        state.registers = m_model.frames().at(frame).Lista_Mod_Reg;
    state.fields = fields;
    return state;
}

void MappingHistory::record(State before, State after)
{
    if (before == after)
        return;
    // QUndoStack::push runs redo at once, so restore is entered from here; the flag keeps it from
    // refilling the window in the middle of an edit.
    const QScopedValueRollback recording(m_recording, true);
    m_stack->push(new RestoreCommand<MappingHistory, State>(*this, std::move(before), std::move(after)));
}

MappingModel::EditResult MappingHistory::create(int frame, int reg, const TMod_Reg &fields)
{
    // Taken before the model is touched, because the snapshot copies the list as it stands.
    State before = state(frame, reg, fields);
    const MappingModel::EditResult result = m_model.Add_Mod_Reg(frame, fields);
    if (result == MappingModel::EditResult::Done)
        record(std::move(before), state(frame, -1, fields));
    return result;
}

MappingModel::EditResult MappingHistory::modify(int frame, int reg, const TMod_Reg &fields)
{
    // Undone, the register shows again what it held.
    State before = state(frame, reg, m_model.hasRegister(frame, reg) ? m_model.registerAt(frame, reg) : fields);
    const MappingModel::EditResult result = m_model.Modify_Mod_Reg(frame, reg, fields);
    State after = state(frame, -1, fields);
    // A Modify that wrote the register as it was is no step.
    if (result == MappingModel::EditResult::Done && after.registers != before.registers)
        record(std::move(before), std::move(after));
    return result;
}

bool MappingHistory::remove(int frame, int reg, const TMod_Reg &fields)
{
    State before = state(frame, reg, fields);
    if (!m_model.Delete_Mod_Reg(frame, reg))
        return false;
    record(std::move(before), state(frame, -1, fields));
    return true;
}

void MappingHistory::paste(int frame, int reg, const TMod_Reg &before, const TMod_Reg &after)
{
    // The model is not changed between the two snapshots, so they can differ only in the fields.
    record(state(frame, reg, before), state(frame, reg, after));
}

void MappingHistory::restore(const State &state)
{
    // For frame -1 the model ignores this call, so a paste made without a frame restores the
    // fields alone.
    m_model.setRegisters(state.frame, state.registers);
    if (!m_recording && m_show)
        m_show(state);
}

} // namespace Tessaly::Ui
