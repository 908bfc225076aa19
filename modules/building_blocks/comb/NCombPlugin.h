#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/delay/NDelay.h"
#include "dsp/filters/NFilter.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterGain.h"
#include "params/parameters/NPresetManagerPluginGroup.h"
#include "params/values/NParameterFrequency_StoreLogT.h"
#include "params/values/NValueGain.h"
#include "params/values/NValueOffT.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NCombTapDisplay.h"
#include "plugin/core/NStorageGrowth.h"
#include "plugin/core/NZoomState.h"

// Four comb filters ("taps"): fractional delay lines tuned to a frequency
// (delay = half the period of frequency x 2^(shift/12)), each with gain,
// feedback, panorama, loop high-pass and low-pass, a feedback limiter and
// channel inversions, run in parallel on the input or in series. No latency;
// an unbounded tail.
class NCombPlugin : public NAudioPlugin, public NCombTapSource
{
public:
    static constexpr int kTaps = 4;
    // The loop filters' and the delay line's own bound: a runaway loop saturates.
    static constexpr float kLoopLimit = 100000.0f;
    // The store name of the taps' group presets, shared by every comb.
    static constexpr char const* kGroupPresetFamily = "CombFilter";

    class NTapParameters
    {
    public:
        NTapParameters();
        NParameterTab tab;
        NParameterGroup group;
        // Saves and recalls this tap's settings as a group preset.
        std::unique_ptr<NPresetManagerPluginGroup> groupPresets;
        NParameterVolumeSqrT<NValueVolumeSqr> gain;
        NParameterFrequency_GetSetLogT<NValueFrequencyLog> frequency;
        NParameterDoubleT<NValuePercents, double> feedback;
        NParameterDoubleT<NValuePanorama, double> panorama;
        NParameterFrequencyLogMinOff minFrequency;
        NParameterFrequencyLogMaxOff maxFrequency;
        NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double> limiterAttack;
        NParameterDoubleT<NValueMinOffT<NValueScalePowerT<NValueTimeMS, 4>>, double> limiterRelease;
        NParameterBool invertL;
        NParameterBool invertR;
        NParameterBool invertFbL;
        NParameterBool invertFbR;
        NParameterBool serial;
        NParameterDoubleT<NValuePitch, double> shift;
    };

    // Input weight, memory weight, attack, release, hold decay.
    struct NEnvelopeDetector
    {
        double inputWeight = 1.0;
        double memoryWeight = 0.0;
        double attack = 0.9977349953069204;
        double release = 0.9997732683378947;
        double holdDecay = 0.0;
        // Smoothed square and envelope of one channel.
        struct State
        {
            double square = 0.0;
            double envelope = 0.0;
        };
    };

    // One point of the tap graph: a view of tap i's parameters (X frequency,
    // Y feedback, width panorama, height gain, active = the tap's group).
    // Writes set processing and edited values and announce the change.
    // Main thread.
    class NCombPoint : public NCombTapPoint
    {
    public:
        double GetX() const override;
        double GetY() const override;
        double GetWidth() const override;
        double GetHeight() const override;
        bool IsActive() const override;
        void SetX(double x) override;
        void SetY(double y) override;
        void SetWidth(double width) override;
        void SetHeight(double height) override;
        void ResetWidth() override;
        void ResetHeight() override;
        void SetActive(bool active) override;
        NStringT<60> GetWidthText() const override;
        NStringT<60> GetHeightText() const override;

        NTapParameters* tap = nullptr;
        int32_t index = 0;
    };
    // The tap graph's point list (the graph, NPullPointGraph over it, lives
    // with the editor): X over the log-frequency range 1 Hz .. 20 kHz, Y over
    // the feedback 0 .. 1.
    class NCombPointList : public NCombTapPointList
    {
    public:
        NCombPointList()
        {
            for (int i = 0; i < kTaps; ++i)
                items[i] = &points[i];
        }
        NCombPoint& operator[](int i) { return points[i]; }
        NCombPoint points[kTaps];
    };
    using NTapGraphView = NCombTapGraphView;
    // The graph option bits the module sets.
    static constexpr uint32_t kGraphHeightBipolar = NCombTapSource::kGraphHeightBipolar;
    static constexpr uint32_t kGraphWidthBipolar = NCombTapSource::kGraphWidthBipolar;

    explicit NCombPlugin(NPluginCreateParams& params);
    ~NCombPlugin() override;

    void InitializePluginFeatures() override;
    // Main thread: delay lines sized for the delays the taps' settings reach and cleared,
    // states zeroed. Allocates.
    void SetupBasicPlugin() override;
    // The lines, states and scratch go.
    void ReleaseAudioStorage() override;
    // Loop filters designed from Min and Max frequency. No allocation.
    void AnyChangeNotify() override;
    void Store(NXmlStore& store) override;
    int GetTailSamples() override { return -1; }
    // Audio thread; no allocation.
    void ProcessBasicPlugin(float** in, float** out, int n) override;
    // Repaints the tap graph when an editor shows it. Main thread.
    void OnParameterChange_Redraw(NOnNotifyParams& params);
    NCombTapPointList& GetTapPoints() override { return pointList; }
    NZoomState& GetTapGraphZoom() override { return zoom; }
    uint32_t GetTapGraphOptions() const override { return graphOptions; }
    void SetTapGraphView(NCombTapGraphView* view) override { tapGraphView = view; }
    NCombTapGraphView* GetTapGraphView() const override { return tapGraphView; }
    // Main thread: grows the lines for the taps' tunings, when they need it, under the
    // exclusive locks.
    void OnTuningChange(NOnNotifyParams& params);
    // Main thread: grows the lines for the taps' tunings now and for the longest delays
    // blocks asked for, under the exclusive locks when something must grow.
    void GrowStorage();
    // Main-thread heartbeat: grows the lines a block asked for.
    void ProcessUpdate() override;
    // Main thread: the growth part of the heartbeat, for owners that run this one's.
    void ServiceGrowth();
    // Whether a block asked for a longer line than there is. Any thread.
    bool GrowthRequested() const noexcept { return growth.Requested(); }
    // Main thread: the longest delay in samples tap t's tuning can reach now (its values,
    // and what a macro control or modulator that drives it can write), 1 .. maxDelay.
    int ReachDelaySamples(int t);
    // The longest delay tap t's lines hold; 0 before set-up.
    int HeldDelaySamples(int t) const noexcept { return heldDelay[t]; }

    NParameterDoubleT<NValuePercents, double> dryWet{NTypeStorage<double, double>(1.0), 0.0, 1.0};
    NParameterGainT<NValueGainCO> outputGain;
    std::unique_ptr<NTapParameters> taps[kTaps];
    std::vector<NDelayInterpolated<float>> lines[kTaps];
    NEnvelopeDetector detectors[kTaps];
    std::vector<NEnvelopeDetector::State> detectorStates[kTaps];
    int32_t maxDelay = 0;
    NFilter highPass[kTaps];
    NFilter lowPass[kTaps];
    std::vector<NFilterState> highPassStates[kTaps];
    std::vector<NFilterState> lowPassStates[kTaps];
    bool highPassActive[kTaps] = {};
    bool lowPassActive[kTaps] = {};
    NCombPointList pointList;
    uint32_t graphOptions = 0;
    NTapGraphView* tapGraphView = nullptr;
    // The graph's view, stored under "Zoom".
    NZoomState zoom;

private:
    void ProcessTap(int t, float* const* source, float** temp, int n);
    // The taps' lines, silent, for the rate of the last set-up and the delays the taps reach.
    void SetupLines();
    // Audio thread: a block wanted offset (negative) beyond what tap t's lines hold.
    void AskForDelay(int t, double offset) noexcept;
    // Under the exclusive locks: tap t's lines hold a delay of d samples, their samples kept.
    void GrowLines(int t, int d);
    // The ring that holds a delay of d samples and the read's margin.
    int RingFor(int d) const noexcept;
    // The ring of the longest delay: the read positions count from it whatever the ring
    // held, so a shorter ring reads the same samples with the same rounding.
    int nominalRing = 1;
    int32_t heldDelay[kTaps] = {};
    // The longest delay a block asked for per tap and could not take.
    std::atomic<int32_t> askedDelay[kTaps] = {};
    NStorageGrowth growth;
    // The interpolation of the last set-up, which the lines are built for.
    bool setupSinc = false;
    // Block scratch sized at set-up: temporary buffers and delay offsets.
    std::vector<float> tempStorage;
    std::vector<double> offsets;
    int32_t scratchFrames = 0;
};

class NCombPluginBasic : public NCombPlugin
{
public:
    explicit NCombPluginBasic(NPluginCreateParams& params) : NCombPlugin(params) { SetBasic(true); }
    ~NCombPluginBasic() override = default;
};

NAudioPlugin& NCombPluginBasicInterface_Create(NPluginCreateParams& params);
