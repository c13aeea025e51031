#pragma once

#include <QString>

namespace Tessaly {

// Something a recovery from a device image tells about the folder it made: what
// the image does not carry (a note), or where the folder cannot give back the image
// it came from (a warning). As data, so the command line and the wizard each show
// it their way.
struct RecoveryNote
{
    enum class Severity { Warning, Note };

    Severity severity = Severity::Note;
    QString file; // the project file or image it concerns; empty for the whole folder
    int row = 0; // 1-based; 0 where no row applies
    QString field; // the attribute or element; empty for the whole row or file
    QString text;

    // "note: rpdodef.xml TimeOut: <text>", as the command line prints it.
    QString line() const;
};

} // namespace Tessaly
