/*
 * Describes the emergency mapping editor as data: which table and mapping file it uses, how table
 * rows become frames, and which element names and texts belong to it, for the shared mapping code
 * to work from.
 */
#include "tessaly/mapping/EmergencyMapping.h"

#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/project/ProjectFileNames.h"
#include "tessaly/project/TableRows.h"

namespace Tessaly {

namespace {

QList<MappingFrame> readFrames(const QDomElement &tableRoot)
{
    QList<MappingFrame> frames;
    for (const EmergencyRow &row : TableRows::emergency(tableRoot)) {
        MappingFrame frame;
        frame.texts = {row.deviceId, row.errorCode, row.errorRegister};
        frame.mnemonic = row.mnemonic;
        // An emergency entry always offers its five manufacturer bytes.
        frame.Num_Byte = 5;
        frames.append(frame);
    }
    return frames;
}

MappingDescription describe()
{
    MappingDescription mapping;
    mapping.tableFile = &ActiveConfiguration::emcyDefFile;
    mapping.mappingFile = &ActiveConfiguration::emcyWordFile;
    mapping.readFrames = readFrames;
    mapping.beyondFrameEntry = 1671;
    mapping.rootName = EmergencyMappingFile::Root.toString();
    mapping.layout = MappingLayout::EntryPerFrame;
    mapping.rowElement = EmergencyMappingFile::Entry.toString();
    mapping.registerElement = EmergencyMappingFile::Register.toString();
    mapping.indexAttribute = EmergencyMappingFile::Word.toString();
    mapping.bytesAttribute = EmergencyMappingFile::Bytes.toString();
    // With no send-on-write attribute set, textEntry skips three positions: LowPartLabel is entry
    // 811 and Create, at position 15, is entry 812.
    mapping.firstEntry = 800;
    return mapping;
}

} // namespace

const MappingDescription &emergencyMapping()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const MappingDescription mapping = describe();
    return mapping;
}

} // namespace Tessaly
