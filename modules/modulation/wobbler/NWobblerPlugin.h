#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/dynamics/NDynamicsProcessorFollower.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "dsp/filters/NFilter.h"
#include "dsp/filters/generalized/NGeneralizedFilter.h"
#include "dsp/filters/generalized/NGeneralizedFilterView.h"
#include "dsp/filters/generalized/NVariableGeneralizedFilter.h"
#include "dsp/saturation/NSaturation.h"
#include "modules/modulation/base/NModulationPluginBase.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterGain.h"
#include "params/parameters/NParameterGeneralizedFilterType.h"
#include "params/parameters/NPresetManagerPluginGroup.h"
#include "params/values/NValueGain.h"
#include "params/values/NValueList.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"
#include "plugin/core/NAudioPluginHostSync.h"
#include "plugin/core/NMIDIProcessorBase.h"
#include "plugin/core/NStorageGrowth.h"
#include "plugin/multiband/NSpectralAnalyzerAdvancedT.h"

using NWobblerPluginBase = NModulationPluginBaseSimple;

// Two modulated generalized filters in series, each with input drive, output saturation,
// output gain and clipper, then a global saturation, gain, clipper and dry/wet mix. The
// filters' frequency, resonance, gain and character move between their low and high values
// under one control signal per channel made of the LFO, an input level follower and, for
// the frequency centre, MIDI notes. Main thread unless a member says otherwise.
class NWobblerPlugin : public NWobblerPluginBase
{
public:
    using NParameterStringList = NParameterEnumBaseT<NValueStaticStringList>;
    static constexpr int kFilters = 2;
    // Longest run the scratch buffers hold; longer host blocks are processed in parts.
    static constexpr int kMaxRun = 1024;
    // Most channels the module processes; more pass through unchanged.
    static constexpr int kMaxRunChannels = 32;
    static constexpr int kQualityCount = 5;
    static char const* const QualityNames[kQualityCount];
    // Samples between coefficient updates per "Quality".
    static int const QualityRecalculationCount[kQualityCount];

    struct NFilterParameters
    {
        NFilterParameters();
        NParameterTab Tab;
        NParameterGroup Panel;
        NParameterDoubleT<NValuePercents, double> Drive;
        NParameterDoubleT<NValuePercents, double> DriveMode;
        NParameterDoubleT<NValuePercents, double> Saturation;
        NParameterGainT<NValueGainCO> OutputGain;
        NParameterBool Clip;
        NParameterFrequency_GetSetLogT<NValueFrequencyLog> Frequency;
        NParameterDoubleT<NValuePercentsCO, double> FrequencyRange;
        NParameterDoubleT<NValuePercents, double> Resonance;
        NParameterDoubleT<NValuePercentsCO, double> ResonanceRange;
        NParameterGainT<NValueGainCO> Gain;
        NParameterDoubleT<NValuePercentsCO, double> GainRange;
        NParameterDoubleT<NValuePercents, double> Character;
        NParameterDoubleT<NValuePercentsCO, double> CharacterRange;
        NParameterDoubleT<NValuePitch, double> Panorama;
        NParameterDoubleT<NValuePercents, double> Trim;
        NParameterStringList Quality;
        NParameterEnumT<NGeneralizedFilterType> Type;
        NParameterDoubleT<NValuePitch, double> FollowMIDIOffset;
        std::unique_ptr<NPresetManagerPluginGroup> GroupPresets;
    };

    // Sets a filter's centre frequency from incoming notes. Runs on the MIDI path of the
    // audio thread: checks, then plain value writes; no lock, no allocation.
    class NFilterFollowMIDIProcessor : public NMIDIProcessorBase
    {
    public:
        // After the core's held-note bookkeeping (so heldNotes counts this note).
        void ProcessNotePerformCore(NMIDINoteParams& note, char origin) override;
        void ProcessNote(NMIDINoteParams& note);
        // Symmetric; attributes written only when they differ from their defaults.
        void Store(NXmlStore& store);

        NWobblerPlugin* plugin = nullptr;
        int32_t filterIndex = 0;
        bool Enabled = false;
        bool NoteOnOnlyFirst = false;
        double MinVelocity = 0.0;
        double MaxVelocity = 1.0;
        int32_t MinNote = 0;
        int32_t MaxNote = 127;
        // 0 any channel, n MIDI channel n.
        int32_t Channel = 0;
    };

    explicit NWobblerPlugin(NPluginCreateParams& params);
    ~NWobblerPlugin() override;

    void InitializePluginFeatures() override;
    void SetupBasicPlugin() override;
    void ReleaseAudioStorage() override;
    void AnyChangeNotify() override;
    // Audio thread; no allocation, no waiting.
    void ProcessBasicPlugin(float** inputs, float** outputs, int count) override;
    void ProcessUpdate() override;
    int GetTailSamples() override { return 16384; }
    NVoiceBase& GetGlobalVoice() override { return globalVoice; }
    void Store(NXmlStore& store) override;
    // A filter panel's group preset also holds that filter's MIDI note follower.
    void StoreGroupMembers(NParameterWithGUI& group, NXmlStore& store) override;

    // The ring a filter type's comb runs in at this rate, in samples; 0 for a type without one.
    static int CombRingFor(int type, double rate) noexcept;
    // Main thread: the filters' comb rings grow for the types their settings reach now (the
    // current type; every type where a macro control or modulator drives it), taking the
    // module's locks exclusively when something must grow. Allocates.
    void GrowCombRings();
    // Main thread, at the edit itself: a new filter type's ring grows before the next block.
    void ParameterEdited(int index) override;
    // Whether a block has asked for a ring the heartbeat has not yet grown. Any thread.
    bool GrowthRequested() const noexcept { return growth.Requested(); }

    // The run of up to kMaxRun samples ProcessBasicPlugin splits a block into.
    void ProcessRun(float** inputs, float** outputs, int count);

    // Globals.
    NParameterGroup Globals;
    NParameterDoubleT<NValuePercents, double> DryWet;
    NParameterDoubleT<NValuePercents, double> OutputSaturation;
    NParameterGainT<NValueGainCO> Gain;
    NParameterBool Clipping;
    NParameterBool DCFilter;

    NFilterParameters Filters[kFilters];

    // Follower & LFO.
    NParameterTab FollowerLFOTab;
    NParameterGroup Follower;
    NParameterDoubleT<NValuePercents, double> FollowerDepth;
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double> FollowerAttack;
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double> FollowerRelease;
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double> FollowerRMS;
    NParameterVolumeSqrT<NValueVolumeSqr> FollowerMax;
    NParameterBool FollowerSideChain;
    NParameterGroup LFO;
    NParameterDoubleT<NValueDegrees01, double> PhaseDifference;
    NParameterBool Invert;

    bool insideDrumHost = false;

    // Filter engine: one driver; per filter one filter object and one state per channel.
    NVariableGeneralizedFilter<float, float> driver;
    std::unique_ptr<NGeneralizedFilter<float>[]> filterObjects[kFilters];
    std::vector<NVariableGeneralizedFilter<float, float>::State> filterStates[kFilters];

    // LFO phase offsets per channel (cycles, non-negative).
    std::vector<double> phaseOffsets;

    NDynamicsProcessorFollower follower;
    NDynamicsProcessorFollower::Settings followerSettings;
    NDynamicsProcessorFollower::State followerState;

    bool sideChain = false;
    bool FollowerEqEnabled = false;
    NEqualizerProcessor<0> followerEq;
    std::vector<NEqualizerProcessor<0>::State> followerEqStates;

    NSaturation driveCurve;
    NSaturation filterSaturationCurve;
    NSaturation outputSaturationCurve;
    std::vector<NSaturationState> driveStates[kFilters];
    std::vector<NSaturationState> filterSaturationStates[kFilters];
    std::vector<NSaturationState> outputSaturationStates;

    NFilter dcFilter;
    std::vector<NFilterState> dcStates[kFilters];
    std::vector<NFilterState> outputDcStates;

    NVoiceBase globalVoice;

    // What the filter displays of channel 1 and 2 read (the GUI's visualisers bind to them).
    NGeneralizedFilterView visualizers[2];
    NSpectralAnalyzerAdvancedT<float, 1024> analyzer;

    NFilterFollowMIDIProcessor midiFollowers[kFilters];
    // A follower change the audio thread left to the heartbeat.
    std::atomic<bool> followerPending{false};

private:
    // Scratch of kMaxRun floats each, made at set-up: one control buffer per channel, the
    // LFO, the follower, the trimmed control, the follower equaliser's output and a copy of
    // the dry input when the core processes in place.
    float* Scratch(int index) noexcept { return scratch.data() + size_t(index) * size_t(kMaxRun); }
    std::vector<float> scratch;
    std::vector<float*> dryPointers;
    int scratchChannels = 0;

    // The ring filter f's states need for the types its settings reach now (0: none).
    int CombRingReach(int f);
    // Set-up or under the exclusive locks: each state of filter f holds the ring for `ring`
    // samples and the room its rotation takes. Allocates.
    void ReserveCombRings(int f, int ring);
    // Whether every state of filter f runs type without its ring growing. Audio-safe.
    bool RingsHold(int f, int type) const noexcept;
    NStorageGrowth growth;

    void ProcessFollower(float** inputs, float* followerBuffer, int count);
    // The follower's times from the parameters. Inside a block a change that needs storage is
    // left to the heartbeat (followerPending).
    void UpdateFollower();
    bool UsesSideChain(float** inputs) const noexcept;
    void ProcessFilter(int f, float** io, float** control, bool sharedControl, int count);
    // A filter's DC stage left to run with the output's (audio thread, inside one run): the
    // filter's DC states, or null.
    NFilterState* pendingDC = nullptr;
    void FlushPendingDC(float** io, int count) noexcept;
    void RampedSaturation(NSaturation& curve, NParameterDoubleT<NValuePercents, double>& amount,
                          std::vector<NSaturationState>& states, float** io, int count);
    // Audio-safe: every filter, saturation, equaliser and follower memory to silence.
    void ResetSignalStates() noexcept;
    double ProcessingRate() const noexcept { return GetProcessingRate(); }
};

class NWobblerPluginBasic : public NWobblerPlugin
{
public:
    using NWobblerPlugin::NWobblerPlugin;
    ~NWobblerPluginBasic() override = default;
};

NAudioPlugin& NWobblerPluginInterface_Create(NPluginCreateParams& params);
NAudioPlugin& NWobblerPluginBasicInterface_Create(NPluginCreateParams& params);
