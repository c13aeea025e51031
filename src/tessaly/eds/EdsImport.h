#pragma once

#include "tessaly/eds/EdsPdo.h"
#include "tessaly/i18n/TableText.h"
#include "tessaly/mapping/MappingFrame.h"

#include <QList>
#include <QString>

namespace Tessaly {

class AccessTable;
struct EdsEntry;
struct EdsObject;
struct MappingDescription;
class RegisterAllocator;

// Which half of a four-byte object the lower of its two registers holds.
enum class EdsWordOrder { HighFirst, LowFirst };

// A Modbus register the import maps onto a new PDO, and the PDO's number in its table.
struct EdsMappedRegister
{
    int pdoNumber = 0;
    TMod_Reg reg;
};

// What one import added to a table, or why it added nothing.
struct EdsImportResult
{
    int firstRow = 0; // the first grid row added
    int rowCount = 0;
    // Set when nothing was added: the rows that did not fit below the table's limit,
    // or the register from which no run of free registers was left, how many were
    // wanted and for what ("0x2001 (Speed)", "PDO 0x181").
    int rowsBeyondLimit = 0;
    std::optional<int> registersExhaustedFrom;
    int registersWanted = 0;
    QString withoutRegisters;
    // Objects and PDOs that were skipped.
    QList<TableText> notes;
    QList<EdsMappedRegister> mappedRegisters;

    bool added() const { return rowsBeyondLimit == 0 && !registersExhaustedFrom; }
    // The reason nothing was added, for a message; empty when rows were added.
    TableText refusal(const AccessTable &table) const;
};

// Turns objects and PDOs of a device description into rows of the gateway's tables,
// appended after the last filled row through the table's cell functions (nothing
// existing is changed). The dialog and the command line both go through here.
class EdsImport final
{
public:
    // Why the entry cannot be read or written through a client SDO row; empty when it can.
    static TableText objectRefusal(const EdsEntry &entry);
    static bool canBeChosen(const EdsEntry &entry) { return objectRefusal(entry).toEnglish().isEmpty(); }
    // A VAR object's own entry, or an ARRAY's or RECORD's sub-indices 1 to N.
    static QList<const EdsEntry *> wholeObject(const EdsObject &object);

    // Client SDO rows: one per object of one or two bytes, two on consecutive
    // registers for four bytes. Entries that cannot be chosen are passed over, and
    // those the table reads from the node already are skipped with a note.
    static EdsImportResult addObjects(AccessTable &table, const QList<const EdsEntry *> &entries, int nodeId,
                                      EdsWordOrder wordOrder, RegisterAllocator &registers);

    // PDO rows of the receive table (from the device's transmit PDOs) or of the
    // transmit table (from its receive PDOs), skipping those whose COB-ID the table
    // holds already. A transmit table of the device without Ethernet port gets its
    // Address Start registers from registers. With mapping, every mapped object of
    // one, two or four bytes also gets registers in the PDO mapping.
    static EdsImportResult addPdos(AccessTable &table, const QList<EdsPdo> &pdos, EdsWordOrder wordOrder,
                                   RegisterAllocator &registers, bool mapRegisters);

    // Appends the mapped registers to the frames of a mapping, one frame per row of
    // its table; frames missing at the end are added.
    static void addToMapping(QList<MappingFrame> &frames, const QList<EdsMappedRegister> &registers);

    // A row of the table or the mapping as its file writes it: <row a="..." .../>.
    static QString fileLine(const AccessTable &table, int row);
    // "0x2001 (Speed)", "0x3000sub2 (Right)": an entry as the notes and the command line name it.
    static QString entryName(const EdsEntry &entry);
    static QString mappingLine(const MappingDescription &mapping, const EdsMappedRegister &mapped);
};

} // namespace Tessaly
