/*
 * Describes the receive PDO mapping to the shared mapping code: which files it uses, how its
 * frames are read and what its elements and attributes are called. The description is built once
 * and handed out by reference.
 */
#include "tessaly/mapping/ReceivePdoMapping.h"

#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingFile.h"
#include "tessaly/project/ProjectFileNames.h"
#include "tessaly/project/TableRows.h"

namespace Tessaly {

namespace {

// Gives one frame per table row, in table order; registers name a frame by its position, so the
// order must be kept.
QList<MappingFrame> readFrames(const QDomElement &tableRoot)
{
    QList<MappingFrame> frames;
    for (const ReceivePdoRow &row : TableRows::receivePdo(tableRoot))
        frames.append(MappingFile::pdoFrame(row.cobId, row.dimension, row.mnemonic));
    return frames;
}

MappingDescription describe()
{
    MappingDescription mapping;
    mapping.tableFile = &ActiveConfiguration::rpdoDefFile;
    mapping.mappingFile = &ActiveConfiguration::sdoPdoFile;
    mapping.readFrames = readFrames;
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
    // Built on the first call and kept until the program ends, so models may hold a reference to
    // it.
    static const MappingDescription mapping = describe();
    return mapping;
}

} // namespace Tessaly
