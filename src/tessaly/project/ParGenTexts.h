#pragma once

#include "tessaly/project/NodeReading.h"

#include <QDomElement>
#include <QString>

#include <array>

namespace Tessaly {

// A value of ParGen.xml as the file holds it: an element's text or an attribute's
// value, and whether the element or attribute is there at all (the images give a
// missing value a default of their own).
struct ParGenText
{
    QString text;
    bool present = false;
};

// The communication settings of ParGen.xml as their users read them, each value as
// its text: the settings window, the two images, the register map and the report read
// numbers and flags by rules of their own. The file's names are looked up here.
struct ParGenTexts
{
    // Element texts.
    ParGenText deviceType;
    ParGenText canId;
    ParGenText canBaud;
    ParGenText sdoTimeout;
    ParGenText modbusSerial;
    ParGenText modbusBaud;
    ParGenText modbusParity;
    ParGenText modbusStopBits;
    ParGenText modbusDeviceId;
    ParGenText modbusProtocol;
    ParGenText inactivityTimeoutEnabled;
    ParGenText inactivityTimeout;
    ParGenText gatewayEnabled;
    std::array<ParGenText, 4> ipAddress;
    std::array<ParGenText, 4> subnetMask;
    std::array<ParGenText, 4> gateway;

    // Attributes of the start, node guarding and SYNC elements.
    ParGenText operationalAtStart;
    ParGenText networkStart;
    ParGenText startOnModbus;
    // The register of the start command sits in the element written right after the
    // first start-on-Modbus element, whatever its name; read with
    // NodeReading::EveryNode, a node between the two that is no element hides it.
    ParGenText startRegister;
    ParGenText startDelay;
    ParGenText nodeGuardEnable;
    ParGenText guardRegister1;
    ParGenText guardRegister2;
    ParGenText syncEnable;
    ParGenText syncTime;

    // From the root of ParGen.xml; a null root gives every value missing.
    static ParGenTexts read(const QDomElement &root, NodeReading nodes = NodeReading::ElementsOnly);
};

} // namespace Tessaly
