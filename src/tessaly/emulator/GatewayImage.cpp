/*
 * Reads the binary images of a compiled configuration back into the GatewayImage that the emulator
 * runs from. The device type picks the packed bank.bin or the two ESP32 banks. Either path has the
 * image checked as a whole first, so a bad one yields a reason and no half-filled result, then
 * reads the single settings and after them the tables. Both bring their own codes, units and row
 * numbers to the common form of GatewayImage. Frame rows are known before the mappings that point
 * at them, because the mappings are checked against them or numbered by them.
 */
#include "tessaly/emulator/GatewayImage.h"

#include "tessaly/output/ImageLayout.h"
#include "tessaly/output/ImageRecords.h"
#include "tessaly/output/OutputBuilder.h"
#include "tessaly/settings/CommunicationSettings.h"
#include "tessaly/settings/DeviceType.h"

namespace Tessaly {

namespace {

using Image = GatewayImage;

// The settings list's codes of the Modbus baud rates; another code runs at 9600.
quint32 baudRateOfCode(quint32 code)
{
    // The code is a position in the list; value() gives the default for a position outside it,
    // also for a code that turns negative as an int.
    return CommunicationSettings::modbusBaudItems().value(int(code), QStringLiteral("9600")).toUInt();
}

// Reads the fields of fixed-size records or entries.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }
    quint32 operator()(const ImageField &field, int base = 0) const
    {
        // The offset is not checked against the size here, so a Reader is used only after
        // BankBinRecords::read or esp32BanksAreWhole has accepted the image.
        return fieldValue(m_bytes.constData(), field.at(base));
    }

private:
    // A reference, not a copy: the byte array must outlive the Reader, so a temporary must not be
    // passed.
    const QByteArray &m_bytes;
};

// The callers may pass a null error, in which case the reason is dropped.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

std::optional<GatewayImage> GatewayImage::decode(const DeviceImages &images, QString *error)
{
    // Every device type other than DeviceWithoutEthernet is read as ESP32 banks.
    if (images.deviceType == DeviceWithoutEthernet)
        return decodeBankBin(images.bankBin, error);
    return decodeEsp32(images.bank1, images.bank2, error);
}

std::optional<GatewayImage> GatewayImage::decodeBankBin(const QByteArray &bytes, QString *error)
{
    using namespace BankBinLayout;
    QString reason;
    const std::optional<BankBinRecords> records = BankBinRecords::read(bytes, &reason);
    if (!records) {
        fail(error, reason);
        return std::nullopt;
    }
    // An image can be read and still hold no settings. This has to be ruled out before
    // settingsStart() is used as the base of every setting below.
    if (!records->hasSettings()) {
        fail(error, QStringLiteral("bank.bin holds no communication settings: ParGen.xml is missing"));
        return std::nullopt;
    }
    const Reader read(bytes);
    const int settings = records->settingsStart();
    const auto setting = [&](const ImageField &field) { return read(field, settings); };

    GatewayImage image;
    image.deviceType = DeviceWithoutEthernet;
    image.nodeId = quint8(setting(Settings::CanId));
    // Stored in kbit/s here and in bit/s in the ESP32 block: 125 becomes 125000.
    image.canBitRate = setting(Settings::CanBaud) * 1000;
    image.sdoTimeoutTenthsMs = setting(Settings::CanTimeoutSdo);
    image.baudRate = baudRateOfCode(setting(Settings::ModbusBaud));
    const quint32 parity = setting(Settings::ModbusParity);
    // Codes 1 and 2 mean even and odd here but odd and even in the ESP32 block, so the two
    // conversions cannot be shared. Any other code means no parity.
    image.parity = parity == 1 ? Parity::Even : parity == 2 ? Parity::Odd : Parity::None;
    image.slaveAddress = quint8(setting(Settings::ModbusDeviceId));
    image.serialProtocol = quint8(setting(Settings::SerialProtocol));
    image.networkStart = setting(Settings::NetworkStart) != 0;
    // Stored in seconds here, while the ESP32 block already holds milliseconds: 5 becomes 5000.
    image.startDelayMs = setting(Settings::StartDelay) * 1000;
    image.startOnModbus = setting(Settings::NetworkStartModbus) != 0;
    image.startRegister = quint16(setting(Settings::StartRegister));
    image.nodeGuarding = setting(Settings::NodeGuardEnable) != 0;
    image.guardRegister1 = quint16(setting(Settings::NodeGuardWord1));
    image.guardRegister2 = quint16(setting(Settings::NodeGuardWord2));
    image.syncProducer = setting(Settings::SyncEnable) != 0;
    image.syncPeriodMs = setting(Settings::SyncTime);

    const int sdoCount = records->count(ClientSdo);
    const int receiveCount = records->count(ReceivePdo);
    const int mappingCount = records->count(ReceivePdoMapping);
    const int transmitCount = records->count(TransmitPdo);
    const int guardCount = records->count(NodeGuarding);
    for (int i = 0; i < sdoCount; ++i) {
        const int at = records->recordAt(SdoRecord, i);
        const quint32 conf = read(SdoRecordFields[0], at);
        // One configuration value packs three things: the high byte's number from bit 5 up, the
        // read-write flag in bit 4 and the low byte's number in bits 0 to 3. For example, 0x51
        // gives high byte 2, low byte 1 and read-write.
        image.sdoRows.append({quint16(read(SdoRecordFields[1], at)), quint8(conf >> 5), quint8(conf & 0x0F),
                              (conf & 0x10) != 0, quint8(read(SdoRecordFields[2], at)),
                              quint16(read(SdoRecordFields[3], at)), quint8(read(SdoRecordFields[4], at)),
                              quint8(read(SdoRecordFields[5], at))});
    }
    for (int i = 0; i < receiveCount; ++i) {
        const int at = records->recordAt(ReceivePdoRecord, i);
        Pdo pdo;
        pdo.cobId = quint16(read(ReceivePdoRecordFields[0], at));
        pdo.size = quint8(read(ReceivePdoRecordFields[1], at));
        image.receivePdos.append(pdo);
    }
    for (int i = 0; i < mappingCount; ++i) {
        const int at = records->recordAt(ReceivePdoMappingRecord, i);
        // PDO numbers count from 1 in this record and frame rows from 0, so number 3 is stored as
        // row 2. Number 0 has to be dropped, as it would become row -1.
        const int pdo = int(read(ReceivePdoMappingRecordFields[1], at));
        // Two byte numbers share this value, the high byte's in the upper four bits: 0x21 gives
        // high byte 2 and low byte 1.
        const quint32 bytesOf = read(ReceivePdoMappingRecordFields[2], at);
        // A mapping that names no receive PDO reaches no frame.
        if (pdo >= 1 && pdo <= receiveCount)
            image.receiveMapping.append({quint16(read(ReceivePdoMappingRecordFields[0], at)), quint8(bytesOf >> 4),
                                         quint8(bytesOf & 0x0F), pdo - 1, false});
    }
    // Each transmit record carries a start register in place of mapping entries, so
    // transmitMapping stays empty for this device.
    for (int i = 0; i < transmitCount; ++i) {
        const int at = records->recordAt(TransmitPdoRecord, i);
        Pdo pdo;
        pdo.cobId = quint16(read(TransmitPdoRecordFields[0], at));
        pdo.size = quint8(read(TransmitPdoRecordFields[1], at));
        pdo.startRegister = quint16(read(TransmitPdoRecordFields[2], at));
        image.transmitPdos.append(pdo);
    }
    for (int i = 0; i < guardCount; ++i) {
        const int at = records->recordAt(NodeGuardingRecord, i);
        image.guards.append({quint8(read(NodeGuardingRecordFields[0], at)),
                             quint16(read(NodeGuardingRecordFields[1], at)),
                             quint8(read(NodeGuardingRecordFields[2], at))});
    }

    // The emergency records name their registers through the register word list.
    for (const BankBinRecords::Emergency &record : records->emergencies()) {
        using namespace EmergencyRecord;
        // Taken before the append, so it is the row this emergency is about to get, 0 for the
        // first. Its words are stored with that row.
        const int row = int(image.emergencies.size());
        image.emergencies.append({quint8(read(Cob, record.at)), quint16(read(ErrorCode, record.at)),
                                  quint8(read(ErrorRegister, record.at))});
        for (const BankBinRecords::Word &word : record.words)
            image.emergencyMapping.append(
                {quint16(word.registerNumber), quint8(word.bytes >> 4), quint8(word.bytes & 0x0F), row});
    }
    return image;
}

std::optional<GatewayImage> GatewayImage::decodeEsp32(const QByteArray &bank1, const QByteArray &bank2, QString *error)
{
    using namespace Esp32Layout;
    QString reason;
    if (!esp32BanksAreWhole(bank1, bank2, &reason)) {
        fail(error, reason);
        return std::nullopt;
    }
    // The settings and the entry counts are read from bank 1, the table entries themselves from
    // bank 2.
    const Reader block(bank1);

    GatewayImage image;
    image.deviceType = DeviceWithEthernet;
    image.nodeId = quint8(block(Block::NodeId));
    image.canBitRate = block(Block::CanBitRate);
    image.sdoTimeoutTenthsMs = block(Block::SdoTimeout);
    image.baudRate = block(Block::BaudRate);
    // The device numbers the parities NONE, ODD, EVEN.
    const quint32 parity = block(Block::Parity);
    image.parity = parity == 1 ? Parity::Odd : parity == 2 ? Parity::Even : Parity::None;
    // Only code 1 means two stop bits; any other code leaves one.
    image.stopBits = block(Block::StopBits) == 1 ? 2 : 1;
    image.slaveAddress = quint8(block(Block::SlaveAddress));
    // Network start, start on Modbus and node guarding are bits of this one value; the sync
    // producer has a field of its own.
    const quint32 flags = block(Block::StartFlags);
    image.networkStart = (flags & Block::NetworkStart) != 0;
    image.startDelayMs = block(Block::StartDelay);
    image.startOnModbus = (flags & Block::NetworkStartModbus) != 0;
    image.startRegister = quint16(block(Block::StartRegister));
    image.nodeGuarding = (flags & Block::NodeGuarding) != 0;
    image.guardRegister1 = quint16(block(Block::GuardRegister1));
    image.guardRegister2 = quint16(block(Block::GuardRegister2));
    image.syncProducer = block(Block::SyncEnable) != 0;
    // Stored in microseconds; the division drops the rest, so 50000 gives 50, 1500 gives 1 and
    // anything below 1000 gives 0.
    image.syncPeriodMs = block(Block::SyncPeriod) / 1000;
    image.inactivityTimeoutMs = block(Block::InactivityTimeout);

    std::array<int, Slots.size()> counts {};
    for (int slot = 0; slot < int(Slots.size()); ++slot)
        counts[slot] = int(block(Block::slotCountField(slot)));
    const Reader tables(bank2);
    // Calls take(fields of entry i at its offset) for each counted entry of the slot.
    const auto forEntries = [&](Slot slot, auto take) {
        const TableSlot &table = Slots[slot];
        for (int i = 0; i < counts[slot]; ++i) {
            // Entries lie back to back: with an entry size of 12, entry 2 starts 24 bytes after
            // the table's offset.
            const int at = table.fileOffset() + i * table.entrySize;
            // The function passed to take refers to locals of this loop, so take must use it at
            // once and not keep it. Its argument is a position in the slot's own field list, so
            // entry(0) means something different in each table.
            take([&](int field) { return tables(table.fields[field], at); });
        }
    };
    forEntries(ClientSdoSlot, [&](auto entry) {
        // The same packing as in the bank.bin SDO record.
        const quint32 conf = entry(1);
        image.sdoRows.append({quint16(entry(0)), quint8(conf >> 5), quint8(conf & 0x0F), (conf & 0x10) != 0,
                              quint8(entry(2)), quint16(entry(3)), quint8(entry(4)), quint8(entry(5))});
    });
    forEntries(ReceivePdoSlot, [&](auto entry) {
        Pdo pdo;
        pdo.timeoutMs = entry(0);
        pdo.cobId = quint16(entry(1));
        pdo.size = quint8(entry(2));
        image.receivePdos.append(pdo);
    });
    forEntries(TransmitPdoSlot, [&](auto entry) {
        Pdo pdo;
        pdo.timerMs = entry(0);
        pdo.cobId = quint16(entry(1));
        pdo.size = quint8(entry(2));
        pdo.onChange = entry(3) != 0;
        image.transmitPdos.append(pdo);
    });
    // Rows count from 0 here, unlike in bank.bin, and are stored as they are: with three PDOs, row
    // 2 is kept and row 3 is dropped.
    const auto mapping = [&](QList<ByteMapping> &list, int frames) {
        return [&list, frames](auto entry) {
            // An entry that names no frame of its table reaches nothing.
            if (int(entry(3)) < frames)
                list.append({quint16(entry(0)), quint8(entry(1)), quint8(entry(2)), int(entry(3)), entry(4) != 0});
        };
    };
    // The list sizes are taken when these calls are made, so both PDO tables must have been read
    // before; otherwise the limit would be 0 and the mappings would be lost.
    forEntries(ReceivePdoMappingSlot, mapping(image.receiveMapping, int(image.receivePdos.size())));
    forEntries(TransmitPdoMappingSlot, mapping(image.transmitMapping, int(image.transmitPdos.size())));
    forEntries(NodeGuardingSlot, [&](auto entry) {
        // The entry holds the guard time before the node, and Guard wants the node first, hence
        // the swapped positions. The emergency entries below are swapped in the same way.
        image.guards.append({quint8(entry(1)), quint16(entry(0)), quint8(entry(2))});
    });
    forEntries(EmergencySlot, [&](auto entry) {
        image.emergencies.append({quint8(entry(1)), quint16(entry(0)), quint8(entry(2))});
    });
    forEntries(EmergencyMappingSlot, [&](auto entry) {
        // Needs the emergencies read above, whose number is the limit. These entries have no
        // send-on-write field, so that flag keeps its default of false.
        if (int(entry(3)) < image.emergencies.size())
            image.emergencyMapping.append({quint16(entry(0)), quint8(entry(1)), quint8(entry(2)), int(entry(3))});
    });
    return image;
}

} // namespace Tessaly
