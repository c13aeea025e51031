#pragma once

#include "tessaly/mapping/MappingFrame.h"
#include "tessaly/project/ActiveConfiguration.h"

#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>

namespace Tessaly {

// How a mapping file ties its registers to the frames of its table.
enum class MappingLayout {
    // One row element per register, naming its frame by number (sdopdo.xml,
    // Transmit_PDO_Define.xml).
    RowPerRegister,
    // One entry element per frame, by position, holding one element per register
    // (emcyword.xml).
    EntryPerFrame,
};

// The texts of a mapping dialog, by their order in its block of the string table.
enum class MappingText {
    Caption,
    Description,
    FrameListTitle,
    FrameListHeader,
    RegisterListTitle,
    RegisterListSubtitle,
    IndexTitle,
    IndexLabel,
    HighPartTitle,
    HighPartLabel,
    LowPartTitle,
    LowPartLabel,
    // Only in a block with the send-on-write field.
    SendOnWriteLabel,
    SendOnWriteFalse,
    SendOnWriteTrue,
    // Every block continues here.
    Create,
    Modify,
    Delete,
    Copy,
    Paste,
    Ok,
    Cancel,
    IndexOutOfRange,
    IndexInUse,
    None,
    Byte,
};

// Everything that tells one register mapping editor from another: the table whose
// rows are its frames, its own file and that file's names, and its texts. The
// mechanism is MappingModel.
struct MappingDescription
{
    QString (ActiveConfiguration::*tableFile)() const = nullptr;
    QString (ActiveConfiguration::*mappingFile)() const = nullptr;

    // The frames of the table file, one per row: the texts the frame list shows and
    // the bytes each offers.
    QList<MappingFrame> (*readFrames)(const QDomElement &tableRoot) = nullptr;
    // The entry named after a stored byte choice the frame does not have, in the
    // register list.
    int beyondFrameEntry = 0;

    QString rootName;
    MappingLayout layout = MappingLayout::RowPerRegister;
    // The element of a row (RowPerRegister) or of an entry (EntryPerFrame).
    QString rowElement;
    // The element of a register inside an entry (EntryPerFrame only).
    QString registerElement;
    QString indexAttribute;
    // Written as "0" when not empty; never read.
    QString subindexAttribute;
    // The frame number of a row (RowPerRegister only).
    QString frameAttribute;
    QString bytesAttribute;
    // Empty for a mapping without the send-on-write choice.
    QString sendOnWriteAttribute;

    int firstEntry = 0;

    bool hasSendOnWrite() const { return !sendOnWriteAttribute.isEmpty(); }
    int textEntry(MappingText text) const
    {
        const int position = int(text);
        if (position < int(MappingText::SendOnWriteLabel) || hasSendOnWrite())
            return firstEntry + position;
        // Blocks without the send-on-write field have no entries for it.
        return firstEntry + position - 3;
    }
};

} // namespace Tessaly
