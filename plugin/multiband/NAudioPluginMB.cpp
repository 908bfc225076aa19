/*
 * Sets up a multiband module: its controls, its band and master sub-plug-ins, and the handlers
 * that rebuild the crossover. InitializePluginFeatures builds the per-band lists that
 * CreateDefaultBands and AddParameters index, so it has to run before them. Two numbers must be
 * kept apart: GetBandPluginCount gives the size of those lists, while bandCount says how many
 * bands are in use. Crossover edits end in ReInitializeCrossover, either at once or through a
 * pending flag. SendAutomation copies edits between linked bands by rewriting the band digit in
 * parameter IDs.
 */
#include "plugin/multiband/NAudioPluginMB.h"

#include <cmath>
#include <string>

#include "base/core/NException.h"
#include "base/keywords/NKeywordResolver.h"
#include "plugin/core/NPluginWindowLayer.h"

// A name's position is its crossover type number, so "Hybrid" is 3 and "Serial" is 10. Find maps
// text back through this same table, so reordering or renaming entries changes what stored names
// mean.
char const* const NAudioPluginMB::NCrossoverType::Names[NAudioPluginMB::NCrossoverType::Count] = {
    "Analog",   "Analog LP", "Linear-phase", "Hybrid",     "Level",      "Panorama",   "Mid/Side",
    "Parallel", "Spectrum",  "Tonal/Transient", "Serial", "Reserved 2", "Reserved 3", "Reserved 4",
};

int NAudioPluginMB::NCrossoverType::Find(NStringT<60> const& text)
{
    static NKeywordResolver<Count, 2, int> resolver(Names);
    // Empty text is answered with -1 here and never reaches the resolver.
    if (text.IsEmpty())
        return -1;
    return resolver.Get(text);
}

namespace
{
// Appends the number as plain decimal digits: the prefix "Gain" with 0 gives "Gain0".
NStringT<4> Numbered(char const* prefix, int k)
{
    std::string s(prefix);
    s += std::to_string(k);
    return NStringT<4>(NStringT<60>(s.data()));
}

// Parameters of the module are registered with it but kept out of its own stored list: the
// module's Store saves them under their own keys and rules.
template <class P>
void Bind(P& p, NAudioPluginMB& owner)
{
    p.owner = &owner;
}
} // namespace

NAudioPluginMB::NAudioPluginMB(NPluginCreateParams& params) : NAudioPlugin(params)
{
    featureFlags |= NPluginFeatureFlags::Multiband;
    gainReductionChannels = 2;
    outputGain.version = 0;
}

// Parameters go first, since the list also holds those of the master and the bands, which are
// destroyed next. The catch blocks keep exceptions inside, because one leaving a destructor ends
// the program. Clear runs in either case.
NAudioPluginMB::~NAudioPluginMB()
{
    try
    {
        ClearParameters();
        masterPlugin.reset();
        bandPlugins.clear();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginMB::~NAudioPluginMB");
    }
    Clear();
}

void NAudioPluginMB::CopyChangeFlag(NAudioPlugin& from, uint32_t flag) noexcept
{
    // Can set the flag but never clears it, and the atomic OR leaves the other bits of the mask
    // alone.
    if ((from.parameterChangeFlags.load(std::memory_order_relaxed) & flag) != 0)
        parameterChangeFlags.fetch_or(flag, std::memory_order_relaxed);
}

void NAudioPluginMB::InitializePluginFeatures()
{
    // 1. Not basic itself: the module gets its own modulators and macro controls.
    SetBasic(false);
    NAudioPlugin::InitializePluginFeatures();
    parameterChangeFlags.fetch_or(NPluginChangeFlags::BandCopy800, std::memory_order_relaxed);
    // 2. Inside another module's band.
    bool const insideBand = (markFlags & NPluginMarkFlags::SubPlugin) != 0;
    // Done before the feature tests below, so that a control not meant for use inside a band is
    // neither set up here nor registered by AddParameters.
    if (insideBand)
        featureMask &= uint16_t(~NotInsideBand);

    // 3. Mix and gain controls.
    if ((featureMask & HasDryWet) != 0)
    {
        dryWet.SetD(nullptr, (featureMask & HasSeparateDry) != 0 ? "Wet" : "Dry/Wet", "DryWet", "");
        Bind(dryWet, *this);
    }
    if ((featureMask & HasSeparateDry) != 0)
    {
        // Inside a band the dry signal starts at 0, elsewhere at full level. Default and current
        // value are set together, so the parameter starts out at its default.
        double const d = insideBand ? 0.0 : 1.0;
        dry.value.defaultValue = d;
        *dry.value.value = d;
        dry.SetD(nullptr, "Dry", "DryWet2", "");
        Bind(dry, *this);
    }
    if ((featureMask & HasInputGain) != 0)
    {
        inputGain.SetD(nullptr, "Input gain", "InputGain",
                       "<name>Input gain</name> defines the power modification applied to the incoming signal, "
                       "before it is split into bands.");
        inputGain.shortName = "Input";
        Bind(inputGain, *this);
    }
    if ((featureMask & HasOutputGain) != 0)
    {
        outputGain.SetD(nullptr, "Output gain", "OutputGain",
                        "<name>Output gain</name> defines the power modification applied to the output signal, "
                        "right after it is summed from the bands.");
        outputGain.shortName = "Output";
        outputGain.groupNumber = outputGainGroup;
        Bind(outputGain, *this);
    }
    if ((featureMask & HasTempGain) != 0)
    {
        tempGain.SetD(nullptr, "Temporary gain", "TempGain",
                      "<name>Temp gain</name> defines a temporary power modification applied to the input signal "
                      "and then reversed on the output. You can achieve the same effect by setting "
                      "<reference>Input gain</reference> to a value <value>G</value> and <reference>Output "
                      "gain</reference> to value <value>-G</value>.");
        Bind(tempGain, *this);
    }

    // 4. Crossover type and analog slope: stored by name by the module.
    crossoverType.SetE(nullptr, "Crossover type", "~", "", 0);
    // Type and slope share a handler that rebuilds at once and updates the latency, unlike the
    // finer settings below, which go through RequestCrossoverRebuild.
    crossoverType.OnChange.Add(this, &NAudioPluginMB::OnCrossoverTypeChange);
    analogMode.SetE(nullptr, "Crossover analog mode", "~", "", int(NCrossoverGeneralizedType::k24dBOct));
    analogMode.OnChange.Add(this, &NAudioPluginMB::OnCrossoverTypeChange);
    Bind(crossoverType, *this);
    Bind(analogMode, *this);
    crossoverType.groupNumber = 110000;
    analogMode.groupNumber = 110000;

    // 5. Level crossover.
    levelSlope.SetD(nullptr, "Level crossover slope", "CrossoverLevelSlope", "");
    levelSlope.shortName = "Level slope";
    levelSlope.OnChange.Add(this, &NAudioPluginMB::OnCrossoverLevelSlopeChange);
    levelValue.SetD(nullptr, "Level crossover value", "CrossoverLevelValue", "");
    levelValue.shortName = "Level";
    levelSlope.groupNumber = 92000;
    levelValue.groupNumber = 92000;

    // 6. Spectral splitter settings: applied at once, never ramped.
    crossoverTone.value.minimum = -12.0;
    crossoverTone.value.maximum = 12.0;
    // The new limits have to be announced before the parameter is set up with them.
    crossoverTone.value.OnRangeChanged();
    crossoverTone.SetD(nullptr, "Crossover tone", "CSSlope", "");
    crossoverTone.shortName = "Tone";
    crossoverSmoothing.SetD(nullptr, "Crossover smoothing", "CSSmoothing", "");
    crossoverSmoothing.shortName = "Smoothing";
    transientRelease.SetD(nullptr, "Crossover transient release", "CSTransientRelease", "");
    transientRelease.shortName = "Transient release";
    transientResolution.SetD(nullptr, "Crossover transient resolution", "CSTransientResolution", "");
    transientResolution.shortName = "Transient resolution";
    for (NParameter* p : {static_cast<NParameter*>(&crossoverTone), static_cast<NParameter*>(&crossoverSmoothing),
                          static_cast<NParameter*>(&transientRelease),
                          static_cast<NParameter*>(&transientResolution)})
    {
        p->OnChange.Add(this, &NAudioPluginMB::OnCrossoverChange);
        p->SetFlag(NParameterFlags::Discrete, true);
    }
    spectralResolution.SetD(nullptr, "Crossover spectral resolution", "CSSpectralResolution", "");
    spectralResolution.shortName = "Spectral resolution";
    // Kept out of the loop above because its handler also schedules a latency report.
    spectralResolution.OnChange.Add(this, &NAudioPluginMB::OnCrossoverAccuracyChange);
    spectralResolution.SetFlag(NParameterFlags::Discrete, true);
    for (NParameter* p : {static_cast<NParameter*>(&crossoverTone), static_cast<NParameter*>(&crossoverSmoothing),
                          static_cast<NParameter*>(&transientRelease), static_cast<NParameter*>(&transientResolution),
                          static_cast<NParameter*>(&spectralResolution)})
        p->groupNumber = 110000;
    for (NParameterDoubleBase* p :
         {static_cast<NParameterDoubleBase*>(&levelSlope), static_cast<NParameterDoubleBase*>(&levelValue),
          static_cast<NParameterDoubleBase*>(&crossoverTone), static_cast<NParameterDoubleBase*>(&crossoverSmoothing),
          static_cast<NParameterDoubleBase*>(&transientRelease),
          static_cast<NParameterDoubleBase*>(&transientResolution),
          static_cast<NParameterDoubleBase*>(&spectralResolution)})
    {
        // Does the work of Bind through the common base class, and sets the option bit in the same
        // go.
        p->optionBits |= 1;
        p->owner = this;
    }

    // 7. Band lists, once: the number of band plug-ins never changes afterwards.
    int const B = GetBandPluginCount();
    bool const fixed = (featureMask & FixedBands) != 0;
    bandGains.clear();
    bandPans.clear();
    bandMutes.clear();
    bandBypasses.clear();
    bandLimits.clear();
    bandLimitLocks.clear();
    // The lists hold pointers, so the parameters stay at the same address while the vectors grow;
    // AddParameters registers the objects themselves and depends on that.
    for (int i = 0; i < B; ++i)
    {
        bandGains.push_back(std::make_unique<NParameterGainT<NValueGainCO>>());
        bandPans.push_back(std::make_unique<NParameterDoubleT<NValuePanorama, double>>(NTypeStorage<double, double>(0.0)));
        bandMutes.push_back(std::make_unique<NParameterBool>());
        bandBypasses.push_back(std::make_unique<NParameterBool>());
    }
    // There is one crossover point fewer than bands: four bands give three, and one band or none
    // gives no points. Writing i + 1 < B keeps the bound right for zero as well.
    for (int i = 0; i + 1 < B; ++i)
    {
        bandLimits.push_back(std::make_unique<BandLimitParameter>());
        bandLimitLocks.push_back(std::make_unique<NRWLock>());
    }

    // 8. Per-band controls: names count from 1, identifiers from 0.
    for (int k = 0; k < B; ++k)
    {
        NParameterGainT<NValueGainCO>& g = *bandGains[size_t(k)];
        // The first band is shown as "Band gain 1" but has the ID "Gain0". With a fixed layout the
        // gain is hidden from the host.
        g.SetD(nullptr, Numbered("Band gain ", k + 1), Numbered("Gain", k), "");
        g.SetFlag(NParameterFlags::HostVisible, !fixed);
        Bind(g, *this);
        NParameterDoubleT<NValuePanorama, double>& p = *bandPans[size_t(k)];
        p.value.minimum = -1.0;
        p.value.maximum = 1.0;
        p.value.defaultValue = 0.0;
        p.value.increment = 0.0005;
        p.value.largeIncrement = 0.005;
        p.SetD(nullptr, Numbered("Band panorama ", k + 1), Numbered("Pan", k), "");
        p.SetFlag(NParameterFlags::ForwardTouch, false);
        p.SetFlag(NParameterFlags::HostVisible, !fixed);
        Bind(p, *this);
        NParameterBool& m = *bandMutes[size_t(k)];
        m.SetB(nullptr, Numbered("Band mute ", k + 1), Numbered("Mute", k), "", 0, NParameterButtonType::Plain, 0);
        m.SetFlag(NParameterFlags::ForwardTouch, false);
        // Mutes and bypasses stay hidden from the host in each layout, while gains, pans and
        // limits are hidden only when the layout is fixed.
        m.SetFlag(NParameterFlags::HostVisible, false);
        Bind(m, *this);
        NParameterBool& b = *bandBypasses[size_t(k)];
        b.SetB(nullptr, Numbered("Band bypass ", k + 1), Numbered("Bypass", k), "", 0, NParameterButtonType::Plain,
               0);
        b.SetFlag(NParameterFlags::ForwardTouch, false);
        b.SetFlag(NParameterFlags::HostVisible, false);
        Bind(b, *this);
    }

    // 9. Crossover points between band n and n + 1.
    for (int k = 0; k + 1 < B; ++k)
    {
        BandLimitParameter& l = *bandLimits[size_t(k)];
        l.value.increment = 0.00075;
        l.value.largeIncrement = 0.0075;
        l.SetD(nullptr, Numbered("Band limit ", k + 1), Numbered("Limit", k), "");
        l.SetFlag(NParameterFlags::SubBlockAutomation, true);
        l.OnChange.Add(this, &NAudioPluginMB::OnCrossoverChange);
        l.SetFlag(NParameterFlags::HostVisible, !fixed);
        // The parameter only borrows the lock, which bandLimitLocks owns under the same index. The
        // two lists must therefore be rebuilt together.
        l.proxyLock = bandLimitLocks[size_t(k)].get();
        Bind(l, *this);
    }

    // 10. Band layout.
    if (fixed)
    {
        bandCount = B;
        if (B >= 2)
            for (int k = 0; k + 1 < B; ++k)
            {
                BandLimitParameter& l = *bandLimits[size_t(k)];
                // Spreads the points evenly on a logarithmic scale over the three decades from 20
                // Hz to 20 kHz. With four bands they fall 0.75 decades apart, at about 112, 632
                // and 3557 Hz. Values are stored as log10 of the frequency.
                double v = std::log10(20.0) + 3.0 * double(k + 1) / double(B);
                v = NParameterClamp(v, l.Minimum(), l.Maximum());
                *l.value.value = v;
                *l.processing = v;
                // Edited, processing and previous value all get the same number, so the point
                // starts at rest with no step between old and new.
                l.previous = v;
            }
    }
    else
    {
        bandCount = defaultBandCount;
        // Needs the limits, gains and pans with their ranges, which is why it comes after the
        // steps that create them.
        CreateDefaultBands(defaultBandCount);
    }

    // 11. Bands and master as sub-plug-ins of the module.
    for (int i = 0; i < B; ++i)
    {
        NAudioPlugin& band = *bandPlugins[size_t(i)];
        band.OnLatencyChange.AddAvoidDuplicates(this, &NAudioPluginMB::OnBandLatencyChange);
        PrepareSubPlugin(band, 1);
        band.markFlags &= uint16_t(~NPluginMarkFlags::Primary);
        band.featureFlags |= NPluginFeatureFlags::BandMember;
        // Bands carry their position and the master carries -1, so the index alone tells them
        // apart.
        band.bandIndex = i;
        // The module's own queue delivers the MIDI; nothing queues into a band.
        band.SetMIDIQueueInUse(false);
    }
    if (masterPlugin != nullptr)
    {
        masterPlugin->OnLatencyChange.AddAvoidDuplicates(this, &NAudioPluginMB::OnBandLatencyChange);
        PrepareSubPlugin(*masterPlugin, 1);
        masterPlugin->markFlags &= uint16_t(~NPluginMarkFlags::Primary);
        masterPlugin->featureFlags &= ~uint64_t(NPluginFeatureFlags::StandAloneMeters);
        masterPlugin->featureFlags |= NPluginFeatureFlags::BandMember;
        masterPlugin->bandIndex = -1;
        masterPlugin->SetMIDIQueueInUse(false);
    }

    // 12. Buses: as many as the bands take.
    if (B > 0)
    {
        // Only the first band is asked, and it can raise the module's bus count but not lower it.
        NAudioPlugin& first = *bandPlugins[0];
        if (first.inputBusCount > inputBusCount)
            inputBusCount = first.inputBusCount;
        CopyChangeFlag(first, NPluginChangeFlags::BandCopy20);
    }

    // 13. Analyser.
    bool const sideChain = inputBusCount == 2;
    analyzer.source = sideChain ? 3 : 2;
    // The mask keeps bits 0, 3, 6 and 7 and clears the rest. Bits 2 and 5 are then set, and bit 1
    // only with a side chain. Starting from 0, the result is 0x24 without a side chain and 0x26
    // with one.
    analyzer.options = uint8_t((analyzer.options & 0xC9) | 0x04 | 0x20 | (sideChain ? 0x02 : 0x00));
    analyzer.alpha = 0.3f;
    analyzer.alphaDefault = 0.3f;
}

void NAudioPluginMB::CreateDefaultBands(int count)
{
    // Crossover points in Hz; row n - 1 serves n bands. The zeros are padding and are never read,
    // which matters because log10(0) is minus infinity.
    static double const kLayouts[kMaxBands][kMaxBands - 1] = {
        {0, 0, 0, 0, 0},
        {1000, 0, 0, 0, 0},
        {200, 2000, 0, 0, 0},
        {200, 1000, 5000, 0, 0},
        {100, 500, 2000, 8000, 0},
        {100, 300, 1000, 3000, 8000},
    };
    // With no bands there is nothing to lay out, so only the count is stored and the controls keep
    // their values.
    if (count < 1)
    {
        bandCount = count;
        return;
    }
    // A count above the table size uses the last row.
    int const rows = count > kMaxBands ? kMaxBands : count;
    if (count >= 2)
        for (int k = 0; k + 1 < rows && k < int(bandLimits.size()); ++k)
        {
            BandLimitParameter& l = *bandLimits[size_t(k)];
            // For three bands the row holds 200 and 2000 Hz, which become 2.301 and 3.301, each
            // clamped to the range of its parameter.
            double const v = NParameterClamp(std::log10(kLayouts[rows - 1][k]), l.Minimum(), l.Maximum());
            *l.value.value = v;
            *l.processing = v;
            l.previous = v;
        }
    // Resets only the bands of the new layout. Bands beyond count keep their gain, pan, mute and
    // bypass values.
    for (int k = 0; k < count && k < GetBandPluginCount(); ++k)
    {
        NParameterGainT<NValueGainCO>& g = *bandGains[size_t(k)];
        *g.value.value = 0.0;
        *g.processing = 0.0;
        g.previous = 0.0;
        NParameterDoubleT<NValuePanorama, double>& p = *bandPans[size_t(k)];
        *p.value.value = 0.0;
        *p.processing = 0.0;
        p.previous = 0.0;
        *bandMutes[size_t(k)]->state = false;
        *bandBypasses[size_t(k)]->state = false;
    }
    bandCount = count;
}

// The order of the calls matters: the compatibility mode does nothing here but move the pans to
// the end. A new parameter put in the middle shifts those that come after it.
void NAudioPluginMB::AddParameters()
{
    NAudioPluginBase::AddParameters();
    NStringT<60> const none;
    if ((featureMask & HasDryWet) != 0)
        AddParameter(dryWet, none);
    if ((featureMask & HasSeparateDry) != 0)
        AddParameter(dry, none);
    if ((featureMask & HasInputGain) != 0)
        AddParameter(inputGain, none);
    if ((featureMask & HasOutputGain) != 0)
        AddParameter(outputGain, none);
    if ((featureMask & HasTempGain) != 0)
        AddParameter(tempGain, none);
    AddParameter(crossoverType, none);
    AddParameter(analogMode, none);
    AddParameter(levelSlope, none);
    AddParameter(levelValue, none);
    AddParameter(crossoverTone, none);
    AddParameter(crossoverSmoothing, none);
    AddParameter(transientRelease, none);
    AddParameter(transientResolution, none);
    AddParameter(spectralResolution, none);

    bool const fixed = (featureMask & FixedBands) != 0;
    uint8_t const mode = AutomationCompatibilityMode.load(std::memory_order_relaxed);
    // The modes 0 and 255 both mean no compatibility, and feature bit 0x80 switches it off
    // whatever the mode.
    bool const compatibility = mode != 0 && mode != 255 && (featureFlags & 0x80) == 0;
    int const B = GetBandPluginCount();
    if (!fixed && B > 0)
    {
        // For two bands without compatibility the order is Gain0, Gain1, Limit0, Pan0, Pan1,
        // Mute0, Bypass0, Mute1, Bypass1. With it, Pan0 and Pan1 are left out here and follow the
        // sub-systems.
        for (auto& g : bandGains)
            AddParameter(*g, none);
        for (auto& l : bandLimits)
            AddParameter(*l, none);
        if (!compatibility)
            for (auto& p : bandPans)
                AddParameter(*p, none);
        for (int k = 0; k < B; ++k)
        {
            AddParameter(*bandMutes[size_t(k)], none);
            AddParameter(*bandBypasses[size_t(k)], none);
        }
    }
    if (masterPlugin != nullptr)
        AddSubPluginParameters(*masterPlugin, masterParameterPrefix, 0);
    // The prefix counts from 1, as in "Band 1". SendAutomation and IsParameterUsed read the number
    // back out of the IDs, so the form of this prefix must not change on its own.
    if (!fixed)
        for (int k = 0; k < B; ++k)
            AddSubPluginParameters(*bandPlugins[size_t(k)], NStringT<60>(Numbered("Band ", k + 1)), 0);
    AddParameters_SubSystems();
    if (!fixed && B > 0 && compatibility)
        for (auto& p : bandPans)
            AddParameter(*p, none);
}

void NAudioPluginMB::DestroyPlugin()
{
    // The module shuts down its own side before the master and the bands. The objects stay alive
    // until the destructor.
    NAudioPlugin::DestroyPlugin();
    if (masterPlugin != nullptr)
        masterPlugin->DestroyPlugin();
    for (auto& band : bandPlugins)
        band->DestroyPlugin();
}

void NAudioPluginMB::LoadUpdate()
{
    NAudioPlugin::LoadUpdate();
}

void NAudioPluginMB::LoadUpdateGUI()
{
    NAudioPlugin::LoadUpdateGUI();
}

// Lists the module itself first, then the master if there is one, then the bands in index order.
// The pointers are borrowed.
void NAudioPluginMB::GetAudioPluginList(NPointerList<NAudioPlugin, 0>& list)
{
    list.Add(this);
    if (masterPlugin != nullptr)
        list.Add(masterPlugin.get());
    for (auto& band : bandPlugins)
        list.Add(band.get());
}

void NAudioPluginMB::SendAutomation(int index, double ratio)
{
    NAudioPlugin::SendAutomation(index, ratio);
    int32_t expected = 0;
    // Setting the other bands below can lead back into this function. The guard lets one call
    // through; a nested one has already done the plain forwarding above and returns here, so
    // linked edits do not echo between bands.
    if (!bandEditGuard.compare_exchange_strong(expected, 1))
        return;
    // Frees the guard on each way out, including the early returns below and an exception.
    struct Release
    {
        std::atomic<int32_t>& guard;
        ~Release() { guard.store(0); }
    } release{bandEditGuard};

    bool active = linkBands;
    // The editor hook is asked only if linkBands is off and the editor is on display. Its bit 0x20
    // then links the bands for this edit.
    if (!active && editor != nullptr && editorDisplayed && EditorButtonsHook != nullptr)
        active = (EditorButtonsHook(*this) & 0x20) != 0;
    if (!active)
        return;
    NStringT<60> const id = GetParameterIDForHost(index, 0);
    static NStringT<60> const kBand("Band ");
    // The ID needs the five characters of "Band " and at least one more, which is read below as
    // the band digit.
    if (id.GetLength() < 6 || NStringT<60>::CompareStrings(id, 0, kBand, 0, 5) != 0)
        return;
    int const c = int(id[5]);
    // Rejects anything but a digit of a band in use. With four bands, '1' to '4' pass, while '0',
    // '5' and letters do not. Since only one character is read, linking covers bands 1 to 9.
    if (c < '1' || c - '1' >= bandCount)
        return;
    int const edited = c - '1';
    for (int j = 0; j < bandCount && j < 9; ++j)
    {
        if (j == edited)
            continue;
        std::string text;
        NBuffer const bytes = id.GetUTF8(0);
        text.assign(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
        // Byte 5 is the digit in UTF-8 as well, because the characters before it are plain ASCII.
        // An edit of band 2 among four bands rewrites it to 1, 3 and 4 in turn.
        text[5] = char('1' + j);
        int const other = GetParameterByIDIfExists(NStringT<60>(text.data()));
        NParameter* p = GetParameter(other);
        // Another band need not have a parameter with the matching ID; it is then left out.
        if (p == nullptr)
            continue;
        p->SetParameterEdited(ratio);
        p->NotifyChanged(1, 0, 1);
    }
}

// Parameters outside the bands count as used. For the others the number after "Band " is compared
// with bandCount: with two bands in use, "Band 2" is used and "Band 3" is not.
bool NAudioPluginMB::IsParameterUsed(int index)
{
    NStringT<60> const id = GetParameterID(index);
    static NStringT<60> const kBand("Band ");
    if (id.GetLength() < 5 || NStringT<60>::CompareStrings(id, 0, kBand, 0, 5) != 0)
        return true;
    int i = 5;
    bool negative = false;
    if (i < id.GetLength() && id[i] == NChar('-'))
    {
        negative = true;
        ++i;
    }
    long long number = 0;
    // Stops at the first character that is not a digit, and also once the number has reached a
    // million, so a long row of digits cannot overflow.
    for (; i < id.GetLength() && id[i] >= NChar('0') && id[i] <= NChar('9') && number < 1000000; ++i)
        number = number * 10 + (int(id[i]) - '0');
    if (negative)
        number = -number;
    return number <= bandCount;
}

void NAudioPluginMB::OnCrossoverTypeChange(NOnNotifyParams&)
{
    // Rebuilds at once for each type, without the pending flag, so that the latency update that
    // follows works with the new engine.
    ReInitializeCrossover(false, false);
    SetupAndUpdateLatency();
}

namespace
{
// Engines whose design allocates (FIR filters and their FFTs, spectral buffers).
bool RebuildAllocates(int type)
{
    using T = NAudioPluginMB::NCrossoverType;
    // A type whose rebuild allocates memory has to be listed here, or its rebuild would be left to
    // the start of an audio block.
    return type == T::AnalogLP || type == T::LinearPhase || type == T::Hybrid || type == T::Spectrum ||
           type == T::TonalTransient;
}
} // namespace

void NAudioPluginMB::RequestCrossoverRebuild()
{
    // These handlers run on the main thread (the parameters' change events are delivered there).
    // A block start rebuilds what it can without allocating; the other engines are rebuilt here.
    if (RebuildAllocates(activeCrossoverType))
        ReInitializeCrossover(false, false);
    else
        crossoverReinitPending.store(true, std::memory_order_release);
}

void NAudioPluginMB::OnCrossoverLevelSlopeChange(NOnNotifyParams&)
{
    if (activeCrossoverType != NCrossoverType::Level)
        RequestCrossoverRebuild();
}

void NAudioPluginMB::OnCrossoverChange(NOnNotifyParams&)
{
    RequestCrossoverRebuild();
}

void NAudioPluginMB::OnCrossoverAccuracyChange(NOnNotifyParams&)
{
    RequestCrossoverRebuild();
    // A quarter of a second in samples, 12000 at 48 kHz. Each further change sets the full amount
    // again.
    pendingLatencyReport = int32_t(std::lrint(sampleRate * 0.25));
}

void NAudioPluginMB::ProcessMeterGainReduction(int channels, int n)
{
    if ((featureMask & HasDryWet) != 0 && gainReductionBuffers[0] != nullptr)
    {
        // The pinned states override the parameter, and wetPinned1 wins if both are set.
        double w = wetPinned1 ? 1.0 : (wetPinned0 ? 0.0 : dryWet.GetProcessing());
        float const fw = float(w);
        float const rest = float(1.0 - w);
        for (int c = 0; c < channels && c < kMaxMeterChannels; ++c)
        {
            float* g = gainReductionBuffers[c];
            if (g == nullptr)
                continue;
            for (int i = 0; i < n; ++i)
                g[i] = g[i] * fw + rest;
        }
    }
    // After the mix, so the parent receives the reduction as corrected for dry/wet. It is called
    // even when no mix was applied.
    if (parent != nullptr)
        parent->ProcessGainReport(*this, gainReductionBuffers, n, channels);
}

float NAudioPluginMB::GetMeterInputGain()
{
    if ((featureMask & HasInputGain) == 0)
        return 1.0f;
    // Turns decibels into a linear factor, so 0 dB gives 1, the same as a module without this
    // control. The meter follows the edited value, not the processing one.
    return float(std::exp(inputGain.GetEdited() * kDecibelToLn));
}

float NAudioPluginMB::GetMeterOutputGain()
{
    // The compensation counts even without an output gain control. With a factor of 0.5 and a gain
    // of 0 dB the result is 0.5.
    float g = outputCompensationFactor;
    if ((featureMask & HasOutputGain) != 0)
        g = float(double(g) * std::exp(outputGain.GetEdited() * kDecibelToLn));
    return g;
}

int NAudioPluginMB::GetProcessedChannels() const noexcept
{
    // A negative count means that all channels are processed. The result is then cut to the real
    // channels, the stride and the fixed maximum, so it can bound loops over any of them. With -1,
    // six channels and a stride of 2, it is at most 2.
    int c = processedChannelCount < 0 ? channelCount : processedChannelCount;
    if (c > channelCount)
        c = channelCount;
    if (c > channelStride)
        c = channelStride;
    if (c > kMaxProcessChannels)
        c = kMaxProcessChannels;
    return c < 0 ? 0 : c;
}
