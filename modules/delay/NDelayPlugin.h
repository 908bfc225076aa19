#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/delay/NDelayMod.h"
#include "dsp/filters/NFilter.h"
#include "dsp/saturation/NSaturation.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NParameterFrequency_StoreLogT.h"
#include "params/values/NValueList.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginHostSync.h"
#include "plugin/core/NStorageGrowth.h"

using NParameterStringList = NParameterEnumBaseT<NValueStaticStringList>;

// The levels, panorama and saturation of one tap over one block: each a value at the first
// sample and its change per sample. Gain and Feedback are already squared.
struct ProcessBlockState
{
    double Panorama = 0.0;
    double PanoramaStep = 0.0;
    double Gain = 0.0;
    double GainStep = 0.0;
    double Saturation = 0.0;
    double SaturationStep = 0.0;
    double Feedback = 0.0;
    double FeedbackStep = 0.0;
};

// The two-tap stereo delay module: Tape or Modern delay changes, Default, Classic and
// PingPong feedback, offsets, shuffle, freeze, silence, a band-pass on the input or in the
// loop, saturation in the loop and tempo sync. Each tap and block runs one of 1536
// compile-time kernel instances. Main thread unless a member says otherwise.
class NDelayPlugin : public NAudioPlugin
{
public:
    // Stored by index through the lists' names: never reorder.
    static char const* const delaymodenames[2];
    static char const* const bandpassmodenames[2];
    static char const* const algorithmnames[2];
    static char const* const modenames[3];

    struct NTapParameters
    {
        NTapParameters();
        NParameterGroup Panel;
        NParameterVolumeSqrT<NValueVolumeSqr> Feedback;
        NParameterVolumeSqrT<NValueVolumeSqr> Gain;
        NParameterDoubleT<NValuePanorama, double> Panorama;
        NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double> Delay;
        NParameterDoubleT<NValueTimeMS, double> LeftOffset;
        NParameterDoubleT<NValueTimeMS, double> RightOffset;
        NParameterStringList Mode;
        NParameterDoubleT<NValuePercentsCO, double> Shuffle;
        NParameterBool Freeze;
        NParameterBool Silence;
        NParameterStringList Algorithm;
        NParameterBool SetDelayBySync;
    };

    // All signal memory of one running delay. Set-up and the change notification size and
    // refresh it; the kernels read and write it on the audio thread.
    class NVoice : public NVoiceData
    {
    public:
        NVoice();
        ~NVoice() override;

        // Set-up (exclusive locks): sizes for the module's channels and rate, empties every line,
        // and reserves storage for the current settings. Allocates.
        void Setup(NDelayPlugin& module);
        // Audio thread or set-up: tap switches, lines of switched-off taps emptied (storage
        // kept), offset lines sized. No allocation.
        void UpdateDelays(NDelayPlugin& module);
        // Audio thread or set-up: which band-pass halves are active, their designs.
        void UpdateBandPass(NDelayPlugin& module, double minFrequency, double maxFrequency, double resonance);
        // Audio thread: the lengths of a tap's lines for a delay of d samples.
        void SetTapDelay(NDelayPlugin& module, int algorithm, int tap, int d);
        // Audio thread: the per-block freeze and silence bookkeeping of an active tap.
        void UpdateFreezeSilence(NDelayPlugin& module, int tap, int count);
        // Main thread under the module's exclusive locks: storage for a tap delay of d samples
        // (main and second lines as SetTapDelay splits it), and for every length a line asked
        // for and could not take. Allocates; returns whether anything grew.
        bool Reserve(NDelayPlugin& module, int tap, int d);
        bool ReserveRequested();
        // The offset lines' lengths for offsets in seconds: {left, right}, 0 when unused.
        static void OffsetCounts(double left, double right, double rate, int& leftCount, int& rightCount) noexcept;
        // Main thread under the module's exclusive locks (or set-up): storage for a tap's offset
        // lines at these offsets (stereo only). Allocates; returns whether anything grew.
        bool ReserveOffsets(NDelayPlugin& module, int tap, double left, double right);
        // Main thread: whether ReserveOffsets would grow anything.
        bool NeedsOffsetReserve(NDelayPlugin& module, int tap, double left, double right) const;
        // Audio thread or under the exclusive locks: a tap's offset lines take the lengths its
        // offsets give, as far as their storage holds. No allocation.
        void ApplyOffsets(NDelayPlugin& module, int tap);
        // Under the module's exclusive locks: every line and state freed.
        void Release() override;
        // Set-up of a voice an owner created (nothing grows its lines later): storage for the
        // longest delay the settings can reach, any Shuffle included. Allocates.
        void ReserveLongest(NDelayPlugin& module);
        // Main thread: whether Reserve would grow anything for a tap delay of d samples.
        bool NeedsReserve(NDelayPlugin& module, int tap, int d) const;
        // Whether any line of the voice waits for storage. Audio thread.
        bool HasGrowRequest() const noexcept;

        // The lengths SetTapDelay gives for a delay of d samples and a Shuffle value:
        // {main, second}; second is 0 when not shuffled.
        static void SplitDelay(int d, double shuffle, int& first, int& second) noexcept;

        bool TapActive[2] = {};
        bool ShuffleActive[2] = {};
        std::vector<NDelayMod<float>> Lines[2];
        std::vector<NDelayMod<float>> ShuffleLines[2];
        NDelayMod<float> OffsetLines[2][2];
        NFilter HighPass;
        NFilter LowPass;
        bool HighPassActive = false;
        bool LowPassActive = false;
        bool FeedbackFilter = false;
        std::vector<NFilterState> InputHighPassStates;
        std::vector<NFilterState> InputLowPassStates;
        std::vector<NFilterState> FeedbackHighPassStates[2];
        std::vector<NFilterState> FeedbackLowPassStates[2];
        std::vector<NFilterState> ShuffleHighPassStates[2];
        std::vector<NFilterState> ShuffleLowPassStates[2];
        bool Freezing[2] = {};
        bool SilencePrevious[2] = {};
        float FreezeLevel[2] = {};
        float FreezeStep[2] = {};
        NSaturation SaturationCurve;
        std::vector<NSaturationState> ShuffleSaturationStates[2];
        std::vector<NSaturationState> SaturationStates[2];
    };

    using KernelFn = void (NDelayPlugin::*)(ProcessBlockState, NVoice&, int, float**, float**, int, int);
    // The instance for the ten switches (index 768·Ramp + 256·TapMode + 128·LeftOffset + ...).
    static KernelFn GetKernel(int index) noexcept;
    static int KernelIndex(int ramp, int tapMode, int leftOffset, int rightOffset, int feedbackHighPass,
                           int feedbackLowPass, int saturate, int freeze, int silence, int modern) noexcept
    {
        return 768 * ramp + 256 * tapMode + 128 * leftOffset + 64 * rightOffset + 32 * feedbackHighPass +
               16 * feedbackLowPass + 8 * saturate + 4 * freeze + 2 * silence + modern;
    }

    explicit NDelayPlugin(NPluginCreateParams& params);
    ~NDelayPlugin() override;

    void AnyChangeNotify() override;
    // Also reads the three keys older documents used.
    void Store(NXmlStore& store) override;
    // Audio thread; no allocation.
    void ProcessBasicPlugin(float** inputs, float** outputs, int count) override;
    void InitializePluginFeatures() override;
    void SetupBasicPlugin() override;
    // The lines, filter states and scratch go.
    void ReleaseAudioStorage() override;
    // Audio thread.
    int GetSilenceDetectionSamples() override;
    int AllocateVoice(NVoiceData* storage) override;
    int CreateVoice(NVoiceInfo const& info, NVoiceData* data) override;
    // Audio thread.
    void ProcessVoicesBefore(int count) override;
    int ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** inputs, float** outputs, int count,
                     char flag) override;

    // One tap of one voice over count samples from offset; adds the wet signal to outputs.
    // Audio thread; no allocation.
    template <int Ramp, int TapMode, int LeftOffset, int RightOffset, int FeedbackHighPass, int FeedbackLowPass,
              int Saturate, int Freeze, int Silence, int Modern>
    void ProcessBlock(ProcessBlockState state, NVoice& voice, int tap, float** inputs, float** outputs, int offset,
                      int count);

    // Tempo sync parameters of a tap (after the taps' own parameters).
    void InitSync(int tap);
    // Handlers of the taps' "Set delay by sync".
    void OnSetDelay0(NOnNotifyParams& params);
    void OnSetDelay1(NOnNotifyParams& params);
    // Sets a tap's Delay from its line lengths (voice mode: from the synced length).
    void SetDelay(int tap);
    // Main thread: reserves line storage for the taps' current delay settings. Takes the
    // module's locks exclusively when something must grow.
    void OnTimingChange(NOnNotifyParams& params);
    // Main thread, at the edit itself (before the next block): the offset lines grow for an
    // edited offset, so a block after it never plays it clamped.
    void ParameterEdited(int index) override;
    // Main-thread heartbeat: grows the lines a block asked for and could not take.
    void ProcessUpdate() override;
    // Main thread: the growth part of the heartbeat, for owners that run this one's.
    void ServiceGrowth();
    // Main thread: whether a tap's lines need storage now: it is on, or a macro control or
    // modulator can switch it on in a block.
    bool TapReached(int tap);
    // Whether a block has asked for storage the heartbeat has not yet grown. Any thread.
    bool GrowthRequested() const noexcept { return growth.Requested(); }

    // The delay in samples a tap asks for in this block: synced (bounded by Delay's maximum)
    // or from a Delay value in seconds. Any thread; no allocation.
    int TapDelaySamples(int tap, double delaySeconds, NMIDIState const& state) const noexcept;
    // The synced delay in samples, bounded by Delay's maximum, or 0 when the tap is not synced
    // or the tempo gives no length (zero, negative or not finite): then Delay applies.
    int SyncedDelaySamples(int tap, NMIDIState const& state) const noexcept;

    NParameterStringList DelayMode;
    NParameterStringList FilterMode;
    NParameterVolumeSqrT<NValueVolumeSqr> Dry;
    NParameterFrequencyLogMinOff MinFrequency;
    NParameterFrequencyLogMaxOff MaxFrequency;
    NParameterDoubleT<NValuePercents, double> Resonance;
    NParameterDoubleT<NValuePercents, double> Saturation;
    NTapParameters Taps[2];
    NAudioPluginHostSync HostSyncs[2];
    NVoice Voice;

    // The sample rate the block processing runs at.
    double Rate() const noexcept { return GetProcessingRate(); }

private:
    // Audio thread: marks the request for the next heartbeat; never waits.
    void RequestGrowth() noexcept;
    // Main thread: reserves for the current settings and, when requested, for what the lines
    // asked for.
    void GrowStorage(bool requested);
    // Band-passes count samples from offset of every channel into filtered. Audio thread.
    void FilterInput(NVoice& voice, float** inputs, float** filtered, int offset, int count);
    // Set-up: the input scratch and the voices' per-sample values for the largest block.
    void PrepareScratch();
    // Both within one block only: in the block scratch this depth's modules share.
    std::shared_ptr<std::vector<std::byte>> blockScratch;
    double* voiceValues = nullptr;
    float* inputScratch = nullptr;
    int32_t scratchFrames = 0;
    // Pending synced delays of voice mode, handed from the event thread to the next voice block.
    std::atomic<int32_t> pendingVoiceDelay[2] = {-1, -1};
    NStorageGrowth growth;
    // The last tempo a block saw, for main-thread reservations of synced delays.
    std::atomic<double> lastTempo{0.0};
};

// Every Delay that runs inside another plug-in: the registry's "Delay" and each band of
// "DelayMB".
class NDelayPluginBasic : public NDelayPlugin
{
public:
    using NDelayPlugin::NDelayPlugin;
    ~NDelayPluginBasic() override = default;
};

// The registry's factories; NRegisterDelayModules hands them to the module registry.
NAudioPlugin& NDelayPluginBasicInterface_Create(NPluginCreateParams& params);
NAudioPlugin& NDelayMBPluginInterface_Create(NPluginCreateParams& params);
void NRegisterDelayModules();
