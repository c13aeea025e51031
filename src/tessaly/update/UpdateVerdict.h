#pragma once

#include <QString>
#include <QStringView>

namespace Tessaly {

class ProgramRun;
class StringTable;

// What the main window's status line says of an updater once the wait for it is
// over: ended OK, ended with its status, ended abnormally, still running after the
// wait, or not started with the reason. Quillup ends with status 0 whatever the
// update's outcome, which its own window shows; of it the line only says it ended.
class UpdateVerdict final
{
public:
    static constexpr QStringView Quillup = u"Quillup";
    static constexpr QStringView Netloft = u"Netloft";

    // After run has ended (or given up waiting) for program.
    static QString ofRun(const StringTable &strings, QStringView program, const ProgramRun &run);
    // When program could not be started; run's errorText() says why.
    static QString notStarted(const StringTable &strings, QStringView program, const ProgramRun &run);
};

} // namespace Tessaly
