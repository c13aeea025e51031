#include "tessaly/emulator/CanPort.h"

#include "tessaly/emulator/QtCanBusPort.h"
#include "tessaly/emulator/VirtualCanPort.h"

namespace Tessaly {

std::unique_ptr<CanPort> CanPort::create(const QString &plugin, const QString &interface, quint32 bitRate,
                                         QString *error)
{
    // Qt's own virtual bus client crashes on a malformed line: the bus is ours.
    if (plugin == u"virtualcan") {
        const std::optional<VirtualCanPort::Address> address = VirtualCanPort::parse(interface, error);
        if (!address)
            return nullptr;
        return std::make_unique<VirtualCanPort>(*address);
    }
    return std::make_unique<QtCanBusPort>(plugin, interface, bitRate);
}

} // namespace Tessaly
