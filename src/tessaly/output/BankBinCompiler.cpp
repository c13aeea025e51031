/*
 * Builds the binary image of a project in memory: a header of section offsets, then the sections
 * one after another, each appended at the current end. The emergency files are read completely
 * into two lists first, because the emergency records refer to register words by their position in
 * the second list. The row counts collected on the way are stored in the settings section, which
 * therefore comes last. A bad number in the emergency files or an exceeded limit ends the run
 * without an image; a missing file, or a bad number elsewhere, is at most noted.
 */
#include "tessaly/output/BankBinCompiler.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/mapping/EmergencyMapping.h"
#include "tessaly/mapping/MappingRows.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/output/IntegerConversion.h"
#include "tessaly/output/NarrowedValues.h"
#include "tessaly/project/ParGenTexts.h"
#include "tessaly/project/ProjectFileNames.h"
#include "tessaly/project/TableRows.h"

#include <algorithm>

namespace Tessaly {

using namespace BankBinLayout;

namespace {

// A flag is set when the value reads "true", in any letter case unless exact.
enum class FlagCase { Any, Exact };

// The text is compared untrimmed, and whatever does not match is false, an empty text included:
// "True" is true with Any and false with Exact.
bool flag(const ParGenText &value, FlagCase letterCase)
{
    return letterCase == FlagCase::Exact ? value.text == u"true" : value.text.toLower() == u"true";
}

} // namespace

using Severity = CompileDiagnostic::Severity;
using Cause = CompileDiagnostic::Cause;

BankBinCompiler::BankBinCompiler(const ProjectFileSet &files, CompileDiagnostics &diagnostics, NarrowedValues *narrowed)
    : m_files(files)
    , m_diagnostics(diagnostics)
    , m_narrowed(narrowed)
{
}

std::optional<QByteArray> BankBinCompiler::Compile_Bank_Bin()
{
    // The header takes its full size at once, so that startSection can write into it and the first
    // section starts at HeaderSize. Clearing the lists keeps an earlier run's entries out of this
    // image.
    m_image = QByteArray(HeaderSize, '\0');
    m_emcy.clear();
    m_listWord.clear();
    // Indexed by Section. The settings section has no count of its own, as it is the one that
    // stores the others.
    std::array<int, SectionCount - 1> counts {};

    startSection(ClientSdo);
    counts[ClientSdo] = appendClientSdo();

    // Both lists must be filled before either section is written. When one of the two files is
    // missing this still succeeds with empty lists, so both sections get the same offset and a
    // count of 0.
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
        = appendRecords(ProjectFileSet::RpdoDef, TableRows::receivePdo(m_files.root(ProjectFileSet::RpdoDef)),
                        ReceivePdoRecord, u"File definition RPDO xml not found");
    startSection(ReceivePdoMapping);
    counts[ReceivePdoMapping] = appendReceivePdoMapping();
    startSection(TransmitPdo);
    counts[TransmitPdo]
        = appendRecords(ProjectFileSet::TransmitPdo, TableRows::transmitPdo(m_files.root(ProjectFileSet::TransmitPdo)),
                        TransmitPdoRecord, u"File Transmit PDO xml not found");
    startSection(NodeGuarding);
    counts[NodeGuarding]
        = appendRecords(ProjectFileSet::NodeGuard, TableRows::nodeGuard(m_files.root(ProjectFileSet::NodeGuard)),
                        NodeGuardingRecord, u"File NodeGuard xml not found");

    // This has to pass before appendSettings, which writes the counts into the image without
    // checking them.
    if (!countsFit(counts))
        return std::nullopt;
    startSection(CommunicationSettings);
    // Without the settings file the image ends here: the header's last offset equals the image
    // size, and the counts are stored nowhere.
    if (m_files.exists(ProjectFileSet::ParGen))
        appendSettings(counts);
    else
        missingFile(ProjectFileSet::ParGen, u"File Parametres xml not found");
    return m_image;
}

void BankBinCompiler::startSection(Section section)
{
    // The offset is the image size at this moment, so a section must be started before its first
    // record is appended and after the previous section's last one.
    putField(m_image, headerField(section), quint32(m_image.size()));
}

int BankBinCompiler::appendClientSdo()
{
    int count = 0;
    // The first row that marks the end of the table closes it; that row and those after it are
    // neither counted nor written.
    for (const ClientSdoRow &row : TableRows::clientSdo(m_files.root(ProjectFileSet::Sdo))) {
        if (row.endsPackedTable())
            break;
        ++count;
        appendRecord(ProjectFileSet::Sdo, row, SdoRecord);
    }
    return count;
}

bool BankBinCompiler::readEmergency()
{
    if (!m_files.exists(ProjectFileSet::EmcyDef)) {
        missingFile(ProjectFileSet::EmcyDef, u"File EMCY xml not found");
        return true;
    }
    if (!m_files.exists(ProjectFileSet::EmcyWord)) {
        missingFile(ProjectFileSet::EmcyWord, u"File EMCY Word xml not found");
        return true;
    }

    const QList<EmergencyRow> definitions = TableRows::emergency(m_files.root(ProjectFileSet::EmcyDef));
    const MappingRows mapping = MappingRows::read(emergencyMapping(), m_files.root(ProjectFileSet::EmcyWord));
    // An entry needs both its definition and its mapping element: five definitions with three
    // elements give three records.
    const int count = int(std::min<qsizetype>(definitions.size(), mapping.elementCount));

    // Byte identifiers number the distinct (record, manufacturer byte) pairs in order
    // of first use, so the device keeps one copy of a byte that two registers share.
    int wordCounter = 0;
    // Both counters run on through all entries, whereas the byte slots below start empty for each
    // entry.
    int byteCounter = 0;
    qsizetype next = 0; // the first register of the entry being read
    for (int i = 0; i < count; ++i) {
        const EmergencyRow &definition = definitions.at(i);
        const int row = definition.row;
        // The narrowed values are named after the attribute that holds them.
        const auto definitionField = [&](QStringView attribute, const QString &text, int width) {
            return emergencyField(ProjectFileSet::EmcyDef, row, attribute.toString(), text, width);
        };
        const std::optional<quint32> cob = definitionField(EmergencyFile::DeviceId, definition.deviceId, 1);
        if (!cob)
            return false;
        const std::optional<quint32> errorCode = definitionField(EmergencyFile::ErrorCode, definition.errorCode, 2);
        if (!errorCode)
            return false;
        const std::optional<int> errorRegister
            = emergencyInteger(ProjectFileSet::EmcyDef, row, definition.errorRegister);
        if (!errorRegister)
            return false;
        EMCY record {quint8(*cob), quint16(*errorCode), quint8(*errorRegister), {}};

        qsizetype end = next;
        // Takes the run of registers whose frame is this row, which relies on the registers
        // standing in the order of the definitions. Frames 1, 1, 3 against rows 1, 2, 3 give word
        // counts of 2, 0 and 1.
        while (end < mapping.registers.size() && mapping.registers.at(end).frame == row)
            ++end;
        const int wordCount = int(end - next);

        // The record stores its word count in one byte, and the words and byte
        // identifiers are numbered in 16 bits, 0xFFFF meaning "not mapped": a
        // configuration beyond that cannot be put into the image.
        const int wordLimit = 0xFF;
        const int listLimit = 0xFFFF;
        if (wordCount > wordLimit) {
            stop(ProjectFileSet::EmcyWord, row,
                 QStringLiteral("%1, row %2: %3 mapped words, but an emergency entry holds at most %4.")
                     .arg(ProjectFileSet::fileName(ProjectFileSet::EmcyWord))
                     .arg(row)
                     .arg(wordCount)
                     .arg(wordLimit));
            return false;
        }
        // The whole entry is tested before its first word is added. With 65,535 words in the list
        // the highest index is 65,534, so no index equals 0xFFFF.
        if (wordCounter + wordCount > listLimit) {
            stop(ProjectFileSet::EmcyWord, row,
                 QStringLiteral("%1, row %2: %3 mapped words up to this row, but the register word list "
                                "holds at most %4.")
                     .arg(ProjectFileSet::fileName(ProjectFileSet::EmcyWord))
                     .arg(row)
                     .arg(wordCounter + wordCount)
                     .arg(listLimit));
            return false;
        }

        // Indexed by the byte number a half holds; numbers above 5 are not offered
        // by the editor but still get an identifier of their own.
        std::array<int, 16> byteSlots;
        byteSlots.fill(-1);
        // Byte number 0 gives the "not mapped" mark and uses up no identifier. In a first entry, a
        // word with low 1 and high 2 gets identifiers 0 and 1; a following word with low 2 and
        // high 0 gets 1 again and 0xFFFF.
        const auto byteIdentifier = [&](int byteNumber) -> quint16 {
            if (byteNumber == 0)
                return RegisterWord::Unmapped;
            if (byteSlots[byteNumber] < 0)
                byteSlots[byteNumber] = byteCounter++;
            return quint16(byteSlots[byteNumber]);
        };

        // Moving next itself leaves it at the first register of the following entry.
        for (; next < end; ++next) {
            const MappingRow &word = mapping.registers.at(next);
            // Here the text is only checked to be a number; the byte written to the image comes
            // from packBytes.
            if (!emergencyInteger(ProjectFileSet::EmcyWord, word.registerRow, word.bytesText))
                return false;
            const std::optional<int> dataWord
                = emergencyInteger(ProjectFileSet::EmcyWord, word.registerRow, word.reg.Ind_Mod);
            if (!dataWord)
                return false;
            // At most 15 identifiers a record: checked before it can reach 0xFFFF.
            if (byteCounter + 2 > int(RegisterWord::Unmapped)) {
                // A word may need two new identifiers, one for each half. With 65,533 given out it
                // can still take 65,533 and 65,534; with 65,534 given out the run ends here.
                stop(ProjectFileSet::EmcyWord, row,
                     QStringLiteral("%1, row %2: more than %3 mapped bytes up to this row, but the "
                                    "image numbers at most that many.")
                         .arg(ProjectFileSet::fileName(ProjectFileSet::EmcyWord))
                         .arg(row)
                         .arg(int(RegisterWord::Unmapped) - 1));
                return false;
            }
            // wordCounter is also the position that the entry below takes in m_listWord. The two
            // must advance together, or the emergency records would point at the wrong register
            // words.
            record.Words.append({quint16(wordCounter), quint8(packBytes(word.reg))});
            List_Word entry {quint16(*dataWord), RegisterWord::Unmapped, RegisterWord::Unmapped};
            // The low half asks first, so it gets the smaller identifier when both bytes are new.
            // Swapping the two lines would renumber the bytes in the image.
            entry.ID_Byte_Lo = byteIdentifier(word.reg.LoPart);
            entry.ID_Byte_Hi = byteIdentifier(word.reg.HiPart);
            m_listWord.append(entry);
            ++wordCounter;
        }
        // An entry without mapped registers is stored too, with a word count of 0.
        m_emcy.append(record);
    }
    return true;
}

std::optional<quint32> BankBinCompiler::emergencyField(ProjectFileSet::File file, int row, const QString &name,
                                                       const QString &text, int width)
{
    const std::optional<int> value = emergencyInteger(file, row, text);
    if (!value)
        return std::nullopt;
    // Without a NarrowedValues object the value is simply cut to its low bytes: 300 at width 1
    // becomes 44.
    if (!m_narrowed)
        return quint32(*value) & (width == 1 ? 0xFFu : 0xFFFFu);
    return m_narrowed->store(ProjectFileSet::fileName(file), row, name, *value, width);
}

bool BankBinCompiler::countsFit(const std::array<int, SectionCount - 1> &counts)
{
    // Which file gives each section's rows; the register word list counts words.
    static constexpr std::array<ProjectFileSet::File, SectionCount - 1> files = {
        ProjectFileSet::Sdo,    ProjectFileSet::EmcyDef,     ProjectFileSet::EmcyWord,  ProjectFileSet::RpdoDef,
        ProjectFileSet::SdoPdo, ProjectFileSet::TransmitPdo, ProjectFileSet::NodeGuard,
    };
    const int limit = 0xFFFF;
    // One index serves the counts, the files and the section names, so all three must keep the
    // order of Section. A count of 65,535 passes, 65,536 ends the run; row 0 is given because the
    // limit concerns no single row.
    for (int section = 0; section < SectionCount - 1; ++section) {
        if (counts[section] > limit) {
            stop(files[section], 0,
                 QStringLiteral("%1: %2 entries for the %3 section, but %4 counts at most %5.")
                     .arg(ProjectFileSet::fileName(files[section]))
                     .arg(counts[section])
                     .arg(SectionNames[section].toString(), FileName.toString())
                     .arg(limit));
            return false;
        }
    }
    return true;
}

std::optional<int> BankBinCompiler::emergencyInteger(ProjectFileSet::File file, int row, const QString &text)
{
    // Stricter than word(): a text that is no integer gives an error and no value, and the callers
    // then give up the whole image.
    const std::optional<int> value = parseStrictInteger(text);
    if (!value) {
        m_diagnostics.add(
            {Severity::Error, Cause::NotANumber, ProjectFileSet::fileName(file), row, text, notAnIntegerMessage(text)});
    }
    return value;
}

void BankBinCompiler::appendEmergency()
{
    using namespace EmergencyRecord;
    for (const EMCY &record : m_emcy) {
        const int base = int(m_image.size());
        // Emergency records vary in length with their number of words. The zero bytes are appended
        // first because putField writes into bytes that already exist.
        m_image.append(HeadSize + WordSize * record.Words.size(), '\0');
        putField(m_image, Cob.at(base), record.COB);
        putField(m_image, ErrorCode.at(base), record.Err_COde);
        putField(m_image, ErrorRegister.at(base), record.Err_Reg);
        // Fits its one-byte field because readEmergency refuses entries with more than 255 words.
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
    // The list order must be kept, since WordIndex in the emergency records is a position in this
    // list.
    for (const List_Word &entry : m_listWord) {
        const int base = int(m_image.size());
        m_image.append(RegisterWord::Size, '\0');
        putField(m_image, RegisterWord::Register.at(base), entry.ID_Word);
        putField(m_image, RegisterWord::HighByte.at(base), entry.ID_Byte_Hi);
        putField(m_image, RegisterWord::LowByte.at(base), entry.ID_Byte_Lo);
    }
}

// Writes one fixed-size record per row, so the section grows by layout.size times the returned
// count. A missing file is noted and counts as 0 rows.
template<typename Row>
int BankBinCompiler::appendRecords(ProjectFileSet::File file, const QList<Row> &rows, const RecordLayout &layout,
                                   QStringView missingMessage)
{
    if (!m_files.exists(file)) {
        missingFile(file, missingMessage);
        return 0;
    }
    for (const Row &row : rows)
        appendRecord(file, row, layout);
    return int(rows.size());
}

template<typename Row>
void BankBinCompiler::appendRecord(ProjectFileSet::File file, const Row &row, const RecordLayout &layout)
{
    // The layout's field positions are relative to the record, so base must be taken before the
    // image grows. Each field's name selects the text from the row, and bytes that no field covers
    // stay 0.
    const int base = int(m_image.size());
    m_image.append(layout.size, '\0');
    for (const ImageField &field : layout.fields)
        putField(m_image, field.at(base), word(file, row.row, row.text(field.name)));
}

int BankBinCompiler::appendReceivePdoMapping()
{
    if (!m_files.exists(ProjectFileSet::SdoPdo)) {
        missingFile(ProjectFileSet::SdoPdo, u"File RPDO xml not found");
        return 0;
    }
    // One record per row, also for a row that names no PDO: every field is the word
    // conversion of its text as written.
    const MappingRows rows = MappingRows::read(receivePdoMapping(), m_files.root(ProjectFileSet::SdoPdo));
    // The binding goes by position: the field table must list the register, the PDO and the bytes
    // in this order.
    const auto &[index, pdo, bytes] = ReceivePdoMappingRecordFields;
    for (const MappingRow &row : rows.registers) {
        const int base = int(m_image.size());
        m_image.append(ReceivePdoMappingRecord.size, '\0');
        putField(m_image, index.at(base), word(ProjectFileSet::SdoPdo, row.position, row.reg.Ind_Mod));
        putField(m_image, pdo.at(base), word(ProjectFileSet::SdoPdo, row.position, row.frameText));
        putField(m_image, bytes.at(base), word(ProjectFileSet::SdoPdo, row.position, row.bytesText));
    }
    return int(rows.registers.size());
}

quint16 BankBinCompiler::word(ProjectFileSet::File file, int row, const QString &text)
{
    bool isNumber = true;
    // A text that is no number does not stop the run: it leaves a note, and the value that
    // Str_To_Word returned still goes into the image.
    const quint16 value = Str_To_Word(text, isNumber);
    if (!isNumber) {
        m_diagnostics.add({Severity::Note, Cause::NotANumber, ProjectFileSet::fileName(file), row, text,
                           ConversionErrorMessage.toString()});
    }
    return value;
}

void BankBinCompiler::missingFile(ProjectFileSet::File file, QStringView message)
{
    m_diagnostics.add({Severity::Note, Cause::MissingFile, ProjectFileSet::fileName(file), 0, {}, message.toString()});
}

void BankBinCompiler::stop(ProjectFileSet::File file, int row, const QString &text)
{
    // This only records the error; the caller has to return false itself to end the run.
    m_diagnostics.add({Severity::Error, Cause::Limit, ProjectFileSet::fileName(file), row, {}, text});
}

void BankBinCompiler::appendSettings(const std::array<int, SectionCount - 1> &counts)
{
    using namespace Settings;
    const ParGenTexts settings = ParGenTexts::read(m_files.root(ProjectFileSet::ParGen));
    // The lambda hides the member function of the same name, hence the explicit this-> in the
    // call.
    const auto word = [this](const ParGenText &value) { return this->word(ProjectFileSet::ParGen, 0, value.text); };
    // Settings that the device can do without read as 0 when their element or
    // attribute is absent, rather than as the 0xFFFF of an empty value.
    const auto optionalWord = [&word](const ParGenText &value) -> quint16 { return value.present ? word(value) : 0; };

    const int base = int(m_image.size());
    m_image.append(Size, '\0');
    const auto put = [this, base](const ImageField &field, quint32 value) { putField(m_image, field.at(base), value); };

    put(CanId, word(settings.canId));
    put(CanBaud, word(settings.canBaud));
    put(CanTimeoutSdo, word(settings.sdoTimeout));
    put(ModbusBaud, word(settings.modbusBaud));
    put(ModbusParity, word(settings.modbusParity));
    // The device counts RS485 as 0 and RS232 as 1, the other way round from the list.
    put(ModbusSerial, word(settings.modbusSerial) == 1 ? 0 : 1);
    put(ModbusDeviceId, word(settings.modbusDeviceId));

    put(OperationalAtStart, flag(settings.operationalAtStart, FlagCase::Any));
    put(NetworkStart, flag(settings.networkStart, FlagCase::Any));
    // The only flag here that must be written in lower case: "True" gives 0.
    put(NetworkStartModbus, flag(settings.startOnModbus, FlagCase::Exact));
    put(StartRegister, optionalWord(settings.startRegister));
    put(StartDelay, optionalWord(settings.startDelay));

    put(NodeGuardEnable, flag(settings.nodeGuardEnable, FlagCase::Any));
    put(NodeGuardWord1, optionalWord(settings.guardRegister1));
    put(NodeGuardWord2, optionalWord(settings.guardRegister2));
    put(SerialProtocol, optionalWord(settings.modbusProtocol));

    // countsFit has already limited these counts to 65,535.
    for (int section = 0; section < SectionCount - 1; ++section)
        put(countField(section), quint32(counts[section]));

    put(SyncEnable, flag(settings.syncEnable, FlagCase::Any));
    // The time is 1000 both when the setting is absent and when its text cannot be read. It does
    // not go through word(), so an unreadable text leaves no note here.
    put(SyncTime, quint32(settings.syncTime.present ? ParseIntegerText(settings.syncTime.text, 1000) : 1000));
}

} // namespace Tessaly
