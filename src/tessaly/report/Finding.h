#pragma once

#include "tessaly/i18n/TableText.h"
#include "tessaly/project/RowPlace.h"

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
    QString field = {}; // the row's attribute whose value is at fault, where one is
    // The image whose compile stops or goes wrong on it, where the compile found it;
    // its sentence then names the place itself, as the compile's message does.
    QString image = {};

    static TableText severityText(Severity severity);
    // "error" or "warning", as the command line prints it.
    static QString severityName(Severity severity) { return severityText(severity).toEnglish(); }

    QString text() const { return sentence.toEnglish(); }
    QString text(const StringTable &strings) const { return sentence.toString(strings); }
    // "error: sdo.xml row 3: <text>", without " row n" where no row applies;
    // "error: bank.bin: <text>" for what the compile of bank.bin found.
    QString line() const;
    // Where line() says the finding is: the image, else the file and row.
    QString shownPlace() const { return image.isEmpty() ? rowPlace(file, row).toEnglish() : image; }
};

} // namespace Tessaly
