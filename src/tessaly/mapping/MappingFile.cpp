/*
 * Turns the parsed table and mapping files into frames that hold their registers, and turns such
 * frames back into XML. The frames must exist before readRegisters runs, because a row names its
 * frame only by position in that list. Both writers go through writeRegister, so a register gets
 * the same attributes whether it sits inside a frame's entry or in a row of its own.
 */
#include "tessaly/mapping/MappingFile.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/ProjectXmlWriter.h"
#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingRows.h"

#include <algorithm>

namespace Tessaly {

namespace {

// A PDO carries at most eight data bytes; a dimension beyond that cannot be stored
// in a byte choice's four bits, and a huge one would fill the byte lists for ever.
constexpr int MostBytesPerFrame = 8;

// The caller has already opened the element and closes it afterwards. An attribute whose name is
// empty in the description is left out.
void writeRegister(const MappingDescription &description, const TMod_Reg &reg, int frameNumber,
                   ProjectXmlWriter &writer)
{
    writer.attribute(description.indexAttribute, reg.Ind_Mod);
    // TMod_Reg keeps no subindex, so 0 is written whatever the file held before.
    if (!description.subindexAttribute.isEmpty())
        writer.attribute(description.subindexAttribute, QStringLiteral("0"));
    if (!description.frameAttribute.isEmpty())
        writer.attribute(description.frameAttribute, QString::number(frameNumber));
    writer.attribute(description.bytesAttribute, QString::number(packBytes(reg)));
    if (description.hasSendOnWrite())
        writer.attribute(description.sendOnWriteAttribute, QString::number(reg.Write));
}

} // namespace

QList<MappingFrame> MappingFile::readFrames(const MappingDescription &description, const QDomElement &tableRoot)
{
    return description.readFrames(tableRoot);
}

MappingFrame MappingFile::pdoFrame(const QString &cobId, const QString &dimension, const QString &mnemonic)
{
    MappingFrame frame;
    frame.texts = {cobId, dimension};
    frame.mnemonic = mnemonic;
    // The bounds apply to the parsed number: a dimension of 12 gives 8 bytes, 6 stays 6, and a
    // negative one gives 0.
    frame.Num_Byte = std::clamp(ParseIntegerText(dimension, 8), 0, MostBytesPerFrame);
    return frame;
}

// Registers are appended to what the lists already hold, so a second call on the same frames would
// double them.
QList<int> MappingFile::readRegisters(const MappingDescription &description, const QDomElement &mappingRoot,
                                      QList<MappingFrame> &frames)
{
    const MappingRows rows = MappingRows::read(description, mappingRoot);
    QList<int> dropped;
    for (const MappingRow &row : rows.registers) {
        // Rows count frames from 1 and the list from 0: with two frames, a row naming frame 2 goes
        // to frames[1], while 0 or 3 matches none.
        if (row.frame >= 1 && row.frame <= frames.size())
            frames[row.frame - 1].Lista_Mod_Reg.append(row.reg);
        else if (description.layout == MappingLayout::RowPerRegister)
            dropped.append(row.position);
    }
    // An entry beyond the last frame is dropped whole, also when it holds no register.
    if (description.layout == MappingLayout::EntryPerFrame) {
        // With 3 frames and 5 entries, positions 4 and 5 are reported.
        for (int position = int(frames.size()) + 1; position <= rows.elementCount; ++position)
            dropped.append(position);
    }
    return dropped;
}

QByteArray MappingFile::write(const MappingDescription &description, const QList<MappingFrame> &frames)
{
    if (description.layout == MappingLayout::RowPerRegister) {
        // Here each row carries its frame's number, so a frame without registers needs no row.
        QList<NumberedRegister> rows;
        for (int i = 0; i < frames.size(); ++i) {
            for (const TMod_Reg &reg : frames.at(i).Lista_Mod_Reg)
                rows.append({i + 1, reg});
        }
        return writeRows(description, rows);
    }
    ProjectXmlWriter writer(description.rootName);
    for (int i = 0; i < frames.size(); ++i) {
        // Every frame gets its entry, so that the n-th entry stays the n-th frame's.
        writer.startElement(description.rowElement);
        for (const TMod_Reg &reg : frames.at(i).Lista_Mod_Reg) {
            writer.startElement(description.registerElement);
            writeRegister(description, reg, i + 1, writer);
            writer.endElement();
        }
        writer.endElement();
    }
    return writer.finish();
}

QByteArray MappingFile::writeRows(const MappingDescription &description, const QList<NumberedRegister> &rows)
{
    ProjectXmlWriter writer(description.rootName);
    for (const NumberedRegister &row : rows) {
        writer.startElement(description.rowElement);
        writeRegister(description, row.reg, row.frame, writer);
        writer.endElement();
    }
    return writer.finish();
}

} // namespace Tessaly
