#pragma once

namespace Tessaly {

struct MappingDescription;

// emcyword.xml: the Modbus registers mapped onto the bytes of the emergency entries.
const MappingDescription &emergencyMapping();

} // namespace Tessaly
