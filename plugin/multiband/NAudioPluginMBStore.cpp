/*
 * Saves and restores the multiband plug-in's state through one two-way routine:
 * NAudioPluginMB::Store asks the store whether it is loading, then either reads attributes and
 * sub-items or writes them. The work runs from crossover settings and switches through link, band
 * and mix settings to the master, the band plug-ins and finally the base class. StoreBandSettings
 * settles bandCount before the band plug-ins are visited, because that count bounds their loop.
 * Older layouts are recognised on load by keys that are absent. An NException met on load is
 * turned into a load-error message on the plug-in.
 */
#include <string>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "plugin/multiband/NAudioPluginMB.h"

namespace
{
// Index 2 with "Gain" gives "Gain2". The numbers start at 0 and are part of the stored format, so
// another base would no longer find the keys of saved states.
NStringT<60> Numbered(char const* prefix, int k)
{
    std::string s(prefix);
    s += std::to_string(k);
    return NStringT<60>(s.data());
}

// An 8-bit flag: written when it differs from the default, the default when absent.
void StoreFlag(NXmlItem& item, bool loading, char const* key, bool& value, bool defaultValue)
{
    NStringAndHashT<24> const k{NStringT<60>(key)};
    // HasAttribute has to come right before the GetAttribute without a key, which reads the
    // attribute just looked up. Because saving leaves out a value equal to its default, changing a
    // default also changes what existing states load as.
    if (loading)
        value = item.HasAttribute(k) ? item.GetAttribute().GetInt8() != 0 : defaultValue;
    else if (value != defaultValue)
        item.SetAttribute(k, NVariant(int8_t(value ? 1 : 0)));
}

// An absent flag reads as false, so a caller can test the older keys in turn without knowing which
// of them a state holds.
bool ReadLegacyFlag(NXmlItem& item, char const* key)
{
    NStringAndHashT<24> const k{NStringT<60>(key)};
    return item.HasAttribute(k) && item.GetAttribute().GetInt8() != 0;
}

// The message a host would otherwise never see: a part of the state that did not load.
void NoteLoadError(NAudioPluginMB& plugin, NException const& e)
{
    NStringT<60> text = e.message;
    if (text.IsEmpty())
        text = e.context;
    plugin.AddLoadErrorMessage(text, NStringT<60>());
}
} // namespace

// Handles the per-band parameters; the states of the band plug-ins themselves are stored later by
// Store. Both loops are bounded by bandCount and by B, so a count of 1 with no band plug-ins
// touches no parameter.
void NAudioPluginMB::StoreBandSettings(NXmlStore& store)
{
    NXmlItem& item = *store.GetItem();
    bool const loading = store.IsLoading();
    int const B = GetBandPluginCount();
    NStringAndHashT<24> const countKey{NStringT<60>("BandCount")};
    if (loading)
    {
        int count = 1;
        if (item.HasAttribute(countKey))
            count = item.GetAttribute().GetInt32();
        // The upper bound is applied before the lower one: with B at 6 a stored 9 becomes 6, and
        // with B at 0 a stored 4 becomes 0 and then 1. Loading therefore leaves bandCount at 1 or
        // more.
        if (count > B)
            count = B;
        if (count < 1)
            count = 1;
        bandCount = count;
    }
    else if (bandCount != 1)
        item.SetAttribute(countKey, NVariant(int32_t(bandCount)));

    // Limits lie between neighbouring bands, so there is one fewer than there are bands: three
    // bands store Limit0 and Limit1, one band stores none.
    for (int k = 0; k + 1 < bandCount && k + 1 < B; ++k)
    {
        BandLimitParameter& l = *bandLimits[size_t(k)];
        l.StoreValue(store, Numbered("Limit", k), l.value.defaultValue);
    }
    // Bands beyond bandCount are not visited: saving writes nothing for them, and loading leaves
    // their parameters as they were.
    for (int k = 0; k < bandCount && k < B; ++k)
    {
        NParameterGainT<NValueGainCO>& g = *bandGains[size_t(k)];
        g.StoreValue(store, Numbered("Gain", k), g.value.defaultValue);
        NParameterDoubleT<NValuePanorama, double>& p = *bandPans[size_t(k)];
        p.StoreValue(store, Numbered("Pan", k), p.value.defaultValue);
        NParameterBool& m = *bandMutes[size_t(k)];
        m.StoreValue(store, Numbered("Mute", k), m.defaultState ? 1 : 0);
        NParameterBool& b = *bandBypasses[size_t(k)];
        b.StoreValue(store, Numbered("Bypass", k), b.defaultState ? 1 : 0);
    }
}

void NAudioPluginMB::Store(NXmlStore& store)
{
    try
    {
        NXmlItem& item = *store.GetItem();
        bool const loading = store.IsLoading();
        // Sub-stores receive just the two lowest flag bits; flags of 6, for example, pass on 2.
        uint32_t const subFlags = store.flags & 3u;

        // 1. The load-error collection starts empty. Inside a tree it is the root's, which the
        // root empties before its load: a module must not erase what earlier modules noted.
        if (parent == nullptr)
        {
            shared->loadErrorText = NStringT<60>();
            shared->loadErrorCaption = NStringT<60>();
        }

        // 2. Analog slope by name.
        NStringAndHashT<24> const modeKey{NStringT<60>("CrossoverMode")};
        if (loading)
        {
            NStringT<60> const text = item.GetAttribute(modeKey, NStringT<60>());
            *analogMode.value.value = int(NCrossoverGeneralizedType::ParseString(text));
        }
        else
            item.SetAttribute(modeKey, NVariant(NStringT<60>(NCrossoverGeneralizedType::Names[analogMode.GetIndex()])));

        // 3. Crossover type by name, or from the older flags.
        NStringAndHashT<24> const typeKey{NStringT<60>("CrossoverType")};
        if (loading && !item.HasAttribute(typeKey))
        {
            // The first flag set wins: CrossoverDisabled beats CrossoverLevel, which beats
            // LinearPhaseCrossover. The fixed-Q flag counts only together with
            // LinearPhaseCrossover, and a state with none of the flags loads as Analog.
            int type = NCrossoverType::Analog;
            if (ReadLegacyFlag(item, "CrossoverDisabled"))
                type = NCrossoverType::Parallel;
            else if (ReadLegacyFlag(item, "CrossoverLevel"))
                type = NCrossoverType::Level;
            else if (ReadLegacyFlag(item, "LinearPhaseCrossover"))
                type = ReadLegacyFlag(item, "LinearPhaseCrossoverFixedQ") ? NCrossoverType::Hybrid
                                                                               : NCrossoverType::LinearPhase;
            *crossoverType.value.value = type;
            crossoverType.value.changed = true;
            crossoverType.EnsureRange();
        }
        else if (loading)
        {
            NStringT<60> text = item.GetAttribute(typeKey, NStringT<60>());
            if (NParameterTextEquals(text, NStringT<60>("Disabled")))
            {
                // The old name is replaced in the item as well, so a later reader of the same item
                // finds the current one.
                item.SetAttribute(typeKey, NVariant(NStringT<60>("Parallel")));
                text = NStringT<60>("Parallel");
            }
            // A negative result means the name is unknown. It must not reach the parameter, whose
            // index picks the name from Names when saving.
            int const type = NCrossoverType::Find(text);
            *crossoverType.value.value = type < 0 ? int(NCrossoverType::Analog) : type;
        }
        else
            item.SetAttribute(typeKey, NVariant(NStringT<60>(NCrossoverType::Names[crossoverType.GetIndex()])));

        // 4. Switches.
        StoreFlag(item, loading, "DryWetAffectsInputGain", dryWetAffectsInputGain, false);
        StoreFlag(item, loading, "DryWetAffectsInputPan", dryWetAffectsInputPan, true);
        // The default of this switch and the next comes from featureMask. With the bit set, true
        // is not written, so the same state loaded under a mask without the bit would give false.
        StoreFlag(item, loading, "MBDryWetAffectsInputGain", mbDryWetAffectsInputGain,
                  (featureMask & DefaultMBDryWetAffectsInputGain) != 0);
        StoreFlag(item, loading, "MBDryWetAffectsOutputGain", mbDryWetAffectsOutputGain,
                  (featureMask & DefaultMBDryWetAffectsOutputGain) != 0);
        StoreFlag(item, loading, "FilterSideChain", filterSideChain, true);
        StoreFlag(item, loading, "CollapsedBandEditor", collapsedBandEditor, false);
        StoreFlag(item, loading, "CollapsedMultiBandMeters", collapsedBandMeters, true);

        // 5. Crossover settings.
        levelSlope.StoreValue(store);
        levelValue.StoreValue(store);
        spectralResolution.StoreValue(store);
        crossoverTone.StoreValue(store);
        crossoverSmoothing.StoreValue(store);
        transientResolution.StoreValue(store);
        transientRelease.StoreValue(store);

        // 6. Analyser.
        // A state without the item (or with the empty one of older versions) loads the
        // analyser's defaults.
        NStringT<60> const analyzerName("CrossoverAnalyzer2");
        if (!loading || item.HasSubItem(analyzerName))
        {
            NXmlStore sub(item.GetSubItem(analyzerName), subFlags);
            analyzer.Store(sub);
        }
        else
        {
            // The store is given the address of this item, so the item is declared first and
            // outlives it.
            NXmlItem none;
            NXmlStore sub(&none, subFlags);
            analyzer.Store(sub);
        }

        // 7. Link and band settings.
        if ((featureMask & FixedBands) == 0)
        {
            // Link is written for both values, unlike the switches above, since a state without it
            // leaves linkBands unchanged rather than resetting it to a default.
            NStringAndHashT<24> const linkKey{NStringT<60>("Link")};
            if (loading)
            {
                if (item.HasAttribute(linkKey))
                    linkBands = item.GetAttribute().GetInt8() != 0;
            }
            else
                item.SetAttribute(linkKey, NVariant(int8_t(linkBands ? 1 : 0)));
            // This has to run before step 9, whose loop over the band plug-ins uses the bandCount
            // loaded here.
            StoreBandSettings(store);
        }

        // 8. Mix, gains and the master switch.
        if ((featureMask & HasDryWet) != 0)
        {
            dryWet.StoreValue(store);
            StoreFlag(item, loading, "DryWet0", wetPinned0, false);
            StoreFlag(item, loading, "DryWet100", wetPinned1, false);
        }
        if ((featureMask & HasSeparateDry) != 0)
        {
            dry.StoreValue(store);
            StoreFlag(item, loading, "DryWet20", dryPinned0, false);
            StoreFlag(item, loading, "DryWet2100", dryPinned1, false);
        }
        if ((featureMask & HasInputGain) != 0)
            inputGain.StoreValue(store);
        if ((featureMask & HasOutputGain) != 0)
            outputGain.StoreValue(store);
        if ((featureMask & HasTempGain) != 0)
            tempGain.StoreValue(store);
        if ((featureMask & SwitchableMaster) != 0)
            StoreFlag(item, loading, "MasterEnabled", masterEnabled, true);

        // 9.-10. Master and bands: a failure skips the rest of them, never the core's state. Its
        // message goes to the load errors so that the host is not told the state loaded whole.
        try
        {
            if (masterPlugin != nullptr)
            {
                NXmlStore sub(item.GetSubItem(NStringT<60>("master")), subFlags);
                masterPlugin->StoreAndUpdateSubPlugin(sub);
            }
            // Without a band0 sub-item the state is taken as a single-band one whose settings lie
            // directly in the item. The item itself then goes to the first band plug-in, and the
            // count becomes 1 whatever was loaded before.
            if (loading && !item.HasSubItem(NStringT<60>("band0")))
            {
                bandCount = 1;
                if (GetBandPluginCount() > 0)
                {
                    NXmlStore sub(&item, subFlags);
                    bandPlugins[0]->StoreAndUpdateSubPlugin(sub);
                }
            }
            else
                for (int k = 0; k < bandCount && k < GetBandPluginCount(); ++k)
                {
                    NXmlStore sub(item.GetSubItem(Numbered("band", k)), subFlags);
                    bandPlugins[size_t(k)]->StoreAndUpdateSubPlugin(sub);
                }
        }
        catch (NException const& e)
        {
            if (loading)
                NoteLoadError(*this, e);
        }

        // 11. The core's own state.
        NAudioPlugin::Store(store);
    }
    catch (NException const& e)
    {
        // An NException from steps 1 to 8 ends up here and skips everything after it, including
        // the core's state; values loaded before it stay in place.
        if (store.IsLoading())
            NoteLoadError(*this, e);
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginMB::Store");
    }
}
