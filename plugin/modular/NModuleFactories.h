#pragma once

#include "plugin/modular/NPluginDescriptor.h"

// Factories of the module kinds the registry lists. The effect modules are
// defined above the engine: each registers its factory here at start-up under
// the factory's name. Until one does, its factory raises an NException that
// names the kind, so a graph that uses it fails as a missing module does.
// Main thread.
void NRegisterModuleFactory(char const* factoryName, NPluginFactory factory);

NAudioPlugin& NLimiterPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NLimiterPluginInterface(NPluginCreateParams& params);
NAudioPlugin& NLimiterMBPluginInterface(NPluginCreateParams& params);
NAudioPlugin& NBandPass2PluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NCombPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NCombMBPluginInterface(NPluginCreateParams& params);
NAudioPlugin& NWobblerPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NWobblerPluginInterface(NPluginCreateParams& params);
NAudioPlugin& NChorusPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NChorusMBPluginInterface(NPluginCreateParams& params);
NAudioPlugin& NFlangerPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NFlangerMBPluginInterface(NPluginCreateParams& params);
NAudioPlugin& NPhaserPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NPhaserMBPluginInterface(NPluginCreateParams& params);
NAudioPlugin& NRotaryPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NDelayPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NDelayMBPluginInterface(NPluginCreateParams& params);
NAudioPlugin& NCrossoverPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NFeedbackPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NMixerPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NRatioPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NRatioMBPluginInterface(NPluginCreateParams& params);
NAudioPlugin& NRatioMultiPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NAGCPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NVolumePanoramaPluginBasicInterface(NPluginCreateParams& params);
