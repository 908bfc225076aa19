#include "modules/modulation/NModulationModules.h"
#include "modules/modulation/phaser/NPhaserPlugin.h"
#include "plugin/modular/NModuleFactories.h"

void NRegisterPhaserModules()
{
    NRegisterModuleFactory("NPhaserPluginBasicInterface", NPhaserPluginBasicInterface_Create);
    NRegisterModuleFactory("NPhaserMBPluginInterface", NPhaserMBPluginInterface_Create);
}
