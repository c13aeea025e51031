#include "tessaly/report/ConfigurationReport.h"

#include "tessaly/mapping/MappingRows.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/output/BankBinCompiler.h"
#include "tessaly/output/Esp32Banks.h"
#include "tessaly/output/ImageLayout.h"
#include "tessaly/output/IntegerConversion.h"
#include "tessaly/output/OutputBuilder.h"
#include "tessaly/project/ProjectFileNames.h"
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

QString registerName(int number)
{
    return QStringLiteral("register %1 (0x%2)")
        .arg(number)
        .arg(QString::number(number, 16).toUpper().rightJustified(4, u'0'));
}

QString hex(int value)
{
    return u"0x" + QString::number(value, 16).toUpper();
}

// "the receive PDO (sdopdo.xml row 2)"
QString origin(const RegisterClaim &claim)
{
    return QStringLiteral("the %1 (%2)").arg(RegisterClaim::sourceName(claim.source), claim.place());
}

// The emergency record of the packed image, by the attributes its fields come from.
constexpr std::array<ImageField, 3> PackedEmergencyFields = {{
    {EmergencyFile::DeviceId, 0, 1},
    {EmergencyFile::ErrorCode, 1, 2},
    {EmergencyFile::ErrorRegister, 3, 1},
}};

struct NarrowedTable
{
    File::File file;
    std::span<const ImageField> fields;
};

// A COB-ID that a row of a table puts on the bus.
struct CobIdUse
{
    enum Kind { ReceivePdo, TransmitPdo, Emergency, NodeGuarding };
    int cobId;
    Kind kind;
    QString file;
    int row;
};

QString kindName(CobIdUse::Kind kind)
{
    switch (kind) {
    case CobIdUse::ReceivePdo:
        return QStringLiteral("receive PDO");
    case CobIdUse::TransmitPdo:
        return QStringLiteral("transmit PDO");
    case CobIdUse::Emergency:
        return QStringLiteral("emergency entry");
    case CobIdUse::NodeGuarding:
        return QStringLiteral("node guarding");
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
            report.add(Severity::Error, File::fileName(file), 0, document.error());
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
        const qsizetype position = fileOrder.indexOf(finding.file);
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
            const QString name = registerName(claim.registerNumber);
            const Role first = earlier.role();
            const Role second = claim.role();
            if (first == Role::Filled && second == Role::Filled) {
                // Two writers on the CAN side: the master reads whichever came last.
                add(Severity::Error, claim.file, claim.row,
                    QStringLiteral("%1 is filled both by %2 and by %3: it holds whichever value arrives last")
                        .arg(name, origin(earlier), origin(claim)));
            } else if (first == Role::Sent && second == Role::Sent) {
                // The master's one write goes out in two frames; the dialogs refuse this,
                // so it is a hand edit, but the device copes with it.
                add(Severity::Warning, claim.file, claim.row,
                    QStringLiteral("%1 is sent both by %2 and by %3: one write goes out in two frames")
                        .arg(name, origin(earlier), origin(claim)));
            } else if (first == Role::Command || second == Role::Command) {
                const RegisterClaim &other = first == Role::Command ? claim : earlier;
                if (other.role() == Role::Filled) {
                    // A value from the CAN side would start the CANopen network.
                    add(Severity::Error, claim.file, claim.row,
                        QStringLiteral("%1 carries the CANopen start command and is filled by %2: a value from the "
                                       "CAN side would start the network")
                            .arg(name, origin(other)));
                } else {
                    // Writing the start command also sends the frame; rarely what was meant.
                    add(Severity::Warning, claim.file, claim.row,
                        QStringLiteral("%1 carries the CANopen start command and is sent by %2: the command "
                                       "also goes out in that frame")
                            .arg(name, origin(other)));
                }
            } else {
                // A register filled from the CAN side and sent again: the value echoes back
                // onto the bus, and the master's writes are overwritten.
                const RegisterClaim &sent = first == Role::Sent ? earlier : claim;
                const RegisterClaim &filled = first == Role::Sent ? claim : earlier;
                add(Severity::Error, claim.file, claim.row,
                    QStringLiteral("%1 is sent by %2 and filled by %3: a value written from the CAN side would be "
                                   "sent back out")
                        .arg(name, origin(sent), origin(filled)));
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
        const std::array<std::pair<int, QString>, 2> halves
            = {{{claim.highByte, QStringLiteral("high")}, {claim.lowByte, QStringLiteral("low")}}};
        for (const auto &[byte, half] : halves) {
            if (byte <= claim.size)
                continue;
            if (claim.source == Source::ClientSdo) {
                add(Severity::Error, claim.file, claim.row,
                    QStringLiteral("%1 Byte %2 names a byte beyond the object's NByte %3")
                        .arg(half == u"high" ? QStringLiteral("Hi") : QStringLiteral("Lo"))
                        .arg(byte)
                        .arg(claim.size));
            } else {
                const QString frame = claim.source == Source::Emergency ? QStringLiteral("emergency entry")
                    : claim.source == Source::ReceivePdo                ? QStringLiteral("receive PDO")
                                                                        : QStringLiteral("transmit PDO");
                add(Severity::Error, claim.file, claim.row,
                    QStringLiteral("the %1 half of %2 takes byte %3, beyond the %4 bytes of %5 %6")
                        .arg(half, registerName(claim.registerNumber))
                        .arg(byte)
                        .arg(claim.size)
                        .arg(frame)
                        .arg(claim.frameRow));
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
        const std::array<std::pair<int, QString>, 2> halves
            = {{{claim.highByte, QStringLiteral("high")}, {claim.lowByte, QStringLiteral("low")}}};
        for (const auto &[byte, half] : halves) {
            if (byte == 0)
                continue;
            const QString key
                = QStringLiteral("%1/%2/%3/%4").arg(int(claim.source)).arg(claim.pdoNumber).arg(half).arg(byte);
            const RegisterClaim *earlier = firstUse.value(key);
            if (!earlier) {
                firstUse.insert(key, &claim);
                continue;
            }
            const QString use = QStringLiteral("byte %1 of %2 %3 fills the %4 half of %5 and also of %6 on %7")
                                    .arg(byte)
                                    .arg(claim.source == Source::ReceivePdo ? QStringLiteral("receive PDO")
                                                                            : QStringLiteral("transmit PDO"))
                                    .arg(claim.pdoNumber)
                                    .arg(half, registerName(claim.registerNumber),
                                         registerName(earlier->registerNumber), earlier->place());
            if (claim.source == Source::ReceivePdo) {
                // The device copies the byte into both registers; more likely a slip.
                add(Severity::Warning, claim.file, claim.row, use);
            } else {
                // Two registers write one byte of the frame: it carries whichever was written last.
                add(Severity::Error, claim.file, claim.row,
                    use + QStringLiteral(": the frame carries whichever was written last"));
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
            add(Severity::Error, claim.file, claim.row,
                QStringLiteral("Device ID %1 is the gateway's own CANopen node ID").arg(claim.node));
        }
    }
}

void ConfigurationReport::checkCobIds(const ProjectFileSet &files)
{
    QList<CobIdUse> uses;
    const auto collect = [&](File::File file, CobIdUse::Kind kind, const QString &attribute, int base) {
        const QList<QDomElement> rows = files.rows(file);
        for (int i = 0; i < int(rows.size()); ++i) {
            if (const std::optional<int> value = fileNumber(rows.at(i).attribute(attribute)))
                uses.append({base + *value, kind, File::fileName(file), i + 1});
        }
    };
    collect(File::RpdoDef, CobIdUse::ReceivePdo, ReceivePdoFile::CobId.toString(), 0);
    collect(File::TransmitPdo, CobIdUse::TransmitPdo, TransmitPdoFile::CobId.toString(), 0);
    // An emergency message goes out on 0x80 + node, node guarding on 0x700 + node.
    collect(File::EmcyDef, CobIdUse::Emergency, EmergencyFile::DeviceId.toString(), 0x80);
    collect(File::NodeGuard, CobIdUse::NodeGuarding, NodeGuardFile::DeviceId.toString(), 0x700);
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
                QStringLiteral("COB-ID %1 of this %2 is also used by the %3 of %4 row %5")
                    .arg(hex(use.cobId), kindName(use.kind), kindName(earlier.kind), earlier.file)
                    .arg(earlier.row));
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
                QStringLiteral("register %1 does not fit 16 bits and becomes %2")
                    .arg(claim.writtenValue)
                    .arg(registerName(claim.registerNumber)));
        }
    }

    const bool packed = m_claims.deviceType() == DeviceWithoutEthernet;
    const QString image = packed ? BankBinLayout::FileName.toString() : Esp32Layout::Bank2FileName.toString();
    std::vector<NarrowedTable> tables;
    if (packed) {
        using namespace BankBinLayout;
        tables = {{File::Sdo, SdoRecordFields},
                  {File::RpdoDef, ReceivePdoRecordFields},
                  {File::TransmitPdo, TransmitPdoRecordFields},
                  {File::NodeGuard, NodeGuardingRecordFields},
                  {File::EmcyDef, PackedEmergencyFields}};
    } else {
        using namespace Esp32Layout;
        tables = {{File::Sdo, Entry::Sdo},
                  {File::RpdoDef, Entry::ReceivePdo},
                  {File::TransmitPdo, Entry::TransmitPdo},
                  {File::NodeGuard, Entry::NodeGuarding},
                  {File::EmcyDef, Entry::Emergency}};
    }
    const auto check = [&](File::File file, int row, const ImageField &field, const QString &text) {
        const std::optional<int> value = fileNumber(text);
        const qint64 largest = (qint64(1) << (8 * field.width)) - 1;
        if (!value || (*value >= 0 && *value <= largest))
            return;
        add(Severity::Error, File::fileName(file), row,
            QStringLiteral("%1 %2 does not fit the %3-byte field of %4 and is stored as %5")
                .arg(field.name.toString())
                .arg(*value)
                .arg(field.width)
                .arg(image)
                .arg(quint32(*value) & quint32(largest)));
    };
    const QList<QStringView> registerAttributes = {ClientSdoFile::Address, TransmitPdoFile::AddressStart};
    for (const NarrowedTable &table : tables) {
        const QList<QDomElement> rows = files.rows(table.file);
        for (int i = 0; i < int(rows.size()); ++i) {
            for (const ImageField &field : table.fields) {
                if (!registerAttributes.contains(field.name))
                    check(table.file, i + 1, field, rows.at(i).attribute(field.name.toString()));
            }
        }
    }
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
            QStringLiteral("the image would be %1 bytes long, but the device without Ethernet port holds only %2 "
                           "bytes of configuration")
                .arg(bank->size())
                .arg(OutputBuilder::DeviceConfigurationAreaSize));
    }
    for (const CompileDiagnostic &diagnostic : packedDiagnostics.all()) {
        if (diagnostic.cause == CompileDiagnostic::Cause::MissingFile)
            m_missingFiles.append({Severity::Warning, diagnostic.file, 0, diagnostic.text});
        else if (diagnostic.severity != DiagnosticSeverity::Note)
            add(Severity::Error, bankBin, 0, diagnostic.text);
    }
    if (!packed) {
        CompileDiagnostics esp32Diagnostics;
        Esp32Banks(files, esp32Diagnostics).Compile_Bank_ESP32();
        for (const CompileDiagnostic &diagnostic : esp32Diagnostics.all()) {
            if (diagnostic.severity != DiagnosticSeverity::Note)
                add(Severity::Error, Esp32Layout::Bank2FileName.toString(), 0, diagnostic.text);
        }
        return;
    }
    const int conversionErrors
        = packedDiagnostics.count(DiagnosticSeverity::Note, CompileDiagnostic::Cause::NotANumber);
    if (conversionErrors > 0) {
        add(Severity::Error, bankBin, 0,
            QStringLiteral("%1 values are not numbers and are stored as 0xFFFF (\"%2\")")
                .arg(conversionErrors)
                .arg(ConversionErrorMessage.toString()));
    }
}

void ConfigurationReport::add(Severity severity, const QString &file, int row, const QString &text)
{
    m_findings.append({severity, file, row, text});
}

} // namespace Tessaly
