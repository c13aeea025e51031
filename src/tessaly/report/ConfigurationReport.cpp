#include "tessaly/report/ConfigurationReport.h"

#include "tessaly/mapping/MappingRows.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/output/BankBinCompiler.h"
#include "tessaly/output/Esp32Banks.h"
#include "tessaly/output/ImageLayout.h"
#include "tessaly/output/IntegerConversion.h"
#include "tessaly/output/OutputBuilder.h"
#include "tessaly/project/ProjectFileNames.h"
#include "tessaly/project/RowPlace.h"
#include "tessaly/project/TableRows.h"
#include "tessaly/settings/DeviceType.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <span>

namespace Tessaly {

namespace {

using File = ProjectFileSet;
using Severity = Finding::Severity;
using Role = RegisterClaim::Role;
using Source = RegisterClaim::Source;

// The sentences of the findings and their parts, by their entries in the string table.
constexpr int RegisterNameEntry = 1640; // "register %1 (0x%2)"
constexpr int OriginEntry = 1641; // "the %1 (%2)": a source and its place
constexpr int FilledTwiceEntry = 1649;
constexpr int SentTwiceEntry = 1650;
constexpr int StartCommandFilledEntry = 1651;
constexpr int StartCommandSentEntry = 1652;
constexpr int SentAndFilledEntry = 1653;
constexpr int HighByteBeyondObjectEntry = 1654;
constexpr int LowByteBeyondObjectEntry = 1655;
constexpr int HighHalfBeyondFrameEntry = 1656;
constexpr int LowHalfBeyondFrameEntry = 1657;
constexpr int EmergencyEntry = 1658; // "emergency entry"
constexpr int ReceivePdoEntry = 1659; // "receive PDO"
constexpr int TransmitPdoEntry = 1646; // "transmit PDO"
constexpr int HighHalfByteTwiceEntry = 1660;
constexpr int LowHalfByteTwiceEntry = 1661;
constexpr int FrameCarriesLastEntry = 1662;
constexpr int GatewayOwnNodeEntry = 1663;
constexpr int CobIdTwiceEntry = 1664;
constexpr int NodeGuardingEntry = 1665; // "node guarding"
constexpr int RegisterNarrowedEntry = 1666;
constexpr int FieldNarrowedEntry = 1667;
constexpr int ImageTooLongEntry = 1668;
constexpr int NotNumbersEntry = 1669;

TableText literal(const QString &text)
{
    return TableText(text);
}

TableText number(qint64 value)
{
    return TableText::number(value);
}

TableText entry(int number)
{
    return TableText(number, {});
}

// "register 100 (0x0064)"
TableText registerName(int number)
{
    return TableText(
        RegisterNameEntry,
        {TableText::number(number), literal(QString::number(number, 16).toUpper().rightJustified(4, u'0'))});
}

TableText hex(int value)
{
    return literal(u"0x" + QString::number(value, 16).toUpper());
}

// "the receive PDO mapping (sdopdo.xml row 2)"
TableText origin(const RegisterClaim &claim)
{
    return TableText(OriginEntry, {RegisterClaim::sourceText(claim.source), rowPlace(claim.file, claim.row)});
}

// The emergency record of the packed image, by the attributes its fields come from.
constexpr std::array<ImageField, 3> PackedEmergencyFields = {{
    {EmergencyFile::DeviceId, 0, 1},
    {EmergencyFile::ErrorCode, 1, 2},
    {EmergencyFile::ErrorRegister, 3, 1},
}};

// A COB-ID that a row of a table puts on the bus.
struct CobIdUse
{
    enum Kind { ReceivePdo, TransmitPdo, Emergency, NodeGuarding };
    int cobId;
    Kind kind;
    QString file;
    int row;
};

TableText kindName(CobIdUse::Kind kind)
{
    switch (kind) {
    case CobIdUse::ReceivePdo:
        return entry(ReceivePdoEntry);
    case CobIdUse::TransmitPdo:
        return entry(TransmitPdoEntry);
    case CobIdUse::Emergency:
        return entry(EmergencyEntry);
    case CobIdUse::NodeGuarding:
        return entry(NodeGuardingEntry);
    }
    return {};
}

} // namespace

ConfigurationReport ConfigurationReport::build(const ProjectFileSet &files)
{
    ConfigurationReport report;
    for (std::size_t index = 0; index < ProjectFileCount; ++index) {
        const ProjectFile file = ProjectFile(index);
        const ProjectXmlDocument &document = files.document(file);
        if (document.isUnreadable())
            report.add(Severity::Error, File::fileName(file), 0, literal(document.error()));
    }
    if (!report.m_findings.isEmpty())
        return report;
    report.m_claims = RegisterClaims::read(files);
    report.checkRegisterConflicts();
    report.checkBytesWithinFrames();
    report.checkFrameBytesUsedTwice();
    report.checkGatewayNode();
    report.checkCobIds(files);
    report.checkNarrowedValues(files);
    report.checkCompile(files);

    // The order in which check prints its per-file lines, then the mapping files and
    // the images.
    const QStringList fileOrder = {
        File::fileName(File::ParGen),   File::fileName(File::Sdo),
        File::fileName(File::RpdoDef),  File::fileName(File::TransmitPdo),
        File::fileName(File::EmcyDef),  File::fileName(File::NodeGuard),
        File::fileName(File::SdoPdo),   File::fileName(File::TransmitPdoDefine),
        File::fileName(File::EmcyWord),
    };
    const auto rank = [&fileOrder](const Finding &finding) {
        const qsizetype position = fileOrder.indexOf(finding.image.isEmpty() ? finding.file : finding.image);
        return position < 0 ? fileOrder.size() : position;
    };
    std::stable_sort(report.m_findings.begin(), report.m_findings.end(), [&rank](const Finding &a, const Finding &b) {
        const qsizetype rankA = rank(a);
        const qsizetype rankB = rank(b);
        return rankA != rankB ? rankA < rankB : a.row < b.row;
    });
    return report;
}

bool ConfigurationReport::hasErrors() const
{
    return std::any_of(m_findings.begin(), m_findings.end(),
                       [](const Finding &finding) { return finding.severity == Severity::Error; });
}

void ConfigurationReport::checkRegisterConflicts()
{
    const QList<RegisterClaim> &claims = m_claims.claims();
    qsizetype groupStart = 0;
    for (qsizetype i = 0; i < claims.size(); ++i) {
        const RegisterClaim &claim = claims.at(i);
        if (claims.at(groupStart).registerNumber != claim.registerNumber)
            groupStart = i;
        for (qsizetype j = groupStart; j < i; ++j) {
            const RegisterClaim &earlier = claims.at(j);
            const TableText name = registerName(claim.registerNumber);
            const Role first = earlier.role();
            const Role second = claim.role();
            if (first == Role::Filled && second == Role::Filled) {
                // Two writers on the CAN side: the master reads whichever came last.
                add(Severity::Error, claim.file, claim.row,
                    TableText(FilledTwiceEntry, {name, origin(earlier), origin(claim)}));
            } else if (first == Role::Sent && second == Role::Sent) {
                // The master's one write goes out in two frames; the dialogs refuse this,
                // so it is a hand edit, but the device copes with it.
                add(Severity::Warning, claim.file, claim.row,
                    TableText(SentTwiceEntry, {name, origin(earlier), origin(claim)}));
            } else if (first == Role::Command || second == Role::Command) {
                const RegisterClaim &other = first == Role::Command ? claim : earlier;
                if (other.role() == Role::Filled) {
                    // A value from the CAN side would start the CANopen network.
                    add(Severity::Error, claim.file, claim.row,
                        TableText(StartCommandFilledEntry, {name, origin(other)}));
                } else {
                    // Writing the start command also sends the frame; rarely what was meant.
                    add(Severity::Warning, claim.file, claim.row,
                        TableText(StartCommandSentEntry, {name, origin(other)}));
                }
            } else {
                // A register filled from the CAN side and sent again: the value echoes back
                // onto the bus, and the master's writes are overwritten.
                const RegisterClaim &sent = first == Role::Sent ? earlier : claim;
                const RegisterClaim &filled = first == Role::Sent ? claim : earlier;
                add(Severity::Error, claim.file, claim.row,
                    TableText(SentAndFilledEntry, {name, origin(sent), origin(filled)}));
            }
            // One finding per claim, naming the first claim it collides with.
            break;
        }
    }
}

void ConfigurationReport::checkBytesWithinFrames()
{
    // A half that names a byte the object or frame does not have is never filled or
    // sends nothing: the device misbehaves.
    for (const RegisterClaim &claim : m_claims.claims()) {
        if (claim.size <= 0 || claim.source == Source::TransmitPdoRange)
            continue;
        // The sentences of the high half, then of the low half.
        const std::array<std::pair<int, bool>, 2> halves = {{{claim.highByte, true}, {claim.lowByte, false}}};
        for (const auto &[byte, high] : halves) {
            if (byte <= claim.size)
                continue;
            if (claim.source == Source::ClientSdo) {
                add(Severity::Error, claim.file, claim.row,
                    TableText(high ? HighByteBeyondObjectEntry : LowByteBeyondObjectEntry,
                              {number(byte), number(claim.size)}));
            } else {
                const int frame = claim.source == Source::Emergency ? EmergencyEntry
                    : claim.source == Source::ReceivePdo            ? ReceivePdoEntry
                                                                    : TransmitPdoEntry;
                add(Severity::Error, claim.file, claim.row,
                    TableText(high ? HighHalfBeyondFrameEntry : LowHalfBeyondFrameEntry,
                              {registerName(claim.registerNumber), number(byte), number(claim.size), entry(frame),
                               number(claim.frameRow)}));
            }
        }
    }
}

void ConfigurationReport::checkFrameBytesUsedTwice()
{
    // Emergency entries are left out on purpose: the compile gives a byte that several
    // registers share one identifier, so the device keeps one copy of it.
    QHash<QString, const RegisterClaim *> firstUse;
    for (const RegisterClaim &claim : m_claims.claims()) {
        if (claim.source != Source::ReceivePdo && claim.source != Source::TransmitPdo)
            continue;
        const std::array<std::pair<int, bool>, 2> halves = {{{claim.highByte, true}, {claim.lowByte, false}}};
        for (const auto &[byte, high] : halves) {
            if (byte == 0)
                continue;
            const QString key
                = QStringLiteral("%1/%2/%3/%4").arg(int(claim.source)).arg(claim.pdoNumber).arg(int(high)).arg(byte);
            const RegisterClaim *earlier = firstUse.value(key);
            if (!earlier) {
                firstUse.insert(key, &claim);
                continue;
            }
            const TableText use(high ? HighHalfByteTwiceEntry : LowHalfByteTwiceEntry,
                                {number(byte),
                                 entry(claim.source == Source::ReceivePdo ? ReceivePdoEntry : TransmitPdoEntry),
                                 number(claim.pdoNumber), registerName(claim.registerNumber),
                                 registerName(earlier->registerNumber), rowPlace(earlier->file, earlier->row)});
            if (claim.source == Source::ReceivePdo) {
                // The device copies the byte into both registers; more likely a slip.
                add(Severity::Warning, claim.file, claim.row, use);
            } else {
                // Two registers write one byte of the frame: it carries whichever was written last.
                add(Severity::Error, claim.file, claim.row, TableText(FrameCarriesLastEntry, {use}));
            }
        }
    }
}

void ConfigurationReport::checkGatewayNode()
{
    const std::optional<int> gateway = m_claims.gatewayNodeId();
    if (!gateway)
        return;
    for (const RegisterClaim &claim : m_claims.claims()) {
        // The gateway would send its SDO requests to itself, and no server answers.
        if (claim.source == Source::ClientSdo && claim.node == *gateway) {
            add(Severity::Error, claim.file, claim.row, TableText(GatewayOwnNodeEntry, {number(claim.node)}));
        }
    }
}

void ConfigurationReport::checkCobIds(const ProjectFileSet &files)
{
    QList<CobIdUse> uses;
    const auto collect = [&](File::File file, CobIdUse::Kind kind, const auto &rows, auto field, int base) {
        for (const auto &row : rows) {
            if (const std::optional<int> value = fileNumber(row.*field))
                uses.append({base + *value, kind, File::fileName(file), row.row});
        }
    };
    collect(File::RpdoDef, CobIdUse::ReceivePdo, TableRows::receivePdo(files.root(File::RpdoDef)),
            &ReceivePdoRow::cobId, 0);
    collect(File::TransmitPdo, CobIdUse::TransmitPdo, TableRows::transmitPdo(files.root(File::TransmitPdo)),
            &TransmitPdoRow::cobId, 0);
    // An emergency message goes out on 0x80 + node, node guarding on 0x700 + node.
    collect(File::EmcyDef, CobIdUse::Emergency, TableRows::emergency(files.root(File::EmcyDef)),
            &EmergencyRow::deviceId, 0x80);
    collect(File::NodeGuard, CobIdUse::NodeGuarding, TableRows::nodeGuard(files.root(File::NodeGuard)),
            &NodeGuardRow::deviceId, 0x700);
    std::stable_sort(uses.begin(), uses.end(), [](const CobIdUse &a, const CobIdUse &b) { return a.cobId < b.cobId; });

    qsizetype groupStart = 0;
    for (qsizetype i = 0; i < uses.size(); ++i) {
        const CobIdUse &use = uses.at(i);
        if (uses.at(groupStart).cobId != use.cobId)
            groupStart = i;
        for (qsizetype j = groupStart; j < i; ++j) {
            const CobIdUse &earlier = uses.at(j);
            std::optional<Severity> severity;
            if (earlier.kind == use.kind) {
                // One node sends several emergency codes on its one COB-ID, and the node
                // guarding table may name a node twice: both intended. Two receive PDO rows
                // on one frame both receive it, but that is more likely a copied row.
                if (use.kind == CobIdUse::ReceivePdo)
                    severity = Severity::Warning;
                else if (use.kind == CobIdUse::TransmitPdo)
                    severity = Severity::Error;
            } else {
                // Two kinds of message on one identifier: receivers cannot tell them apart.
                severity = Severity::Error;
            }
            if (!severity)
                continue;
            add(*severity, use.file, use.row,
                TableText(CobIdTwiceEntry,
                          {hex(use.cobId), kindName(use.kind), kindName(earlier.kind), literal(earlier.file),
                           number(earlier.row)}));
            // One finding per row, naming the first row it collides with.
            break;
        }
    }
}

void ConfigurationReport::checkNarrowedValues(const ProjectFileSet &files)
{
    // The device gets another value than the file holds: an error. Registers are
    // checked through their claims, so the same value is not reported twice.
    for (const RegisterClaim &claim : m_claims.claims()) {
        if (claim.writtenValue != claim.registerNumber) {
            add(Severity::Error, claim.file, claim.row,
                TableText(RegisterNarrowedEntry, {number(claim.writtenValue), registerName(claim.registerNumber)}));
        }
    }

    const bool packed = m_claims.deviceType() == DeviceWithoutEthernet;
    const QString image = packed ? BankBinLayout::FileName.toString() : Esp32Layout::Bank2FileName.toString();
    // Each table's fields in the image of the configuration's device.
    using Fields = std::span<const ImageField>;
    const auto fields
        = [packed](Fields packedFields, Fields esp32Fields) { return packed ? packedFields : esp32Fields; };
    namespace Packed = BankBinLayout;
    namespace Esp32 = Esp32Layout::Entry;
    const auto check = [&](File::File file, int row, const ImageField &field, const QString &text) {
        const std::optional<int> value = fileNumber(text);
        const qint64 largest = (qint64(1) << (8 * field.width)) - 1;
        if (!value || (*value >= 0 && *value <= largest))
            return;
        m_findings.append({Severity::Error,
                           File::fileName(file),
                           row,
                           TableText(FieldNarrowedEntry,
                                     {literal(field.name.toString()), number(*value), number(field.width),
                                      literal(image), number(quint32(*value) & quint32(largest))}),
                           field.name.toString(),
                           {}});
    };
    const QList<QStringView> registerAttributes = {ClientSdoFile::Address, TransmitPdoFile::AddressStart};
    const auto checkTable = [&](File::File file, const auto &rows, Fields tableFields) {
        for (const auto &row : rows) {
            for (const ImageField &field : tableFields) {
                if (!registerAttributes.contains(field.name))
                    check(file, row.row, field, row.text(field.name));
            }
        }
    };
    checkTable(File::Sdo, TableRows::clientSdo(files.root(File::Sdo)), fields(Packed::SdoRecordFields, Esp32::Sdo));
    checkTable(File::RpdoDef, TableRows::receivePdo(files.root(File::RpdoDef)),
               fields(Packed::ReceivePdoRecordFields, Esp32::ReceivePdo));
    checkTable(File::TransmitPdo, TableRows::transmitPdo(files.root(File::TransmitPdo)),
               fields(Packed::TransmitPdoRecordFields, Esp32::TransmitPdo));
    checkTable(File::NodeGuard, TableRows::nodeGuard(files.root(File::NodeGuard)),
               fields(Packed::NodeGuardingRecordFields, Esp32::NodeGuarding));
    checkTable(File::EmcyDef, TableRows::emergency(files.root(File::EmcyDef)),
               fields(PackedEmergencyFields, Esp32::Emergency));
    if (packed) {
        // The receive PDO mapping's record, from its rows as written.
        const MappingRows rows = MappingRows::read(receivePdoMapping(), files.root(File::SdoPdo));
        const auto &[index, pdo, bytes] = BankBinLayout::ReceivePdoMappingRecordFields;
        for (const MappingRow &row : rows.registers) {
            check(File::SdoPdo, row.position, pdo, row.frameText);
            check(File::SdoPdo, row.position, bytes, row.bytesText);
        }
    }
}

void ConfigurationReport::checkCompile(const ProjectFileSet &files)
{
    // The compile of "Update Device", in memory. bank.bin comes first whatever the
    // device, and what stops it stops the whole compile; beyond that, what the
    // compile of the configuration's own device would show means the device does not
    // get what the files say.
    using DiagnosticSeverity = CompileDiagnostic::Severity;
    const bool packed = m_claims.deviceType() == DeviceWithoutEthernet;
    const QString bankBin = BankBinLayout::FileName.toString();
    CompileDiagnostics packedDiagnostics;
    const std::optional<QByteArray> bank = BankBinCompiler(files, packedDiagnostics).Compile_Bank_Bin();
    if (packed && bank && bank->size() > OutputBuilder::DeviceConfigurationAreaSize) {
        add(Severity::Error, bankBin, 0,
            TableText(ImageTooLongEntry, {number(bank->size()), number(OutputBuilder::DeviceConfigurationAreaSize)}));
    }
    for (const CompileDiagnostic &diagnostic : packedDiagnostics.all()) {
        if (diagnostic.cause == CompileDiagnostic::Cause::MissingFile)
            m_missingFiles.append({Severity::Warning, diagnostic.file, 0, literal(diagnostic.text)});
        else if (diagnostic.severity != DiagnosticSeverity::Note)
            addCompileFinding(bankBin, diagnostic);
    }
    if (!packed) {
        CompileDiagnostics esp32Diagnostics;
        Esp32Banks(files, esp32Diagnostics).Compile_Bank_ESP32();
        for (const CompileDiagnostic &diagnostic : esp32Diagnostics.all()) {
            if (diagnostic.severity != DiagnosticSeverity::Note)
                addCompileFinding(Esp32Layout::Bank2FileName.toString(), diagnostic);
        }
        return;
    }
    const int conversionErrors
        = packedDiagnostics.count(DiagnosticSeverity::Note, CompileDiagnostic::Cause::NotANumber);
    if (conversionErrors > 0) {
        add(Severity::Error, bankBin, 0,
            TableText(NotNumbersEntry, {number(conversionErrors), literal(ConversionErrorMessage.toString())}));
    }
}

void ConfigurationReport::add(Severity severity, const QString &file, int row, const TableText &sentence)
{
    m_findings.append({severity, file, row, sentence});
}

void ConfigurationReport::addCompileFinding(const QString &image, const CompileDiagnostic &diagnostic)
{
    // The diagnostic names the project file and row it stops on, where it has them,
    // so a script finds them without reading the sentence.
    const QString file = diagnostic.file.isEmpty() ? image : diagnostic.file;
    m_findings.append({Severity::Error, file, diagnostic.row, literal(diagnostic.text), {}, image});
}

} // namespace Tessaly
