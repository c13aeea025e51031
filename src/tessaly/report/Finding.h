#pragma once

#include "tessaly/i18n/TableText.h"

#include <QString>

namespace Tessaly {

class StringTable;

// One thing the configuration report found: how bad it is, where, and what. The
// sentence is put together when it is shown: in the window's language in the
// findings dialog, in English on the command line.
struct Finding
{
    // An error makes the device misbehave; a warning marks what the user probably
    // meant otherwise.
    enum class Severity { Error, Warning };

    Severity severity = Severity::Error;
    QString file;
    int row = 0; // 1-based; 0 where no row applies
    TableText sentence;

    static TableText severityText(Severity severity);
    // "error" or "warning", as the command line prints it.
    static QString severityName(Severity severity) { return severityText(severity).toEnglish(); }

    QString text() const { return sentence.toEnglish(); }
    QString text(const StringTable &strings) const { return sentence.toString(strings); }
    // "error: sdo.xml row 3: <text>", without " row n" where no row applies.
    QString line() const;
};

} // namespace Tessaly
