#include "cli/FindingsBeforeCompile.h"

#include "tessaly/i18n/StringTable.h"
#include "tessaly/report/JobFindings.h"

namespace Tessaly::Cli {

bool printFindingsBeforeCompile(const CliContext &context, const ProjectFileSet &files, bool strict)
{
    StringTable strings;
    strings.buildDefaultTable();
    const JobFindings findings = JobFindings::gather(files, strings);
    for (const Finding &finding : findings.findingsBeforeCompile()) {
        // What the compile of an image meets, the compile prints itself.
        if (finding.image.isEmpty())
            context.error() << finding.line() << '\n';
    }
    context.err.flush();
    // The rule of check --strict: a project file the compile would miss is listed,
    // but only check's own findings fail.
    if (strict && findings.fails(true)) {
        context.error() << "--strict: nothing was compiled\n";
        return false;
    }
    return true;
}

} // namespace Tessaly::Cli
