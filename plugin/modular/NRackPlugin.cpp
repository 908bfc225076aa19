/*
 * Builds the registry of module kinds a grid offers and creates the grid plug-ins that can
 * themselves be nested in a grid. A grid's constructor calls FillRegistry, which takes its
 * descriptors from a cache shared between grids, with one list for plain and one for zero-latency
 * registries. Each call checks the cache against NModuleKinds, so a changed registration shows in
 * the next grid while earlier grids keep the descriptors they hold. The factories in kGridKinds
 * lead back to these constructors, so creating a nested grid fills a registry again.
 * NCreateModuleByKind takes the same path without a grid.
 */
#include "plugin/modular/NRackPlugin.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "plugin/modular/NModuleFactories.h"

namespace
{
char const* const kRackID = "NZentraveModular";
char const* const kRack1ID = "NZentraveModular1";
char const* const kRackZeroLatencyID = "NZentraveModularZL";

// The grid family's own kinds. Their factories are defined below.
NModuleKind const kGridKinds[] = {
    {"Modular", "", "", "Modular", NRackPluginBasicInterface, NRackZeroLatencyPluginWithSideChainBasicInterface, 2, 1, 0,
     "A nested grid of six lines."},
    {"Modular16", "", "", "Modular", NRack16PluginBasicInterface, NRack16ZeroLatencyPluginBasicInterface, 2, 1, 0,
     "A nested grid of sixteen lines."},
    {"Modular32", "", "", "Modular", NRack32PluginBasicInterface, NRack32ZeroLatencyPluginBasicInterface, 2, 1, 0,
     "A nested grid of thirty-two lines."},
    {"ModularEx", "", "", "Modular", NRackPluginInterface, nullptr, 2, 1, 0,
     "A nested grid with macro controls and modulators of its own."},
};

// Former names of kinds this product does not register.
char const* const kLegacyNames[][2] = {
    {"EQ", "Equalizer"},           {"ParametricEQ", "Equalizer"},   {"GraphicEQ", "Equalizer"},
    {"Noise", "NoiseGenerator"},   {"NoiseGen", "NoiseGenerator"},  {"WhiteNoise", "NoiseGenerator"},
    {"Matrix", "ChannelMatrix"},   {"MSMatrix", "ChannelMatrix"},   {"StereoMatrix", "ChannelMatrix"},
};

// Until release, the unique_ptr owns the plug-in, so an exception from SetBasic destroys it
// instead of leaking it. Afterwards the caller owns the object behind the returned reference.
template <class T>
NAudioPlugin& Make(NPluginCreateParams& params, int lines, bool basic)
{
    auto plugin = std::make_unique<T>(params, lines);
    if (basic)
        plugin->SetBasic(true);
    return *plugin.release();
}
} // namespace

namespace
{
// Texts are compared by address, which suffices because the records hold literals; equal texts at
// two addresses merely cost a new descriptor. The variant and the documentation are left out
// because no descriptor stores them.
bool SameKind(NModuleKind const& a, NModuleKind const& b) noexcept
{
    return a.name == b.name && a.id == b.id && a.fullName == b.fullName && a.category == b.category
           && a.factory == b.factory && a.zeroLatencyFactory == b.zeroLatencyFactory && a.inputs == b.inputs
           && a.outputs == b.outputs;
}

// The descriptors of the kinds as last built, for each flavour: every grid
// holds the same immutable records while the registrations stay as they were.
struct SharedRegistry
{
    // The two vectors run in parallel: descriptors[i] was built from kinds[i], and
    // RegistryDescriptors relies on that index when it keeps a record.
    std::vector<NModuleKind> kinds;
    std::vector<std::shared_ptr<NPluginDescriptor>> descriptors;
};

std::mutex registryMutex;

std::vector<std::shared_ptr<NPluginDescriptor>> RegistryDescriptors(bool zeroLatency)
{
    std::vector<NModuleKind> const kinds = NModuleKinds(kGridKinds);
    std::lock_guard<std::mutex> hold(registryMutex);
    static SharedRegistry registries[2];
    SharedRegistry& registry = registries[zeroLatency ? 1 : 0];
    // The four-iterator form compares lengths as well, so an added or removed kind causes a
    // rebuild, and so does the first call, when the cached list is empty.
    if (!std::equal(kinds.begin(), kinds.end(), registry.kinds.begin(), registry.kinds.end(), SameKind))
    {
        std::vector<std::shared_ptr<NPluginDescriptor>> made;
        made.reserve(kinds.size());
        for (NModuleKind const& kind : kinds)
        {
            // A kind that stayed as it was keeps its record.
            auto const kept = std::find_if(registry.kinds.begin(), registry.kinds.end(),
                                           [&](NModuleKind const& k) { return SameKind(k, kind); });
            if (kept != registry.kinds.end())
            {
                // The same object goes into the new list, so grids built before and after the
                // change share it.
                made.push_back(registry.descriptors[size_t(kept - registry.kinds.begin())]);
                continue;
            }
            // In a zero-latency registry "Modular" gets its second factory, while "ModularEx",
            // whose second factory is null, gets the same one in both flavours.
            NPluginFactory const factory = zeroLatency && kind.zeroLatencyFactory != nullptr ? kind.zeroLatencyFactory
                                                                                              : kind.factory;
            made.push_back(std::make_shared<NPluginDescriptor>(
                NStringT<60>(kind.name), NStringT<60>(kind.id), NStringT<60>(kind.fullName),
                NStringT<60>(kind.category), factory, kind.inputs, kind.outputs, false));
        }
        // The cache changes only after the loop has built the whole list, so an exception in the
        // loop leaves the earlier pair in place. Replaced descriptors live on while a grid still
        // holds them.
        registry.descriptors = std::move(made);
        registry.kinds = kinds;
    }
    // The returned copy is made while the lock is still held. It copies shared pointers, not
    // descriptors.
    return registry.descriptors;
}
} // namespace

// Appends without clearing, so a second call on the same grid would enter the names and kinds
// twice. Descriptors the grid already has stay in front of the shared ones.
void NModularPluginWithAllModulesT<NAudioPluginModular>::FillRegistry(NAudioPluginModularBase& grid, bool zeroLatency)
{
    for (auto const& pair : kLegacyNames)
        grid.LegacyNames.emplace_back(NStringT<60>(pair[0]), NStringT<60>(pair[1]));
    grid.SettingsItemNames.emplace_back(NStringT<60>("Limiter"), NStringT<60>("Saturator"));
    grid.SettingsItemNames.emplace_back(NStringT<60>("Filter"), NStringT<60>("Equalizer"));
    std::vector<std::shared_ptr<NPluginDescriptor>> shared = RegistryDescriptors(zeroLatency);
    if (grid.Descriptors.empty())
        grid.Descriptors = std::move(shared);
    else
        grid.Descriptors.insert(grid.Descriptors.end(), shared.begin(), shared.end());
}

NModularPluginWithAllModulesT<NAudioPluginModular>::NModularPluginWithAllModulesT(NPluginCreateParams& params,
                                                                                   bool zeroLatency)
    : NAudioPluginModular(params)
{
    FillRegistry(*this, zeroLatency);
}

NRackPlugin::NRackPlugin(NPluginCreateParams& params, int lines)
    : NModularPluginWithAllModulesT<NAudioPluginModular>(params, false), SideChainSourceName("Sidechain")
{
    InitializePluginID(NStringT<60>(kRackID), NStringT<60>());
    LineCount = lines;
    multiParameterCount = 32;
    modulatorCount = 4;
    FXOptions |= FXOptionMeters;
    inputBusCount = 2;
    inputBusCountInUse = 2;
}

void NRackPlugin::InitializePluginFeatures()
{
    // With a parent this is a nested grid, and the shared counts replace the constructor's 4
    // modulators and 32 multi-parameters. A top-level plug-in keeps its own.
    if (parent != nullptr)
    {
        modulatorCount = shared->moduleFeatures.modularExMods;
        multiParameterCount = shared->moduleFeatures.modularExMPs;
    }
    NAudioPluginModular::InitializePluginFeatures();
}

void NRackPlugin::FinalizePluginFeatures()
{
    // The names are added here rather than in the constructor so that they follow the bus count as
    // it stands now: two buses give two names, one bus gives "Input" alone.
    InputSourceNames.emplace_back("Input");
    if (inputBusCount >= 2)
        InputSourceNames.push_back(SideChainSourceName);
    NAudioPlugin::FinalizePluginFeatures();
}

// The base constructor has already set 32 multi-parameters and 4 modulators, so the assignments in
// this body replace those values.
NRack1Plugin::NRack1Plugin(NPluginCreateParams& params) : NRackPluginWithCategorizerBase<NRackPlugin>(params, 6)
{
    InitializePluginID(NStringT<60>(kRackID), NStringT<60>());
    derivedNames[3] = NStringT<60>(kRack1ID);
    midiControllerCount = 128;
    multiParameterCount = 100;
    multiParameterCountOverride = 128;
    modulatorCount = 16;
}

NRackZeroLatencyPlugin::NRackZeroLatencyPlugin(NPluginCreateParams& params, int lines)
    : NModularPluginWithAllModulesT<NAudioPluginModular>(params, true)
{
    InitializePluginID(NStringT<60>(kRackID), NStringT<60>());
    LineCount = lines;
    derivedNames[2] = NStringT<60>(kRackZeroLatencyID);
    FXOptions |= FXOptionMeters;
    InputSourceNames.emplace_back("Input");
    inputBusCount = 1;
    inputBusCountInUse = 1;
}

// The base has already entered "Input" and one bus. Adding one name and raising both counts to two
// keeps names and buses in step.
NRackZeroLatencyPluginWithSideChain::NRackZeroLatencyPluginWithSideChain(NPluginCreateParams& params, int lines)
    : NRackZeroLatencyPlugin(params, lines)
{
    InputSourceNames.emplace_back("Side-chain");
    inputBusCount = 2;
    inputBusCountInUse = 2;
}

NAudioPlugin& NRackPluginInterface(NPluginCreateParams& params)
{
    return Make<NRackPlugin>(params, 6, false);
}

NAudioPlugin& NRackPluginBasicInterface(NPluginCreateParams& params)
{
    return Make<NRackPluginBasic>(params, 6, true);
}

NAudioPlugin& NRack16PluginBasicInterface(NPluginCreateParams& params)
{
    return Make<NRack16PluginBasic>(params, 16, true);
}

NAudioPlugin& NRack32PluginBasicInterface(NPluginCreateParams& params)
{
    return Make<NRack32PluginBasic>(params, 32, true);
}

NAudioPlugin& NRackZeroLatencyPluginWithSideChainBasicInterface(NPluginCreateParams& params)
{
    return Make<NRackZeroLatencyPluginWithSideChainBasic>(params, 6, true);
}

NAudioPlugin& NRack16ZeroLatencyPluginBasicInterface(NPluginCreateParams& params)
{
    return Make<NRack16ZeroLatencyPluginBasic>(params, 16, true);
}

NAudioPlugin& NRack32ZeroLatencyPluginBasicInterface(NPluginCreateParams& params)
{
    return Make<NRack32ZeroLatencyPluginBasic>(params, 32, true);
}

namespace
{
// A registry without a grid behind it, for finding kinds by name.
class NRegistryOnly : public NAudioPluginModularBase
{
public:
    explicit NRegistryOnly(NPluginCreateParams& params) : NAudioPluginModularBase(params)
    {
        NModularPluginWithAllModulesT<NAudioPluginModular>::FillRegistry(*this, false);
    }
};
} // namespace

// The temporary registry lives until the factory has returned, so the descriptor stays valid
// during the call. It is filled with the plain factories, never the zero-latency ones. The caller
// owns the module returned.
NAudioPlugin* NCreateModuleByKind(NStringT<60> const& kind, NPluginCreateParams& params)
{
    NRegistryOnly registry(params);
    NPluginDescriptor const* const descriptor = registry.GetPluginDescriptorByID(kind);
    if (descriptor == nullptr)
        return nullptr;
    return &descriptor->Factory(params);
}
