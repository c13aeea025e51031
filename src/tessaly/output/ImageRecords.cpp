#include "tessaly/output/ImageRecords.h"

#include <numeric>

namespace Tessaly {

using namespace BankBinLayout;

std::optional<BankBinRecords> BankBinRecords::read(const QByteArray &bytes, QString *error)
{
    const std::optional<SectionBounds> bounds = sectionBounds(bytes);
    if (!bounds) {
        *error = QStringLiteral("bank.bin: the header is not valid: it does not give %1 sections in order inside "
                                "the file's %2 bytes")
                     .arg(SectionCount)
                     .arg(bytes.size());
        return std::nullopt;
    }
    BankBinRecords records;
    records.m_bounds = *bounds;
    const auto length = [&](int section) { return (*bounds)[section + 1] - (*bounds)[section]; };
    const int settingsLength = length(CommunicationSettings);
    if (settingsLength != 0 && settingsLength != Settings::Size) {
        *error = QStringLiteral("bank.bin: the communication settings section holds %1 bytes, not %2")
                     .arg(settingsLength)
                     .arg(Settings::Size);
        return std::nullopt;
    }
    records.m_hasSettings = settingsLength == Settings::Size;
    const auto counted = [&](Section section) {
        return int(fieldValue(bytes.constData(), Settings::countField(section).at(records.settingsStart())));
    };

    // A fixed-size section must hold whole records, as many as the settings count.
    const auto fixed = [&](Section section, int size) {
        const int count = records.m_hasSettings ? counted(section) : length(section) / size;
        if (length(section) != count * size) {
            *error = QStringLiteral("bank.bin: the %1 section holds %2 bytes, not %3 records of %4")
                         .arg(SectionNames[section].toString())
                         .arg(length(section))
                         .arg(count)
                         .arg(size);
            return false;
        }
        records.m_counts[section] = count;
        return true;
    };
    if (!fixed(ClientSdo, SdoRecord.size) || !fixed(RegisterWords, RegisterWord::Size)
        || !fixed(ReceivePdo, ReceivePdoRecord.size) || !fixed(ReceivePdoMapping, ReceivePdoMappingRecord.size)
        || !fixed(TransmitPdo, TransmitPdoRecord.size) || !fixed(NodeGuarding, NodeGuardingRecord.size))
        return std::nullopt;

    // The emergency records name their registers through the register word list.
    const auto read = [&](const ImageField &field, int base) { return fieldValue(bytes.constData(), field.at(base)); };
    const int wordCount = records.m_counts[RegisterWords];
    const EmergencyRecords walk = emergencyRecords(bytes, *bounds);
    if (walk.cut != EmergencyRecords::Cut::None) {
        *error = QStringLiteral("bank.bin: emergency record %1 is cut short").arg(walk.records.size() + 1);
        return std::nullopt;
    }
    for (const EmergencyRecordPlace &place : walk.records) {
        using namespace EmergencyRecord;
        const int row = int(records.m_emergencies.size()) + 1;
        BankBinRecords::Emergency record {place.at, {}};
        for (int word = 0; word < place.words; ++word) {
            const int wordAt = place.wordAt(word);
            const int entry = int(read(WordIndex, wordAt));
            if (entry >= wordCount) {
                *error = QStringLiteral("bank.bin: emergency record %1 names register word %2, but the list holds %3")
                             .arg(row)
                             .arg(entry)
                             .arg(wordCount);
                return std::nullopt;
            }
            const int entryAt = (*bounds)[RegisterWords] + entry * RegisterWord::Size;
            record.words.append({read(RegisterWord::Register, entryAt), read(WordBytes, wordAt)});
        }
        records.m_emergencies.append(record);
    }
    records.m_counts[BankBinLayout::Emergency] = int(records.m_emergencies.size());
    if (records.m_hasSettings && counted(BankBinLayout::Emergency) != records.m_counts[BankBinLayout::Emergency]) {
        *error = QStringLiteral("bank.bin: the emergency section holds %1 records, but the settings count %2")
                     .arg(records.m_counts[BankBinLayout::Emergency])
                     .arg(counted(BankBinLayout::Emergency));
        return std::nullopt;
    }
    return records;
}

bool esp32BanksAreWhole(const QByteArray &bank1, const QByteArray &bank2, QString *error)
{
    using namespace Esp32Layout;
    if (bank1.size() != ConfigBlockSize || bank2.size() != TablesSize) {
        *error = QStringLiteral("%1 must be %2 bytes and %3 %4 bytes, not %5 and %6")
                     .arg(Bank1FileName.toString())
                     .arg(ConfigBlockSize)
                     .arg(Bank2FileName.toString())
                     .arg(TablesSize)
                     .arg(bank1.size())
                     .arg(bank2.size());
        return false;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(bank1.constData());
    const quint32 sum = std::accumulate(bytes, bytes + Block::Checksum.offset, quint32(0));
    const quint32 stored = fieldValue(bank1.constData(), Block::Checksum);
    if (sum != stored) {
        *error = QStringLiteral("%1: the checksum is wrong: it is 0x%2, but the bytes before it sum to 0x%3")
                     .arg(Bank1FileName.toString())
                     .arg(stored, 8, 16, QLatin1Char('0'))
                     .arg(sum, 8, 16, QLatin1Char('0'));
        return false;
    }
    for (int slot = 0; slot < int(Slots.size()); ++slot) {
        const quint32 count = fieldValue(bank1.constData(), Block::slotCountField(slot));
        if (count > quint32(Slots[slot].capacity)) {
            *error = QStringLiteral("%1 counts %2 entries in the %3 table, which holds %4")
                         .arg(Bank1FileName.toString())
                         .arg(count)
                         .arg(Slots[slot].name.toString())
                         .arg(Slots[slot].capacity);
            return false;
        }
    }
    return true;
}

} // namespace Tessaly
