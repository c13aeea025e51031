#include "tessaly/mapping/TransmitPdoMapping.h"

#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/project/ProjectFileNames.h"

namespace Tessaly {

namespace {

MappingDescription describe()
{
    MappingDescription mapping;
    mapping.tableFile = &ActiveConfiguration::transmitPdoFile;
    mapping.mappingFile = &ActiveConfiguration::transmitPdoDefineFile;
    mapping.frameAttributes = {TransmitPdoFile::CobId.toString(), TransmitPdoFile::Dimension.toString()};
    mapping.dimensionAttribute = TransmitPdoFile::Dimension.toString();
    mapping.beyondFrameEntry = 1670;
    mapping.rootName = TransmitPdoMappingFile::Root.toString();
    mapping.layout = MappingLayout::RowPerRegister;
    mapping.rowElement = QStringLiteral("row");
    mapping.indexAttribute = TransmitPdoMappingFile::Index.toString();
    mapping.frameAttribute = TransmitPdoMappingFile::PdoNumber.toString();
    mapping.bytesAttribute = TransmitPdoMappingFile::Bytes.toString();
    mapping.sendOnWriteAttribute = TransmitPdoMappingFile::SendOnWrite.toString();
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
