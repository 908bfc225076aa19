/*
 * Runs a set of feedback comb filters, the taps, in parallel branches or in series. For each
 * enabled tap ProcessTap reads a delay line, filters, pans and limits the delayed sample, mixes it
 * with the input and writes the sum back into the line. Lines are sized for the tuning in use: a
 * block that needs a longer delay plays the longest one held and posts its wish in askedDelay, and
 * the main thread grows the line under exclusive locks. SetupBasicPlugin makes lines, states and
 * scratch before blocks run; AnyChangeNotify only designs the loop filters.
 */
#include "modules/building_blocks/comb/NCombPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/kernels/NBlockPieces.h"
#include "modules/building_blocks/NBuildingBlocks.h"

namespace
{
constexpr double kButterworthQ = 0.7071067811865476;
// ln(2)/12, one semitone as a natural exponent: a shift of 12 gives exp(0.6931) = 2, an octave up.
constexpr double kLn2Over12 = 0.057762265046662105;
// -0.05 dB in single precision: the limiter's threshold.
constexpr double kLimiterThreshold = 0.9942600727081299;

// Ring sizes have to be powers of two because positions wrap with a mask of count - 1. 100 gives
// 128, and anything up to 1 gives 1. n must not exceed 2^30, or p would overflow.
int PowerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// Joins a name or key with its tap suffix; text beyond 63 characters is cut off by snprintf.
NStringT<60> Text(char const* base, char const* suffix)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%s", base, suffix);
    return NStringT<60>(static_cast<char*>(text));
}

// One loop-filter step on its state, clamped to the loop's bound.
inline double LoopFilter(NFilter const& f, NFilterState& s, double x)
{
    double y = f.b0 * x + f.negA1 * s.y1 + f.b1 * s.x1 + f.negA2 * s.y2 + f.b2 * s.x2;
    // Written as a negated comparison so that a NaN lands here too. It becomes 0, while a value
    // below the bound becomes the bound; the clamped result is what enters the history.
    if (!(y >= -NCombPlugin::kLoopLimit))
        y = std::isnan(y) ? 0.0 : -NCombPlugin::kLoopLimit;
    if (y > NCombPlugin::kLoopLimit)
        y = NCombPlugin::kLoopLimit;
    s.y2 = s.y1;
    s.x2 = s.x1;
    s.y1 = y;
    s.x1 = x;
    return y;
}

// Start and per-sample step of a parameter's block ramp; the previous value is consumed.
template <class P>
bool Ramp(P& p, double& start, double& end)
{
    double const cur = *p.processing;
    double const prev = p.previous;
    // A smaller change leaves the previous value untouched, so a very slow drift adds up until it
    // is large enough to be ramped. The result tells whether the parameter moves in this block.
    if (std::fabs(cur - prev) >= 1e-10)
    {
        start = prev;
        end = cur;
        p.previous = cur;
        return true;
    }
    start = cur;
    end = cur;
    return false;
}
} // namespace

// Frequency is held as log10 of Hz, so 0 to 4.301 spans 1 Hz to 20000 Hz and the default 2.0 is
// 100 Hz.
NCombPlugin::NTapParameters::NTapParameters()
    : gain(NTypeStorage<double, double>(1.0), 0.0, 1.0),
      frequency(NTypeStorage<double, double>(2.0), 0.0, 4.301029995663981),
      feedback(NTypeStorage<double, double>(0.5), 0.0, 1.0),
      limiterAttack(NTypeStorage<double, double>(0.0), 0.0, 1.0),
      limiterRelease(NTypeStorage<double, double>(0.01), 0.0, 10.0),
      shift(NTypeStorage<double, double>(0.0), -48.0, 48.0)
{
}

// The graph point shows edited values: tuning across, feedback upwards, panorama as its width and
// gain as its height.
double NCombPlugin::NCombPoint::GetX() const { return tap->frequency.GetEdited(); }
double NCombPlugin::NCombPoint::GetY() const { return tap->feedback.GetEdited(); }
// Panorama -1 to 1 is mapped to 0 to 1, so the centre shows as 0.5. SetWidth applies the inverse,
// 2 * 0.5 - 1 = 0.
double NCombPlugin::NCombPoint::GetWidth() const { return (tap->panorama.GetEdited() + 1.0) * 0.5; }
double NCombPlugin::NCombPoint::GetHeight() const { return tap->gain.GetEdited(); }
bool NCombPlugin::NCombPoint::IsActive() const { return tap->group.GetState(); }

namespace
{
// Sets a parameter from the graph. The edited and the playing value are both written before the
// notification, so that a handler such as OnTuningChange reads the new number.
template <class P>
void WriteParameter(P& p, double number)
{
    // A point dragged beyond the graph stops at the parameter's limits.
    double const v = NParameterClamp(number, p.Minimum(), p.Maximum());
    *p.value.value = v;
    *p.processing = v;
    p.processingChanged = true;
    p.value.changed = true;
    p.NotifyChanged(1, 0, 1);
}
} // namespace

void NCombPlugin::NCombPoint::SetX(double x) { WriteParameter(tap->frequency, x); }
void NCombPlugin::NCombPoint::SetY(double y) { WriteParameter(tap->feedback, y); }
void NCombPlugin::NCombPoint::SetWidth(double width) { WriteParameter(tap->panorama, 2.0 * width - 1.0); }
void NCombPlugin::NCombPoint::SetHeight(double height) { WriteParameter(tap->gain, height); }
void NCombPlugin::NCombPoint::ResetWidth() { WriteParameter(tap->panorama, tap->panorama.value.defaultValue); }
void NCombPlugin::NCombPoint::ResetHeight() { WriteParameter(tap->gain, tap->gain.value.defaultValue); }

// The state is stored and marked as changed before listeners are told, in the same order as in
// WriteParameter.
void NCombPlugin::NCombPoint::SetActive(bool active)
{
    *tap->group.state = active;
    tap->group.changed = true;
    tap->group.NotifyChanged(1, 0, 1);
}

NStringT<60> NCombPlugin::NCombPoint::GetWidthText() const { return tap->panorama.value.GetText_(); }
NStringT<60> NCombPlugin::NCombPoint::GetHeightText() const { return tap->gain.value.GetText_(); }

NCombPlugin::NCombPlugin(NPluginCreateParams& params) : NAudioPlugin(params)
{
    // InitializePluginFeatures and the audio code dereference the taps without a check, so they
    // are made here, once for the plug-in's lifetime.
    for (auto& t : taps)
        t = std::make_unique<NTapParameters>();
    InitializePluginID(NStringT<60>("Comb"), NStringT<60>("Filter"));
    modulatorCount = 2;
}

NCombPlugin::~NCombPlugin()
{
    Clear();
}

void NCombPlugin::InitializePluginFeatures()
{
    NAudioPlugin::InitializePluginFeatures();
    NParameterRange(dryWet, 0.0, 1.0, 1.0);
    dryWet.SetD(this, "Dry/Wet", "depth", "<name>Dry/Wet</name> defines the mix of the dry and the filtered signal.");
    NParameterNotifyOwner(dryWet, false);
    NParameterRange(outputGain, -24.0, 24.0, 0.0);
    outputGain.SetD(this, "Output gain", "outputgain", "<name>Output gain</name> defines the output gain.");
    outputGain.shortName = "Output";
    NParameterNotifyOwner(outputGain, false);
    NStringT<60> const groupHelp("<name>Filter panel</name> determines properties of one filter.");
    for (int t = 0; t < kTaps; ++t)
    {
        NTapParameters& p = *taps[t];
        // The first tap's keys carry no number and the following ones count from 1, while the
        // visible names count from 1 for the first tap. The gain shown under Filter 2 therefore
        // has the key Gain1.
        char suffix[8] = "";
        if (t > 0)
            std::snprintf(suffix, sizeof suffix, "%d", t);
        char number[8];
        std::snprintf(number, sizeof number, "%d", t + 1);
        // The four tabs share the key "FilterTab".
        p.tab.Initialize(this, Text("Filter ", number), NStringT<60>("Filter"), NStringT<60>());
        p.tab.SetFlag(NParameterFlags::HostVisible, false);
        // Only the first filter is on by default.
        p.group.SetG(this, Text("Filter ", number), Text("Filter", suffix), groupHelp, 1, t == 0 ? 1 : 0);
        p.groupPresets =
            std::make_unique<NPresetManagerPluginGroup>(p.group, NStringT<60>(kGroupPresetFamily), 0);
        NParameterRange(p.gain, 0.0, 1.0, 1.0);
        p.gain.SetD(this, "Gain", Text("Gain", suffix), "<name>Gain</name> defines the level of the filter.");
        // AnyChangeNotify designs the loop filters from the minimum and maximum frequency. A
        // parameter that only ProcessTap reads, like this one, has no need to trigger it.
        NParameterNotifyOwner(p.gain, false);
        // The defaults lie half a decade apart: 100, 316, 1000 and 3162 Hz for the first four
        // taps.
        NParameterRange(p.frequency, 0.0, 4.301029995663981, 2.0 + 0.5 * t);
        p.frequency.SetD(this, "Frequency", Text("Frequency", suffix),
                         "<name>Frequency</name> defines the tuning of the filter.");
        NParameterRange(p.feedback, 0.0, 1.0, 0.5);
        p.feedback.SetD(this, "Feedback", Text("Feedback", suffix),
                        "<name>Feedback</name> defines how much of the filter's signal returns into it.");
        NParameterNotifyOwner(p.feedback, false);
        NParameterRange(p.panorama, -1.0, 1.0, 0.0);
        p.panorama.SetD(this, "Panorama", Text("Panorama", suffix),
                        "<name>Panorama</name> defines the stereo position of the filter.");
        NParameterNotifyOwner(p.panorama, false);
        NParameterRange(p.minFrequency, 20.0, 20000.0, 20.0);
        p.minFrequency.SetD(this, "Min frequency", Text("MinFreq", suffix),
                            "<name>Min frequency</name> defines the high-pass filter in the feedback loop.");
        p.minFrequency.shortName = "Min";
        NParameterRange(p.maxFrequency, 20.0, 20000.0, 20000.0);
        p.maxFrequency.value.origin = 1.0;
        p.maxFrequency.SetD(this, "Max frequency", Text("MaxFreq", suffix),
                            "<name>Max frequency</name> defines the low-pass filter in the feedback loop.");
        p.maxFrequency.shortName = "Max";
        NParameterRange(p.limiterAttack, 0.0, 1.0, 0.0);
        p.limiterAttack.SetD(this, "Limiter attack", Text("LimiterAttack", suffix),
                             "<name>Limiter attack</name> defines the attack of the feedback limiter.");
        p.limiterAttack.shortName = "Attack";
        NParameterNotifyOwner(p.limiterAttack, false);
        NParameterRange(p.limiterRelease, 0.0, 10.0, 0.01);
        p.limiterRelease.SetD(this, "Limiter release", Text("LimiterRelease", suffix),
                              "<name>Limiter release</name> defines the release of the feedback limiter; Off "
                              "switches the limiter off.");
        p.limiterRelease.shortName = "Release";
        NParameterNotifyOwner(p.limiterRelease, false);
        struct
        {
            NParameterBool* p;
            char const* name;
            char const* key;
            char const* help;
        } const switches[] = {
            {&p.invertL, "Inv L", "InvertL", "<name>Inv L</name> inverts the left channel entering the filter."},
            {&p.invertR, "Inv R", "InvertR", "<name>Inv R</name> inverts the right channel entering the filter."},
            {&p.invertFbL, "Inv fb L", "InvertFbL", "<name>Inv fb L</name> inverts the left feedback."},
            {&p.invertFbR, "Inv fb R", "InvertFbR", "<name>Inv fb R</name> inverts the right feedback."},
        };
        for (auto const& s : switches)
        {
            s.p->SetB(this, s.name, Text(s.key, suffix), s.help, 0, NParameterButtonType::Plain, 0);
            NParameterNotifyOwner(*s.p, false);
        }
        // The first tap has no predecessor to follow, so its switch is not set up;
        // ProcessBasicPlugin checks t > 0 before it reads the switch.
        if (t > 0)
        {
            p.serial.SetB(this, "Serial", Text("Serial", suffix),
                          "<name>Serial</name> makes the filter process the previous filter's output instead of the "
                          "input.",
                          0, NParameterButtonType::Enum(1), 0);
            NParameterNotifyOwner(p.serial, false);
        }
        NParameterRange(p.shift, -48.0, 48.0, 0.0);
        p.shift.SetD(this, "Shift", Text("Shift", suffix), "<name>Shift</name> shifts the tuning in semitones.");
        // These are the values that the tap graph draws, so a change of one of them redraws it.
        for (NParameter* q : {static_cast<NParameter*>(&p.group), static_cast<NParameter*>(&p.gain),
                              static_cast<NParameter*>(&p.frequency), static_cast<NParameter*>(&p.feedback),
                              static_cast<NParameter*>(&p.panorama)})
            q->OnChange.Add(this, &NCombPlugin::OnParameterChange_Redraw);
        // The lines follow the tuning, off the audio thread.
        p.frequency.OnChange.Add(this, &NCombPlugin::OnTuningChange);
        p.shift.OnChange.Add(this, &NCombPlugin::OnTuningChange);
        // The point keeps a plain pointer to the tap, which stays valid because the plug-in owns
        // the tap and does not replace it.
        pointList.points[t].tap = &p;
        pointList.points[t].index = t;
    }
    graphOptions |= kGraphHeightBipolar | kGraphWidthBipolar;
}

void NCombPlugin::OnParameterChange_Redraw(NOnNotifyParams&)
{
    // The view is optional; without one there is nothing to redraw.
    if (tapGraphView != nullptr)
        tapGraphView->InvalidateTapGraph();
}

void NCombPlugin::SetupBasicPlugin()
{
    NAudioPlugin::SetupBasicPlugin();
    double const rate = GetProcessingRate();
    // The delay is half a period, so the lowest tuning of 1 Hz needs half a second: 24001 samples
    // at 48000 Hz.
    maxDelay = int(std::ceil(rate)) / 2 + 1;
    int const channels = std::max(GetChannelCount(), 0);
    for (int t = 0; t < kTaps; ++t)
    {
        highPassStates[t].assign(size_t(channels), NFilterState());
        lowPassStates[t].assign(size_t(channels), NFilterState());
        detectorStates[t].assign(size_t(channels), NEnvelopeDetector::State());
        // With these weights the detector's square is the current sample's own, apart from its
        // hold decay; smoothing is left to the attack and release in ProcessTap.
        detectors[t].inputWeight = 1.0;
        detectors[t].memoryWeight = 0.0;
    }
    // Fixed at setup so that RingFor, SetupLines and GrowLines agree on the guard margin until the
    // next setup.
    setupSinc = (sincInterpolation || shared->sinc != 0);
    SetupLines();
    // Counts oversampled frames, at least one. It is also the distance between channels in
    // tempStorage, so both have to change together.
    scratchFrames = std::max(GetMaxBlockSize() * std::max(GetOversamplingFactor(), 1), 1);
    tempStorage.assign(size_t(scratchFrames) * size_t(std::max(channels, 1)), 0.0f);
    offsets.assign(size_t(scratchFrames), 0.0);
}

// Ring length for a delay of d samples plus the margin that the interpolation needs around it. A
// delay of 480 gives 485 and thus 512 plainly, but 519 and thus 1024 with sinc.
int NCombPlugin::RingFor(int d) const noexcept
{
    int const margin = setupSinc ? 39 : 5;
    return PowerOfTwoAtLeast(margin + std::clamp(d, 1, std::max(int(maxDelay), 1)));
}

// The longest delay that tap t may need with its present settings. The lowest tuning gives the
// longest delay, so the minimum is taken over the edited, playing and previous values and over
// what a modulator can reach.
int NCombPlugin::ReachDelaySamples(int t)
{
    NTapParameters& p = *taps[t];
    int const most = std::max(int(maxDelay), 1);
    // The block ramps from the previous value to the processing one; an edit sets both later.
    double lowest = std::min({p.frequency.GetEdited(), p.frequency.GetProcessing(), double(p.frequency.previous)});
    double shift = std::min({p.shift.GetEdited(), p.shift.GetProcessing(), double(p.shift.previous)});
    // What a macro control or modulator can write within a block.
    double low = 0.0, high = 0.0;
    // Driven reports the reachable range as ratios, which have to be turned into the parameter's
    // own numbers. Only the low end matters for the delay's length.
    if (NStorageGrowth::Driven(*this, p.frequency, low, high))
        lowest = std::min(lowest, p.frequency.NumberForRatio(low));
    if (NStorageGrowth::Driven(*this, p.shift, low, high))
        shift = std::min(shift, p.shift.NumberForRatio(low));
    // Half a period in samples: 100 Hz without shift at 48000 Hz gives 240, and the result below
    // becomes 242. A NaN or a huge value fails the comparison that follows and gives the full
    // delay.
    double const need = 0.5 * GetProcessingRate() / (std::pow(10.0, lowest) * std::exp(shift * kLn2Over12));
    // Two samples beyond: the ramp's steps round on either side of its ends.
    if (!(need < double(most) - 2.0))
        return most;
    return std::clamp(int(std::ceil(need)) + 2, 1, most);
}

void NCombPlugin::SetupLines()
{
    bool const sinc = setupSinc;
    int const margin = sinc ? 39 : 5;
    int const channels = std::max(GetChannelCount(), 0);
    // The ring that the longest delay would need, whatever size the taps get now.
    nominalRing = RingFor(maxDelay);
    for (int t = 0; t < kTaps; ++t)
    {
        int const size = RingFor(ReachDelaySamples(t));
        // What the ring can really play: a need of 242 gives a ring of 256 and a held delay of
        // 251. The cap keeps a generous ring from promising more than maxDelay.
        heldDelay[t] = std::min(size - margin, std::max(int(maxDelay), 1));
        // The lines are being sized anew, so an earlier wish no longer counts.
        askedDelay[t].store(0, std::memory_order_relaxed);
        lines[t].resize(size_t(channels));
        for (auto& line : lines[t])
        {
            line.guard = margin;
            // A ring of the right size is kept, but its content is cleared either way, so a setup
            // starts silent.
            if (line.count != size)
                line.SetCountNoInterpolation(size);
            std::fill_n(line.buffer.data, line.count, 0.0f);
            line.position = 0;
            line.maxDelay = size - margin;
            line.sinc = sinc;
            // The bases come from the nominal ring, not from this line's size. Both are powers of
            // two and the nominal one is at least as large, so it is a multiple of the line's
            // length and drops out under the wrap mask. That is why GrowLines can leave the bases
            // alone.
            line.noLatencyBase = double(nominalRing);
            line.latencyBase = double(nominalRing - margin + margin / 2);
        }
    }
}

// Lengthens the lines of tap t to hold a delay of d without losing their sound. It allocates and
// replaces buffers that blocks read, so it has to run on the main thread with the exclusive locks
// held.
void NCombPlugin::GrowLines(int t, int d)
{
    int const margin = setupSinc ? 39 : 5;
    int const size = RingFor(d);
    for (auto& line : lines[t])
    {
        int const old = line.count;
        if (old >= size)
            continue;
        // Oldest first; the newest stays just behind the write position.
        std::vector<float> kept(size_t(std::max(old, 0)));
        // Unrolls the ring from its write position, where the oldest sample sits. The mask relies
        // on the old length being a power of two; an empty ring skips the loop.
        for (int i = 0; i < old; ++i)
            kept[size_t(i)] = line.buffer.data[(line.position + i) & (old - 1)];
        line.SetCountNoInterpolation(size);
        std::copy(kept.begin(), kept.end(), line.buffer.data);
        std::fill(line.buffer.data + old, line.buffer.data + size, 0.0f);
        // Writing goes on right after the newest sample, so earlier delays still find the same
        // sound. Growing from 256 to 512, the next write is at 256, and a delay of 300 reads slot
        // 468, which is silence because the old ring held nothing that far back.
        line.position = old & (size - 1);
        line.maxDelay = size - margin;
    }
    // Raised last, since ProcessTap limits its offsets by this value.
    heldDelay[t] = std::min(size - margin, std::max(int(maxDelay), 1));
}

void NCombPlugin::GrowStorage()
{
    int wanted[kTaps] = {};
    bool grows = false;
    for (int t = 0; t < kTaps; ++t)
    {
        // Reading and clearing in one atomic step keeps a wish posted at the same moment from
        // being lost: it is either taken now or left for the next call. Relaxed order is enough,
        // as the number itself is all that is passed.
        int const asked = askedDelay[t].exchange(0, std::memory_order_relaxed);
        if (lines[t].empty())
            continue;
        // The wish is joined with what the settings need now, so one growth covers both.
        wanted[t] = std::max(ReachDelaySamples(t), std::min(asked, int(maxDelay)));
        grows = grows || wanted[t] > heldDelay[t];
    }
    // Only this thread grows the lines, so it may look without the lock; it takes the locks
    // only when something must grow.
    if (!grows)
        return;
    // Allocation happens while the locks are held, so taps that are long enough already are left
    // out.
    NStorageGrowth::Exclusive(*this, [&] {
        for (int t = 0; t < kTaps; ++t)
            if (wanted[t] > heldDelay[t])
                GrowLines(t, wanted[t]);
    });
}

void NCombPlugin::OnTuningChange(NOnNotifyParams&)
{
    // The pending request is taken first because the growth below answers it; the next update then
    // has nothing left to do for it.
    growth.Take();
    GrowStorage();
}

void NCombPlugin::ProcessUpdate()
{
    NAudioPlugin::ProcessUpdate();
    ServiceGrowth();
}

// Kept apart from ProcessUpdate so that NCombMBPlugin can call it for its bands.
void NCombPlugin::ServiceGrowth()
{
    growth.Serve([this](bool) { GrowStorage(); });
}

void NCombPlugin::AskForDelay(int t, double offset) noexcept
{
    // Offsets count backwards from the write position, so -300 means a delay of 300 and asks for
    // 302. The two spare samples match those in ReachDelaySamples.
    double const need = -offset;
    int const most = std::max(int(maxDelay), 1);
    int const want = need < double(most) - 2.0 ? int(std::ceil(need)) + 2 : most;
    // Only a larger wish replaces a waiting one, so several blocks before the next update leave
    // the longest. The number is stored before the request is raised, so that whoever serves it
    // finds the number.
    if (askedDelay[t].load(std::memory_order_relaxed) < want)
        askedDelay[t].store(want, std::memory_order_relaxed);
    growth.Request();
}

void NCombPlugin::ReleaseAudioStorage()
{
    for (int t = 0; t < kTaps; ++t)
    {
        std::vector<NDelayInterpolated<float>>().swap(lines[t]);
        std::vector<NFilterState>().swap(highPassStates[t]);
        std::vector<NFilterState>().swap(lowPassStates[t]);
        std::vector<NEnvelopeDetector::State>().swap(detectorStates[t]);
        // With no lines left no delay is held, in step with the emptied vectors.
        heldDelay[t] = 0;
    }
    std::vector<float>().swap(tempStorage);
    std::vector<double>().swap(offsets);
    scratchFrames = 0;
    NAudioPlugin::ReleaseAudioStorage();
}

void NCombPlugin::AnyChangeNotify()
{
    double const rate = GetProcessingRate();
    for (int t = 0; t < kTaps; ++t)
    {
        NTapParameters& p = *taps[t];
        double const fmax = *p.maxFrequency.processing;
        double const fmin = *p.minFrequency.processing;
        // At the top of its range the low-pass is left out, and so is a cut-off that the sample
        // rate can't carry: at 22050 Hz a maximum of 12000 lies above 11003 and switches it off.
        lowPassActive[t] = fmax <= 19999.0 && 0.499 * rate >= fmax;
        if (lowPassActive[t])
            lowPass[t].Initialize(NFilterType::LowPass, 0.0, fmax, rate, kButterworthQ);
        // The minimum's default of 20 Hz means no high-pass; it comes in from 21 Hz.
        highPassActive[t] = fmin >= 21.0 && 0.499 * rate >= fmin;
        if (highPassActive[t])
            highPass[t].Initialize(NFilterType::HighPass, 0.0, fmin, rate, kButterworthQ);
    }
}

void NCombPlugin::Store(NXmlStore& store)
{
    NAudioPlugin::Store(store);
    zoom.Store(store, NStringT<60>("Zoom"));
}

// Runs one tap over a block and writes input plus comb signal to temp. Each source sample is read
// before its destination is written, so a serial tap may have temp as its source as well. n must
// not exceed scratchFrames, the length of offsets.
void NCombPlugin::ProcessTap(int t, float* const* source, float** temp, int n)
{
    NTapParameters& p = *taps[t];
    NEnvelopeDetector& detector = detectors[t];
    double const rate = GetProcessingRate();
    int const channels = std::min(GetChannelCount(), int(lines[t].size()));
    // A release of practically zero is the Off position, and the limiter is then skipped.
    bool const limiterOn = *p.limiterRelease.processing >= 0.00001;
    if (limiterOn)
    {
        double const a = rate * *p.limiterAttack.processing;
        double const r = rate * *p.limiterRelease.processing;
        // One-pole coefficients from times in samples: 0.01 s at 48000 Hz is 480 samples and gives
        // exp(-1/480) = 0.9979. A time of zero gives 0, an immediate response, and avoids the
        // division.
        detector.attack = std::fabs(a) < 1e-10 ? 0.0 : std::exp(-1.0 / a);
        detector.release = std::fabs(r) < 1e-10 ? 0.0 : std::exp(-1.0 / r);
    }
    double g0 = 0, g1 = 0, f0 = 0, f1 = 0, p0 = 0, p1 = 0, v0 = 0, v1 = 0;
    Ramp(p.gain, g0, g1);
    bool const frequencyMoves = Ramp(p.frequency, v0, v1);
    Ramp(p.feedback, f0, f1);
    Ramp(p.panorama, p0, p1);
    // The gain acts as its square, so a setting of 0.5 gives an amplitude of 0.25. The ramp is
    // linear between the squared ends.
    double const ampStart = g0 * g0;
    double const ampStep = (g1 * g1 - g0 * g0) / n;
    // The fourth root spreads out the strong settings: a feedback of 0.5 loops at 0.841, while 0
    // and 1 stay as they are.
    double const loopStart = std::pow(f0, 0.25);
    double const loopStep = (std::pow(f1, 0.25) - loopStart) / n;
    double const k = std::exp(*p.shift.processing * kLn2Over12);
    // Until the main thread grows the lines the tap plays at the longest delay they hold.
    double const lowest = -double(std::max(heldDelay[t], 1));
    // A line that already holds the longest delay has nothing to ask for.
    bool const bounded = heldDelay[t] < maxDelay;
    double constantOffset = 0.0;
    if (!frequencyMoves)
    {
        double const wanted = -0.5 * rate / (std::pow(10.0, v1) * k);
        if (bounded && wanted < lowest)
            AskForDelay(t, wanted);
        // The wish is cut to what the line holds. At least one sample of delay is needed, because
        // the line is read before the current sample is written.
        constantOffset = std::clamp(wanted, lowest, -1.0);
    }
    else
    {
        if (bounded)
        {
            // The lower end of the glide has the longest delay, so asking for it covers the whole
            // block.
            double const wanted = -0.5 * rate / (std::pow(10.0, std::min(v0, v1)) * k);
            if (wanted < lowest)
                AskForDelay(t, wanted);
        }
        double const step = (v1 - v0) / n;
        bool const shifted = std::fabs(k - 1.0) >= 1e-10;
        // Offsets are worked out once per block and shared by the channels. The glide is linear in
        // log10 of the frequency, hence even in pitch.
        for (int i = 0; i < n; ++i)
        {
            double hz = std::pow(10.0, v0 + i * step);
            if (shifted)
                hz *= k;
            offsets[size_t(i)] = std::clamp(-0.5 * rate / hz, lowest, -1.0);
        }
    }
    bool const invL = p.invertL.GetState();
    bool const invR = p.invertR.GetState();
    bool const invFbL = p.invertFbL.GetState();
    bool const invFbR = p.invertFbR.GetState();
    bool const sinc = (sincInterpolation || shared->sinc != 0);
    bool const lp = lowPassActive[t];
    bool const hp = highPassActive[t];
    for (int c = 0; c < channels; ++c)
    {
        NDelayInterpolated<float>& line = lines[t][size_t(c)];
        int const mask = line.count - 1;
        // The invert switches concern the first two channels; further channels keep their sign.
        bool const invert = (c == 0 && invL) || (c == 1 && invR);
        double const sign = ((c == 0 && invFbL) || (c == 1 && invFbR)) ? -1.0 : 1.0;
        double pan = 1.0;
        double panStep = 0.0;
        if (GetChannelCount() >= 2 && c < 2)
        {
            // Panning lowers the far side and leaves the near one at full level: 0.5 gives left
            // 0.5 and right 1, while -0.5 gives the reverse. Mono and channels beyond the second
            // stay at 1.
            auto side = [c](double q) { return c == 0 ? 1.0 - std::max(q, 0.0) : std::min(1.0 + q, 1.0); };
            pan = side(p0);
            panStep = (side(p1) - pan) / n;
        }
        // The ramps start over for each channel so that all of them follow the same curve.
        double amp = ampStart;
        double loop = loopStart;
        NFilterState& lps = lowPassStates[t][size_t(c)];
        NFilterState& hps = highPassStates[t][size_t(c)];
        NEnvelopeDetector::State& ds = detectorStates[t][size_t(c)];
        float const* src = source[c];
        float* dst = temp[c];
        for (int i = 0; i < n; ++i)
        {
            double const offset = frequencyMoves ? offsets[size_t(i)] : constantOffset;
            double x = sinc ? line.GetSincNoLatency(offset) : line.GetNoLatency(offset);
            // The filters sit inside the loop, so each pass through the line is filtered again.
            if (lp)
                x = LoopFilter(lowPass[t], lps, x);
            if (hp)
                x = LoopFilter(highPass[t], hps, x);
            // The pan is applied before the feedback, so a side that is turned down also feeds
            // back less.
            double d = x * pan;
            double const s = src[i];
            // The output takes the delayed signal before the limiter, which acts only on what
            // returns into the line. The input's inversion likewise affects the line, not this
            // direct part.
            dst[i] = float(s + amp * d);
            if (limiterOn)
            {
                ds.square = std::max(ds.square * detector.holdDecay,
                                     ds.square * detector.memoryWeight + d * d * detector.inputWeight);
                double const r = std::sqrt(ds.square);
                // The envelope moves towards r, keeping the attack or release share of the
                // remaining distance. From 0 to r = 1 with an attack of 0 it is 1 at once.
                ds.envelope = r + (ds.envelope - r) * (r > ds.envelope ? detector.attack : detector.release);
                // Scales the feedback down to the threshold: an envelope of 2 multiplies it by
                // about 0.497.
                if (ds.envelope >= kLimiterThreshold)
                    d *= kLimiterThreshold / ds.envelope;
            }
            double w = (invert ? -s : s) + sign * loop * d;
            // Without the limiter a loop gain of 1 may grow without bound: the
            // line saturates at the loop's limit instead of running to Inf; a
            // NaN or infinity enters it as silence.
            if (!(std::fabs(w) <= kLoopLimit))
                w = std::fabs(w) <= std::numeric_limits<double>::max() ? std::copysign(kLoopLimit, w) : 0.0;
            // Written after the read at the same position, so on the next sample an offset of -1
            // finds this value.
            line.buffer.data[line.position] = float(w);
            line.position = (line.position + 1) & mask;
            pan += panStep;
            loop += loopStep;
            amp += ampStep;
        }
        // A NaN or infinity in the detector would feed on itself from block to block, so the state
        // starts afresh.
        if (!std::isfinite(ds.envelope) || !std::isfinite(ds.square))
            ds = NEnvelopeDetector::State();
    }
}

void NCombPlugin::ProcessBasicPlugin(float** in, float** out, int n)
{
    if (n < 1)
        return;
    // The pieces are no longer than the scratch, so the call nests one level deep. A parameter
    // ramp is consumed by the first piece, and the remaining ones run at the final values.
    if (n > scratchFrames)
    {
        // Longer than set up for: in parts of the scratch's size.
        int const channels = std::min(GetChannelCount(), NAudioPlugin::kMaxProcessChannels);
        for (auto const [done, m] : NBlockPieces::Of(n, scratchFrames))
        {
            float* pieceIn[NAudioPlugin::kMaxProcessChannels];
            float* pieceOut[NAudioPlugin::kMaxProcessChannels];
            NBlockPieces::OffsetChannels(in, out, channels, done, pieceIn, pieceOut);
            ProcessBasicPlugin(pieceIn, pieceOut, m);
        }
        return;
    }
    int const channels = std::min(GetChannelCount(), NAudioPlugin::kMaxProcessChannels);
    // Branches are added into out, so it has to start from zero. The taps still read in
    // afterwards, which needs in and out to be separate buffers.
    ZeroDestination(out, n);
    float* temp[NAudioPlugin::kMaxProcessChannels];
    for (int c = 0; c < channels; ++c)
        temp[c] = tempStorage.data() + size_t(c) * size_t(scratchFrames);
    int branches = 0;
    for (int t = 0; t < kTaps; ++t)
    {
        NTapParameters& p = *taps[t];
        if (!p.group.GetState())
            continue;
        float* const* source = in;
        // The first enabled tap reads the input even if its Serial switch is on, since no earlier
        // tap has filled temp.
        if (branches == 0)
            branches = 1;
        else if (t > 0 && p.serial.GetState())
            source = temp;
        else
        {
            // A tap that isn't serial closes the running branch: its result is added to out before
            // temp is reused. Filter 1, a serial 2 and a parallel 3 make two branches, 1 into 2,
            // and 3.
            AddSourceToDestination(temp, out, n);
            ++branches;
        }
        ProcessTap(t, source, temp, n);
    }
    // With all filters off the input passes through and only gain and dry/wet remain.
    if (branches == 0)
        CopySourceToDestination(in, out, n);
    else
    {
        // The last branch is still waiting in temp, as the loop adds a branch only when the next
        // one begins.
        AddSourceToDestination(temp, out, n);
        if (branches > 1)
        {
            // Averaging keeps the level from rising with the number of branches; two are scaled by
            // 0.5.
            float const k = 1.0f / float(branches);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    out[c][i] *= k;
        }
    }
    ProcessGain(outputGain, out, n, 1.0);
    ProcessDryWet(dryWet, in, out, n, 0);
}

NAudioPlugin& NCombPluginBasicInterface_Create(NPluginCreateParams& params)
{
    return *new NCombPluginBasic(params);
}
