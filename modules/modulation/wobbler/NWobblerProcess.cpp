/*
 * Turns a host block into filtered audio in runs of at most kMaxRun samples. A run builds a 0..1
 * control signal from the follower and the LFO, copies the input to the output and works there in
 * place: the filters in series, then saturation, DC filter, gain, clip and dry/wet mix. RampOf
 * consumes a parameter's change when it reads it, so a ramp is taken once per run and reused. A
 * filter may leave its DC stage pending; it has to be applied before anything else alters the
 * signal, and never outlives the run. The LFO phase advances last.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "dsp/kernels/NArray.h"
#include "dsp/kernels/NBlockPieces.h"
#include "modules/modulation/wobbler/NWobblerPlugin.h"

namespace
{
constexpr double kEpsilon = 1e-10;
// One semitone in log10 frequency: log10(2)/12.
constexpr double kPanoramaCoefficient = 0.025085832971998432;
// Limits in the same log10 units as the semitone above: 1.30103 is 20 and 4.30103 is 20000, three
// decades apart.
constexpr double kLogMinFrequency = 1.3010299956639813;
constexpr double kLogMaxFrequency = 4.301029995663981;

// A block ramp of a parameter the module smooths itself: start, change over the block and
// whether it moves. The previous value is consumed when it moves.
struct BlockRamp
{
    double start = 0.0;
    double delta = 0.0;
    bool ramping = false;
};

// Reading is also consuming: with previous 0.2 and current 0.5 the first call gives start 0.2 and
// delta 0.3, and a second call gives a steady 0.5. Callers that need the ramp for several channels
// must keep the result.
template <class P>
BlockRamp RampOf(P& p) noexcept
{
    double const current = double(*p.processing);
    double const previous = double(p.previous);
    // previous is left alone here, so a drift too small to count adds up over blocks until it
    // passes kEpsilon and is then ramped as a whole.
    if (std::fabs(current - previous) < kEpsilon)
        return {current, 0.0, false};
    p.previous = current;
    return {previous, current - previous, true};
}

double Clamp(double v, double lo, double hi) noexcept
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// 0..1, NaN to 0.
inline float Unit(float v) noexcept
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// Whether any of n values is infinite or NaN. Groups of eight let the compiler use vector lanes.
bool AnyNonFinite(float const* x, int n) noexcept
{
    // Infinities and NaNs are the floats with all eight exponent bits set, so one integer mask
    // finds both without a floating-point comparison.
    constexpr uint32_t kExponent = 0x7f800000u;
    uint32_t any = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        // No early exit inside the group: a branch per sample would stand in the way of the vector
        // lanes.
        uint32_t group = 0;
        for (int k = 0; k < 8; ++k)
            group |= uint32_t((std::bit_cast<uint32_t>(x[i + k]) & kExponent) == kExponent);
        any |= group;
    }
    for (; i < n; ++i)
        any |= uint32_t((std::bit_cast<uint32_t>(x[i]) & kExponent) == kExponent);
    return any != 0;
}

// The LFO's -1..1 as 0..1, in groups of eight as above.
void UnitOfBipolar(float* __restrict x, float const* __restrict lfo, int n) noexcept
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k)
            x[i + k] = (lfo[i + k] + 1.0f) * 0.5f;
    for (; i < n; ++i)
        x[i] = (lfo[i] + 1.0f) * 0.5f;
}

// A NaN fails both comparisons and passes through unchanged; the scan at the end of ProcessRun
// deals with it.
void HardClip(float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = x[i] > 1.0f ? 1.0f : (x[i] < -1.0f ? -1.0f : x[i]);
}

// The DC high-pass, sample by sample in double: the same output for any split of the host's
// blocks (the grouped kernel rounds differently at group boundaries). Channels run in pairs
// so that the two recursions overlap. A channel whose memory is no longer finite starts again
// from silence (the block's non-finite output is cleared at its end).
struct DCChannel
{
    // The last two inputs and outputs of the recursion, held in double, and the buffer the channel
    // is filtered in place in.
    double x1, x2, y1, y2;
    float* x;
};

// The feedback of y[k-1] added last keeps the recursion short.
#define ZN_DC_STEP(c, in, y)                                                                                           \
    double const y = (b0 * in + b1 * c.x1 + b2 * c.x2 + a2 * c.y2) + a1 * c.y1;                                        \
    c.x2 = c.x1;                                                                                                       \
    c.x1 = in;                                                                                                         \
    c.y2 = c.y1;                                                                                                       \
    c.y1 = y

void DCRun1(NFilter const& f, DCChannel& c0, int n) noexcept
{
    // These local names are the ones ZN_DC_STEP reads from the surrounding scope. The feedback
    // coefficients arrive negated, which is why the step adds their products.
    double const b0 = f.b0, b1 = f.b1, b2 = f.b2, a1 = f.negA1, a2 = f.negA2;
    // Running on a local copy lets the recursion stay in registers; c0 receives the final state
    // after the loop, ready for StoreDCChannel.
    DCChannel c = c0;
    float* x = c.x;
    for (int i = 0; i < n; ++i)
    {
        double const in = x[i];
        ZN_DC_STEP(c, in, y);
        x[i] = float(y);
    }
    c0 = c;
}

void DCRun2(NFilter const& f, DCChannel& l0, DCChannel& r0, int n) noexcept
{
    double const b0 = f.b0, b1 = f.b1, b2 = f.b2, a1 = f.negA1, a2 = f.negA2;
    DCChannel l = l0, r = r0;
    float* xl = l.x;
    float* xr = r.x;
    for (int i = 0; i < n; ++i)
    {
        double const inl = xl[i];
        double const inr = xr[i];
        // The macro declares its last argument as a new variable, so two steps in one scope need
        // different names.
        ZN_DC_STEP(l, inl, yl);
        ZN_DC_STEP(r, inr, yr);
        xl[i] = float(yl);
        xr[i] = float(yr);
    }
    l0 = l;
    r0 = r;
}
#undef ZN_DC_STEP

DCChannel DCChannelOf(NFilterState const& st, float* x) noexcept
{
    return {st.x1, st.x2, st.y1, st.y2, x};
}

void StoreDCChannel(DCChannel const& ch, NFilterState& st) noexcept
{
    // A single bad value in any of the four terms would feed itself into the following blocks, so
    // the whole state is dropped rather than the one term.
    if (!std::isfinite(ch.y1) || !std::isfinite(ch.y2) || !std::isfinite(ch.x1) || !std::isfinite(ch.x2))
    {
        st = NFilterState();
        return;
    }
    st.x1 = ch.x1;
    st.x2 = ch.x2;
    st.y1 = ch.y1;
    st.y2 = ch.y2;
}

void DCFilterChannels(NFilter const& filter, NFilterState* states, float** io, int channels, int n) noexcept
{
    // Three channels run as the pair 0 and 1, then channel 2 alone through DCRun1.
    for (int c = 0; c < channels; c += 2)
    {
        int const pair = std::min(2, channels - c);
        DCChannel ch[2];
        for (int k = 0; k < pair; ++k)
            ch[k] = DCChannelOf(states[c + k], io[c + k]);
        if (pair == 2)
            DCRun2(filter, ch[0], ch[1], n);
        else
            DCRun1(filter, ch[0], n);
        for (int k = 0; k < pair; ++k)
            StoreDCChannel(ch[k], states[c + k]);
    }
}

#if defined(__SSE2__)
// Two DC stages in series over a left and right channel: the lanes hold left and right, each
// stage's recursion the same operations as ZN_DC_STEP and its output rounded to float before
// the next stage, as two passes give. Four recursions in one loop overlap where two passes
// wait on each other's latency.
void DCRun2Twice(NFilter const& f, DCChannel* first, DCChannel* second, int n) noexcept
{
    __m128d const b0 = _mm_set1_pd(f.b0), b1 = _mm_set1_pd(f.b1), b2 = _mm_set1_pd(f.b2);
    __m128d const a1 = _mm_set1_pd(f.negA1), a2 = _mm_set1_pd(f.negA2);
    __m128d ax1 = _mm_setr_pd(first[0].x1, first[1].x1), ax2 = _mm_setr_pd(first[0].x2, first[1].x2);
    __m128d ay1 = _mm_setr_pd(first[0].y1, first[1].y1), ay2 = _mm_setr_pd(first[0].y2, first[1].y2);
    __m128d bx1 = _mm_setr_pd(second[0].x1, second[1].x1), bx2 = _mm_setr_pd(second[0].x2, second[1].x2);
    __m128d by1 = _mm_setr_pd(second[0].y1, second[1].y1), by2 = _mm_setr_pd(second[0].y2, second[1].y2);
    // Both stages work on the same two buffers, so the pointers of the first are enough; the x
    // members of the second are not read here.
    float* xl = first[0].x;
    float* xr = first[1].x;
    auto step = [&](__m128d in, __m128d& x1, __m128d& x2, __m128d& y1, __m128d& y2) noexcept {
        // The additions keep the order of ZN_DC_STEP, with the y1 term last. Another order could
        // round differently and break the match with the scalar path.
        __m128d t = _mm_add_pd(_mm_mul_pd(b0, in), _mm_mul_pd(b1, x1));
        t = _mm_add_pd(t, _mm_mul_pd(b2, x2));
        t = _mm_add_pd(t, _mm_mul_pd(a2, y2));
        __m128d const y = _mm_add_pd(t, _mm_mul_pd(a1, y1));
        x2 = x1;
        x1 = in;
        y2 = y1;
        y1 = y;
        return y;
    };
    for (int i = 0; i < n; ++i)
    {
        // The conversion to double takes the two lower float lanes, so the upper two are just
        // filled with zeros.
        __m128d const in = _mm_cvtps_pd(_mm_setr_ps(xl[i], xr[i], 0.0f, 0.0f));
        // Going to float and back reproduces the rounding that a separate first pass would apply
        // when storing its output. Feeding the unrounded double onward would change the result.
        __m128d const mid = _mm_cvtps_pd(_mm_cvtpd_ps(step(in, ax1, ax2, ay1, ay2)));
        __m128 const out = _mm_cvtpd_ps(step(mid, bx1, bx2, by1, by2));
        xl[i] = _mm_cvtss_f32(out);
        // The shuffle moves lane 1, the right channel, down to lane 0, where it can be extracted.
        xr[i] = _mm_cvtss_f32(_mm_shuffle_ps(out, out, 1));
    }
    auto lanes = [](__m128d v, double& l, double& r) noexcept {
        l = _mm_cvtsd_f64(v);
        r = _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
    };
    // The states go back to the caller's arrays unchecked; the finite test follows in
    // StoreDCChannel.
    lanes(ax1, first[0].x1, first[1].x1);
    lanes(ax2, first[0].x2, first[1].x2);
    lanes(ay1, first[0].y1, first[1].y1);
    lanes(ay2, first[0].y2, first[1].y2);
    lanes(bx1, second[0].x1, second[1].x1);
    lanes(bx2, second[0].x2, second[1].x2);
    lanes(by1, second[0].y1, second[1].y1);
    lanes(by2, second[0].y2, second[1].y2);
}
#endif

// The DC filter with `first` states, then again with `second`: the same output and states as
// two DCFilterChannels calls.
void DCFilterChannelsTwice(NFilter const& filter, NFilterState* first, NFilterState* second, float** io, int channels,
                           int n) noexcept
{
    for (int c = 0; c < channels; c += 2)
    {
        int const pair = std::min(2, channels - c);
        DCChannel a[2], b[2];
        for (int k = 0; k < pair; ++k)
        {
            // Both sets of states are loaded before either stage runs, so first and second must be
            // separate arrays.
            a[k] = DCChannelOf(first[c + k], io[c + k]);
            b[k] = DCChannelOf(second[c + k], io[c + k]);
        }
#if defined(__SSE2__)
        // The else above the #endif binds to the loop below it: with SSE2 that loop handles an odd
        // last channel, without SSE2 it handles all channels.
        if (pair == 2)
            DCRun2Twice(filter, a, b, n);
        else
#endif
            for (int k = 0; k < pair; ++k)
            {
                // The first stage must finish its buffer before the second starts, since the
                // second reads what the first wrote there.
                DCRun1(filter, a[k], n);
                DCRun1(filter, b[k], n);
            }
        for (int k = 0; k < pair; ++k)
        {
            StoreDCChannel(a[k], first[c + k]);
            StoreDCChannel(b[k], second[c + k]);
        }
    }
}

// Low and high ends of one control with their per-sample steps.
struct ControlRange
{
    // low and high are the values at the start of the block. The steps stay zero unless the
    // control or its range is moving.
    double low = 0.0, lowStep = 0.0, high = 0.0, highStep = 0.0;
};

// Range of a centred control value v with range r (both block-ramped): v -/+ r*scale, clamped.
ControlRange RangeOf(BlockRamp const& v, BlockRamp const& r, double scale, double lo, double hi, int count) noexcept
{
    ControlRange out;
    // With v 0.9, r 0.4 and scale 0.5 the ends are 0.7 and 1.1, the latter clamped to 1.0. A
    // negative r puts low above high, because the ends are not sorted.
    out.low = Clamp(v.start - r.start * scale, lo, hi);
    out.high = Clamp(v.start + r.start * scale, lo, hi);
    if (v.ramping || r.ramping)
    {
        double const ve = v.start + v.delta;
        double const re = r.start + r.delta;
        // The end point is clamped before the step is derived, so the straight line between two
        // clamped points stays inside lo..hi for the whole block.
        out.lowStep = (Clamp(ve - re * scale, lo, hi) - out.low) / count;
        out.highStep = (Clamp(ve + re * scale, lo, hi) - out.high) / count;
    }
    return out;
}
} // namespace

void NWobblerPlugin::ProcessBasicPlugin(float** inputs, float** outputs, int count)
{
    if (count < 1)
        return;
    // The common case uses the host's pointers directly and needs no pointer arrays.
    if (count <= kMaxRun)
    {
        ProcessRun(inputs, outputs, count);
        return;
    }
    // Host blocks above the scratch size run in parts, as if the host had split them.
    int const channels = GetProcessChannelCount();
    int const stride = GetChannelStride();
    // The side-chain pointers are carried over only if the last of them fits into runInputs.
    bool const side = UsesSideChain(inputs) && stride + channels <= 2 * kMaxRunChannels;
    // Main and side-chain pointers keep the host's stride, because ProcessRun and UsesSideChain
    // index this array exactly as they would the host's own.
    float* runInputs[2 * kMaxRunChannels] = {};
    float* runOutputs[kMaxRunChannels] = {};
    for (auto const [done, n] : NBlockPieces::Of(count, kMaxRun))
    {
        for (int c = 0; c < channels && c < kMaxRunChannels; ++c)
        {
            runInputs[c] = inputs[c] + done;
            if (side)
                runInputs[stride + c] = inputs[GetChannelStride() + c] + done;
        }
        NBlockPieces::OffsetChannels(outputs, std::min(channels, kMaxRunChannels), done, runOutputs);
        // The first part consumes a pending parameter change, so in a long block the ramp is
        // spread over that part and later parts start from the reached value.
        ProcessRun(runInputs, runOutputs, n);
    }
}

// The pointer is tested last, so inputs[stride] is not read without a second bus. A stride below 1
// is refused because index 0 is the main input itself.
bool NWobblerPlugin::UsesSideChain(float** inputs) const noexcept
{
    // The side-chain bus follows the main one at the channel stride; the core may leave it out.
    return GetInputBusCount() >= 2 && sideChain && GetChannelStride() >= 1 && inputs[GetChannelStride()] != nullptr;
}

// Fills followerBuffer with a 0..1 envelope: the mean of the squared channels, smoothed by the
// follower, then scaled by the square of the maximum level. The inputs are only read, so it has to
// run before ProcessRun overwrites shared buffers.
void NWobblerPlugin::ProcessFollower(float** inputs, float* followerBuffer, int count)
{
    int const channels = GetProcessChannelCount();
    float** source = UsesSideChain(inputs) ? inputs + GetChannelStride() : inputs;
    // ProcessRun has already refused channel counts below 1, so the division is defined.
    float const scale = 1.0f / float(channels);
    bool filtered = false;
    if (FollowerEqEnabled)
    {
        // The editor may redesign the equaliser from its snapshot under the processing lock:
        // the audio thread only tries it, and listens unfiltered for a block it cannot get.
        if (processingLock.Enter(false, 0, false))
        {
            // The relaxed load is a cheap first look; the exchange under the second lock decides.
            // Clearing the flag before Design() means that a request raised during the design
            // survives for a later block. If the second lock is busy, the flag stays set and the
            // current design is used.
            if (followerEq.needsInitialize.load(std::memory_order_relaxed) && processingLock.Enter(false, 1, false))
            {
                if (followerEq.needsInitialize.exchange(false))
                    followerEq.Design();
                processingLock.Exit(1);
            }
            float* scratchOut = Scratch(scratchChannels + 3);
            std::memset(followerBuffer, 0, sizeof(float) * size_t(count));
            for (int c = 0; c < channels; ++c)
            {
                followerEq.ProcessSamples(0, followerEqStates[size_t(c)], source[c], scratchOut, count);
                for (int i = 0; i < count; ++i)
                    followerBuffer[i] += scratchOut[i] * scratchOut[i];
            }
            for (int i = 0; i < count; ++i)
                followerBuffer[i] *= scale;
            processingLock.Exit(0);
            filtered = true;
        }
    }
    // Reached with the equaliser off or its lock taken. It writes the same kind of value as the
    // branch above, so the code below need not know which one ran.
    if (!filtered)
        NArray_SumSquaresAndMultiply_Float(followerBuffer, source, channels, count, scale);
    follower.ProcessFollower(followerState, followerBuffer, count);
    double const maxLevel = *FollowerMax.processing;
    // Written as a negation so that a NaN also lands here, ahead of the division below.
    if (!(maxLevel >= 1e-5))
    {
        // No usable maximum: any level counts as full scale.
        for (int i = 0; i < count; ++i)
            followerBuffer[i] = followerBuffer[i] > 0.0f ? 1.0f : 0.0f;
        return;
    }
    // The buffer holds squared levels, hence the squared maximum. A maximum of 0.5 gives k = 4: an
    // envelope of 0.0625 becomes 0.25, and 0.25 or more becomes 1.
    float const k = float(1.0 / (maxLevel * maxLevel));
    for (int i = 0; i < count; ++i)
        followerBuffer[i] = Unit(followerBuffer[i] * k);
}

// Runs the curve in place over all channels. Its second amount stays 0.2 above the first and moves
// with the same step, so 0.3 is paired with 0.5.
void NWobblerPlugin::RampedSaturation(NSaturation& curve, NParameterDoubleT<NValuePercents, double>& amount,
                                      std::vector<NSaturationState>& states, float** io, int count)
{
    BlockRamp const s = RampOf(amount);
    int const channels = GetProcessChannelCount();
    if (!s.ramping)
    {
        // A steady amount of zero leaves both signal and states untouched. A fade down to zero
        // does not end here, because in that block the amount is still ramping.
        if (!(s.start > kEpsilon))
            return;
        for (int c = 0; c < channels; ++c)
            curve.ProcessSamples(states[size_t(c)], io[c], io[c], count, float(s.start), 0.0, float(s.start + 0.2),
                                 0.0);
        return;
    }
    // The ramp was taken once above, so every channel starts from the same value and gets the same
    // step.
    double const step = s.delta / count;
    for (int c = 0; c < channels; ++c)
        curve.ProcessSamples(states[size_t(c)], io[c], io[c], count, s.start, step, s.start + 0.2, step);
}

// Runs one filter in place on io: drive, modulated filter, saturation, DC stage, output gain and
// clip. With sharedControl only control[0] holds valid data and serves all channels.
void NWobblerPlugin::ProcessFilter(int f, float** io, float** control, bool sharedControl, int count)
{
    NFilterParameters& p = Filters[f];
    int const channels = GetProcessChannelCount();
    bool const on = p.Panel.GetState();
    // Set before the early return, so that the displays also learn of a filter that is switched
    // off. The second view is left alone in mono.
    visualizers[0].filters[f].enabled = on;
    if (channels != 1)
        visualizers[1].filters[f].enabled = on;
    // An inactive filter returns ahead of the flush, so a DC stage left by the filter before it
    // can still be merged with the output's.
    if (!on)
        return;
    // From here on this filter alters the signal, so a DC stage left waiting by an earlier one has
    // to be applied now.
    FlushPendingDC(io, count);

    // Drive.
    double const d = *p.Drive.processing;
    double const m = *p.DriveMode.processing;
    if (d > kEpsilon)
    {
        // The mix reaches 1 at a drive of one third. The shape starts at 1 and, at full drive,
        // ends at 3 for mode 0 and at 0 for mode 1; with mode 2/3 it stays at 1.
        float const mix = float(std::min(3.0 * d, 1.0));
        float const shape = float(d * (2.0 - 3.0 * m) + 1.0);
        // The constant is ln 10, so the gain is 10 to the power d: about 3.16 at half drive and 10
        // at full. It is fixed for the run, not ramped.
        float const gain = float(std::exp(d * 2.3025850929940455));
        for (int c = 0; c < channels; ++c)
        {
            float* x = io[c];
            for (int i = 0; i < count; ++i)
                x[i] *= gain;
            driveCurve.ProcessSamples(driveStates[f][size_t(c)], x, x, count, mix, 0.0, shape, 0.0);
            HardClip(x, count);
        }
    }

    // The block's ranges.
    int type = std::clamp(int(*p.Type.value.value), 0, NGeneralizedFilterType::Count - 1);
    if (!RingsHold(f, type))
    {
        // Its ring grows on the main thread; until then the filter keeps the type it runs.
        growth.Request();
        // With no filter objects, or if the running type's rings do not hold either, the choice
        // falls to type 0.
        int const running = filterObjects[f] ? int(filterObjects[f][0].type) : -1;
        type = running >= 0 && RingsHold(f, running) ? running : 0;
    }
    int const quality = std::clamp(int(*p.Quality.value.value), 0, kQualityCount - 1);
    // Taken once ahead of the channel loop. Calling RampOf inside it would give the ramp to the
    // first channel and a jump to the others.
    BlockRamp const F = RampOf(p.Frequency);
    BlockRamp const R = RampOf(p.FrequencyRange);
    BlockRamp const P = RampOf(p.Panorama);
    bool const frequencyChanging = F.ramping || R.ramping || P.ramping;
    // A control the type does not use keeps a zero range, and its parameter change is not consumed
    // here.
    ControlRange resonance, gain, character;
    bool resonanceChanging = false, gainChanging = false, characterChanging = false;
    // The number ranges pick the controls a type uses: 43 has resonance and gain, 45 resonance and
    // character, 60 all three, 100 gain and character. They depend on the numeric values of
    // NGeneralizedFilterType, so renumbering that enum means revising these tests.
    if (type != 0 && type != 11)
    {
        if (!(type >= 91 && type <= 114))
        {
            BlockRamp const Q = RampOf(p.Resonance);
            BlockRamp const QR = RampOf(p.ResonanceRange);
            resonance = RangeOf(Q, QR, 0.5, 0.0, 1.0, count);
            resonanceChanging = Q.ramping || QR.ramping;
        }
        if ((type >= 42 && type <= 44) || (type >= 57 && type != 90))
        {
            BlockRamp const G = RampOf(p.Gain);
            BlockRamp const GR = RampOf(p.GainRange);
            // A full range reaches 48 to either side of the centre: gain 6 with range 0.25 runs
            // from -6 to 18.
            gain = RangeOf(G, GR, 48.0, -48.0, 48.0, count);
            gainChanging = G.ramping || GR.ramping;
        }
        if (type >= 45)
        {
            BlockRamp const Ch = RampOf(p.Character);
            BlockRamp const CR = RampOf(p.CharacterRange);
            character = RangeOf(Ch, CR, 0.5, 0.0, 1.0, count);
            characterChanging = Ch.ramping || CR.ramping;
        }
    }

    // A panorama of 12 semitones gives 0.30103, one octave; the loop below moves even channels
    // down and odd channels up by it.
    double const pan = kPanoramaCoefficient * P.start;
    double const panStep = kPanoramaCoefficient * P.delta;
    // One driver call can serve all channels only if they share the control and have no frequency
    // offset, neither at the start of the block nor by its end.
    bool const combined = sharedControl && std::fabs(pan) < kEpsilon && std::fabs(panStep) < kEpsilon;
    float* trimmed = Scratch(scratchChannels + 2);
    float const trim = float(*p.Trim.processing);
    double const rate = ProcessingRate();
    int const runs = combined ? 1 : channels;
    for (int run = 0; run < runs; ++run)
    {
        double const sign = combined ? 0.0 : (run % 2 == 0 ? -1.0 : 1.0);
        double const s = sign * pan;
        double const ds = sign * panStep;
        NVariableGeneralizedFilter<float, float>::ProcessingParams pp;
        // A full range reaches 1.5 decades each way. A centre of 3.0 (1000) with range 0.2 sweeps
        // 2.7 to 3.3, roughly 501 to 1995.
        pp.frequencyMin = Clamp(F.start - R.start * 1.5 + s, kLogMinFrequency, kLogMaxFrequency);
        pp.frequencyMax = Clamp(F.start + R.start * 1.5 + s, kLogMinFrequency, kLogMaxFrequency);
        if (frequencyChanging)
        {
            // The centre at the end of the block, including the channel's offset by then. Its
            // clamped ends give the steps, as in RangeOf.
            double const e = F.start + F.delta + s + ds;
            double const w = (R.start + R.delta) * 1.5;
            pp.frequencyMinStep = (Clamp(e - w, kLogMinFrequency, kLogMaxFrequency) - pp.frequencyMin) / count;
            pp.frequencyMaxStep = (Clamp(e + w, kLogMinFrequency, kLogMaxFrequency) - pp.frequencyMax) / count;
        }

        float const* c0 = control[sharedControl ? 0 : run];
        // Handled apart because the scale below would divide by zero at a trim of 1.
        if (trim >= 1.0f)
        {
            // Nothing left below the maximum.
            for (int i = 0; i < count; ++i)
                trimmed[i] = c0[i] >= 1.0f ? 1.0f : 0.0f;
        }
        else if (trim > kEpsilon)
        {
            // Stretches what lies above the trim back to 0..1: with trim 0.2, k is 1.25, a control
            // of 0.6 becomes 0.5, and 0.2 or less becomes 0.
            float const k = 1.0f / (1.0f - trim);
            for (int i = 0; i < count; ++i)
                trimmed[i] = Unit((c0[i] - trim) * k);
        }
        else
        {
            for (int i = 0; i < count; ++i)
                trimmed[i] = Unit(c0[i]);
        }

        // In separate runs the arrays are advanced by run, so the driver sees the channel as its
        // first and only one. States and filter object below are offset the same way.
        float* const* runIO = combined ? io : io + run;
        pp.inputs = runIO;
        pp.outputs = runIO;
        pp.sampleCount = count;
        pp.channelCount = combined ? channels : 1;
        pp.sampleRate = rate;
        pp.states = filterStates[f].data() + (combined ? 0 : run);
        pp.filterType = NGeneralizedFilterType::Enum(type);
        // Combined processing uses the first filter object for all channels, while the states
        // remain one per channel in both modes.
        pp.filter = &filterObjects[f][size_t(combined ? 0 : run)];
        pp.updateInterval = QualityRecalculationCount[quality];
        pp.interpolateFrequency = frequencyChanging;
        pp.interpolateResonance = resonanceChanging;
        pp.interpolateGain = gainChanging;
        pp.interpolateCharacter = characterChanging;
        pp.clampFrequency = false;
        pp.resonanceMin = resonance.low;
        pp.resonanceMinStep = resonance.lowStep;
        pp.resonanceMax = resonance.high;
        pp.resonanceMaxStep = resonance.highStep;
        pp.gainMin = gain.low;
        pp.gainMinStep = gain.lowStep;
        pp.gainMax = gain.high;
        pp.gainMaxStep = gain.highStep;
        pp.characterMin = character.low;
        pp.characterMinStep = character.lowStep;
        pp.characterMax = character.high;
        pp.characterMaxStep = character.highStep;
        pp.qMin = 0.05;
        pp.qMax = 100.0;
        pp.frequencyModulation = trimmed;
        driver.ProcessSamples(pp);

        // View 0 shows channel 0 and view 1 channel 1. A combined run fills both, except in mono;
        // separate runs past the second fill neither. pp.parameters is not set above, so this copy
        // belongs after the driver call.
        for (int v = 0; v < 2; ++v)
            if ((combined && (v == 0 || channels != 1)) || (!combined && run == v))
            {
                NGeneralizedFilterView::Filter& shown = visualizers[v].filters[f];
                shown.type = type;
                shown.parameters = pp.parameters;
            }
    }

    RampedSaturation(filterSaturationCurve, p.Saturation, filterSaturationStates[f], io, count);
    if (DCFilter.GetState())
    {
        // Followed by a unity gain and no clip, the DC stage waits: when nothing touches the
        // signal before the output's DC stage, both run in one pass.
        double start = 0.0, step = 0.0;
        // The first comparison stops a moving gain before ProcessGainParameter is asked, which
        // leaves the change for ProcessGain below.
        bool const unity = std::fabs(*p.OutputGain.processing - p.OutputGain.previous) < kEpsilon &&
                           !p.OutputGain.ProcessGainParameter(count, start, step, 1.0) &&
                           std::fabs(step) < kEpsilon && std::fabs(start - 1.0) < kEpsilon;
        // The clip must be off because it is not linear: it would have to see the signal after the
        // DC stage, not before.
        if (unity && !p.Clip.GetState())
            pendingDC = dcStates[f].data();
        else
            DCFilterChannels(dcFilter, dcStates[f].data(), io, channels, count);
    }
    ProcessGain(p.OutputGain, io, count, 1.0);
    if (p.Clip.GetState())
        for (int c = 0; c < channels; ++c)
            HardClip(io[c], count);
}

void NWobblerPlugin::ProcessRun(float** inputs, float** outputs, int count)
{
    int const channels = GetProcessChannelCount();
    // The checks come before any scratch access, since the slot offsets below rely on
    // scratchChannels covering the channels. Nothing after them runs in this case, including the
    // phase advance.
    if (scratch.empty() || channels > scratchChannels || channels < 1 || channels > kMaxRunChannels)
    {
        // Not set up for these channels: pass the input through.
        CopySourceToDestination(inputs, outputs, count);
        return;
    }

    ProcessVoicesBefore(count);
    // 1. Override and shape.
    PrepareShapeOverride(count);
    // 2. Phase and increment of the block.
    ModulationBeforeProcessingNSG(globalVoice, count);

    float* control[kMaxRunChannels];
    for (int c = 0; c < channels && c < kMaxRunChannels; ++c)
        control[c] = Scratch(c);
    // Slots are counted from scratchChannels, not from the current channel count. With 2: controls
    // 0 and 1, LFO 2, follower 3, trimmed control 4, equaliser output 5, dry copies 6 and 7.
    float* lfo = Scratch(scratchChannels);
    float* followerBuffer = Scratch(scratchChannels + 1);

    // 3, 4. Follower.
    bool const followerOn = Follower.GetState();
    BlockRamp depth;
    bool followerOnly = false;
    if (followerOn)
    {
        depth = RampOf(FollowerDepth);
        // Rounding to float first makes a depth such as 0.99999999 count as exactly 1, so the test
        // below can skip the LFO.
        depth.start = double(float(depth.start));
        followerOnly = std::fabs(depth.start - 1.0) < kEpsilon && !depth.ramping;
    }
    // Without a phase difference the LFO is the same on all channels, and the follower is a single
    // signal anyway, so one control buffer is enough.
    bool const sharedControl = std::fabs(*PhaseDifference.processing) < kEpsilon || followerOnly;
    int const buffers = sharedControl ? 1 : channels;
    if (followerOn)
        ProcessFollower(inputs, followerOnly ? control[0] : followerBuffer, count);

    // 5. LFO.
    NVoiceBase& voice = GetGlobalVoice();
    if (!followerOnly)
    {
        bool const invert = Invert.GetState();
        for (int k = 0; k < buffers; ++k)
        {
            // LFOPhase is the phase at the start of the run; it must not advance until all
            // channels have been generated from it.
            ModulationGeneratorProcess<float>(voice, k, phaseOffsets[size_t(k)] + voice.LFOPhase, voice.PhaseStep, lfo,
                                              count, nullptr, nullptr);
            float* x = control[k];
            UnitOfBipolar(x, lfo, count);
            // Flips the LFO alone, since the follower has not been mixed in yet.
            if (invert)
                for (int i = 0; i < count; ++i)
                    x[i] = 1.0f - x[i];
        }
    }

    // 6. Mix of LFO and follower.
    if (followerOn && !followerOnly)
    {
        if (!depth.ramping)
        {
            if (std::fabs(depth.start) >= kEpsilon)
            {
                // The follower is scaled once, outside the channel loop, because it is changed in
                // place. Depth 0.25 with LFO 0.8 and follower 0.4 gives 0.6 + 0.1 = 0.7.
                float const dd = float(depth.start);
                for (int i = 0; i < count; ++i)
                    followerBuffer[i] *= dd;
                for (int k = 0; k < buffers; ++k)
                    for (int i = 0; i < count; ++i)
                        control[k][i] = control[k][i] * (1.0f - dd) + followerBuffer[i];
            }
        }
        else
        {
            // The same crossfade written as a move towards the follower. The weight differs per
            // sample here, so followerBuffer stays unscaled for the next channel.
            float const start = float(depth.start);
            float const step = float(depth.delta) / float(count);
            for (int k = 0; k < buffers; ++k)
                for (int i = 0; i < count; ++i)
                    control[k][i] += (start + float(i) * step) * (followerBuffer[i] - control[k][i]);
        }
    }

    // 7. Work in place on the output, keeping the dry input when the core shares the buffers.
    float** dry = inputs;
    bool aliased = false;
    for (int c = 0; c < channels; ++c)
        aliased = aliased || inputs[c] == outputs[c];
    // One shared channel is enough to copy them all, so that dry points to a single complete set.
    // This must precede the copy to the outputs and the in-place work.
    if (aliased)
    {
        for (int c = 0; c < channels; ++c)
        {
            dryPointers[size_t(c)] = Scratch(scratchChannels + 4 + c);
            std::memcpy(dryPointers[size_t(c)], inputs[c], sizeof(float) * size_t(count));
        }
        dry = dryPointers.data();
    }
    CopySourceToDestination(inputs, outputs, count);

    // 8. The filters in series.
    for (int f = 0; f < kFilters; ++f)
        ProcessFilter(f, outputs, control, sharedControl, count);
    // The displays see both filters of this run as one record.
    for (auto& view : visualizers)
        view.Publish();

    // 9 - 12. Output stage. The saturation either moves or runs (as RampedSaturation decides):
    // the waiting DC stage first.
    if (!(std::fabs(double(*OutputSaturation.processing) - double(OutputSaturation.previous)) < kEpsilon) ||
        double(*OutputSaturation.processing) > kEpsilon)
        FlushPendingDC(outputs, count);
    // The test above compares the parameter directly instead of calling RampOf, which would
    // consume the change this call still has to ramp.
    RampedSaturation(outputSaturationCurve, OutputSaturation, outputSaturationStates, outputs, count);
    if (DCFilter.GetState() && pendingDC != nullptr)
        DCFilterChannelsTwice(dcFilter, pendingDC, outputDcStates.data(), outputs, channels, count);
    else
    {
        // Does nothing if no stage is waiting; otherwise it applies a stage left behind by a
        // filter even though the output's own DC filter is now off.
        FlushPendingDC(outputs, count);
        if (DCFilter.GetState())
            DCFilterChannels(dcFilter, outputDcStates.data(), outputs, channels, count);
    }
    // The merged pass does not clear the pointer. Left set, it would run the stage a second time
    // in the next run.
    pendingDC = nullptr;
    ProcessGain(Gain, outputs, count, 1.0);
    if (Clipping.GetState())
        for (int c = 0; c < channels; ++c)
            HardClip(outputs[c], count);
    // 13.
    ProcessDryWet(DryWet, dry, outputs, count, 0);

    // Nothing non-finite leaves the block; the filter memories start again after one.
    for (int c = 0; c < channels; ++c)
    {
        float* x = outputs[c];
        if (!AnyNonFinite(x, count))
            continue;
        bool bad = false;
        for (int i = 0; i < count; ++i)
            if (!std::isfinite(x[i]))
            {
                x[i] = 0.0f;
                bad = true;
            }
        // Clears the memories of all channels, not just this one, since the states are reset as a
        // whole. The loop goes on to check the remaining channels.
        if (bad)
            ResetSignalStates();
    }

    // 14. Phase advance.
    ProcessSpace(count);
}

// May be called at any point of the run: the pointer is cleared after use, so a waiting stage is
// applied once and further calls return at once.
void NWobblerPlugin::FlushPendingDC(float** io, int count) noexcept
{
    if (pendingDC == nullptr)
        return;
    DCFilterChannels(dcFilter, pendingDC, io, GetProcessChannelCount(), count);
    pendingDC = nullptr;
}

// Assigns fresh states in place, so the vectors keep their size. Parameter ramps and the LFO phase
// are not touched, and the modulation carries on without a jump.
void NWobblerPlugin::ResetSignalStates() noexcept
{
    for (int f = 0; f < kFilters; ++f)
    {
        for (auto& st : filterStates[f])
            st.Reset();
        std::fill(dcStates[f].begin(), dcStates[f].end(), NFilterState());
        std::fill(driveStates[f].begin(), driveStates[f].end(), NSaturationState());
        std::fill(filterSaturationStates[f].begin(), filterSaturationStates[f].end(), NSaturationState());
    }
    std::fill(outputDcStates.begin(), outputDcStates.end(), NFilterState());
    std::fill(outputSaturationStates.begin(), outputSaturationStates.end(), NSaturationState());
    for (auto& st : followerEqStates)
        st.Reset();
    follower.ResetState(followerState);
}
