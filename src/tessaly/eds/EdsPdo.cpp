/*
 * Builds the list of a device's PDOs in one direction from the objects of its description. list()
 * walks the communication parameters, reads the COB-ID from sub-index 1 and the mapped objects
 * from the parameter 0x200 higher, then judges whether the PDO can be chosen. A refused PDO stays
 * in the list with its reason. Row names come last, as they depend on the names of all the others.
 */
#include "tessaly/eds/EdsPdo.h"

#include "tessaly/eds/EdsFile.h"
#include "tessaly/eds/EdsNumber.h"

#include <QHash>

namespace Tessaly {

namespace {

// The reasons a PDO cannot be chosen, by their entries in the string table.
enum Entry {
    NoCobIdEntry = 1777,
    CobIdRangeEntry = 1783,
    DimensionEntry = 1784,
};

constexpr qint64 NotValidBit = qint64(1) << 31;
constexpr qint64 ExtendedFrameBit = qint64(1) << 29;
// The COB-IDs the gateway's PDO tables take.
constexpr int LowestCobId = 0x181;
constexpr int HighestCobId = 0x57F;

// A missing entry and an unreadable value both give nothing; callers cannot tell them apart.
std::optional<qint64> entryValue(const EdsFile &eds, int index, int subIndex, int nodeId)
{
    const EdsEntry *entry = eds.entry(index, subIndex);
    return entry ? edsNumber(entry->value(), nodeId) : std::nullopt;
}

QList<EdsPdo::MappedObject> mappedObjects(const EdsFile &eds, int mappingIndex, int nodeId)
{
    QList<EdsPdo::MappedObject> mapped;
    const std::optional<qint64> count = entryValue(eds, mappingIndex, 0, nodeId);
    // Without a readable count, every non-zero entry counts.
    const int last = count && *count >= 0 && *count <= 64 ? int(*count) : 64;
    for (int sub = 1; sub <= last; ++sub) {
        const std::optional<qint64> value = entryValue(eds, mappingIndex, sub, nodeId);
        // Zero marks an unused place, and the upper limit keeps the index below within 16 bits.
        if (!value || *value <= 0 || *value > 0xFFFFFFFF)
            continue;
        // 0x60410010 splits into index 0x6041, sub-index 0 and 16 bits.
        mapped.append({int(*value >> 16), int((*value >> 8) & 0xFF), int(*value & 0xFF)});
    }
    return mapped;
}

} // namespace

QList<EdsPdo> EdsPdo::list(const EdsFile &eds, Direction direction, int nodeId)
{
    const int firstCommunication = direction == Direction::DeviceTransmit ? 0x1800 : 0x1400;
    QList<EdsPdo> pdos;
    for (int number = 1; number <= 512; ++number) {
        // Numbers may have gaps, so a PDO's place in the list does not give its number.
        const EdsObject *communication = eds.object(firstCommunication + number - 1);
        if (!communication)
            continue;
        EdsPdo pdo;
        pdo.direction = direction;
        pdo.number = number;
        pdo.communicationIndex = communication->index;
        pdo.mappingIndex = communication->index + 0x200;
        pdo.name = communication->entry.name;
        const EdsEntry *cobIdEntry = eds.entry(communication->index, 1);
        pdo.cobIdText = cobIdEntry ? cobIdEntry->value() : QString();
        // With node 5, "$NODEID+0x180" becomes 0x185.
        const std::optional<qint64> cobId = edsNumber(pdo.cobIdText, nodeId);
        pdo.mapped = mappedObjects(eds, pdo.mappingIndex, nodeId);
        for (const MappedObject &object : pdo.mapped)
            pdo.bits += object.bits;

        // Outside 32 bits, cobId stays -1 and the PDO is refused below.
        if (cobId && *cobId >= 0 && *cobId <= 0xFFFFFFFF) {
            pdo.valid = (*cobId & NotValidBit) == 0;
            pdo.cobId = int(*cobId & 0x7FF);
        }
        const QString cobIdShown = u"0x" + QString::number(pdo.cobId, 16).toUpper();
        const auto refuse = [&pdo](TableText reason) {
            pdo.refusal = std::move(reason);
            pdo.canBeChosen = false;
        };
        // The first reason that fits is the one kept. The frame bit is tested on the full value
        // because cobId has lost it: 0x20000181 is masked to 0x181, which alone would pass the
        // range. For the length, 60 bits round up to 8 bytes and pass, 65 give 9 and are refused.
        if (!cobId || *cobId < 0 || *cobId > 0xFFFFFFFF)
            refuse(TableText(NoCobIdEntry, {}));
        else if ((*cobId & ExtendedFrameBit) != 0 || pdo.cobId < LowestCobId || pdo.cobId > HighestCobId)
            refuse(TableText(CobIdRangeEntry, {TableText(cobIdShown)}));
        else if (pdo.bits <= 0 || pdo.dimension() > 8)
            refuse(TableText(DimensionEntry, {TableText::number(pdo.bits)}));
        pdos.append(pdo);
    }
    // Counting needs a pass of its own: PDOs 1 and 3 both named "TPDO" become "TPDO 1" and "TPDO
    // 3", and the first could not know of the other while it was being read.
    QHash<QString, int> named;
    for (const EdsPdo &pdo : pdos)
        ++named[pdo.name];
    for (EdsPdo &pdo : pdos) {
        pdo.mnemonic = named.value(pdo.name) == 1 ? pdo.name
            : pdo.name.isEmpty()                  ? QString::number(pdo.number)
                                                  : pdo.name + u' ' + QString::number(pdo.number);
    }
    return pdos;
}

} // namespace Tessaly
