#include <algorithm>
#include <cmath>

#include "base/core/NLockerT.h"
#include "dsp/kernels/NArray.h"
#include "dsp/spectral/NSmoothingGauss.h"
#include "dsp/spectral/analyzer/NSpectralAnalyzerT.h"

using Analyzer = NSpectralAnalyzerT<float, 1024>;
using Spectrum = Analyzer::Spectrum;

namespace
{
constexpr int kPoints = Analyzer::kPoints;
// Natural-log units added per stage index, so deeper stages meet the stage above them.
constexpr float kStageOffset = 0.31622776f;
// The convertor's interpolation scratch: the bins below the first point coarser than a bin.
// About 150 for every size and rate the analyser runs with.
constexpr int kConvertWork = 1024;

void Exponentiate(float* v, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        v[i] = std::exp(v[i]);
}

float Largest(float const* v, int n) noexcept
{
    float m = -INFINITY;
    for (int i = 0; i < n; ++i)
        if (v[i] > m)
            m = v[i];
    return m;
}

// The sum of the `harmonic` bins ending at harmonic·i; bins at or beyond n count as 0.
inline float HarmonicSum(float const* m, int n, int harmonic, int i) noexcept
{
    float sum = 0.0f;
    for (int k = harmonic * i - (harmonic - 1); k <= harmonic * i && k < n; ++k)
        sum += m[k];
    return sum;
}

// Both harmonic passes in one ascending sweep, in place and without a copy: the final value of
// bin i needs only the input at bins i and above (2i - 1 >= i and 3i - 2 >= i), which the sweep
// has not written yet. The operations are those of the second-harmonic pass followed by the
// third-harmonic pass over a copy, so the result is the same to the bit.
void Deharmonize(float* m, int n, double amount) noexcept
{
    if (m == nullptr || n < 1 || !(amount > 1e-10))
        return;
    const float M = Largest(m, n);
    if (!(M > 1e-5f))
        return;
    const double a = std::min(amount, 1.0);
    const double q = (1.0 - a) * (1.0 - a);
    const double q2 = q * q, q4 = q2 * q2;
    const float w = float(q4 * q4);
    // Bins past these only keep w of themselves in the pass.
    const int last2 = (n - 2) / 2 + 1, last3 = (n - 2) / 3 + 1;
    for (int i = 1; i < n; ++i)
    {
        float v = m[i];
        v = i <= last2 ? w * v + (1.0f - w) * (v * HarmonicSum(m, n, 2, i)) : v * w;
        v = i <= last3 ? w * v + (1.0f - w) * (v * HarmonicSum(m, n, 3, i)) : v * w;
        m[i] = v;
    }
    m[0] = m[0] * w * w;
    const float now = Largest(m, n);
    if (now > 1e-20f)
    {
        const float k = M / now;
        for (int i = 0; i < n; ++i)
            m[i] *= k;
    }
}

// The processor's spectrum as linear magnitudes in the state's read list (n bins, within the
// capacity reserved at the state's set-up). False when it cannot be read without allocating.
bool ReadMagnitudes(Analyzer::State& state, Analyzer::BlockProcessor& processor, int n, double deharmonize)
{
    Analyzer::FloatList& bins = state.readMagnitudes;
    if (n < 1 || bins.GetCapacity() < n)
        return false;
    bins.count = n;
    processor.Get(bins);
    if (state.logAveraging)
        Exponentiate(bins.data, n);
    Deharmonize(bins.data, n, deharmonize);
    return true;
}

bool ConvertorFits(NLogScaleConvertor<float> const& c, int points, int n) noexcept
{
    return c.pointCount == points && c.fftSize / 2 == n && c.denseBinCount <= kConvertWork &&
           c.firstSparsePoint <= c.pointCount;
}
} // namespace

void Analyzer::GetResults(State& state, Spectrum& out, NSpectralAnalyzerBlockProcessorType::Enum type,
                          double deharmonize)
{
    NLockerT<0> guard(state.lock, true, 0);
    out.Clear();
    if (int(type) < 0 || int(type) >= NSpectralAnalyzerBlockProcessorType::kCount)
        return;
    float convertWork[kConvertWork];
    if (!state.multiStage)
    {
        BlockProcessor* p = state.stages[0].processors[type].get();
        const int n = convertor.fftSize / 2;
        if (p == nullptr || !ConvertorFits(convertor, kPoints, n))
            return;
        if (!ReadMagnitudes(state, *p, n, deharmonize))
            return;
        convertor.ConvertMagnitudesWith(state.readMagnitudes.data, out.Data(), 1, 0, convertWork);
        return;
    }

    for (int s = 0; s < kStages; ++s)
    {
        const int n = stageConvertors[s].fftSize / 2;
        if (state.stages[s].processors[type] == nullptr || stageFirst[s] < 0 || stageLast[s] >= kPoints ||
            stageFirst[s] > stageLast[s] || !ConvertorFits(stageConvertors[s], stageLast[s] - stageFirst[s] + 1, n))
            return;
    }
    Spectrum temp;
    for (int s = 0; s < kStages; ++s)
    {
        const int first = stageFirst[s], last = stageLast[s];
        if (!ReadMagnitudes(state, *state.stages[s].processors[type], stageConvertors[s].fftSize / 2, deharmonize))
        {
            out.Clear();
            return;
        }
        temp.Clear();
        stageConvertors[s].ConvertMagnitudesWith(state.readMagnitudes.data, temp.Data() + first, 1, 0, convertWork);
        // Only the stage's own range is added, and its cross-fades lie inside it.
        for (int i = first; i <= last; ++i)
            temp[i] = std::log(temp[i] > 1e-10f ? temp[i] : 1e-10f);
        if (s > 0)
            for (int i = first; i <= last; ++i)
                temp[i] += kStageOffset * float(s);
        PerformStageCrossFade(s, temp);
        for (int i = first; i <= last; ++i)
            out[i] += temp[i];
    }
    Exponentiate(out.Data(), kPoints);
}

void Analyzer::PerformDeharmonize(float* m, int n, double amount)
{
    // Needs no copy at any size, so the reserved list is not touched.
    Deharmonize(m, n, amount);
}

void Analyzer::PerformStageCrossFade(int stage, Spectrum& values)
{
    static constexpr int A[kStages + 1] = {1023, 818, 613, 408, 203, 0};
    if (stage < 0 || stage >= kStages)
        return;
    if (stage < 4)
    {
        const int c = A[stage + 1] - A[stage + 2] + 1;
        for (int j = 0; j < c; ++j)
            values[A[stage + 2] + j] *= float(j) / float(c);
    }
    if (stage >= 1)
    {
        const int c = A[stage] - A[stage + 1] + 1;
        for (int j = 0; j < c; ++j)
            values[A[stage + 1] + j] *= 1.0f - float(j) / float(c);
    }
}

// ---- post-processing ----

void Analyzer::PostProcessor::ProcessResultPre(Spectrum& values)
{
    float* v = values.Data();
    if (slope != nullptr)
    {
        const double s = *slope;
        // 10^(s/20 · log2(1000) / 1024) per point: s dB per octave over the grid's ten octaves.
        const double factor = std::fabs(s) < 1e-4 ? 1.0 : std::exp(s * 0.0011204639902226592);
        if (std::fabs(factor - 1.0) >= 1e-10)
            NArray_SlopeLog_Float(v, v, kPoints, factor);
    }
    if (gain != nullptr)
    {
        const float k = float(std::exp(*gain * 0.11512925464970228));
        for (int i = 0; i < kPoints; ++i)
            v[i] *= k;
    }
    if (smoother != nullptr)
    {
        if (maximizedSmoothing != nullptr && *maximizedSmoothing)
            smoother->ProcessMaximized(v, v, kPoints);
        else
            smoother->ProcessSamples(v, v, kPoints, 1);
    }
    int bars = 0;
    if (barCount != nullptr && *barCount > 0)
        bars = std::min(int(*barCount), kPoints);
    else if (barType != nullptr)
        bars = GetBarGraphCount(*barType);
    for (int g = 0; g < bars; ++g)
    {
        const int lo = kPoints * g / bars, hi = kPoints * (g + 1) / bars;
        if (hi <= lo)
            continue;
        const float m = Largest(v + lo, hi - lo);
        std::fill(v + lo, v + hi, m);
    }
}

int Analyzer::PostProcessor::GetBarGraphCount(int barType) noexcept
{
    return barType == 1 ? 30 : barType == 2 ? 10 : 0;
}

// ---- reading between points ----

namespace
{
// The point left of x and x in points.
int LeftPoint(double x, double& p) noexcept
{
    p = x * 1023.0;
    if (!(p > 0.0))
    {
        // NaN reads point 0.
        if (!(p <= 0.0))
            p = 0.0;
        return 0;
    }
    return p >= 1022.0 ? 1022 : int(p);
}
} // namespace

double Analyzer::Interpolator::GetValue_Interpolated(double x) const noexcept
{
    double p = 0.0;
    const int i = LeftPoint(x, p);
    const double a = painted[i], b = painted[i + 1];
    return a + (p - i) * (b - a);
}

double Analyzer::Interpolator::GetValue_Max(double x) const noexcept
{
    double p = 0.0;
    const int i = LeftPoint(x, p);
    return std::max(painted[i], painted[i + 1]);
}

double Analyzer::Interpolator::GetValue_ArrayMax(double x) const noexcept
{
    double p = 0.0;
    const int i = LeftPoint(x, p);
    const int h = std::max(halfWindow, 0);
    const int from = std::max(0, i - h), to = std::min(i + h, kPoints - 1);
    float m = painted[from];
    for (int k = from + 1; k <= to; ++k)
        m = std::max(m, painted[k]);
    return m;
}

void Analyzer::Interpolator::Choose(double pointsPerPixel) noexcept
{
    const double p = pointsPerPixel;
    if (!(p > 1.0))
    {
        function = &Interpolator::GetValue_Interpolated;
        halfWindow = -1;
    }
    else if (p <= 3.0)
    {
        function = &Interpolator::GetValue_Max;
        halfWindow = 0;
    }
    else
    {
        function = &Interpolator::GetValue_ArrayMax;
        // A window wider than the grid reads the whole grid anyway.
        halfWindow = int(std::min(p, 4.0 * kPoints)) / 2;
    }
}
