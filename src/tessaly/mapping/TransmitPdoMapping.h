#pragma once

namespace Tessaly {

struct MappingDescription;

// Transmit_PDO_Define.xml: the Modbus registers mapped onto the bytes of the transmit PDOs, each
// with whether a Modbus write of it sends the frame.
const MappingDescription &transmitPdoMapping();

} // namespace Tessaly
