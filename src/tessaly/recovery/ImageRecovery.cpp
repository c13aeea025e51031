/*
 * Turns compiled device images back into project files that should compile to the same bytes. The
 * paths given decide between two readers, one for a single bank.bin and one for a pair of ESP32
 * banks. Each reader fills one slot of the result per project file and collects notes on whatever
 * the image cannot give back or holds out of range. The files are then compiled again and compared
 * with the images, so that a loss the reader did not notice still shows as a warning. A refusal
 * ends this path early and carries only its reason.
 */
#include "tessaly/recovery/ImageRecovery.h"

#include "tessaly/common/OutsideFile.h"
#include "tessaly/mapping/EmergencyMapping.h"
#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingFile.h"
#include "tessaly/mapping/MappingRows.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/mapping/TransmitPdoMapping.h"
#include "tessaly/output/BankBinCompiler.h"
#include "tessaly/output/Esp32Banks.h"
#include "tessaly/output/ImageLayout.h"
#include "tessaly/output/ImageRecords.h"
#include "tessaly/project/ProjectFileNames.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/settings/CommunicationSettings.h"
#include "tessaly/settings/DeviceType.h"
#include "tessaly/tables/AccessTable.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/EmergencyTable.h"
#include "tessaly/tables/NodeGuardTable.h"
#include "tessaly/tables/ReceivePdoTable.h"
#include "tessaly/tables/TransmitPdoTable.h"

#include <QDir>
#include <QDomDocument>

#include <algorithm>
#include <utility>

namespace Tessaly {

namespace {

using Severity = RecoveryNote::Severity;

QString fileNameOf(ProjectFile file)
{
    return projectFileName(file).toString();
}

// A field's value as a project file writes it. Four-byte fields are read back by
// ParseIntegerText, which takes signed 32-bit numbers: the same bits, signed.
QString numberText(quint32 value, int width)
{
    // The four bytes of 4294967295 are written as -1, while a two-byte 65535 stays 65535.
    return width == 4 ? QString::number(qint32(value)) : QString::number(value);
}

// The rows of one access table, built from an image and written by the table's own
// writer, so that the file holds what its dialog would write for these cells.
class TableFile
{
public:
    TableFile(const AccessTableDescription &description, ProjectFile file)
        : m_description(description)
        , m_file(file)
    {
        m_root = m_document.createElement(description.rootName);
        m_document.appendChild(m_root);
    }

    // Rows keep the order of the calls, which is the image's order, so row numbers in the notes
    // match the file. The names are views and are copied into the element here, so they need to
    // live only for the call.
    void addRow(const QList<std::pair<QStringView, QString>> &attributes)
    {
        QDomElement row = m_document.createElement(QStringLiteral("row"));
        for (const auto &[name, value] : attributes)
            row.setAttribute(name.toString(), value);
        m_root.appendChild(row);
    }

    // Passes the collected rows through an AccessTable, whose load returns how many rows it left
    // out. With a limit of 10 and 12 rows added that is 2, and one warning covers both; the rows
    // that fit are still written.
    QByteArray write(QList<RecoveryNote> &notes) const
    {
        AccessTable table(m_description);
        const int leftOut = table.load(m_root);
        if (leftOut > 0) {
            notes.append({Severity::Warning,
                          fileNameOf(m_file),
                          0,
                          {},
                          QStringLiteral("the image holds %1 rows more than the table's %2: they are left out")
                              .arg(leftOut)
                              .arg(m_description.rowLimit)});
        }
        return table.toXml();
    }

private:
    // Held by reference, so the description must outlive this object.
    const AccessTableDescription &m_description;
    ProjectFile m_file;
    QDomDocument m_document;
    QDomElement m_root;
};

// The attributes of a fixed-size record whose fields are named after them.
QList<std::pair<QStringView, QString>> recordAttributes(const char *bytes, std::span<const ImageField> fields, int base)
{
    // base is the byte offset at which the record starts, and each field is placed relative to it.
    // Nothing here checks a length: the caller must pass a base whose whole record lies inside the
    // bytes. The fields' names become the attribute names, so a field has to be named exactly as
    // its column in the project file.
    QList<std::pair<QStringView, QString>> attributes;
    for (const ImageField &field : fields)
        attributes.append({field.name, numberText(fieldValue(bytes, field.at(base)), field.width)});
    return attributes;
}

// A register of a mapping and the frame it names, 1-based.
MappingFile::NumberedRegister mappedRegister(quint32 registerNumber, quint32 packedBytes, int frame,
                                             quint32 sendOnWrite = 0)
{
    // Both readers build their mapping rows here, and both must convert to a 1-based frame first.
    // packedBytes holds two values in one number, which unpackBytes spreads over the register;
    // sendOnWrite stays 0 for mappings that have no such column.
    MappingFile::NumberedRegister row;
    row.frame = frame;
    row.reg.Ind_Mod = QString::number(registerNumber);
    unpackBytes(int(packedBytes), row.reg);
    row.reg.Write = int(sendOnWrite);
    return row;
}

// The frames of an entry-per-frame mapping (emcyword.xml): one per table row, each
// with the registers that name it.
QByteArray entryMapping(const MappingDescription &description, int frameCount,
                        const QList<MappingFile::NumberedRegister> &registers)
{
    // Starts with one empty frame per table row, so a row that no register names still gets its
    // entry and the later entries do not move up.
    QList<MappingFrame> frames(frameCount);
    // The frame is used as an index without a check, so each must lie between 1 and frameCount;
    // callers drop other rows beforehand. Registers of one frame keep the order in which they
    // come.
    for (const MappingFile::NumberedRegister &row : registers)
        frames[row.frame - 1].Lista_Mod_Reg.append(row.reg);
    return MappingFile::write(description, frames);
}

// A row-per-register mapping in the image's order, which the compile keeps; the
// editor writes the rows frame by frame, and says so when that moves any.
QByteArray rowMapping(const MappingDescription &description, ProjectFile file,
                      const QList<MappingFile::NumberedRegister> &rows, QList<RecoveryNote> &notes)
{
    // Only a step back counts as out of order: frames 1, 1, 3 pass, while 1, 3, 2 give the note.
    // The rows themselves are not sorted, since that would change the records they compile to.
    const bool inFrameOrder
        = std::is_sorted(rows.cbegin(), rows.cend(), [](const auto &a, const auto &b) { return a.frame < b.frame; });
    if (!inFrameOrder) {
        notes.append({Severity::Note,
                      fileNameOf(file),
                      0,
                      {},
                      QStringLiteral("the rows keep the image's order, which is not frame by frame: the mapping "
                                     "editor puts them in frame order when it saves")});
    }
    return MappingFile::writeRows(description, rows);
}

// Where two byte strings first differ, or -1 when they are equal.
qsizetype firstDifference(const QByteArray &a, const QByteArray &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (a.at(i) != b.at(i))
            return i;
    }
    // When one string is the beginning of the other, they differ where the shorter one ends: 4
    // bytes against 6 give 4. An empty string against a filled one gives 0.
    return a.size() == b.size() ? -1 : common;
}

// The table's Lo Byte column holds bits 2 to 0 of the access byte.
void noteAccessByte(quint32 access, int row, QList<RecoveryNote> &notes)
{
    // An access byte of 11 (binary 1011) is noted, one of 7 is not. The function only adds the
    // note; the table's cells are written elsewhere.
    if ((access & 0x08) != 0) {
        notes.append({Severity::Warning, fileNameOf(ProjectFile::Sdo), row, ClientSdoFile::Access.toString(),
                      QStringLiteral("bit 3 of the access byte is set, which the table cannot hold")});
    }
}

// The result holds no files and no notes, only the reason, so callers must test for a refusal
// before they use the rest.
RecoveredConfiguration refuse(const QString &reason)
{
    RecoveredConfiguration refused;
    refused.refusal = reason;
    return refused;
}

// Reads the device type from the result, so the reader has to set it before this call.
void noteNotCarried(RecoveredConfiguration &result)
{
    result.notes.append(ImageRecovery::notCarried(result.deviceType));
}

// Reads a bank.bin with the help of BankBinRecords, which knows where each record starts and how
// many there are. Both the bytes and the records are held by reference and must outlive the
// reader.
class BankBinReader
{
public:
    BankBinReader(const QByteArray &bytes, const BankBinRecords &records)
        : m_bytes(bytes)
        , m_records(records)
    {
    }

    RecoveredConfiguration recover();

private:
    quint32 read(const ImageField &field, int base = 0) const
    {
        return fieldValue(m_bytes.constData(), field.at(base));
    }
    QByteArray parGen(QList<RecoveryNote> &notes) const;

    const QByteArray &m_bytes;
    const BankBinRecords &m_records;
};

// Goes through the tables, then the mappings, then the settings, and notes are added in that
// order. The number of a ProjectFile is its slot in result.files; a slot that is not assigned
// means that the file is not written.
RecoveredConfiguration BankBinReader::recover()
{
    using namespace BankBinLayout;
    RecoveredConfiguration result;
    result.deviceType = DeviceWithoutEthernet;
    const char *bytes = m_bytes.constData();
    // Serves the tables whose records all have one layout. The row count comes from the layout's
    // section, and each record's position from m_records.
    const auto fixedTable
        = [&](const AccessTableDescription &description, ProjectFile file, const RecordLayout &layout) {
              TableFile table(description, file);
              for (int i = 0; i < m_records.count(layout.section); ++i)
                  table.addRow(recordAttributes(bytes, layout.fields, m_records.recordAt(layout, i)));
              result.files[std::size_t(file)] = table.write(result.notes);
          };
    fixedTable(clientSdoTable(), ProjectFile::Sdo, SdoRecord);
    // A second pass over the same records, as the generic table code does not know which field is
    // the access byte. Here it is field 0 of the record. Notes count rows from 1, so record 0 is
    // reported as row 1.
    for (int i = 0; i < m_records.count(ClientSdo); ++i)
        noteAccessByte(read(SdoRecordFields[0], m_records.recordAt(SdoRecord, i)), i + 1, result.notes);
    fixedTable(receivePdoTable(), ProjectFile::RpdoDef, ReceivePdoRecord);
    fixedTable(transmitPdoTable(), ProjectFile::TransmitPdo, TransmitPdoRecord);
    fixedTable(nodeGuardTable(), ProjectFile::NodeGuard, NodeGuardingRecord);

    // The mapping keeps the image's order and its rows that name no receive PDO, so
    // that it compiles to the same records.
    QList<MappingFile::NumberedRegister> mapping;
    // Needed below to tell which mapping rows name a receive PDO that exists.
    const int receiveCount = m_records.count(ReceivePdo);
    for (int i = 0; i < m_records.count(ReceivePdoMapping); ++i) {
        const int at = m_records.recordAt(ReceivePdoMappingRecord, i);
        // Binds the fields by position, so these names must follow the order of the record's field
        // list.
        const auto &[index, pdo, packed] = ReceivePdoMappingRecordFields;
        // This image already counts its PDOs from 1, so nothing is added, unlike in the ESP32
        // banks. With 4 receive PDOs, 0 and 5 are both noted, and both rows still go into the
        // mapping.
        const int frame = int(read(pdo, at));
        if (frame < 1 || frame > receiveCount) {
            result.notes.append({Severity::Note, fileNameOf(ProjectFile::SdoPdo), i + 1,
                                 ReceivePdoMappingFile::PdoNumber.toString(),
                                 QStringLiteral("names receive PDO %1, which the table does not have: the mapping "
                                                "editor drops the row when it saves")
                                     .arg(frame)});
        }
        mapping.append(mappedRegister(read(index, at), read(packed, at), frame));
    }
    result.files[std::size_t(ProjectFile::SdoPdo)]
        = rowMapping(receivePdoMapping(), ProjectFile::SdoPdo, mapping, result.notes);
    // This image holds no transmit PDO mapping. The file is written without frames so that it
    // exists in the recovered project.
    result.files[std::size_t(ProjectFile::TransmitPdoDefine)] = MappingFile::write(transmitPdoMapping(), {});

    TableFile emergency(emergencyTable(), ProjectFile::EmcyDef);
    QList<MappingFile::NumberedRegister> words;
    // Emergency records carry their own mapped words, so the table and its mapping are built in
    // one pass. The position in the list serves as table row and as frame: the words of record 0
    // all get frame 1, which keeps the two files in step.
    for (qsizetype row = 0; row < m_records.emergencies().size(); ++row) {
        using namespace EmergencyRecord;
        const BankBinRecords::Emergency &record = m_records.emergencies().at(row);
        emergency.addRow({{EmergencyFile::DeviceId, QString::number(read(Cob, record.at))},
                          {EmergencyFile::ErrorCode, QString::number(read(ErrorCode, record.at))},
                          {EmergencyFile::ErrorRegister, QString::number(read(ErrorRegister, record.at))}});
        for (const BankBinRecords::Word &word : record.words)
            words.append(mappedRegister(word.registerNumber, word.bytes, int(row) + 1));
    }
    result.files[std::size_t(ProjectFile::EmcyDef)] = emergency.write(result.notes);
    // The frame count is the number of emergency records, not of words, so that a record without
    // words keeps its empty entry.
    result.files[std::size_t(ProjectFile::EmcyWord)]
        = entryMapping(emergencyMapping(), int(m_records.emergencies().size()), words);

    // parGen reads from the start of the settings section, so it may run only when the image has
    // one.
    if (m_records.hasSettings())
        result.files[std::size_t(ProjectFile::ParGen)] = parGen(result.notes);
    else
        result.notes.append({Severity::Note,
                             fileNameOf(ProjectFile::ParGen),
                             0,
                             {},
                             QStringLiteral("the image holds no communication settings: the file is not written")});
    noteNotCarried(result);
    return result;
}

// The choice list's index of an item text, or the default with a warning.
int itemIndex(const QStringList &items, const QString &text, int defaultIndex, const QString &name,
              QList<RecoveryNote> &notes)
{
    // The text must match an item exactly; indexOf gives -1 when none does.
    const int index = int(items.indexOf(text));
    if (index >= 0)
        return index;
    notes.append({Severity::Warning, fileNameOf(ProjectFile::ParGen), 0, name,
                  QStringLiteral("the image's %1 is none of the settings' choices").arg(text)});
    // The caller passes the value its settings already hold, so an unknown item leaves that field
    // unchanged and the rest of the settings can still be recovered.
    return defaultIndex;
}

// Spells a rate the way the choice list does, since itemIndex compares whole texts: 500 becomes
// "500K".
QString canBaudItem(quint32 kbits)
{
    return QString::number(kbits) + u'K';
}

// Fills a fresh CommunicationSettings and lets it write its own XML. Whatever this image does not
// hold, such as the stop bits, the inactivity time-out and the Ethernet fields, is not assigned
// and keeps its default; notCarried lists these.
QByteArray BankBinReader::parGen(QList<RecoveryNote> &notes) const
{
    using namespace BankBinLayout::Settings;
    const int base = m_records.settingsStart();
    const auto value = [&](const ImageField &field) { return read(field, base); };
    // For fields that the settings keep as typed text. Choices and switches use value instead, as
    // they need the number itself.
    const auto text = [&](const ImageField &field) { return numberText(value(field), field.width); };

    CommunicationSettings settings;
    settings.deviceType = DeviceWithoutEthernet;
    settings.canOpenNodeId = text(CanId);
    // The image stores the rate in kbit/s and not the list's index, so the index has to be looked
    // up by the item's text.
    settings.canOpenBaud = itemIndex(CommunicationSettings::canOpenBaudItems(), canBaudItem(value(CanBaud)),
                                     settings.canOpenBaud, ParGenFile::CanBaud.toString(), notes);
    settings.sdoTimeout = text(CanTimeoutSdo);
    // Baud rate and parity are stored as indexes into the settings' lists and are taken over
    // unchanged. The ESP32 banks store them differently and need a conversion.
    settings.modbusBaud = int(value(ModbusBaud));
    settings.modbusParity = int(value(ModbusParity));
    // The device counts RS485 as 0 and RS232 as 1, the other way round from the list.
    settings.modbusSerial = value(ModbusSerial) == 0 ? 1 : 0;
    settings.modbusSlaveId = text(ModbusDeviceId);
    settings.operationalAtStart = value(OperationalAtStart) != 0;
    settings.networkStart = value(NetworkStart) != 0;
    settings.startOnModbus = value(NetworkStartModbus) != 0;
    settings.startOnModbusRegister = text(StartRegister);
    settings.networkStartDelay = text(StartDelay);
    settings.nodeGuarding = value(NodeGuardEnable) != 0;
    settings.nodeGuardRegister1 = text(NodeGuardWord1);
    settings.nodeGuardRegister2 = text(NodeGuardWord2);
    settings.modbusProtocol = int(value(SerialProtocol));
    settings.syncProducer = value(SyncEnable) != 0;
    settings.syncTime = text(SyncTime);
    return settings.toXml();
}

// Reads the ESP32 pair: bank 1 is the configuration block with the settings and the number of
// entries in each table, bank 2 holds the tables themselves. Both are held by reference and must
// outlive the reader.
class Esp32Reader
{
public:
    Esp32Reader(const QByteArray &bank1, const QByteArray &bank2)
        : m_bank1(bank1)
        , m_bank2(bank2)
    {
    }

    RecoveredConfiguration recover();

private:
    quint32 block(const ImageField &field) const { return fieldValue(m_bank1.constData(), field); }
    // field is the position in the slot's field list, not a byte offset. The entry starts at the
    // table's offset plus index times the entry size: with entries of 8 bytes, index 2 starts 16
    // bytes into the table. Index and field are not checked, so loops must stay below count.
    quint32 entry(Esp32Layout::Slot slot, int index, int field) const
    {
        const Esp32Layout::TableSlot &table = Esp32Layout::Slots[slot];
        return fieldValue(m_bank2.constData(), table.fields[field].at(table.fileOffset() + index * table.entrySize));
    }
    // The count stands in bank 1 while the entries are in bank 2, so both banks must come from the
    // same compile for the tables to make sense.
    int count(Esp32Layout::Slot slot) const { return int(block(Esp32Layout::Block::slotCountField(slot))); }
    QByteArray parGen(QList<RecoveryNote> &notes) const;

    const QByteArray &m_bank1;
    const QByteArray &m_bank2;
};

RecoveredConfiguration Esp32Reader::recover()
{
    using namespace Esp32Layout;
    QString error;
    // Has to come before any call of block, entry or count, which read the raw bytes without
    // looking at the banks' sizes.
    if (!esp32BanksAreWhole(m_bank1, m_bank2, &error))
        return refuse(error);

    RecoveredConfiguration result;
    result.deviceType = DeviceWithEthernet;
    // The same job as in the bank.bin reader, but here entries of one size follow each other from
    // a fixed offset, so positions are computed and not looked up.
    const auto fixedTable = [&](const AccessTableDescription &description, ProjectFile file, Slot slot) {
        TableFile table(description, file);
        const TableSlot &layout = Slots[slot];
        for (int i = 0; i < count(slot); ++i)
            table.addRow(
                recordAttributes(m_bank2.constData(), layout.fields, layout.fileOffset() + i * layout.entrySize));
        result.files[std::size_t(file)] = table.write(result.notes);
    };
    fixedTable(clientSdoTable(), ProjectFile::Sdo, ClientSdoSlot);
    // In this layout the access byte is field 1 of a client SDO entry.
    for (int i = 0; i < count(ClientSdoSlot); ++i)
        noteAccessByte(entry(ClientSdoSlot, i, 1), i + 1, result.notes);
    fixedTable(receivePdoTable(), ProjectFile::RpdoDef, ReceivePdoSlot);
    fixedTable(nodeGuardTable(), ProjectFile::NodeGuard, NodeGuardingSlot);
    // Emergencies fit the common scheme here, because their mapped registers are in a slot of
    // their own, read further down.
    fixedTable(emergencyTable(), ProjectFile::EmcyDef, EmergencySlot);

    // The timer is stored only for a PDO sent on its timer: 0 is a PDO that is not.
    TableFile transmit(transmitPdoTable(), ProjectFile::TransmitPdo);
    // Counted so that one note covers all such rows instead of one note for each.
    int timerless = 0;
    for (int i = 0; i < count(TransmitPdoSlot); ++i) {
        // This table cannot use fixedTable, since the on-timer column has no field of its own and
        // must be derived from the timer. A stored 250 gives "Y" and "250"; a stored 0 gives "N"
        // and an empty timer cell.
        const quint32 timer = entry(TransmitPdoSlot, i, 0);
        timerless += timer == 0 ? 1 : 0;
        const auto yesNo = [](bool ticked) { return ticked ? QStringLiteral("Y") : QStringLiteral("N"); };
        transmit.addRow({{TransmitPdoFile::CobId, QString::number(entry(TransmitPdoSlot, i, 1))},
                         {TransmitPdoFile::Dimension, QString::number(entry(TransmitPdoSlot, i, 2))},
                         {TransmitPdoFile::OnChange, yesNo(entry(TransmitPdoSlot, i, 3) != 0)},
                         {TransmitPdoFile::OnTimer, yesNo(timer != 0)},
                         {TransmitPdoFile::Timer, timer != 0 ? numberText(timer, 4) : QString()}});
    }
    result.files[std::size_t(ProjectFile::TransmitPdo)] = transmit.write(result.notes);
    if (timerless > 0) {
        result.notes.append({Severity::Note, fileNameOf(ProjectFile::TransmitPdo), 0, TransmitPdoFile::Timer.toString(),
                             QStringLiteral("the image holds no timer for the %1 PDOs not sent on their timer: left "
                                            "empty")
                                 .arg(timerless)});
    }

    // A mapping entry names its frame by its 0-based row; the compile only ever
    // stores rows of frames the table has.
    const auto pdoMapping = [&](const MappingDescription &description, ProjectFile file, Slot slot, Slot frameSlot) {
        QList<MappingFile::NumberedRegister> rows;
        for (int i = 0; i < count(slot); ++i) {
            // A stored 0 is frame 1. With 3 PDOs in the table, a stored 3 becomes frame 4 and is
            // warned about. The row is kept all the same, as rowMapping writes rows one by one and
            // does not use the frame as an index.
            const int frame = int(entry(slot, i, 3)) + 1;
            if (frame > count(frameSlot)) {
                result.notes.append(
                    {Severity::Warning,
                     fileNameOf(file),
                     i + 1,
                     {},
                     QStringLiteral("the image's entry names frame %1 of %2").arg(frame).arg(count(frameSlot))});
            }
            // The two byte values have fields of their own here and are joined into the packed
            // form that mappedRegister takes, the first times 16: 2 and 5 give 37. Field 4 is read
            // only when the mapping has a send-on-write column.
            rows.append(mappedRegister(entry(slot, i, 0), entry(slot, i, 1) * 16 + entry(slot, i, 2), frame,
                                       description.hasSendOnWrite() ? entry(slot, i, 4) : 0));
        }
        result.files[std::size_t(file)] = rowMapping(description, file, rows, result.notes);
    };
    pdoMapping(receivePdoMapping(), ProjectFile::SdoPdo, ReceivePdoMappingSlot, ReceivePdoSlot);
    pdoMapping(transmitPdoMapping(), ProjectFile::TransmitPdoDefine, TransmitPdoMappingSlot, TransmitPdoSlot);

    QList<MappingFile::NumberedRegister> words;
    const int emergencies = count(EmergencySlot);
    for (int i = 0; i < count(EmergencyMappingSlot); ++i) {
        // Converted from 0-based as for the PDO mappings, but compared with the number of
        // emergency rows.
        const int frame = int(entry(EmergencyMappingSlot, i, 3)) + 1;
        if (frame > emergencies) {
            result.notes.append(
                {Severity::Warning,
                 fileNameOf(ProjectFile::EmcyWord),
                 i + 1,
                 {},
                 QStringLiteral("the image's entry names emergency row %1 of %2").arg(frame).arg(emergencies)});
            // The entry must be dropped here, not just noted: entryMapping uses the frame as an
            // index into a list with one place per emergency row. With 2 emergencies, frame 3
            // would lie beyond its end.
            continue;
        }
        words.append(mappedRegister(entry(EmergencyMappingSlot, i, 0),
                                    entry(EmergencyMappingSlot, i, 1) * 16 + entry(EmergencyMappingSlot, i, 2), frame));
    }
    result.files[std::size_t(ProjectFile::EmcyWord)] = entryMapping(emergencyMapping(), emergencies, words);

    // The compile sets the constant only from communication settings.
    if (block(Block::SyncConstant) != 0)
        result.files[std::size_t(ProjectFile::ParGen)] = parGen(result.notes);
    else
        result.notes.append({Severity::Note,
                             fileNameOf(ProjectFile::ParGen),
                             0,
                             {},
                             QStringLiteral("the image holds no communication settings: the file is not written")});
    // Comes after the notes on this particular image, so the fixed list for the device follows
    // them.
    noteNotCarried(result);
    return result;
}

// Takes every value from bank 1. The units, list orders and flag bits differ from bank.bin, so the
// fields are converted here one by one and the two parGen methods cannot share their code.
QByteArray Esp32Reader::parGen(QList<RecoveryNote> &notes) const
{
    using namespace Esp32Layout;
    const auto text = [&](const ImageField &field) { return numberText(block(field), field.width); };
    // Values the device counts a thousand times finer than the settings.
    const auto thousandth = [&](const ImageField &field, QStringView name) {
        const quint32 value = block(field);
        // A stored 5000 becomes "5" without a note. A stored 5500 also becomes "5", as the
        // division drops the rest, and the warning tells that the value was not exact.
        if (value % 1000 != 0) {
            notes.append({Severity::Warning, fileNameOf(ProjectFile::ParGen), 0, name.toString(),
                          QStringLiteral("the image's %1 is no whole multiple of 1000").arg(value)});
        }
        return QString::number(qint32(value) / 1000);
    };

    CommunicationSettings settings;
    settings.deviceType = DeviceWithEthernet;
    // This bank stores the CAN rate in bit/s: 500000 is divided to 500 and looked up as "500K".
    settings.canOpenBaud
        = itemIndex(CommunicationSettings::canOpenBaudItems(), canBaudItem(block(Block::CanBitRate) / 1000),
                    settings.canOpenBaud, ParGenFile::CanBaud.toString(), notes);
    // The Modbus rate is stored as the rate itself, so 9600 is looked up as the text "9600" to
    // find its index.
    settings.modbusBaud = itemIndex(CommunicationSettings::modbusBaudItems(), QString::number(block(Block::BaudRate)),
                                    settings.modbusBaud, ParGenFile::ModbusBaud.toString(), notes);
    // The device numbers the parities NONE, ODD, EVEN; the settings list NONE, EVEN, ODD.
    const quint32 parity = block(Block::Parity);
    // Swaps 1 and 2 and passes every other number through, so 0 stays 0.
    settings.modbusParity = parity == 1 ? 2 : parity == 2 ? 1 : int(parity);
    settings.modbusStopBits = int(block(Block::StopBits));
    settings.modbusSlaveId = text(Block::SlaveAddress);
    for (std::size_t i = 0; i < 4; ++i) {
        settings.ipAddress[i] = text(Block::IpAddress[i]);
        settings.subnetMask[i] = text(Block::SubnetMask[i]);
    }
    // A gateway of all 255 is what the device runs without one.
    settings.gatewayEnabled = std::any_of(Block::Gateway.cbegin(), Block::Gateway.cend(),
                                          [&](const ImageField &f) { return block(f) != 255; });
    // One part other than 255 is enough to count as a gateway. Without one the 255s are not
    // copied, as they only mark its absence, and the address keeps its default.
    if (settings.gatewayEnabled) {
        for (std::size_t i = 0; i < 4; ++i)
            settings.gateway[i] = text(Block::Gateway[i]);
    } else {
        notes.append({Severity::Note, fileNameOf(ProjectFile::ParGen), 0, QStringLiteral("Ethernet_GAT*"),
                      QStringLiteral("the gateway is off, and the image holds no address for it: the settings' "
                                     "default written")});
    }
    // The settings list RS232 as 0 and RS485 as 1, so a set flag gives 0.
    settings.modbusSerial = (block(Block::SerialFlags) & Block::Rs232Flag) != 0 ? 0 : 1;
    settings.canOpenNodeId = text(Block::NodeId);
    // The four start switches share one field, one bit each, so the field is read once and tested
    // with each mask.
    const quint32 flags = block(Block::StartFlags);
    settings.operationalAtStart = (flags & Block::OperationalAtStart) != 0;
    settings.networkStart = (flags & Block::NetworkStart) != 0;
    settings.startOnModbus = (flags & Block::NetworkStartModbus) != 0;
    settings.nodeGuarding = (flags & Block::NodeGuarding) != 0;
    settings.networkStartDelay = thousandth(Block::StartDelay, ParGenFile::Delay);
    settings.sdoTimeout = text(Block::SdoTimeout);
    settings.startOnModbusRegister = text(Block::StartRegister);
    settings.nodeGuardRegister1 = text(Block::GuardRegister1);
    settings.nodeGuardRegister2 = text(Block::GuardRegister2);
    settings.syncProducer = block(Block::SyncEnable) != 0;
    settings.syncTime = thousandth(Block::SyncPeriod, ParGenFile::SyncTime);
    // Time-out and switch share one field: 0 means off, and any other number is the time-out of an
    // enabled one. When it is off, the settings keep their default text.
    settings.inactivityTimeoutEnabled = block(Block::InactivityTimeout) != 0;
    if (settings.inactivityTimeoutEnabled) {
        settings.inactivityTimeout = text(Block::InactivityTimeout);
    } else {
        notes.append({Severity::Note, fileNameOf(ProjectFile::ParGen), 0, ParGenFile::InactivityTimeout.toString(),
                      QStringLiteral("the time-out is off, and the image holds no value for it: the settings' "
                                     "default written")});
    }
    return settings.toXml();
}

// Compiles the recovered files and warns where they do not give the images back.
void verify(RecoveredConfiguration &result, const std::array<QByteArray, 2> &images)
{
    // Compiles from the very contents the recovery would write, so the check also covers the XML
    // writing and reading. It only adds warnings; the recovered files stay as they are.
    const ProjectFileSet files = ProjectFileSet::fromContents(result.files);
    CompileDiagnostics diagnostics;
    std::array<QByteArray, 2> compiled;
    std::array<QString, 2> names;
    if (result.deviceType == DeviceWithoutEthernet) {
        // A failed compile counts as an empty image, so against a filled one the difference is
        // reported from byte 0 on.
        compiled[0] = BankBinCompiler(files, diagnostics).Compile_Bank_Bin().value_or(QByteArray());
        names[0] = BankBinLayout::FileName.toString();
    } else {
        Esp32Banks banks(files, diagnostics);
        // Has to run before bank1 and bank2 are read, as it is the step that builds them.
        banks.Compile_Bank_ESP32();
        compiled = {banks.bank1(), banks.bank2()};
        names = {Esp32Layout::Bank1FileName.toString(), Esp32Layout::Bank2FileName.toString()};
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        // bank.bin is a single image, so the second name is still empty and its place is skipped.
        if (names[i].isEmpty())
            continue;
        // Only the first difference of each image is reported, at most one warning per image. The
        // offset counts from 0 and is given twice: 26 reads as "byte 26 (0x1a)".
        const qsizetype at = firstDifference(compiled[i], images[i]);
        if (at < 0)
            continue;
        result.notes.append({Severity::Warning,
                             names[i],
                             0,
                             {},
                             QStringLiteral("the recovered files compile to an image that differs from this one "
                                            "from byte %1 (0x%2) on: the image holds what no configuration "
                                            "compiles to")
                                 .arg(at)
                                 .arg(at, 0, 16)});
    }
}

// Gives the whole file or nothing. error is written without a check, so it must point to a string;
// it is set only when reading fails.
std::optional<QByteArray> readImage(const QString &path, QString *error)
{
    const OutsideFile file = OutsideFile::read(path, OutsideFile::DeviceImageSizeLimit);
    if (file.status() == OutsideFile::Status::Read)
        return file.bytes();
    // A missing file gets its wording here; for other failures the reason comes from OutsideFile.
    const QString reason
        = file.status() == OutsideFile::Status::Missing ? QStringLiteral("No such file or directory") : file.reason();
    *error = QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), reason);
    return std::nullopt;
}

} // namespace

RecoveredConfiguration ImageRecovery::fromBankBin(const QByteArray &bytes)
{
    QString error;
    // Finds the records first, as the reader relies on their positions for every read. If they
    // cannot be found, the error becomes the refusal.
    const std::optional<BankBinRecords> records = BankBinRecords::read(bytes, &error);
    if (!records)
        return refuse(error);
    RecoveredConfiguration result = BankBinReader(bytes, *records).recover();
    // The second image is left empty, since this device has only one and verify passes over its
    // place.
    verify(result, {bytes, {}});
    return result;
}

RecoveredConfiguration ImageRecovery::fromEsp32(const QByteArray &bank1, const QByteArray &bank2)
{
    RecoveredConfiguration result = Esp32Reader(bank1, bank2).recover();
    // The banks are checked inside recover, so a refusal shows only now. It has no files to
    // compile, and verifying it would add misleading warnings.
    if (!result.refused())
        verify(result, {bank1, bank2});
    return result;
}

// The number of paths selects the device: one is a bank.bin, two are the ESP32 banks. All files
// are read before that, so an unreadable one is refused with its own message whatever the count.
RecoveredConfiguration ImageRecovery::fromFiles(const QStringList &paths)
{
    QString error;
    QList<QByteArray> images;
    for (const QString &path : paths) {
        const std::optional<QByteArray> bytes = readImage(path, &error);
        if (!bytes)
            return refuse(error);
        images.append(*bytes);
    }
    if (images.size() == 1)
        return fromBankBin(images.first());
    if (images.size() == 2) {
        // The two banks may be given in either order. They are swapped only when both sizes fit
        // the reversed order exactly; otherwise they stay as given, and the reader's own check
        // decides whether to refuse them.
        if (images.at(0).size() == Esp32Layout::TablesSize && images.at(1).size() == Esp32Layout::ConfigBlockSize)
            std::swap(images[0], images[1]);
        return fromEsp32(images.at(0), images.at(1));
    }
    // Reached with no path at all or with three and more.
    return refuse(QStringLiteral("give bank.bin, or bank1_ESP32.bin and bank2_ESP32.bin"));
}

// Depends on the device type alone and never looks at an image, so a note appears even when the
// table it speaks of is empty. When a reader starts or stops recovering a field, this list has to
// change with it.
QList<RecoveryNote> ImageRecovery::notCarried(int deviceType)
{
    // Row 0 makes the note apply to the whole column, or to the whole file when the field is
    // empty.
    const auto note = [](ProjectFile file, QStringView field, const QString &text) {
        return RecoveryNote {Severity::Note, fileNameOf(file), 0, field.toString(), text};
    };
    const QString mnemonic = QStringLiteral("the mnemonics are not in the image: left empty");
    const QString defaultWritten = QStringLiteral("not in the image of this device: the settings' default written");
    QList<RecoveryNote> notes = {
        {Severity::Note,
         {},
         0,
         {},
         QStringLiteral("every number is written in decimal, whatever form it was typed in (0x10 is 16)")},
        note(ProjectFile::Sdo, ClientSdoFile::Mnemonic, mnemonic),
        note(ProjectFile::RpdoDef, ReceivePdoFile::Mnemonic, mnemonic),
        note(ProjectFile::TransmitPdo, TransmitPdoFile::Mnemonic, mnemonic),
        note(ProjectFile::EmcyDef, EmergencyFile::Mnemonic, mnemonic),
        note(ProjectFile::NodeGuard, NodeGuardFile::Mnemonic, mnemonic),
    };
    // These entries mirror what BankBinReader leaves out: columns with no field in the records,
    // the transmit PDO mapping it writes empty, and the settings its parGen does not assign.
    if (deviceType == DeviceWithoutEthernet) {
        notes += {
            {Severity::Note,
             {},
             0,
             {},
             QStringLiteral("client SDO rows after one with an empty access byte and emergency rows without a "
                            "mapping entry are not in the image")},
            note(ProjectFile::RpdoDef, ReceivePdoFile::TimeOut,
                 QStringLiteral("not in the image of this device: left empty")),
            note(ProjectFile::TransmitPdo, TransmitPdoFile::OnChange,
                 QStringLiteral("not in the image of this device: left empty")),
            note(ProjectFile::TransmitPdo, TransmitPdoFile::OnTimer,
                 QStringLiteral("not in the image of this device: left empty")),
            note(ProjectFile::TransmitPdo, TransmitPdoFile::Timer,
                 QStringLiteral("not in the image of this device: left empty")),
            note(ProjectFile::TransmitPdoDefine, {},
                 QStringLiteral("the transmit PDO mapping is not in the image of this device: written empty")),
            note(ProjectFile::ParGen, ParGenFile::ModbusStopBits, defaultWritten),
            note(ProjectFile::ParGen, ParGenFile::InactivityTimeoutEnabled, defaultWritten),
            note(ProjectFile::ParGen, ParGenFile::InactivityTimeout, defaultWritten),
            note(ProjectFile::ParGen, u"Ethernet_*", defaultWritten),
        };
    } else {
        // Taken for any other device type. The transmit timers, the transmit mapping and the
        // Ethernet settings are in this image, so the notes on them do not appear here.
        notes += {
            {Severity::Note,
             {},
             0,
             {},
             QStringLiteral("mapping rows of frames beyond their table are not in the image")},
            note(ProjectFile::TransmitPdo, TransmitPdoFile::AddressStart,
                 QStringLiteral("not in the image of this device: left empty")),
            note(ProjectFile::ParGen, ParGenFile::ModbusProtocol, defaultWritten),
        };
    }
    return notes;
}

// Recovers everything in memory before the folder is touched, so refused images leave no folder
// behind. The text that goes with the status is the refusal, the write error or the notes,
// depending on how far it came.
FolderRecoveryResult ImageRecovery::intoNewFolder(const QStringList &paths, const QString &folder)
{
    const RecoveredConfiguration recovered = fromFiles(paths);
    if (recovered.refused())
        return {FolderRecoveryResult::Status::Refused, recovered.refusal};
    QString error;
    if (!recovered.writeNewFolder(folder, &error))
        return {FolderRecoveryResult::Status::NotCreated, error};
    // One note per line. The text is not empty after a recovery, since the notes of notCarried are
    // always among them.
    QStringList notes;
    for (const RecoveryNote &note : recovered.notes)
        notes.append(note.line());
    return {FolderRecoveryResult::Status::Recovered, notes.join(u'\n')};
}

} // namespace Tessaly
