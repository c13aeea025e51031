#include "tessaly/settings/DeviceType.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/ProjectXmlDocument.h"

namespace Tessaly {

int readDeviceType(const QString &parGenPath)
{
    const ProjectXmlDocument document = ProjectXmlDocument::load(parGenPath);
    const QDomElement element = document.rootChild(QStringLiteral("Select_Device_Type"));
    if (element.isNull())
        return DeviceWithoutEthernet;
    return ParseIntegerText(element.text(), DeviceWithoutEthernet);
}

} // namespace Tessaly
