/*
 * Registers the wobbler module kinds by expanding their shared list with the registering macro.
 */
#include "modules/modulation/NModulationModules.h"
#include "modules/modulation/wobbler/NWobblerPlugin.h"
#include "plugin/modular/NModuleKind.h"

void NRegisterWobblerModules()
{
#define ZN_MODULE_KIND ZN_REGISTER_MODULE_KIND
#include "modules/modulation/wobbler/NWobblerKinds.inc"
#undef ZN_MODULE_KIND
}
