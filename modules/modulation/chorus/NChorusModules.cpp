#include "modules/modulation/NModulationModules.h"
#include "modules/modulation/chorus/NChorusMBPlugin.h"
#include "modules/modulation/chorus/NChorusPlugin.h"
#include "plugin/modular/NModuleFactories.h"

void NRegisterChorusModules()
{
    NRegisterModuleFactory("NChorusPluginBasicInterface", NChorusPluginBasicInterface_Create);
    NRegisterModuleFactory("NChorusMBPluginInterface", NChorusMBPluginInterface_Create);
}
