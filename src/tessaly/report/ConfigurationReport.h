#pragma once

#include "tessaly/output/CompileDiagnostics.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/registers/RegisterClaims.h"
#include "tessaly/report/Finding.h"

#include <QList>

namespace Tessaly {

// The conflicts between the files of a configuration that no single dialog sees:
// registers claimed twice, COB-IDs used twice, bytes beyond their frame, and what
// the compile of the configuration's device would warn about.
class ConfigurationReport final
{
public:
    // A file that cannot be read is the one finding about it, and the rules, which
    // need the whole configuration, do not run.
    static ConfigurationReport build(const ProjectFileSet &files);

    const RegisterClaims &claims() const { return m_claims; }
    // In the order of the files, then of their rows.
    const QList<Finding> &findings() const { return m_findings; }
    bool hasErrors() const;
    // The project files that the compile would say are missing, one warning each. Not
    // among the findings: a configuration may do without them, but a job that
    // compiles lists them before it starts.
    const QList<Finding> &missingFiles() const { return m_missingFiles; }

private:
    void checkRegisterConflicts();
    void checkBytesWithinFrames();
    void checkFrameBytesUsedTwice();
    void checkGatewayNode();
    void checkCobIds(const ProjectFileSet &files);
    void checkNarrowedValues(const ProjectFileSet &files);
    void checkCompile(const ProjectFileSet &files);
    void add(Finding::Severity severity, const QString &file, int row, const TableText &sentence);
    void addCompileFinding(const QString &image, const CompileDiagnostic &diagnostic);

    RegisterClaims m_claims;
    QList<Finding> m_findings;
    QList<Finding> m_missingFiles;
};

} // namespace Tessaly
