#include "modules/modulation/NModulationModules.h"
#include "modules/modulation/wobbler/NWobblerPlugin.h"
#include "plugin/modular/NModuleFactories.h"

void NRegisterWobblerModules()
{
    NRegisterModuleFactory("NWobblerPluginBasicInterface", NWobblerPluginBasicInterface_Create);
    NRegisterModuleFactory("NWobblerPluginInterface", NWobblerPluginInterface_Create);
}
