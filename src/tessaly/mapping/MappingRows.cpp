/*
 * Reads the registers of a mapping file into one flat list in file order, whichever of the two
 * layouts the file has. With an entry per frame, the registers are the children of each entry and
 * take its position as their frame; otherwise each child of the root is a register that names its
 * frame itself.
 */
#include "tessaly/mapping/MappingRows.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/mapping/MappingDescription.h"

namespace Tessaly {

namespace {

MappingRow readRegister(const MappingDescription &description, const QDomElement &element)
{
    MappingRow row;
    row.reg.Ind_Mod = element.attribute(description.indexAttribute);
    row.bytesText = element.attribute(description.bytesAttribute);
    unpackBytes(ParseIntegerText(row.bytesText, 0), row.reg);
    if (description.hasSendOnWrite())
        row.reg.Write = ParseIntegerText(element.attribute(description.sendOnWriteAttribute), 0);
    return row;
}

} // namespace

MappingRows MappingRows::read(const MappingDescription &description, const QDomElement &root)
{
    MappingRows rows;
    int registerRow = 0;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // Counted for entries without registers too, so an empty second entry still leaves the
        // third one to frame 3.
        const int position = ++rows.elementCount;
        if (description.layout == MappingLayout::EntryPerFrame) {
            // The n-th entry belongs to the n-th frame, whatever the names of its elements.
            for (QDomElement data = child.firstChildElement(); !data.isNull(); data = data.nextSiblingElement()) {
                MappingRow row = readRegister(description, data);
                row.position = position;
                row.registerRow = ++registerRow;
                row.frame = position;
                rows.registers.append(std::move(row));
            }
        } else {
            MappingRow row = readRegister(description, child);
            row.position = position;
            row.registerRow = ++registerRow;
            row.frameText = child.attribute(description.frameAttribute);
            // Taken as written and not compared with the table; a missing or unreadable number
            // gives -1.
            row.frame = ParseIntegerText(row.frameText, -1);
            rows.registers.append(std::move(row));
        }
    }
    return rows;
}

int packBytes(const TMod_Reg &reg)
{
    // High 2 and low 5 give 16 × 2 + 5 = 37. Choices from 0 to 15 come back unchanged from
    // unpackBytes.
    return 16 * reg.HiPart + reg.LoPart;
}

void unpackBytes(int packed, TMod_Reg &reg)
{
    // 37 gives 37 >> 4 = 2 here and 37 & 15 = 5 below; the mask drops whatever lies above the low
    // eight bits.
    reg.HiPart = (packed >> 4) & 0x0F;
    reg.LoPart = packed & 0x0F;
}

} // namespace Tessaly
