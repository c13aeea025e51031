#pragma once

#include "tessaly/output/ProjectFileSet.h"
#include "tessaly/report/Finding.h"
#include "tessaly/report/RegisterClaims.h"

#include <QList>

namespace Tessaly {

class ActiveConfiguration;

// The conflicts between the files of a configuration that no single dialog sees:
// registers claimed twice, COB-IDs used twice, bytes beyond their frame, and what
// the compile of the configuration's device would warn about.
class ConfigurationReport final
{
public:
    // All nine project files, read once for the report and the register map.
    static ProjectFileSet loadFiles(const ActiveConfiguration &configuration);

    // A file that cannot be read is the one finding about it, and the rules, which
    // need the whole configuration, do not run.
    static ConfigurationReport build(const ProjectFileSet &files);

    const RegisterClaims &claims() const { return m_claims; }
    // In the order of the files, then of their rows.
    const QList<Finding> &findings() const { return m_findings; }
    bool hasErrors() const;

private:
    void checkRegisterConflicts();
    void checkBytesWithinFrames();
    void checkFrameBytesUsedTwice();
    void checkGatewayNode();
    void checkCobIds(const ProjectFileSet &files);
    void checkNarrowedValues(const ProjectFileSet &files);
    void checkCompile(const ProjectFileSet &files);
    void add(Finding::Severity severity, const QString &file, int row, const TableText &sentence);

    RegisterClaims m_claims;
    QList<Finding> m_findings;
};

} // namespace Tessaly
