#pragma once

#include "tessaly/settings/DeviceType.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace Tessaly {

class ProjectXmlDocument;
class StringTable;

// Everything ParGen.xml holds: the device variant, the CANopen node, the Modbus
// slave port and the IP settings. Typed values stay exactly the text the user typed
// (a number is made of them only to check them); choice lists hold the index of
// their item. An index read from a file may lie outside its list: it is kept as it
// is and written back unchanged.
class CommunicationSettings final
{
public:
    using IpBytes = std::array<QString, 4>;

    // The settings of a configuration without ParGen.xml.
    static CommunicationSettings defaults();

    // Each element and attribute falls back to its own default; a file without
    // Select_Device_Type is a device without Ethernet port. A missing file gives
    // defaults(); the caller reports a file that could not be read before asking.
    static CommunicationSettings fromDocument(const ProjectXmlDocument &document);

    // The message of the first failing check, as the settings window shows it, or
    // an empty string when every check passes.
    QString validate(const StringTable &strings) const;

    // Rewrites ParGen.xml from these settings.
    bool save(const QString &path, QString *error) const;
    // The file's content as save() writes it.
    QByteArray toXml() const;

    // The items of the choice lists. Their texts are part of the file format (the
    // CANopen baud rate is stored by its text) and are never translated.
    static const QStringList &deviceTypeItems();
    static const QStringList &canOpenBaudItems();
    static const QStringList &modbusSerialItems();
    static const QStringList &modbusBaudItems();
    static const QStringList &modbusParityItems();
    static const QStringList &modbusStopBitsItems();
    static const QStringList &modbusProtocolItems();

    int deviceType = DeviceWithEthernet;

    QString canOpenNodeId = QStringLiteral("1");
    int canOpenBaud = 8;
    bool operationalAtStart = false;
    bool networkStart = false;
    QString networkStartDelay = QStringLiteral("10");
    bool startOnModbus = false;
    QString startOnModbusRegister = QStringLiteral("11");
    QString sdoTimeout = QStringLiteral("10000");
    bool syncProducer = false;
    QString syncTime = QStringLiteral("1000");
    bool nodeGuarding = false;
    QString nodeGuardRegister1 = QStringLiteral("12");
    QString nodeGuardRegister2 = QStringLiteral("13");

    int modbusSerial = 0;
    int modbusBaud = 7;
    int modbusParity = 0;
    int modbusStopBits = 0;
    QString modbusSlaveId = QStringLiteral("1");
    int modbusProtocol = 0;
    bool inactivityTimeoutEnabled = false;
    QString inactivityTimeout = QStringLiteral("10000");

    IpBytes ipAddress = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("5")};
    IpBytes subnetMask = {QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("0")};
    bool gatewayEnabled = false;
    IpBytes gateway = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("1")};
};

// CAN_Baud holds the CANopen baud rate as kbit/s without the "K" of the list item.
// An unknown item gives "250"; an unknown stored text gives the "1000K" item.
QString SetBaudCANopen(const QString &itemText);
int GetBaudCANopen(const QString &text);

} // namespace Tessaly
