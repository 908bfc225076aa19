/*
 * Registers the chorus kinds: each entry of the included list expands to one registration through
 * the temporarily defined macro.
 */
#include "modules/modulation/NModulationModules.h"
#include "modules/modulation/chorus/NChorusMBPlugin.h"
#include "modules/modulation/chorus/NChorusPlugin.h"
#include "plugin/modular/NModuleKind.h"

void NRegisterChorusModules()
{
#define ZN_MODULE_KIND ZN_REGISTER_MODULE_KIND
#include "modules/modulation/chorus/NChorusKinds.inc"
#undef ZN_MODULE_KIND
}
