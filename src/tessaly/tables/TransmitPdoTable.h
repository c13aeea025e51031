#pragma once

namespace Tessaly {

struct AccessTableDescription;

// Transmit_Pdo.xml: the PDO frames the gateway sends.
const AccessTableDescription &transmitPdoTable();

} // namespace Tessaly
