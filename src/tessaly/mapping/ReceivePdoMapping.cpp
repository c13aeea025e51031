#include "tessaly/mapping/ReceivePdoMapping.h"

#include "tessaly/mapping/MappingDescription.h"

namespace Tessaly {

namespace {

MappingDescription describe()
{
    MappingDescription mapping;
    mapping.tableFile = &ActiveConfiguration::rpdoDefFile;
    mapping.mappingFile = &ActiveConfiguration::sdoPdoFile;
    mapping.frameAttributes = {QStringLiteral("cobid"), QStringLiteral("dimension")};
    mapping.dimensionAttribute = QStringLiteral("dimension");
    mapping.beyondFrameEntry = 1670;
    mapping.rootName = QStringLiteral("sdopdo");
    mapping.layout = MappingLayout::RowPerRegister;
    mapping.rowElement = QStringLiteral("row");
    mapping.indexAttribute = QStringLiteral("index");
    mapping.subindexAttribute = QStringLiteral("subindex");
    mapping.frameAttribute = QStringLiteral("nrpdo");
    mapping.bytesAttribute = QStringLiteral("poscomp");
    mapping.firstEntry = 1000;
    return mapping;
}

} // namespace

const MappingDescription &receivePdoMapping()
{
    static const MappingDescription mapping = describe();
    return mapping;
}

} // namespace Tessaly
