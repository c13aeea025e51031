/*
 * Fills two images from the project files: the settings block m_block and the table area m_tables.
 * A compile writes default settings, lays the settings file over them if there is one, fills the
 * tables and stores their entry counts in the block, and adds the checksum last, since it covers
 * what was written before. Slots tells where an entry lies and which fields it has; the RowTable
 * constants tell how each field is read. Rows that do not fit are left out with a warning, and the
 * compile goes on.
 */
#include "tessaly/output/Esp32Banks.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/mapping/EmergencyMapping.h"
#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingRows.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/mapping/TransmitPdoMapping.h"
#include "tessaly/output/NarrowedValues.h"
#include "tessaly/project/ParGenTexts.h"
#include "tessaly/project/ProjectFileNames.h"
#include "tessaly/project/TableRows.h"

#include <algorithm>
#include <numeric>

namespace Tessaly {

using namespace Esp32Layout;

// How one field of a table entry is read from its row: the attribute named like
// the field, as a number with its default, or as a Y/N flag; a value can depend on
// another attribute being ticked.
struct EntryValue
{
    enum Kind {
        Number,
        // A number that is noted when its field cannot hold it.
        CheckedNumber,
        Flag,
    };
    int defaultValue = 0;
    Kind kind = Number;
    // When set, the field is stored only if this attribute is ticked.
    QStringView onlyWhenTicked = {};
};

// The tables whose entries are their file's rows, one field per attribute, in the
// order of the slot's fields.
struct RowTable
{
    ProjectFileSet::File file;
    Slot slot;
    // One value per field of the slot, matched by position; fillRows indexes this span with the
    // field's number, so it must not be shorter than the slot's field list.
    std::span<const EntryValue> values;
};

namespace {

// A settings value as a number; a missing element or attribute reads as empty text
// and so gives the default.
int number(const ParGenText &value, int defaultValue)
{
    return ParseIntegerText(value.text, defaultValue);
}

template<typename Row> bool isTicked(const Row &row, QStringView attribute)
{
    // A lower-case y counts too; other texts, empty ones included, mean not ticked.
    return row.text(attribute).toUpper() == u"Y";
}

quint32 baudRate(int code)
{
    static constexpr std::array<quint32, 8> rates = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    // A code outside the list gives 9600. readSerialSettings passes 7 for a missing setting, so
    // that case gives 115200 instead.
    return code >= 0 && code < int(rates.size()) ? rates[code] : 9600;
}

// The device numbers the parities NONE, ODD, EVEN; the settings list NONE, EVEN, ODD.
int deviceParity(int listIndex)
{
    switch (listIndex) {
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return listIndex;
    }
}

constexpr std::array<EntryValue, 6> SdoValues = {};
constexpr std::array<EntryValue, 3> ReceivePdoValues = {{{0}, {385}, {8}}};
// The first field is stored only when OnTimer is ticked and stays 0 otherwise; the last one is a
// Y/N flag.
constexpr std::array<EntryValue, 4> TransmitPdoValues = {{
    {0, EntryValue::Number, TransmitPdoFile::OnTimer},
    {513},
    {8},
    {0, EntryValue::Flag},
}};
constexpr std::array<EntryValue, 3> NodeGuardingValues = {{{1000}, {1}, {4}}};
constexpr std::array<EntryValue, 3> EmergencyValues = {{
    {258, EntryValue::CheckedNumber},
    {1, EntryValue::CheckedNumber},
    {1},
}};

constexpr RowTable SdoTable {ProjectFileSet::Sdo, ClientSdoSlot, SdoValues};
constexpr RowTable ReceivePdoTable {ProjectFileSet::RpdoDef, ReceivePdoSlot, ReceivePdoValues};
constexpr RowTable TransmitPdoTable {ProjectFileSet::TransmitPdo, TransmitPdoSlot, TransmitPdoValues};
constexpr RowTable NodeGuardingTable {ProjectFileSet::NodeGuard, NodeGuardingSlot, NodeGuardingValues};
constexpr RowTable EmergencyTable {ProjectFileSet::EmcyDef, EmergencySlot, EmergencyValues};

} // namespace

// Without a NarrowedValues from the caller the object uses its own, so the code below needs no
// null test. Both images are all zero until the first compile.
Esp32Banks::Esp32Banks(const ProjectFileSet &files, CompileDiagnostics &diagnostics, NarrowedValues *narrowed)
    : m_files(files)
    , m_diagnostics(diagnostics)
    , m_narrowed(narrowed ? *narrowed : m_ownNarrowed)
{
    m_block.fill(0);
    m_tables.fill(0);
}

int Esp32Banks::Compile_Bank_ESP32()
{
    initialiseBlock();
    m_tables.fill(0);
    const int deviceType = m_files.exists(ProjectFileSet::ParGen) ? readSettings() : 0;
    fillTables();

    // The bytes are summed as unsigned: a byte of 0xFF must add 255, which a signed char would
    // count as -1. The sum stops where the checksum field begins, so the other block writes have
    // to be finished by now.
    const auto *bytes = reinterpret_cast<const unsigned char *>(m_block.data());
    putBlock(Block::Checksum, std::accumulate(bytes, bytes + Block::Checksum.offset, quint32(0)));
    return deviceType;
}

QByteArray Esp32Banks::bank1() const
{
    return QByteArray(m_block.data(), qsizetype(m_block.size()));
}

QByteArray Esp32Banks::bank2() const
{
    return QByteArray(m_tables.data(), qsizetype(m_tables.size()));
}

void Esp32Banks::initialiseBlock()
{
    // What a device without communication settings runs with.
    m_block.fill(0);
    // These defaults are not those readSettings uses for a missing entry in an existing file: the
    // start register is 1 here and 11 there, the last byte of the IP address 10 here and 5 there.
    putBlock(Block::CanBitRate, 250000);
    putBlock(Block::BaudRate, 9600);
    putBlock(Block::BaudRateCopy, 9600);
    putBlock(Block::DataBits, 8);
    putBlock(Block::DataBitsCopy, 8);
    const std::array<quint32, 4> ip = {192, 168, 0, 10};
    const std::array<quint32, 4> mask = {255, 255, 255, 0};
    for (int i = 0; i < 4; ++i) {
        putBlock(Block::IpAddress[i], ip[i]);
        putBlock(Block::SubnetMask[i], mask[i]);
        putBlock(Block::Gateway[i], 255);
    }
    putBlock(Block::Port, 10000);
    putBlock(Block::NodeId, 10);
    putBlock(Block::SdoTimeout, 10000);
    putBlock(Block::StartRegister, 1);
    putBlock(Block::GuardRegister1, 2);
    putBlock(Block::GuardRegister2, 3);
    // Every slot gets its flash address, even when its table stays empty; its count remains 0 from
    // the fill above until fillTables sets it.
    for (int slot = 0; slot < int(Slots.size()); ++slot)
        putBlock(Block::slotAddressField(slot), Slots[slot].flashAddress);
}

// Overwrites the defaults of initialiseBlock, so it must run after it. Port and data bits are not
// read here and keep their 10000 and 8. The device type is returned, not stored in the block.
int Esp32Banks::readSettings()
{
    const ParGenTexts settings = ParGenTexts::read(m_files.root(ProjectFileSet::ParGen));
    const int deviceType = number(settings.deviceType, 0);

    putBlock(Block::CanBitRate, milliFold(ParGenFile::CanBaud.toString(), number(settings.canBaud, 1000)));
    readSerialSettings(settings);
    putBlock(Block::SlaveAddress, quint32(number(settings.modbusDeviceId, 1)));
    readEthernetSettings(settings);
    putBlock(Block::NodeId, quint32(number(settings.canId, 10)));
    readStartSettings(settings);
    putBlock(Block::SdoTimeout, quint32(number(settings.sdoTimeout, 10000)));

    putBlock(Block::SyncEnable, settings.syncEnable.text == u"true" ? 1 : 0);
    putBlock(Block::SyncPeriod, milliFold(ParGenFile::SyncTime.toString(), number(settings.syncTime, 0)));
    putBlock(Block::SyncConstant, 1000);

    // The switches differ in their text: this one needs 1, the sync one needs true. When it is
    // off, 0 is stored whatever timeout the file holds.
    const bool inactivityEnabled = settings.inactivityTimeoutEnabled.text == u"1";
    putBlock(Block::InactivityTimeout, inactivityEnabled ? quint32(number(settings.inactivityTimeout, 0)) : 0);
    return deviceType;
}

void Esp32Banks::readSerialSettings(const ParGenTexts &settings)
{
    // Rate, parity and stop bits are each stored twice, and both copies get the same value.
    const quint32 rate = baudRate(number(settings.modbusBaud, 7));
    putBlock(Block::BaudRate, rate);
    putBlock(Block::BaudRateCopy, rate);
    const quint32 parity = quint32(deviceParity(number(settings.modbusParity, 0)));
    putBlock(Block::Parity, parity);
    putBlock(Block::ParityCopy, parity);
    const quint32 stopBits = quint32(number(settings.modbusStopBits, 0));
    putBlock(Block::StopBits, stopBits);
    putBlock(Block::StopBitsCopy, stopBits);
    // RS232 needs an explicit 0; a missing setting leaves the flag clear.
    const bool rs232 = settings.modbusSerial.text == u"0";
    putBlock(Block::SerialFlags, rs232 ? Block::Rs232Flag : 0);
}

void Esp32Banks::readEthernetSettings(const ParGenTexts &settings)
{
    const std::array<int, 4> ip = {192, 168, 0, 5};
    const std::array<int, 4> mask = {255, 255, 255, 0};
    const std::array<int, 4> gateway = {192, 168, 0, 1};
    // A gateway element that is there with any text but 0 turns the gateway on, even an empty one;
    // a missing element turns it off. Off is stored as 255 in all four bytes, as in
    // initialiseBlock.
    const bool useGateway = settings.gatewayEnabled.present && settings.gatewayEnabled.text != u"0";
    for (int i = 0; i < 4; ++i) {
        putBlock(Block::IpAddress[i], quint32(number(settings.ipAddress[i], ip[i])));
        putBlock(Block::SubnetMask[i], quint32(number(settings.subnetMask[i], mask[i])));
        putBlock(Block::Gateway[i], useGateway ? quint32(number(settings.gateway[i], gateway[i])) : 255);
    }
}

void Esp32Banks::readStartSettings(const ParGenTexts &settings)
{
    const auto isTrue = [](const ParGenText &value) { return value.text == u"true"; };
    quint32 flags = 0;
    if (isTrue(settings.operationalAtStart))
        flags |= Block::OperationalAtStart;
    if (isTrue(settings.networkStart))
        flags |= Block::NetworkStart;
    if (isTrue(settings.startOnModbus))
        flags |= Block::NetworkStartModbus;
    if (isTrue(settings.nodeGuardEnable))
        flags |= Block::NodeGuarding;
    putBlock(Block::StartFlags, flags);

    putBlock(Block::StartDelay, milliFold(ParGenFile::Delay.toString(), number(settings.startDelay, 10)));
    putBlock(Block::StartRegister, quint32(number(settings.startRegister, 11)));
    putBlock(Block::GuardRegister1, quint32(number(settings.guardRegister1, 12)));
    putBlock(Block::GuardRegister2, quint32(number(settings.guardRegister2, 13)));
}

// Counts go into the block and entries into the table area. Each mapping table follows the table
// it refers to and gets the count of rows that table kept, so mappings of frames cut off there are
// dropped too. With no frames the mapping table is skipped and its count stays 0.
void Esp32Banks::fillTables()
{
    const auto setCount = [this](Slot slot, int count) { putBlock(Block::slotCountField(slot), quint32(count)); };

    setCount(ClientSdoSlot, fillRows(SdoTable, TableRows::clientSdo(m_files.root(SdoTable.file))));

    const int receivePdoCount = fillRows(ReceivePdoTable, TableRows::receivePdo(m_files.root(ReceivePdoTable.file)));
    setCount(ReceivePdoSlot, receivePdoCount);
    if (receivePdoCount > 0) {
        setCount(ReceivePdoMappingSlot,
                 fillMapping(receivePdoMapping(), ProjectFileSet::SdoPdo, ReceivePdoMappingSlot, receivePdoCount));
    }

    const int transmitPdoCount
        = fillRows(TransmitPdoTable, TableRows::transmitPdo(m_files.root(TransmitPdoTable.file)));
    setCount(TransmitPdoSlot, transmitPdoCount);
    if (transmitPdoCount > 0) {
        setCount(TransmitPdoMappingSlot,
                 fillMapping(transmitPdoMapping(), ProjectFileSet::TransmitPdoDefine, TransmitPdoMappingSlot,
                             transmitPdoCount));
    }

    setCount(NodeGuardingSlot, fillRows(NodeGuardingTable, TableRows::nodeGuard(m_files.root(NodeGuardingTable.file))));

    const int emergencyCount = fillRows(EmergencyTable, TableRows::emergency(m_files.root(EmergencyTable.file)));
    setCount(EmergencySlot, emergencyCount);
    if (emergencyCount > 0) {
        setCount(EmergencyMappingSlot,
                 fillMapping(emergencyMapping(), ProjectFileSet::EmcyWord, EmergencyMappingSlot, emergencyCount));
    }
}

// Returns the number of rows stored, after the cut to capacity. The list is taken by value because
// it is shortened here.
template<typename Row> int Esp32Banks::fillRows(const RowTable &table, QList<Row> rows)
{
    // The rows that do not fit into the slot's table are left out with a warning.
    const int capacity = Slots[table.slot].capacity;
    if (rows.size() > capacity) {
        warnLeftOut(table.slot, rows.size() - capacity);
        rows.resize(capacity);
    }
    const std::span<const ImageField> fields = Slots[table.slot].fields;
    const QString fileName = ProjectFileSet::fileName(table.file);
    for (int i = 0; i < int(rows.size()); ++i) {
        const Row &row = rows.at(i);
        char *at = entry(table.slot, i);
        for (size_t f = 0; f < fields.size(); ++f) {
            const ImageField &field = fields[f];
            const EntryValue &value = table.values[f];
            // Skipping leaves the 0 that the compile filled in before, not the field's default.
            if (!value.onlyWhenTicked.isEmpty() && !isTicked(row, value.onlyWhenTicked))
                continue;
            if (value.kind == EntryValue::Flag) {
                putField(at, field, isTicked(row, field.name) ? 1 : 0);
                continue;
            }
            const int number = ParseIntegerText(row.text(field.name), value.defaultValue);
            putField(at, field,
                     value.kind == EntryValue::CheckedNumber
                         ? m_narrowed.store(fileName, row.row, field.name.toString(), number, field.width)
                         : quint32(number));
        }
    }
    return int(rows.size());
}

// Stores the mappings whose frame exists, packed without gaps. With frameCount 2, rows for frames
// 1, 3 and 2 give two entries, with frame indexes 0 and 1.
int Esp32Banks::fillMapping(const MappingDescription &description, ProjectFileSet::File file, Slot slot, int frameCount)
{
    const int capacity = Slots[slot].capacity;
    int count = 0;
    int leftOut = 0;
    const MappingRows rows = MappingRows::read(description, m_files.root(file));
    for (const MappingRow &row : rows.registers) {
        // A mapping of a frame that is no longer in its table is dropped.
        if (row.frame < 1 || row.frame > frameCount)
            continue;
        // Checked after the frame test, so dropped mappings use no space and are not counted in
        // the warning. The loop goes on when the table is full, to count what is left out.
        if (count == capacity) {
            ++leftOut;
            continue;
        }
        char *at = entry(slot, count++);
        const quint32 registerNumber = quint32(ParseIntegerText(row.reg.Ind_Mod, 100));
        const quint32 frameIndex = quint32(row.frame - 1);
        if (description.layout == MappingLayout::EntryPerFrame) {
            const auto &[word, highByte, lowByte, owner] = Entry::EmergencyMapping;
            putField(at, word, registerNumber);
            putField(at, highByte, quint32(row.reg.HiPart));
            putField(at, lowByte, quint32(row.reg.LoPart));
            putField(at, owner, frameIndex);
        } else {
            const auto &[registerField, highByte, lowByte, pdo, sendField] = Entry::PdoMapping;
            putField(at, registerField, registerNumber);
            putField(at, highByte, quint32(row.reg.HiPart));
            putField(at, lowByte, quint32(row.reg.LoPart));
            putField(at, pdo, frameIndex);
            // Otherwise the field keeps the 0 of the cleared table.
            if (description.hasSendOnWrite())
                putField(at, sendField, quint32(row.reg.Write));
        }
    }
    warnLeftOut(slot, leftOut);
    return count;
}

void Esp32Banks::warnLeftOut(Slot slot, qsizetype leftOut)
{
    // fillMapping calls this without a test of its own, so a count of 0 must give no warning.
    if (leftOut == 0)
        return;
    m_diagnostics.add({CompileDiagnostic::Severity::Warning, CompileDiagnostic::Cause::Limit, Bank2FileName.toString(),
                       0, QString(),
                       QStringLiteral("The %1 table of %2 holds %3 entries: %4 more were left out.")
                           .arg(Slots[slot].name.toString(), Bank2FileName.toString())
                           .arg(Slots[slot].capacity)
                           .arg(leftOut)});
}

// The index must be below the slot's capacity, which fillRows and fillMapping ensure; it is not
// checked here. Entry 3 of a table with 8-byte entries would start 24 bytes after the table does.
char *Esp32Banks::entry(Slot slot, int index)
{
    const TableSlot &table = Slots[slot];
    return m_tables.data() + table.fileOffset() + index * table.entrySize;
}

// A setting of 250 becomes 250000. The largest value whose product still fits into the 4 bytes is
// 4294967; 4294968 wraps to 704. Row 0 is passed because no table row applies to a setting.
quint32 Esp32Banks::milliFold(const QString &name, int value)
{
    // The device counts these in units a thousand times finer than the settings; a
    // product beyond 32 bits wraps.
    return m_narrowed.store(ProjectFileSet::fileName(ProjectFileSet::ParGen), 0, name, value, 4, 1000);
}

void Esp32Banks::putBlock(const ImageField &field, quint32 value)
{
    putField(m_block.data(), field, value);
}

} // namespace Tessaly
