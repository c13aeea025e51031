/*
 * Exports a configuration's register claims as CSV: load the files, turn them into claims, format,
 * write.
 */
#include "tessaly/report/RegisterMapFile.h"

#include "tessaly/common/AtomicWrite.h"
#include "tessaly/common/Prompter.h"
#include "tessaly/output/ProjectFileSet.h"
#include "tessaly/report/RegisterClaims.h"
#include "tessaly/report/RegisterMapFormat.h"

namespace Tessaly {

bool RegisterMapFile::write(const ActiveConfiguration &configuration, const QString &path, Prompter &prompter)
{
    const ProjectFileSet files = ProjectFileSet::loadAll(configuration);
    // Comes before the claims are read, since a map built from unreadable files would lack their
    // claims without saying so.
    if (!files.reportUnreadable(prompter))
        return false;
    QString error;
    if (writeFileAtomically(path, RegisterMapFormat::csv(RegisterClaims::read(files)), &error))
        return true;
    prompter.error(error);
    return false;
}

} // namespace Tessaly
