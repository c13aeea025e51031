/*
 * Collects the register claims of a project into one sorted list. read takes the device type from
 * the settings first, since it decides which readers run and how they treat the end of a table, a
 * missing register and the enable text. The readers fill a RegisterClaim from a row, joined with
 * the frame it refers to where there is one, and hand it with the register's text to add, the
 * single place where that text is narrowed to a register and the claim appended. The final sort
 * puts the claims on one register side by side.
 */
#include "tessaly/registers/RegisterClaims.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/mapping/EmergencyMapping.h"
#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingRows.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/mapping/TransmitPdoMapping.h"
#include "tessaly/output/IntegerConversion.h"
#include "tessaly/project/ParGenTexts.h"
#include "tessaly/project/TableRows.h"
#include "tessaly/settings/DeviceType.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Tessaly {

namespace {

using File = ProjectFileSet;
using Source = RegisterClaim::Source;
using Direction = RegisterClaim::Direction;

// Callers pass -1 for the claim's "has none", so text that is no number shows up as a missing
// value instead of as 0.
int numberOr(const QString &text, int defaultValue)
{
    return fileNumber(text).value_or(defaultValue);
}

// A frame of a PDO or emergency table, as the mappings refer to it by position.
struct Frame
{
    int cobId;
    int dimension;
    QString mnemonic;
};

// Keeps every row, even one with unreadable numbers, because the mappings refer to frames by
// position: dropping a row would shift the frames after it.
template<typename Row> QList<Frame> pdoFrames(const QList<Row> &rows)
{
    QList<Frame> frames;
    // A dimension that is not a number offers 8 bytes, as in the mapping editor.
    for (const Row &row : rows)
        frames.append({numberOr(row.cobId, -1), numberOr(row.dimension, 8), row.mnemonic});
    return frames;
}

QList<Frame> pdoFrames(const ProjectFileSet &files, File::File table)
{
    if (table == File::RpdoDef)
        return pdoFrames(TableRows::receivePdo(files.root(table)));
    return pdoFrames(TableRows::transmitPdo(files.root(table)));
}

} // namespace

std::optional<int> fileNumber(const QString &text)
{
    // Text that is no number gives nothing rather than a default, so that callers can tell it from
    // a real 0.
    return parseStrictInteger(text.trimmed());
}

RegisterClaims RegisterClaims::read(const ProjectFileSet &files)
{
    RegisterClaims result;
    const ParGenTexts settings = ParGenTexts::read(files.root(File::ParGen));
    // Has to be set before the readers are called, as they look at m_deviceType.
    result.m_deviceType = ParseIntegerText(settings.deviceType.text, DeviceWithoutEthernet);
    if (files.exists(File::ParGen))
        result.m_gatewayNodeId = fileNumber(settings.canId.text);

    result.readClientSdo(files);
    result.readPdoMapping(files,
                          {.table = File::RpdoDef,
                           .mapping = File::SdoPdo,
                           .description = receivePdoMapping(),
                           .source = Source::ReceivePdo,
                           .direction = Direction::ReadOnly});
    result.readEmergencyMapping(files);
    // Just one of the two is read; taking both would list registers that the device of this type
    // does not use for its transmit PDOs.
    if (result.m_deviceType == DeviceWithoutEthernet)
        result.readTransmitPdoRanges(files);
    else
        result.readPdoMapping(files,
                              {.table = File::TransmitPdo,
                               .mapping = File::TransmitPdoDefine,
                               .description = transmitPdoMapping(),
                               .source = Source::TransmitPdo,
                               .direction = Direction::Write});
    result.readSettings(files, settings);
    // Stable, so that claims on the same register stay in the order of the reader calls above.
    std::stable_sort(
        result.m_claims.begin(), result.m_claims.end(),
        [](const RegisterClaim &a, const RegisterClaim &b) { return a.registerNumber < b.registerNumber; });
    return result;
}

void RegisterClaims::readClientSdo(const ProjectFileSet &files)
{
    for (const ClientSdoRow &row : TableRows::clientSdo(files.root(File::Sdo))) {
        // The packed image ends the table at an empty access byte.
        if (m_deviceType == DeviceWithoutEthernet && row.endsPackedTable())
            break;
        const ClientSdoAccess access = row.unpackedAccess();
        RegisterClaim claim;
        claim.source = Source::ClientSdo;
        claim.direction = access.readWrite ? Direction::ReadWrite : Direction::ReadOnly;
        claim.file = File::fileName(File::Sdo);
        claim.row = row.row;
        claim.mnemonic = row.mnemonic;
        claim.node = numberOr(row.deviceId, -1);
        claim.index = numberOr(row.index, -1);
        claim.subindex = numberOr(row.subIndex, -1);
        claim.size = numberOr(row.byteCount, -1);
        claim.highByte = access.highByte;
        claim.lowByte = access.lowByte;
        add(claim, row.address);
    }
}

void RegisterClaims::readPdoMapping(const ProjectFileSet &files, const PdoMappingLayout &layout)
{
    const QList<Frame> frames = pdoFrames(files, layout.table);
    const MappingRows rows = MappingRows::read(layout.description, files.root(layout.mapping));
    for (const MappingRow &row : rows.registers) {
        // Frames count from 1, so 0 or a number beyond the table names none. The check also keeps
        // the at() below inside the list.
        if (row.frame < 1 || row.frame > frames.size())
            continue;
        const Frame &frame = frames.at(row.frame - 1);
        RegisterClaim claim;
        claim.source = layout.source;
        claim.direction = layout.direction;
        claim.file = File::fileName(layout.mapping);
        claim.row = row.position;
        claim.mnemonic = frame.mnemonic;
        claim.cobId = frame.cobId;
        claim.size = frame.dimension;
        claim.pdoNumber = row.frame;
        claim.frameRow = row.frame;
        claim.highByte = row.reg.HiPart;
        claim.lowByte = row.reg.LoPart;
        // A mapping without this column leaves the claim at its default, false.
        if (layout.description.hasSendOnWrite())
            claim.sendOnWrite = row.reg.Write != 0;
        add(claim, row.reg.Ind_Mod);
    }
}

void RegisterClaims::readEmergencyMapping(const ProjectFileSet &files)
{
    // The emergency table gives no dimension to read here, so its claims share this size.
    constexpr int EmergencyBytes = 5;
    const QList<EmergencyRow> entries = TableRows::emergency(files.root(File::EmcyDef));
    // The mapping file nests its registers under one element per entry; its rows are
    // the registers, numbered through the file as the other mapping files number theirs.
    const MappingRows rows = MappingRows::read(emergencyMapping(), files.root(File::EmcyWord));
    for (const MappingRow &row : rows.registers) {
        // The first register beyond the last entry ends the reading, where the PDO mappings just
        // skip the row; this counts on registers that come in the order of their entries.
        if (row.frame > entries.size())
            break;
        const EmergencyRow &entry = entries.at(row.frame - 1);
        RegisterClaim claim;
        claim.source = Source::Emergency;
        claim.direction = Direction::ReadOnly;
        claim.file = File::fileName(File::EmcyWord);
        claim.row = row.registerRow;
        claim.mnemonic = entry.mnemonic;
        claim.node = numberOr(entry.deviceId, -1);
        claim.errorCode = numberOr(entry.errorCode, -1);
        claim.size = EmergencyBytes;
        claim.frameRow = row.frame;
        claim.highByte = row.reg.HiPart;
        claim.lowByte = row.reg.LoPart;
        add(claim, row.reg.Ind_Mod);
    }
}

void RegisterClaims::readTransmitPdoRanges(const ProjectFileSet &files)
{
    for (const TransmitPdoRow &row : TableRows::transmitPdo(files.root(File::TransmitPdo))) {
        const std::optional<int> start = fileNumber(row.addressStart);
        // Such a row claims nothing, but the rows after it still count.
        if (!start)
            continue;
        // A frame of d bytes fills (d + 1) / 2 registers, two bytes each.
        const int dimension = numberOr(row.dimension, 8);
        // The clamp bounds the loop for a dimension that a classic CAN frame cannot have: 12
        // counts as 8 and gives 4 registers, a negative one gives none. claim.size still keeps the
        // number from the file.
        const int registers = (std::clamp(dimension, 0, 8) + 1) / 2;
        for (int k = 0; k < registers; ++k) {
            RegisterClaim claim;
            claim.source = Source::TransmitPdoRange;
            claim.direction = Direction::Write;
            claim.file = File::fileName(File::TransmitPdo);
            claim.row = row.row;
            claim.mnemonic = row.mnemonic;
            claim.cobId = numberOr(row.cobId, -1);
            claim.size = dimension;
            claim.pdoNumber = row.row;
            claim.frameRow = row.row;
            // With start 100 and dimension 5 there are 3 registers: 100 takes bytes 1 and 2, 101
            // takes bytes 3 and 4, and 102 takes byte 5 alone, since byte 6 lies past the frame
            // and becomes 0.
            claim.firstByte = 2 * k + 1;
            claim.secondByte = 2 * k + 2 <= dimension ? 2 * k + 2 : 0;
            // Added in 64 bits, so that a start near the top of int does not overflow. A range
            // that runs past 65535 goes on at 0 once add has narrowed it: start 65535 with 4 bytes
            // claims 65535 and 0.
            add(claim, QString::number(qint64(*start) + k));
        }
    }
}

void RegisterClaims::readSettings(const ProjectFileSet &files, const ParGenTexts &settings)
{
    // Without the file nothing is claimed, not even the default registers.
    if (!files.exists(File::ParGen))
        return;
    const bool packed = m_deviceType == DeviceWithoutEthernet;
    // The packed image reads a missing register as 0, the ESP32 block takes its own defaults.
    const auto registerText = [packed](const ParGenText &value, int esp32Default) {
        return value.present ? value.text : QString::number(packed ? 0 : esp32Default);
    };

    const QString &enable = settings.nodeGuardEnable.text;
    // The packed device accepts the text in upper or lower case, the other one only as "true".
    if (packed ? enable.toLower() == u"true" : enable == u"true") {
        const std::array<const ParGenText *, 2> registers = {&settings.guardRegister1, &settings.guardRegister2};
        for (int i = 0; i < 2; ++i) {
            RegisterClaim claim;
            claim.source = Source::NodeState;
            claim.direction = Direction::ReadOnly;
            claim.file = File::fileName(File::ParGen);
            // row stays 0, as a setting has none, so frameRow is what tells the two registers
            // apart. When both are missing they fall on 12 and 13, or both on 0 for the packed
            // image.
            claim.frameRow = i + 1;
            add(claim, registerText(*registers[i], 12 + i));
        }
    }

    if (settings.startOnModbus.text == u"true") {
        RegisterClaim claim;
        claim.source = Source::StartCommand;
        claim.direction = Direction::Write;
        claim.file = File::fileName(File::ParGen);
        add(claim, registerText(settings.startRegister, 11));
    }
}

void RegisterClaims::add(RegisterClaim claim, const QString &registerText)
{
    // A register that is not a number reaches no register of the device.
    const std::optional<int> value = fileNumber(registerText);
    if (!value)
        return;
    // The number from the file is kept beside the narrowed one so that a difference can still be
    // seen: 65546 becomes register 10, and -1 becomes 65535.
    claim.writtenValue = *value;
    claim.registerNumber = *value & 0xFFFF;
    m_claims.append(std::move(claim));
}

} // namespace Tessaly
