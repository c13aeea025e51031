#pragma once

namespace Tessaly {

struct AccessTableDescription;

// emcydef.xml: the emergency messages the configuration deals with.
const AccessTableDescription &emergencyTable();

} // namespace Tessaly
