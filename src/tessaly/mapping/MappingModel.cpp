/*
 * Holds the frames and registers being edited and checks an edit before it changes a list. After
 * load, Add_Mod_Reg and Modify_Mod_Reg test the index against the registers of all frames, then
 * the byte choices against the chosen frame; a refusal leaves the lists as they were and returns a
 * result that messageEntry turns into a string table entry. Frames and registers are addressed by
 * 0-based position. The copy buffer is separate from the frames, so a new load keeps it.
 */
#include "tessaly/mapping/MappingModel.h"

#include "tessaly/common/AtomicWrite.h"
#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/common/TextSearch.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/i18n/TableText.h"
#include "tessaly/mapping/MappingFile.h"

#include <algorithm>

namespace Tessaly {

namespace {

// Modbus register addresses are 16 bits wide, and this is the largest such number.
constexpr int HighestIndex = 65535;
// " Send on Write %1 (neither False nor True);"
constexpr int UnknownSendOnWriteEntry = 1672;
// "Error!! The High and the Low Part of a Modbus Register cannot be the same byte"
constexpr int SameByteInBothPartsEntry = 1802;

} // namespace

MappingModel::MappingModel(const MappingDescription &description)
    : m_description(description)
{
}

QString MappingModel::load(const QString &tablePath, const QString &mappingPath)
{
    // Cleared before anything can fail, so a load that returns an error leaves no frames of an
    // earlier one behind.
    m_frames.clear();
    const ProjectXmlDocument table = ProjectXmlDocument::load(tablePath);
    if (table.isUnreadable())
        return table.error();
    // Read even when there are no frames to take its registers: a file that is not
    // well-formed must stop the editor before its OK could overwrite it.
    const ProjectXmlDocument mapping = ProjectXmlDocument::load(mappingPath);
    if (mapping.isUnreadable())
        return mapping.error();

    m_frames = MappingFile::readFrames(m_description, table.root());
    // A mapping that is neither unreadable nor loaded is no error: the frames simply start without
    // registers.
    if (!m_frames.isEmpty() && mapping.isLoaded())
        MappingFile::readRegisters(m_description, mapping.root(), m_frames);
    return {};
}

// The frame is tested first, because at() must not be reached with a position outside the list. A
// reg of -1, meaning none selected, gives false.
bool MappingModel::hasRegister(int frame, int reg) const
{
    return hasFrame(frame) && reg >= 0 && reg < m_frames.at(frame).Lista_Mod_Reg.size();
}

QStringList MappingModel::frameItems() const
{
    QStringList items;
    items.reserve(m_frames.size());
    for (const MappingFrame &frame : m_frames)
        items.append(frame.texts.join(u'\t'));
    return items;
}

// With table texts "Byte " and "None", index 100, high part 2 and low part 0 give "100; Byte 2;
// None;".
QString MappingModel::registerItem(const TMod_Reg &reg, int byteCount, const StringTable &strings) const
{
    const auto part = [&](int choice) -> QString {
        QString text = QStringLiteral(" ");
        if (choice == 0)
            return text + strings.text(m_description.textEntry(MappingText::None)) + u';';
        text += strings.text(m_description.textEntry(MappingText::Byte)) + QString::number(choice);
        // A choice the frame no longer offers is shown as stored, so the user sees
        // what a Modify of this register would replace.
        if (choice < 0 || choice > byteCount)
            text += strings.text(m_description.beyondFrameEntry);
        return text + u';';
    };
    QString item = reg.Ind_Mod + u';' + part(reg.HiPart) + part(reg.LoPart);
    // sendOnWriteEntry returns 0 and 1 unchanged and turns anything else into 0, so a difference
    // means the stored value is unknown. A stored 5 gets the extra text with 5 in it.
    if (m_description.hasSendOnWrite() && sendOnWriteEntry(reg.Write) != reg.Write)
        item += fillPlaces(strings.text(UnknownSendOnWriteEntry), {QString::number(reg.Write)});
    return item;
}

QStringList MappingModel::registerItems(int frame, const StringTable &strings) const
{
    QStringList items;
    if (!hasFrame(frame))
        return items;
    const MappingFrame &selected = m_frames.at(frame);
    items.reserve(selected.Lista_Mod_Reg.size());
    for (const TMod_Reg &reg : selected.Lista_Mod_Reg)
        items.append(registerItem(reg, selected.Num_Byte, strings));
    return items;
}

// An item's position is the choice it stands for: "None" at 0 and byte n at n. byteEntry relies on
// the same numbering, so the order must not change.
QStringList MappingModel::byteItems(int frame, const StringTable &strings) const
{
    QStringList items {strings.text(m_description.textEntry(MappingText::None))};
    if (!hasFrame(frame))
        return items;
    const QString byte = strings.text(m_description.textEntry(MappingText::Byte));
    for (int number = 1; number <= m_frames.at(frame).Num_Byte; ++number)
        items.append(byte + QString::number(number));
    return items;
}

// For a frame of 4 bytes, choice 4 stays 4 and choice 6 becomes 0. Without a valid frame only 0
// remains.
int MappingModel::byteEntry(int frame, int choice) const
{
    const int byteCount = hasFrame(frame) ? m_frames.at(frame).Num_Byte : 0;
    return choice >= 0 && choice <= byteCount ? choice : 0;
}

int MappingModel::sendOnWriteEntry(int choice)
{
    return choice == 0 || choice == 1 ? choice : 0;
}

// Limits the fields to what the frame and the description offer, leaving the index text untouched.
// The edits store this result, not the raw fields.
TMod_Reg MappingModel::offered(int frame, const TMod_Reg &fields) const
{
    TMod_Reg reg = fields;
    reg.HiPart = byteEntry(frame, fields.HiPart);
    reg.LoPart = byteEntry(frame, fields.LoPart);
    reg.Write = m_description.hasSendOnWrite() ? sendOnWriteEntry(fields.Write) : 0;
    return reg;
}

// Indexes are unique across all frames, not just within one. They are compared as numbers, since
// the texts are kept as typed. A stored text that is no number counts as -1 and cannot match the
// values checkIndex passes, which are 0 to 65535. The register at frame and reg is left out of the
// search.
bool MappingModel::Check_Mod_Reg_in_Use(int value, int frame, int reg) const
{
    for (int f = 0; f < m_frames.size(); ++f) {
        const QList<TMod_Reg> &registers = m_frames.at(f).Lista_Mod_Reg;
        for (int r = 0; r < registers.size(); ++r) {
            if (f == frame && r == reg)
                continue;
            if (ParseIntegerText(registers.at(r).Ind_Mod, -1) == value)
                return true;
        }
    }
    return false;
}

MappingModel::EditResult MappingModel::checkIndex(const QString &text, int frame, int reg) const
{
    // Text that is no number becomes -1 and is refused by the same range test as a negative index.
    const int value = ParseIntegerText(text, -1);
    if (value < 0 || value > HighestIndex)
        return EditResult::IndexOutOfRange;
    if (Check_Mod_Reg_in_Use(value, frame, reg))
        return EditResult::IndexInUse;
    return EditResult::Done;
}

MappingModel::EditResult MappingModel::checkBytes(const TMod_Reg &reg)
{
    // 0 means no byte, so both parts may be 0 at once, but 2 and 2 is refused.
    return reg.HiPart != 0 && reg.HiPart == reg.LoPart ? EditResult::SameByteInBothParts : EditResult::Done;
}

MappingModel::EditResult MappingModel::Add_Mod_Reg(int frame, const TMod_Reg &fields)
{
    if (!hasFrame(frame))
        return EditResult::NotSelected;
    // No register sits at -1, so a new index is compared with every existing one.
    const EditResult checked = checkIndex(fields.Ind_Mod, -1, -1);
    if (checked != EditResult::Done)
        return checked;
    // Choices are limited before they are compared: on a frame of 4 bytes, 6 and 6 both become 0
    // and pass.
    const TMod_Reg reg = offered(frame, fields);
    if (const EditResult bytes = checkBytes(reg); bytes != EditResult::Done)
        return bytes;
    m_frames[frame].Lista_Mod_Reg.append(reg);
    return EditResult::Done;
}

MappingModel::EditResult MappingModel::Modify_Mod_Reg(int frame, int reg, const TMod_Reg &fields)
{
    if (!hasRegister(frame, reg))
        return EditResult::NotSelected;
    // The register being changed may keep its own index.
    const EditResult checked = checkIndex(fields.Ind_Mod, frame, reg);
    if (checked != EditResult::Done)
        return checked;
    const TMod_Reg modified = offered(frame, fields);
    if (const EditResult bytes = checkBytes(modified); bytes != EditResult::Done)
        return bytes;
    m_frames[frame].Lista_Mod_Reg[reg] = modified;
    return EditResult::Done;
}

bool MappingModel::Delete_Mod_Reg(int frame, int reg)
{
    if (!hasRegister(frame, reg))
        return false;
    // The registers after it move up one place, so positions taken before the call no longer fit
    // them.
    m_frames[frame].Lista_Mod_Reg.removeAt(reg);
    return true;
}

// Replaces the list without the checks of the other edits. A list read from a file may hold
// registers those checks would refuse, and putting an earlier state back must not alter it.
void MappingModel::setRegisters(int frame, const QList<TMod_Reg> &registers)
{
    if (hasFrame(frame))
        m_frames[frame].Lista_Mod_Reg = registers;
}

MappingModel::FoundPlace MappingModel::find(const TextSearch &search, int frame, int reg, bool backwards) const
{
    if (search.isEmpty())
        return {};
    // Every frame and register as one run of places, in the order the lists show them.
    QList<FoundPlace> places;
    // Stays -1 when frame and reg match no place, as when nothing is selected.
    int from = -1;
    for (int f = 0; f < m_frames.size(); ++f) {
        // Starting at -1 gives the frame itself a place ahead of its registers. Two frames with 2
        // and 1 registers make five places, and the second frame's only register is place 4,
        // counted from 0.
        for (int r = -1; r < m_frames.at(f).Lista_Mod_Reg.size(); ++r) {
            if (f == frame && r == reg)
                from = int(places.size());
            places.append({f, r, false});
        }
    }
    // A register matches by its index text alone, a frame by its mnemonic or any of its shown
    // texts.
    const TextSearch::Found found = TextSearch::next(int(places.size()), from, backwards, [&](int place) {
        const FoundPlace &at = places.at(place);
        if (at.reg >= 0)
            return search.matches(registerAt(at.frame, at.reg).Ind_Mod);
        const MappingFrame &shown = m_frames.at(at.frame);
        return search.matches(shown.mnemonic)
            || std::any_of(shown.texts.cbegin(), shown.texts.cend(),
                           [&](const QString &text) { return search.matches(text); });
    });
    if (found.place < 0)
        return {};
    FoundPlace result = places.at(found.place);
    result.wrapped = found.wrapped;
    return result;
}

// A blank index returns false and keeps the previous copy. Otherwise the fields are kept as given,
// with no byte choice limited to a frame.
bool MappingModel::Copy_Mod_Reg(const TMod_Reg &shown)
{
    if (shown.Ind_Mod.trimmed().isEmpty())
        return false;
    m_copy = shown;
    return true;
}

// 0 stands for no message. The switch has no default label, so compilers that check enum switches
// can point out a result added later.
int MappingModel::messageEntry(EditResult result) const
{
    switch (result) {
    case EditResult::IndexOutOfRange:
        return m_description.textEntry(MappingText::IndexOutOfRange);
    case EditResult::IndexInUse:
        return m_description.textEntry(MappingText::IndexInUse);
    case EditResult::SameByteInBothParts:
        return SameByteInBothPartsEntry;
    case EditResult::Done:
    case EditResult::NotSelected:
        break;
    }
    return 0;
}

QByteArray MappingModel::toXml() const
{
    return MappingFile::write(m_description, m_frames);
}

bool MappingModel::save(const QString &path, QString *error) const
{
    return writeFileAtomically(path, toXml(), error);
}

} // namespace Tessaly
