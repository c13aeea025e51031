#pragma once

#include "tessaly/i18n/TableText.h"

#include <QCanBusFrame>
#include <QHash>

namespace Tessaly {

struct GatewayImage;

// What a frame on the gateway's bus is, in the terms of its configuration: "SDO to
// node 5", "RPDO 2" (the second row of the receive PDO table), "EMCY from node 3".
// A text of the string table, so that a window shows it in its language and the
// command line in English. A PDO's COB-ID is looked up first, as the gateway does:
// the receive PDOs for the frames it hears, the transmit PDOs for those it sends.
class FrameMeaning final
{
public:
    explicit FrameMeaning(const GatewayImage &image);

    TableText describe(const QCanBusFrame &frame, bool sent) const;

private:
    QHash<quint32, int> m_receivePdos; // COB-ID to the 1-based row
    QHash<quint32, int> m_transmitPdos;
};

} // namespace Tessaly
