#pragma once

#include "tessaly/common/ProductVersion.h"

#include <QStringView>

namespace Tessaly::ProductIdentity {

inline constexpr QStringView SoftwareCode = u"SW40917";
inline constexpr QStringView SoftwareDescription = u"CANopen / Modbus Slave - Converter";
// The trailing blank belongs to the title.
inline constexpr QStringView MainCaption = u"Norvane - Configurator SW40917 - CANopen / Modbus Slave ";

} // namespace Tessaly::ProductIdentity
