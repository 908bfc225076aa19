/*
 * Applies a per-sample amount to a table read-out in one of two ways: by bending the read position
 * before the table is read, or by changing the value after it. Each transform is a small formula
 * handed to a shared loop: Remapped for positions, Valued for values, TwoReadings where a second
 * table read is mixed in, and Vectorised where the formula is a lane processor. dst doubles as
 * working storage, holding warped positions or first readings until the last step. Callers choose
 * a transform by index through the function table at the end.
 */
#include "dsp/generators/NOscTransform.h"

#include <algorithm>
#include <cmath>

#include "dsp/generators/NOscTransformProcessors.h"
#include "dsp/kernels/NBlockPieces.h"
#include "dsp/kernels/NVectorize.h"

namespace
{
// Bounds the stack use of TwoReadings: two arrays of 256 floats, 2 KB together, whatever n is.
constexpr int kChunk = 256;

// With shift 4, samples 0..15 take amounts[0] and sample 16 takes amounts[1]. The shift must
// already be reduced to 0..31, which the loops below do before calling.
inline float Amount(float const* amounts, int k, int shift) { return amounts[k >> shift]; }

// Reads dst in place: dst holds positions on entry and values on return.
inline void ReadInPlace(NOscillatorInterpolator const& in, float* dst, int n, char cubic)
{
    if (cubic)
        NOsc_GetFrom01CubicByIndices(in, dst, dst, n);
    else
        NOsc_GetFrom01ByIndices(in, dst, dst, n);
}

inline void Read(NOscillatorInterpolator const& in, float* dst, float const* positions, int n, char cubic)
{
    if (cubic)
        NOsc_GetFrom01CubicByIndices(in, dst, positions, n);
    else
        NOsc_GetFrom01ByIndices(in, dst, positions, n);
}

inline float Read1(NOscillatorInterpolator const& in, float position, char cubic)
{
    return cubic ? NOscReadout::ReadCubic(in.table, position) : NOscReadout::ReadLinear(in.table, position);
}

// Keeps a value-derived position inside the table, since a Catmull-Rom read can overshoot the
// points it passes through.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Remaps every position by q(x, a), then reads the table there.
template <class Remap>
void Remapped(NOscillatorInterpolator const& in, float* dst, float const* positions, float const* amounts, int shift,
              int n, char cubic, Remap remap)
{
    if (n < 1)
        return;
    // Shifting an int by a negative count or by 32 or more is undefined, so the count is taken
    // modulo 32; 32 acts as 0, one amount per sample.
    shift &= 31;
    for (int k = 0; k < n; ++k)
        dst[k] = remap(positions[k], Amount(amounts, k, shift));
    ReadInPlace(in, dst, n, cubic);
}

// Reads y = T(x), then changes every value by v(y, x, a).
template <class Change>
void Valued(NOscillatorInterpolator const& in, float* dst, float const* positions, float const* amounts, int shift,
            int n, char cubic, Change change)
{
    if (n < 1)
        return;
    shift &= 31;
    Read(in, dst, positions, n, cubic);
    // The original positions are needed again after dst has been written, which is why the two
    // buffers must not overlap.
    for (int k = 0; k < n; ++k)
        dst[k] = change(dst[k], positions[k], Amount(amounts, k, shift));
}

// dst = T(x); then per chunk second positions s(y, x, a) are read into a local array and
// combined by c(y, second value, x, a). The amount index counts from the start of the call.
template <class Second, class Combine>
void TwoReadings(NOscillatorInterpolator const& in, float* dst, float const* positions, float const* amounts, int shift,
                 int n, char cubic, Second second, Combine combine)
{
    if (n < 1)
        return;
    shift &= 31;
    // The first reading covers the whole call; the chunks below only bound the storage for the
    // second one.
    Read(in, dst, positions, n, cubic);
    float where[kChunk];
    float value[kChunk];
    for (auto const [start, count] : NBlockPieces::Of(n, kChunk))
    {
        // The index is start + j, not j: with shift 6, sample 256 must take amounts[4], while j
        // alone would start again at amounts[0].
        for (int j = 0; j < count; ++j)
            where[j] = second(dst[start + j], positions[start + j], Amount(amounts, start + j, shift));
        Read(in, value, where, count, cubic);
        // dst still holds the first reading up to this loop, so it can be overwritten only after
        // the second positions have been derived from it.
        for (int j = 0; j < count; ++j)
            dst[start + j] = combine(dst[start + j], value[j], positions[start + j], Amount(amounts, start + j, shift));
    }
}

// Vectorised position warp or value shaper: per-sample amounts through the 2-to-1 driver,
// shared amounts through the shifted driver (whose tail is the scalar formula).
template <class P>
void Vectorised(float* dst, float const* source, float const* amounts, int shift, int n)
{
    // There is no check of n here; the transforms that call this return early for n < 1. Source
    // may be dst itself, as NOscTransform_Power uses it.
    P processor;
    shift &= 31;
    if (shift == 0)
        NVectorize2to1<float, 16, P, float, float>(processor, dst, source, amounts, n);
    else
        NVectorize2Sto1<float, 16, P, float, float>(processor, dst, source, amounts, 0, shift, n);
}

inline float PWMPosition(float x, float a)
{
    // For a in 0..1 this keeps w within 0.01..0.99, so neither w nor 1 - w, the two divisors
    // below, reaches zero.
    const float w = std::fma(0.98f, a, 0.01f);
    if (x <= w)
        return 0.5f * x / w;
    // The divisor is 1 - w written out in terms of a.
    return 0.5f + 0.5f * (x - w) / (0.99f - 0.98f * a);
}

// Equals x * (1 + 15a), so a = 1 runs through 16 cycles. The result is passed on unwrapped: x =
// 0.5 gives 8.
inline float SyncPosition(float x, float a) { return std::fma(15.0f * a, x, x); }
// Ends at the same 1 + 15a as SyncPosition but speeds up on the way: with a = 1, x = 0.5 gives
// 4.25 instead of 8.
inline float ASyncPosition(float x, float a) { return std::fma(15.0f * a, x * x, x); }

// Raised-cosine fades over the first and last quarter, flat between. x = 0 gives 0, 0.125 gives
// 0.5 and 0.25 gives 1, so the fades join the flat part without a step.
inline float EdgeWindow(float x)
{
    const double d = x;
    if (x < 0.25f)
        return static_cast<float>(0.5 - 0.5 * std::cos(4.0 * M_PI * d));
    if (x > 0.75f)
        return static_cast<float>(0.5 - 0.5 * std::cos(4.0 * M_PI * d - 2.0 * M_PI));
    return 1.0f;
}

// One raised cosine over the period: 0 at both ends, 0.5 at x = 0.25 and 1 in the middle.
inline float FullWindow(float x) { return static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(x))); }

template <class Remap, class Window>
void RemappedWindowed(NOscillatorInterpolator const& in, float* dst, float const* positions, float const* amounts,
                      int shift, int n, char cubic, Remap remap, Window window)
{
    Remapped(in, dst, positions, amounts, shift, n, cubic, remap);
    // The window follows the original position, not the remapped one, so it fades once per period
    // however many cycles the remap produces. For n < 1 both Remapped and this loop do nothing.
    for (int k = 0; k < n; ++k)
        dst[k] *= window(positions[k]);
}
} // namespace

#define N_OSC_TRANSFORM_ARGS                                                                                            \
    NOscillatorInterpolator const &in, float *dst, float const *positions, float const *amounts, int shift, int n,    \
        char cubic
// Expands to the parameter names declared by N_OSC_TRANSFORM_ARGS, so the two macros must be
// changed together.
#define N_OSC_PASS in, dst, positions, amounts, shift, n, cubic

void NOscTransform_PWM(N_OSC_TRANSFORM_ARGS) { Remapped(N_OSC_PASS, PWMPosition); }

void NOscTransform_PWMSmooth(N_OSC_TRANSFORM_ARGS)
{
    // Checked here because neither Vectorised nor ReadInPlace checks n.
    if (n < 1)
        return;
    Vectorised<NOscTransform_PWMSmooth_Processor>(dst, positions, amounts, shift, n);
    ReadInPlace(in, dst, n, cubic);
}

void NOscTransform_PWMPadded(N_OSC_TRANSFORM_ARGS)
{
    Remapped(N_OSC_PASS, [](float x, float a) {
        // w runs from 0.01 to 1. The whole table is squeezed into 0..w and the rest of the period
        // holds the value at position 0: with a = 0.5, w is 0.505 and x = 0.2525 reads at 0.5.
        // With a = 1 the position is unchanged.
        const float w = std::fma(0.99f, a, 0.01f);
        return x <= w ? x / w : 0.0f;
    });
}

void NOscTransform_Sync(N_OSC_TRANSFORM_ARGS) { Remapped(N_OSC_PASS, SyncPosition); }
void NOscTransform_SyncWindow(N_OSC_TRANSFORM_ARGS) { RemappedWindowed(N_OSC_PASS, SyncPosition, EdgeWindow); }
void NOscTransform_SyncWindowFull(N_OSC_TRANSFORM_ARGS) { RemappedWindowed(N_OSC_PASS, SyncPosition, FullWindow); }

void NOscTransform_SyncAM(N_OSC_TRANSFORM_ARGS)
{
    if (n < 1)
        return;
    // The table value must be in dst first, because the processor multiplies it by a sine of the
    // original position. Three inputs per element rule out the two-input Vectorised helper.
    Read(in, dst, positions, n, cubic);
    NOscTransform_SyncAM_Processor processor;
    shift &= 31;
    if (shift == 0)
        NVectorize3to1<float, 16, NOscTransform_SyncAM_Processor, float, float>(processor, dst, dst, positions,
                                                                                 amounts, n);
    else
        NVectorize3Sto1<float, 16, NOscTransform_SyncAM_Processor, float, float>(processor, dst, dst, positions,
                                                                                  amounts, 0, shift, n);
}

void NOscTransform_ASync(N_OSC_TRANSFORM_ARGS) { Remapped(N_OSC_PASS, ASyncPosition); }
void NOscTransform_ASyncWindow(N_OSC_TRANSFORM_ARGS) { RemappedWindowed(N_OSC_PASS, ASyncPosition, EdgeWindow); }
void NOscTransform_ASyncWindowFull(N_OSC_TRANSFORM_ARGS) { RemappedWindowed(N_OSC_PASS, ASyncPosition, FullWindow); }

void NOscTransform_Bend(N_OSC_TRANSFORM_ARGS)
{
    if (n < 1)
        return;
    Vectorised<NOscTransform_Bend_Processor>(dst, positions, amounts, shift, n);
    ReadInPlace(in, dst, n, cubic);
}

void NOscTransform_Phase(N_OSC_TRANSFORM_ARGS)
{
    Remapped(N_OSC_PASS, [](float x, float a) { return x + a; });
}

void NOscTransform_MirrorDouble(N_OSC_TRANSFORM_ARGS)
{
    Remapped(N_OSC_PASS, [](float x, float a) {
        // Two full passes of the table, split at w and both running forward: the second branch is
        // 0 at x = w and 1 at x = 1. With a = 0.5, x = 0.75 reads at 0.5.
        const float w = std::fma(0.98f, a, 0.01f);
        if (x < w)
            return x / w;
        return 1.0f + (x - 1.0f) / (0.99f - 0.98f * a);
    });
}

void NOscTransform_MirrorPWM(N_OSC_TRANSFORM_ARGS)
{
    // |2x - 1| falls from 1 to 0 and rises back to 1, so the table is read backwards and then
    // forwards, each pass bent by PWMPosition.
    Remapped(N_OSC_PASS, [](float x, float a) { return PWMPosition(std::fabs(2.0f * x - 1.0f), a); });
}

void NOscTransform_MirrorSmooth(N_OSC_TRANSFORM_ARGS)
{
    if (n < 1)
        return;
    Vectorised<NOscTransform_MirrorSmooth_Processor>(dst, positions, amounts, shift, n);
    ReadInPlace(in, dst, n, cubic);
}

void NOscTransform_Reverse(N_OSC_TRANSFORM_ARGS)
{
    // From x = a onwards the read runs backwards, and the position jumps from a to 1 - a there:
    // with a = 0.25, x = 0.25 reads at 0.75. The max keeps an x above 1 from giving a negative
    // position.
    Remapped(N_OSC_PASS, [](float x, float a) { return x < a ? x : std::max(0.0f, 1.0f - x); });
}

void NOscTransform_ReverseBlend(N_OSC_TRANSFORM_ARGS)
{
    TwoReadings(
        N_OSC_PASS, [](float, float x, float) { return std::max(0.0f, 1.0f - x); },
        [](float f, float r, float, float a) { return f + (r - f) * a; });
}

void NOscTransform_Invert(N_OSC_TRANSFORM_ARGS)
{
    // Negates the part of the period after a; with a = 0.5 that is the second half.
    Valued(N_OSC_PASS, [](float y, float x, float a) { return x > a ? -y : y; });
}

void NOscTransform_InvertVertical(N_OSC_TRANSFORM_ARGS)
{
    // Values from 2a - 1 up to 1 are mirrored within that band. With a = 0.75, 0.5 becomes 1 and 1
    // becomes 0.5; with a = 0 the band is -1..1 and every value in it changes sign.
    Valued(N_OSC_PASS, [](float y, float, float a) { return y >= 2.0f * a - 1.0f ? 2.0f * a - y : y; });
}

void NOscTransform_Maximize(N_OSC_TRANSFORM_ARGS)
{
    // The amount sets a lower limit, not a gain: a = 0 gives -1 and a = 0.75 lifts everything
    // below 0.5 to 0.5.
    Valued(N_OSC_PASS, [](float y, float, float a) { return std::max(y, 2.0f * a - 1.0f); });
}

void NOscTransform_ZeroUnder(N_OSC_TRANSFORM_ARGS)
{
    // The y != y test is true only for NaN, which would otherwise fail the magnitude comparison
    // and pass through.
    Valued(N_OSC_PASS, [](float y, float, float a) { return (std::fabs(y) < a || y != y) ? 0.0f : y; });
}

void NOscTransform_Power(N_OSC_TRANSFORM_ARGS)
{
    if (n < 1)
        return;
    // The power shapes values, so the read comes first here, the reverse of the position warps.
    Read(in, dst, positions, n, cubic);
    Vectorised<NOscTransform_Power_Processor>(dst, dst, amounts, shift, n);
}

void NOscTransform_Quantize(N_OSC_TRANSFORM_ARGS)
{
    Remapped(N_OSC_PASS, [](float x, float a) {
        // s is the number of steps per period, 2 at a = 0 and 102 at a = 1. With a = 0.1, s is 3
        // and x = 0.5 reads at 1/3. A fractional s leaves a shorter last step.
        const float s = std::fma(100.0f * a, a, 2.0f);
        return std::floor(s * x) / s;
    });
}

void NOscTransform_SelfAM(N_OSC_TRANSFORM_ARGS)
{
    TwoReadings(
        N_OSC_PASS, [](float, float x, float a) { return x + a; }, [](float y, float z, float, float) { return y * z; });
}

void NOscTransform_ReversedAM(N_OSC_TRANSFORM_ARGS)
{
    TwoReadings(
        N_OSC_PASS, [](float, float x, float) { return std::max(0.0f, 1.0f - x); },
        [](float y, float z, float, float a) { return y + (y * z - y) * a; });
}

void NOscTransform_Recurse1(N_OSC_TRANSFORM_ARGS)
{
    // Maps a value in -1..1 to a position in 0..1, so y = 0.2 reads the table at 0.6; the amount
    // then fades from y to that reading.
    TwoReadings(
        N_OSC_PASS, [](float y, float, float) { return Clamp(0.5f * y + 0.5f, 0.0f, 1.0f); },
        [](float y, float z, float, float a) { return y + (z - y) * a; });
}

void NOscTransform_Recurse2(N_OSC_TRANSFORM_ARGS)
{
    // The second reading is itself read again before combining.
    TwoReadings(
        N_OSC_PASS, [](float y, float, float) { return Clamp(0.5f * y + 0.5f, 0.0f, 1.0f); },
        [&in, cubic](float y, float z1, float, float a) {
            const float z2 = Read1(in, Clamp(0.5f * z1 + 0.5f, 0.0f, 1.0f), cubic);
            return y + (z2 - y) * a;
        });
}

void NOscTransform_RecurseSynced1(N_OSC_TRANSFORM_ARGS)
{
    Valued(N_OSC_PASS, [&in, cubic](float y, float, float a) {
        // The position spans 0..2s: one pass at a = 0, 17 passes at a = 1. There is no fade back
        // to y, so a = 0 still yields the table read at (1 + y) / 2.
        const float s = 8.0f * a * a + 0.5f;
        return Read1(in, s * (1.0f + Clamp(y, -1.0f, 1.0f)), cubic);
    });
}

void NOscTransform_RecurseSynced2(N_OSC_TRANSFORM_ARGS)
{
    Valued(N_OSC_PASS, [&in, cubic](float y, float, float a) {
        // The factor grows more slowly than in RecurseSynced1, to 2.5 at a = 1, and the same s is
        // applied in both nested reads.
        const float s = 2.0f * a * a + 0.5f;
        const float y1 = Read1(in, s * (1.0f + Clamp(y, -1.0f, 1.0f)), cubic);
        return Read1(in, s * (1.0f + Clamp(y1, -1.0f, 1.0f)), cubic);
    });
}

// The position in this list is the kind number, so inserting an entry in the middle renumbers
// those after it. The extern declaration in the header gives this const array external linkage.
NOscTransformFn const NOscTransformTable[30] = {
    nullptr,
    NOscTransform_PWM,
    NOscTransform_PWMSmooth,
    NOscTransform_PWMPadded,
    NOscTransform_Sync,
    NOscTransform_SyncWindow,
    NOscTransform_SyncWindowFull,
    NOscTransform_SyncAM,
    NOscTransform_ASync,
    NOscTransform_ASyncWindow,
    NOscTransform_ASyncWindowFull,
    NOscTransform_Bend,
    NOscTransform_Phase,
    NOscTransform_MirrorDouble,
    NOscTransform_MirrorPWM,
    NOscTransform_MirrorSmooth,
    NOscTransform_Reverse,
    NOscTransform_ReverseBlend,
    NOscTransform_Invert,
    NOscTransform_InvertVertical,
    NOscTransform_Maximize,
    NOscTransform_ZeroUnder,
    NOscTransform_Power,
    NOscTransform_Quantize,
    NOscTransform_SelfAM,
    NOscTransform_ReversedAM,
    NOscTransform_Recurse1,
    NOscTransform_Recurse2,
    NOscTransform_RecurseSynced1,
    NOscTransform_RecurseSynced2,
};
