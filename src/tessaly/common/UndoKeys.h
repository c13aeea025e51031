#pragma once

class QKeyEvent;
class QUndoStack;

namespace Tessaly::Ui {

// Undo and redo by the keys of the platform, with Ctrl+Y and Ctrl+Shift+Z for redo
// on every platform. Returns true when the key was one of them and history took it.
bool applyUndoKey(const QKeyEvent *event, QUndoStack &history);

} // namespace Tessaly::Ui
