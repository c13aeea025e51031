#include "tessaly/settings/CommunicationSettings.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/common/ProjectXmlWriter.h"
#include "tessaly/i18n/StringTable.h"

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
    reader.index(QStringLiteral("Select_Device_Type"), settings.deviceType);

    reader.text(QStringLiteral("CAN_id"), settings.canOpenNodeId);
    const QDomElement baud = reader.element(QStringLiteral("CAN_Baud"));
    if (!baud.isNull())
        settings.canOpenBaud = GetBaudCANopen(baud.text());
    SettingsReader::attributeFlag(reader.element(QStringLiteral("operational_at_start")), QStringLiteral("start"),
                                  settings.operationalAtStart);
    SettingsReader::attributeFlag(reader.element(QStringLiteral("network_start")), QStringLiteral("start"),
                                  settings.networkStart);
    SettingsReader::attribute(reader.element(QStringLiteral("delay_network_start")), QStringLiteral("delay"),
                              settings.networkStartDelay);
    // The register of the start command sits in a second element of the same name,
    // right after the one that holds the check box.
    const QDomElement startOnModbus = reader.element(QStringLiteral("network_start_modbus"));
    SettingsReader::attributeFlag(startOnModbus, QStringLiteral("start"), settings.startOnModbus);
    SettingsReader::attribute(startOnModbus.nextSibling().toElement(), QStringLiteral("address"),
                              settings.startOnModbusRegister);
    reader.text(QStringLiteral("CAN_timeoutsdo"), settings.sdoTimeout);
    const QDomElement sync = reader.element(QStringLiteral("sync_producer"));
    SettingsReader::attributeFlag(sync, QStringLiteral("enable_sync"), settings.syncProducer);
    SettingsReader::attribute(sync, QStringLiteral("sync_time"), settings.syncTime);
    const QDomElement nodeGuard = reader.element(QStringLiteral("send_frame_nodeguard"));
    SettingsReader::attributeFlag(nodeGuard, QStringLiteral("enable"), settings.nodeGuarding);
    SettingsReader::attribute(nodeGuard, QStringLiteral("add_word_1"), settings.nodeGuardRegister1);
    SettingsReader::attribute(nodeGuard, QStringLiteral("add_word_2"), settings.nodeGuardRegister2);

    reader.index(QStringLiteral("M_ser"), settings.modbusSerial);
    reader.index(QStringLiteral("M_baud"), settings.modbusBaud);
    reader.index(QStringLiteral("M_parity"), settings.modbusParity);
    reader.index(QStringLiteral("MODBUS_SLAVE_STOPBITS"), settings.modbusStopBits);
    reader.text(QStringLiteral("M_devid"), settings.modbusSlaveId);
    reader.index(QStringLiteral("Ser_Prot"), settings.modbusProtocol);
    reader.digitFlag(QStringLiteral("MODBUS_SLAVE_EN_TIMEOUT_INACTIVITY"), settings.inactivityTimeoutEnabled);
    reader.text(QStringLiteral("MODBUS_SLAVE_TIMEOUT_INACTIVITY"), settings.inactivityTimeout);

    reader.ipBytes(QStringLiteral("Ethernet_IP"), settings.ipAddress);
    reader.ipBytes(QStringLiteral("Ethernet_SM"), settings.subnetMask);
    reader.ipBytes(QStringLiteral("Ethernet_GAT"), settings.gateway);
    reader.digitFlag(QStringLiteral("Ethernet_EN_GAT"), settings.gatewayEnabled);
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
    ProjectXmlWriter writer(QStringLiteral("Par_Gen"));
    writer.textElement(QStringLiteral("Select_Device_Type"), QString::number(deviceType));
    writer.textElement(QStringLiteral("CAN_id"), canOpenNodeId);
    writer.textElement(QStringLiteral("CAN_Baud"), SetBaudCANopen(canOpenBaudItems().value(canOpenBaud)));

    const auto flagElement = [&writer](const QString &name, bool value) {
        writer.startElement(name);
        writer.attribute(QStringLiteral("start"), trueFalse(value));
        writer.endElement();
    };
    flagElement(QStringLiteral("operational_at_start"), operationalAtStart);
    flagElement(QStringLiteral("network_start"), networkStart);
    writer.startElement(QStringLiteral("delay_network_start"));
    writer.attribute(QStringLiteral("delay"), networkStartDelay);
    writer.endElement();
    flagElement(QStringLiteral("network_start_modbus"), startOnModbus);
    writer.startElement(QStringLiteral("network_start_modbus"));
    writer.attribute(QStringLiteral("address"), startOnModbusRegister);
    writer.endElement();
    writer.textElement(QStringLiteral("CAN_timeoutsdo"), sdoTimeout);
    writer.startElement(QStringLiteral("sync_producer"));
    writer.attribute(QStringLiteral("enable_sync"), trueFalse(syncProducer));
    writer.attribute(QStringLiteral("sync_time"), syncTime);
    writer.endElement();
    writer.startElement(QStringLiteral("send_frame_nodeguard"));
    writer.attribute(QStringLiteral("enable"), trueFalse(nodeGuarding));
    writer.attribute(QStringLiteral("add_word_1"), nodeGuardRegister1);
    writer.attribute(QStringLiteral("add_word_2"), nodeGuardRegister2);
    writer.endElement();

    writer.textElement(QStringLiteral("M_ser"), QString::number(modbusSerial));
    writer.textElement(QStringLiteral("M_baud"), QString::number(modbusBaud));
    writer.textElement(QStringLiteral("M_parity"), QString::number(modbusParity));
    writer.textElement(QStringLiteral("MODBUS_SLAVE_STOPBITS"), QString::number(modbusStopBits));
    writer.textElement(QStringLiteral("M_devid"), modbusSlaveId);
    writer.textElement(QStringLiteral("Ser_Prot"), QString::number(modbusProtocol));
    writer.textElement(QStringLiteral("MODBUS_SLAVE_EN_TIMEOUT_INACTIVITY"), oneZero(inactivityTimeoutEnabled));
    writer.textElement(QStringLiteral("MODBUS_SLAVE_TIMEOUT_INACTIVITY"), inactivityTimeout);

    writeIpBytes(writer, QStringLiteral("Ethernet_IP"), ipAddress);
    writeIpBytes(writer, QStringLiteral("Ethernet_SM"), subnetMask);
    writeIpBytes(writer, QStringLiteral("Ethernet_GAT"), gateway);
    writer.textElement(QStringLiteral("Ethernet_EN_GAT"), oneZero(gatewayEnabled));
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
