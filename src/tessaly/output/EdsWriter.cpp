/*
 * Builds the data sheet as a list of text lines and turns them into bytes at the end. The two PDO
 * tables are read first, into m_receive and m_transmit, and a bad value there ends the job before
 * a line is written. PDO counts, object lists and PDO objects are derived from those two lists, so
 * reading must come before writing. The writers append to m_lines through a few small helpers,
 * which makes the order of calls the order in the file.
 */
#include "tessaly/output/EdsWriter.h"

#include "tessaly/output/IntegerConversion.h"
#include "tessaly/project/TableRows.h"

namespace Tessaly {

namespace {

// The digits are a minimum: shorter values get leading zeros, longer ones are not cut. hex(0x181,
// 8) gives 00000181; the 0x prefix is left to the caller.
QString hex(quint32 value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// Base indexes of the object groups; a PDO's position, counted from 0, is added to each. The
// capacities keep the groups apart: 64 receive PDOs put their last data object at 0x703F, and a
// receive capacity above 80 would run into the transmit data at 0x7050.
constexpr int ReceiveCommunication = 0x1400;
constexpr int ReceiveMapping = 0x1600;
constexpr int TransmitCommunication = 0x1800;
constexpr int TransmitMapping = 0x1A00;
constexpr int ReceiveData = 0x7000;
constexpr int TransmitData = 0x7050;

constexpr QStringView Unsigned8 = u"0x0005";
constexpr QStringView Unsigned16 = u"0x0006";
constexpr QStringView Unsigned32 = u"0x0007";
constexpr QStringView VisibleString = u"0x0009";

} // namespace

EdsWriter::EdsWriter(const ProjectFileSet &files, CompileDiagnostics &diagnostics)
    : m_files(files)
    , m_diagnostics(diagnostics)
{
}

// The month comes first: 4 June 2025 gives 06-04-2025.
QString EdsWriter::dateText(QDate date)
{
    return twoDigits(date.month()) + u'-' + twoDigits(date.day()) + u'-' + QString::number(date.year());
}

QString EdsWriter::timeText(QTime time)
{
    // Noon to one o'clock is afternoon on a twelve-hour clock.
    const int hour = time.hour();
    const bool afternoon = hour >= 12;
    // Hours above 12 are reduced and the others kept: 15:07 gives 03:07PM, 12:30 gives 12:30PM and
    // five past midnight gives 00:05AM.
    const int shownHour = hour > 12 ? hour - 12 : hour;
    return twoDigits(shownHour) + u':' + twoDigits(time.minute()) + (afternoon ? u"PM" : u"AM");
}

std::optional<QByteArray> EdsWriter::edsText(const QDateTime &now)
{
    if (!Read_PDO_Tables())
        return std::nullopt;

    m_lines.clear();
    writeHeaderSections(now);
    writeObjectLists();
    writeFixedObjects();

    // The objects are described in the same order in which writeObjectLists lists them; keep both
    // in step when a group is added.
    for (int n = 0; n < int(m_receive.size()); ++n) {
        const QString cobId = u"0x" + hex(m_receive.at(n).cobId, 8);
        writePdoCommunication(ReceiveCommunication + n, n + 1, u"Receive", cobId);
    }
    for (int n = 0; n < int(m_receive.size()); ++n) {
        writePdoMapping(ReceiveMapping + n, QString(u"Receive PDO Mapping Parameter " + QString::number(n + 1)),
                        ReceiveData + n, m_receive.at(n).dimension);
    }
    // Seven digits follow the leading 4, so COB-ID 513 (0x201) reads 0x40000201; a 16-bit COB-ID
    // needs no more than four of them.
    for (int n = 0; n < int(m_transmit.size()); ++n) {
        // A transmit PDO's COB-ID carries bit 30: the device answers no remote request.
        const QString cobId = u"0x4" + hex(m_transmit.at(n).cobId, 7);
        writePdoCommunication(TransmitCommunication + n, n + 1, u"Transmit", cobId);
    }
    for (int n = 0; n < int(m_transmit.size()); ++n)
        writePdoMapping(TransmitMapping + n, u"Transmit PDO Mapping Parameter 1", TransmitData + n,
                        m_transmit.at(n).dimension);
    for (int n = 0; n < int(m_receive.size()); ++n)
        writePdoData(ReceiveData + n, u"RPDO1", u"ro", u"b1", u"rww", m_receive.at(n).dimension);
    for (int n = 0; n < int(m_transmit.size()); ++n)
        writePdoData(TransmitData + n, u"TPDO1", u"rw", u"l1", u"rwr", m_transmit.at(n).dimension);

    QByteArray text;
    for (const QString &line : std::as_const(m_lines)) {
        text += line.toLatin1();
        text += "\r\n";
    }
    return text;
}

// Both lists are emptied before reading, so a repeated call does not add the PDOs twice. The
// receive table goes first, and a failure there leaves the transmit table unread, so a failed call
// reports a single error. The lists may then still hold the rows before the bad one, which edsText
// does not use.
bool EdsWriter::Read_PDO_Tables()
{
    m_receive.clear();
    m_transmit.clear();
    return readPdoTable(ProjectFileSet::RpdoDef, TableRows::receivePdo(m_files.root(ProjectFileSet::RpdoDef)),
                        ReceivePdoCapacity, u"receive", m_receive)
        && readPdoTable(ProjectFileSet::TransmitPdo, TableRows::transmitPdo(m_files.root(ProjectFileSet::TransmitPdo)),
                        TransmitPdoCapacity, u"transmit", m_transmit);
}

template<typename Row>
bool EdsWriter::readPdoTable(ProjectFileSet::File file, const QList<Row> &rows, int capacity, QStringView kind,
                             QList<PDO_Info> &table)
{
    using Severity = CompileDiagnostic::Severity;
    using Cause = CompileDiagnostic::Cause;
    const QString fileName = ProjectFileSet::fileName(file);
    // Rows beyond the capacity are not even parsed, so a bad number in them does not stop the
    // sheet. Of 70 receive rows, 64 are read and the warning below names 6.
    const qsizetype used = std::min<qsizetype>(rows.size(), capacity);
    for (qsizetype i = 0; i < used; ++i) {
        const Row &row = rows.at(i);
        const auto number = [&](const QString &text) {
            const std::optional<int> value = parseStrictInteger(text);
            if (!value)
                m_diagnostics.add(
                    {Severity::Error, Cause::NotANumber, fileName, row.row, text, notAnIntegerMessage(text)});
            return value;
        };
        // A row with two bad values reports just its COB-ID, because the length is parsed after
        // the COB-ID has passed.
        const std::optional<int> cobId = number(row.cobId);
        if (!cobId)
            return false;
        const std::optional<int> dimension = number(row.dimension);
        if (!dimension)
            return false;
        table.append({quint16(*cobId), quint8(*dimension)});
    }
    if (rows.size() > used) {
        m_diagnostics.add({Severity::Warning, Cause::Limit, fileName, 0, QString(),
                           QStringLiteral("The EDS file describes at most %1 %2 PDOs: %3 more were left out.")
                               .arg(capacity)
                               .arg(kind.toString())
                               .arg(rows.size() - used)});
    }
    return true;
}

void EdsWriter::writeHeaderSections(const QDateTime &now)
{
    const QString time = timeText(now.time());
    const QString date = dateText(now.date());
    section(QStringLiteral("FileInfo"));
    line(u"FileName", QStringLiteral("CANopen_Modbus_Slave.eds"));
    line(u"FileVersion", QStringLiteral("1"));
    line(u"FileRevision", QStringLiteral("0"));
    line(u"EDSVersion", QStringLiteral("4.0"));
    line(u"Description", QStringLiteral("Converter CANopen / Modbus Slave"));
    line(u"CreationTime", time);
    line(u"CreationDate", date);
    line(u"CreatedBy", QStringLiteral("Norvane"));
    line(u"ModificationTime", time);
    line(u"ModificationDate", date);
    line(u"ModifiedBy", QStringLiteral("Norvane"));
    endSection();

    section(QStringLiteral("DeviceInfo"));
    line(u"VendorName", QStringLiteral("Norvane"));
    line(u"VendorNumber", QStringLiteral("0"));
    line(u"ProductName", QStringLiteral("Converter CANopen / Modbus Slave"));
    line(u"ProductNumber", QStringLiteral("917"));
    line(u"RevisionNumber", QStringLiteral("0x0"));
    line(u"OrderCode", QStringLiteral("0917/1"));
    // Each pair is a rate in kbit/s and its flag, 1 for supported; 800 is listed with 0.
    for (const auto &[rate, supported] :
         {std::pair {10, 1}, {20, 1}, {50, 1}, {125, 1}, {250, 1}, {500, 1}, {800, 0}, {1000, 1}})
        line(QString(u"BaudRate_" + QString::number(rate)), QString::number(supported));
    line(u"DynamicChannelsSupported", QStringLiteral("0"));
    line(u"GroupMessaging", QStringLiteral("0"));
    line(u"LSS_Supported", QStringLiteral("0"));
    line(u"Granularity", QStringLiteral("0"));
    line(u"SimpleBootUpSlave", QStringLiteral("1"));
    line(u"SimpleBootUpMaster", QStringLiteral("0"));
    // These are the sizes after the cut to capacity, so they agree with the objects written later.
    line(u"NrOfRXPDO", QString::number(m_receive.size()));
    line(u"NrOfTXPDO", QString::number(m_transmit.size()));
    endSection();

    section(QStringLiteral("Comments"));
    line(u"Lines", QStringLiteral("0"));
    endSection();

    section(QStringLiteral("DummyUsage"));
    for (int dummy = 1; dummy <= 7; ++dummy)
        line(QString(u"Dummy000" + QString::number(dummy)), QStringLiteral("0"));
    endSection();
}

void EdsWriter::writeObjectLists()
{
    section(QStringLiteral("MandatoryObjects"));
    // The count is written by hand and must match the numbered lines below it; each object listed
    // needs its own section from writeFixedObjects.
    line(u"SupportedObjects", QStringLiteral("3"));
    line(u"1", QStringLiteral("0x1000"));
    line(u"2", QStringLiteral("0x1001"));
    line(u"3", QStringLiteral("0x1018"));
    endSection();

    // The fixed optional objects, described by writeFixedObjects. The list is completed first
    // because its size is written ahead of the entries. Every PDO adds three objects: two receive
    // PDOs and one transmit PDO give 5 + 6 + 3 = 14.
    QList<int> objects = {0x1005, 0x1006, 0x1008, 0x1017, 0x1280};
    const auto addPdoObjects = [&objects](int base, qsizetype count) {
        for (int n = 0; n < count; ++n)
            objects.append(base + n);
    };
    addPdoObjects(ReceiveCommunication, m_receive.size());
    addPdoObjects(ReceiveMapping, m_receive.size());
    addPdoObjects(TransmitCommunication, m_transmit.size());
    addPdoObjects(TransmitMapping, m_transmit.size());
    addPdoObjects(ReceiveData, m_receive.size());
    addPdoObjects(TransmitData, m_transmit.size());

    section(QStringLiteral("OptionalObjects"));
    line(u"SupportedObjects", QString::number(objects.size()));
    for (int i = 0; i < int(objects.size()); ++i)
        line(QString::number(i + 1), u"0x" + hex(objects.at(i), 4));
    endSection();

    section(QStringLiteral("ManufacturerObjects"));
    line(u"SupportedObjects", QStringLiteral("0"));
    endSection();
}

void EdsWriter::writeFixedObjects()
{
    simpleObject(QStringLiteral("1000"), u"Device Type", Unsigned32, u"const", QStringLiteral("0x00020191"));
    simpleObject(QStringLiteral("1001"), u"Error Register", Unsigned8, u"ro", QStringLiteral("0x00"));
    simpleObject(QStringLiteral("1005"), u"COB-ID SYNC", Unsigned32, u"rw", QStringLiteral("0x80000080"));
    simpleObject(QStringLiteral("1006"), u"Communication Cycle Period", Unsigned32, u"rw",
                 QStringLiteral("0x00000000"));
    simpleObject(QStringLiteral("1008"), u"Manufacturer Device Name", VisibleString, u"const", QStringLiteral("s1"));
    simpleObject(QStringLiteral("1017"), u"Producer Heartbeat Time", Unsigned16, u"rw", QStringLiteral("0x000003E8"));

    // The 5 counts sub0 to sub4, while the value of sub0 is the highest sub-index, 4. The client
    // SDO below pairs 4 with 3 in the same way.
    compoundObject(0x1018, 5, QStringLiteral("Identity Object"), u"0x09");
    simpleObject(QStringLiteral("1018sub0"), u"number of entries", Unsigned8, u"ro", QStringLiteral("0x4"));
    // A null default makes simpleObject leave out the DefaultValue line, so the sheet states no
    // value for these entries.
    simpleObject(QStringLiteral("1018sub1"), u"Vendor Id", Unsigned32, u"ro", QString());
    simpleObject(QStringLiteral("1018sub2"), u"Product Code", Unsigned32, u"ro", QString());
    simpleObject(QStringLiteral("1018sub3"), u"Revision number", Unsigned32, u"ro", QString());
    simpleObject(QStringLiteral("1018sub4"), u"Serial number", Unsigned32, u"ro", QString());

    compoundObject(0x1280, 4, QStringLiteral("Client SDO Parameter 1"), u"0x09");
    simpleObject(QStringLiteral("1280sub0"), u"Number of Entries", Unsigned8, u"ro", QStringLiteral("0x03"));
    simpleObject(QStringLiteral("1280sub1"), u"COB-ID Client -> Server", Unsigned32, u"rw", QString());
    simpleObject(QStringLiteral("1280sub2"), u"COB-ID Server -> Client", Unsigned32, u"rw", QString());
    simpleObject(QStringLiteral("1280sub3"), u"Node ID of the SDO Server", Unsigned8, u"rw", QString());
}

// Index and number both come from the PDO's position: the second receive PDO has index 0x1401 and
// number 2, giving the sections 1401 and 1401sub0 to 1401sub3. The COB-ID arrives as finished text
// because transmit PDOs carry an extra bit in it.
void EdsWriter::writePdoCommunication(int index, int pdoNumber, QStringView direction, const QString &cobIdValue)
{
    const QString name = hex(index, 4);
    compoundObject(index, 4, direction + u" PDO Communication Parameter " + QString::number(pdoNumber), u"0x09");
    simpleObject(name + u"sub0", u"Number of Entries", Unsigned8, u"ro", QStringLiteral("0x03"));
    simpleObject(name + u"sub1", u"COB-ID", Unsigned32, u"rw", cobIdValue);
    simpleObject(name + u"sub2", u"Transmission Type", Unsigned8, u"rw", QStringLiteral("0xFE"));
    simpleObject(name + u"sub3", u"Inhibit Time", Unsigned16, u"rw", QStringLiteral("0x0"));
}

void EdsWriter::writePdoMapping(int index, QStringView parameterName, int dataObject, int dimension)
{
    const QString name = hex(index, 4);
    compoundObject(index, dimension + 1, parameterName.toString(), u"0x09");
    // A decimal digit behind the hex prefix reads the same up to 9; a classic CAN frame carries at
    // most 8 bytes.
    simpleObject(name + u"sub0", u"Number of Entries", Unsigned8, u"ro", u"0x0" + QString::number(dimension));
    // Byte j of the PDO is sub-entry j of its data object, eight bits long.
    for (int j = 1; j <= dimension; ++j) {
        // The 32-bit entry joins object index, sub-index and bit length: byte 3 of the first
        // receive PDO gives 0x70000308.
        simpleObject(name + u"sub" + QString::number(j), QString(u"Mapping Entry " + QString::number(j)), Unsigned32,
                     u"ro", u"0x" + hex(dataObject, 4) + hex(j, 2) + u"08");
    }
}

// Gives every byte of the PDO its own entry, the target that writePdoMapping refers to, so both
// need the same data index and length. These byte entries are the ones marked as mappable into a
// PDO. The object is an array (0x08), whereas the communication and mapping objects are records
// (0x09).
void EdsWriter::writePdoData(int index, QStringView parameterName, QStringView countAccess, QStringView entryName,
                             QStringView entryAccess, int dimension)
{
    const QString name = hex(index, 4);
    compoundObject(index, dimension + 1, parameterName.toString(), u"0x08");
    simpleObject(name + u"sub0", u"Number of Entries", Unsigned8, countAccess, u"0x" + QString::number(dimension));
    for (int j = 1; j <= dimension; ++j)
        simpleObject(name + u"sub" + QString::number(j), entryName, Unsigned8, entryAccess, QStringLiteral("0x0"),
                     true);
}

void EdsWriter::section(const QString &name)
{
    m_lines.append(u'[' + name + u']');
}

void EdsWriter::line(QStringView key, const QString &value)
{
    m_lines.append(key + u'=' + value);
}

void EdsWriter::endSection()
{
    m_lines.append(QString());
}

void EdsWriter::simpleObject(const QString &name, QStringView parameterName, QStringView dataType, QStringView access,
                             const QString &defaultValue, bool pdoMapping)
{
    section(name);
    line(u"ParameterName", parameterName.toString());
    line(u"ObjectType", QStringLiteral("0x07"));
    line(u"DataType", dataType.toString());
    line(u"AccessType", access.toString());
    // Tested for null, not for empty: an empty string that is not null would still write the key
    // with nothing after the equals sign.
    if (!defaultValue.isNull())
        line(u"DefaultValue", defaultValue);
    line(u"PDOMapping", pdoMapping ? QStringLiteral("1") : QStringLiteral("0"));
    endSection();
}

// Writes the head alone; the caller must follow it with the sub-entries, and subNumber counts sub0
// too. The mapping of an 8-byte PDO passes 9.
void EdsWriter::compoundObject(int index, int subNumber, const QString &parameterName, QStringView objectType)
{
    section(hex(index, 4));
    line(u"SubNumber", QString::number(subNumber));
    line(u"ParameterName", parameterName);
    line(u"ObjectType", objectType.toString());
    endSection();
}

} // namespace Tessaly
