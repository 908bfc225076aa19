/*
 * Connects the pitch detector to its settings, an audio feed and a readable note. Initialize sizes
 * the FFT for the sample rate and prepares the detector, TryFeed passes blocks to it, and GetState
 * turns the detected pitch into a note and deviation. One lock guards the detector: the feed gives
 * up when it is busy, the other callers wait.
 */
#include "dsp/spectral/NTuner.h"

#include <algorithm>
#include <cmath>

#include "base/strings/NUnitText.h"

namespace
{
// Holds the tuner's lock for a scope on a thread that may wait (never the audio thread).
class WaitingLock
{
public:
    explicit WaitingLock(NLock& lock_) noexcept : held(lock_) { held.Enter(true, 1, false); }
    ~WaitingLock() { held.Exit(1); }
    WaitingLock(WaitingLock const&) = delete;
    WaitingLock& operator=(WaitingLock const&) = delete;

private:
    NLock& held;
};
} // namespace

NTuner::NTuner()
{
    // Zero differs from an ordinary FFT size, so the first Initialize runs Actualise.
    NAudioFFTReader::fftSize = 0;
    NAudioFFTReader::overlap = 0.8;
    stabilizationTime = 0.1;
    speed = 0.75;
    levelThreshold = 0.001;
    harmonicCount = 8;
    mode = NPitchDetectionMode::kRobust;
    lowestFrequency = 20.0;
    highestFrequency = 1000.0;
}

NTuner::~NTuner() = default;

void NTuner::Initialize(double rate)
{
    // Written as a negation so that NaN is rejected too.
    if (!(rate >= 1.0))
        return;
    WaitingLock const hold(lock);
    double const points = settings->HighAccuracy ? 4096.0 : 16384.0;
    // The point count is meant for 48 kHz and scales with the rate, which keeps the time span
    // similar: 16384 points become 32768 at 96 kHz.
    int const size = int(NNearestPowerOfTwo(std::lround(rate / 48000.0 * points)));
    if (size != NAudioFFTReader::fftSize)
    {
        NAudioFFTReader::fftSize = size;
        NAudioFFTReader::Actualise();
    }
    ApplySettings();
    InitializePitchDetector(NAudioFFTReader::overlap, rate, size);
    NAudioFFTReader::Reset();
    samplesFed = 0;
}

bool NTuner::TryFeed(float const* samples, int n) noexcept
{
    if (!lock.Enter(false, 1, false))
    {
        ++skippedBlocks;
        return false;
    }
    if (samples != nullptr && n > 0)
    {
        // A null or empty block skips this but still returns true.
        Process(samples, n);
        samplesFed += n;
    }
    lock.Exit(1);
    return true;
}

bool NTuner::GetState(double& frequency, double& deviation, NStringT<60>& note)
{
    double f;
    {
        WaitingLock const hold(lock);
        // Only the pitch is copied under the lock; the note text is made after its release, which
        // shortens the time in which a feed could be refused.
        f = detectedPitch;
    }
    frequency = f;
    if (!(f > 0.0) || !std::isfinite(f))
        return false;
    NoteOf(f, settings->BaseFrequency, deviation, note);
    return true;
}

void NTuner::NoteOf(double frequency, double baseFrequency, double& deviation, NStringT<60>& note)
{
    // 1200 + the MIDI note number, so the octave's integer division never meets a negative.
    double const x = 17.31234049066756 * std::log(frequency / baseFrequency) + 1269.0;
    if (!std::isfinite(x))
    {
        deviation = 0.0;
        note = NStringT<60>();
        return;
    }
    int const n = NRoundToInt32(x);
    // In semitones: 450 Hz against 440 Hz gives x = 1269.39, so note 69 and a deviation of 0.39.
    deviation = x - double(n);
    note = NNoteToString(n - 1200);
}

void NTuner::ApplySettings() noexcept
{
    // Initialize already holds this lock when it calls here, so the lock has to admit its owner
    // again.
    WaitingLock const hold(lock);
    NTunerSettings const& s = *settings;
    lowestFrequency = s.MinFrequency;
    highestFrequency = s.MaxFrequency;
    UpdateFrequencyRange();
    if (std::fabs(stabilizationTime - s.Stabilization) >= 1e-10)
    {
        stabilizationTime = s.Stabilization;
        UpdateStabilization();
        // The slew step scales with the stabilisation frames.
        UpdateSpeed();
    }
    // Clamped before the cast so that a stored number outside the range still becomes a listed
    // mode.
    mode = NPitchDetectionMode::Enum(
        std::clamp(s.PitchDetectionMode, int32_t(0), int32_t(NPitchDetectionMode::KeywordCount - 1)));
}
