#pragma once

#include "cli/CliCommand.h"

namespace Tessaly {
class ProjectFileSet;
}

namespace Tessaly::Cli {

// What the wizard lists before "Update Device" compiles: the findings of check (a
// value the image stores narrowed, two sources on one register, a project file the
// compile would miss), one line each on standard error, as check prints them; what
// the compile of an image meets is left to the compile, which prints it itself.
// Returns whether the compile may go on: always, unless strict and check --strict
// would fail, which then fails the command too.
bool printFindingsBeforeCompile(const CliContext &context, const ProjectFileSet &files, bool strict);

} // namespace Tessaly::Cli
