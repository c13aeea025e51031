/*
 * Tries the platform's undo keys, then redo and its two fixed combinations, and steps the history.
 * A matched key returns true even with nothing left to undo or redo.
 */
#include "tessaly/common/UndoKeys.h"

#include <QKeyEvent>
#include <QUndoStack>

namespace Tessaly::Ui {

bool applyUndoKey(const QKeyEvent *event, QUndoStack &history)
{
    if (event->matches(QKeySequence::Undo)) {
        history.undo();
        return true;
    }
    const QKeyCombination pressed = event->keyCombination();
    if (event->matches(QKeySequence::Redo) || pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
        || pressed == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
        history.redo();
        return true;
    }
    return false;
}

} // namespace Tessaly::Ui
