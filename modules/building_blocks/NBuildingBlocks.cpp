#include "modules/building_blocks/NBuildingBlocks.h"

#include "modules/building_blocks/agc/NAGCPlugin.h"
#include "modules/building_blocks/bandpass/NBandPass2Plugin.h"
#include "modules/building_blocks/comb/NCombMBPlugin.h"
#include "modules/building_blocks/comb/NCombPlugin.h"
#include "modules/building_blocks/crossover/NCrossoverPlugin.h"
#include "modules/building_blocks/feedback/NFeedbackPlugin.h"
#include "modules/building_blocks/mixer/NMixerPlugin.h"
#include "modules/building_blocks/ratio/NRatioMultiPlugin.h"
#include "modules/building_blocks/ratio/NRatioPlugin.h"
#include "modules/building_blocks/volume_panorama/NVolumePanoramaPlugin.h"
#include "plugin/modular/NModuleFactories.h"

void NRegisterBuildingBlockModules()
{
    NRegisterModuleFactory("NAGCPluginBasicInterface", NAGCPluginBasicInterface_Create);
    NRegisterModuleFactory("NBandPass2PluginBasicInterface", NBandPass2PluginBasicInterface_Create);
    NRegisterModuleFactory("NCombPluginBasicInterface", NCombPluginBasicInterface_Create);
    NRegisterModuleFactory("NCombMBPluginInterface", NCombMBPluginInterface_Create);
    NRegisterModuleFactory("NCrossoverPluginBasicInterface", NCrossoverPluginBasicInterface_Create);
    NRegisterModuleFactory("NFeedbackPluginBasicInterface", NFeedbackPluginBasicInterface_Create);
    NRegisterModuleFactory("NMixerPluginBasicInterface", NMixerPluginBasicInterface_Create);
    NRegisterModuleFactory("NRatioPluginBasicInterface", NRatioPluginBasicInterface_Create);
    NRegisterModuleFactory("NRatioMBPluginInterface", NRatioMBPluginInterface_Create);
    NRegisterModuleFactory("NRatioMultiPluginBasicInterface", NRatioMultiPluginBasicInterface_Create);
    NRegisterModuleFactory("NVolumePanoramaPluginBasicInterface", NVolumePanoramaPluginBasicInterface_Create);
}
