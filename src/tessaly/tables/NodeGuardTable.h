#pragma once

namespace Tessaly {

struct AccessTableDescription;

// NodeGuard.xml: the nodes whose state the gateway guards.
const AccessTableDescription &nodeGuardTable();

} // namespace Tessaly
