/*
 * Registers the phaser's module kinds by expanding NPhaserKinds.inc with ZN_MODULE_KIND mapped to
 * the registering macro.
 */
#include "modules/modulation/NModulationModules.h"
#include "modules/modulation/phaser/NPhaserPlugin.h"
#include "plugin/modular/NModuleKind.h"

void NRegisterPhaserModules()
{
#define ZN_MODULE_KIND ZN_REGISTER_MODULE_KIND
#include "modules/modulation/phaser/NPhaserKinds.inc"
#undef ZN_MODULE_KIND
}
