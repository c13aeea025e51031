#pragma once

class QWidget;

namespace Tessaly::Ui {

// Places a window so that its outer frame, title bar included, sits in the middle of
// the available area of its screen. Before its first showing a window has no frame
// of its own yet; the frame of the window it belongs to, decorated by the same window
// system, stands in for it.
void centreOnScreen(QWidget *window);

} // namespace Tessaly::Ui
