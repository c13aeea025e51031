/*
 * Holds the communication settings between the settings file and their window. fromDocument() lays
 * the values found in the file over the defaults, validate() checks them and returns the first
 * message that applies, and toXml() turns them back into the file's text for save(). Numbers typed
 * by the user stay text all the way, so a wrong entry survives until validate() can name it, while
 * choices from a list are held as integers. Reading and writing must agree on the flag texts and
 * on the CANopen baud rate, which the file stores as a number without its unit.
 */
#include "tessaly/settings/CommunicationSettings.h"

#include "tessaly/common/AtomicWrite.h"
#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/common/ProjectXmlWriter.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ParGenTexts.h"
#include "tessaly/project/ProjectFileNames.h"

namespace Tessaly {

namespace {

// Each setting is read by itself: whatever is missing keeps that setting's default
// and leaves the others alone.
void take(const ParGenText &value, QString &setting)
{
    // Present but empty still counts as present: the empty text replaces the default, and
    // validate() gets to see it.
    if (value.present)
        setting = value.text;
}

void takeIndex(const ParGenText &value, int &setting)
{
    // The current value doubles as the fallback, so text that is no number leaves the setting as
    // it was.
    if (value.present)
        setting = ParseIntegerText(value.text, setting);
}

// A flag is set by exactly its "set" text and cleared by any other.
void takeFlag(const ParGenText &value, QStringView set, bool &setting)
{
    // The comparison is exact, so "True" clears a flag whose set text is "true". A missing flag
    // keeps its default.
    if (value.present)
        setting = value.text == set;
}

void takeIpBytes(const std::array<ParGenText, 4> &values, CommunicationSettings::IpBytes &bytes)
{
    // Each byte is taken separately, so an address with one missing part keeps the default for
    // that part alone.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        take(values[i], bytes[i]);
}

QString trueFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString oneZero(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

void writeIpBytes(ProjectXmlWriter &writer, const QString &prefix, const CommunicationSettings::IpBytes &bytes)
{
    // The file numbers the bytes from 1, so array index 0 goes into the element whose name is the
    // prefix followed by 1.
    for (int i = 0; i < 4; ++i)
        writer.textElement(prefix + QString::number(i + 1), bytes[std::size_t(i)]);
}

// One line of the table in validate(): the text must be a number from minimum to maximum, both
// included, or the string table entry messageEntry is returned. A line that does not apply is
// skipped unread.
struct RangeCheck
{
    bool applies;
    QStringView text;
    int minimum;
    int maximum;
    int messageEntry;
};

} // namespace

CommunicationSettings CommunicationSettings::defaults()
{
    return CommunicationSettings();
}

CommunicationSettings CommunicationSettings::fromDocument(const ProjectXmlDocument &document)
{
    // Only a missing document returns the plain defaults here. A caller that must report a reading
    // error has to look for it beforehand, as checkSettings() does.
    CommunicationSettings settings;
    if (document.status() == ProjectXmlDocument::Status::Missing)
        return settings;

    const ParGenTexts texts = ParGenTexts::read(document.root(), NodeReading::EveryNode);
    // Once there is a document, a device type that is missing or no number means the device
    // without Ethernet, whatever the default of a new object is.
    settings.deviceType = DeviceWithoutEthernet;
    takeIndex(texts.deviceType, settings.deviceType);

    take(texts.canId, settings.canOpenNodeId);
    // The file holds the rate itself and the setting holds its position in canOpenBaudItems(), so
    // it is looked up instead of parsed: "125" becomes 4.
    if (texts.canBaud.present)
        settings.canOpenBaud = GetBaudCANopen(texts.canBaud.text);
    takeFlag(texts.operationalAtStart, u"true", settings.operationalAtStart);
    takeFlag(texts.networkStart, u"true", settings.networkStart);
    take(texts.startDelay, settings.networkStartDelay);
    takeFlag(texts.startOnModbus, u"true", settings.startOnModbus);
    take(texts.startRegister, settings.startOnModbusRegister);
    take(texts.sdoTimeout, settings.sdoTimeout);
    takeFlag(texts.syncEnable, u"true", settings.syncProducer);
    take(texts.syncTime, settings.syncTime);
    takeFlag(texts.nodeGuardEnable, u"true", settings.nodeGuarding);
    take(texts.guardRegister1, settings.nodeGuardRegister1);
    take(texts.guardRegister2, settings.nodeGuardRegister2);

    takeIndex(texts.modbusSerial, settings.modbusSerial);
    takeIndex(texts.modbusBaud, settings.modbusBaud);
    takeIndex(texts.modbusParity, settings.modbusParity);
    takeIndex(texts.modbusStopBits, settings.modbusStopBits);
    take(texts.modbusDeviceId, settings.modbusSlaveId);
    takeIndex(texts.modbusProtocol, settings.modbusProtocol);
    // This flag and gatewayEnabled are stored as 1 and 0, the flags above as true and false. The
    // set text here must match what toXml() writes, or a saved flag would read back as cleared.
    takeFlag(texts.inactivityTimeoutEnabled, u"1", settings.inactivityTimeoutEnabled);
    take(texts.inactivityTimeout, settings.inactivityTimeout);

    takeIpBytes(texts.ipAddress, settings.ipAddress);
    takeIpBytes(texts.subnetMask, settings.subnetMask);
    takeIpBytes(texts.gateway, settings.gateway);
    takeFlag(texts.gatewayEnabled, u"1", settings.gatewayEnabled);
    return settings;
}

QString CommunicationSettings::validate(const StringTable &strings) const
{
    // The inactivity time-out only exists on the device with Ethernet port, but any
    // type other than 0 shows its check box; the IP checks are for type 1 alone.
    const bool inactivityShown = deviceType != DeviceWithoutEthernet;
    const bool ethernet = deviceType == DeviceWithEthernet;
    // The order of the lines decides which message is shown when several values are wrong. The
    // condition in front follows the options: a start delay of "300" fails with entry 468 when
    // networkStart is on and is ignored when it is off.
    const RangeCheck checks[] = {
        {true, canOpenNodeId, 1, 127, 467},
        {networkStart, networkStartDelay, 0, 255, 468},
        {startOnModbus, startOnModbusRegister, 0, 65535, 469},
        {true, sdoTimeout, 0, 100000, 470},
        {syncProducer, syncTime, 1, 4200000, 471},
        {nodeGuarding, nodeGuardRegister1, 0, 65535, 472},
        {nodeGuarding, nodeGuardRegister2, 0, 65535, 473},
        {true, modbusSlaveId, 1, 247, 474},
        {inactivityShown && inactivityTimeoutEnabled, inactivityTimeout, 1000, 1000000000, 493},
        {ethernet, ipAddress[0], 0, 255, 475},
        {ethernet, ipAddress[1], 0, 255, 476},
        {ethernet, ipAddress[2], 0, 255, 477},
        {ethernet, ipAddress[3], 0, 255, 478},
        {ethernet, subnetMask[0], 0, 255, 479},
        {ethernet, subnetMask[1], 0, 255, 480},
        {ethernet, subnetMask[2], 0, 255, 481},
        {ethernet, subnetMask[3], 0, 255, 482},
        {ethernet && gatewayEnabled, gateway[0], 0, 255, 483},
        {ethernet && gatewayEnabled, gateway[1], 0, 255, 484},
        {ethernet && gatewayEnabled, gateway[2], 0, 255, 485},
        {ethernet && gatewayEnabled, gateway[3], 0, 255, 486},
    };
    for (const RangeCheck &check : checks) {
        if (!check.applies)
            continue;
        // -1 lies outside every range, so a text that is no number always fails.
        const int value = ParseIntegerText(check.text, -1);
        if (value < check.minimum || value > check.maximum)
            return strings.text(check.messageEntry);
    }
    // An empty text means that all checks passed; checkProjectFiles() relies on this to report the
    // file as ok.
    return QString();
}

// Writes the members as they stand and does not call validate(), so checking is up to the caller.
// On failure the cause is left to the writer to put into error.
bool CommunicationSettings::save(const QString &path, QString *error) const
{
    return writeFileAtomically(path, toXml(), error);
}

QByteArray CommunicationSettings::toXml() const
{
    // Values go out as the text the user typed, without being parsed or normalised, so "007" is
    // written as "007".
    ProjectXmlWriter writer(ParGenFile::Root.toString());
    writer.textElement(ParGenFile::DeviceType.toString(), QString::number(deviceType));
    writer.textElement(ParGenFile::CanId.toString(), canOpenNodeId);
    // An index outside the list makes value() return an empty string, for which SetBaudCANopen()
    // gives "250".
    writer.textElement(ParGenFile::CanBaud.toString(), SetBaudCANopen(canOpenBaudItems().value(canOpenBaud)));

    const auto flagElement = [&writer](const QString &name, bool value) {
        writer.startElement(name);
        writer.attribute(ParGenFile::Start.toString(), trueFalse(value));
        writer.endElement();
    };
    flagElement(ParGenFile::OperationalAtStart.toString(), operationalAtStart);
    flagElement(ParGenFile::NetworkStart.toString(), networkStart);
    writer.startElement(ParGenFile::NetworkStartDelay.toString());
    writer.attribute(ParGenFile::Delay.toString(), networkStartDelay);
    writer.endElement();
    // Two elements of the same name follow each other here, the first with the flag and the second
    // with the register. RegisterClaims::readSettings() finds the register as the next sibling of
    // the flag, so nothing may be written between them and their order must stay.
    flagElement(ParGenFile::StartOnModbus.toString(), startOnModbus);
    writer.startElement(ParGenFile::StartOnModbus.toString());
    writer.attribute(ParGenFile::Address.toString(), startOnModbusRegister);
    writer.endElement();
    writer.textElement(ParGenFile::SdoTimeout.toString(), sdoTimeout);
    writer.startElement(ParGenFile::SyncProducer.toString());
    writer.attribute(ParGenFile::SyncEnable.toString(), trueFalse(syncProducer));
    writer.attribute(ParGenFile::SyncTime.toString(), syncTime);
    writer.endElement();
    writer.startElement(ParGenFile::NodeGuarding.toString());
    writer.attribute(ParGenFile::Enable.toString(), trueFalse(nodeGuarding));
    writer.attribute(ParGenFile::GuardRegister1.toString(), nodeGuardRegister1);
    writer.attribute(ParGenFile::GuardRegister2.toString(), nodeGuardRegister2);
    writer.endElement();

    // The Modbus choices are written as their bare integers, not as the item texts, unlike the
    // CANopen baud rate above.
    writer.textElement(ParGenFile::ModbusSerial.toString(), QString::number(modbusSerial));
    writer.textElement(ParGenFile::ModbusBaud.toString(), QString::number(modbusBaud));
    writer.textElement(ParGenFile::ModbusParity.toString(), QString::number(modbusParity));
    writer.textElement(ParGenFile::ModbusStopBits.toString(), QString::number(modbusStopBits));
    writer.textElement(ParGenFile::ModbusDeviceId.toString(), modbusSlaveId);
    writer.textElement(ParGenFile::ModbusProtocol.toString(), QString::number(modbusProtocol));
    writer.textElement(ParGenFile::InactivityTimeoutEnabled.toString(), oneZero(inactivityTimeoutEnabled));
    writer.textElement(ParGenFile::InactivityTimeout.toString(), inactivityTimeout);

    // Addresses and the gateway are written for either device type and even when the gateway is
    // off, so the entries are kept when an option is switched off and on again.
    writeIpBytes(writer, ParGenFile::IpAddressPrefix.toString(), ipAddress);
    writeIpBytes(writer, ParGenFile::SubnetMaskPrefix.toString(), subnetMask);
    writeIpBytes(writer, ParGenFile::GatewayPrefix.toString(), gateway);
    writer.textElement(ParGenFile::GatewayEnabled.toString(), oneZero(gatewayEnabled));
    return writer.finish();
}

// The order follows the device type numbers, 0 without Ethernet and 1 with it, which validate()
// and the register claims branch on.
const QStringList &CommunicationSettings::deviceTypeItems()
{
    static const QStringList items
        = {QStringLiteral("Device Without Ethernet Port"), QStringLiteral("Device With Ethernet Port")};
    return items;
}

const QStringList &CommunicationSettings::canOpenBaudItems()
{
    // Each item must end in exactly one unit letter, because both conversions below cut off the
    // last character. The last item is also what GetBaudCANopen() falls back to, so appending a
    // rate changes that fallback.
    static const QStringList items = {QStringLiteral("10K"),  QStringLiteral("20K"),  QStringLiteral("50K"),
                                      QStringLiteral("100K"), QStringLiteral("125K"), QStringLiteral("250K"),
                                      QStringLiteral("500K"), QStringLiteral("800K"), QStringLiteral("1000K")};
    return items;
}

const QStringList &CommunicationSettings::modbusSerialItems()
{
    static const QStringList items = {QStringLiteral("RS232"), QStringLiteral("RS485")};
    return items;
}

const QStringList &CommunicationSettings::modbusBaudItems()
{
    static const QStringList items
        = {QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),
           QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")};
    return items;
}

const QStringList &CommunicationSettings::modbusParityItems()
{
    static const QStringList items = {QStringLiteral("NONE"), QStringLiteral("EVEN"), QStringLiteral("ODD")};
    return items;
}

const QStringList &CommunicationSettings::modbusStopBitsItems()
{
    static const QStringList items = {QStringLiteral("1 Stop Bits"), QStringLiteral("2 Stop Bits")};
    return items;
}

const QStringList &CommunicationSettings::modbusProtocolItems()
{
    static const QStringList items = {QStringLiteral("Modbus RTU"), QStringLiteral("Modbus ASCII"),
                                      QStringLiteral("JBUS"), QStringLiteral("Binary"), QStringLiteral("ASCII")};
    return items;
}

// Turns a list item into the file's text by cutting off the unit: "125K" becomes "125". Text that
// is not in the list, the empty one included, gives "250".
QString SetBaudCANopen(const QString &itemText)
{
    if (!CommunicationSettings::canOpenBaudItems().contains(itemText))
        return QStringLiteral("250");
    return itemText.chopped(1);
}

// The way back from the file's text to a list position: "500" gives 6. The match is exact, so
// "500K" or " 500" finds nothing and gives the last position, 8 for "1000K".
int GetBaudCANopen(const QString &text)
{
    const QStringList &items = CommunicationSettings::canOpenBaudItems();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).chopped(1) == text)
            return int(i);
    }
    return int(items.size()) - 1;
}

} // namespace Tessaly
