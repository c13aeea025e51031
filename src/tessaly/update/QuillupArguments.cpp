/*
 * Assembles the arguments by position, so the order of the appends must stay: moving one would
 * hand the updater a value in the wrong place.
 */
#include "tessaly/update/QuillupArguments.h"

#include "tessaly/update/UpdateFiles.h"
#include "tessaly/update/UpdateOptions.h"

namespace Tessaly {

QStringList quillupArguments(const QString &portLocation, const UpdateChoice &choice, const UpdateFiles &files)
{
    QStringList arguments {portLocation};
    arguments += updateOptionCodes(choice);
    arguments << files.masterFile(UpdateFiles::SerialFirmware) << files.binFolderWithSeparator();
    return arguments;
}

} // namespace Tessaly
