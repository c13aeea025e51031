#include "cli/FindingsBeforeCompile.h"

#include "tessaly/i18n/StringTable.h"
#include "tessaly/report/JobFindings.h"

namespace Tessaly::Cli {

bool printFindingsBeforeCompile(const CliContext &context, const ProjectFileSet &files, bool strict)
{
    StringTable strings;
    strings.buildDefaultTable();
    const QList<Finding> findings = JobFindings::gather(files, strings).findingsBeforeCompile();
    for (const Finding &finding : findings)
        context.error() << finding.line() << '\n';
    context.err.flush();
    if (strict && !findings.isEmpty()) {
        context.error() << "--strict: nothing was compiled\n";
        return false;
    }
    return true;
}

} // namespace Tessaly::Cli
