/*
 * Copies the settings out of a parsed ParGen.xml tree into one flat structure of texts, without
 * converting or checking a value. Each setting is found by name among the root's direct children,
 * as the text of an element or as one of its attributes. A lookup that finds nothing yields a null
 * element, which passes through the same helpers and comes out as an empty text marked missing.
 */
#include "tessaly/project/ParGenTexts.h"

#include "tessaly/project/ProjectFileNames.h"

namespace Tessaly {

namespace {

ParGenText elementText(const QDomElement &element)
{
    // An element written without content gives an empty text with present true; a missing one
    // gives the same text with present false.
    return {element.text(), !element.isNull()};
}

ParGenText attributeText(const QDomElement &element, QStringView attribute)
{
    const QString name = attribute.toString();
    return {element.attribute(name), element.hasAttribute(name)};
}

} // namespace

ParGenTexts ParGenTexts::read(const QDomElement &root, NodeReading nodes)
{
    using namespace ParGenFile;
    // Takes the first child of that name, so a later duplicate is ignored.
    const auto child = [&root](QStringView name) { return root.firstChildElement(name.toString()); };
    const auto text = [&child](QStringView name) { return elementText(child(name)); };

    ParGenTexts texts;
    texts.deviceType = text(DeviceType);
    texts.canId = text(CanId);
    texts.canBaud = text(CanBaud);
    texts.sdoTimeout = text(SdoTimeout);
    texts.modbusSerial = text(ModbusSerial);
    texts.modbusBaud = text(ModbusBaud);
    texts.modbusParity = text(ModbusParity);
    texts.modbusStopBits = text(ModbusStopBits);
    texts.modbusDeviceId = text(ModbusDeviceId);
    texts.modbusProtocol = text(ModbusProtocol);
    texts.inactivityTimeoutEnabled = text(InactivityTimeoutEnabled);
    texts.inactivityTimeout = text(InactivityTimeout);
    texts.gatewayEnabled = text(GatewayEnabled);
    for (int i = 0; i < 4; ++i) {
        // The names count from 1 and the arrays from 0: ipAddress[0] comes from Ethernet_IP1 and
        // ipAddress[3] from Ethernet_IP4.
        const QString digit = QString::number(i + 1);
        texts.ipAddress[i] = text(QString(IpAddressPrefix + digit));
        texts.subnetMask[i] = text(QString(SubnetMaskPrefix + digit));
        texts.gateway[i] = text(QString(GatewayPrefix + digit));
    }

    texts.operationalAtStart = attributeText(child(OperationalAtStart), Start);
    texts.networkStart = attributeText(child(NetworkStart), Start);
    const QDomElement startOnModbus = child(StartOnModbus);
    texts.startOnModbus = attributeText(startOnModbus, Start);
    // With a comment between the two elements, EveryNode lands on the comment, toElement makes it
    // null and the register reads as missing, while ElementsOnly steps over it. Without a
    // start-on-Modbus element both ways give null.
    const QDomElement next = nodes == NodeReading::EveryNode ? startOnModbus.nextSibling().toElement()
                                                             : startOnModbus.nextSiblingElement();
    texts.startRegister = attributeText(next, Address);
    texts.startDelay = attributeText(child(NetworkStartDelay), Delay);
    const QDomElement nodeGuard = child(NodeGuarding);
    texts.nodeGuardEnable = attributeText(nodeGuard, Enable);
    texts.guardRegister1 = attributeText(nodeGuard, GuardRegister1);
    texts.guardRegister2 = attributeText(nodeGuard, GuardRegister2);
    const QDomElement sync = child(SyncProducer);
    texts.syncEnable = attributeText(sync, SyncEnable);
    texts.syncTime = attributeText(sync, SyncTime);
    return texts;
}

} // namespace Tessaly
