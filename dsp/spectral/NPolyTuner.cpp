#include "dsp/spectral/NPolyTuner.h"

#include <algorithm>
#include <cmath>

#include "dsp/spectral/NSpectralUtils.h"

namespace
{
// One semitone either side of a harmonic's ideal frequency.
constexpr double kWindowLow = 0.943874313;
constexpr double kWindowHigh = 1.059463094;
// The largest peak of a frame below this (in FFT magnitude units) counts as silence.
constexpr double kSilentPeak = 10.0;
// Two consecutive sounding frames must agree this closely (semitones) to be shown.
constexpr double kAgreement = 0.1;

// At most 11 values: an insertion sort, in place, no scratch.
void SortAscending(double* v, int n) noexcept
{
    for (int i = 1; i < n; ++i)
    {
        double const x = v[i];
        int j = i;
        for (; j > 0 && v[j - 1] > x; --j)
            v[j] = v[j - 1];
        v[j] = x;
    }
}

struct Candidate
{
    double frequency;
    double level;
    bool used;
};

// What one slot's search works on: the candidates of the frame and the record's limits.
struct SlotSearch
{
    Candidate const* candidates;
    int count;
    int harmonics;
    double maxDeviation;
    double minSum;
};

// The candidate nearest to t among those up to and including the first above t; a used one's
// distance counts double, and the earlier one stays on a tie.
int NearestTo(SlotSearch const& s, double t) noexcept
{
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < s.count; ++i)
    {
        double const f = s.candidates[i].frequency;
        double const d = std::fabs(f - t) * (s.candidates[i].used ? 2.0 : 1.0);
        if (best < 0 || d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
        if (f > t)
            break;
    }
    return best;
}

// Tries candidate c as harmonic r of a note: the matched candidate of every harmonic 1..H in
// matched[k - 1], the summed relative error in error. False when a harmonic is missing or the
// levels are too weak.
bool TryAnchor(SlotSearch const& s, int c, int r, int* matched, double& error) noexcept
{
    double const fc = s.candidates[c].frequency;
    double sum = s.candidates[c].level;
    error = 0.0;
    for (int k = 1; k <= s.harmonics; ++k)
    {
        if (k == r)
        {
            matched[k - 1] = c;
            continue;
        }
        double const t = fc * double(k) / double(r);
        int const m = NearestTo(s, t);
        if (m < 0)
            return false;
        double const distance = std::fabs(s.candidates[m].frequency - t);
        if (distance >= s.maxDeviation * t)
            return false;
        error += distance / t;
        sum += s.candidates[m].level;
        matched[k - 1] = m;
    }
    return sum >= s.minSum;
}

// The best anchor in [low, high) (unused ones only unless withUsed), its harmonics in best.
bool FindAnchor(SlotSearch const& s, double low, double high, int r, bool withUsed, int* best) noexcept
{
    int matched[NTunerSettings::kMaxHarmonics + 1];
    double bestError = 0.0;
    bool found = false;
    for (int c = 0; c < s.count; ++c)
    {
        double const f = s.candidates[c].frequency;
        if (f >= high)
            break;
        if (f < low || (!withUsed && s.candidates[c].used))
            continue;
        double error = 0.0;
        if (TryAnchor(s, c, r, matched, error) && (!found || error < bestError))
        {
            found = true;
            bestError = error;
            std::copy(matched, matched + s.harmonics, best);
        }
    }
    return found;
}
} // namespace

NPolyTuner::NPolyTuner()
{
    overlap = 0.875;
    for (int s = 0; s < kSlots; ++s)
    {
        frequencies[s].store(-1.0, std::memory_order_relaxed);
        deviations[s].store(0.0, std::memory_order_relaxed);
        present[s].store(false, std::memory_order_relaxed);
    }
    UpdateFrequencies();
}

NPolyTuner::~NPolyTuner() = default;

void NPolyTuner::Initialize(double rate)
{
    if (!(rate >= 1.0))
        return;
    sampleRate = rate;
    int const size = int(NNearestPowerOfTwo(std::lround(rate * 0.3413333333333333)));
    if (size != fftSize)
    {
        fftSize = size;
        Actualise();
    }
    Actualise();
    Reset();
    transformer.lowestFrequency = 20.0;
    transformer.highestFrequency = 20000.0;
    transformer.Initialize(overlap, rate, size);
    // Room for every peak a frame can hold, so the audio thread never grows the list.
    peaks.assign(size_t(std::max(size / 2, 1)), 0);
    peakCount = 0;
    samplesFed = 0;
}

void NPolyTuner::UpdateFrequencies()
{
    double const base = settings->BaseFrequency;
    for (int s = 0; s < kSlots; ++s)
    {
        int32_t const note = settings->Note[s];
        frequencies[s].store(note < 0 ? -1.0 : base * std::exp2((double(note) - 69.0) / 12.0),
                             std::memory_order_relaxed);
    }
}

void NPolyTuner::Feed(float const* samples, int n) noexcept
{
    if (samples == nullptr || n <= 0)
        return;
    Process(samples, n);
    samplesFed += n;
}

void NPolyTuner::ProcessFFT(int N, float* spectrum)
{
    int const half = N / 2;
    auto clearPresent = [this] {
        for (auto& p : present)
            p.store(false, std::memory_order_relaxed);
    };
    if (half < 1 || int(transformer.magnitudes.size()) < half || int(peaks.size()) < half || transformer.fftSize != N)
        return;
    transformer.ProcessFFTBinAnalysis(spectrum, 0, half);
    float const* magnitude = transformer.magnitudes.data();
    double const* binFrequency = transformer.binFrequencies.data();

    peakCount = NSpectralUtils::DetectPeaks<float>(magnitude, half, peaks.data(), nullptr, half);
    if (peakCount < 1)
    {
        clearPresent();
        return;
    }
    double largest = 0.0;
    for (int i = 0; i < peakCount; ++i)
        largest = std::max(largest, double(magnitude[peaks[size_t(i)]]));
    if (largest < kSilentPeak)
    {
        clearPresent();
        return;
    }

    NTunerSettings const& record = *settings;
    // Clamped again here: the arrays below hold 12 entries whatever was written to the field.
    int const H = NTunerSettings::ClampHarmonicCount(record.HarmonicCount.load(std::memory_order_relaxed));
    double const threshold = record.LevelThreshold.load(std::memory_order_relaxed) * largest;

    Candidate candidates[kMaxCandidates];
    int count = 0;
    for (int i = 0; i < peakCount && count < kMaxCandidates; ++i)
    {
        int const bin = peaks[size_t(i)];
        double const m = magnitude[bin];
        if (m >= threshold)
            candidates[count++] = {binFrequency[bin], std::max(m / largest, 1e-10), false};
    }
    if (count < H)
    {
        clearPresent();
        return;
    }

    SlotSearch const search{candidates, count, H, record.MaxHarmonicDeviation.load(std::memory_order_relaxed),
                            record.MinAverageLevel.load(std::memory_order_relaxed) * H};
    for (int s = 0; s < kSlots; ++s)
    {
        double const F = frequencies[s].load(std::memory_order_relaxed);
        if (!(F > 0.0))
            continue;
        // The low strings are found by their fundamental, the others by harmonic H.
        int const r = s < 3 ? 1 : H;
        double const low = kWindowLow * r * F, high = kWindowHigh * r * F;
        int matched[NTunerSettings::kMaxHarmonics + 1];
        if (!FindAnchor(search, low, high, r, false, matched) && !FindAnchor(search, low, high, r, true, matched))
        {
            present[s].store(false, std::memory_order_relaxed);
            continue;
        }
        present[s].store(true, std::memory_order_relaxed);
        double estimates[NTunerSettings::kMaxHarmonics + 1];
        for (int k = 1; k <= H; ++k)
            estimates[k - 1] = 12.0 * std::log2(candidates[matched[k - 1]].frequency / (double(k) * F));
        SortAscending(estimates, H);
        // The upper median; with one harmonic its only estimate.
        double const m = estimates[std::min((H + 1) / 2, H - 1)];
        if (std::fabs(m - previous[s]) < kAgreement)
            deviations[s].store(m, std::memory_order_relaxed);
        previous[s] = m;
        for (int k = 0; k < H; ++k)
            candidates[matched[k]].used = true;
    }
}
