/*
 * Passes the URL to QDesktopServices and ignores whether it opened.
 */
#include "tessaly/app/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace Tessaly::Ui {

void DesktopUrlOpener::open(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

} // namespace Tessaly::Ui
