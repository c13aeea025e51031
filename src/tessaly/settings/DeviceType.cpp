#include "tessaly/settings/DeviceType.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/ProjectXmlDocument.h"

namespace Tessaly {

int readDeviceType(const QString &parGenPath)
{
    return readDeviceType(ProjectXmlDocument::load(parGenPath));
}

int readDeviceType(const ProjectXmlDocument &parGen)
{
    const QDomElement element = parGen.rootChild(QStringLiteral("Select_Device_Type"));
    if (element.isNull())
        return DeviceWithoutEthernet;
    return ParseIntegerText(element.text(), DeviceWithoutEthernet);
}

} // namespace Tessaly
