#pragma once

class QSize;
class QWidget;

namespace Tessaly::Ui {

// Places a window so that its outer frame, title bar included, sits in the middle of
// the available area of its screen. Before its first showing a window has no frame
// of its own yet; the frame of the window it belongs to, decorated by the same window
// system, stands in for it.
void centreOnScreen(QWidget *window);

// Gives a window the size it had when it was last closed, no larger than the
// available area of its screen; an empty size keeps the window's own.
void restoreSize(QWidget *window, const QSize &remembered);

} // namespace Tessaly::Ui
