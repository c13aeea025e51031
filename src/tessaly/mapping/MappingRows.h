#pragma once

#include "tessaly/mapping/MappingFrame.h"

#include <QDomElement>
#include <QList>
#include <QString>

namespace Tessaly {

struct MappingDescription;

// One register of a mapping file as the file holds it. Every reader of the three
// mapping files (the editors, the compilers, the register map) takes these, so the
// file's names and the packing of its byte choices are read in one place.
struct MappingRow
{
    // 1-based among the root's child elements: the row, or the entry that holds the
    // register (one entry per frame).
    int position = 0;
    // 1-based through the whole file, counting registers only.
    int registerRow = 0;
    // The frame the register belongs to, 1-based: the number a row names (below 1 when
    // it names none), or the entry's position.
    int frame = 0;
    // The index, byte choices and send-on-write choice. Ind_Mod keeps the index as
    // written; a byte text that is not a number reads as no bytes, a send-on-write
    // text that is not a number as 0.
    TMod_Reg reg;
    QString bytesText; // the packed byte choices as written
    QString frameText; // the frame number as written; empty in an entry
};

struct MappingRows
{
    QList<MappingRow> registers;
    // The root's child elements: rows, or entries.
    int elementCount = 0;

    static MappingRows read(const MappingDescription &description, const QDomElement &root);
};

// The two byte choices of a register as its mapping file packs them: 16 × high + low.
int packBytes(const TMod_Reg &reg);
// Only the low eight bits count: each half is one of the frame's bytes, 0 to 15.
void unpackBytes(int packed, TMod_Reg &reg);

} // namespace Tessaly
