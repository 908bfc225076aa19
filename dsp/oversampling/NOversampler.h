#pragma once

#include <vector>

// Integer oversampling by 2, 4 or 8 through cascaded linear-phase half-band
// stages. A block of n host frames is upsampled into internal buffers that the
// caller processes in place at the high rate, then downsampled back. The round
// trip is a pure delay of GetLatency() host samples (whole samples: a short pad
// at the high rate makes up the fraction), flat to 20 kHz and at least 90 dB
// down from 28 kHz for a 48 kHz host.
class NOversampler
{
public:
    static constexpr int kMaxFactor = 8;

    NOversampler() = default;
    NOversampler(NOversampler const&) = delete;
    NOversampler& operator=(NOversampler const&) = delete;

    // Main thread; allocates. Sizes everything for factors up to maxFactor (a
    // power of two, 1 to 8), the channel count and the largest host block,
    // then selects factor 1 and clears the state.
    void Prepare(int maxFactor, int channels, int maxHostFrames);
    // Main thread; never allocates. Selects a prepared factor (a power of two
    // no larger than the prepared maximum; others are refused with false) and
    // clears the state.
    bool SetFactor(int factor) noexcept;
    // Main thread: frees every buffer; factor 1 until the next Prepare.
    void Release() noexcept;
    int GetFactor() const noexcept { return factor; }
    int GetMaxFactor() const noexcept { return maxFactor; }
    // Whether any stage or buffer is held (none after Release).
    bool HoldsStorage() const noexcept { return !stages.empty() || !channelStates.empty() || !accumulator.empty(); }

    // Host samples the round trip delays at the current factor; 0 at factor 1.
    int GetLatency() const noexcept { return LatencyFor(factor); }
    // Host samples past the latency that an impulse keeps ringing.
    int GetTail() const noexcept { return LatencyFor(factor); }
    static int LatencyFor(int factor) noexcept;

    // Audio thread; never allocates. Upsamples n host frames (1..maxHostFrames)
    // of each channel and returns the channel pointers of the n·factor frames
    // at the high rate, which the caller may process in place.
    float* const* Upsample(float const* const* in, int channels, int n) noexcept;
    // Audio thread; never allocates. Downsamples the high-rate buffers of the
    // last Upsample (same channels and n) into out; out may alias the input.
    void Downsample(float* const* out, int channels, int n) noexcept;
    // Audio thread; never allocates. Clears every filter history.
    void Reset() noexcept;

private:
    struct Stage
    {
        std::vector<float> taps; // even taps g'[k]; the centre tap is 1/2
        int m = 0;               // the stage has 4m + 3 taps
    };
    struct Channel
    {
        std::vector<std::vector<float>> upInput;   // per stage: history of taps-1 + block at the low rate
        std::vector<std::vector<float>> downEven;  // per stage: history + even samples of the high rate
        std::vector<std::vector<float>> downOdd;   // per stage: history + odd samples of the high rate
        std::vector<std::vector<float>> rate;      // per stage s: the signal at 2^(s+1) times the host rate
        std::vector<float> pad;                    // delay line at the top rate
        int padPosition = 0;
    };

    int StageCount() const noexcept;
    static int PadFor(int factor) noexcept;

    std::vector<Stage> stages;
    std::vector<Channel> channelStates;
    std::vector<float*> top;
    std::vector<float> accumulator; // one stage's sums, so the tap loop runs over outputs
    int maxFactor = 1;
    int factor = 1;
    int maxFrames = 0;
    int upCopyChannels = 0;
};
