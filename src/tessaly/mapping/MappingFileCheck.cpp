/*
 * Tells in advance which rows of a mapping file would be lost on the next save, by matching it to
 * its table in memory without writing anything.
 */
#include "tessaly/mapping/MappingFileCheck.h"

#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/i18n/TableText.h"
#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingFile.h"

namespace Tessaly {

std::optional<QString> checkMappingFile(const MappingDescription &description, const ProjectXmlDocument &mapping,
                                        const ProjectXmlDocument &table, const StringTable &strings)
{
    // The result has three forms: no value for a mapping that is not loaded, an empty text for
    // nothing to report, otherwise the message.
    if (mapping.isUnreadable())
        return mapping.error();
    if (!mapping.isLoaded())
        return std::nullopt;
    // Without a readable table the frames are unknown, so no row can be called dropped.
    if (table.isUnreadable())
        return QString();

    QList<MappingFrame> frames = MappingFile::readFrames(description, table.root());
    const QList<int> dropped = MappingFile::readRegisters(description, mapping.root(), frames);
    if (dropped.isEmpty())
        return QString();
    QStringList positions;
    for (int position : dropped)
        positions.append(QString::number(position));
    // "row 3 would be dropped on the next save", "rows 3, 7 would be ..."
    return fillPlaces(strings.text(dropped.size() == 1 ? 1623 : 1624), {positions.join(u", ")});
}

} // namespace Tessaly
