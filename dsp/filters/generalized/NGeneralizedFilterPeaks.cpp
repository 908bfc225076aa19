/*
 * Designs two families of filter and runs the second. The peak-series classes only fill the
 * inherited section array and set count; Filter_Multi then runs those sections one after another.
 * The formant classes feed the same input to two or three band-pass sections and add the outputs,
 * through the shared Parallel helpers below. Per-sample and block paths both keep their history in
 * state.stages, so calls can be mixed on one stream. Initialize has to come before processing,
 * since it computes the coefficients those paths read.
 */
#include "dsp/filters/generalized/NGeneralizedFilterPeaks.h"

#include <algorithm>
#include <cmath>

#include "dsp/filters/NFilterKernels.h"
#include "dsp/filters/generalized/NGeneralizedFilterSections.h"
#include "dsp/kernels/NBlockPieces.h"
#include "platform/layers/vdsp/ZnVdspVector.h"

using namespace NGeneralizedFilterDetail;

using GF = NGeneralizedFilter<float>;

namespace
{

constexpr double kLn20 = 2.995732273553991;
constexpr double kInvSqrt2 = 0.7071067811865476;
// Block forms of the parallel filters work through stack buffers of this many samples.
constexpr int kChunk = 1024;

} // namespace

// ---- peak series ----

void GF::Filter_Harmonics::Initialize(Parameters const& p)
{
    // The square root of the magnitude is the gain ratio between neighbouring peaks, so characters
    // of 0.25 and -0.25 both give 0.5. With a gain of 12 the series is 12, 6, 3 and so on for
    // variant 57, and 12, -6, 3 with the sign flipped, alternating boost and cut.
    double m = std::sqrt(std::fabs(p.character));
    if (variant != 57)
        m = -m;
    AppendPeakSeries(0, p.frequency, p.q, p.gain, m, false, p.sampleRate);
    count = 10;
}

void GF::Filter_HarmonicsLinear::Initialize(Parameters const& p)
{
    double m = std::sqrt(std::fabs(p.character));
    if (variant != 59)
        m = -m;
    AppendPeakSeries(0, p.frequency, p.q, p.gain, m, true, p.sampleRate);
    count = 10;
}

// The character is limited to 0..1 here: below -1 the first peak's frequency would divide by
// zero or turn negative.
void GF::Filter_Scream::Initialize(Parameters const& p)
{
    const double c = UnitCharacter(p.character);
    // The cascade takes the first k sections and the peaks fill the rest up to index 9, so a
    // higher order leaves fewer peaks: order 3 leaves seven. The first peak moves from half the
    // frequency at character 0 to a quarter at 1, while the gain ratio drops from 1 to 0.7.
    const int k = AppendButterworth(0, kind, p.frequency, p.sampleRate, p.q, order);
    AppendPeakSeries(k, p.frequency / (2.0 * c + 2.0), p.q, p.gain, 1.0 - 0.3 * c, false, p.sampleRate);
    count = 10;
}

void GF::Filter_ScreamLinear::Initialize(Parameters const& p)
{
    const double c = UnitCharacter(p.character);
    const int k = AppendButterworth(0, kind, p.frequency, p.sampleRate, p.q, order);
    AppendPeakSeries(k, p.frequency / (2.0 * c + 2.0), p.q, p.gain, 1.0 - 0.3 * c, true, p.sampleRate);
    count = 10;
}

void GF::Filter_BandScream::Initialize(Parameters const& p)
{
    const double c = UnitCharacter(p.character);
    const int k = AppendButterworth(0, NFilterType::LowPass, p.frequency, p.sampleRate, p.q, order);
    // Section k lies just past the low-pass cascade, so the peaks must start at k + 1 or they
    // would overwrite it.
    filters[k].Initialize(NFilterType::HighPass, 0.0, p.frequency * 0.5, p.sampleRate, p.q);
    AppendPeakSeries(k + 1, p.frequency / (2.0 * c + 2.0), p.q, p.gain, 1.0 - 0.3 * c, false, p.sampleRate);
    count = 10;
}

// ---- formants ----

namespace
{

// Scales the section's output by k without moving its poles. It must follow the section's
// Initialize, which sets these coefficients afresh.
void ScaleNumerator(NFilter& f, double k)
{
    f.b0 *= k;
    f.b1 *= k;
    f.b2 *= k;
    f.changed = true;
}

template <int S>
double ParallelStep(NFilter const* filters, NFilterState* stages, double x, double limit)
{
    double y = SectionStep(filters[0], stages[0], x, limit);
    for (int k = 1; k < S; ++k)
        y += SectionStep(filters[k], stages[k], x, limit);
    return y;
}

// Sections 1.. into stack buffers first, then section 0 into out and the rest added, so out
// may be in. Chunks keep the stack use fixed whatever the block length.
template <int S>
void ParallelBlock(NFilter* filters, NFilterState* stages, float const* in, float* out, int n, bool clipped)
{
    auto run = clipped ? NFilterProcessSamplesFloatClipped : NFilterProcessSamplesFloat;
    float scratch[S - 1][kChunk];
    // A piece may not exceed kChunk, the length of each scratch row.
    for (auto const [pos, m] : NBlockPieces::Of(n, kChunk))
    {
        for (int k = 1; k < S; ++k)
            run(filters[k], stages[k], in + pos, scratch[k - 1], m);
        run(filters[0], stages[0], in + pos, out + pos, m);
        for (int k = 1; k < S; ++k)
            zn::vdsp::vadd(out + pos, scratch[k - 1], out + pos, m);
    }
}

template <int S>
void ParallelRun(NFilter const* filters, NFilterState* stages, float const* in, float* out, int n)
{
    NFilterState s[S];
    for (int k = 0; k < S; ++k)
        s[k] = stages[k];
    for (int i = 0; i < n; ++i)
        out[i] = float(ParallelStep<S>(filters, s, double(in[i]), kSectionClipLimit));
    for (int k = 0; k < S; ++k)
        stages[k] = s[k];
}

} // namespace

void GF::Filter_Formant::ProcessClippedRun(State& state, float const* in, float* out, int n)
{
    ParallelRun<2>(filters, state.stages, in, out, n);
}

void GF::Filter_FormantAEIOU::ProcessClippedRun(State& state, float const* in, float* out, int n)
{
    ParallelRun<3>(filters, state.stages, in, out, n);
}

void GF::Filter_Formant::Initialize(Parameters const& p)
{
    // Equals baseFrequency · (frequency / 20)^exponent, so the frequency must be above zero. With
    // base 500 and exponent 0.1, 2000 Hz gives about 792 Hz.
    const double f1 = baseFrequency * std::exp((std::log(p.frequency) - kLn20) * exponent);
    filters[0].Initialize(NFilterType::BandPass, 0.0, f1, p.sampleRate, p.q);
    filters[1].Initialize(NFilterType::BandPass, 0.0, f1 * ratio * (0.8 + 0.4 * p.character), p.sampleRate, p.q);
    // Both sections are scaled by Q, but by no less than 0.7071. The gain is applied to the first
    // formant alone, so it shifts the balance between the two.
    const double w = std::max(p.q, kInvSqrt2);
    ScaleNumerator(filters[0], w * std::exp(p.gain * kDbToGain));
    ScaleNumerator(filters[1], w);
}

float GF::Filter_Formant::Process(State& state, float x)
{
    return float(ParallelStep<2>(filters, state.stages, double(x), kSectionLimit));
}

float GF::Filter_Formant::ProcessClipped(State& state, float x)
{
    return float(ParallelStep<2>(filters, state.stages, double(x), kSectionClipLimit));
}

void GF::Filter_Formant::ProcessSamples(State& state, float const* in, float* out, int n)
{
    ParallelBlock<2>(filters, state.stages, in, out, n, false);
}

void GF::Filter_Formant::ProcessSamplesClipped(State& state, float const* in, float* out, int n)
{
    ParallelBlock<2>(filters, state.stages, in, out, n, true);
}

// Row order is the glide order, as neighbouring rows are blended. A pair may fall, as 799 to 763
// does.
const double GF::Filter_FormantAEIOU::Frequencies[5][3][2] = {
    {{743, 1002}, {1278, 1549}, {2483, 2959}}, // A
    {{588, 672}, {1745, 2242}, {2566, 3018}},  // E
    {{297, 361}, {2150, 2583}, {2925, 3378}},  // I
    {{580, 715}, {947, 1073}, {2525, 2981}},   // O
    {{345, 461}, {799, 763}, {2351, 2902}},    // U
};

// The character is limited to 0..1 so the vowel rows are never read outside the table.
void GF::Filter_FormantAEIOU::Initialize(Parameters const& p)
{
    const double c4 = 4.0 * UnitCharacter(p.character);
    const int i = std::min(int(c4), 3);
    const double t = c4 - double(i);
    // Position on a logarithmic scale from 20 Hz (0) to 20 kHz (1); about 632 Hz gives 0.5. The
    // clamp also turns NaN into 0.
    double u = std::log(p.frequency) * 0.14476482730108395 - 0.4336766652213271;
    u = u > 0.0 ? (u < 1.0 ? u : 1.0) : 0.0;
    for (int j = 0; j < 3; ++j)
    {
        double const* a = Frequencies[i][j];
        double const* b = Frequencies[i + 1][j];
        const double low = a[0] + t * (b[0] - a[0]);
        const double high = a[1] + t * (b[1] - a[1]);
        filters[j].Initialize(NFilterType::BandPass, 0.0, low + u * (high - low), p.sampleRate, p.q);
    }
    const double L = std::log(p.q);
    const double L2 = L * L, L3 = L2 * L, L4 = L2 * L2, L5 = L4 * L, L6 = L3 * L3;
    // Level as a sixth-degree polynomial in ln Q, shared by all three sections: Q = 1 gives about
    // 2.33. Q must be positive for the logarithm.
    const double P = 2.32997557457 + 1.97209724113 * L + 0.70609875694 * L2 + 0.057354371417 * L3 -
                     0.0158970100757 * L4 - 0.00236427085649 * L5 - 0.0000885471210328 * L6;
    for (NFilter& f : filters)
        ScaleNumerator(f, P);
}

float GF::Filter_FormantAEIOU::Process(State& state, float x)
{
    return float(ParallelStep<3>(filters, state.stages, double(x), kSectionLimit));
}

float GF::Filter_FormantAEIOU::ProcessClipped(State& state, float x)
{
    return float(ParallelStep<3>(filters, state.stages, double(x), kSectionClipLimit));
}

void GF::Filter_FormantAEIOU::ProcessSamples(State& state, float const* in, float* out, int n)
{
    ParallelBlock<3>(filters, state.stages, in, out, n, false);
}

void GF::Filter_FormantAEIOU::ProcessSamplesClipped(State& state, float const* in, float* out, int n)
{
    ParallelBlock<3>(filters, state.stages, in, out, n, true);
}
