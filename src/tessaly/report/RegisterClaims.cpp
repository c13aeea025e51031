/*
 * Collects the device registers a configuration uses as one list of claims, sorted by register
 * number. read() takes the device type first, because later steps branch on it, then runs the
 * readers of the client SDO table, the mappings, the address ranges and the settings. Each reader
 * notes in a claim where the register was found and hands it to add(), which drops a claim without
 * a numeric register and appends the others to the shared list. Mapping rows name their frame by
 * its one-based position in a table, so that table is read along with them.
 */
#include "tessaly/report/RegisterClaims.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/mapping/EmergencyMapping.h"
#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingRows.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/mapping/TransmitPdoMapping.h"
#include "tessaly/output/IntegerConversion.h"
#include "tessaly/project/ProjectFileNames.h"
#include "tessaly/settings/DeviceType.h"
#include "tessaly/tables/ClientSdoTable.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Tessaly {

namespace {

using File = ProjectFileSet;
using Source = RegisterClaim::Source;
using Direction = RegisterClaim::Direction;

// Callers pass -1 to mark a number that could not be read, which keeps the claim in the list; a
// dimension falls back to 8 instead.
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

QList<Frame> pdoFrames(const ProjectFileSet &files, File::File table, const QString &cobId, const QString &dimension,
                       const QString &mnemonic)
{
    // Each table row yields a frame, even when its COB-ID is no number and becomes -1. Leaving a
    // row out would shift the positions behind it and tie mapping rows to the wrong frame.
    QList<Frame> frames;
    for (const QDomElement &row : files.rows(table)) {
        // A dimension that is not a number offers 8 bytes, as in the mapping editor.
        frames.append(
            {numberOr(row.attribute(cobId), -1), numberOr(row.attribute(dimension), 8), row.attribute(mnemonic)});
    }
    return frames;
}

} // namespace

// Spaces around the number are allowed, so " 12 " gives 12. Text that is no number gives no value
// instead of a default, which lets add() tell it from a real register 0.
std::optional<int> fileNumber(const QString &text)
{
    return parseStrictInteger(text.trimmed());
}

RegisterClaims RegisterClaims::read(const ProjectFileSet &files)
{
    RegisterClaims result;
    const QDomElement settings = files.root(File::ParGen);
    // Must be set before the readers run: it decides where the client SDO table ends, which
    // transmit PDO reader is used and which defaults the settings take.
    result.m_deviceType = ParseIntegerText(settings.firstChildElement(ParGenFile::DeviceType.toString()).text(), 0);
    if (files.exists(File::ParGen))
        result.m_gatewayNodeId = fileNumber(settings.firstChildElement(ParGenFile::CanId.toString()).text());

    result.readClientSdo(files);
    // The receive and transmit mappings share one reader; the layout carries what differs between
    // them, down to the attribute names of the table.
    result.readPdoMapping(files,
                          {.table = File::RpdoDef,
                           .cobId = ReceivePdoFile::CobId.toString(),
                           .dimension = ReceivePdoFile::Dimension.toString(),
                           .mnemonic = ReceivePdoFile::Mnemonic.toString(),
                           .mapping = File::SdoPdo,
                           .description = receivePdoMapping(),
                           .source = Source::ReceivePdo,
                           .direction = Direction::ReadOnly});
    result.readEmergencyMapping(files);
    // A device without Ethernet takes its transmit registers from the address start in the table
    // itself, the other types from the mapping file. Only one of the two readers runs, so a frame
    // is not claimed from both places.
    if (result.m_deviceType == DeviceWithoutEthernet)
        result.readTransmitPdoRanges(files);
    else
        result.readPdoMapping(files,
                              {.table = File::TransmitPdo,
                               .cobId = TransmitPdoFile::CobId.toString(),
                               .dimension = TransmitPdoFile::Dimension.toString(),
                               .mnemonic = TransmitPdoFile::Mnemonic.toString(),
                               .mapping = File::TransmitPdoDefine,
                               .description = transmitPdoMapping(),
                               .source = Source::TransmitPdo,
                               .direction = Direction::Write});
    result.readSettings(files);
    // The sort is stable, so claims on the same register stay in the order they were read: client
    // SDO, receive PDO, emergency, transmit PDO, then settings.
    std::stable_sort(
        result.m_claims.begin(), result.m_claims.end(),
        [](const RegisterClaim &a, const RegisterClaim &b) { return a.registerNumber < b.registerNumber; });
    return result;
}

void RegisterClaims::readClientSdo(const ProjectFileSet &files)
{
    const QString conf = ClientSdoFile::Access.toString();
    const QList<QDomElement> rows = files.rows(File::Sdo);
    for (int i = 0; i < int(rows.size()); ++i) {
        // Only an access attribute that is present but empty ends the table, and the rows behind
        // it then claim nothing. A row that lacks the attribute is still read.
        const QDomElement &row = rows.at(i);
        // The packed image ends the table at an empty access byte.
        if (m_deviceType == DeviceWithoutEthernet && row.hasAttribute(conf) && row.attribute(conf).isEmpty())
            break;
        // One attribute packs the transfer direction and the two byte positions, so it is unpacked
        // once and used for all three.
        const ClientSdoAccess access = ClientSdoAccess::unpack(row.attribute(conf));
        RegisterClaim claim;
        claim.source = Source::ClientSdo;
        claim.direction = access.readWrite ? Direction::ReadWrite : Direction::ReadOnly;
        claim.file = File::fileName(File::Sdo);
        // Rows count from 1 in a claim, while the loop counts from 0.
        claim.row = i + 1;
        claim.mnemonic = row.attribute(ClientSdoFile::Mnemonic.toString());
        claim.node = numberOr(row.attribute(ClientSdoFile::DeviceId.toString()), -1);
        claim.index = numberOr(row.attribute(ClientSdoFile::Index.toString()), -1);
        claim.subindex = numberOr(row.attribute(ClientSdoFile::SubIndex.toString()), -1);
        claim.size = numberOr(row.attribute(ClientSdoFile::ByteCount.toString()), -1);
        claim.highByte = access.highByte;
        claim.lowByte = access.lowByte;
        add(claim, row.attribute(ClientSdoFile::Address.toString()));
    }
}

void RegisterClaims::readPdoMapping(const ProjectFileSet &files, const PdoMappingLayout &layout)
{
    // All frames are read before the mapping, because a mapping row holds only a frame number; the
    // COB-ID, size and mnemonic of its claim come from the table.
    const QList<Frame> frames = pdoFrames(files, layout.table, layout.cobId, layout.dimension, layout.mnemonic);
    const MappingRows rows = MappingRows::read(layout.description, files.root(layout.mapping));
    for (const MappingRow &row : rows.registers) {
        // Frame numbers start at 1. With three frames in the table, a row for frame 0 or 4 is
        // passed over and the rows after it are still read.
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
        // Set only for mappings that have this flag; for the others the claim keeps its initial
        // value.
        if (layout.description.hasSendOnWrite())
            claim.sendOnWrite = row.reg.Write != 0;
        add(claim, row.reg.Ind_Mod);
    }
}

void RegisterClaims::readEmergencyMapping(const ProjectFileSet &files)
{
    // The size is the same for each emergency claim and is not read from the table.
    constexpr int EmergencyBytes = 5;
    const QList<QDomElement> entries = files.rows(File::EmcyDef);
    // The mapping file nests its registers under one element per entry; its rows are
    // the registers, numbered through the file as the other mapping files number theirs.
    const MappingRows rows = MappingRows::read(emergencyMapping(), files.root(File::EmcyWord));
    for (const MappingRow &row : rows.registers) {
        // Unlike in readPdoMapping(), a row whose frame lies past the last entry ends the reading,
        // and no later row is looked at.
        if (row.frame > entries.size())
            break;
        const QDomElement &entry = entries.at(row.frame - 1);
        RegisterClaim claim;
        claim.source = Source::Emergency;
        claim.direction = Direction::ReadOnly;
        claim.file = File::fileName(File::EmcyWord);
        // This is the register's own number through the file, while frameRow below keeps the entry
        // it belongs to.
        claim.row = row.registerRow;
        claim.mnemonic = entry.attribute(EmergencyFile::Mnemonic.toString());
        claim.node = numberOr(entry.attribute(EmergencyFile::DeviceId.toString()), -1);
        claim.errorCode = numberOr(entry.attribute(EmergencyFile::ErrorCode.toString()), -1);
        claim.size = EmergencyBytes;
        claim.frameRow = row.frame;
        claim.highByte = row.reg.HiPart;
        claim.lowByte = row.reg.LoPart;
        add(claim, row.reg.Ind_Mod);
    }
}

// Used for the device without Ethernet, where a frame names one start register and fills
// consecutive registers from there. Each register of the range becomes a claim of its own.
void RegisterClaims::readTransmitPdoRanges(const ProjectFileSet &files)
{
    const QList<QDomElement> rows = files.rows(File::TransmitPdo);
    for (int i = 0; i < int(rows.size()); ++i) {
        const QDomElement &row = rows.at(i);
        const std::optional<int> start = fileNumber(row.attribute(TransmitPdoFile::AddressStart.toString()));
        if (!start)
            continue;
        // A frame of d bytes fills (d + 1) / 2 registers, two bytes each.
        const int dimension = numberOr(row.attribute(TransmitPdoFile::Dimension.toString()), 8);
        // The clamp keeps a frame at four registers or fewer: a dimension of 5 gives 3, 12 gives
        // 4, and 0 or less gives none. The claim's size still shows the dimension as the table has
        // it.
        const int registers = (std::clamp(dimension, 0, 8) + 1) / 2;
        for (int k = 0; k < registers; ++k) {
            RegisterClaim claim;
            claim.source = Source::TransmitPdoRange;
            claim.direction = Direction::Write;
            claim.file = File::fileName(File::TransmitPdo);
            claim.row = i + 1;
            claim.mnemonic = row.attribute(TransmitPdoFile::Mnemonic.toString());
            claim.cobId = numberOr(row.attribute(TransmitPdoFile::CobId.toString()), -1);
            claim.size = dimension;
            claim.pdoNumber = i + 1;
            claim.frameRow = i + 1;
            // Bytes count from 1, and 0 means that the register has no second byte. A frame of 5
            // bytes starting at register 100 gives bytes 1 and 2 in 100, 3 and 4 in 101, and 5 and
            // 0 in 102.
            claim.firstByte = 2 * k + 1;
            claim.secondByte = 2 * k + 2 <= dimension ? 2 * k + 2 : 0;
            // The sum is formed in 64 bits, so a start close to the largest int cannot overflow
            // here.
            add(claim, QString::number(qint64(*start) + k));
        }
    }
}

void RegisterClaims::readSettings(const ProjectFileSet &files)
{
    // Without the settings file the defaults below must not turn into claims, so nothing is added.
    if (!files.exists(File::ParGen))
        return;
    const QDomElement root = files.root(File::ParGen);
    const bool packed = m_deviceType == DeviceWithoutEthernet;
    // The packed image reads a missing register as 0, the ESP32 block takes its own defaults.
    const auto registerText = [packed](const QDomElement &element, const QString &attribute, int esp32Default) {
        return element.hasAttribute(attribute) ? element.attribute(attribute)
                                               : QString::number(packed ? 0 : esp32Default);
    };

    const QDomElement nodeGuard = root.firstChildElement(ParGenFile::NodeGuarding.toString());
    const QString enable = nodeGuard.attribute(ParGenFile::Enable.toString());
    // The packed image accepts the word in any case, so "True" switches guarding on there; for the
    // other device types only "true" does.
    if (packed ? enable.toLower() == u"true" : enable == u"true") {
        const std::array<QString, 2> attributes
            = {ParGenFile::GuardRegister1.toString(), ParGenFile::GuardRegister2.toString()};
        // The two guard registers default to 12 and 13 on the ESP32 and to 0 in the packed image.
        // frameRow tells the two claims apart.
        for (int i = 0; i < 2; ++i) {
            RegisterClaim claim;
            claim.source = Source::NodeState;
            claim.direction = Direction::ReadOnly;
            claim.file = File::fileName(File::ParGen);
            claim.frameRow = i + 1;
            add(claim, registerText(nodeGuard, attributes[i], 12 + i));
        }
    }

    const QDomElement startOnModbus = root.firstChildElement(ParGenFile::StartOnModbus.toString());
    // Here the comparison is exact for both kinds of device. If no element follows, the sibling is
    // a null element without attributes, and the default register is claimed.
    if (startOnModbus.attribute(ParGenFile::Start.toString()) == u"true") {
        RegisterClaim claim;
        claim.source = Source::StartCommand;
        claim.direction = Direction::Write;
        claim.file = File::fileName(File::ParGen);
        // The register sits in the element written right after the first one of that name.
        add(claim, registerText(startOnModbus.nextSiblingElement(), ParGenFile::Address.toString(), 11));
    }
}

// The one place where claims enter the list. The reader has filled in everything but the register,
// which arrives as the file's text.
void RegisterClaims::add(RegisterClaim claim, const QString &registerText)
{
    // A register that is not a number reaches no register of the device.
    const std::optional<int> value = fileNumber(registerText);
    if (!value)
        return;
    // The number as written is kept beside the register it reaches, which is its low 16 bits:
    // 65537 claims register 1, and -1 claims 65535.
    claim.writtenValue = *value;
    claim.registerNumber = *value & 0xFFFF;
    m_claims.append(std::move(claim));
}

} // namespace Tessaly
