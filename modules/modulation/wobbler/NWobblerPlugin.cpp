/*
 * Declares, sizes, refreshes and stores the parameters and state of a module whose filters are
 * moved by an LFO and an input level follower. The constructor gives parameters their storage,
 * InitializePluginFeatures attaches ids, ranges and help, and SetupBasicPlugin allocates the
 * per-channel state that ReleaseAudioStorage later drops. Storage that turns out too small
 * afterwards is not grown inside an audio block: the need is noted in growth or followerPending,
 * and ProcessUpdate meets it. processingLock is the guard shared by the follower, its equaliser,
 * the analyser and the visualizers. Incoming notes can also set a filter's frequency through its
 * MIDI follower.
 */
#include "modules/modulation/wobbler/NWobblerPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/filters/generalized/NGeneralizedFilterCombs.h"
#include "modules/modulation/NModulationIDs.h"
#include "params/parameters/NParameterSetup.h"
#include "plugin/eq/NEqualizerParameterSet.h"
#include "system/module/NGlobals.h"

// This table and the next are parallel, so an entry added to one needs its partner in the other.
// The default quality index, 2, means Normal with a count of 8; the count falls as the quality
// rises, down to 1 for Ultra.
char const* const NWobblerPlugin::QualityNames[kQualityCount] = {"Lowest", "Low", "Normal", "High", "Ultra"};
int const NWobblerPlugin::QualityRecalculationCount[kQualityCount] = {64, 16, 8, 4, 1};

namespace
{
// The group identifier the filter panels' group presets are filed under.
constexpr char const* kFilterGroupPresets = "ZnWobblerFilter";
// log10(20), log10(800) and log10(20000).
constexpr double kLogMinFrequency = 1.3010299956639813;
constexpr double kLogDefaultFrequency = 2.9030899869919438;
constexpr double kLogMaxFrequency = 4.301029995663981;

// Joins a base and a number: "Drive" and 2 give "Drive2". The results serve as parameter ids and
// as names of stored items, so after a change of base, data saved under the old name is no longer
// found. Text beyond 95 characters is cut.
NStringT<60> Numbered(char const* base, int n)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s%d", base, n);
    return NStringT<60>(static_cast<char*>(text));
}

NStringT<60> Documentation(char const* key)
{
    return NGetGlobals().LoadDocumentation(NStringT<60>(key));
}

// Loads or saves one attribute, depending on the store's direction. Saving leaves out a value
// equal to its default and loading puts the default back when the attribute is missing, so both
// directions must be given the same default: a MaxNote of 127 is not written and still returns as
// 127. The store must have an item, as it is used without a null test.
template <class T>
void StoreAttribute(NXmlStore& store, char const* key, T& value, T defaultValue)
{
    NXmlItem* item = store.GetItem();
    NStringAndHashT<24> const name{NStringT<60>(key)};
    if (store.IsLoading())
    {
        value = defaultValue;
        // GetAttribute takes no name and reads the attribute this lookup found, so no other lookup
        // may come between the two.
        if (!item->HasAttribute(name))
            return;
        if constexpr (std::is_same_v<T, bool>)
            value = item->GetAttribute().GetInt32() != 0;
        else if constexpr (std::is_same_v<T, double>)
        {
            double const v = item->GetAttribute().GetDouble();
            // A stored NaN or infinity falls back to the default instead of reaching the later
            // range checks.
            value = std::isfinite(v) ? v : defaultValue;
        }
        else
            value = item->GetAttribute().GetInt32();
        return;
    }
    if constexpr (std::is_same_v<T, double>)
    {
        // Differences under 1e-10 count as the default and are not written. A NaN fails this
        // comparison too, so it is never saved.
        if (std::fabs(value - defaultValue) >= 1e-10)
            item->SetAttribute(name, NVariant(value));
    }
    else if constexpr (std::is_same_v<T, bool>)
    {
        if (value != defaultValue)
            item->SetAttribute(name, NVariant(int8_t(value ? 1 : 0)));
    }
    else if (value != defaultValue)
        item->SetAttribute(name, NVariant(value));
}
} // namespace

// These defaults and ranges are given again by the NParameterRange calls in
// InitializePluginFeatures, so a change belongs in both places. Gain and OutputGain are not in
// this list and get their range there alone.
NWobblerPlugin::NFilterParameters::NFilterParameters()
    : Drive(NParameterStorage(0.0), 0.0, 1.0),
      DriveMode(NParameterStorage(0.0), 0.0, 1.0),
      Saturation(NParameterStorage(0.0), 0.0, 1.0),
      Frequency(NParameterStorage(kLogDefaultFrequency), kLogMinFrequency, kLogMaxFrequency),
      FrequencyRange(NParameterStorage(0.0), -1.0, 1.0),
      Resonance(NParameterStorage(0.4), 0.0, 1.0),
      ResonanceRange(NParameterStorage(0.0), -1.0, 1.0),
      GainRange(NParameterStorage(0.0), -1.0, 1.0),
      Character(NParameterStorage(0.5), 0.0, 1.0),
      CharacterRange(NParameterStorage(0.0), -1.0, 1.0),
      Panorama(NParameterStorage(0.0), -48.0, 48.0),
      Trim(NParameterStorage(0.0), 0.0, 1.0),
      Quality(QualityNames, kQualityCount, NTypeStorage<int, int>(2)),
      Type(NTypeStorage<int, int>(1)),
      FollowMIDIOffset(NParameterStorage(0.0), -84.0, 84.0)
{
}

NWobblerPlugin::NWobblerPlugin(NPluginCreateParams& params)
    : NWobblerPluginBase(params),
      DryWet(NParameterStorage(1.0), 0.0, 1.0),
      OutputSaturation(NParameterStorage(0.0), 0.0, 1.0),
      FollowerDepth(NParameterStorage(0.0), 0.0, 1.0),
      FollowerAttack(NParameterStorage(0.01), 0.0, 10.0),
      FollowerRelease(NParameterStorage(0.01), 0.0, 10.0),
      FollowerRMS(NParameterStorage(0.001), 0.0, 0.1),
      FollowerMax(NParameterStorage(1.0), 0.0, 1.0),
      PhaseDifference(NParameterStorage(0.0), -1.0, 1.0)
{
    InitializePluginID(NStringT<60>(NModulationIDs::kWobbler), NStringT<60>("Filter"));
    // A main and a side-chain input.
    inputBusCount = 2;
    // Store and StoreGroupMembers test this flag and leave out the MIDI followers when it is set;
    // Store leaves out the follower equaliser as well.
    insideDrumHost = IsKorbalt();
    followerSettings.InitDefaults();
    for (int f = 0; f < kFilters; ++f)
    {
        midiFollowers[f].filterIndex = f;
        visualizers[f].channel = f;
    }
}

// The followers are members and end with this object, so they are taken off the MIDI child list
// before their memory goes.
NWobblerPlugin::~NWobblerPlugin()
{
    for (auto& follower_ : midiFollowers)
        RemoveMIDIChild(follower_);
}

void NWobblerPlugin::InitializePluginFeatures()
{
    NWobblerPluginBase::InitializePluginFeatures();

    Globals.SetG(this, NStringT<60>("Globals"), NStringT<60>("Globals"),
                 NStringT<60>("<name>Globals</name> contains the main plugin parameters."), 0);
    NParameterRange(DryWet, 0.0, 1.0, 1.0);
    DryWet.SetD(this, "Dry/Wet", "Depth",
                "<name>Dry/Wet</name> defines the ratio between the dry and the processed signal. 100% means fully "
                "processed.");
    NParameterNotifyOwner(DryWet, false);
    NParameterRange(OutputSaturation, 0.0, 1.0, 0.0);
    OutputSaturation.SetD(this, "Saturation", "Saturation",
                          "<name>Saturation</name> defines the amount of saturation applied to the output, before "
                          "the output gain.");
    NParameterNotifyOwner(OutputSaturation, false);
    NParameterRange(Gain, -24.0, 24.0, 0.0);
    Gain.SetD(this, "Gain", "Gain", "<name>Gain</name> defines the output gain.");
    Gain.shortName = "Output";
    NParameterNotifyOwner(Gain, false);
    Clipping.SetB(this, "Clipping", "Clipping",
                  "<name>Clipping</name> limits the output to 0 dB as the last step of the processing.", 0,
                  NParameterButtonType::Enum(1), 0);
    NParameterNotifyOwner(Clipping, false);
    DCFilter.SetB(this, "DC filter", "DCFilter",
                  "<name>DC filter</name> removes the DC offset after each filter and after the output saturation.",
                  1, NParameterButtonType::Enum(1), 0);
    DCFilter.requestedHostIndex = 100500;
    NParameterNotifyOwner(DCFilter, false);

    // Loaded once ahead of the loop, since each filter's Type parameter shows the same help.
    NStringT<60> const typeHelp = Documentation("F_FilterType");
    for (int f = 0; f < kFilters; ++f)
    {
        NFilterParameters& p = Filters[f];
        // Ids count from 1 while the arrays count from 0: index 0 owns Drive1, F1 and Q1. Store
        // numbers the MIDI follower items in the same way.
        int const n = f + 1;
        p.Tab.Initialize(this, Numbered("Filter ", n), NStringT<60>("FilterTab"), NStringT<60>());
        p.Tab.SetFlag(NParameterFlags::HostVisible, false);
        p.Panel.SetG(this, Numbered("Filter ", n), Numbered("FilterEnabled", n),
                     NStringT<60>("<name>Filter panel</name> contains settings for the particular filter."), 1,
                     f == 0 ? 1 : 0);
        NParameterNotifyOwner(p.Panel, false);
        p.GroupPresets = std::make_unique<NPresetManagerPluginGroup>(p.Panel, NStringT<60>(kFilterGroupPresets), 7);

        NParameterRange(p.Drive, 0.0, 1.0, 0.0);
        p.Drive.SetD(this, "Drive", Numbered("Drive", n),
                     "<name>Drive</name> defines the distortion applied to the input of the filter.");
        NParameterNotifyOwner(p.Drive, false);
        NParameterRange(p.DriveMode, 0.0, 1.0, 0.0);
        p.DriveMode.SetD(this, "Drive mode", Numbered("DriveMode", n),
                         "<name>Drive mode</name> defines the character of the input distortion.");
        NParameterNotifyOwner(p.DriveMode, false);
        NParameterRange(p.Saturation, 0.0, 1.0, 0.0);
        p.Saturation.SetD(this, "Saturation", Numbered("Saturation", n),
                          "<name>Saturation</name> defines the saturation applied after the filter.");
        NParameterNotifyOwner(p.Saturation, false);
        NParameterRange(p.OutputGain, -48.0, 48.0, 0.0);
        p.OutputGain.SetD(this, "Output gain", Numbered("GainOut", n),
                          "<name>Output gain</name> defines the gain applied after the filter's saturation.");
        p.OutputGain.shortName = "Output";
        NParameterNotifyOwner(p.OutputGain, false);
        p.Clip.SetB(this, "Clip", Numbered("Clip", n),
                    "<name>Clip</name> limits the filter's output to 0 dB.", 0, NParameterButtonType::Enum(1), 0);
        NParameterNotifyOwner(p.Clip, false);
        // The parameter holds log10 of hertz, not hertz. ProcessNote relies on this when it clamps
        // log10(hz) straight to the parameter's limits.
        NParameterRange(p.Frequency, kLogMinFrequency, kLogMaxFrequency, kLogDefaultFrequency);
        p.Frequency.SetD(this, "Frequency", Numbered("F", n),
                         "<name>Frequency</name> defines the centre frequency of the filter.");
        NParameterNotifyOwner(p.Frequency, false);
        NParameterRange(p.FrequencyRange, -1.0, 1.0, 0.0);
        p.FrequencyRange.SetD(this, "Frequency range", Numbered("FRange", n),
                              "<name>Frequency range</name> defines how far the modulation moves the frequency.");
        NParameterNotifyOwner(p.FrequencyRange, false);
        NParameterRange(p.Resonance, 0.0, 1.0, 0.4);
        p.Resonance.SetD(this, "Resonance", Numbered("Q", n), "<name>Resonance</name> defines the filter resonance.");
        NParameterNotifyOwner(p.Resonance, false);
        NParameterRange(p.ResonanceRange, -1.0, 1.0, 0.0);
        p.ResonanceRange.SetD(this, "Resonance range", Numbered("QRange", n),
                              "<name>Resonance range</name> defines how far the modulation moves the resonance.");
        NParameterNotifyOwner(p.ResonanceRange, false);
        NParameterRange(p.Gain, -48.0, 48.0, 0.0);
        p.Gain.SetD(this, "Gain", Numbered("Gain", n),
                    "<name>Gain</name> defines the gain of the peak, shelf and other gain-using filter types.");
        NParameterNotifyOwner(p.Gain, false);
        NParameterRange(p.GainRange, -1.0, 1.0, 0.0);
        p.GainRange.SetD(this, "Gain range", Numbered("GainRange", n),
                         "<name>Gain range</name> defines how far the modulation moves the gain.");
        NParameterNotifyOwner(p.GainRange, false);
        NParameterRange(p.Character, 0.0, 1.0, 0.5);
        p.Character.SetD(this, "Character", Numbered("Character", n),
                         "<name>Character</name> defines the shape of the fading and special filter types.");
        NParameterNotifyOwner(p.Character, false);
        NParameterRange(p.CharacterRange, -1.0, 1.0, 0.0);
        p.CharacterRange.SetD(this, "Character range", Numbered("CharacterRange", n),
                              "<name>Character range</name> defines how far the modulation moves the character.");
        NParameterNotifyOwner(p.CharacterRange, false);
        NParameterRange(p.Panorama, -48.0, 48.0, 0.0);
        p.Panorama.SetD(this, "Panorama", Numbered("Panorama", n),
                        "<name>Panorama</name> spreads the frequency of the channels by the given number of "
                        "semitones: odd channels down, even channels up.");
        p.Panorama.requestedHostIndex = 90800;
        NParameterNotifyOwner(p.Panorama, false);
        NParameterRange(p.Trim, 0.0, 1.0, 0.0);
        p.Trim.SetD(this, "Trim", Numbered("Trim", n),
                    "<name>Trim</name> cuts the lower part of the control signal; the rest is stretched to the "
                    "whole range.");
        NParameterNotifyOwner(p.Trim, false);
        p.Quality.SetE(this, "Quality", Numbered("Quality", n),
                       "<name>Quality</name> defines how often the filter coefficients follow the modulation.", 2);
        NParameterNotifyOwner(p.Quality, false);
        p.Type.SetE(this, "Type", Numbered("Type", n), typeHelp, 1);
        NParameterNotifyOwner(p.Type, false);
        NParameterRange(p.FollowMIDIOffset, -84.0, 84.0, 0.0);
        p.FollowMIDIOffset.SetD(this, "Follow MIDI offset", Numbered("FMOffset", n),
                                "<name>Follow MIDI offset</name> is added to incoming notes that set the frequency.");
        NParameterNotifyOwner(p.FollowMIDIOffset, false);

        // The owner and the index are set before the follower is added as a MIDI child, because
        // ProcessNote needs both to find the frequency it writes.
        midiFollowers[f].plugin = this;
        midiFollowers[f].filterIndex = f;
        AddMIDIChild(midiFollowers[f]);
    }

    FollowerLFOTab.Initialize(this, NStringT<60>("Follower & LFO"), NStringT<60>("FollowerLFOTab"), NStringT<60>());
    FollowerLFOTab.SetFlag(NParameterFlags::HostVisible, false);
    Follower.SetG(this, NStringT<60>("Follower"), NStringT<60>("FollowerEnabled"),
                  NStringT<60>("<name>Follower panel</name> contains parameters of the input level follower."), 1, 0);
    NParameterNotifyOwner(Follower, false);
    NParameterRange(FollowerDepth, 0.0, 1.0, 0.0);
    FollowerDepth.SetD(this, "Depth", "FollowerDepth",
                       "<name>Depth</name> defines how much the follower drives the filters: 0% LFO only, 100% "
                       "follower only.");
    NParameterNotifyOwner(FollowerDepth, false);
    // Attack, release and RMS length get no NParameterNotifyOwner(..., false) call, and neither do
    // the side-chain button and the phase difference. These are the parameters that
    // AnyChangeNotify and UpdateFollower turn into derived state, so a new parameter used there
    // should follow them.
    NParameterRange(FollowerAttack, 0.0, 10.0, 0.01);
    FollowerAttack.SetD(this, "Attack", "FollowerAttack", Documentation("D_Attack"));
    NParameterRange(FollowerRelease, 0.0, 10.0, 0.01);
    FollowerRelease.SetD(this, "Release", "FollowerRelease", Documentation("D_Release"));
    NParameterRange(FollowerRMS, 0.0, 0.1, 0.001);
    FollowerRMS.SetD(this, "RMS length", "FollowerRMS", Documentation("D_RMSLength"));
    NParameterRange(FollowerMax, 0.0, 1.0, 1.0);
    FollowerMax.SetD(this, "Max level", "FollowerMax",
                     "<name>Max level</name> defines the input level that gives the full control signal.");
    NParameterNotifyOwner(FollowerMax, false);
    // The button is set up just when a second input bus exists. AnyChangeNotify makes the same
    // test before it reads the button, and the two conditions have to stay alike.
    if (GetInputBusCount() >= 2)
    {
        FollowerSideChain.SetB(this, "Side-chain", "FollowerSideChain",
                               "<name>Side-chain</name> makes the follower listen to the side-chain input.", 0,
                               NParameterButtonType::Enum(0), 0);
    }
    sideChain = false;

    LFO.SetG(this, NStringT<60>("LFO"), NStringT<60>("LFO"),
             NStringT<60>("<name>LFO panel</name> contains parameters of the low-frequency oscillator."), 0);
    CreateParameterRate(0.01, 100.0, 4.0);
    NParameterRange(PhaseDifference, -1.0, 1.0, 0.0);
    PhaseDifference.SetD(this, "Phase difference", "LFOPhaseDiff",
                         "<name>Width</name> defines the phase difference between particular channels.");
    PhaseDifference.shortName = "Width";
    CreateParameterShapeOverride();
    Invert.SetB(this, "Invert", "LFOInvert", "<name>Invert</name> turns the LFO shape upside down.", 0,
                NParameterButtonType::Enum(1), 0);
    NParameterNotifyOwner(Invert, false);

    // MIDI reset: available and asked for by the module (voice mode drops it).
    MIDIResetFlags |= kMIDIResetAvailable | kMIDIResetModuleBit;
    // Voice mode clears the available bit alone; the module's own request bit stays set.
    if (IsVoiceMode())
        MIDIResetFlags &= uint8_t(~kMIDIResetAvailable);
    Sync.InitParameters(this);
    InitializeModulationPlugin();
    CreateShapeParameters(NStringT<60>("Shape"));

    driveCurve.Initialize(6, 0.0, 1, 0);
    filterSaturationCurve.Initialize(6, 0.0, 1, 0);
    outputSaturationCurve.Initialize(5, 0.0, 1, 0);

    // The parameter set has to be registered before followerEq.Create, since the parameters found
    // after that call are expected to be of this registered type.
    if (NEqualizerParameters::factory == nullptr)
        NEqualizerParameterSet::Register();
    followerEq.parameterHostIndex = 780;
    // Both 0 and 255 switch the equaliser's compatibility off; any other mode switches it on.
    followerEq.parameterAutomationCompatibility = AutomationCompatibilityMode.load() != 0 &&
                                                  AutomationCompatibilityMode.load() != 255;
    followerEq.Create(nullptr, 6, 0);
    // The cast gives null for another parameter type, and then no extension is added. The list
    // receives a plain pointer taken from followerEq.parameters.
    if (auto* set = dynamic_cast<NEqualizerParameterSet*>(followerEq.parameters.get()))
    {
        set->name = NStringT<60>("Follower Eq");
        parameterExtensions.Add(set);
    }
    // Redesigns from the editor's snapshot and from the audio thread exclude each other.
    followerEq.synchronizer = &processingLock;
    FollowerEqEnabled = false;

    // The analyser's view of the module: its mode and smoothing.
    analyzer.source = 2;
    analyzer.alpha = 0.4f;
    analyzer.alphaDefault = 0.4f;
    analyzer.lock = &processingLock;
    for (auto& view : visualizers)
        view.synchronizer = &processingLock;

    Rate.id = NStringT<60>("LFORate");
}

// Builds everything that depends on the channel count or the processing rate. One clamped count
// sizes all per-channel arrays, so they agree with each other, and a reported count of 0 still
// yields one channel.
void NWobblerPlugin::SetupBasicPlugin()
{
    NWobblerPluginBase::SetupBasicPlugin();
    int const channels = std::max(1, GetChannelCount());
    double const rate = ProcessingRate();

    globalVoice.LFOPhase = 0.0;
    globalVoice.PhaseStep = 0.0;
    globalVoice.CrossFade.Initialize(channels, rate);

    phaseOffsets.assign(size_t(channels), 0.0);

    dcFilter.Initialize(NFilterType::HighPass, 0.0, 10.0, rate, 0.7071067811865476);

    followerEq.synchronizer = &processingLock;
    followerEq.Setup(channels, rate);
    for (int i = 0; i < followerEq.bands.GetCount(); ++i)
        followerEq.bands[i].RefreshSnapshot();
    followerEq.needsInitialize = true;
    followerEqStates.resize(size_t(channels));
    for (auto& st : followerEqStates)
        st.Clear();
    // Assigning a new state drops the old window and history before the follower resets it.
    followerState = NDynamicsProcessorFollower::State();
    follower.ResetState(followerState);

    for (int f = 0; f < kFilters; ++f)
    {
        filterObjects[f] = std::make_unique<NGeneralizedFilter<float>[]>(size_t(channels));
        filterStates[f].assign(size_t(channels), NVariableGeneralizedFilter<float, float>::State());
        // This has to follow the assign above, which replaces the states: the reservation is made
        // in the delay buffers of the states now in place.
        ReserveCombRings(f, CombRingReach(f));
        dcStates[f].assign(size_t(channels), NFilterState());
        driveStates[f].assign(size_t(channels), NSaturationState());
        filterSaturationStates[f].assign(size_t(channels), NSaturationState());
    }
    outputDcStates.assign(size_t(channels), NFilterState());
    outputSaturationStates.assign(size_t(channels), NSaturationState());

    driver.Reserve(kMaxRun);
    // Control per channel, LFO, follower, trimmed control, equaliser output, dry copies.
    scratchChannels = channels;
    // Rows of kMaxRun samples: one control and one dry copy per channel, plus four shared ones.
    // Two channels need 2 * 2 + 4 = 8 rows. Another kind of row means raising the 4 or the factor.
    scratch.assign(size_t(kMaxRun) * size_t(2 * channels + 4), 0.0f);
    dryPointers.assign(size_t(channels), nullptr);

    for (auto& view : visualizers)
    {
        view.sampleRate = rate;
        view.synchronizer = &processingLock;
    }
    analyzer.lock = &processingLock;
    analyzer.Initialize(rate, 1);
}

// Gives the ring length in samples that a filter type needs at this rate, or 0 for a type without
// a comb delay. Type 114 has the largest unit count, 8, and CombRingReach counts on that when it
// asks for the longest ring; type 115 and all types outside 91 to 118 give 0.
int NWobblerPlugin::CombRingFor(int type, double rate) noexcept
{
    // Comb units (the longest delay in 50 ms slots) of the comb types, as the catalogue places them.
    int units = 0;
    if (type >= 91 && type <= 106)
        units = 2;
    else if (type == 107 || type == 108 || type == 112)
        units = 5;
    else if ((type >= 109 && type <= 111) || type == 113)
        units = 6;
    else if (type == 114)
        units = 8;
    else if (type >= 116 && type <= 118)
        units = 3;
    if (units == 0)
        return 0;
    return NGeneralizedFilterDetail::CombRingLength(units * NGeneralizedFilterDetail::CombSlotUnit(rate));
}

// Finds the longest ring filter f may need before its type is next edited. A type left to the user
// needs just its own ring, while a driven one is sized for the worst case, so that a change inside
// a block finds the room already there.
int NWobblerPlugin::CombRingReach(int f)
{
    double const rate = ProcessingRate();
    NParameterEnumT<NGeneralizedFilterType>& type = Filters[f].Type;
    // Driven by a macro control or a modulator, the type can be any in a block: the longest ring.
    if (NStorageGrowth::Driven(*this, type))
        return CombRingFor(114, rate);
    // The edited value is read here, not the processing one, and is clamped so that a value out of
    // range still names an existing type.
    return CombRingFor(std::clamp(int(*type.value.value), 0, NGeneralizedFilterType::Count - 1), rate);
}

// Makes room in each channel's delay without changing the ring in use. A ring of 1000 samples
// reserves 2000. Since buffers may move, a running module must come here through GrowCombRings,
// which holds the exclusive section; set-up calls it directly on fresh states.
void NWobblerPlugin::ReserveCombRings(int f, int ring)
{
    if (ring < 1)
        return;
    // Changing the ring length first rotates it, which needs room for twice the old length.
    for (auto& st : filterStates[f])
        st.delay.buffer.AllocateUp(2 * ring);
}

// Tells whether filter f can switch to a type with the storage it has. One channel that falls
// short makes the answer false for the whole filter.
bool NWobblerPlugin::RingsHold(int f, int type) const noexcept
{
    int const need = CombRingFor(type, ProcessingRate());
    if (need < 1)
        return true;
    for (auto const& st : filterStates[f])
    {
        NDelayInterpolated<float> const& d = st.delay;
        // A ring that already has the needed length passes at once. Otherwise the rotation needs
        // count + position samples and the new ring needs its own length: with count 1000 and
        // position 300, a need of 800 asks for a capacity of 1300 and a need of 2000 asks for
        // 2000.
        if (d.count != need && d.buffer.GetCapacity() < std::max(d.count + d.position, need))
            return false;
    }
    return true;
}

// Measures first and enters the exclusive section just when some ring is short, so an edit that
// needs no storage does not hold up processing. The request is taken before the types are read, so
// that one raised during the work is left for the next update.
void NWobblerPlugin::GrowCombRings()
{
    growth.Take();
    int rings[kFilters];
    bool grows = false;
    for (int f = 0; f < kFilters; ++f)
    {
        rings[f] = CombRingReach(f);
        // The factor of two must match the one in ReserveCombRings. A larger one here would find
        // the rings short on each call.
        for (auto const& st : filterStates[f])
            grows = grows || (rings[f] >= 1 && st.delay.buffer.GetCapacity() < 2 * rings[f]);
    }
    if (!grows)
        return;
    // The lengths are already worked out, which leaves just the allocation for the exclusive
    // section.
    NStorageGrowth::Exclusive(*this, [&] {
        for (int f = 0; f < kFilters; ++f)
            ReserveCombRings(f, rings[f]);
    });
}

// Grows the rings as soon as a filter type is edited. One call covers all filters, hence the
// return at the first match. A null parameter matches no member's address and falls through.
void NWobblerPlugin::ParameterEdited(int index)
{
    NWobblerPluginBase::ParameterEdited(index);
    NParameter const* p = GetParameter(index);
    for (NFilterParameters const& one : Filters)
        if (p == &one.Type)
        {
            GrowCombRings();
            return;
        }
}

// Gives back the memory SetupBasicPlugin took, so set-up must run again before the next block.
void NWobblerPlugin::ReleaseAudioStorage()
{
    for (int f = 0; f < kFilters; ++f)
    {
        filterObjects[f].reset();
        // Swapping with an empty temporary frees the memory at once; clear() would keep the
        // vector's capacity.
        std::remove_reference_t<decltype(filterStates[f])>().swap(filterStates[f]);
        std::remove_reference_t<decltype(dcStates[f])>().swap(dcStates[f]);
        std::remove_reference_t<decltype(driveStates[f])>().swap(driveStates[f]);
        std::remove_reference_t<decltype(filterSaturationStates[f])>().swap(filterSaturationStates[f]);
    }
    decltype(outputDcStates)().swap(outputDcStates);
    decltype(outputSaturationStates)().swap(outputSaturationStates);
    decltype(followerEqStates)().swap(followerEqStates);
    // The follower's window goes with the rest; set-up makes it again.
    followerState = NDynamicsProcessorFollower::State();
    std::vector<float>().swap(scratch);
    std::vector<float*>().swap(dryPointers);
    scratchChannels = 0;
    NWobblerPluginBase::ReleaseAudioStorage();
}

// Recomputes what depends on several parameters: the buses in use, the channel phase offsets and
// the follower settings. It may run inside a block, so nothing here allocates; UpdateFollower puts
// off the one step that would.
void NWobblerPlugin::AnyChangeNotify()
{
    NWobblerPluginBase::AnyChangeNotify();
    if (GetInputBusCount() >= 2)
    {
        sideChain = FollowerSideChain.GetState();
        inputBusCountInUse = sideChain ? 2 : 1;
    }
    double const difference = *PhaseDifference.processing;
    if (!phaseOffsets.empty())
    {
        phaseOffsets[0] = 0.0;
        // Each channel adds the difference to the one before it: four channels at 0.25 get 0,
        // 0.25, 0.5 and 0.75, and at -0.25 they get 0, 0.75, 0.5 and 0.25. The difference is at
        // least -1 and the previous offset is not negative, so adding 1 once is enough.
        for (size_t c = 1; c < phaseOffsets.size(); ++c)
        {
            double v = phaseOffsets[c - 1] + difference;
            if (v < 0.0)
                v += 1.0;
            phaseOffsets[c] = v;
        }
    }
    UpdateFollower();
}

namespace
{
// The ring capacity the moving average takes for a window of length samples.
int RMSCapacity(double length)
{
    // A window up to 8 samples keeps its exact size and a longer one goes up to a power of two. At
    // 44100, 0.001 s is 44.1 samples, cut to 44 and raised to 64. Zero, negative and NaN lengths
    // give 1.
    double const t = std::trunc(length);
    // The limit of 1e9 keeps the cast within int and lets the doubling below stop at 2^30, which
    // still fits.
    int const count = t >= 1.0 ? int(std::min(t, 1e9)) : 1;
    if (count <= 8)
        return count;
    int p = 1;
    while (p < count)
        p <<= 1;
    return p;
}
} // namespace

// Carries the follower parameters into the follower, either now or, when that would need storage
// inside a block, at the next ProcessUpdate. The settings start as a copy, so fields without a
// parameter keep their values.
void NWobblerPlugin::UpdateFollower()
{
    NDynamicsProcessorFollower::Settings next = followerSettings;
    next.SampleRate = ProcessingRate();
    next.Attack = *FollowerAttack.processing;
    next.Release = *FollowerRelease.processing;
    next.RMSLength = *FollowerRMS.processing;
    if (processingLock.IsReadByCaller())
    {
        // Inside a block: a moving-average window of another size needs storage, which the
        // audio thread does not take; the heartbeat applies it under the exclusive lock.
        int const now = followerState.rms.ring.capacity;
        // Must give the same capacity as the moving average itself, or a change would be put off
        // without need or let through when it needs storage.
        int const wanted = RMSCapacity(next.RMSLength * next.SampleRate);
        // Two sizes of 8 or less may change into each other at once. At 44100, going from 0.001 s
        // to 0.0011 s stays at 64 and applies at once, while 0.002 s gives 88 samples, so 128, and
        // has to wait.
        if (wanted != now && !(wanted <= 8 && now <= 8))
        {
            // followerSettings is left untouched, so attack and release edits made together with
            // the window wait as well. The later call reads all parameters afresh, so the newest
            // values win.
            followerPending.store(true, std::memory_order_release);
            return;
        }
    }
    followerSettings = next;
    follower.Initialize(followerSettings);
    follower.InitializeState(followerState);
}

// The regular update outside the audio block, where storage may be allocated. An NException ends
// this round quietly and any other exception is reported. If growing the rings throws,
// followerPending has not been cleared yet and the follower's turn comes in a later round.
void NWobblerPlugin::ProcessUpdate()
{
    try
    {
        NWobblerPluginBase::ProcessUpdate();
        followerEq.ProcessUpdate();
        if (growth.Requested())
            GrowCombRings();
        // The flag is cleared before the work, so a request raised while UpdateFollower runs is
        // kept for the next round.
        if (followerPending.exchange(false, std::memory_order_acq_rel))
        {
            // With the lock held exclusively no block is running, and UpdateFollower can resize
            // the window directly.
            NLockerT<1> locked(&processingLock, true, 1);
            UpdateFollower();
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! NWobblerPlugin::ProcessUpdate"));
    }
}

// Saves or loads, through one path, what the base does not cover: the MIDI followers, the follower
// equaliser with its switch, and the analyser panel's state. Without an item there is nothing more
// to do.
void NWobblerPlugin::Store(NXmlStore& store)
{
    NWobblerPluginBase::Store(store);
    NXmlItem* item = store.GetItem();
    if (item == nullptr)
        return;
    if (!insideDrumHost)
    {
        for (int f = 0; f < kFilters; ++f)
        {
            NXmlStore child(item->GetSubItem(Numbered("MIDIFollow", f + 1)), store.flags);
            midiFollowers[f].Store(child);
        }
        NStringAndHashT<24> const eqFlag{NStringT<60>("FollowerEqEnabled")};
        if (store.IsLoading())
        {
            // A missing attribute leaves the switch as it was.
            if (item->HasAttribute(eqFlag))
                FollowerEqEnabled = item->GetAttribute().GetInt32() != 0;
        }
        else
            item->SetAttribute(eqFlag, NVariant(int8_t(FollowerEqEnabled ? 1 : 0)));
        {
            NXmlStore child(item->GetSubItem(NStringT<60>("FollowerEq")), store.flags);
            followerEq.Store(child);
        }
        if (store.IsLoading())
        {
            // The loaded bands reach their snapshots before the equaliser is initialised, so that
            // it does not start from the bands of the previous state.
            for (int i = 0; i < followerEq.bands.GetCount(); ++i)
                followerEq.bands[i].RefreshSnapshot();
            followerEq.Initialize();
        }
    }
    NStringAndHashT<24> const collapsed{NStringT<60>("CollapsedAnalyzerPanel")};
    // Just the open state is written, as 0; a missing attribute therefore loads as collapsed.
    if (store.IsLoading())
        analyzer.collapsedPanel = item->HasAttribute(collapsed) ? item->GetAttribute().GetInt32() != 0 : true;
    else if (!analyzer.collapsedPanel)
        item->SetAttribute(collapsed, NVariant(int8_t(0)));
}

// Stores one parameter group, adding the MIDI follower when the group is a filter's panel, since
// that follower's settings are not parameters of the group.
void NWobblerPlugin::StoreGroupMembers(NParameterWithGUI& group, NXmlStore& store)
{
    StoreGroup(group, store);
    if (insideDrumHost)
        return;
    for (int f = 0; f < kFilters; ++f)
        if (&group == static_cast<NParameterWithGUI*>(&Filters[f].Panel))
        {
            NXmlItem* item = store.GetItem();
            if (item == nullptr)
                return;
            // The item name carries no filter number here, unlike in Store, so a preset saved from
            // one filter can be loaded into another.
            NXmlStore child(item->GetSubItem(NStringT<60>("MIDIFollow")), store.flags);
            midiFollowers[f].Store(child);
        }
}

// ---- MIDI note follower ----

void NWobblerPlugin::NFilterFollowMIDIProcessor::ProcessNotePerformCore(NMIDINoteParams& note, char origin)
{
    // The base call comes first because ProcessNote reads heldNotes, which has to include this
    // note already.
    NMIDIProcessorBase::ProcessNotePerformCore(note, origin);
    ProcessNote(note);
}

// Turns an accepted note into the centre frequency of one filter. A note must pass all the tests
// below; the first one it fails leaves the frequency unchanged.
void NWobblerPlugin::NFilterFollowMIDIProcessor::ProcessNote(NMIDINoteParams& note)
{
    // In MIDI a note-on with velocity 0 stands for a note-off, so it is refused too.
    if (!Enabled || !note.noteOn || note.velocity <= 0.0)
        return;
    // heldNotes counts this note after the core's bookkeeping.
    if (NoteOnOnlyFirst && note.heldNotes > 1)
        return;
    // Both ends are included. With MinNote above MaxNote no key passes.
    if (note.key < MinNote || note.key > MaxNote)
        return;
    // Channel 0 accepts every channel. Otherwise it counts from 1 while the note counts from 0, so
    // a setting of 1 matches note.channel 0.
    if (Channel != 0 && Channel != int(note.channel) + 1)
        return;
    // The small margin keeps a velocity equal to a limit from being refused through rounding.
    if (note.velocity < MinVelocity - 1e-10 || note.velocity > MaxVelocity + 1e-10)
        return;
    if (plugin == nullptr || filterIndex < 0 || filterIndex >= kFilters)
        return;
    auto& frequency = plugin->Filters[filterIndex].Frequency;
    double const offset = *plugin->Filters[filterIndex].FollowMIDIOffset.processing;
    // Equal temperament with key 69 at 440 Hz: 69 / 12 - 5.75 is 0 and exp2 gives 1. Key 57 gives
    // 220 Hz, and an offset of 12 semitones doubles the result.
    double const hz = 440.0 * std::exp2((double(note.key) + offset) / 12.0 - 5.75);
    // Keys beyond the filter's range end at its limits: key 0 is about 8.18 Hz, whose log10 of
    // 0.913 is raised to 1.301, or 20 Hz.
    double const v = std::clamp(std::log10(hz), double(frequency.value.minimum), double(frequency.value.maximum));
    *frequency.processing = v;
    // The processing and the edited value are both written and marked as changed, so the two do
    // not drift apart.
    frequency.processingChanged = true;
    *frequency.value.value = v;
    frequency.value.changed = true;
    // The processing value follows the edited one. On the audio thread neither the host
    // gesture nor the queued editor event may run (both lock or allocate): the editor is asked
    // to refresh through the plug-in's update flags instead.
    frequency.NotifyChanged(0, 1, 0);
    plugin->RequestEditorUpdate(NAudioPlugin::kUpdateInvalidate);
}

// Stores the note conditions under fixed names, leaving out those at their defaults.
void NWobblerPlugin::NFilterFollowMIDIProcessor::Store(NXmlStore& store)
{
    StoreAttribute(store, "Enabled", Enabled, false);
    StoreAttribute(store, "NoteOnOnlyFirst", NoteOnOnlyFirst, false);
    StoreAttribute(store, "MinVelocity", MinVelocity, 0.0);
    StoreAttribute(store, "MaxVelocity", MaxVelocity, 1.0);
    StoreAttribute(store, "Channel", Channel, int32_t(0));
    StoreAttribute(store, "MinNote", MinNote, int32_t(0));
    StoreAttribute(store, "MaxNote", MaxNote, int32_t(127));
    if (store.IsLoading())
    {
        // A channel out of range becomes 0, which accepts all channels, while note limits are
        // moved to the nearest valid key.
        if (Channel < 0 || Channel > 16)
            Channel = 0;
        MinNote = std::clamp(MinNote, 0, 127);
        MaxNote = std::clamp(MaxNote, 0, 127);
    }
}

// ---- factories ----

NAudioPlugin& NWobblerPluginInterface_Create(NPluginCreateParams& params)
{
    // The new object is handed out by reference, and whoever receives it has to delete it.
    return *new NWobblerPlugin(params);
}

NAudioPlugin& NWobblerPluginBasicInterface_Create(NPluginCreateParams& params)
{
    // The basic mark is set after construction, so the constructor cannot rely on it.
    NWobblerPluginBasic* plugin = new NWobblerPluginBasic(params);
    plugin->SetBasic(true);
    return *plugin;
}
