#include "tessaly/mapping/EmergencyMapping.h"

#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/project/ProjectFileNames.h"

namespace Tessaly {

namespace {

MappingDescription describe()
{
    MappingDescription mapping;
    mapping.tableFile = &ActiveConfiguration::emcyDefFile;
    mapping.mappingFile = &ActiveConfiguration::emcyWordFile;
    mapping.frameAttributes = {EmergencyFile::DeviceId.toString(), EmergencyFile::ErrorCode.toString(),
                               EmergencyFile::ErrorRegister.toString()};
    // An emergency entry always offers its five manufacturer bytes.
    mapping.fixedByteCount = 5;
    mapping.beyondFrameEntry = 1671;
    mapping.rootName = EmergencyMappingFile::Root.toString();
    mapping.layout = MappingLayout::EntryPerFrame;
    mapping.rowElement = EmergencyMappingFile::Entry.toString();
    mapping.registerElement = EmergencyMappingFile::Register.toString();
    mapping.indexAttribute = EmergencyMappingFile::Word.toString();
    mapping.bytesAttribute = EmergencyMappingFile::Bytes.toString();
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
