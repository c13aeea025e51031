#pragma once

#include "tessaly/mapping/MappingModel.h"

#include <QList>

#include <functional>
#include <memory>

class QUndoStack;

namespace Tessaly::Ui {

// The undo history of a register mapping editor, one for the three. Each step keeps
// what it changed, before and after: the register list of one frame and the green
// fields (Create, Modify and Delete change a list, Paste only the fields). Undo and
// redo put the list back into the model and hand the whole state to the window,
// which selects the frame and register and fills the fields; without a window the
// steps act on the model alone. The history is a QUndoStack, which lives in Qt Gui,
// so it stays out of the model library.
class MappingHistory final
{
    Q_DISABLE_COPY_MOVE(MappingHistory)

public:
    struct State
    {
        int frame = -1;
        int reg = -1; // the register selected, or -1
        QList<TMod_Reg> registers; // the frame's list
        TMod_Reg fields; // the green fields

        bool operator==(const State &) const = default;
    };
    using Show = std::function<void(const State &state)>;

    explicit MappingHistory(MappingModel &model, Show show = {});
    ~MappingHistory();

    QUndoStack &stack() const { return *m_stack; }

    // The model's Create, Modify and Delete on the selected frame and register with
    // the green fields, each one step when it changed the model. Afterwards no
    // register is selected (the window refills the list) and the fields stay.
    MappingModel::EditResult create(int frame, int reg, const TMod_Reg &fields);
    MappingModel::EditResult modify(int frame, int reg, const TMod_Reg &fields);
    bool remove(int frame, int reg, const TMod_Reg &fields);
    // Paste filled the green fields: one step when they changed.
    void paste(int frame, int reg, const TMod_Reg &before, const TMod_Reg &after);

    // What a step does either way.
    void restore(const State &state);

private:
    State state(int frame, int reg, const TMod_Reg &fields) const;
    void record(State before, State after);

    MappingModel &m_model;
    Show m_show;
    std::unique_ptr<QUndoStack> m_stack;
    // Set while a step is pushed, which redoes what the model has just done.
    bool m_recording = false;
};

} // namespace Tessaly::Ui
