#include "plugin/product/NCustomPlugin.h"

#include <climits>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlStore.h"
#include "params/parameters/NParameterDouble.h"
#include "plugin/core/NPluginShared.h"
#include "plugin/core/NPluginWindowLayer.h"

#include "CustomPluginDefinition.h"
#include "CustomPluginSettings.h"

namespace
{
NStringAndHashT<24> Key(char const* text)
{
    return NStringAndHashT<24>(NStringT<60>(text));
}

// An integer attribute of the definition root, or the default when absent.
int32_t ReadInt(NXmlItem& root, char const* key, int32_t absent)
{
    NStringAndHashT<24> const k = Key(key);
    return root.HasAttribute(k) ? root.GetAttribute().GetInt32() : absent;
}

// A bool keeps the low byte of the integer.
bool ReadBool(NXmlItem& root, char const* key, bool absent)
{
    NStringAndHashT<24> const k = Key(key);
    return root.HasAttribute(k) ? (root.GetAttribute().GetInt32() & 0xFF) != 0 : absent;
}

// An optional '-' and decimal digits; reading stops at the first other
// character, and a piece that starts with none reads as 0.
int32_t ReadLeadingInt(NStringT<60> const& text)
{
    return NXmlStore::ParseLeadingInt32(text);
}

// Every nested grid lists its modules' parameters, innermost first, so that
// the product's registry holds each parameter under its full path.
void RegisterNestedParameters(NAudioPluginWithFX& container)
{
    for (NAudioPluginWithFX::NSubPlugin* sub : container.SubPlugins)
        if (auto* nested = dynamic_cast<NAudioPluginWithFX*>(sub->Plugin))
        {
            RegisterNestedParameters(*nested);
            nested->RequestUpdateParameterSet(1);
        }
}

void LoadEmbedded(NXmlItem& item, unsigned char const* data, long long size)
{
    // Read in place: the bytes live as long as the library.
    NMemoryStream in;
    in.Attach(const_cast<unsigned char*>(data), size);
    item.Load(in);
}
} // namespace

NCustomPlugin::NCustomPlugin(NPluginCreateParams& params, Documents const* documents) : NRack1Plugin(params)
{
    ceilingParameter = nullptr;
    InitializePluginID(NStringT<60>("Zentrave"), NStringT<60>());
    delete customData;
    customData = nullptr;
    customData = new NCustomPluginData();
    CustomUpdateSelectedBValues();
    if (documents != nullptr && documents->definition != nullptr)
        customData->definition = *documents->definition;
    else
        LoadEmbedded(customData->definition, CustomPluginDefinition, CustomPluginDefinitionSize);
    if (documents != nullptr && documents->graph != nullptr)
    {
        graphOverride = *documents->graph;
        hasGraphOverride = true;
    }
    shared->moduleFeatures.Load(customData->definition);
}

NCustomPlugin::~NCustomPlugin() = default;

void NCustomPlugin::InitializePlugin()
{
    NRack1Plugin::InitializePlugin();
    NAudioPluginAvoidInitializeParameters guard(*this);
    NXmlItem& root = customData->definition;
    {
        NXmlItem graph;
        if (hasGraphOverride)
            graph = graphOverride;
        else
            LoadEmbedded(graph, CustomPluginSettings, CustomPluginSettingsSize);
        NXmlStore store(&graph, 0);
        NAudioPluginModular::Store(store);
    }
    // The graph's macro-control settings made every control storable again.
    ApplyIgnoredMultiParameters();
    SetBypass(0);
    if (root.HasAttribute(Key("latencyreporting")))
        reportLatency = (root.GetAttribute().GetInt32() & 0xFF) != 0;

    // The parameter set of the loaded graph, and every target list finds its
    // parameters in it; what had to be replaced is kept for inspection.
    shared->parameterReplacementLog = NStringT<60>();
    RegisterNestedParameters(*this);
    RequestUpdateParameterSet(1);
    initialReplacementLog = shared->parameterReplacementLog;

    customData->modulesToStore.clear();
    for (NXmlItem::IteratorName it(root, NStringT<60>("storemodule")); ++it;)
    {
        NXmlItem& item = *it.GetCurrent();
        NStringT<60> const moduleID = item.value.GetString();
        NStringT<60> const id = item.GetAttribute(Key("id"), moduleID);
        bool const presets = ReadBool(item, "presets", true);
        NAudioPlugin* const module = GetPluginByID(moduleID)->Plugin;
        customData->modulesToStore.push_back(std::make_unique<NModuleToStore>(id, module, presets));
    }

    if (root.HasAttribute(Key("CeilingParam")))
    {
        NStringT<60> const id = root.GetAttribute().GetString();
        int const index = GetParameterByIDIfExists(id);
        if (index < 0)
            throw NException(NStringT<60>("NCustomPlugin::InitializePlugin"),
                             NStringT<60>("Ceiling parameter has not been found."), 0);
        ceilingParameter = GetParameter(index);
        ceilingSource = ceilingParameter;
        ceilingGain = dynamic_cast<NParameterDoubleBase*>(ceilingParameter);
    }
    FinalizeCustomPlugin();
}

void NCustomPlugin::InitializePluginFeatures()
{
    NRack1Plugin::InitializePluginFeatures();
    NXmlItem& root = customData->definition;
    minChannels = 1;
    maxChannels = 2;
    multiParameterAutomationLimit = INT_MAX;
    multiParametersOnly = true;
    multiParameterCount = ReadInt(root, "multi", 0);
    modulatorCount = ReadInt(root, "mod", 0);
    midiControllerCount = ReadInt(root, "midi", 0);
    customData->resetOnPreset = ReadBool(root, "resetonpreset", false);
    int32_t const buses = ReadBool(root, "sidechain", false) ? 2 : 1;
    inputBusCount = buses;
    inputBusCountInUse = buses;
    InitializeCustomPlugin();
    int32_t const limit = ReadInt(root, "smartinterpolation", 32);
    shared->maxLFOBlockSize = limit;
    shared->maxLFOBlockSizeOffline = limit;
}

void NCustomPlugin::FinalizePluginFeatures()
{
    NRack1Plugin::FinalizePluginFeatures();
    ApplyIgnoredMultiParameters();
}

void NCustomPlugin::ApplyIgnoredMultiParameters()
{
    NXmlItem& root = customData->definition;
    NXmlItem* const ignored = root.GetExistingSubItem(NStringT<60>("ignoremultiparameters"));
    if (ignored == nullptr)
        return;
    int const count = multiParameters.GetCount();
    for (int i = 0; i < count; ++i)
    {
        multiParameters[i]->Storable = true;
        multiParameters[i]->StorableInPresets = true;
    }
    NStringList pieces;
    ignored->value.GetString().SplitT(NStringT<60>::CutOffClassificators::SpecificCharacter(NChar(uint16_t(','))),
                                      pieces, NStringT<60>());
    for (NStringT<60> const& piece : pieces)
    {
        int32_t const n = ReadLeadingInt(piece);
        // A piece must begin with its number: '2, 5' and '2,,5' are refused.
        if (n < 1 || n > count)
            throw NException(NStringT<60>("NCustomPlugin::FinalizePluginFeatures"),
                             NStringT<60>("Incorrect ignore multiparameters settings."), 0);
        multiParameters[n - 1]->Storable = false;
        multiParameters[n - 1]->StorableInPresets = false;
    }
}

void NCustomPlugin::PostProcessParameters()
{
    NRack1Plugin::PostProcessParameters();
    int const p = customData->GetPublicMulti();
    for (int i = 0; i < multiParameters.GetCount(); ++i)
        multiParameters[i]->value.SetFlag(NParameterFlags::HostVisible, i < p);
}

double NCustomPlugin::GetCeiling()
{
    if (ceilingParameter == nullptr)
        return NRack1Plugin::GetCeiling();
    // The cast made when the parameter was found serves every block.
    auto* const gain = ceilingParameter == ceilingSource ? ceilingGain
                                                         : dynamic_cast<NParameterDoubleBase*>(ceilingParameter);
    if (gain == nullptr)
        return NRack1Plugin::GetCeiling();
    double start = 0.0, step = 0.0;
    gain->ProcessGainParameter(1, start, step, 1.0);
    return start;
}

void NCustomPlugin::StoreCustomPluginBaseSettings(NXmlStore& store)
{
    NAudioPluginModular::Store(store);
}

NAudioPlugin& NAudioPlugin::CreatePlugin(NPluginCreateParams& params)
{
    try
    {
        return *new NCustomPlugin(params);
    }
    catch (NException const& e)
    {
        NShowPluginError(NStringT<60>(
            NStringT<60>::Format("Could not create plugin {0}.\n\nError: {1}").arg(params.name).arg(e.message)));
        throw;
    }
}
