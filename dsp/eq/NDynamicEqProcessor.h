#pragma once

#include <atomic>

// The dynamic equaliser: every band becomes one or more filters (the band and its
// harmonics), each a filter bank per shape and, when the band has dynamics, a detector
// (optional band-pass, a difference bank isolating what the band acts on, a level follower,
// a transient detector and a transfer curve) whose level turns into a gain change in dB per
// sample.

#include <memory>
#include <vector>

#include "dsp/delay/NDelay.h"
#include "dsp/dynamics/NDynamicsProcessorFollower.h"
#include "dsp/eq/NEqualizerBase.h"
#include "dsp/eq/NEqualizerDisplays.h"
#include "dsp/eq/NFilterBank.h"
#include "dsp/eq/NTransientDetector.h"

struct NDynamicEqProcessorFilters
{
    using FilterType = NDynamicEqFilterType;

    class Filter
    {
    public:
        Filter() : curve(curveCopy) {}
        Filter(Filter const&) = delete;
        Filter& operator=(Filter const&) = delete;

        // Set-up: channels banks (their sections come with the designs) and room for an
        // N × N link grid.
        void Reserve(int channels);
        // Designs that follow never allocate (fixed: sections beyond the banks' room are left
        // out) or make room for their shape (main thread).
        void FixStorage(bool fixed);
        // Whether a design left sections out for want of room.
        bool Short() const;
        // Designs one filter with its detector. Change path (the transfer curve's evaluator
        // may allocate when the curve is on).
        void Initialize(NEqualizerBandPointDynamicSettings& settings, int type, double gain, double depth,
                        double gain0, double frequency, int channels, double sampleRate, double q, double width,
                        int order, char left, char right, double detectorFrequency, double detectorQ,
                        double detectorWidth);
        // A plain filter without dynamics.
        void InitializeNormal(char sideChain, int bankType, double gain, double frequency, double sampleRate, double q,
                              double width, int order);
        // The filter used when one band is listened to: what the band changes.
        void InitializeAutoListen(NEqualizerBandPointDynamicSettings& settings, int type, double gain,
                                  double frequency, double sampleRate, double q, double width, int order);

        NFilterBank& Bank(int channel) { return banks[size_t(perChannel && channel < bankCount ? channel : 0)]; }

        bool perChannel = false;
        std::vector<NFilterBank> banks;
        int bankCount = 1;
        bool left = true, right = true;
        int mode = 0, shape = 1;
        NFilterBank detectorBank;
        NEqualizerBandPointDynamicSettings* settings = nullptr;
        double gain = 0.0;
        double depth = 0.0;
        double rawDepth = 0.0;
        float threshold = 0.0f;
        float levelGain = 1.0f;
        bool levelGainOn = false;
        bool transientOn = false;
        float transientAmount = 0.0f;
        double link = 1.0;
        int detectorDelay = 0;
        std::vector<float> linkGrid;
        int linkGridSize = 2;
        bool linkGridOn = false;
        bool autoListen = false;
        bool inputMeasurement = false;
        bool sideChain = false;
        bool dynamic = false;
        bool detectorHighPassOn = false, detectorLowPassOn = false;
        NFilter detectorHighPass, detectorLowPass;
        bool curveOn = false;
        // Follower times the design chose (seconds), for displays.
        double attack = 0.0, release = 0.0;
        NEnvelope curveCopy;
        NEnvelopeComputer curve;
    };
};

class NDynamicEqProcessor : public NEqualizerBase
{
public:
    using Filter = NDynamicEqProcessorFilters::Filter;
    static constexpr int kFiltersPerBand = 17;
    // Largest sub-block of the block path: its scratch lives on the stack.
    static constexpr int kSubBlock = 1024;
    // Stack floats per scratch array; more channels make the sub-blocks shorter.
    static constexpr int kStackFloats = 4096;

    // Per filter and channel. The transient detector and the detector band-pass memories
    // are kept here rather than once per filter or once per channel: a detector shared by
    // channels (or filters) taking turns block by block would make the result depend on the
    // block size.
    struct NDynamicsProcessorState
    {
        NDynamicsProcessorFollower::State follower;
        NDelay<float> delay;
        NFilterBank::State detectorBank;
        NTransientDetector transient;
        NFilterState detectorHighPass, detectorLowPass;
    };

    // One channel's memory.
    class State
    {
    public:
        std::vector<NFilterBank::State> banks;
        NFilterState highPass[kMaxSections];
        NFilterState lowPass[kMaxSections];
        std::vector<std::unique_ptr<NDynamicsProcessorState>> dynamics;
        float* levels = nullptr;
    };

    NDynamicEqProcessor();

    // Set-up; allocates the display gains for the band count and channel count. Filters and
    // their detectors are made by the rebuilds that use them.
    void Setup(int channels, double rate) override;
    // Main thread, owner's exclusive lock: frees the filter list, the detectors and the
    // display gains; nothing is in use until the next Setup.
    void Release();
    // Change path (before a block, or with the owner's lock held): rebuilds filters and
    // detectors from the bands under the lock. Without sizeInPlace the list grows to what the
    // bands build (never beyond the band count's limit); with it, the rebuild builds what
    // the list holds and raises growthRequested for the rest.
    void Initialize() override;
    // Main thread, owner's exclusive lock: filters and detectors for count filters.
    void ReserveFilters(int count);
    // Main thread, owner's exclusive lock: frees the filters beyond those in use; whether any
    // went. Trim every channel state after it.
    bool TrimFilters();
    // Main thread, owner's exclusive lock: a channel's states for the filters the list holds.
    void TrimState(State& state);
    // Change path; may allocate: one detector state per filter, followers, delay lines.
    // Call for every channel after Initialize.
    void InitializeState(State& state);
    // Change path: clears every memory of the channel.
    void ResetState(State& state);
    // Audio thread; never allocates: the detector input of one channel, band-pass filtered
    // into scratch when the filter asks for it.
    float const* PreProcessChannelForMeasurement(Filter& filter, NDynamicsProcessorState& state,
                                                 float const* samples, int n, float* scratch);

    // Audio thread; never allocates. One block from in to out (may be the same buffers);
    // sideChain supplies as many channels as in (may be null when no band uses it). S gives
    // the channel states through State& S::GetState(int channel).
    template <class S>
    void ProcessSamples(S& s, float* const* in, float* const* sideChain, float* const* out, int n, int channels);
    // Audio thread; never allocates. Turns n detected powers in G into dynamic gains in dB.
    template <class S>
    void PostProcessChannelLevels(S& s, float* G, int n, int channel, int filterIndex, float& peak, float& extreme);

    std::vector<std::unique_ptr<Filter>> filters;
    std::vector<std::unique_ptr<NDynamicsProcessorFollower>> detectors;
    // Display gains: filter-major, one per channel.
    std::vector<double> filterGains;
    bool displayValid = false;

    // A band a display watches: Initialize records the index of its first filter (-1: none
    // built); the block records its detector peak (second watch only, as designed) and its
    // largest gain change (smallest for a cut). Written on the audio thread, read by
    // UpdateWatchedMeters on the user-interface thread.
    struct WatchedBand
    {
        int bandIndex = -1;
        int filterIndex = -1;
        NEqualizerMeter* meter = nullptr; // not owned
        std::atomic<float> peakLevel{0.0f};
        std::atomic<float> gainChange{0.0f};
    };
    WatchedBand watched[2];
    // User-interface thread: passes each watched band's latest values to its meter.
    void UpdateWatchedMeters();
    bool anyDynamics = false;
    bool inputMeasurement = false;
    double saturation = 0.0;
    // Set by an owner that rebuilds on the audio thread: InitializeState then never
    // allocates; a detector window or delay that outgrows its storage keeps its old size
    // and raises growthRequested for the owner's main thread, which grows the storage
    // (InitializeState with sizeInPlace off, under the owner's lock) and asks for a rebuild.
    bool sizeInPlace = false;
    std::atomic<bool> growthRequested{false};
    // Filters the last rebuild asked for (may exceed the list while it grows).
    std::atomic<int> filtersWanted{0};
    // Most filters the bands can build: Setup's band count, kFiltersPerBand each, and one.
    int filterLimit = 0;

private:
    bool ProcessBand(NEqualizerBandPoint& band, int& count);
    Filter* NextFilter(int& count);
    template <class S>
    void ProcessChunk(S& s, float* const* in, float* const* sideChain, float* const* out, int n, int channels);
};

#include "dsp/eq/NDynamicEqProcessor.inl"
