#pragma once

#include <QStringView>

#include <optional>

namespace Tessaly {

// A number of a device description: decimal, hexadecimal after "0x", octal after a
// leading 0, with an optional sign. A value may be a sum naming $NODEID
// ("$NODEID+0x180", "0x200+$NODEID"); with no node ID given such a value is nothing.
// Nothing, too, for any other text and for a value beyond 64 bits.
std::optional<qint64> edsNumber(QStringView text, std::optional<int> nodeId = std::nullopt);

} // namespace Tessaly
