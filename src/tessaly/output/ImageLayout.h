/*
 * States at compile time where every field of the images lies, as ImageField constants grouped by
 * image. Offsets inside records and table entries are relative to their start, and ImageField::at
 * moves them to a place in the file. In the packed image the header gives the section starts, and
 * the Section enum ties header, names and record counts together by number. In the ESP32 images
 * the slot number does the same for the counts and addresses in the block and the tables in Slots.
 * Changing an offset, size or order here changes what is read and written wherever these constants
 * are used.
 */
#pragma once

#include "tessaly/output/ImageField.h"
#include "tessaly/project/ProjectFileNames.h"

#include <QStringView>

#include <array>
#include <span>

// The layouts of the three device images. The packed image bank.bin mixes byte
// orders (its records keep the order of the device's CANopen tables, its header and
// counts the processor's); the ESP32 banks are little-endian throughout.
namespace Tessaly::BankBinLayout {

inline constexpr QStringView FileName = u"bank.bin";

constexpr int SectionCount = 8;
// One four-byte start for each section, 32 bytes in all. This is also where the first section has
// to begin.
constexpr int HeaderSize = 4 * SectionCount;

// The values are positions: they index SectionNames and select the header and count fields, so the
// order is part of the file format. The settings must stay last, because loops over the record
// counts stop before them.
enum Section {
    ClientSdo,
    Emergency,
    RegisterWords,
    ReceivePdo,
    ReceivePdoMapping,
    TransmitPdo,
    NodeGuarding,
    CommunicationSettings,
};

// In the order of the Section enum.
inline constexpr std::array<QStringView, SectionCount> SectionNames = {
    u"client SDO",          u"emergency",    u"register word list", u"receive PDO",
    u"receive PDO mapping", u"transmit PDO", u"node guarding",      u"communication settings",
};

// The start of a section, counted from the beginning of the file. Section 2 has its start in bytes
// 8 to 11, little-endian by default.
constexpr ImageField headerField(int section)
{
    return {SectionNames[section], 4 * section, 4};
}

// The fixed-size records: every field is the word conversion of the row attribute
// it is named after; two-byte fields are big-endian.
struct RecordLayout
{
    Section section;
    // A view only; the array it refers to must outlive the layout, as the constants below do.
    std::span<const ImageField> fields;
    // The distance from one record to the next, equal to the end of the last field. It is stated
    // separately and has to follow when a field is added.
    int size;
};

// Packed without padding, so two-byte fields may start at odd offsets, such as the address at 1.
inline constexpr std::array<ImageField, 6> SdoRecordFields = {{
    {ClientSdoFile::Access, 0, 1},
    {ClientSdoFile::Address, 1, 2, ImageField::BigEndian},
    {ClientSdoFile::DeviceId, 3, 1},
    {ClientSdoFile::Index, 4, 2, ImageField::BigEndian},
    {ClientSdoFile::SubIndex, 6, 1},
    {ClientSdoFile::ByteCount, 7, 1},
}};
inline constexpr std::array<ImageField, 2> ReceivePdoRecordFields = {{
    {ReceivePdoFile::CobId, 0, 2, ImageField::BigEndian},
    {ReceivePdoFile::Dimension, 2, 1},
}};
inline constexpr std::array<ImageField, 3> ReceivePdoMappingRecordFields = {{
    {ReceivePdoMappingFile::Index, 0, 2, ImageField::BigEndian},
    {ReceivePdoMappingFile::PdoNumber, 2, 1},
    {ReceivePdoMappingFile::Bytes, 3, 1},
}};
// The only fixed record with an odd two-byte field at its end: 3 + 2 gives the record size of 5.
inline constexpr std::array<ImageField, 3> TransmitPdoRecordFields = {{
    {TransmitPdoFile::CobId, 0, 2, ImageField::BigEndian},
    {TransmitPdoFile::Dimension, 2, 1},
    {TransmitPdoFile::AddressStart, 3, 2, ImageField::BigEndian},
}};
inline constexpr std::array<ImageField, 3> NodeGuardingRecordFields = {{
    {NodeGuardFile::DeviceId, 0, 1},
    {NodeGuardFile::GuardTime, 1, 2, ImageField::BigEndian},
    {NodeGuardFile::LifeTimeFactor, 3, 1},
}};

inline constexpr RecordLayout SdoRecord {ClientSdo, SdoRecordFields, 8};
inline constexpr RecordLayout ReceivePdoRecord {ReceivePdo, ReceivePdoRecordFields, 3};
inline constexpr RecordLayout ReceivePdoMappingRecord {ReceivePdoMapping, ReceivePdoMappingRecordFields, 4};
inline constexpr RecordLayout TransmitPdoRecord {TransmitPdo, TransmitPdoRecordFields, 5};
inline constexpr RecordLayout NodeGuardingRecord {NodeGuarding, NodeGuardingRecordFields, 4};

// An emergency record: its head, then one word reference per word.
namespace EmergencyRecord {
// The four head fields count from the start of the record, while WordIndex and WordBytes count
// from the start of their own word reference. Unlike in the fixed records, the two-byte fields
// here are little-endian.
inline constexpr ImageField Cob {u"COB", 0, 1};
inline constexpr ImageField ErrorCode {u"Err_COde", 1, 2};
inline constexpr ImageField ErrorRegister {u"Err_Reg", 3, 1};
// A single byte, so a record can announce at most 255 words and take at most 5 + 255 * 3 = 770
// bytes.
inline constexpr ImageField WordCount {u"words", 4, 1};
constexpr int HeadSize = 5;
// Word n of a record starts at HeadSize + n * WordSize from the record's start; for word 2 that is
// 5 + 6 = 11.
inline constexpr ImageField WordIndex {u"NWord", 0, 2};
inline constexpr ImageField WordBytes {u"Bytes", 2, 1};
constexpr int WordSize = 3;
} // namespace EmergencyRecord

namespace RegisterWord {
// Three little-endian two-byte fields, which make up the 6 bytes of Size.
inline constexpr ImageField Register {u"ID_Word", 0, 2};
inline constexpr ImageField HighByte {u"ID_Byte_Hi", 2, 2};
inline constexpr ImageField LowByte {u"ID_Byte_Lo", 4, 2};
constexpr int Size = 6;
// Stands in HighByte or LowByte when that half of the register has no byte mapped to it. It needs
// the full two bytes of the field.
constexpr quint16 Unmapped = 0xFFFF;
} // namespace RegisterWord

namespace Settings {
// The end of SyncTime, 36 + 4. The section holds one such record or nothing.
constexpr int Size = 40;
inline constexpr ImageField CanId {ParGenFile::CanId, 0, 1};
inline constexpr ImageField CanBaud {ParGenFile::CanBaud, 1, 2, ImageField::BigEndian};
inline constexpr ImageField CanTimeoutSdo {ParGenFile::SdoTimeout, 3, 2, ImageField::BigEndian};
inline constexpr ImageField ModbusBaud {ParGenFile::ModbusBaud, 5, 1};
inline constexpr ImageField ModbusParity {ParGenFile::ModbusParity, 6, 1};
inline constexpr ImageField ModbusSerial {ParGenFile::ModbusSerial, 7, 1};
inline constexpr ImageField ModbusDeviceId {ParGenFile::ModbusDeviceId, 8, 1};
inline constexpr ImageField OperationalAtStart {ParGenFile::OperationalAtStart, 9, 1};
inline constexpr ImageField NetworkStart {ParGenFile::NetworkStart, 10, 1};
inline constexpr ImageField NetworkStartModbus {ParGenFile::StartOnModbus, 11, 1};
inline constexpr ImageField StartRegister {u"network_start_modbus address", 12, 2, ImageField::BigEndian};
inline constexpr ImageField StartDelay {ParGenFile::NetworkStartDelay, 14, 1};
inline constexpr ImageField NodeGuardEnable {ParGenFile::NodeGuarding, 15, 1};
inline constexpr ImageField NodeGuardWord1 {ParGenFile::GuardRegister1, 16, 2, ImageField::BigEndian};
inline constexpr ImageField NodeGuardWord2 {ParGenFile::GuardRegister2, 18, 2, ImageField::BigEndian};
inline constexpr ImageField SerialProtocol {ParGenFile::ModbusProtocol, 20, 1};
// The record count of each section but the settings, in header order.
constexpr ImageField countField(int section)
{
    // Seven two-byte counts fill bytes 21 to 34: section 0 is at 21 and section 6 at 33. Section 7
    // would give 35, where SyncEnable lies, so the settings section must not be passed.
    return {SectionNames[section], 21 + 2 * section, 2};
}
inline constexpr ImageField SyncEnable {ParGenFile::SyncEnable, 35, 1};
inline constexpr ImageField SyncTime {ParGenFile::SyncTime, 36, 4, ImageField::BigEndian};

// The fields before the counts, in offset order, ending at byte 21 where the first count begins.
// The counts and the two SYNC fields are left out and have to be handled separately.
inline constexpr std::array<ImageField, 16> ValueFields = {
    CanId,          CanBaud,        CanTimeoutSdo,      ModbusBaud,     ModbusParity,
    ModbusSerial,   ModbusDeviceId, OperationalAtStart, NetworkStart,   NetworkStartModbus,
    StartRegister,  StartDelay,     NodeGuardEnable,    NodeGuardWord1, NodeGuardWord2,
    SerialProtocol,
};
} // namespace Settings

} // namespace Tessaly::BankBinLayout

namespace Tessaly::Esp32Layout {

// Also the name under which the dump looks for the entry counts beside a tables file.
inline constexpr QStringView Bank1FileName = u"bank1_ESP32.bin";
inline constexpr QStringView Bank2FileName = u"bank2_ESP32.bin";

constexpr int ConfigBlockSize = 2048;
// Equals the end of the last table: the emergency word mapping starts at 0x5800 and takes 1024 * 8
// bytes, which gives 0x7800.
constexpr int TablesSize = 30720;
// The flash address of the first byte of the tables file; subtracting it turns a table's flash
// address into a file offset.
constexpr quint32 TablesFlashAddress = 0x310000;

// The 2048-byte configuration block of bank1_ESP32.bin, which the device reads at
// start-up; its checksum covers every byte before it.
namespace Block {
// The offsets leave gaps, for instance 0x004 to 0x00B. The dump expects zero in bytes no field
// covers, so a newly used byte needs a field here and in Fields.
inline constexpr ImageField CanBitRate {u"CAN bit rate (bit/s)", 0x000, 4};
inline constexpr ImageField BaudRate {u"Modbus baud rate (bit/s)", 0x00C, 4};
inline constexpr ImageField DataBits {u"data bits", 0x010, 2};
inline constexpr ImageField Parity {u"parity", 0x012, 2};
inline constexpr ImageField StopBits {u"stop bits", 0x014, 4};
inline constexpr ImageField SlaveAddress {u"Modbus slave address", 0x018, 4};
// One field for each byte, so the parts of the address lie in reading order whatever the byte
// order of wider fields.
inline constexpr std::array<ImageField, 4> IpAddress = {{
    {u"IP address 1", 0x028, 1},
    {u"IP address 2", 0x029, 1},
    {u"IP address 3", 0x02A, 1},
    {u"IP address 4", 0x02B, 1},
}};
inline constexpr std::array<ImageField, 4> SubnetMask = {{
    {u"subnet mask 1", 0x02C, 1},
    {u"subnet mask 2", 0x02D, 1},
    {u"subnet mask 3", 0x02E, 1},
    {u"subnet mask 4", 0x02F, 1},
}};
inline constexpr std::array<ImageField, 4> Gateway = {{
    {u"gateway 1", 0x030, 1},
    {u"gateway 2", 0x031, 1},
    {u"gateway 3", 0x032, 1},
    {u"gateway 4", 0x033, 1},
}};
inline constexpr ImageField Port {u"port number", 0x034, 2};
// The four copies repeat the serial values in the same order and widths, each 0x30 bytes after its
// first place: the baud rate is at 0x00C and at 0x03C.
inline constexpr ImageField BaudRateCopy {u"Modbus baud rate, copy (bit/s)", 0x03C, 4};
inline constexpr ImageField DataBitsCopy {u"data bits, copy", 0x040, 2};
inline constexpr ImageField ParityCopy {u"parity, copy", 0x042, 2};
inline constexpr ImageField StopBitsCopy {u"stop bits, copy", 0x044, 4};
inline constexpr ImageField SerialFlags {u"serial flags", 0x061, 1};
inline constexpr ImageField NodeId {u"CANopen node-ID", 0x09C, 4};
inline constexpr ImageField StartFlags {u"start-up flags", 0x0A0, 4};
inline constexpr ImageField StartDelay {u"network start delay (ms)", 0x0A4, 4};
inline constexpr ImageField SdoTimeout {u"SDO client time-out", 0x0A8, 4};
inline constexpr ImageField StartRegister {u"Modbus start address", 0x0AC, 4};
inline constexpr ImageField GuardRegister1 {u"node guarding state register 1", 0x0B0, 4};
inline constexpr ImageField GuardRegister2 {u"node guarding state register 2", 0x0B4, 4};
inline constexpr ImageField SyncEnable {u"SYNC producer enabled", 0x168, 4};
inline constexpr ImageField SyncPeriod {u"SYNC period (us)", 0x16C, 4};
inline constexpr ImageField SyncConstant {u"constant 1000", 0x170, 4};
inline constexpr ImageField InactivityTimeout {u"Modbus inactivity time-out", 0x17C, 4};
// The last four bytes of the block, 2044 to 2047. The value is the plain sum of the bytes before
// it, so it has to be computed after every other field is stored.
inline constexpr ImageField Checksum {u"checksum", 0x7FC, 4};

// Bits of the start-up flags.
enum StartFlag : quint32 {
    // Single bits that are combined in one value: operational at start with node guarding gives 1
    // + 8 = 9.
    OperationalAtStart = 1u << 0,
    NetworkStart = 1u << 1,
    NetworkStartModbus = 1u << 2,
    NodeGuarding = 1u << 3,
};
constexpr quint8 Rs232Flag = 1u << 0;

// Ten counts from 0x0B8 on. Slot 9 is at 0x0DC and ends at 0x0E0, where the addresses begin, so an
// eleventh slot would overlap them.
constexpr ImageField slotCountField(int slot)
{
    return {u"entry count", 0x0B8 + 4 * slot, 4};
}
constexpr ImageField slotAddressField(int slot)
{
    return {u"flash address", 0x0E0 + 4 * slot, 4};
}

// Every named field but the slot table, in offset order.
inline constexpr std::array<ImageField, 36> Fields = {
    CanBitRate,     BaudRate,      DataBits,     Parity,       StopBits,          SlaveAddress,
    IpAddress[0],   IpAddress[1],  IpAddress[2], IpAddress[3], SubnetMask[0],     SubnetMask[1],
    SubnetMask[2],  SubnetMask[3], Gateway[0],   Gateway[1],   Gateway[2],        Gateway[3],
    Port,           BaudRateCopy,  DataBitsCopy, ParityCopy,   StopBitsCopy,      SerialFlags,
    NodeId,         StartFlags,    StartDelay,   SdoTimeout,   StartRegister,     GuardRegister1,
    GuardRegister2, SyncEnable,    SyncPeriod,   SyncConstant, InactivityTimeout, Checksum,
};
} // namespace Block

// The entries of the tables in bank2_ESP32.bin.
namespace Entry {
// The same attributes as the packed record but in another order, which puts the two-byte fields at
// even offsets.
inline constexpr std::array<ImageField, 6> Sdo = {{
    {ClientSdoFile::Address, 0, 2},
    {ClientSdoFile::Access, 2, 1},
    {ClientSdoFile::DeviceId, 3, 1},
    {ClientSdoFile::Index, 4, 2},
    {ClientSdoFile::SubIndex, 6, 1},
    {ClientSdoFile::ByteCount, 7, 1},
}};
// Fills 7 of the 8 bytes an entry takes; the last byte has no field.
inline constexpr std::array<ImageField, 3> ReceivePdo = {{
    {ReceivePdoFile::TimeOut, 0, 4},
    {ReceivePdoFile::CobId, 4, 2},
    {ReceivePdoFile::Dimension, 6, 1},
}};
inline constexpr std::array<ImageField, 4> TransmitPdo = {{
    {TransmitPdoFile::Timer, 0, 4},
    {TransmitPdoFile::CobId, 4, 2},
    {TransmitPdoFile::Dimension, 6, 1},
    {TransmitPdoFile::OnChange, 7, 1},
}};
// Shared by the receive and the transmit mapping tables. Six of the eight bytes of an entry are
// named.
inline constexpr std::array<ImageField, 5> PdoMapping = {{
    {u"register", 0, 2},
    {u"high byte", 2, 1},
    {u"low byte", 3, 1},
    {u"PDO", 4, 1},
    {TransmitPdoMappingFile::SendOnWrite, 5, 1},
}};
inline constexpr std::array<ImageField, 3> NodeGuarding = {{
    {NodeGuardFile::GuardTime, 0, 2},
    {NodeGuardFile::DeviceId, 2, 1},
    {NodeGuardFile::LifeTimeFactor, 3, 1},
}};
// Four named bytes in an entry of eight, so the step between entries must come from the slot's
// entrySize and not from the last field.
inline constexpr std::array<ImageField, 3> Emergency = {{
    {EmergencyFile::ErrorCode, 0, 2},
    {EmergencyFile::DeviceId, 2, 1},
    {EmergencyFile::ErrorRegister, 3, 1},
}};
inline constexpr std::array<ImageField, 4> EmergencyMapping = {{
    {EmergencyMappingFile::Word, 0, 2},
    {u"high byte", 2, 1},
    {u"low byte", 3, 1},
    {u"emergency entry", 4, 1},
}};
} // namespace Entry

// The ten table slots of the block; slots 1 and 2 are reserved and always empty.
struct TableSlot
{
    QStringView name;
    // An absolute address. The receive PDO mapping at 0x313200 therefore starts at 0x3200, or
    // 12800, in the file.
    quint32 flashAddress;
    // The greatest number of entries; 0 marks a reserved slot.
    int capacity;
    // Zero for reserved slots, so test isReserved before dividing by it.
    int entrySize;
    std::span<const ImageField> fields;

    // Where the table starts in bank2_ESP32.bin.
    constexpr int fileOffset() const { return int(flashAddress - TablesFlashAddress); }
    constexpr bool isReserved() const { return capacity == 0; }
};

// Indices into Slots and into the count and address fields of the block. The numbers 1 and 2 are
// missing because those slots are reserved.
enum Slot {
    ClientSdoSlot = 0,
    ReceivePdoSlot = 3,
    ReceivePdoMappingSlot = 4,
    TransmitPdoSlot = 5,
    TransmitPdoMappingSlot = 6,
    NodeGuardingSlot = 7,
    EmergencySlot = 8,
    EmergencyMappingSlot = 9,
};

// The tables lie end to end: 1536 entries of 8 bytes take 0x3000, so the next table starts at
// 0x313000. Raising a capacity or entry size means moving every later address and TablesSize as
// well. The reserved slots take no room and carry the address of the table that follows.
inline constexpr std::array<TableSlot, 10> Slots = {{
    {u"client SDO", 0x310000, 1536, 8, Entry::Sdo},
    {u"reserved", 0x313000, 0, 0, {}},
    {u"reserved", 0x313000, 0, 0, {}},
    {u"receive PDO", 0x313000, 64, 8, Entry::ReceivePdo},
    {u"receive PDO mapping", 0x313200, 512, 8, Entry::PdoMapping},
    {u"transmit PDO", 0x314200, 32, 8, Entry::TransmitPdo},
    {u"transmit PDO mapping", 0x314300, 512, 8, Entry::PdoMapping},
    {u"node guarding", 0x315300, 64, 4, Entry::NodeGuarding},
    {u"emergency", 0x315400, 128, 8, Entry::Emergency},
    {u"emergency word mapping", 0x315800, 1024, 8, Entry::EmergencyMapping},
}};

} // namespace Tessaly::Esp32Layout
