#include "tessaly/common/WindowPlacement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace Tessaly::Ui {

namespace {

QMargins frameMargins(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

} // namespace

void centreOnScreen(QWidget *window)
{
    // The platform window knows its frame as soon as it exists, where the window
    // system tells it before the window is mapped.
    window->winId();
    QMargins frame = frameMargins(window);
    if (frame.isNull() && window->parentWidget())
        frame = frameMargins(window->parentWidget()->window());

    const QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect outer = window->geometry().marginsAdded(frame);
    outer.moveCenter(screen->availableGeometry().center());
    // A window's position is that of its frame.
    window->move(outer.topLeft());
}

void restoreSize(QWidget *window, const QSize &remembered)
{
    if (remembered.isEmpty())
        return;
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : remembered;
    window->resize(remembered.boundedTo(room).expandedTo(window->minimumSizeHint()));
}

} // namespace Tessaly::Ui
