#pragma once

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

// Four comb filters ("taps"): fractional delay lines tuned to a frequency
// (delay = half the period of frequency x 2^(shift/12)), each with gain,
// feedback, panorama, loop high-pass and low-pass, a feedback limiter and
// channel inversions, run in parallel on the input or in series. No latency;
// an unbounded tail.
class NCombPlugin : public NAudioPlugin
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
    class NCombPoint
    {
    public:
        double GetX() const;
        double GetY() const;
        double GetWidth() const;
        double GetHeight() const;
        bool IsActive() const;
        void SetX(double x);
        void SetY(double y);
        void SetWidth(double width);
        void SetHeight(double height);
        void ResetWidth();
        void ResetHeight();

        NTapParameters* tap = nullptr;
        int32_t index = 0;
    };
    // The tap graph's point list (the graph, NPullPointGraph<NCombPointList>,
    // lives with the editor): X over the log-frequency range 1 Hz .. 20 kHz,
    // Y over the feedback 0 .. 1.
    struct NCombPointList
    {
        NCombPoint points[kTaps];
        NCombPoint& operator[](int i) { return points[i]; }
        int GetCount() const { return kTaps; }
        double minX = 0.0;
        double maxX = 4.301029995663981;
        double minY = 0.0;
        double maxY = 1.0;
    };
    // What the tap graph's editor implements: the module asks it to repaint
    // the tap graph after a change of a tap shown on it. Main thread.
    class NTapGraphView
    {
    public:
        virtual void InvalidateTapGraph() = 0;

    protected:
        ~NTapGraphView() = default;
    };
    // The graph's zoom, stored under "Zoom": visible X and Y ranges and the
    // lock flags of both axes.
    struct NZoomSettings
    {
        double minX = 0.0;
        double maxX = 1.0;
        double minY = 0.0;
        double maxY = 1.0;
        bool lockX = false;
        bool lockY = false;
        // Saves or loads the sub-item "Zoom"; a missing item or attribute loads the default.
        void Store(NXmlStore& store);
    };
    // The graph option bits the module sets.
    static constexpr uint32_t kGraphHeightBipolar = 0x40;
    static constexpr uint32_t kGraphWidthBipolar = 0x80;

    explicit NCombPlugin(NPluginCreateParams& params);
    ~NCombPlugin() override;

    void InitializePluginFeatures() override;
    // Main thread: delay lines sized for half a second and cleared, states zeroed. Allocates;
    // while no audio path reaches the module the lines are left out (and given back).
    void SetupBasicPlugin() override;
    // Main thread, under the owner's locks: the lines a set-up left out, once a path reaches it.
    void ReserveDeferredStorage() override;
    bool HoldsDeferredStorage() const noexcept override { return linesDeferred; }
    // Loop filters designed from Min and Max frequency. No allocation.
    void AnyChangeNotify() override;
    void Store(NXmlStore& store) override;
    int GetTailSamples() override { return -1; }
    // Audio thread; no allocation.
    void ProcessBasicPlugin(float** in, float** out, int n) override;
    // Repaints the tap graph when an editor shows it. Main thread.
    void OnParameterChange_Redraw(NOnNotifyParams& params);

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
    NZoomSettings zoom;

private:
    void ProcessTap(int t, float* const* source, float** temp, int n);
    // The taps' lines, silent, for the rate of the last set-up.
    void SetupLines();
    // Set when a set-up found no audio path to this module: the lines wait
    // (and hold no storage) until one can reach it.
    bool linesDeferred = false;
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
