#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Tessaly {

// One Modbus register mapped onto a frame. A byte choice is 0 for none, otherwise
// the 1-based number of the frame's byte.
struct TMod_Reg
{
    QString Ind_Mod; // the index as typed or as read, never reformatted
    int HiPart = 0;
    int LoPart = 0;
    int Write = 0; // send the frame on a Modbus write: 0 False, 1 True (transmit PDOs only)

    bool operator==(const TMod_Reg &) const = default;
};

// One frame of the mapping's table: the texts its list item shows, the bytes it
// offers and the registers mapped onto it.
struct MappingFrame
{
    QStringList texts; // Cob_ID and Dim, or Dev_ID, Code and Reg
    QString mnemonic; // the table row's, not shown in the list: the find bar finds it
    int Num_Byte = 0;
    QList<TMod_Reg> Lista_Mod_Reg;
};

} // namespace Tessaly
