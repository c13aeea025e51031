#pragma once

#include <QString>
#include <QStringView>

namespace Tessaly {

class ProgramRun;
class StringTable;

// What the main window's status line says of an updater once the wait for it is
// over: the update's outcome that Quillup's exit status names ("Update failed:
// FIRMWARE not verified"), Netloft's exit status, an abnormal end, still running
// after the wait, or not started with the reason.
class UpdateVerdict final
{
public:
    static constexpr QStringView Quillup = u"Quillup";
    static constexpr QStringView Netloft = u"Netloft";

    // After run has ended (or given up waiting) for program.
    static QString ofRun(const StringTable &strings, QStringView program, const ProgramRun &run);
    // The outcome an exit status of Quillup names (tessaly-cli update over a serial
    // port ends with the same statuses).
    static QString ofQuillup(const StringTable &strings, int exitStatus);
    // When program could not be started; run's error() says why.
    static QString notStarted(const StringTable &strings, QStringView program, const ProgramRun &run);
};

} // namespace Tessaly
