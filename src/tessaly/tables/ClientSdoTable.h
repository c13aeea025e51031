#pragma once

namespace Tessaly {

struct AccessTableDescription;

// sdo.xml: the Modbus registers the gateway serves by SDO requests to other nodes.
const AccessTableDescription &clientSdoTable();

} // namespace Tessaly
