/*
 * Runs the registration of five module families in a fixed order, once per process.
 */
#include "modules/registry/NModules.h"

#include <mutex>

#include "modules/building_blocks/NBuildingBlocks.h"
#include "modules/delay/NDelayPlugin.h"
#include "modules/dynamics/NDynamicsModules.h"
#include "modules/modulation/NModulationModules.h"
#include "modules/rotary/NRotaryPlugin.h"

// Each module family adds its registration call here.
void NRegisterModules()
{
    static std::once_flag once;
    // Concurrent callers wait until the running call ends; if it throws, the next call repeats the
    // whole list.
    std::call_once(once, [] {
        NRegisterBuildingBlockModules();
        NRegisterRotaryModules();
        NRegisterDelayModules();
        NRegisterDynamicsModules();
        NRegisterModulationModules();
    });
}
