/*
 * Limits several frequency bands separately and passes their sum to a saturator that acts as the
 * ceiling stage. InitializePluginFeatures creates the bands and the stage and points the bands at
 * one shared threshold factor. Before a block, UpdateBands derives the band offsets from band
 * count, crossover limits and slope, then lets the gain mode turn the summed band thresholds into
 * an output gain or into that shared factor.
 */
#include "modules/dynamics/NLimiterMBPlugin.h"

#include <algorithm>
#include <cmath>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "modules/building_blocks/NBuildingBlocks.h"
#include "modules/dynamics/NDynamicsModules.h"

double NLimiterMBPlugin::BaseOffset(int bands)
{
    // The index is the band count minus one, so 3 bands give -5 dB; the clamp keeps counts such as
    // 0 or 9 inside the table.
    static constexpr double kOffsets[6] = {0.0, -3.0, -5.0, -6.0, -6.7, -7.2};
    return kOffsets[std::clamp(bands, 1, 6) - 1];
}

NLimiterMBPlugin::NLimiterMBPlugin(NPluginCreateParams& params) : NAudioPluginMB(params)
{
    InitializePluginID(NStringT<60>(NDynamicsIDs::kLimiterMB), NStringT<60>("Dynamics"));
    limiterBandCount = 6;
    thresholdFactor = 1.0;
    featureMask = uint16_t((featureMask & ~HasDryWet) | HasTempGain | HasOutputGain);
    masterDisplayName = NStringT<60>("Saturation");
    masterParameterPrefix = NStringT<60>("Saturation");
    masterColor = NDynamicsIDs::kSaturationColor;
    ceilingFeature = true;
    modulatorCount = 4;
    multiParameterCount = 64;
}

NLimiterMBPlugin::~NLimiterMBPlugin()
{
    Clear();
}

void NLimiterMBPlugin::InitializePluginFeatures()
{
    CreateBandPlugins<NLimiterPluginBasic>(limiterBandCount, NDynamicsIDs::kLimiterVariantMultibandBand);
    // The bands keep the address of thresholdFactor, so this object must stay in place for as long
    // as they run.
    for (int i = 0; i < GetBandPluginCount(); ++i)
        Band(i).sharedThresholdFactor = &thresholdFactor;
    NPluginCreateParams stageParams(GetCreateParams());
    stageParams.variant = NDynamicsIDs::kSaturatorVariantCeiling;
    std::unique_ptr<NAudioPlugin> stage(new NSaturatorPluginBasic(stageParams));
    stage->SetBasic(true);
    AdoptSubPlugin(*stage);
    masterPlugin = std::move(stage);
    masterDisplayName = NStringT<60>("Saturation");
    NAudioPluginMB::InitializePluginFeatures();
    NParameterRange(slope, -12.0, 12.0, -3.0);
    slope.SetD(this, "Slope", "", NStringT<60>());
    slope.SetFlag(NParameterFlags::HostVisible, false);
    // Stored by the module under its own key.
    slope.SetFlag(NParameterFlags::Stored, false);
    slope.presentation32 = 30;
}

double NLimiterMBPlugin::GetCeiling()
{
    if (IsMasterOn())
        return masterPlugin->GetCeiling();
    return -1.0;
}

bool NLimiterMBPlugin::GetBCParameterID(NStringT<60>& id)
{
    NStringT<60> const old("Threshold");
    if (id.GetLength() == old.GetLength() && NStringT<60>::CompareStringsCS(id, 0, old, 0, old.GetLength()) == 0)
    {
        id = NStringT<60>("Saturation - Threshold");
        return true;
    }
    return false;
}

void NLimiterMBPlugin::PreProcessAudioInitial(int n)
{
    NAudioPluginMB::PreProcessAudioInitial(n);
    UpdateBands();
}

void NLimiterMBPlugin::UpdateBands()
{
    int const bands = std::min(int(limiterBandCount), GetBandPluginCount());
    if (bands < 1)
        return;
    double const S = *slope.processing;
    bool changed = false;
    double lo = kLog20;
    for (int i = 0; i < bands; ++i)
    {
        double const hi = i + 1 < bands && i < int(bandLimits.size()) ? bandLimits[size_t(i)]->GetProcessing() : kLog20000;
        // The constant is kLog20 / 3, so p is the position of the band's midpoint on the log
        // scale: 0 at 20 Hz, 1 at 20 kHz. A single band over the full range gives 0.5.
        double const p = (lo + hi) / 6.0 - 0.4336766652213271;
        // Subtracting min(S, 0) keeps a negative slope from pushing a band below its base offset:
        // S = -3 with p = 0.5 adds 3 - 1.5 = 1.5 dB.
        double const offset = BaseOffset(bands) - std::min(S, 0.0) + S * p;
        NLimiterPlugin& band = Band(i);
        if (std::fabs(offset - band.bandThresholdOffset) >= 1e-10)
        {
            band.bandThresholdOffset = offset;
            changed = true;
        }
        lo = hi;
    }
    double factor = 1.0;
    float output = outputCompensationFactor;
    if (mode == NLimiterMBMode::kManual)
        output = 1.0f;
    else
    {
        double sum = 0.0;
        for (int i = 0; i < bands; ++i)
        {
            NLimiterPlugin& band = Band(i);
            sum += std::exp((band.bandThresholdOffset + *band.bandThreshold.processing) * NLimiterPlugin::kDecibelToLn);
        }
        // If the band levels sum to 1.6, this mode sets the output gain to 0.625, while the other
        // scales the thresholds by 0.625 so that they sum to 1.
        if (mode == NLimiterMBMode::kAutomaticOutputGainCompensation)
            output = float(1.0 / sum);
        else
            factor = 1.0 / sum;
    }
    if (std::fabs(factor - thresholdFactor) >= 1e-10)
        changed = true;
    if (std::fabs(double(output) - double(outputCompensationFactor)) >= 1e-10)
        changed = true;
    thresholdFactor = factor;
    outputCompensationFactor = output;
    // One band's threshold can move the factor that all bands read, so every band is marked.
    if (changed)
        for (int i = 0; i < GetBandPluginCount(); ++i)
            GetBand(i).SetParametersChanged();
}

void NLimiterMBPlugin::Store(NXmlStore& store)
{
    NAudioPluginMB::Store(store);
    NXmlItem* item = store.GetItem();
    if (item == nullptr)
        return;
    slope.StoreValue(store, NStringT<60>("LimiterSlope"), -3.0);
    // The mode is saved as text; when loading finds no such attribute, mode keeps its current
    // value.
    NStringAndHashT<24> const key("LimiterMode");
    if (store.IsStoring())
        item->SetAttribute(key, NVariant(modeValue.GetText_()));
    else if (item->HasAttribute(key))
        modeValue.SetText_(item->GetAttribute().GetString());
}

NAudioPlugin& NLimiterMBPluginInterface_Create(NPluginCreateParams& params)
{
    return *new NLimiterMBPlugin(params);
}
