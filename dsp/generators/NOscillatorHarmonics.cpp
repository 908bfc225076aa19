/*
 * Turns lists of harmonic magnitudes and phases into one cycle of N samples and back, and
 * generates such lists from a seed and a few shape parameters. RandomizeHarmonicGenerator picks
 * the parameters, HarmonicGenerator derives magnitudes and phases from them, and RenderHarmonics
 * lays these out as a spectrum and inverts it. ConvertBufferToHarmonics goes the other way: its
 * square root and phase offset undo the squaring and sine/cosine layout of RenderHarmonics, so the
 * two must change together. FFT work memory is borrowed from a process-wide pool for the lifetime
 * of a NOscillatorFFTTemp.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NRandT.h"
#include "dsp/generators/NOscillator.h"
#include "dsp/kernels/NInterpolationResize.h"
#include "dsp/spectral/NTemp.h"

namespace
{
constexpr int N = NOscillator::kPoints;
constexpr int H = NOscillator::kMaxHarmonics;

const double kSemitoneHarmonicity[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};

// The work-area pool: every area ever made lives until process exit; free ones are reused.
struct FFTPool
{
    NLock lock;
    std::vector<std::unique_ptr<NOscillatorFFTTemp::Area>> all;
    std::vector<NOscillatorFFTTemp::Area*> free;
};
FFTPool& Pool()
{
    static FFTPool pool;
    return pool;
}

class Guard
{
public:
    Guard(NSynchronizer& s, int mode) : sync(s), entryMode(mode) { sync.Enter(true, mode, false); }
    ~Guard() { sync.Exit(entryMode); }
    Guard(Guard const&) = delete;
    Guard& operator=(Guard const&) = delete;

private:
    NSynchronizer& sync;
    int entryMode;
};

// The generator's own sequence: 64-bit linear congruential, u = state / 2^64.
class GeneratorRandom
{
public:
    // Equals 2882400018 * seed * (seed + 1) modulo 2^64. Seed 0 gives state 0, and the first Next
    // then returns 2531011 / 2^64, about 1.4e-13.
    explicit GeneratorRandom(uint64_t seed) : state((seed * 2882400018ull + 2882400018ull) * seed) {}
    double Next()
    {
        state = state * 214013ull + 2531011ull;
        if (state == ~0ull)
            return 0.0;
        return static_cast<double>(state) * (1.0 / 18446744073709551616.0);
    }

private:
    uint64_t state;
};

double GlobalUniform()
{
    const uint32_t v = NRandT<NRandBase, unsigned int>::Global.Get();
    // The top value maps to 0, so the result stays below 1.
    return v == 0xFFFFFFFFu ? 0.0 : v / 4294967295.0;
}

int ClampCount(int count) { return std::clamp(count, 1, H); }
} // namespace

NOscillatorFFTTemp::NOscillatorFFTTemp()
{
    FFTPool& pool = Pool();
    pool.lock.Enter(true, 1, false);
    try
    {
        if (pool.free.empty())
        {
            // Room on the free list for every area, so that returning one never allocates.
            pool.free.reserve(pool.all.size() + 1);
            pool.all.push_back(std::make_unique<Area>());
            area = pool.all.back().get();
        }
        else
        {
            area = pool.free.back();
            pool.free.pop_back();
        }
    }
    catch (...)
    {
        // No scope guard holds this lock, so it must be released by hand before the exception
        // leaves.
        pool.lock.Exit(1);
        throw;
    }
    pool.lock.Exit(1);
}

NOscillatorFFTTemp::~NOscillatorFFTTemp()
{
    FFTPool& pool = Pool();
    pool.lock.Enter(true, 1, false);
    pool.free.push_back(area);
    pool.lock.Exit(1);
}

NFFT<float>& NOscillatorFFTTemp::Transform()
{
    // A pooled area keeps its transform, so the set-up cost is paid only on the first use of each
    // area.
    if (area->fft.size != N)
    {
        area->fft.SetSize(N);
        area->fft.normalise = true;
    }
    return area->fft;
}

// An area that already has the right size still holds the numbers of its last user; callers must
// overwrite all N values before reading them.
float* NOscillatorFFTTemp::Data()
{
    if (area->data.size() != static_cast<size_t>(N))
        area->data.assign(N, 0.0f);
    return area->data.data();
}

void NOscillator::RenderHarmonics(float* out, ParameterSetHarmonics& set, char final)
{
    std::fill(out, out + N, 0.0f);
    const int n = ClampCount(SettingsHarmonics.Count);
    NHarmonicValues::Values const& magnitudes = set.magnitudes.Read();
    NHarmonicValues::Values const& phases = set.phases.Read();
    for (int k = 0; k < n; ++k)
    {
        const float m = magnitudes[k];
        const float phi = phases[k] * 6.2831855f;
        // Harmonic k + 1 goes to the pair at 2 * (k + 1); pair 0, the constant part, stays zero.
        // Phase 0 gives (0, -m * m), a sine, and phase 0.25 gives (m * m, 0), a cosine.
        out[2 * (k + 1)] = m * m * std::sin(phi);
        out[2 * (k + 1) + 1] = -m * m * std::cos(phi);
    }
    const bool keepSpectrum = final && BandLimitedAnalysis;
    if (keepSpectrum)
    {
        // Taken before the inverse transform, which replaces the spectrum in out with samples.
        BandLimitedSpectrum.resize(size_t(N));
        std::copy(out, out + N, BandLimitedSpectrum.begin());
    }
    {
        NOscillatorFFTTemp fft;
        fft.Transform().Inverse(out);
    }
    float peak = 0.0f;
    for (int i = 0; i < N; ++i)
        peak = std::max(peak, std::fabs(out[i]));
    // With Normalize the peak becomes 1 unless the cycle is practically silent. Otherwise the gain
    // is a fixed 4096, reduced only where the peak would pass 1: a peak of 1/8192 ends at 0.5, a
    // peak of 0.001 gets gain 1000 and ends at 1.
    float gain = 1.0f;
    if (Normalize)
        gain = peak > 1e-10f ? 1.0f / peak : 1.0f;
    else
        gain = 4096.0f * peak > 1.0f ? 1.0f / peak : 4096.0f;
    if (Invert)
        gain = -gain;
    for (int i = 0; i < N; ++i)
        out[i] *= gain;
    if (keepSpectrum && HighFrequency)
        for (float& v : BandLimitedSpectrum)
            v *= gain;
}

// The same seed gives the same result only while the order of the random draws is kept: the
// fundamental, then phase and level for each further harmonic, then the noise. All H harmonics are
// drawn whatever Count is, so changing Count does not alter the others.
void NOscillator::HarmonicGenerator(ParameterSetHarmonics& set)
{
    Guard guard(*lock, 1);
    NSettingsHarmonics& sh = SettingsHarmonics;
    double w = 1.0;
    // w is the generator's share against the analysed sample. SampleRatio 0.25 gives w = 0.75;
    // without a sample the ratio is ignored and w stays 1.
    if (sh.SampleAvailable)
    {
        set.magnitudes = sh.SampleMagnitudes.Read();
        set.phases = sh.SamplePhases.Read();
        w = 1.0 - set.SampleRatio;
    }
    GeneratorRandom random(sh.Seed);
    if (std::fabs(w) >= 1e-10)
    {
        double G[H];
        // Sets how many harmonics survive the clamp on a. Fullness 1 gives the range 0..1, so
        // levels are evenly spread; Fullness 0 gives -1000..201, so about 83% of the draws end at
        // 0 and nearly all others at 1.
        const double q = std::pow(1.0 - set.Fullness, 10.0);
        const double lo = -1000.0 * q, hi = 200.0 * q + 1.0;
        G[0] = set.FundamentalMinimum + (1.0 - set.FundamentalMinimum) * random.Next();
        set.phases[0] = static_cast<float>(set.phases[0] * (1.0 - w));
        const double Hm = set.Harmonicity, S = set.Slope;
        for (int h = 2; h <= H; ++h)
        {
            const int k = h - 1;
            set.phases[k] = static_cast<float>(w * random.Next() + (1.0 - w) * set.phases[k]);
            // Distance from the fundamental in semitones, rated by the nearest semitone less a
            // penalty for being out of tune. h = 3 gives 19.02, entry 7 and base 0.8 - 0.0015; h =
            // 7 gives 33.69, entry 10 and 0.45 - 0.39 = 0.06.
            const double c = 12.0 * std::log2(static_cast<double>(h));
            const double i = std::nearbyint(c);
            const double d = c - i;
            const double base = std::max(0.0, kSemitoneHarmonicity[static_cast<int>(i) % 12] - 4.0 * d * d);
            // The four branches meet at their borders: Hm = 0 gives 1 for every harmonic, 0.5
            // gives base and -0.5 gives 1 - base. Beyond that the exponent grows from 1 to 5 at
            // either end, which sharpens the selection.
            double v;
            if (Hm >= 0.5)
                v = std::pow(base, 8.0 * Hm - 3.0);
            else if (Hm >= 0.0)
                v = (1.0 - 2.0 * Hm) + 2.0 * Hm * base;
            else if (Hm > -0.5)
                v = 1.0 + 2.0 * Hm * base;
            else
                v = std::pow(1.0 - base, -3.0 - 8.0 * Hm);
            const double a = std::clamp(lo + random.Next() * (hi - lo), 0.0, 1.0);
            const double t = k / 256.0;
            // Positive S weakens the low harmonics, negative S the high ones, and 0 leaves all at
            // 1. S = 1 at k = 128 gives 0.5^10, about 0.001.
            const double slope = S >= 0.0 ? std::pow(t, 10.0 * S * S) : std::pow(1.0 - t, 10.0 * S * S);
            G[k] = v * a * slope;
        }
        for (int k = 0; k < H; ++k)
            set.magnitudes[k] = static_cast<float>(std::fabs(w - 1.0) < 1e-10 ? G[k]
                                                                              : (1.0 - w) * set.magnitudes[k] + w * G[k]);
    }
    // Scales the largest magnitude to 1, because the thresholds and curves below work on 0..1. A
    // silent set is left alone to avoid dividing by almost zero.
    float peak = 0.0f;
    for (float m : set.magnitudes)
        peak = std::max(peak, m);
    if (peak > 1e-10f)
        for (float& m : set.magnitudes)
            m /= peak;

    PostProcessSettings const& post = set.PostProcess;
    bool ran = false;
    if (std::fabs(post.Sharpen) >= 1e-10)
    {
        ran = true;
        // The exponent runs from 0.25 at Sharpen -1 to 4 at +1, so 0.5 becomes 0.84 or 0.0625
        // while 0 and 1 stay put.
        const double e = std::pow(2.0, 2.0 * post.Sharpen);
        for (float& m : set.magnitudes)
            m = static_cast<float>(std::pow(m, e));
    }
    if (post.Noise > 1e-5)
    {
        ran = true;
        // Starts at 1 so that noise leaves the fundamental untouched.
        for (int k = 1; k < H; ++k)
            set.magnitudes[k] =
                static_cast<float>(std::clamp(set.magnitudes[k] + post.Noise * (2.0 * random.Next() - 1.0), 0.0, 1.0));
    }
    if (post.Clean > 1e-5)
    {
        ran = true;
        // Magnitudes from 0.9 * x to x ramp from 0 up to x, which avoids a jump at the threshold.
        // With x = 0.5, 0.44 becomes 0, 0.475 about 0.25, and 0.5 stays.
        const double x = post.Clean;
        for (float& m : set.magnitudes)
        {
            if (m < 0.9 * x)
                m = 0.0f;
            else if (m < x)
                m = static_cast<float>((m - 0.9 * x) * 9.999998);
        }
    }
    if (post.Compress > 1e-5)
    {
        ran = true;
        // Two straight lines through (0, 0), (c, 1 - c) and (1, 1). Compress 0.5 gives c = 0.2505,
        // which lifts 0.2505 to 0.7495; for Compress in 0..1, c stays within 0.001..0.5 and
        // neither divisor reaches zero.
        const double c = 0.5 - 0.499 * post.Compress;
        for (float& m : set.magnitudes)
            m = static_cast<float>(m < c ? m * (1.0 - c) / c : (1.0 - c) + (m - c) * c / (1.0 - c));
    }
    if (post.Harmonize > 1e-5)
    {
        ran = true;
        const double x = post.Harmonize;
        // Each harmonic adds a decaying copy to its octaves: with x = 0.5, a fundamental of 1 adds
        // 0.5 to harmonic 2, 0.25 to 4 and 0.125 to 8. Going downwards means a source is read
        // before lower harmonics have added to it.
        for (int k = 127; k >= 0; --k)
        {
            double m = set.magnitudes[k];
            if (m < 1e-5)
                continue;
            int j = 2 * k + 2;
            do
            {
                m *= x;
                set.magnitudes[j - 1] = static_cast<float>(set.magnitudes[j - 1] + m);
                // Ends the run after harmonic 256 at the latest; with x = 1 the copy never decays,
                // so this is the only exit.
                if (j > 128)
                    break;
                j *= 2;
            } while (m >= 1e-5);
        }
    }
    if (ran)
        for (float& m : set.magnitudes)
            m = std::clamp(m, 0.0f, 1.0f);
}

// Changes parameters only; the magnitudes follow when HarmonicGenerator runs. An amount of 1 draws
// everything afresh, including the seed, while a smaller one shifts each value by at most that
// amount and keeps the seed.
void NOscillator::RandomizeHarmonicGenerator(double amount)
{
    ParameterSetHarmonics& s = editedHarmonics;
    PostProcessSettings& p = s.PostProcess;
    if (amount >= 0.9999999999)
    {
        // The root favours high values: u = 0.25 already gives 0, so three draws in four are
        // positive. The square used for Slope does the opposite.
        s.Harmonicity = 2.0 * std::sqrt(GlobalUniform()) - 1.0;
        const double u = GlobalUniform();
        s.Slope = 2.0 * u * u - 1.0;
        s.Fullness = GlobalUniform();
        s.FundamentalMinimum = std::sqrt(GlobalUniform());
        const uint32_t seed = NRandT<NRandBase, unsigned int>::Global.Get();
        SettingsHarmonics.Seed = seed == 0xFFFFFFFFu ? 0 : seed;
        p.Sharpen = GlobalUniform() > 0.5 ? -1.0 : 2.0 * GlobalUniform() - 1.0;
        // Each of these is switched off in about half of the draws.
        for (double* v : {&p.Noise, &p.Clean, &p.Compress, &p.Harmonize, &s.SampleRatio})
            *v = GlobalUniform() > 0.5 ? 0.0 : GlobalUniform();
        return;
    }
    struct Range
    {
        double* value;
        double lo;
    } ranges[] = {{&s.Harmonicity, -1.0}, {&s.Slope, -1.0},   {&s.Fullness, 0.0}, {&s.FundamentalMinimum, 0.0},
                  {&p.Sharpen, -1.0},     {&p.Noise, 0.0},    {&p.Clean, 0.0},    {&p.Compress, 0.0},
                  {&p.Harmonize, 0.0},    {&s.SampleRatio, 0.0}};
    for (auto& r : ranges)
        *r.value = std::clamp(*r.value + amount * (2.0 * GlobalUniform() - 1.0), r.lo, 1.0);
}

// Expects N samples in buffer. The lock covers the analysis and the mode change and is released
// before the two initialising calls.
void NOscillator::ConvertBufferToHarmonics(float const* buffer, NArray<float, kMaxHarmonics, 0>& magnitudes,
                                           NArray<float, kMaxHarmonics, 0>& phases)
{
    {
        Guard guard(*lock, 1);
        NOscillatorFFTTemp fft;
        float* X = fft.Data();
        // The transform works in place, so the caller's const buffer is copied first.
        std::copy(buffer, buffer + N, X);
        fft.Transform().Forward(X);
        double M[H], P[H];
        for (int k = 1; k <= H; ++k)
        {
            const double re = X[2 * k], im = X[2 * k + 1];
            M[k - 1] = std::hypot(re, im);
            P[k - 1] = std::atan2(im, re);
        }
        if (!Normalize)
            for (double& m : M)
                m = std::clamp(m / 4096.0, 0.0, 1.0);
        else
        {
            const double lo = *std::min_element(M, M + H), hi = *std::max_element(M, M + H);
            if (hi - lo >= 1e-10)
                for (double& m : M)
                    m = (m - lo) / (hi - lo);
        }
        for (int k = 0; k < H; ++k)
        {
            // The root undoes the squaring in RenderHarmonics.
            const double r = std::sqrt(M[k]);
            magnitudes[k] = static_cast<float>(r);
            double phase = 0.0;
            if (r > 0.001)
            {
                // Inverse of the layout in RenderHarmonics: phase 0 was stored as angle -pi/2, and
                // -pi/2 + 2.5 pi = 2 pi, which wraps to 0. The extra full turn keeps the argument
                // of fmod positive.
                phase = std::fmod(P[k] + 2.5 * M_PI, 2.0 * M_PI) / (2.0 * M_PI);
                // Rounding can leave a phase of 0 just under a full cycle; it is folded back.
                if (phase >= 0.99999)
                    phase = 0.0;
            }
            phases[k] = static_cast<float>(phase);
        }
        mode = NOscillatorMode::kHarmonics;
        SettingsHarmonics.Count = H;
    }
    InitializeByEdited();
    Initialize();
}

void NOscillator::ConvertShapeToHarmonics()
{
    if (mode != NOscillatorMode::kNormal)
        return;
    std::vector<float> copy(table, table + N);
    ConvertBufferToHarmonics(copy.data(), editedHarmonics.magnitudes.Write(), editedHarmonics.phases.Write());
    InitializeByEdited();
    mode = NOscillatorMode::kHarmonics;
    Initialize();
}

void NOscillator::LoadCustomSample(float const* frames, int length)
{
    if (length < 1 || frames == nullptr)
        throw NException(NStringT<60>(), NStringT<60>("The specified sample is empty."), 0);
    // Sized for the longer of input and result because the resize happens in place.
    std::vector<float> resampled(std::max(length, N));
    std::copy(frames, frames + length, resampled.begin());
    NInterpolation::ResizeBuffer(resampled.data(), length, N);
    float peak = 0.0f;
    for (int i = 0; i < N; ++i)
    {
        // Cleared before the peak is taken, as one infinite value would scale all the others to
        // zero.
        if (!std::isfinite(resampled[i]))
            resampled[i] = 0.0f;
        peak = std::max(peak, std::fabs(resampled[i]));
    }
    // Only attenuates: a peak of 4 gives 0.25, a peak of 0.5 is kept.
    const float scale = peak > 1.0f ? 1.0f / peak : 1.0f;
    for (int i = 0; i < N; ++i)
        settings.CustomSample[i] = resampled[i] * scale;
    settings.CustomSampleLoaded = true;
    GeneratorPending = false;
    OnChange.ExecuteImmediately(NOnNotifyParams(this, 0));
}

// Lowers the flag only; the stored samples stay in settings.
void NOscillator::ClearCustomSample()
{
    settings.CustomSampleLoaded = false;
    GeneratorPending = false;
    OnChange.ExecuteImmediately(NOnNotifyParams(this, 0));
}

// The order matters: the generator reads the parameters just drawn, and InitializeByEdited follows
// once the new harmonics are in editedHarmonics.
void NOscillator::RandomizeUsingPresets()
{
    if (mode != NOscillatorMode::kHarmonics)
        return;
    RandomizeHarmonicGenerator(1.0);
    HarmonicGenerator(editedHarmonics);
    InitializeByEdited();
}
