#pragma once

#include "tessaly/emulator/GatewayImage.h"
#include "tessaly/output/CompileDiagnostics.h"
#include "tessaly/registers/RegisterClaim.h"

#include <QList>

#include <optional>

namespace Tessaly {

class ProjectFileSet;
class Prompter;

// What the emulator runs of a configuration, for the command line and the window
// alike: the image of its device type (that one alone), compiled in memory (nothing is written) and
// decoded, and the claims on its registers, from one reading of the project files.
struct EmulatedConfiguration
{
    GatewayImage image;
    QList<RegisterClaim> claims;

    // Nothing when the compile stopped (the cause went through the prompter, as
    // did the values stored narrowed) or when the image cannot be decoded (the cause
    // in *decodeError).
    static std::optional<EmulatedConfiguration> compile(const ProjectFileSet &files, Prompter &prompter,
                                                        CompileDiagnostics::MissingFiles missingFiles,
                                                        QString *decodeError);
};

} // namespace Tessaly
