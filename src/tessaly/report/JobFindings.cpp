/*
 * Runs the file checks and the configuration report over one set of loaded files and merges their
 * outcomes into one list of findings or one verdict.
 */
#include "tessaly/report/JobFindings.h"

#include <algorithm>

namespace Tessaly {

JobFindings JobFindings::gather(const ProjectFileSet &files, const StringTable &strings)
{
    JobFindings result;
    result.m_fileChecks = checkProjectFiles(files, strings);
    result.m_report = ConfigurationReport::build(files);
    return result;
}

QList<Finding> JobFindings::findings() const
{
    QList<Finding> findings;
    for (const ProjectFileCheck &check : m_fileChecks) {
        // Absent files add no finding here; row 0 marks an error of the file as a whole.
        if (check.status == ProjectFileCheck::Status::Failed)
            findings.append({Finding::Severity::Error, check.file, 0, TableText(check.message)});
    }
    return findings + m_report.findings();
}

QList<Finding> JobFindings::findingsBeforeCompile() const
{
    return findings() + m_report.missingFiles();
}

bool JobFindings::fails(bool strict) const
{
    const bool fileFailed = std::any_of(m_fileChecks.cbegin(), m_fileChecks.cend(), [](const ProjectFileCheck &check) {
        return check.status == ProjectFileCheck::Status::Failed;
    });
    // Files listed by missingFiles() are not consulted here, even with strict.
    return fileFailed || m_report.hasErrors() || (strict && !m_report.findings().isEmpty());
}

} // namespace Tessaly
