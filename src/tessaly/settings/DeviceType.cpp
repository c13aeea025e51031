#include "tessaly/settings/DeviceType.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/project/ParGenTexts.h"

namespace Tessaly {

int readDeviceType(const QString &parGenPath)
{
    return readDeviceType(ProjectXmlDocument::load(parGenPath));
}

int readDeviceType(const ProjectXmlDocument &parGen)
{
    // A missing element reads as empty text, and so as the device without Ethernet port.
    return ParseIntegerText(ParGenTexts::read(parGen.root()).deviceType.text, DeviceWithoutEthernet);
}

} // namespace Tessaly
