#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "dsp/spectral/NFFT.h"
#include "system/threads/NThreadPool.h"

// Zero-latency partitioned convolution of one channel: a head of up to 256
// taps, then up to S uniformly partitioned FFT stages of 128, 512 and 2048
// samples. Every stage has one period of its own block to finish. Stage 0 runs
// whole at each 128-sample boundary, so its output is due one block after its
// input: it also takes the head's taps 128..255 (the near partition), and only
// taps 0..127 are convolved directly. A larger stage runs on the caller's thread
// spread over the 128-sample steps of its period (transform, partition
// products, inverse), so the audio thread's cost per step stays even and no
// other thread takes part. With poolStages set the larger stages run as tasks
// on the process-wide pool instead. Both ways compute the same operations in
// the same order: the output is the same, bit for bit, run to run.
// The response lives here, the running state in State, so a response can be
// built before any state exists. Two convolutions of one input run as a pair
// transform each input block once for both.
template <typename T, int S>
class NConvolution;

// Storage on 64-byte boundaries: a transform of aligned data runs in place
// instead of through a staging copy.
template <typename T>
struct NConvolutionAllocator
{
    using value_type = T;
    static constexpr std::align_val_t kAlignment{64};
    NConvolutionAllocator() = default;
    template <typename U>
    NConvolutionAllocator(NConvolutionAllocator<U> const&) noexcept
    {
    }
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
    void deallocate(T* p, size_t) noexcept { ::operator delete(p, kAlignment); }
    template <typename U>
    bool operator==(NConvolutionAllocator<U> const&) const noexcept
    {
        return true;
    }
};
using NConvolutionFloats = std::vector<float, NConvolutionAllocator<float>>;

template <>
class NConvolution<float, 3>
{
public:
    static constexpr int kStages = 3;
    static constexpr int kHeadRoom = 384;
    static constexpr int kMaxHead = 256;
    static constexpr int kHistory = 384;

    // One partition spectrum (or, in a state, one spectrum slot).
    struct NBufferFFT
    {
        NConvolutionFloats values;
        int32_t count = 0;   // 2B values in use
        int32_t samples = 0; // response samples that went into it
    };

    // One held-back input block of a later stage.
    struct NBufferSamples
    {
        std::vector<float> values;
    };

    class State
    {
    public:
        // One FFT stage's running state and the pool task that runs it.
        class FFTStage final : public NThreadPool::Task
        {
        public:
            FFTStage() { chainedPriority = 2; }
            // Stops the task first: the pool holds no reference afterwards.
            ~FFTStage() override;
            // Pool worker: runs the owner's stage on the newest block.
            void ProcessTask() override;
            // Any thread but a worker: removes a queued run or waits, without
            // limit, for a running one. Cannot fail.
            void StopThread() noexcept;

            NConvolutionFloats accumulator;
            int32_t accumulated = 0;
            NConvolutionFloats work;
            std::vector<NBufferFFT> slots;
            NFFT<float> fft;
            int32_t newest = 0;
            std::vector<NBufferSamples> delay;
            int32_t delayIndex = 0;
            std::vector<float> ring;
            int32_t readPosition = 0;
            int32_t writePosition = 0;
            NConvolution* owner = nullptr;
            int32_t index = 0;
            int32_t blockSize = 0;
            // The next step of the block in progress on the caller's thread, or -1.
            int32_t step = -1;
            // The slot the newest block was transformed in, and the state's
            // sample count when that block started (-1: none yet).
            int32_t transformed = -1;
            int64_t transformedAt = -1;
        };

        State() = default;
        State(State const&) = delete;
        State& operator=(State const&) = delete;
        ~State() { Clear(); }

        // Any thread but a worker, never while the state is processed: stops
        // every stage task (waiting for a running one) and destroys the stages.
        void Clear() noexcept;

        float history[kHistory] = {};
        int32_t writePosition = 256;
        // Samples processed since the silent history began.
        int64_t processed = 0;
        std::vector<std::unique_ptr<FFTStage>> stages;
    };

    NConvolution() = default;
    NConvolution(NConvolution const&) = delete;
    NConvolution& operator=(NConvolution const&) = delete;
    ~NConvolution() = default;

    // Set-up thread (main or a pool worker); allocates. Loads a response of
    // length taps; withHead puts its first taps into the direct head. Below 1
    // tap the convolution passes its input through. NException passes on;
    // other failures are reported and leave it passing through.
    template <typename U>
    void Initialize(U const* response, int length, char withHead);
    // Set-up thread: forgets the response (pass-through).
    void Clear() noexcept;
    // Set-up thread, never while the state is processed: (re)builds a state
    // for the current layout with silent history.
    void InitializeState(State& state);
    // Audio thread; never allocates or locks. in and out may be the same
    // buffer. Never waits, but with poolStages for a pool stage still running
    // when its next block is due (spinning).
    void ProcessSamples(State& state, float const* in, float* out, int n) noexcept;
    // Audio thread: as ProcessSamples on this convolution and on other, for one
    // input. otherState's stage blocks take the spectra this state's stages
    // just made instead of transforming the same samples again, where both
    // states were fed the same input since their silent starts and the stage
    // layouts agree up to that stage; otherwise each runs alone. The outputs
    // are those of the two calls, bit for bit. Any of the buffers may alias.
    void ProcessSamplesPair(State& state, NConvolution& other, State& otherState, float const* in, float* out,
                            float* otherOut, int n) noexcept;
    // Inline or from the stage's task: transforms the newest block, multiplies
    // every partition and overlap-adds the result into the output ring.
    void ProcessStage(State::FFTStage& stage, int stageIndex) noexcept;
    // Step `step` of ProcessStage spread over `steps` calls: the transform
    // first, the partition products in order, the inverse and overlap-add
    // last. Running every step in turn is ProcessStage.
    void ProcessStageStep(State::FFTStage& stage, int stageIndex, int step, int steps) noexcept;

    // The global pool the stages run on; made on first use (at least 8 workers).
    static NThreadPool& Pool();
    // Any thread. How often the audio thread found a pool stage still running
    // when its next block was due, and waited (process-wide, relaxed).
    static std::atomic<int64_t> StageWaits;

    // Set-up thread, before InitializeState: larger stages as pool tasks.
    bool poolStages = false;
    // Set-up thread, before Initialize: a response of up to this many taps
    // runs on stage 0 alone, in 128-sample partitions. A short response spends
    // less on the extra partition products than on a larger stage's transforms.
    int32_t uniformTaps = 0;
    int32_t stageCount = 0;
    int32_t blockSizes[kStages] = {128, 512, 2048};
    int32_t delayCounts[kStages] = {0, 0, 0};
    int32_t largestBlock = 0;
    float head[kHeadRoom] = {};
    // Taps of the head (256 with stages); directTaps of them convolved directly,
    // the rest by stage 0 through nearPartition.
    int32_t directLength = 0;
    int32_t directTaps = 0;
    NBufferFFT nearPartition;
    std::vector<NBufferFFT> partitions[kStages];

private:
    // One run of samples that crosses no 128-sample boundary.
    void ProcessRun(State& state, float const* in, float* out, int c, State const* twin) noexcept;
    void BlockStep(State& state, State const* twin) noexcept;
    // ProcessStageStep; a first step copies spectrum (2B values) instead of
    // transforming the block, when given.
    void StageStep(State::FFTStage& stage, int stageIndex, int step, int steps, float const* spectrum) noexcept;
    // The spectrum twin's stage s made at this state's current boundary from
    // the same samples, or null.
    float const* TwinSpectrum(State const& state, State const* twin, int s) const noexcept;
    void LoadResponse(float const* response, int length, char withHead);
};

// One convolution and one state per channel: the unit the cross-faded
// processor builds, swaps and fades.
template <typename T, int S>
class NConvolutionProcessorBase
{
public:
    NConvolutionProcessorBase() = default;
    NConvolutionProcessorBase(NConvolutionProcessorBase const&) = delete;
    NConvolutionProcessorBase& operator=(NConvolutionProcessorBase const&) = delete;
    // States first (stopping their stage tasks), then the convolutions.
    ~NConvolutionProcessorBase() { Clear(); }

    // Set-up thread; allocates. Sizes the states, then the convolutions, to
    // the channel count; new ones are empty (pass-through).
    void Allocate(int channels)
    {
        if (channels < 0)
            channels = 0;
        while (int(states.size()) > channels)
            states.pop_back();
        while (int(states.size()) < channels)
            states.push_back(std::make_unique<typename NConvolution<T, S>::State>());
        while (int(convolutions.size()) > channels)
            convolutions.pop_back();
        while (int(convolutions.size()) < channels)
            convolutions.push_back(std::make_unique<NConvolution<T, S>>());
    }
    // Set-up thread: destroys states, then convolutions.
    void Clear() noexcept
    {
        states.clear();
        convolutions.clear();
    }
    int GetChannelCount() const noexcept { return int(convolutions.size()); }

    std::vector<std::unique_ptr<NConvolution<T, S>>> convolutions;
    std::vector<std::unique_ptr<typename NConvolution<T, S>::State>> states;
};
