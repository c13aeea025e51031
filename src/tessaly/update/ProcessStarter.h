#pragma once

#include "tessaly/update/ProgramStarter.h"

namespace Tessaly {

// Starts programs as child processes (QProcess). Their output goes where this
// program's goes.
class ProcessStarter final : public ProgramStarter
{
public:
    std::unique_ptr<StartedProgram> start(const QString &program, const QStringList &arguments,
                                          const QString &workingFolder, TableText *error) override;
};

} // namespace Tessaly
