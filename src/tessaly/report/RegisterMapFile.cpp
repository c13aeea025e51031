/*
 * Loads the project files of a configuration, gathers their register claims and writes them out as
 * CSV text.
 */
#include "tessaly/report/RegisterMapFile.h"

#include "tessaly/common/AtomicWrite.h"
#include "tessaly/common/Prompter.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/registers/RegisterClaims.h"
#include "tessaly/registers/RegisterMapFormat.h"

namespace Tessaly {

bool RegisterMapFile::write(const ActiveConfiguration &configuration, const QString &path, Prompter &prompter)
{
    const ProjectFileSet files = ProjectFileSet::loadAll(configuration);
    // Stops before anything is written, so an existing map stays as it is when a project file
    // cannot be read.
    if (!files.reportUnreadable(prompter))
        return false;
    QString error;
    if (writeFileAtomically(path, RegisterMapFormat::csv(RegisterClaims::read(files)), &error))
        return true;
    prompter.error(error);
    return false;
}

} // namespace Tessaly
