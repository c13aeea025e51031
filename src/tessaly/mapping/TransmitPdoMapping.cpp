#include "tessaly/mapping/TransmitPdoMapping.h"

#include "tessaly/mapping/MappingDescription.h"

namespace Tessaly {

namespace {

MappingDescription describe()
{
    MappingDescription mapping;
    mapping.tableFile = &ActiveConfiguration::transmitPdoFile;
    mapping.mappingFile = &ActiveConfiguration::transmitPdoDefineFile;
    mapping.frameAttributes = {QStringLiteral("COB-ID"), QStringLiteral("Dimension")};
    mapping.dimensionAttribute = QStringLiteral("Dimension");
    mapping.beyondFrameEntry = 1670;
    mapping.rootName = QStringLiteral("Transmit_PDO_Define");
    mapping.layout = MappingLayout::RowPerRegister;
    mapping.rowElement = QStringLiteral("row");
    mapping.indexAttribute = QStringLiteral("Index");
    mapping.frameAttribute = QStringLiteral("NrPdo");
    mapping.bytesAttribute = QStringLiteral("PosComp");
    mapping.sendOnWriteAttribute = QStringLiteral("Send_on_Write");
    mapping.firstEntry = 1200;
    return mapping;
}

} // namespace

const MappingDescription &transmitPdoMapping()
{
    static const MappingDescription mapping = describe();
    return mapping;
}

} // namespace Tessaly
