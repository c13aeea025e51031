#include "tessaly/mapping/EmergencyMapping.h"

#include "tessaly/mapping/MappingDescription.h"

namespace Tessaly {

namespace {

MappingDescription describe()
{
    MappingDescription mapping;
    mapping.tableFile = &ActiveConfiguration::emcyDefFile;
    mapping.mappingFile = &ActiveConfiguration::emcyWordFile;
    mapping.frameAttributes
        = {QStringLiteral("ID_EMCY"), QStringLiteral("EMCY_Error_Code"), QStringLiteral("Error_Register")};
    // An emergency entry always offers its five manufacturer bytes.
    mapping.fixedByteCount = 5;
    mapping.beyondFrameEntry = 1671;
    mapping.rootName = QStringLiteral("EMCY_Word");
    mapping.layout = MappingLayout::EntryPerFrame;
    mapping.rowElement = QStringLiteral("EMCY_ROW");
    mapping.registerElement = QStringLiteral("Dati");
    mapping.indexAttribute = QStringLiteral("Dati_Word");
    mapping.bytesAttribute = QStringLiteral("Dati_Byte");
    mapping.firstEntry = 800;
    return mapping;
}

} // namespace

const MappingDescription &emergencyMapping()
{
    static const MappingDescription mapping = describe();
    return mapping;
}

} // namespace Tessaly
