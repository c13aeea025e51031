#pragma once

#include "tessaly/common/UrlOpener.h"

namespace Tessaly::Ui {

// Opens addresses with the desktop's default handler.
class DesktopUrlOpener final : public UrlOpener
{
public:
    void open(const QUrl &url) override;
};

} // namespace Tessaly::Ui
