#include "tessaly/output/BankBinCompiler.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/Prompter.h"
#include "tessaly/output/IntegerConversion.h"
#include "tessaly/output/NarrowedValues.h"

#include <algorithm>

namespace Tessaly {

using namespace BankBinLayout;

namespace {

// A flag is set when the attribute reads "true", in any letter case unless exact.
enum class FlagCase { Any, Exact };

bool flag(const QDomElement &element, const QString &attribute, FlagCase letterCase)
{
    const QString text = element.attribute(attribute);
    return letterCase == FlagCase::Exact ? text == u"true" : text.toLower() == u"true";
}

} // namespace

BankBinCompiler::BankBinCompiler(const ProjectFileSet &files, Prompter &prompter, NarrowedValues *narrowed)
    : m_files(files)
    , m_prompter(prompter)
    , m_narrowed(narrowed)
{
}

std::optional<QByteArray> BankBinCompiler::Compile_Bank_Bin()
{
    m_image = QByteArray(HeaderSize, '\0');
    m_emcy.clear();
    m_listWord.clear();
    std::array<int, SectionCount - 1> counts {};

    startSection(ClientSdo);
    counts[ClientSdo] = appendClientSdo();

    if (!readEmergency())
        return std::nullopt;
    startSection(Emergency);
    appendEmergency();
    counts[Emergency] = int(m_emcy.size());
    startSection(RegisterWords);
    appendRegisterWords();
    counts[RegisterWords] = int(m_listWord.size());

    startSection(ReceivePdo);
    counts[ReceivePdo]
        = appendRecords(ProjectFileSet::RpdoDef, ReceivePdoRecord, u"File definition RPDO xml not found");
    startSection(ReceivePdoMapping);
    counts[ReceivePdoMapping]
        = appendRecords(ProjectFileSet::SdoPdo, ReceivePdoMappingRecord, u"File RPDO xml not found");
    startSection(TransmitPdo);
    counts[TransmitPdo]
        = appendRecords(ProjectFileSet::TransmitPdo, TransmitPdoRecord, u"File Transmit PDO xml not found");
    startSection(NodeGuarding);
    counts[NodeGuarding]
        = appendRecords(ProjectFileSet::NodeGuard, NodeGuardingRecord, u"File NodeGuard xml not found");

    if (!countsFit(counts))
        return std::nullopt;
    startSection(CommunicationSettings);
    if (m_files.exists(ProjectFileSet::ParGen))
        appendSettings(counts);
    else
        m_prompter.information(QStringLiteral("File Parametres xml not found"));
    return m_image;
}

void BankBinCompiler::startSection(Section section)
{
    putField(m_image, headerField(section), quint32(m_image.size()));
}

int BankBinCompiler::appendClientSdo()
{
    // An empty access byte marks the end of the table, as the grid's first blank row does.
    const QString conf = QStringLiteral("conf");
    int count = 0;
    for (const QDomElement &row : m_files.rows(ProjectFileSet::Sdo)) {
        if (row.hasAttribute(conf) && row.attribute(conf).isEmpty())
            break;
        appendRecord(row, SdoRecord);
        ++count;
    }
    return count;
}

bool BankBinCompiler::readEmergency()
{
    if (!m_files.exists(ProjectFileSet::EmcyDef)) {
        m_prompter.information(QStringLiteral("File EMCY xml not found"));
        return true;
    }
    if (!m_files.exists(ProjectFileSet::EmcyWord)) {
        m_prompter.information(QStringLiteral("File EMCY Word xml not found"));
        return true;
    }

    const QList<QDomElement> definitions = m_files.rows(ProjectFileSet::EmcyDef);
    const QList<QDomElement> wordRows = m_files.rows(ProjectFileSet::EmcyWord);
    const qsizetype count = std::min(definitions.size(), wordRows.size());

    // Byte identifiers number the distinct (record, manufacturer byte) pairs in order
    // of first use, so the device keeps one copy of a byte that two registers share.
    int wordCounter = 0;
    int byteCounter = 0;
    const QString wordFile = ProjectFileSet::fileName(ProjectFileSet::EmcyWord);
    for (qsizetype i = 0; i < count; ++i) {
        const QDomElement &definition = definitions.at(i);
        const int row = int(i) + 1;
        const auto definitionField = [&](const QString &attribute, int width) {
            return emergencyField(ProjectFileSet::EmcyDef, row, definition, attribute, width);
        };
        const std::optional<quint32> cob = definitionField(QStringLiteral("ID_EMCY"), 1);
        if (!cob)
            return false;
        const std::optional<quint32> errorCode = definitionField(QStringLiteral("EMCY_Error_Code"), 2);
        if (!errorCode)
            return false;
        const std::optional<int> errorRegister = emergencyInteger(definition, QStringLiteral("Error_Register"));
        if (!errorRegister)
            return false;
        EMCY record {quint8(*cob), quint16(*errorCode), quint8(*errorRegister), {}};

        // The record stores its word count in one byte, and the words and byte
        // identifiers are numbered in 16 bits, 0xFFFF meaning "not mapped": a
        // configuration beyond that cannot be put into the image.
        const QList<QDomElement> words = childElements(wordRows.at(i));
        const int wordLimit = 0xFF;
        const int listLimit = 0xFFFF;
        if (words.size() > wordLimit) {
            m_prompter.error(QStringLiteral("%1, row %2: %3 mapped words, but an emergency entry holds at most %4.")
                                 .arg(wordFile)
                                 .arg(row)
                                 .arg(words.size())
                                 .arg(wordLimit));
            return false;
        }
        if (wordCounter + words.size() > listLimit) {
            m_prompter.error(QStringLiteral("%1, row %2: %3 mapped words up to this row, but the register word list "
                                            "holds at most %4.")
                                 .arg(wordFile)
                                 .arg(row)
                                 .arg(wordCounter + words.size())
                                 .arg(listLimit));
            return false;
        }

        // Indexed by the byte number a nibble holds; numbers above 5 are not offered
        // by the editor but still get an identifier of their own.
        std::array<int, 16> byteSlots;
        byteSlots.fill(-1);
        const auto byteIdentifier = [&](int byteNumber) -> quint16 {
            if (byteNumber == 0)
                return RegisterWord::Unmapped;
            if (byteSlots[byteNumber] < 0)
                byteSlots[byteNumber] = byteCounter++;
            return quint16(byteSlots[byteNumber]);
        };

        for (const QDomElement &word : words) {
            const std::optional<int> dataByte = emergencyInteger(word, QStringLiteral("Dati_Byte"));
            if (!dataByte)
                return false;
            const std::optional<int> dataWord = emergencyInteger(word, QStringLiteral("Dati_Word"));
            if (!dataWord)
                return false;
            const quint8 bytes = quint8(*dataByte);
            // At most 15 identifiers a record: checked before it can reach 0xFFFF.
            if (byteCounter + 2 > int(RegisterWord::Unmapped)) {
                m_prompter.error(QStringLiteral("%1, row %2: more than %3 mapped bytes up to this row, but the "
                                                "image numbers at most that many.")
                                     .arg(wordFile)
                                     .arg(row)
                                     .arg(int(RegisterWord::Unmapped) - 1));
                return false;
            }
            record.Words.append({quint16(wordCounter), bytes});
            List_Word entry {quint16(*dataWord), RegisterWord::Unmapped, RegisterWord::Unmapped};
            entry.ID_Byte_Lo = byteIdentifier(bytes & 0x0F);
            entry.ID_Byte_Hi = byteIdentifier(bytes >> 4);
            m_listWord.append(entry);
            ++wordCounter;
        }
        m_emcy.append(record);
    }
    return true;
}

std::optional<quint32> BankBinCompiler::emergencyField(ProjectFileSet::File file, int row, const QDomElement &element,
                                                       const QString &attribute, int width)
{
    const std::optional<int> value = emergencyInteger(element, attribute);
    if (!value)
        return std::nullopt;
    if (!m_narrowed)
        return quint32(*value) & (width == 1 ? 0xFFu : 0xFFFFu);
    return m_narrowed->store(ProjectFileSet::fileName(file), row, attribute, *value, width);
}

bool BankBinCompiler::countsFit(const std::array<int, SectionCount - 1> &counts)
{
    // Which file gives each section's rows; the register word list counts words.
    static constexpr std::array<ProjectFileSet::File, SectionCount - 1> files = {
        ProjectFileSet::Sdo,    ProjectFileSet::EmcyDef,     ProjectFileSet::EmcyWord,  ProjectFileSet::RpdoDef,
        ProjectFileSet::SdoPdo, ProjectFileSet::TransmitPdo, ProjectFileSet::NodeGuard,
    };
    const int limit = 0xFFFF;
    for (int section = 0; section < SectionCount - 1; ++section) {
        if (counts[section] > limit) {
            m_prompter.error(QStringLiteral("%1: %2 entries for the %3 section, but %4 counts at most %5.")
                                 .arg(ProjectFileSet::fileName(files[section]))
                                 .arg(counts[section])
                                 .arg(SectionNames[section].toString(), FileName.toString())
                                 .arg(limit));
            return false;
        }
    }
    return true;
}

std::optional<int> BankBinCompiler::emergencyInteger(const QDomElement &row, const QString &attribute)
{
    const QString text = row.attribute(attribute);
    const std::optional<int> value = parseStrictInteger(text);
    if (!value)
        m_prompter.error(notAnIntegerMessage(text));
    return value;
}

void BankBinCompiler::appendEmergency()
{
    using namespace EmergencyRecord;
    for (const EMCY &record : m_emcy) {
        const int base = int(m_image.size());
        m_image.append(HeadSize + WordSize * record.Words.size(), '\0');
        putField(m_image, Cob.at(base), record.COB);
        putField(m_image, ErrorCode.at(base), record.Err_COde);
        putField(m_image, ErrorRegister.at(base), record.Err_Reg);
        putField(m_image, WordCount.at(base), quint32(record.Words.size()));
        int wordBase = base + HeadSize;
        for (const Word_ &word : record.Words) {
            putField(m_image, WordIndex.at(wordBase), word.NWord);
            putField(m_image, WordBytes.at(wordBase), word.Bytes);
            wordBase += WordSize;
        }
    }
}

void BankBinCompiler::appendRegisterWords()
{
    for (const List_Word &entry : m_listWord) {
        const int base = int(m_image.size());
        m_image.append(RegisterWord::Size, '\0');
        putField(m_image, RegisterWord::Register.at(base), entry.ID_Word);
        putField(m_image, RegisterWord::HighByte.at(base), entry.ID_Byte_Hi);
        putField(m_image, RegisterWord::LowByte.at(base), entry.ID_Byte_Lo);
    }
}

int BankBinCompiler::appendRecords(ProjectFileSet::File file, const RecordLayout &layout, QStringView missingMessage)
{
    if (!m_files.exists(file)) {
        m_prompter.information(missingMessage.toString());
        return 0;
    }
    const QList<QDomElement> rows = m_files.rows(file);
    for (const QDomElement &row : rows)
        appendRecord(row, layout);
    return int(rows.size());
}

void BankBinCompiler::appendRecord(const QDomElement &row, const RecordLayout &layout)
{
    const int base = int(m_image.size());
    m_image.append(layout.size, '\0');
    for (const ImageField &field : layout.fields)
        putField(m_image, field.at(base), Str_To_Word(row.attribute(field.name.toString()), m_prompter));
}

void BankBinCompiler::appendSettings(const std::array<int, SectionCount - 1> &counts)
{
    using namespace Settings;
    const QDomElement root = m_files.root(ProjectFileSet::ParGen);
    const auto element = [&root](const char16_t *name) { return root.firstChildElement(QString::fromUtf16(name)); };
    const auto word = [this](const QString &text) { return Str_To_Word(text, m_prompter); };
    // Settings that the device can do without read as 0 when their element or
    // attribute is absent, rather than as the 0xFFFF of an empty value.
    const auto optionalWord = [&word](const QDomElement &element, const QString &attribute) -> quint16 {
        return element.hasAttribute(attribute) ? word(element.attribute(attribute)) : 0;
    };

    const int base = int(m_image.size());
    m_image.append(Size, '\0');
    const auto put = [this, base](const ImageField &field, quint32 value) { putField(m_image, field.at(base), value); };

    put(CanId, word(element(u"CAN_id").text()));
    put(CanBaud, word(element(u"CAN_Baud").text()));
    put(CanTimeoutSdo, word(element(u"CAN_timeoutsdo").text()));
    put(ModbusBaud, word(element(u"M_baud").text()));
    put(ModbusParity, word(element(u"M_parity").text()));
    // The device counts RS485 as 0 and RS232 as 1, the other way round from the list.
    put(ModbusSerial, word(element(u"M_ser").text()) == 1 ? 0 : 1);
    put(ModbusDeviceId, word(element(u"M_devid").text()));

    const QString start = QStringLiteral("start");
    put(OperationalAtStart, flag(element(u"operational_at_start"), start, FlagCase::Any));
    put(NetworkStart, flag(element(u"network_start"), start, FlagCase::Any));
    const QDomElement startOnModbus = element(u"network_start_modbus");
    put(NetworkStartModbus, flag(startOnModbus, start, FlagCase::Exact));
    // The register sits in the element written right after the first one of that name.
    put(StartRegister, optionalWord(startOnModbus.nextSiblingElement(), QStringLiteral("address")));
    put(StartDelay, optionalWord(element(u"delay_network_start"), QStringLiteral("delay")));

    const QDomElement nodeGuard = element(u"send_frame_nodeguard");
    put(NodeGuardEnable, flag(nodeGuard, QStringLiteral("enable"), FlagCase::Any));
    put(NodeGuardWord1, optionalWord(nodeGuard, QStringLiteral("add_word_1")));
    put(NodeGuardWord2, optionalWord(nodeGuard, QStringLiteral("add_word_2")));
    const QDomElement protocol = element(u"Ser_Prot");
    put(SerialProtocol, protocol.isNull() ? 0 : word(protocol.text()));

    for (int section = 0; section < SectionCount - 1; ++section)
        put(countField(section), quint32(counts[section]));

    const QDomElement sync = element(u"sync_producer");
    put(SyncEnable, flag(sync, QStringLiteral("enable_sync"), FlagCase::Any));
    const QString syncTime = QStringLiteral("sync_time");
    put(SyncTime, quint32(sync.hasAttribute(syncTime) ? ParseIntegerText(sync.attribute(syncTime), 1000) : 1000));
}

} // namespace Tessaly
