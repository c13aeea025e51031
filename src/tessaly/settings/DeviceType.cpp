#include "tessaly/settings/DeviceType.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/project/ProjectFileNames.h"

namespace Tessaly {

int readDeviceType(const QString &parGenPath)
{
    return readDeviceType(ProjectXmlDocument::load(parGenPath));
}

int readDeviceType(const ProjectXmlDocument &parGen)
{
    const QDomElement element = parGen.rootChild(ParGenFile::DeviceType.toString());
    if (element.isNull())
        return DeviceWithoutEthernet;
    return ParseIntegerText(element.text(), DeviceWithoutEthernet);
}

} // namespace Tessaly
