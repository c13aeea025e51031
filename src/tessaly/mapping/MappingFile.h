#pragma once

#include "tessaly/mapping/MappingFrame.h"

#include <QByteArray>
#include <QDomElement>
#include <QList>

namespace Tessaly {

struct MappingDescription;

// Reading and writing a mapping file and the table its frames come from. Frames
// and registers are matched by position only: the n-th row of the table is frame n.
class MappingFile final
{
public:
    // One frame per child element of the table file's root, in document order.
    static QList<MappingFrame> readFrames(const MappingDescription &description, const QDomElement &tableRoot);
    // A frame of a PDO table: the list shows its COB-ID and dimension, and the
    // dimension gives the bytes it offers (8 when it is not a number).
    static MappingFrame pdoFrame(const QString &cobId, const QString &dimension, const QString &mnemonic);

    // Appends every register of the mapping file to its frame. Returns the 1-based
    // positions, among the root's child elements, of the rows that name no frame and
    // so are gone after the next save.
    static QList<int> readRegisters(const MappingDescription &description, const QDomElement &mappingRoot,
                                    QList<MappingFrame> &frames);

    // The whole file in the common form: frames in order, registers in list order.
    static QByteArray write(const MappingDescription &description, const QList<MappingFrame> &frames);

    // A register and the 1-based number of the frame a row names.
    struct NumberedRegister
    {
        int frame = 0;
        TMod_Reg reg;
    };
    // A file of one row per register (RowPerRegister) in the given order, each
    // naming its frame by the number given, also one that names no frame: what a
    // device image holds when its rows are not in frame order.
    static QByteArray writeRows(const MappingDescription &description, const QList<NumberedRegister> &rows);
};

} // namespace Tessaly
