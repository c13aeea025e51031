#include "tessaly/mapping/MappingRenumbering.h"

#include "tessaly/common/AtomicWrite.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/mapping/MappingFile.h"

#include <algorithm>

namespace Tessaly {

bool MappingRenumbering::framesMove(int tableRowsRead, const QList<int> &origins)
{
    if (origins.size() < tableRowsRead)
        return true;
    for (int row = 1; row <= tableRowsRead; ++row) {
        if (origins.at(row - 1) != row)
            return true;
    }
    return std::any_of(origins.cbegin(), origins.cend(),
                       [tableRowsRead](int origin) { return origin > tableRowsRead; });
}

MappingRenumbering MappingRenumbering::prepare(const MappingDescription &description, const QString &mappingPath,
                                               int tableRowsRead, const QList<int> &origins,
                                               const QList<QList<TMod_Reg>> &addedRegisters)
{
    MappingRenumbering result;
    if (!framesMove(tableRowsRead, origins))
        return result;
    const ProjectXmlDocument document = ProjectXmlDocument::load(mappingPath);
    if (document.isUnreadable()) {
        result.m_status = Status::Unreadable;
        result.m_error = document.error();
        return result;
    }
    const bool bringsRegisters = std::any_of(origins.cbegin(), origins.cend(), [&](int origin) {
        return origin > tableRowsRead && !addedRegisters.value(origin - tableRowsRead - 1).isEmpty();
    });
    // A mapping file that does not exist stays absent, unless added rows bring registers.
    if (!document.isLoaded() && !bringsRegisters)
        return result;

    // The registers by the frames the table had when it was read, exactly as the
    // editor would read them...
    QList<MappingFrame> before(tableRowsRead);
    if (document.isLoaded())
        MappingFile::readRegisters(description, document.root(), before);
    for (const QList<TMod_Reg> &registers : addedRegisters) {
        before.append(MappingFrame());
        before.last().Lista_Mod_Reg = registers;
    }
    // ...then each saved row takes the registers of the row it came from.
    QList<MappingFrame> after(origins.size());
    for (int row = 0; row < origins.size(); ++row) {
        const int origin = origins.at(row);
        if (origin >= 1 && origin <= before.size())
            after[row].Lista_Mod_Reg = before.at(origin - 1).Lista_Mod_Reg;
    }
    result.m_status = Status::Rewrite;
    result.m_bytes = MappingFile::write(description, after);
    return result;
}

int MappingRenumbering::registersOfRow(const MappingDescription &description, const QString &mappingPath,
                                       int tableRowsRead, int origin)
{
    if (origin < 1 || origin > tableRowsRead)
        return 0;
    const ProjectXmlDocument document = ProjectXmlDocument::load(mappingPath);
    if (!document.isLoaded())
        return 0;
    QList<MappingFrame> frames(tableRowsRead);
    MappingFile::readRegisters(description, document.root(), frames);
    return int(frames.at(origin - 1).Lista_Mod_Reg.size());
}

bool MappingRenumbering::commit(const QString &mappingPath, QString *error) const
{
    if (m_status != Status::Rewrite)
        return true;
    return writeFileAtomically(mappingPath, m_bytes, error);
}

} // namespace Tessaly
