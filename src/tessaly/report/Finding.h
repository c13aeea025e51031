#pragma once

#include <QString>

namespace Tessaly {

// One thing the configuration report found: how bad it is, where, and what.
struct Finding
{
    // An error makes the device misbehave; a warning marks what the user probably
    // meant otherwise.
    enum class Severity { Error, Warning };

    Severity severity = Severity::Error;
    QString file;
    int row = 0; // 1-based; 0 where no row applies
    QString text;

    static QString severityName(Severity severity);
    // "error: sdo.xml row 3: <text>", without " row n" where no row applies.
    QString line() const;
};

} // namespace Tessaly
