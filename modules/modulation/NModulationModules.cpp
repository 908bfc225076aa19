/*
 * Calls four registration functions in fixed order and keeps no state.
 */
#include "modules/modulation/NModulationModules.h"

void NRegisterModulationModules()
{
    NRegisterChorusModules();
    NRegisterFlangerModules();
    NRegisterPhaserModules();
    NRegisterWobblerModules();
}
