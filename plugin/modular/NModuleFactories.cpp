#include "plugin/modular/NModuleFactories.h"

#include <cstring>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "plugin/core/NAudioPlugin.h"

namespace
{
struct Slot
{
    char const* factoryName;
    char const* kind;
    NPluginFactory factory;
};

Slot slots[] = {
    {"NLimiterPluginBasicInterface", "Limiter", nullptr},
    {"NLimiterPluginInterface", "LimiterEx", nullptr},
    {"NLimiterMBPluginInterface", "LimiterMB", nullptr},
    {"NBandPass2PluginBasicInterface", "BandPass", nullptr},
    {"NCombPluginBasicInterface", "Comb", nullptr},
    {"NCombMBPluginInterface", "CombMB", nullptr},
    {"NWobblerPluginBasicInterface", "Wobbler", nullptr},
    {"NWobblerPluginInterface", "WobblerEx", nullptr},
    {"NChorusPluginBasicInterface", "Chorus", nullptr},
    {"NChorusMBPluginInterface", "ChorusMB", nullptr},
    {"NFlangerPluginBasicInterface", "Flanger", nullptr},
    {"NFlangerMBPluginInterface", "FlangerMB", nullptr},
    {"NPhaserPluginBasicInterface", "Phaser", nullptr},
    {"NPhaserMBPluginInterface", "PhaserMB", nullptr},
    {"NRotaryPluginBasicInterface", "Rotary", nullptr},
    {"NDelayPluginBasicInterface", "Delay", nullptr},
    {"NDelayMBPluginInterface", "DelayMB", nullptr},
    {"NCrossoverPluginBasicInterface", "Cross", nullptr},
    {"NFeedbackPluginBasicInterface", "Feedback", nullptr},
    {"NMixerPluginBasicInterface", "Mixer", nullptr},
    {"NRatioPluginBasicInterface", "Ratio", nullptr},
    {"NRatioMBPluginInterface", "RatioMB", nullptr},
    {"NRatioMultiPluginBasicInterface", "RatioMulti", nullptr},
    {"NAGCPluginBasicInterface", "AGC", nullptr},
    {"NVolumePanoramaPluginBasicInterface", "VolPan", nullptr},
};

NAudioPlugin& Create(int index, NPluginCreateParams& params)
{
    Slot const& slot = slots[index];
    if (slot.factory == nullptr)
        throw NException(NStringT<60>(slot.factoryName),
                         NStringT<60>::Format("Module {0} is not available.").arg(NStringT<60>(slot.kind)), 0);
    return slot.factory(params);
}
} // namespace

void NRegisterModuleFactory(char const* factoryName, NPluginFactory factory)
{
    for (Slot& slot : slots)
        if (std::strcmp(slot.factoryName, factoryName) == 0)
        {
            slot.factory = factory;
            return;
        }
    throw NException(NStringT<60>("NRegisterModuleFactory"), NStringT<60>("Unknown module factory."), 0);
}

#define ZN_MODULE_FACTORY(name, index) \
    NAudioPlugin& name(NPluginCreateParams& params) { return Create(index, params); }

ZN_MODULE_FACTORY(NLimiterPluginBasicInterface, 0)
ZN_MODULE_FACTORY(NLimiterPluginInterface, 1)
ZN_MODULE_FACTORY(NLimiterMBPluginInterface, 2)
ZN_MODULE_FACTORY(NBandPass2PluginBasicInterface, 3)
ZN_MODULE_FACTORY(NCombPluginBasicInterface, 4)
ZN_MODULE_FACTORY(NCombMBPluginInterface, 5)
ZN_MODULE_FACTORY(NWobblerPluginBasicInterface, 6)
ZN_MODULE_FACTORY(NWobblerPluginInterface, 7)
ZN_MODULE_FACTORY(NChorusPluginBasicInterface, 8)
ZN_MODULE_FACTORY(NChorusMBPluginInterface, 9)
ZN_MODULE_FACTORY(NFlangerPluginBasicInterface, 10)
ZN_MODULE_FACTORY(NFlangerMBPluginInterface, 11)
ZN_MODULE_FACTORY(NPhaserPluginBasicInterface, 12)
ZN_MODULE_FACTORY(NPhaserMBPluginInterface, 13)
ZN_MODULE_FACTORY(NRotaryPluginBasicInterface, 14)
ZN_MODULE_FACTORY(NDelayPluginBasicInterface, 15)
ZN_MODULE_FACTORY(NDelayMBPluginInterface, 16)
ZN_MODULE_FACTORY(NCrossoverPluginBasicInterface, 17)
ZN_MODULE_FACTORY(NFeedbackPluginBasicInterface, 18)
ZN_MODULE_FACTORY(NMixerPluginBasicInterface, 19)
ZN_MODULE_FACTORY(NRatioPluginBasicInterface, 20)
ZN_MODULE_FACTORY(NRatioMBPluginInterface, 21)
ZN_MODULE_FACTORY(NRatioMultiPluginBasicInterface, 22)
ZN_MODULE_FACTORY(NAGCPluginBasicInterface, 23)
ZN_MODULE_FACTORY(NVolumePanoramaPluginBasicInterface, 24)
