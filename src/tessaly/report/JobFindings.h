#pragma once

#include "tessaly/report/ConfigurationReport.h"
#include "tessaly/report/Finding.h"
#include "tessaly/report/ProjectFileChecks.h"

#include <QList>

namespace Tessaly {

class ProjectFileSet;
class StringTable;

// What is known about a configuration before a job builds on it: each file's own
// check as its window runs it, then the configuration report, both from the project
// files the job read once. tessaly-cli check prints it; the wizard lists it before
// "EDS File" and "Update Device".
class JobFindings final
{
public:
    static JobFindings gather(const ProjectFileSet &files, const StringTable &strings);

    const QList<ProjectFileCheck> &fileChecks() const { return m_fileChecks; }
    const ConfigurationReport &report() const { return m_report; }

    // Each failed file check as an error of its file, then the report's findings.
    QList<Finding> findings() const;
    // The findings, then one warning for each project file the compile would miss:
    // what a job that compiles lists before it starts.
    QList<Finding> findingsBeforeCompile() const;

    // A failed file check or an error of the report; with strict, any finding.
    bool fails(bool strict) const;

private:
    QList<ProjectFileCheck> m_fileChecks;
    ConfigurationReport m_report;
};

} // namespace Tessaly
