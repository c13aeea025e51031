#pragma once

#include <QString>

namespace Tessaly {

// The two device variants, as stored in ParGen.xml's Select_Device_Type.
enum DeviceTypeValue : int {
    DeviceWithoutEthernet = 0,
    DeviceWithEthernet = 1,
};

class ProjectXmlDocument;

// The device type as every reader but the communication settings window takes it:
// 0 when ParGen.xml or its Select_Device_Type element is missing or unreadable.
int readDeviceType(const QString &parGenPath);
int readDeviceType(const ProjectXmlDocument &parGen);

} // namespace Tessaly
