#include "tessaly/mapping/ReceivePdoMapping.h"

#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/project/ProjectFileNames.h"

namespace Tessaly {

namespace {

MappingDescription describe()
{
    MappingDescription mapping;
    mapping.tableFile = &ActiveConfiguration::rpdoDefFile;
    mapping.mappingFile = &ActiveConfiguration::sdoPdoFile;
    mapping.frameAttributes = {ReceivePdoFile::CobId.toString(), ReceivePdoFile::Dimension.toString()};
    mapping.dimensionAttribute = ReceivePdoFile::Dimension.toString();
    mapping.beyondFrameEntry = 1670;
    mapping.rootName = ReceivePdoMappingFile::Root.toString();
    mapping.layout = MappingLayout::RowPerRegister;
    mapping.rowElement = QStringLiteral("row");
    mapping.indexAttribute = ReceivePdoMappingFile::Index.toString();
    mapping.subindexAttribute = ReceivePdoMappingFile::Subindex.toString();
    mapping.frameAttribute = ReceivePdoMappingFile::PdoNumber.toString();
    mapping.bytesAttribute = ReceivePdoMappingFile::Bytes.toString();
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
