/*
 * Turns a loaded sample into a harmonic spectrum: it detects the pitch, cuts consecutive periods
 * out, sums them resampled to 8192 points and analyses the sum. Input and options come from
 * SettingsHarmonics and the results go back there. The failure exits lie before the first result
 * is written, so they change only the message and SampleAvailable, and an earlier period and
 * spectrum stay in place.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/strings/NLocale.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NUnitText.h"
#include "dsp/generators/NOscillator.h"
#include "dsp/kernels/NInterpolationResize.h"
#include "dsp/spectral/NPitchDetector.h"

namespace
{
constexpr int N = NOscillator::kPoints;

// Holds the synchronizer for its scope, so each early return of the analysis releases it too.
class Guard
{
public:
    explicit Guard(NSynchronizer& s) : sync(s) { sync.Enter(true, 1, false); }
    ~Guard() { sync.Exit(1); }
    Guard(Guard const&) = delete;
    Guard& operator=(Guard const&) = delete;

private:
    NSynchronizer& sync;
};

// The power of two nearest to x: the next one at or above x or half of it, the smaller on a tie.
int NearestPowerOfTwo(double x)
{
    int up = 1;
    // The bound ends the doubling at 2^24 however large x is. For 3763 it stops at 4096, which is
    // nearer than 2048 and is returned.
    while (up < x && up < (1 << 24))
        up <<= 1;
    const int down = up / 2;
    // down is 0 for x up to 1; the first test keeps that from being returned as a size.
    if (down >= 1 && x - down <= up - x)
        return down;
    return up;
}
} // namespace

void NOscillator::HarmonicGeneratorAnalyzeSample()
{
    Guard guard(*lock);
    NSettingsHarmonics& sh = SettingsHarmonics;
    std::vector<float> const& x = sh.Sample;
    const int L = static_cast<int>(std::min<size_t>(x.size(), 0x7FFFFFFF));
    const double R = sh.SampleRate;
    auto fail = [&sh](char const* message) {
        sh.AnalysisMessage = NStringT<60>(message);
        sh.SampleAvailable = false;
    };
    if (L < N)
    {
        fail("Sample was not loaded or is too short.");
        return;
    }
    double position = std::isfinite(sh.SamplePosition) ? sh.SamplePosition : 0.0;
    long long start = static_cast<long long>(std::clamp(position, 0.0, 1.0) * L);
    // Keeps 16384 samples after the start where the sample has them: of 20000 samples, position
    // 0.9 gives 18000, pulled back to 3616. Shorter samples start at 0.
    start = std::max(0LL, std::min(start, static_cast<long long>(L) - 16384));

    NPitchDetectorFFT detector;
    detector.NAudioFFTReader::overlap = 0.5;
    double f = -1.0;
    if (R >= 1.0)
    {
        detector.sampleRate = R;
        detector.NAudioFFTReader::fftSize = NearestPowerOfTwo(std::nearbyint(0.08533333333333333 * R));
        detector.Actualise();
        const long long remaining = L - start;
        // About one second is fed, at least 8192 samples at low rates, but no more than remain.
        const long long feed = std::min(remaining, std::max<long long>(std::llround(R), N));
        detector.NAudioFFTReader::Process(x.data() + start, static_cast<int>(feed));
        f = detector.detectedPitch;
    }
    // Written as a negation so that NaN fails as well as the -1 left by a rate below 1.
    if (!(f > 10.0))
    {
        fail("Unable to detect the sample pitch.");
        return;
    }

    const int P = static_cast<int>(std::min(R / f, static_cast<double>(N)));
    // Without an upward zero crossing z stays at L, which skips the loop and ends in the failure
    // for zero periods.
    long long z = L;
    for (long long i = start; i + 1 < L; ++i)
        if (x[i] < 0.0f && x[i + 1] >= 0.0f)
        {
            z = i + 1;
            break;
        }
    std::vector<double> accumulator(N, 0.0);
    std::vector<float> period(N), scratch;
    double a = std::isfinite(sh.SampleAveraging) ? sh.SampleAveraging : 1.0;
    int periods = 0;
    long long len = 0;
    // SampleAveraging is a number of periods whose fraction weights the last one: 2.5 gives 1, 1
    // and 0.5. A remainder of 0.1 or less is dropped.
    while (a > 0.1 && z < L)
    {
        const float v = x[z];
        // The search for the next rise through v begins two samples before the estimated length,
        // to catch slightly shorter periods, and at least one past z, so the loop always advances.
        long long e = std::max(z + P - 2, z + 1);
        while (e < L && !(x[e - 1] < v && v <= x[e]))
            ++e;
        if (e >= L)
            break;
        len = e - z;
        float const* source = x.data() + z;
        switch (sh.DetectionMode)
        {
        case NHarmonicDetectionMode::kQuick:
            // Resampled from the whole span, however long the period is.
            scratch.assign(source, source + len);
            // The resize works in place, so a short period needs room for all 8192 results.
            scratch.resize(std::max<size_t>(scratch.size(), N));
            NInterpolation::ResizeBuffer(scratch.data(), static_cast<int>(len), N);
            std::copy(scratch.begin(), scratch.begin() + N, period.begin());
            break;
        case NHarmonicDetectionMode::kAccurateByDetection:
            NInterpolation::ResizeBufferPeriodic(source, static_cast<int>(len), period.data(), N,
                                                 (static_cast<double>(len) - 1.0 + v) / 8191.0, 0);
            break;
        default:
            NInterpolation::ResizeBufferPeriodic(source, static_cast<int>(len), period.data(), N, (R / f) / 8191.0, 0);
            break;
        }
        const double weight = a >= 1.0 ? 1.0 : a;
        for (int i = 0; i < N; ++i)
            accumulator[i] += weight * period[i];
        a -= 1.0;
        ++periods;
        z = e;
    }
    if (periods == 0)
    {
        fail("Unable to detect the sample pitch.");
        return;
    }

    double peak = 0.0;
    for (double s : accumulator)
        peak = std::max(peak, std::fabs(s));
    // Scaling to a peak of 1 also cancels the summed weights; a nearly silent sum keeps its level,
    // which avoids dividing by zero.
    const double scale = peak > 0.0001 ? 1.0 / peak : 1.0;
    sh.SamplePeriod.resize(N);
    for (int i = 0; i < N; ++i)
        sh.SamplePeriod[i] = static_cast<float>(accumulator[i] * scale);
    ConvertBufferToHarmonics(sh.SamplePeriod.data(), sh.SampleMagnitudes.Write(), sh.SamplePhases.Write());

    // len is that of the last period added, so the analyzed time is an estimate: that length times
    // the count.
    sh.AnalysisMessage = NStringT<60>::Format("Sample was analyzed successfully.\nDetected pitch {0} Hz ({4}), length "
                                              "of a period {1} samples ({2}), analyzed {3}")
                             .arg(f)
                             .arg(static_cast<long long>(len))
                             .arg(Locale.TimeToStringMS(len / R))
                             .arg(Locale.TimeToStringMS(static_cast<double>(len) * periods / R))
                             .arg(NFREQUENCYTOSTRINGASNOTEWITHCENTS(f));
    sh.SampleAvailable = true;
}
