#pragma once

// The spectrum analyser's engine: one or two analysis states turn audio into magnitude
// frames, four block processors per resolution stage average or hold them, and readers get
// them back on a grid of 1024 points from 20 Hz to 20 kHz. The audio thread feeds; it never
// waits for a lock: a frame whose state is busy is skipped and counted, its samples still move
// through the buffer. Settings, graphs and storage belong to the advanced analyser above.

#include <atomic>
#include <cstdint>
#include <memory>

#include "base/core/NListT.h"
#include "base/keywords/NModuleKeywords.h"
#include "base/locks/NLock.h"
#include "dsp/filters/NFilter.h"
#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NLogScaleConvertor.h"
#include "dsp/spectral/NSignalWindow.h"
#include "dsp/spectral/analyzer/NFFTState.h"
#include "dsp/spectral/analyzer/NValueToColor.h"

class NSynchronizer;
template <typename T>
class NSmoothingGaussVariable;

struct NSpectralAnalyzerBlockProcessorType
{
    enum Enum : int32_t
    {
        kAverage = 0,
        kAverageInfinite = 1,
        kMaximum = 2,
        kMaximumInfinite = 3,
    };
    static constexpr int kCount = 4;
};

template <typename T, int Points>
class NSpectralAnalyzerT;

template <>
class NSpectralAnalyzerT<float, 1024>
{
public:
    static constexpr int kPoints = 1024;
    static constexpr int kStages = 5;
    static constexpr int kMaxFFTSizePow = 15;
    static constexpr int kMinFFTSizePow = 8;
    using Spectrum = NFFTState<1024, float, -200>;
    using FloatList = NStaticList<float, 0>;

    // ---- block processors: one frame of N/2 bins in, the current spectrum out ----
    class BlockProcessor
    {
    public:
        virtual ~BlockProcessor() = default;
        // Main thread, allocates: frames of fftSize / 2 bins, frameRate frames per second.
        virtual void Initialize(int blocks, int fftSize, double frameRate) = 0;
        virtual void Reset(char logAveraging) = 0;
        // Under the state's lock; allocate nothing.
        virtual void Process(FloatList& frame) = 0;
        virtual void Get(FloatList& out) = 0;
    };
    class BlockProcessorAverage;
    class BlockProcessorAverageInfinite;
    class BlockProcessorMaximum;
    class BlockProcessorMaximumInfinite;
    static std::unique_ptr<BlockProcessor> CreateBlockProcessor(NSpectralAnalyzerBlockProcessorType::Enum type);

    // What every analyser graph shares: the display settings it reads through pointers into
    // the analyser's settings (each may be null), and slope, gain, smoothing and bar grouping.
    // GUI thread (and the sonogram's rendering).
    class PostProcessor
    {
    public:
        virtual ~PostProcessor() = default;
        virtual double GetSlope() const { return slope != nullptr ? *slope : 0.0; }
        virtual double GetGain() const { return gain != nullptr ? *gain : 0.0; }
        virtual double GetDeharmonize() const { return deharmonize != nullptr ? *deharmonize : 0.0; }
        virtual bool IsNormalize() const { return normalize != nullptr && *normalize; }
        // Slope, gain, smoothing and bars, in place.
        void ProcessResultPre(Spectrum& values);
        // 0, 30 and 10 bars for bar types 0, 1 and 2; 0 for any other.
        static int GetBarGraphCount(int barType) noexcept;

        double* slope = nullptr;
        double* gain = nullptr;
        double* deharmonize = nullptr;
        NSmoothingGaussVariable<float>* smoother = nullptr;
        int32_t* barCount = nullptr;
        int32_t* barType = nullptr;
        bool* maximizedSmoothing = nullptr;
        bool* normalize = nullptr;
        bool* normalizeAbove0 = nullptr;
        float* sharedMaximum = nullptr;
        bool* useSharedMaximum = nullptr;
    };

    // A graph's display values (0..1 over the grid) and how it reads between points.
    class Interpolator
    {
    public:
        // x 0 at point 0, 1 at point 1023.
        double GetValue_Interpolated(double x) const noexcept;
        double GetValue_Max(double x) const noexcept;
        double GetValue_ArrayMax(double x) const noexcept;
        double GetValue(double x) const noexcept { return (this->*function)(x); }
        // By points per pixel: linear up to 1, two-point maximum up to 3, a window beyond.
        void Choose(double pointsPerPixel) noexcept;

        Spectrum painted;
        int32_t halfWindow = -1;
        double (Interpolator::*function)(double) const noexcept = &Interpolator::GetValue_Interpolated;
    };

    class State;

    // Hears of every stage-0 frame of the states it is registered with, on the feeding thread
    // with the state's lock held. Unregisters itself when destroyed.
    class Listener
    {
    public:
        Listener() = default;
        Listener(Listener const&) = delete;
        Listener& operator=(Listener const&) = delete;
        virtual ~Listener();
        virtual void BlockProcessed(State&) {}

        // The states this listener is registered with.
        NStaticList<State*, 0> registeredWith;
    };

    struct StateSettings
    {
        double averageLength = 0.0;
        double overlap = 0.0;
        bool multiStage = true;
        bool logAveraging = true;
        bool enable[NSpectralAnalyzerBlockProcessorType::kCount] = {true, true, true, true};
    };

    struct Stage
    {
        std::unique_ptr<BlockProcessor> processors[NSpectralAnalyzerBlockProcessorType::kCount];
    };

    struct StageBuffer
    {
        // N entries when initialised; an entry count below 1 marks a state never initialised.
        FloatList samples;
        int32_t fill = 0;
        // Feeds the next stage through the half-band sections.
        NFilterState halfBand[4];
    };

    class State
    {
    public:
        State() = default;
        State(State const&) = delete;
        State& operator=(State const&) = delete;
        ~State();

        // Main thread (under the state's lock), allocates.
        void RegisterListener(Listener& listener);
        void InitializeStage(int stage, int blocks, int fftSize, double frameRate);
        void ClearStage(int stage);
        bool IsInitialized() const noexcept { return buffers[0].samples.GetCount() >= 1; }

        NLock lock;
        double averageLength = 0.0;
        int32_t kept = 0;
        bool multiStage = false;
        bool logAveraging = true;
        StageBuffer buffers[kStages];
        Stage stages[kStages];
        NStaticList<Listener*, 0> listeners;
        NFilterState antiAlias[4];
        // Decimation phase across blocks: samples still to skip before the next kept one.
        int32_t decimationPhase = 0;
        // This state's own lists: the frame's magnitudes, and the reader's scratch, so a frame
        // of one state and a read of the other never share memory.
        FloatList magnitudes;
        FloatList readMagnitudes;
        // Frames skipped because the state's lock was busy (audio thread writes).
        std::atomic<int64_t> skippedFrames{0};
    };

    NSpectralAnalyzerT();
    NSpectralAnalyzerT(NSpectralAnalyzerT const&) = delete;
    NSpectralAnalyzerT& operator=(NSpectralAnalyzerT const&) = delete;
    virtual ~NSpectralAnalyzerT();

    // ---- set-up, main thread, allocates ----
    // fftSize is clamped to 2^8..2^15; highest is the top of the grid (always 20000).
    void Initialize(double rate, int fftSize, int highest, double timeResolution);
    void InitializeState(State& state, StateSettings const& settings);
    void ResetState(State& state);
    // The feed's frame lists for N, zeroed; from the first state built on, every set-up sizes them.
    void SizeFrameLists(int N);

    // ---- feed, audio thread: no allocation, no waiting ----
    void ProcessSamples(State& state, float const* x, int n);
    void ProcessBuffer(State& state, int stage);
    void ProcessBuffer(State& state, float* frame, int stage);

    // ---- results, any thread, under the state's lock (waiting on the main thread) ----
    virtual void GetResults(State& state, Spectrum& out, NSpectralAnalyzerBlockProcessorType::Enum type,
                            double deharmonize);
    virtual void PostProcessResults(Spectrum&) {}
    // In place at any size, without scratch; never allocates.
    void PerformDeharmonize(float* m, int n, double amount);
    static void PerformStageCrossFade(int stage, Spectrum& values);
    // The grid's frequencies: point i at 20 Hz × 1000^(i / 1023).
    float const* GetPointFrequencies() const noexcept;

    static int DecimationFactor(double rate);

    double effectiveRate = 0.0;
    double peakDetection = 0.0;
    double peakDetectionThreshold = -40.0;
    NFFT<float> fft;
    NSignalWindow<float> window;
    float normalization = 1.0f;
    FloatList work;
    double displayFloor = -120.0;
    NLogScaleConvertor<float> convertor;
    NLogScaleConvertor<float> stageConvertors[kStages];
    int32_t stageFirst[kStages] = {613, 408, 203, 0, 0};
    int32_t stageLast[kStages] = {1023, 818, 613, 408, 203};
    int32_t crossFade[kStages + 1] = {1023, 818, 613, 408, 203, 0};
    NValueToColor<5> colors;
    // The host rate and the input decimation factor.
    double sampleRate = 0.0;
    int32_t decimation = 1;
    // Reserved with the first state built and by every Initialize after, for the largest block
    // the owner announced; never grown on the audio thread (a longer block is fed in pieces).
    FloatList decimated;
    FloatList stageFeed;
    FloatList deharmonizeCopy;
    bool frameListsSized = false;
    NFilter antiAlias[4];
    int32_t antiAliasCount = 0;
    NFilter halfBand[4];
    int32_t halfBandCount = 0;
    // The owner's lock, set before Initialize; null takes none.
    NSynchronizer* lock = nullptr;
};
