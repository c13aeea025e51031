#include "tessaly/settings/CommunicationSettings.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/common/ProjectXmlWriter.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ProjectFileNames.h"

#include <QDomElement>

namespace Tessaly {

namespace {

// Each setting is read by itself: whatever is missing takes that setting's default
// and leaves the others alone.
class SettingsReader final
{
public:
    explicit SettingsReader(const ProjectXmlDocument &document)
        : m_document(document)
    {
    }

    QDomElement element(const QString &name) const { return m_document.rootChild(name); }

    void text(const QString &name, QString &value) const
    {
        const QDomElement found = element(name);
        if (!found.isNull())
            value = found.text();
    }

    void index(const QString &name, int &value) const
    {
        const QDomElement found = element(name);
        if (!found.isNull())
            value = ParseIntegerText(found.text(), value);
    }

    void digitFlag(const QString &name, bool &value) const
    {
        const QDomElement found = element(name);
        if (!found.isNull())
            value = found.text() == u"1";
    }

    static void attribute(const QDomElement &element, const QString &name, QString &value)
    {
        if (element.hasAttribute(name))
            value = element.attribute(name);
    }

    static void attributeFlag(const QDomElement &element, const QString &name, bool &value)
    {
        if (element.hasAttribute(name))
            value = element.attribute(name) == u"true";
    }

    void ipBytes(const QString &prefix, CommunicationSettings::IpBytes &bytes) const
    {
        for (int i = 0; i < 4; ++i)
            text(prefix + QString::number(i + 1), bytes[std::size_t(i)]);
    }

private:
    const ProjectXmlDocument &m_document;
};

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
    for (int i = 0; i < 4; ++i)
        writer.textElement(prefix + QString::number(i + 1), bytes[std::size_t(i)]);
}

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
    CommunicationSettings settings;
    if (document.status() == ProjectXmlDocument::Status::Missing)
        return settings;

    const SettingsReader reader(document);
    settings.deviceType = DeviceWithoutEthernet;
    reader.index(ParGenFile::DeviceType.toString(), settings.deviceType);

    reader.text(ParGenFile::CanId.toString(), settings.canOpenNodeId);
    const QDomElement baud = reader.element(ParGenFile::CanBaud.toString());
    if (!baud.isNull())
        settings.canOpenBaud = GetBaudCANopen(baud.text());
    SettingsReader::attributeFlag(reader.element(ParGenFile::OperationalAtStart.toString()),
                                  ParGenFile::Start.toString(), settings.operationalAtStart);
    SettingsReader::attributeFlag(reader.element(ParGenFile::NetworkStart.toString()), ParGenFile::Start.toString(),
                                  settings.networkStart);
    SettingsReader::attribute(reader.element(ParGenFile::NetworkStartDelay.toString()), ParGenFile::Delay.toString(),
                              settings.networkStartDelay);
    // The register of the start command sits in a second element of the same name,
    // right after the one that holds the check box.
    const QDomElement startOnModbus = reader.element(ParGenFile::StartOnModbus.toString());
    SettingsReader::attributeFlag(startOnModbus, ParGenFile::Start.toString(), settings.startOnModbus);
    SettingsReader::attribute(startOnModbus.nextSibling().toElement(), ParGenFile::Address.toString(),
                              settings.startOnModbusRegister);
    reader.text(ParGenFile::SdoTimeout.toString(), settings.sdoTimeout);
    const QDomElement sync = reader.element(ParGenFile::SyncProducer.toString());
    SettingsReader::attributeFlag(sync, ParGenFile::SyncEnable.toString(), settings.syncProducer);
    SettingsReader::attribute(sync, ParGenFile::SyncTime.toString(), settings.syncTime);
    const QDomElement nodeGuard = reader.element(ParGenFile::NodeGuarding.toString());
    SettingsReader::attributeFlag(nodeGuard, ParGenFile::Enable.toString(), settings.nodeGuarding);
    SettingsReader::attribute(nodeGuard, ParGenFile::GuardRegister1.toString(), settings.nodeGuardRegister1);
    SettingsReader::attribute(nodeGuard, ParGenFile::GuardRegister2.toString(), settings.nodeGuardRegister2);

    reader.index(ParGenFile::ModbusSerial.toString(), settings.modbusSerial);
    reader.index(ParGenFile::ModbusBaud.toString(), settings.modbusBaud);
    reader.index(ParGenFile::ModbusParity.toString(), settings.modbusParity);
    reader.index(ParGenFile::ModbusStopBits.toString(), settings.modbusStopBits);
    reader.text(ParGenFile::ModbusDeviceId.toString(), settings.modbusSlaveId);
    reader.index(ParGenFile::ModbusProtocol.toString(), settings.modbusProtocol);
    reader.digitFlag(ParGenFile::InactivityTimeoutEnabled.toString(), settings.inactivityTimeoutEnabled);
    reader.text(ParGenFile::InactivityTimeout.toString(), settings.inactivityTimeout);

    reader.ipBytes(ParGenFile::IpAddressPrefix.toString(), settings.ipAddress);
    reader.ipBytes(ParGenFile::SubnetMaskPrefix.toString(), settings.subnetMask);
    reader.ipBytes(ParGenFile::GatewayPrefix.toString(), settings.gateway);
    reader.digitFlag(ParGenFile::GatewayEnabled.toString(), settings.gatewayEnabled);
    return settings;
}

QString CommunicationSettings::validate(const StringTable &strings) const
{
    // The inactivity time-out only exists on the device with Ethernet port, but any
    // type other than 0 shows its check box; the IP checks are for type 1 alone.
    const bool inactivityShown = deviceType != DeviceWithoutEthernet;
    const bool ethernet = deviceType == DeviceWithEthernet;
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
    return QString();
}

bool CommunicationSettings::save(const QString &path, QString *error) const
{
    ProjectXmlWriter writer(ParGenFile::Root.toString());
    writer.textElement(ParGenFile::DeviceType.toString(), QString::number(deviceType));
    writer.textElement(ParGenFile::CanId.toString(), canOpenNodeId);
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

    writer.textElement(ParGenFile::ModbusSerial.toString(), QString::number(modbusSerial));
    writer.textElement(ParGenFile::ModbusBaud.toString(), QString::number(modbusBaud));
    writer.textElement(ParGenFile::ModbusParity.toString(), QString::number(modbusParity));
    writer.textElement(ParGenFile::ModbusStopBits.toString(), QString::number(modbusStopBits));
    writer.textElement(ParGenFile::ModbusDeviceId.toString(), modbusSlaveId);
    writer.textElement(ParGenFile::ModbusProtocol.toString(), QString::number(modbusProtocol));
    writer.textElement(ParGenFile::InactivityTimeoutEnabled.toString(), oneZero(inactivityTimeoutEnabled));
    writer.textElement(ParGenFile::InactivityTimeout.toString(), inactivityTimeout);

    writeIpBytes(writer, ParGenFile::IpAddressPrefix.toString(), ipAddress);
    writeIpBytes(writer, ParGenFile::SubnetMaskPrefix.toString(), subnetMask);
    writeIpBytes(writer, ParGenFile::GatewayPrefix.toString(), gateway);
    writer.textElement(ParGenFile::GatewayEnabled.toString(), oneZero(gatewayEnabled));
    return writer.save(path, error);
}

const QStringList &CommunicationSettings::deviceTypeItems()
{
    static const QStringList items
        = {QStringLiteral("Device Without Ethernet Port"), QStringLiteral("Device With Ethernet Port")};
    return items;
}

const QStringList &CommunicationSettings::canOpenBaudItems()
{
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

QString SetBaudCANopen(const QString &itemText)
{
    if (!CommunicationSettings::canOpenBaudItems().contains(itemText))
        return QStringLiteral("250");
    return itemText.chopped(1);
}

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
