// A slave's EDS or DCF file as the import reads it: every INI line form, the object
// and sub-index sections, the object lists, $NODEID values, then the PDOs of both
// directions and an import of everything that can be chosen into empty tables.
#include "support/EnglishStrings.h"
#include "tessaly/eds/EdsFile.h"
#include "tessaly/eds/EdsImport.h"
#include "tessaly/eds/EdsPdo.h"
#include "tessaly/registers/RegisterAllocator.h"
#include "tessaly/tables/AccessTable.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/ReceivePdoTable.h"
#include "tessaly/tables/TransmitPdoTable.h"

#include <cstdint>
#include <cstdlib>

using namespace Tessaly;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const EdsFile eds = EdsFile::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const qsizetype lines = QByteArrayView(data, qsizetype(size)).count('\n') + 1;
    for (const IniNote &note : eds.notes()) {
        if (note.line < 1 || note.line > lines)
            std::abort();
    }

    QList<const EdsEntry *> entries;
    for (const EdsObject &object : eds.objects()) {
        for (const EdsEntry *entry : EdsImport::wholeObject(object)) {
            if (EdsImport::canBeChosen(*entry))
                entries.append(entry);
        }
    }
    AccessTable sdo(clientSdoTable());
    sdo.clear();
    RegisterAllocator registers({}, 0);
    const EdsImportResult objects = EdsImport::addObjects(sdo, entries, 1, EdsWordOrder::HighFirst, registers);
    // Whatever the file says, the rows the import adds pass the table's own checks.
    if (objects.added() && (sdo.filledRowCount() != objects.rowCount || !sdo.check(englishStrings()).isEmpty()))
        std::abort();

    for (const auto &[description, direction] : {std::pair {&receivePdoTable(), EdsPdo::Direction::DeviceTransmit},
                                                 std::pair {&transmitPdoTable(), EdsPdo::Direction::DeviceReceive}}) {
        AccessTable table(*description);
        table.clear();
        const QList<EdsPdo> pdos = EdsPdo::list(eds, direction, 127);
        const EdsImportResult result = EdsImport::addPdos(table, pdos, EdsWordOrder::LowFirst, registers, true);
        if (result.added() && !table.check(englishStrings()).isEmpty())
            std::abort();
    }
    return 0;
}
