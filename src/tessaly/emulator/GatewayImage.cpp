#include "tessaly/emulator/GatewayImage.h"

#include "tessaly/output/BankBinSections.h"
#include "tessaly/output/ImageLayout.h"
#include "tessaly/output/OutputBuilder.h"
#include "tessaly/settings/CommunicationSettings.h"
#include "tessaly/settings/DeviceType.h"

#include <numeric>

namespace Tessaly {

namespace {

using Image = GatewayImage;

// The settings list's codes of the Modbus baud rates; another code runs at 9600.
quint32 baudRateOfCode(quint32 code)
{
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
        return fieldValue(m_bytes.constData(), field.at(base));
    }

private:
    const QByteArray &m_bytes;
};

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

std::optional<GatewayImage> GatewayImage::decode(const DeviceImages &images, QString *error)
{
    if (images.deviceType == DeviceWithoutEthernet)
        return decodeBankBin(images.bankBin, error);
    return decodeEsp32(images.bank1, images.bank2, error);
}

std::optional<GatewayImage> GatewayImage::decodeBankBin(const QByteArray &bytes, QString *error)
{
    using namespace BankBinLayout;
    const std::optional<SectionBounds> bounds = sectionBounds(bytes);
    if (!bounds) {
        fail(error, QStringLiteral("bank.bin: the header is not valid"));
        return std::nullopt;
    }
    const auto start = [&](int section) { return (*bounds)[section]; };
    const auto length = [&](int section) { return (*bounds)[section + 1] - (*bounds)[section]; };
    if (length(BankBinLayout::CommunicationSettings) != Settings::Size) {
        fail(error, QStringLiteral("bank.bin holds no communication settings: ParGen.xml is missing"));
        return std::nullopt;
    }
    const Reader read(bytes);
    const int settings = start(BankBinLayout::CommunicationSettings);
    const auto setting = [&](const ImageField &field) { return read(field, settings); };

    // A fixed-size section must hold whole records, as many as the settings count.
    const auto records = [&](const RecordLayout &layout) -> std::optional<int> {
        const int count = int(setting(Settings::countField(layout.section)));
        if (length(layout.section) != count * layout.size) {
            fail(error,
                 QStringLiteral("bank.bin: the %1 section holds %2 bytes, not %3 records of %4")
                     .arg(SectionNames[layout.section].toString())
                     .arg(length(layout.section))
                     .arg(count)
                     .arg(layout.size));
            return std::nullopt;
        }
        return count;
    };

    GatewayImage image;
    image.deviceType = DeviceWithoutEthernet;
    image.nodeId = quint8(setting(Settings::CanId));
    image.canBitRate = setting(Settings::CanBaud) * 1000;
    image.sdoTimeoutTenthsMs = setting(Settings::CanTimeoutSdo);
    image.baudRate = baudRateOfCode(setting(Settings::ModbusBaud));
    const quint32 parity = setting(Settings::ModbusParity);
    image.parity = parity == 1 ? Parity::Even : parity == 2 ? Parity::Odd : Parity::None;
    image.slaveAddress = quint8(setting(Settings::ModbusDeviceId));
    image.serialProtocol = quint8(setting(Settings::SerialProtocol));
    image.networkStart = setting(Settings::NetworkStart) != 0;
    image.startDelayMs = setting(Settings::StartDelay) * 1000;
    image.startOnModbus = setting(Settings::NetworkStartModbus) != 0;
    image.startRegister = quint16(setting(Settings::StartRegister));
    image.nodeGuarding = setting(Settings::NodeGuardEnable) != 0;
    image.guardRegister1 = quint16(setting(Settings::NodeGuardWord1));
    image.guardRegister2 = quint16(setting(Settings::NodeGuardWord2));
    image.syncProducer = setting(Settings::SyncEnable) != 0;
    image.syncPeriodMs = setting(Settings::SyncTime);

    const auto sdoCount = records(SdoRecord);
    const auto receiveCount = records(ReceivePdoRecord);
    const auto mappingCount = records(ReceivePdoMappingRecord);
    const auto transmitCount = records(TransmitPdoRecord);
    const auto guardCount = records(NodeGuardingRecord);
    if (!sdoCount || !receiveCount || !mappingCount || !transmitCount || !guardCount)
        return std::nullopt;

    for (int i = 0; i < *sdoCount; ++i) {
        const int at = start(ClientSdo) + i * SdoRecord.size;
        const quint32 conf = read(SdoRecordFields[0], at);
        image.sdoRows.append({quint16(read(SdoRecordFields[1], at)), quint8(conf >> 5), quint8(conf & 0x0F),
                              (conf & 0x10) != 0, quint8(read(SdoRecordFields[2], at)),
                              quint16(read(SdoRecordFields[3], at)), quint8(read(SdoRecordFields[4], at)),
                              quint8(read(SdoRecordFields[5], at))});
    }
    for (int i = 0; i < *receiveCount; ++i) {
        const int at = start(ReceivePdo) + i * ReceivePdoRecord.size;
        Pdo pdo;
        pdo.cobId = quint16(read(ReceivePdoRecordFields[0], at));
        pdo.size = quint8(read(ReceivePdoRecordFields[1], at));
        image.receivePdos.append(pdo);
    }
    for (int i = 0; i < *mappingCount; ++i) {
        const int at = start(ReceivePdoMapping) + i * ReceivePdoMappingRecord.size;
        const int pdo = int(read(ReceivePdoMappingRecordFields[1], at));
        const quint32 bytesOf = read(ReceivePdoMappingRecordFields[2], at);
        // A mapping that names no receive PDO reaches no frame.
        if (pdo >= 1 && pdo <= *receiveCount)
            image.receiveMapping.append({quint16(read(ReceivePdoMappingRecordFields[0], at)), quint8(bytesOf >> 4),
                                         quint8(bytesOf & 0x0F), pdo - 1, false});
    }
    for (int i = 0; i < *transmitCount; ++i) {
        const int at = start(TransmitPdo) + i * TransmitPdoRecord.size;
        Pdo pdo;
        pdo.cobId = quint16(read(TransmitPdoRecordFields[0], at));
        pdo.size = quint8(read(TransmitPdoRecordFields[1], at));
        pdo.startRegister = quint16(read(TransmitPdoRecordFields[2], at));
        image.transmitPdos.append(pdo);
    }
    for (int i = 0; i < *guardCount; ++i) {
        const int at = start(NodeGuarding) + i * NodeGuardingRecord.size;
        image.guards.append({quint8(read(NodeGuardingRecordFields[0], at)),
                             quint16(read(NodeGuardingRecordFields[1], at)),
                             quint8(read(NodeGuardingRecordFields[2], at))});
    }

    // The emergency records name their registers through the register word list.
    const int wordCount = length(RegisterWords) / RegisterWord::Size;
    const int emergencyEnd = start(BankBinLayout::Emergency) + length(BankBinLayout::Emergency);
    for (int at = start(BankBinLayout::Emergency); at < emergencyEnd;) {
        using namespace EmergencyRecord;
        const int words = at + HeadSize <= emergencyEnd ? int(read(WordCount, at)) : -1;
        if (words < 0 || at + HeadSize + words * WordSize > emergencyEnd) {
            fail(error, QStringLiteral("bank.bin: emergency record %1 is cut short").arg(image.emergencies.size()));
            return std::nullopt;
        }
        const int row = int(image.emergencies.size());
        image.emergencies.append(
            {quint8(read(Cob, at)), quint16(read(ErrorCode, at)), quint8(read(ErrorRegister, at))});
        for (int word = 0; word < words; ++word) {
            const int wordAt = at + HeadSize + word * WordSize;
            const int entry = int(read(WordIndex, wordAt));
            if (entry >= wordCount) {
                fail(error,
                     QStringLiteral("bank.bin: emergency record %1 names register word %2 of %3")
                         .arg(row)
                         .arg(entry)
                         .arg(wordCount));
                return std::nullopt;
            }
            const quint32 bytesOf = read(WordBytes, wordAt);
            const int entryAt = start(RegisterWords) + entry * RegisterWord::Size;
            image.emergencyMapping.append(
                {quint16(read(RegisterWord::Register, entryAt)), quint8(bytesOf >> 4), quint8(bytesOf & 0x0F), row});
        }
        at += HeadSize + words * WordSize;
    }
    return image;
}

std::optional<GatewayImage> GatewayImage::decodeEsp32(const QByteArray &bank1, const QByteArray &bank2, QString *error)
{
    using namespace Esp32Layout;
    if (bank1.size() != ConfigBlockSize || bank2.size() != TablesSize) {
        fail(error,
             QStringLiteral("%1 must be %2 bytes and %3 %4 bytes")
                 .arg(Bank1FileName.toString())
                 .arg(ConfigBlockSize)
                 .arg(Bank2FileName.toString())
                 .arg(TablesSize));
        return std::nullopt;
    }
    const Reader block(bank1);
    const auto *bytes = reinterpret_cast<const unsigned char *>(bank1.constData());
    if (std::accumulate(bytes, bytes + Block::Checksum.offset, quint32(0)) != block(Block::Checksum)) {
        fail(error, QStringLiteral("%1: the checksum is wrong").arg(Bank1FileName.toString()));
        return std::nullopt;
    }

    GatewayImage image;
    image.deviceType = DeviceWithEthernet;
    image.nodeId = quint8(block(Block::NodeId));
    image.canBitRate = block(Block::CanBitRate);
    image.sdoTimeoutTenthsMs = block(Block::SdoTimeout);
    image.baudRate = block(Block::BaudRate);
    // The device numbers the parities NONE, ODD, EVEN.
    const quint32 parity = block(Block::Parity);
    image.parity = parity == 1 ? Parity::Odd : parity == 2 ? Parity::Even : Parity::None;
    image.stopBits = block(Block::StopBits) == 1 ? 2 : 1;
    image.slaveAddress = quint8(block(Block::SlaveAddress));
    const quint32 flags = block(Block::StartFlags);
    image.networkStart = (flags & Block::NetworkStart) != 0;
    image.startDelayMs = block(Block::StartDelay);
    image.startOnModbus = (flags & Block::NetworkStartModbus) != 0;
    image.startRegister = quint16(block(Block::StartRegister));
    image.nodeGuarding = (flags & Block::NodeGuarding) != 0;
    image.guardRegister1 = quint16(block(Block::GuardRegister1));
    image.guardRegister2 = quint16(block(Block::GuardRegister2));
    image.syncProducer = block(Block::SyncEnable) != 0;
    image.syncPeriodMs = block(Block::SyncPeriod) / 1000;
    image.inactivityTimeoutMs = block(Block::InactivityTimeout);

    std::array<int, Slots.size()> counts {};
    for (int slot = 0; slot < int(Slots.size()); ++slot) {
        const quint32 count = block(Block::slotCountField(slot));
        if (count > quint32(Slots[slot].capacity)) {
            fail(error,
                 QStringLiteral("%1 counts %2 entries in the %3 table, which holds %4")
                     .arg(Bank1FileName.toString())
                     .arg(count)
                     .arg(Slots[slot].name.toString())
                     .arg(Slots[slot].capacity));
            return std::nullopt;
        }
        counts[slot] = int(count);
    }
    const Reader tables(bank2);
    // Calls take(fields of entry i at its offset) for each counted entry of the slot.
    const auto forEntries = [&](Slot slot, auto take) {
        const TableSlot &table = Slots[slot];
        for (int i = 0; i < counts[slot]; ++i) {
            const int at = table.fileOffset() + i * table.entrySize;
            take([&](int field) { return tables(table.fields[field], at); });
        }
    };
    forEntries(ClientSdoSlot, [&](auto entry) {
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
    const auto mapping = [&](QList<ByteMapping> &list, int frames) {
        return [&list, frames](auto entry) {
            // An entry that names no frame of its table reaches nothing.
            if (int(entry(3)) < frames)
                list.append({quint16(entry(0)), quint8(entry(1)), quint8(entry(2)), int(entry(3)), entry(4) != 0});
        };
    };
    forEntries(ReceivePdoMappingSlot, mapping(image.receiveMapping, int(image.receivePdos.size())));
    forEntries(TransmitPdoMappingSlot, mapping(image.transmitMapping, int(image.transmitPdos.size())));
    forEntries(NodeGuardingSlot, [&](auto entry) {
        image.guards.append({quint8(entry(1)), quint16(entry(0)), quint8(entry(2))});
    });
    forEntries(EmergencySlot, [&](auto entry) {
        image.emergencies.append({quint8(entry(1)), quint16(entry(0)), quint8(entry(2))});
    });
    forEntries(EmergencyMappingSlot, [&](auto entry) {
        if (int(entry(3)) < image.emergencies.size())
            image.emergencyMapping.append({quint16(entry(0)), quint8(entry(1)), quint8(entry(2)), int(entry(3))});
    });
    return image;
}

} // namespace Tessaly
