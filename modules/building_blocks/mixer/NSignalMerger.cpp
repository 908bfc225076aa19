/*
 * Combines a new signal, src, with the one already in dst by the selected mode and blends the
 * result back into dst by a dry/wet ratio. Initialize selects the mode, allocates only when sizes
 * change and clears the state that mode uses. Process cuts the block into chunks, has MergeChunk
 * compute each channel into scratch and lets ProcessDryWet fold that into dst; Mix goes straight
 * to the last step. Delay lines, filter states, windows and counters are kept per channel and
 * carry over between chunks and blocks, so Initialize must precede Process.
 */
#include "modules/building_blocks/mixer/NSignalMerger.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/kernels/NBlockPieces.h"

// Indexed by mode, so the order has to follow the enumerators. An entry missing at the end would
// leave a null pointer without a compile error.
char const* const NSignalMergerMode::Names[NSignalMergerMode::Count] = {
    "Mix", "Frequency modulation", "Frequency modulation (abs)", "Ring modulation", "Frequency shift",
    "Maximization", "Convolution", "Sync"};

namespace
{
constexpr double kEpsilon = 1e-10;

// Gives 1 for n up to 1 and 1024 for 965. The interpolated lines need such sizes because their
// positions wrap with a mask of count - 1. n must stay within 2^30, or p would overflow.
int PowerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// The longest convolution window a rate allows (depth at most 1).
int MaxConvolutionLength(double rate)
{
    double const l = std::trunc(NSignalMerger::kConvolutionSeconds * rate) + 1.0;
    return l < 1.0 ? 1 : int(l);
}
} // namespace

int NSignalMerger::GetDefaultMaxVibratoSize(double rate)
{
    // One hundredth of a second, rounded up: 480 samples at 48000 Hz.
    return int(std::ceil(rate * 0.01));
}

void NSignalMerger::Allocate(int channels, double rate, int maxVibrato, bool sincFlag)
{
    int const k = channels < 1 ? 0 : channels;
    lines.resize(size_t(k));
    previousStates.resize(size_t(k));
    modulatorStates.resize(size_t(k));
    modulatorLines.resize(size_t(k));
    previousLines.resize(size_t(k));
    lastPrevious.assign(size_t(k), 0.0f);
    lastModulator.assign(size_t(k), 0.0f);
    syncCounter.assign(size_t(k), 0.0);
    syncPosition.assign(size_t(k), 0.0);
    // One chunk per channel holds the merged output; the three extra ones are shared by all
    // channels as work space for the frequency shift.
    scratch.assign(size_t(k + 3) * kChunk, 0.0f);
    int const taps = sincFlag ? 39 : 5;
    // Modulation reaches back up to twice maxVibrato, and interpolation needs its taps on top: 480
    // with 5 taps asks for 965 and gets 1024.
    int const size = PowerOfTwoAtLeast(taps + std::max(2 * maxVibrato, 1));
    for (auto& line : lines)
        line.SetCountNoInterpolation(size);
    // Room for the longest window and for rotating it to its start.
    int const room = PowerOfTwoAtLeast(2 * MaxConvolutionLength(rate) + 2);
    // MergeChunk takes half the capacity less 1 as its longest window, the reverse of the sum
    // above. For a window of 100, 202 rounds up to 256, and 256 / 2 - 1 = 127 still covers it.
    for (auto* list : {&modulatorLines, &previousLines})
        for (auto& line : *list)
            line.buffer.AllocateSpecific(room);
    allocatedChannels = channels;
    allocatedRate = rate;
    allocatedVibrato = maxVibrato;
    allocatedSinc = char(sincFlag ? 1 : 0);
}

void NSignalMerger::ResetLines()
{
    // Reads the sinc member, so Initialize has to set that before calling this.
    int const taps = sinc ? 39 : 5;
    for (auto& line : lines)
    {
        std::fill_n(line.buffer.data, line.count, 0.0f);
        line.position = 0;
        line.guard = taps;
        // The taps are kept off the longest delay: 1024 - 5 = 1019, still above the 960 that a
        // vibrato size of 480 can reach.
        line.maxDelay = line.count - taps;
        line.sinc = sinc;
        line.noLatencyBase = double(line.count);
        line.latencyBase = double(line.count - taps + taps / 2);
    }
}

void NSignalMerger::Initialize(int channels, double rate, NSignalMergerMode::Enum newMode, int maxVibrato,
                               bool sincFlag)
{
    // These four values decide every buffer size. The mode is not among them, so a change of mode
    // alone allocates nothing and can happen on the audio thread.
    if (channels != allocatedChannels || rate != allocatedRate || maxVibrato != allocatedVibrato
        || char(sincFlag ? 1 : 0) != allocatedSinc)
        Allocate(channels, rate, maxVibrato, sincFlag);
    sinc = sincFlag;
    channelCount = channels < 1 ? 0 : channels;
    sampleRate = rate;
    maxVibratoSize = maxVibrato;
    initializedSinc = sincFlag;
    mode = newMode;
    // Only what the new mode uses is cleared. Mix, ring modulation and maximization keep no state
    // and need nothing.
    switch (newMode)
    {
    case NSignalMergerMode::FrequencyModulation:
    case NSignalMergerMode::FrequencyModulationAbs:
        ResetLines();
        break;
    case NSignalMergerMode::FrequencyShift:
        phaseShifter.Initialize(NPhaseShifterCharacter::Character0);
        for (auto& s : previousStates)
            s.Clear();
        for (auto& s : modulatorStates)
            s.Clear();
        break;
    case NSignalMergerMode::Convolution:
        // Both lines of a channel start empty together, so their slots stay paired.
        for (auto* list : {&modulatorLines, &previousLines})
            for (auto& line : *list)
            {
                line.buffer.count = 0;
                line.count = 0;
                line.requestedCount = 0;
                line.position = 0;
            }
        break;
    case NSignalMergerMode::Sync:
        // A previous value of 0 is not negative, so the first sample cannot pass for a rising zero
        // crossing.
        std::fill(lastPrevious.begin(), lastPrevious.end(), 0.0f);
        std::fill(lastModulator.begin(), lastModulator.end(), 0.0f);
        std::fill(syncCounter.begin(), syncCounter.end(), 0.0);
        std::fill(syncPosition.begin(), syncPosition.end(), 0.0);
        // Sync shares its lines with frequency modulation, so they may still hold another mode's
        // signal.
        ResetLines();
        break;
    default:
        break;
    }
}

// A ratio w gives dst the gain min(2 - |w|, 1) and src the gain w limited to -1..1. So 0.5 keeps
// dst and adds half of src, 1.5 halves dst and adds all of src, and -2 leaves only the inverted
// src.
void NSignalMerger::ProcessDryWet(float* const* src, float** dst, int n, int offset, double dryWet, double step,
                                  bool ramp)
{
    if (n < 1)
        return;
    for (int c = 0; c < channelCount; ++c)
    {
        float const* s = src[c];
        // The offset moves dst alone: src is a scratch chunk that starts at 0, while dst is the
        // whole block.
        float* d = dst[c] + offset;
        if (ramp)
        {
            for (int i = 0; i < n; ++i)
            {
                double const w = dryWet + double(i) * step;
                float const a = float(std::min(2.0 - std::fabs(w), 1.0));
                float const b = float(std::clamp(w, -1.0, 1.0));
                d[i] = d[i] * a + s[i] * b;
            }
            continue;
        }
        double const w = dryWet;
        // Gains of 1 and 0 would change nothing. The two cases after this one are a plain sum at 1
        // and a plain copy at 2.
        if (std::fabs(w) < kEpsilon)
            continue;
        if (std::fabs(w - 1.0) < kEpsilon)
        {
            for (int i = 0; i < n; ++i)
                d[i] += s[i];
            continue;
        }
        if (std::fabs(w - 2.0) < kEpsilon)
        {
            std::memcpy(d, s, sizeof(float) * size_t(n));
            continue;
        }
        double const ad = std::min(2.0 - std::fabs(w), 1.0);
        float const a = float(ad);
        float const b = float(std::clamp(w, -1.0, 1.0));
        if (ad != 1.0)
            for (int i = 0; i < n; ++i)
                d[i] *= a;
        for (int i = 0; i < n; ++i)
            d[i] += s[i] * b;
    }
}

// p is the signal so far and m the new input. The result needs a buffer of its own because p
// points into dst, which ProcessDryWet still reads as the dry part.
void NSignalMerger::MergeChunk(int c, float* p, float* m, float* out, int n, double depth, double depthStep,
                               bool depthRamp)
{
    double const step = depthRamp ? depthStep : 0.0;
    switch (mode)
    {
    case NSignalMergerMode::FrequencyModulation:
    case NSignalMergerMode::FrequencyModulationAbs:
    {
        NDelayInterpolated<float>& line = lines[size_t(c)];
        int const mask = line.count - 1;
        bool const absolute = mode == NSignalMergerMode::FrequencyModulationAbs;
        double const size = double(maxVibratoSize);
        for (int i = 0; i < n; ++i)
        {
            float const v = std::clamp(m[i], -1.0f, 1.0f);
            // The clamped value goes back into the caller's source buffer. Without the limit, the
            // read offset below could leave the range the line was sized for.
            m[i] = v;
            line.position = (line.position + 1) & mask;
            line.buffer.data[line.position] = p[i];
            double const d = (depth + double(i) * step) * size;
            // Offsets run from 0 back to -2d. With depth 0.5 and size 480, d is 240: an input of
            // 0.5 reads at -120, silence at -240 and -1 at -480. The absolute form reads silence
            // at 0 and both 0.5 and -0.5 at -240.
            double const at = absolute ? -2.0 * d * std::fabs(double(v)) : d * double(v) - d;
            out[i] = sinc ? line.GetSinc(at) : line.Get(at);
        }
        return;
    }
    case NSignalMergerMode::RingModulation:
        for (int i = 0; i < n; ++i)
            out[i] = p[i] * m[i];
        return;
    case NSignalMergerMode::FrequencyShift:
    {
        float* ap = scratch.data() + size_t(channelCount) * kChunk;
        float* bp = ap + kChunk;
        float* am = bp + kChunk;
        NPhaseShifter::State& ps = previousStates[size_t(c)];
        NPhaseShifter::State& ms = modulatorStates[size_t(c)];
        phaseShifter.ProcessA(ps, p, ap, n);
        phaseShifter.ProcessB(ps, p, bp, n);
        phaseShifter.ProcessA(ms, m, am, n);
        // B(m) into the output buffer, then the sum-frequency product.
        phaseShifter.ProcessB(ms, m, out, n);
        // For A and B outputs a quarter period apart this is sin(a)cos(b) + cos(a)sin(b) = sin(a +
        // b), so 100 Hz and 30 Hz give 130 Hz. Each out[i] is read before it is overwritten, which
        // saves a fourth work buffer.
        for (int i = 0; i < n; ++i)
            out[i] = ap[i] * out[i] + bp[i] * am[i];
        return;
    }
    case NSignalMergerMode::Maximization:
        for (int i = 0; i < n; ++i)
            out[i] = std::fmax(p[i], m[i]);
        return;
    case NSignalMergerMode::Convolution:
    {
        NDelay<float>& ml = modulatorLines[size_t(c)];
        NDelay<float>& pl = previousLines[size_t(c)];
        // The window follows the depth at the start of the chunk; the depth step is not applied
        // inside it. Depth 0 gives a window of 1 sample.
        double const raw = std::trunc((depth * kConvolutionSeconds) * sampleRate) + 1.0;
        int const capacity = ml.buffer.GetCapacity() / 2 - 1;
        int const length = raw < 1.0 ? 0 : int(std::min(raw, double(capacity)));
        if (length >= 1)
        {
            ml.SetCount(length);
            pl.SetCount(length);
        }
        int const L = ml.count;
        // Scales by the whole part of the square root, so windows of 100 and 120 samples both get
        // 0.1.
        float const g = length >= 1 ? float(1.0 / std::floor(std::sqrt(double(length)))) : 0.0f;
        for (int i = 0; i < n; ++i)
        {
            if (L < 1)
            {
                out[i] = 0.0f;
                continue;
            }
            // Both lines write at equal positions and wrap together, so slot k holds |m| and p of
            // the same moment. The sum can then run in storage order wherever the write position
            // stands, at a cost of L products per sample.
            ml.buffer.data[ml.position] = std::fabs(m[i]);
            pl.buffer.data[pl.position] = p[i];
            if (++ml.position >= L)
                ml.position = 0;
            if (++pl.position >= L)
                pl.position = 0;
            float sum = 0.0f;
            float const* x = ml.buffer.data;
            float const* y = pl.buffer.data;
            for (int k = 0; k < L; ++k)
                sum += x[k] * y[k];
            out[i] = length >= 1 ? g * sum : 0.0f;
        }
        return;
    }
    case NSignalMergerMode::Sync:
    {
        NDelayInterpolated<float>& line = lines[size_t(c)];
        int const mask = line.count - 1;
        float& pPrev = lastPrevious[size_t(c)];
        float& mPrev = lastModulator[size_t(c)];
        double& counter = syncCounter[size_t(c)];
        double& position = syncPosition[size_t(c)];
        // Keeps the read offset within the stretch of past input that Allocate made room for.
        double const limit = -2.0 * double(maxVibratoSize);
        for (int i = 0; i < n; ++i)
        {
            // The counter holds, as a negative offset, how far back the new input last rose
            // through zero. If that happens at sample 100, the counter is -10 when sample 110
            // arrives.
            if (m[i] >= 0.0f && mPrev < 0.0f)
                counter = 0.0;
            // When the signal so far rises through zero, reading jumps to the input's own last
            // rise: at sample 110 the offset becomes -10 and sample 100 comes out. The offset then
            // holds, so the input plays on from there until the next crossing.
            if (p[i] >= 0.0f && pPrev < 0.0f)
                position = std::max(counter, limit);
            else
                counter -= 1.0;
            line.position = (line.position + 1) & mask;
            line.buffer.data[line.position] = m[i];
            out[i] = line.Get(position);
            pPrev = p[i];
            mPrev = m[i];
        }
        return;
    }
    default:
        std::memcpy(out, m, sizeof(float) * size_t(n));
        return;
    }
}

void NSignalMerger::Process(float** src, float** dst, int n, double dryWet, double dryWetStep, bool dryWetRamp,
                            double depth, double depthStep, bool depthRamp)
{
    if (n < 1 || channelCount < 1)
        return;
    if (mode == NSignalMergerMode::Mix)
    {
        ProcessDryWet(src, dst, n, 0, dryWet, dryWetStep, dryWetRamp);
        return;
    }
    float* merged[64];
    int const channels = std::min(channelCount, 64);
    for (int c = 0; c < channels; ++c)
        merged[c] = scratch.data() + size_t(c) * kChunk;
    double w = dryWet;
    double d = depth;
    for (auto const [done, m] : NBlockPieces::Of(n, kChunk))
    {
        for (int c = 0; c < channels; ++c)
            MergeChunk(c, dst[c] + done, src[c] + done, merged[c], m, d, depthStep, depthRamp);
        ProcessDryWet(merged, dst, m, done, w, dryWetStep, dryWetRamp);
        // ProcessDryWet and MergeChunk count their ramps from 0 in each chunk, so the start values
        // move on by the chunk's length. The steps are added whatever the ramp flags say, so a
        // caller without a ramp must pass a step of 0.
        w += double(m) * dryWetStep;
        d += double(m) * depthStep;
    }
}
