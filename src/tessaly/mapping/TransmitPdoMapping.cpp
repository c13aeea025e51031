/*
 * Fills one MappingDescription for the transmit PDOs: the configuration files involved, the
 * element and attribute names of the XML, and readFrames, a callback that turns the table's rows
 * into frames in row order.
 */
#include "tessaly/mapping/TransmitPdoMapping.h"

#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingFile.h"
#include "tessaly/project/ProjectFileNames.h"
#include "tessaly/project/TableRows.h"

namespace Tessaly {

namespace {

QList<MappingFrame> readFrames(const QDomElement &tableRoot)
{
    QList<MappingFrame> frames;
    for (const TransmitPdoRow &row : TableRows::transmitPdo(tableRoot))
        frames.append(MappingFile::pdoFrame(row.cobId, row.dimension, row.mnemonic));
    return frames;
}

MappingDescription describe()
{
    MappingDescription mapping;
    // Pointers to members rather than paths: the description is tied to no particular
    // ActiveConfiguration, which has to be supplied when the file is looked up.
    mapping.tableFile = &ActiveConfiguration::transmitPdoFile;
    mapping.mappingFile = &ActiveConfiguration::transmitPdoDefineFile;
    mapping.readFrames = readFrames;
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
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // until the program ends.
    static const MappingDescription mapping = describe();
    return mapping;
}

} // namespace Tessaly
