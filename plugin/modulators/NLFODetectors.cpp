/*
 * Turns a block of audio into one number the modulator can use: a level left in FollowerLevel or a
 * pitch left in LastPitch. InitializeDetector builds the shared Dynamics object and copies the
 * user's settings into it; ProcessDetector then band-passes the channels, merges them into one
 * level curve and runs that through a follower and a delay. On the way PerformLevelModulation may
 * bend the curve towards the detected pitch or the transients. The buffers are sized once in
 * Initialize, so the block functions work inside that capacity.
 */
#include <algorithm>
#include <cmath>

#include "plugin/modulators/NLFO.h"

namespace
{
// Doubles from 1 until n is reached: 64 stays 64, 65 gives 128, and zero or a negative n gives 1.
// The stop at 2^24 keeps the doubling from overflowing, so a larger n gets a result smaller than
// itself.
int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n && p < (1 << 24))
        p *= 2;
    return p;
}
} // namespace

NAudioPlugin::NLFO::NLFODynamics::NLFODynamics(NAudioPlugin& plugin)
{
    Initialize(plugin);
}

// Adds and removes at the end only, so the remaining channels keep their filter history. At least
// one state stays, which the channel clamp in ProcessDetector needs. New states are merely
// constructed here; both callers run InitializeState over the list afterwards.
void NAudioPlugin::NLFO::NLFODynamics::ResizeStates(int channels)
{
    channels = channels < 1 ? 1 : channels;
    while (int(states.size()) > channels)
        states.pop_back();
    while (int(states.size()) < channels)
        states.push_back(std::make_unique<State>());
}

void NAudioPlugin::NLFO::NLFODynamics::Initialize(NAudioPlugin& plugin)
{
    double const rate = plugin.processingSampleRate;
    follower.ResetState(followerState);
    follower.synchronizer = nullptr;
    sampleRate = rate;
    Reset(rate);
    int const channels = plugin.channelCount;
    ResizeStates(channels);
    for (auto& st : states)
    {
        InitializeState(*st);
        ResetState(*st);
    }
    transient.transientTime = 0.05;
    transient.Prepare(rate);
    // Every buffer holds the largest block the pipeline hands the modulators.
    int const factor = plugin.maxOversamplingFactor > 0 ? plugin.maxOversamplingFactor : 1;
    // A block of 1000 samples at factor 4 needs 4000 and gets 4096; tiny blocks still get 64.
    capacity = NextPowerOfTwo(std::max(plugin.maxBlockSize * factor, 64));
    levels.assign(size_t(capacity), 0.0f);
    transients.assign(size_t(capacity), 0.0f);
    // One flat buffer for all channels: channel c starts at c * capacity.
    filtered.assign(size_t(capacity) * size_t(channels < 1 ? 1 : channels), 0.0f);
    // Differs from any non-negative band setting, so the first ProcessDetector call designs the
    // filters.
    bandMin = bandMax = bandQ = -1.0;
}

// Modes 0 and 3 do not create Dynamics, but an existing one is refreshed in every mode. Mode 2
// takes its times from the envelope settings, the others from the follower settings.
void NAudioPlugin::NLFO::InitializeDetector()
{
    if (!HasAudioInput())
        return;
    if (!Dynamics)
    {
        if (Mode == 0 || Mode == 3)
            return;
        Dynamics = std::make_unique<NLFODynamics>(*owner);
    }
    NLFODynamics& d = *Dynamics;
    double const rate = owner->processingSampleRate;
    bool const envelope = Mode == 2;
    NDynamicsProcessorFollower::Settings& s = d.followerSettings;
    s.SampleRate = rate;
    if (envelope)
    {
        NLFOEnvelopeSettings& e = EnvelopeSettings;
        s.Attack = *e.Attack.value.value;
        s.Release = *e.Release.value.value;
        s.RMSLength = *e.RMSLength.value.value;
        s.PeakHold = *e.Hold.value.value;
        s.ReleaseTimeMode = NReleaseTimeProcessorMode::Enum(std::clamp(int(e.ReleaseTimeMode), 0, 5));
    }
    else
    {
        NLFOFollowerSettings& f = FollowerSettings;
        s.Attack = *f.Attack.value.value;
        s.Release = *f.Release.value.value;
        s.RMSLength = *f.RMSLength.value.value;
        s.PeakHold = *f.Hold.value.value;
        s.ReleaseTimeMode = NReleaseTimeProcessorMode::Enum(std::clamp(int(f.ReleaseTimeMode), 0, 5));
    }
    d.follower.Initialize(s);
    d.follower.InitializeState(d.followerState);
    int delay = 0;
    if (!envelope)
    {
        // Seconds to whole samples, truncated: 0.01 at 48000 gives 480. The bounds keep the cast
        // to int defined, and a NaN fails both tests and gives no delay.
        double const samples = *FollowerSettings.Delay.value.value * rate;
        delay = samples > 0.0 && samples < 1e9 ? int(samples) : 0;
    }
    d.delay.SetCount(delay);
    d.NDynamicsProcessorPreprocessor::Initialize(rate);
    d.ResizeStates(owner->channelCount);
    for (auto& st : d.states)
        d.InitializeState(*st);
    // The channel count may have grown since the buffer was sized; capacity itself does not change
    // here.
    if (int(d.filtered.size()) < d.capacity * int(d.states.size()))
        d.filtered.assign(size_t(d.capacity) * d.states.size(), 0.0f);
}

// Returns the level curve, or null when there is nothing to analyse, in which case FollowerLevel
// keeps its value. With direct set only FollowerLevel is updated and the returned buffer is not
// rewritten.
float* NAudioPlugin::NLFO::ProcessDetector(float** inputs, int count, int channels, bool direct, double bandPassMin,
                                           double bandPassMax, double bandPassQ, bool maximize)
{
    if (count <= 0 || !Dynamics || inputs == nullptr)
        return nullptr;
    NLFODynamics& d = *Dynamics;
    channels = std::clamp(channels, 1, std::min(int(d.states.size()), int(NAudioPlugin::kMaxProcessChannels)));
    // A block longer than the buffers (never from the pipeline) is analysed
    // by its last part.
    if (count > d.capacity)
    {
        // With a capacity of 1024 and a count of 1500, the pointers move on by 476 samples and
        // nothing is copied.
        int const skip = count - d.capacity;
        for (int c = 0; c < channels; ++c)
            d.filteredPointers[c] = inputs[c] + skip;
        inputs = d.filteredPointers;
        count = d.capacity;
    }
    // Band-pass settings changed: the two band limits are designed again.
    if (std::fabs(bandPassMin - d.bandMin) >= 1e-10 || std::fabs(bandPassMax - d.bandMax) >= 1e-10 ||
        std::fabs(bandPassQ - d.bandQ) >= 1e-10)
    {
        // Remembered before the redesign, so the following blocks with equal settings skip it.
        d.bandMin = bandPassMin;
        d.bandMax = bandPassMax;
        d.bandQ = bandPassQ;
        d.highPassFrequency = bandPassMin;
        d.lowPassFrequency = bandPassMax;
        d.highPassQ = bandPassQ;
        d.lowPassQ = bandPassQ;
        d.sideChainFilter = true;
        d.NDynamicsProcessorPreprocessor::Initialize(d.sampleRate);
    }
    float* source[NAudioPlugin::kMaxProcessChannels] = {};
    int const used = std::min(channels, int(NAudioPlugin::kMaxProcessChannels));
    // Only a stage that changes the signal is worth a pass.
    bool const filtering = d.ChangesSignal();
    for (int c = 0; c < used; ++c)
    {
        if (filtering)
        {
            float* out = d.filtered.data() + size_t(c) * size_t(d.capacity);
            d.ProcessSamples(*d.states[size_t(c)], inputs[c], out, count, 1);
            source[c] = out;
        }
        else
            source[c] = inputs[c];
    }
    if (direct)
    {
        // The midpoint between the lowest and highest sample of all channels: -0.2 and 0.6 give
        // 0.2. The sign survives, and the follower and the delay are bypassed.
        float lo = source[0][0], hi = source[0][0];
        for (int c = 0; c < used; ++c)
            for (int i = 0; i < count; ++i)
            {
                lo = std::min(lo, source[c][i]);
                hi = std::max(hi, source[c][i]);
            }
        double const level = (double(lo) + double(hi)) / 2.0;
        FollowerLevel = std::isfinite(level) ? level : 0.0;
        return d.levels.data();
    }
    float* levels = d.levels.data();
    for (int i = 0; i < count; ++i)
    {
        double sum = 0.0;
        for (int c = 0; c < used; ++c)
            sum += double(source[c][i]) * double(source[c][i]);
        float const v = float(sum);
        levels[i] = std::isfinite(v) ? v : 0.0f;
    }
    if (maximize)
    {
        double const threshold = *FollowerSettings.Threshold.value.value;
        for (int i = 0; i < count; ++i)
            levels[i] = double(levels[i]) >= threshold ? 1.0f : 0.0f;
    }
    // Turns the sum of squares into a mean: channels at 0.6 and 0.8 add up to 1.0, which becomes
    // 0.5.
    float const scale = float(1.0 / double(used));
    for (int i = 0; i < count; ++i)
        levels[i] *= scale;
    // True means the transient stage ran, and then the followed and delayed curve is squared
    // below. All stages work in place on levels, so their order matters.
    bool const squared = PerformLevelModulation(inputs, count, levels);
    d.follower.ProcessFollower(d.followerState, levels, count);
    d.delay.ProcessSamples(levels, count);
    if (squared)
        for (int i = 0; i < count; ++i)
            levels[i] = levels[i] * levels[i];
    // The newest sample stands for the whole block; count is at least 1 here.
    double const last = double(levels[count - 1]);
    FollowerLevel = std::isfinite(last) ? last : 0.0;
    return levels;
}

// Pulls the curve towards the squared pitch, then towards the transient signal. Partial amounts
// mix logarithms: a level of 0.01 and a target of 0.25 at amount 0.5 give 0.05. Returns true only
// if the transient stage ran.
bool NAudioPlugin::NLFO::PerformLevelModulation(float** inputs, int count, float* levels)
{
    double const pitchAmount = *PitchModulation.value.value;
    if (pitchAmount != 0.0)
    {
        double const p = ProcessPitchDetector(inputs, count, true);
        if (p >= 0.0)
        {
            if (std::fabs(pitchAmount - 1.0) < 1e-10)
            {
                for (int i = 0; i < count; ++i)
                    levels[i] = float(p * p);
            }
            else
            {
                // The floor keeps the logarithm finite for silence.
                double const target = std::log(std::fmax(0.0001, p * p));
                for (int i = 0; i < count; ++i)
                {
                    double const l = std::log(std::fmax(0.0001, double(levels[i])));
                    levels[i] = float(std::exp((1.0 - pitchAmount) * l + pitchAmount * target));
                }
            }
        }
    }
    double const amount = *TransientModulation.value.value;
    if (amount == 0.0 || !Dynamics)
        return false;
    NLFODynamics& d = *Dynamics;
    // At full amount the transient output replaces the curve directly; otherwise it goes to a side
    // buffer, because the mix still needs the old levels.
    bool const inPlace = std::fabs(amount - 1.0) < 1e-10;
    float* t = inPlace ? levels : d.transients.data();
    switch (TransientMode)
    {
    case 0:
        d.transient.ProcessSamples<1, float>(levels, t, count, 1);
        break;
    case 1:
        d.transient.ProcessSamples<1, float>(levels, t, count, 0);
        break;
    case 2:
        d.transient.ProcessSamples<0, float>(levels, t, count, 1);
        break;
    case 3:
        d.transient.ProcessSamples<0, float>(levels, t, count, 0);
        break;
    default:
        return false;
    }
    // Must precede the mix, which takes the logarithm of levels without a floor of its own.
    for (int i = 0; i < count; ++i)
        levels[i] = std::fmax(levels[i], 0.0001f);
    if (!inPlace)
    {
        for (int i = 0; i < count; ++i)
        {
            double const ti = std::log(std::fmax(double(t[i]), 0.0001));
            double const li = std::log(double(levels[i]));
            levels[i] = float(std::exp((1.0 - amount) * li + amount * ti));
        }
    }
    return true;
}

// Returns the pitch within the user's range, from 0 to 1 when linear, otherwise from -1 to 1.
// Without a detector or a usable pitch the previous result is returned.
double NAudioPlugin::NLFO::ProcessPitchDetector(float** inputs, int count, bool linear)
{
    NLFOPitchSettings& p = PitchSettings;
    if (!p.Detector)
    {
        // Made by the next ProcessUpdate, not on the audio thread.
        PitchRequested = true;
        return p.LastPitch;
    }
    NPitchDetectorFFT& d = *p.Detector;
    // A changed size or accuracy is rebuilt by ProcessUpdate; meanwhile the
    // detector keeps its present form.
    double const threshold = *p.Threshold.value.value;
    d.levelThreshold = threshold * threshold;
    // The limits are stored as base-10 logarithms: 2 means 100 Hz.
    d.lowestFrequency = std::pow(10.0, *p.MinFrequencyRec.value.value);
    d.highestFrequency = std::pow(10.0, *p.MaxFrequencyRec.value.value);
    d.mode = NPitchDetectionMode::Enum(std::clamp(*p.PitchDetectionMode.value.value, 0, 2));
    d.UpdateFrequencyRange();
    double const stabilization = *p.Stabilization.value.value;
    // The derived values are recomputed only when the setting has moved, not on every block.
    if (std::fabs(stabilization - p.preparedStabilization) >= 1e-10)
    {
        p.preparedStabilization = stabilization;
        d.stabilizationTime = stabilization;
        d.UpdateStabilization();
        d.UpdateSpeed();
    }
    double const speed = *p.Speed.value.value;
    if (std::fabs(speed - p.preparedSpeed) >= 1e-10)
    {
        p.preparedSpeed = speed;
        d.speed = speed;
        d.UpdateSpeed();
    }
    // Only the first channel is analysed. With no new audio the last detected pitch still passes
    // through the current settings below.
    if (count > 0 && inputs != nullptr && inputs[0] != nullptr)
        d.Process(inputs[0], count);
    double f = d.detectedPitch;
    // Written as a negation so that NaN is rejected along with anything under 20 Hz.
    if (!(f >= 20.0) || !std::isfinite(f))
        return p.LastPitch;
    if (p.AutoTuneEnable)
    {
        double const s = *p.AutoTuneSpeed.value.value;
        double const depth = *p.AutoTuneDepth.value.value;
        if (std::fabs(s - p.preparedAutoTuneSpeed) >= 1e-10 || std::fabs(depth - p.preparedAutoTuneDepth) >= 1e-10)
        {
            p.preparedAutoTuneSpeed = p.AutoTune.rampSpeed = s;
            p.preparedAutoTuneDepth = p.AutoTune.smoothing = depth;
            p.AutoTune.Initialize();
        }
        // Hertz to note number and back: 440 is 69 and 880 is 81.
        double const note = 69.0 + 12.0 * std::log2(f / 440.0);
        p.AutoTune.ProcessPitch(note, count);
        f = 440.0 * std::exp2((p.AutoTune.outputPitch - 69.0) / 12.0);
    }
    // Everything in octaves: 7 semitones are 0.583, a factor of about 1.498.
    double const shift = double(*p.Shift.ShiftOctaves.value.value) + double(*p.Shift.ShiftSemitones.value.value) / 12.0 +
                         *p.Shift.ShiftCents.value.value / 1200.0;
    f *= std::exp2(shift);
    double lo = *p.MinFrequency.value.value;
    double hi = *p.MaxFrequency.value.value;
    // An empty or reversed range falls back to 20 to 20000 Hz, so the divisions below have a
    // positive span.
    if (hi <= lo + 1e-10)
    {
        lo = std::log10(20.0);
        hi = std::log10(20000.0);
    }
    double out = 0.0;
    if (!linear)
    {
        // Position on a logarithmic scale: 200 Hz in 20 to 20000 is one third of the way, giving
        // about -0.333.
        double const x = (std::log10(f) - lo) / (hi - lo);
        out = 2.0 * std::clamp(x, 0.0, 1.0) - 1.0;
    }
    else
    {
        // Position in plain hertz; the lower limit maps to about 0.0001 and the upper one to about
        // 1.
        double const L = std::pow(10.0, lo);
        double const H = std::fmax(std::pow(10.0, hi), L + 1e-5);
        out = std::clamp((f - L) * 0.9998999834060669 / (H - L) + 9.999999747378752e-05, 0.0, 1.0);
    }
    if (!std::isfinite(out))
        return p.LastPitch;
    p.LastPitch = out;
    return out;
}
