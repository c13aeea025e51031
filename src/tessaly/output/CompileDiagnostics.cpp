/*
 * Counts the gathered diagnostics and hands them to the prompter in the order they were added;
 * neither call changes the list, so both can be repeated.
 */
#include "tessaly/output/CompileDiagnostics.h"

#include "tessaly/common/Prompter.h"

#include <algorithm>

namespace Tessaly {

int CompileDiagnostics::count(CompileDiagnostic::Severity severity, CompileDiagnostic::Cause cause) const
{
    return int(std::count_if(m_diagnostics.cbegin(), m_diagnostics.cend(), [&](const CompileDiagnostic &diagnostic) {
        return diagnostic.severity == severity && diagnostic.cause == cause;
    }));
}

void CompileDiagnostics::show(Prompter &prompter, MissingFiles missingFiles) const
{
    for (const CompileDiagnostic &diagnostic : m_diagnostics) {
        // The cause alone decides, so an error or a warning with this cause would be skipped as
        // well as a note.
        if (missingFiles == MissingFiles::Skip && diagnostic.cause == CompileDiagnostic::Cause::MissingFile)
            continue;
        switch (diagnostic.severity) {
        case CompileDiagnostic::Severity::Error:
            prompter.error(diagnostic.text);
            break;
        case CompileDiagnostic::Severity::Warning:
            prompter.warning(diagnostic.text);
            break;
        case CompileDiagnostic::Severity::Note:
            prompter.information(diagnostic.text);
            break;
        }
    }
}

} // namespace Tessaly
