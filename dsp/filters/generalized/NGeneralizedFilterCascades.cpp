#include "dsp/filters/generalized/NGeneralizedFilterCascades.h"

#include <cmath>
#include <cstring>

#include "dsp/filters/NCrossoverGeneralized.h"
#include "dsp/filters/NFilterKernels.h"
#include "dsp/filters/generalized/NGeneralizedFilterSections.h"
#include "dsp/kernels/NBlockPieces.h"

using namespace NGeneralizedFilterDetail;

using GF = NGeneralizedFilter<float>;

void NGeneralizedFilterBlend(NFilter& f, double w) noexcept
{
    // H = B/A with A = 1 − negA1·z⁻¹ − negA2·z⁻², so w·H + (1 − w) = (w·B + (1 − w)·A)/A.
    const double dry = 1.0 - w;
    f.b0 = w * f.b0 + dry;
    f.b1 = w * f.b1 - dry * f.negA1;
    f.b2 = w * f.b2 - dry * f.negA2;
    f.changed = true;
}

// ---- Filter_BiQuad ----

void GF::Filter_BiQuad::Initialize(Parameters const& p)
{
    filter.Initialize(kind, p.gain, p.frequency, p.sampleRate, p.q);
}

float GF::Filter_BiQuad::Process(State& state, float x)
{
    return float(SectionStep(filter, state.stages[0], double(x), kSectionLimit));
}

float GF::Filter_BiQuad::ProcessClipped(State& state, float x)
{
    return float(SectionStep(filter, state.stages[0], double(x), kSectionClipLimit));
}

void GF::Filter_BiQuad::ProcessSamples(State& state, float const* in, float* out, int n)
{
    NFilterProcessSamplesFloat(filter, state.stages[0], in, out, n);
}

void GF::Filter_BiQuad::ProcessSamplesClipped(State& state, float const* in, float* out, int n)
{
    NFilterProcessSamplesFloatClipped(filter, state.stages[0], in, out, n);
}

void GF::Filter_BiQuad::ProcessClippedRun(State& state, float const* in, float* out, int n)
{
    NFilterState s = state.stages[0];
    for (int i = 0; i < n; ++i)
        out[i] = float(SectionStep(filter, s, double(in[i]), kSectionClipLimit));
    state.stages[0] = s;
}

namespace
{
// The coefficients NFilter::Initialize gives a low or high pass of this
// frequency, by the same operations in the same order, without the call, the
// gain's exponential (neither design reads it) or the repeated division (b2 is b0).
struct PassDesign
{
    double b0, b1, negA1, negA2;
};

// Samples designed together: a run's sines and cosines, then its designs in full vector
// lanes, then the recursion. One sample at a time the design's long chain (division, sine,
// two more divisions) left the recursion waiting.
constexpr int kPassRun = 32;

// The designs for a run of angles, lane by lane with the same operations in the same order as
// NFilter::Initialize. Every lane is designed, also those past the run's end (their inputs are set).
template <bool High>
inline void DesignPassRun(double const* cw, double const* sw, double q, PassDesign* d) noexcept
{
    double b0[kPassRun], b1[kPassRun], a1[kPassRun], a2[kPassRun];
    double const qq = q + q;
    for (int i = 0; i < kPassRun; ++i)
    {
        double const al = sw[i] / qq;
        double const ra0 = 1.0 + al;
        double const ra1 = -2.0 * cw[i];
        double const ra2 = 1.0 - al;
        double const rb1 = High ? -(1.0 + cw[i]) : 1.0 - cw[i];
        b1[i] = rb1 / ra0;
        // rb0 is rb1 halved (negated for the high pass), and a rounded quotient halves
        // exactly: rb0 / ra0 without its division.
        b0[i] = High ? b1[i] * -0.5 : b1[i] * 0.5;
        a1[i] = -ra1 / ra0;
        a2[i] = -ra2 / ra0;
    }
    for (int i = 0; i < kPassRun; ++i)
        d[i] = {b0[i], b1[i], a1[i], a2[i]};
}

template <bool High>
void PassPerSample(double rate, double q, float const* hz, NFilterState** sections,
                   float* const* in, float* const* out, int channels, int n) noexcept
{
    constexpr double kTwoPi = 6.283185307179586;
    double cw[kPassRun] = {}, sw[kPassRun] = {};
    PassDesign d[kPassRun];
    NFilter f;
    for (int done = 0; done < n; done += kPassRun)
    {
        int const m = std::min(kPassRun, n - done);
        float const* h = hz + done;
        // The angles in full lanes first (past the run's end they repeat its last frequency).
        double omega[kPassRun];
        for (int i = 0; i < kPassRun; ++i)
            omega[i] = double(h[std::min(i, m - 1)]);
        for (int i = 0; i < kPassRun; ++i)
            omega[i] = omega[i] * kTwoPi / rate;
        for (int i = 0; i < m; ++i)
        {
            cw[i] = std::cos(omega[i]);
            sw[i] = std::sin(omega[i]);
        }
        DesignPassRun<High>(cw, sw, q, d);
        for (int c = 0; c < channels; ++c)
        {
            float const* x = in[c] + done;
            float* y = out[c] + done;
            NFilterState s = *sections[c];
            for (int i = 0; i < m; ++i)
            {
                f.b0 = d[i].b0;
                f.b1 = d[i].b1;
                f.b2 = d[i].b0;
                f.negA1 = d[i].negA1;
                f.negA2 = d[i].negA2;
                y[i] = float(SectionStep(f, s, double(x[i]), kSectionClipLimit));
            }
            *sections[c] = s;
        }
    }
}
} // namespace

void GF::Filter_BiQuad::ProcessFrequencyPerSample(Parameters& parameters, float const* hz, State* const* states,
                                                  float* const* in, float* const* out, int channels, int n)
{
    if (n < 1)
        return;
    // The section's state needs no preparing: only the design runs before each sample.
    if ((kind == NFilterType::LowPass || kind == NFilterType::HighPass) && channels <= 2)
    {
        NFilterState local[2];
        NFilterState* sections[2] = {&local[0], &local[1]};
        for (int c = 0; c < channels; ++c)
            local[c] = states[c]->stages[0];
        if (kind == NFilterType::LowPass)
            PassPerSample<false>(parameters.sampleRate, parameters.q, hz, sections, in, out, channels, n);
        else
            PassPerSample<true>(parameters.sampleRate, parameters.q, hz, sections, in, out, channels, n);
        for (int c = 0; c < channels; ++c)
            states[c]->stages[0] = local[c];
        // The object as the last sample's design leaves it.
        filter.Initialize(kind, parameters.gain, double(hz[n - 1]), parameters.sampleRate, parameters.q);
    }
    else if (channels == 1)
    {
        NFilterState s = states[0]->stages[0];
        for (int i = 0; i < n; ++i)
        {
            filter.Initialize(kind, parameters.gain, double(hz[i]), parameters.sampleRate, parameters.q);
            out[0][i] = float(SectionStep(filter, s, double(in[0][i]), kSectionClipLimit));
        }
        states[0]->stages[0] = s;
    }
    else
        for (int i = 0; i < n; ++i)
        {
            filter.Initialize(kind, parameters.gain, double(hz[i]), parameters.sampleRate, parameters.q);
            for (int c = 0; c < channels; ++c)
                out[c][i] = float(SectionStep(filter, states[c]->stages[0], double(in[c][i]), kSectionClipLimit));
        }
    parameters.frequency = double(hz[n - 1]);
}

// ---- Filter_Multi ----

int GF::Filter_Multi::AppendButterworth(int first, NFilterType::Enum sectionKind, double frequency,
                                        double sampleRate, double q, int cascadeOrder) noexcept
{
    const int row = cascadeOrder < 1 ? 0 : (cascadeOrder > 10 ? 9 : cascadeOrder - 1);
    NHigherOrderFilterDefinitions const& def = NHigherOrderFilterDefinitions::Table[row];
    const int n = std::min(int(def.stageCount), kSectionCount - first);
    for (int k = 0; k < n; ++k)
    {
        const double sectionQ = k == 0 ? q * kSqrt2 * def.q[0] : def.q[k];
        filters[first + k].Initialize(sectionKind, 0.0, frequency, sampleRate, sectionQ);
    }
    return n;
}

void GF::Filter_Multi::AppendPeakSeries(int first, double f0, double q, double g, double m, bool linear,
                                        double sampleRate) noexcept
{
    const double fmax = 0.499 * sampleRate;
    double f = f0;
    for (int s = first; s < 10; ++s)
    {
        filters[s].Initialize(NFilterType::Peak, g, f, sampleRate, q);
        const double next = linear ? double(s + 2) * f0 : 2.0 * f;
        if (next >= fmax)
        {
            g = 0.0;
        }
        else
        {
            q = linear ? std::max(0.9 * q + 2.0, 2.0) : std::max(q, 2.0);
            g *= m;
        }
        f = std::min(next, fmax);
    }
}

void GF::Filter_Multi::Initialize(Parameters const& p)
{
    count = AppendButterworth(0, kind, p.frequency, p.sampleRate, p.q, order);
}

float GF::Filter_Multi::Process(State& state, float x)
{
    double v = double(x);
    for (int k = 0; k < count; ++k)
        v = SectionStep(filters[k], state.stages[k], v, kSectionLimit);
    return float(v);
}

float GF::Filter_Multi::ProcessClipped(State& state, float x)
{
    double v = double(x);
    for (int k = 0; k < count; ++k)
        v = SectionStep(filters[k], state.stages[k], v, kSectionClipLimit);
    return float(v);
}

// Section by section over a chunk, each section's memory in registers: every section sees the
// same input sequence as sample by sample, so the results are the same bit for bit.
void GF::Filter_Multi::ProcessClippedRun(State& state, float const* in, float* out, int n)
{
    constexpr int kRunChunk = 256;
    double v[kRunChunk];
    for (auto const [pos, m] : NBlockPieces::Of(n, kRunChunk))
    {
        for (int i = 0; i < m; ++i)
            v[i] = double(in[pos + i]);
        for (int k = 0; k < count; ++k)
        {
            NFilter const& f = filters[k];
            NFilterState s = state.stages[k];
            for (int i = 0; i < m; ++i)
                v[i] = SectionStep(f, s, v[i], kSectionClipLimit);
            state.stages[k] = s;
        }
        for (int i = 0; i < m; ++i)
            out[pos + i] = float(v[i]);
    }
}

void GF::Filter_Multi::ProcessSamples(State& state, float const* in, float* out, int n)
{
    NFilterMultiProcessSamples(filters, state.stages, count, in, out, n, 1);
}

void GF::Filter_Multi::ProcessSamplesClipped(State& state, float const* in, float* out, int n)
{
    if (n < 1)
        return;
    if (count < 1)
    {
        if (in != out)
            std::memmove(out, in, size_t(n) * sizeof(float));
        return;
    }
    NFilterProcessSamplesFloatClipped(filters[0], state.stages[0], in, out, n);
    for (int k = 1; k < count; ++k)
        NFilterProcessSamplesFloatClipped(filters[k], state.stages[k], out, out, n);
}

// ---- fades ----

void GF::Filter_MultiDouble::Initialize(Parameters const& p)
{
    const double c = p.character;
    count = 0;
    const int n = AppendButterworth(0, kind, p.frequency, p.sampleRate, p.q, order);
    for (int k = 0; k < n; ++k)
        NGeneralizedFilterBlend(filters[k], 1.0 - c);
    const int m = AppendButterworth(n, kindB, p.frequency, p.sampleRate, p.q, order);
    for (int k = n; k < n + m; ++k)
        NGeneralizedFilterBlend(filters[k], c);
    count = n + m;
}

void GF::Filter_MultiTriple::Initialize(Parameters const& p)
{
    const double c = p.character;
    const double wA = std::max(1.0 - 2.0 * c, 0.0);
    const double wC = std::max(2.0 * c - 1.0, 0.0);
    const double wB = 1.0 - std::max(wA, wC);
    NFilterType::Enum const kinds[3] = {kind, kindB, kindC};
    double const weights[3] = {wA, wB, wC};
    int total = 0;
    for (int j = 0; j < 3; ++j)
    {
        const int n = AppendButterworth(total, kinds[j], p.frequency, p.sampleRate, p.q, order);
        for (int k = total; k < total + n; ++k)
            NGeneralizedFilterBlend(filters[k], weights[j]);
        total += n;
    }
    count = total;
}
