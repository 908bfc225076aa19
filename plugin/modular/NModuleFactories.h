#pragma once

#include "plugin/modular/NModuleKind.h"

// The factories of the module kinds the families declare, one per line of
// their kind lists. Each creates its kind through the factory the family
// registered (NRegisterModuleKind); until one is registered it raises an
// NException that names the kind, so a graph that uses it fails as a missing
// module does. Main thread.
#define ZN_MODULE_KIND(factory, ...) NAudioPlugin& factory(NPluginCreateParams& params);
#include "NModuleKindList.inc"
#undef ZN_MODULE_KIND
