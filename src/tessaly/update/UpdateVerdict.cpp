#include "tessaly/update/UpdateVerdict.h"

#include "tessaly/i18n/StringTable.h"
#include "tessaly/update/ProgramRun.h"

namespace Tessaly {

QString UpdateVerdict::ofRun(const StringTable &strings, QStringView program, const ProgramRun &run)
{
    if (run.gaveUpWaiting())
        return strings.text(1704).arg(program);
    if (!run.exitCode())
        return strings.text(1703).arg(program);
    if (program == Quillup && *run.exitCode() == 0)
        return strings.text(1706).arg(program);
    if (*run.exitCode() == 0)
        return strings.text(1701).arg(program);
    return strings.text(1702).arg(program).arg(*run.exitCode());
}

QString UpdateVerdict::notStarted(const StringTable &strings, QStringView program, const ProgramRun &run)
{
    return strings.text(1705).arg(program, run.error().toString(strings));
}

} // namespace Tessaly
