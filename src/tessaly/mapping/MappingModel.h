#pragma once

#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingFrame.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Tessaly {

class StringTable;
class TextSearch;

// The frame list of one register mapping editor and every rule of its editing, apart
// from any window. Frames and registers are addressed by their 0-based positions; -1
// (or any position past the end) means none is selected. The copy buffer is kept
// across loads, so it lives as long as the editor does.
class MappingModel final
{
public:
    enum class EditResult {
        Done,
        NotSelected, // nothing to act on: silently nothing
        IndexOutOfRange,
        IndexInUse,
        SameByteInBothParts, // one byte of the frame cannot fill both halves
    };

    explicit MappingModel(const MappingDescription &description);

    const MappingDescription &description() const { return m_description; }

    // FormShow: rebuilds the frames from the table file and their registers from the
    // mapping file; missing files give no frames or no registers. Returns the reading
    // error of a file that exists but is not well-formed; the model is then empty and
    // must not be saved, so that the file is not overwritten.
    QString load(const QString &tablePath, const QString &mappingPath);

    const QList<MappingFrame> &frames() const { return m_frames; }
    int frameCount() const { return int(m_frames.size()); }
    bool hasFrame(int frame) const { return frame >= 0 && frame < m_frames.size(); }
    bool hasRegister(int frame, int reg) const;
    const TMod_Reg &registerAt(int frame, int reg) const { return m_frames.at(frame).Lista_Mod_Reg.at(reg); }

    // The item texts of the three lists.
    QStringList frameItems() const;
    QStringList registerItems(int frame, const StringTable &strings) const;
    QString registerItem(const TMod_Reg &reg, int byteCount, const StringTable &strings) const;
    // "None", then "Byte 1" to the frame's last byte; only "None" without a frame.
    QStringList byteItems(int frame, const StringTable &strings) const;

    // The entry a list shows for a stored choice: the choice itself when the list
    // offers it, otherwise 0 ("None" or "False").
    int byteEntry(int frame, int choice) const;
    static int sendOnWriteEntry(int choice);

    // Create, Modify and Delete. Create and Modify keep only the choices the lists
    // offer for that frame: any other falls back to 0. They refuse the same byte for
    // the high and the low part.
    EditResult Add_Mod_Reg(int frame, const TMod_Reg &fields);
    EditResult Modify_Mod_Reg(int frame, int reg, const TMod_Reg &fields);
    bool Delete_Mod_Reg(int frame, int reg);

    // True when a register other than the one at (frame, reg) has an index of this
    // value; (-1, -1) checks every register.
    bool Check_Mod_Reg_in_Use(int value, int frame, int reg) const;

    // Puts back a frame's register list as it was, without the checks of Create and
    // Modify: what undo and redo of those edits do.
    void setRegisters(int frame, const QList<TMod_Reg> &registers);

    // Find across every frame, frame by frame: the frame's own texts, then the index
    // of each of its registers. The next place after (frame, reg) that the search
    // matches, the one before it when backwards, round past the end; reg -1 is the
    // frame itself. frame is -1 when nothing matches.
    struct FoundPlace
    {
        int frame = -1;
        int reg = -1;
        bool wrapped = false;
    };
    FoundPlace find(const TextSearch &search, int frame, int reg, bool backwards) const;

    // Copy takes what the green fields show (after a Modify no register is selected,
    // yet they show it); with a blank index there is nothing to copy, and the buffer
    // stays as it was.
    bool Copy_Mod_Reg(const TMod_Reg &shown);
    // ACopy_Ind_Mod, ACopy_HiPort, ACopy_LoPort and ACopy_Write.
    const TMod_Reg &copyBuffer() const { return m_copy; }

    // The string table entry of an edit's message, or 0 for none.
    int messageEntry(EditResult result) const;

    QByteArray toXml() const;
    bool save(const QString &path, QString *error) const;

private:
    EditResult checkIndex(const QString &text, int frame, int reg) const;
    static EditResult checkBytes(const TMod_Reg &reg);
    TMod_Reg offered(int frame, const TMod_Reg &fields) const;

    const MappingDescription &m_description;
    QList<MappingFrame> m_frames;
    TMod_Reg m_copy;
};

} // namespace Tessaly
