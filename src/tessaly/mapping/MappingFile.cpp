#include "tessaly/mapping/MappingFile.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/ProjectXmlWriter.h"
#include "tessaly/mapping/MappingDescription.h"

#include <algorithm>

namespace Tessaly {

namespace {

// A PDO carries at most eight data bytes; a dimension beyond that cannot be stored
// in a byte choice's four bits, and a huge one would fill the byte lists for ever.
constexpr int MostBytesPerFrame = 8;

TMod_Reg readRegister(const MappingDescription &description, const QDomElement &element)
{
    TMod_Reg reg;
    reg.Ind_Mod = element.attribute(description.indexAttribute);
    MappingFile::unpackBytes(ParseIntegerText(element.attribute(description.bytesAttribute), 0), reg);
    if (description.hasSendOnWrite())
        reg.Write = ParseIntegerText(element.attribute(description.sendOnWriteAttribute), 0);
    return reg;
}

void writeRegister(const MappingDescription &description, const TMod_Reg &reg, int frameNumber,
                   ProjectXmlWriter &writer)
{
    writer.attribute(description.indexAttribute, reg.Ind_Mod);
    if (!description.subindexAttribute.isEmpty())
        writer.attribute(description.subindexAttribute, QStringLiteral("0"));
    if (!description.frameAttribute.isEmpty())
        writer.attribute(description.frameAttribute, QString::number(frameNumber));
    writer.attribute(description.bytesAttribute, QString::number(MappingFile::packBytes(reg)));
    if (description.hasSendOnWrite())
        writer.attribute(description.sendOnWriteAttribute, QString::number(reg.Write));
}

} // namespace

void MappingFile::unpackBytes(int packed, TMod_Reg &reg)
{
    reg.HiPart = (packed >> 4) & 15;
    reg.LoPart = packed & 15;
}

QList<MappingFrame> MappingFile::readFrames(const MappingDescription &description, const QDomElement &tableRoot)
{
    QList<MappingFrame> frames;
    for (QDomElement row = tableRoot.firstChildElement(); !row.isNull(); row = row.nextSiblingElement()) {
        MappingFrame frame;
        for (const QString &attribute : description.frameAttributes)
            frame.texts.append(row.attribute(attribute));
        frame.Num_Byte = description.fixedByteCount;
        if (!description.dimensionAttribute.isEmpty()) {
            frame.Num_Byte
                = std::clamp(ParseIntegerText(row.attribute(description.dimensionAttribute), 8), 0, MostBytesPerFrame);
        }
        frames.append(frame);
    }
    return frames;
}

QList<int> MappingFile::readRegisters(const MappingDescription &description, const QDomElement &mappingRoot,
                                      QList<MappingFrame> &frames)
{
    QList<int> dropped;
    int position = 0;
    for (QDomElement child = mappingRoot.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        ++position;
        if (description.layout == MappingLayout::EntryPerFrame) {
            // The n-th entry belongs to the n-th frame, whatever its name.
            if (position > frames.size()) {
                dropped.append(position);
                continue;
            }
            QList<TMod_Reg> &registers = frames[position - 1].Lista_Mod_Reg;
            for (QDomElement data = child.firstChildElement(); !data.isNull(); data = data.nextSiblingElement())
                registers.append(readRegister(description, data));
            continue;
        }
        const int frame = ParseIntegerText(child.attribute(description.frameAttribute), -1) - 1;
        if (frame < 0 || frame >= frames.size()) {
            dropped.append(position);
            continue;
        }
        frames[frame].Lista_Mod_Reg.append(readRegister(description, child));
    }
    return dropped;
}

QByteArray MappingFile::write(const MappingDescription &description, const QList<MappingFrame> &frames)
{
    ProjectXmlWriter writer(description.rootName);
    for (int i = 0; i < frames.size(); ++i) {
        const MappingFrame &frame = frames.at(i);
        if (description.layout == MappingLayout::EntryPerFrame) {
            // Every frame gets its entry, so that the n-th entry stays the n-th frame's.
            writer.startElement(description.rowElement);
            for (const TMod_Reg &reg : frame.Lista_Mod_Reg) {
                writer.startElement(description.registerElement);
                writeRegister(description, reg, i + 1, writer);
                writer.endElement();
            }
            writer.endElement();
            continue;
        }
        for (const TMod_Reg &reg : frame.Lista_Mod_Reg) {
            writer.startElement(description.rowElement);
            writeRegister(description, reg, i + 1, writer);
            writer.endElement();
        }
    }
    return writer.finish();
}

} // namespace Tessaly
