/*
 * Registers the building-block modules by expanding one shared list of kinds into registration
 * code inside a single function.
 */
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
#include "plugin/modular/NModuleKind.h"

void NRegisterBuildingBlockModules()
{
// The list is included in the function body, so its entries turn into statements here; the undef
// afterwards frees the macro name for another expansion.
#define ZN_MODULE_KIND ZN_REGISTER_MODULE_KIND
#include "modules/building_blocks/NBuildingBlockKinds.inc"
#undef ZN_MODULE_KIND
}
