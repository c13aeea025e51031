#pragma once

#include <QUrl>

namespace Tessaly {

// Hands a web address to the system's browser; tests record it instead.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    virtual void open(const QUrl &url) = 0;
};

} // namespace Tessaly
