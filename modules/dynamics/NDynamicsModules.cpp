#include "modules/dynamics/NDynamicsModules.h"

#include "modules/dynamics/NLimiterMBPlugin.h"
#include "modules/dynamics/NLimiterPlugin.h"
#include "plugin/modular/NModuleFactories.h"

bool NDynamicsIDs::Is(NStringT<60> const& identifier, char const* sibling)
{
    NStringT<60> const other(sibling);
    return identifier.GetLength() == other.GetLength()
           && NStringT<60>::CompareStrings(identifier, 0, other, 0, identifier.GetLength()) == 0;
}

void NRegisterDynamicsModules()
{
    NRegisterModuleFactory("NLimiterPluginBasicInterface", NLimiterPluginBasicInterface_Create);
    NRegisterModuleFactory("NLimiterPluginInterface", NLimiterPluginInterface_Create);
    NRegisterModuleFactory("NLimiterMBPluginInterface", NLimiterMBPluginInterface_Create);
}
