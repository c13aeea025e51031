#pragma once

#include "tessaly/i18n/TableText.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace Tessaly {

class StartedProgram;

// Starts another program with an argument list (never a command text for a shell)
// in a given working folder, with its window shown. Tests replace it with a fake.
class ProgramStarter
{
public:
    virtual ~ProgramStarter() = default;

    // The started program, or nothing with *error saying why it could not start, in
    // the words of the string table.
    virtual std::unique_ptr<StartedProgram> start(const QString &program, const QStringList &arguments,
                                                  const QString &workingFolder, TableText *error)
        = 0;
};

} // namespace Tessaly
