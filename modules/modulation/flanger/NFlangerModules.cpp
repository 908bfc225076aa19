/*
 * Registers the flanger's module kinds by including NFlangerKinds.inc with ZN_MODULE_KIND defined
 * as the registering macro.
 */
#include "modules/modulation/NModulationModules.h"
#include "modules/modulation/flanger/NFlangerMBPlugin.h"
#include "modules/modulation/flanger/NFlangerPlugin.h"
#include "plugin/modular/NModuleKind.h"

void NRegisterFlangerModules()
{
#define ZN_MODULE_KIND ZN_REGISTER_MODULE_KIND
#include "modules/modulation/flanger/NFlangerKinds.inc"
#undef ZN_MODULE_KIND
}
