#pragma once

namespace Tessaly {

struct MappingDescription;

// sdopdo.xml: the Modbus registers mapped onto the bytes of the receive PDOs.
const MappingDescription &receivePdoMapping();

} // namespace Tessaly
