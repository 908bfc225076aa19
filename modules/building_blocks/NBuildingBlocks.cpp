#include "modules/building_blocks/NBuildingBlocks.h"

#include "modules/building_blocks/ratio/NRatioPlugin.h"
#include "modules/building_blocks/volume_panorama/NVolumePanoramaPlugin.h"
#include "plugin/modular/NModuleFactories.h"

void NRegisterBuildingBlockModules()
{
    NRegisterModuleFactory("NRatioPluginBasicInterface", NRatioPluginBasicInterface_Create);
    NRegisterModuleFactory("NVolumePanoramaPluginBasicInterface", NVolumePanoramaPluginBasicInterface_Create);
}
