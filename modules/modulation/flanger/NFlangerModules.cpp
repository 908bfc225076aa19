#include "modules/modulation/NModulationModules.h"
#include "modules/modulation/flanger/NFlangerMBPlugin.h"
#include "modules/modulation/flanger/NFlangerPlugin.h"
#include "plugin/modular/NModuleFactories.h"

void NRegisterFlangerModules()
{
    NRegisterModuleFactory("NFlangerPluginBasicInterface", NFlangerPluginBasicInterface_Create);
    NRegisterModuleFactory("NFlangerMBPluginInterface", NFlangerMBPluginInterface_Create);
}
