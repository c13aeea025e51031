#pragma once

namespace Tessaly {

struct AccessTableDescription;

// rpdodef.xml: the PDO frames the gateway receives.
const AccessTableDescription &receivePdoTable();

} // namespace Tessaly
