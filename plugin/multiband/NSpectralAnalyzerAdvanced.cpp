/*
 * Feeds audio blocks into two spectrum states and sets those states up. A block enters through
 * Process, or through ProcessInput and ProcessOutput, which pick the signals by GetRealSource;
 * ProcessChannels then chooses the channels and passes them on in short pieces to ProcessSamples.
 * Set-up runs from Initialize to InitializeSubSystems, which builds the states or leaves them
 * pending until ConfigureGraphEditor brings an editor. Set-up waits for processingLock while the
 * feed merely tries it, so a block that meets a rebuild is dropped and counted. Where the owner's
 * lock is needed too, it is taken before processingLock.
 */
#include <algorithm>
#include <cmath>

#include "base/core/NLockerT.h"
#include "dsp/generators/NEnvelopeComputer.h"
#include "plugin/multiband/NSpectralAnalyzerAdvancedT.h"

namespace
{
using Analyzer = NSpectralAnalyzerAdvancedT<float, 1024>;

// The mono mix and every copy of the input go through pieces of this many samples on the
// stack, so the feed never allocates whatever the block length.
constexpr int kPiece = 1024;

// Non-finite samples would stay in an average for good: they enter the analysis as silence.
inline float Finite(float x) noexcept
{
    return std::isfinite(x) ? x : 0.0f;
}

// The appearance records as the analyser starts: rows 0 to 3, then the comparison curve.
struct AppearanceDefault
{
    float fill;
    float line;
    int32_t lineWidth;
    bool peaks;
    bool showColorValues;
    NColor color0;
    NColor color1;
};

// The order matches the appearances array, which the constructor fills index by index, so a row
// moved here changes which curve gets its colours.
AppearanceDefault const kAppearanceDefaults[5] = {
    {1.0f, 1.0f, 1, true, true, NColor(0x00, 0x0F, 0x25, 0xFF), NColor(0x00, 0x34, 0x7F, 0xFF)},
    {1.0f, 1.0f, 1, false, false, NColor(0x05, 0x1D, 0x00, 0xFF), NColor(0x1B, 0x7F, 0x00, 0xFF)},
    {1.0f, 1.0f, 1, false, false, NColor(0x28, 0x00, 0x00, 0xFF), NColor(0xBF, 0x00, 0x00, 0xFF)},
    {1.0f, 1.0f, 1, false, false, NColor(0x28, 0x14, 0x00, 0xFF), NColor(0xBF, 0x50, 0x00, 0xFF)},
    {0.3f, 1.0f, 2, false, false, NColor(0xBF, 0x00, 0x00, 0xFF), NColor(0xBF, 0x00, 0x00, 0xFF)},
};

// The owner's lock, taken exclusively and waiting. A caller that already reads under it is
// refused the upgrade; it keeps the writers out itself, so the work goes on.
class OwnerLock
{
public:
    // held stays null both without a lock and after a refused entry, so the destructor leaves
    // exactly what was entered.
    explicit OwnerLock(NSynchronizer* lock) : held(lock != nullptr && lock->Enter(true, 1, false) ? lock : nullptr) {}
    ~OwnerLock()
    {
        if (held != nullptr)
            held->Exit(1);
    }
    OwnerLock(OwnerLock const&) = delete;
    OwnerLock& operator=(OwnerLock const&) = delete;

private:
    NSynchronizer* const held;
};

// Holds the processing lock when it could be taken without waiting.
class TryProcessing
{
public:
    explicit TryProcessing(NLock& lock) noexcept : held(lock.Enter(false, 1, false)), locked(lock) {}
    ~TryProcessing()
    {
        if (held)
            locked.Exit(1);
    }
    TryProcessing(TryProcessing const&) = delete;
    TryProcessing& operator=(TryProcessing const&) = delete;

    // Declared before locked and therefore initialised first, which is why the constructor enters
    // through its parameter and not through the member.
    bool const held;

private:
    NLock& locked;
};
} // namespace

NSpectralAnalyzerAdvancedT<float, 1024>::NSpectralAnalyzerAdvancedT()
{
    // Neither kFeatureInput nor kFeatureSideChain is set at the start, so GetRealSource answers 1,
    // the output, until one of them is added.
    options = uint8_t(kFeatureFrequencyUnit | kFeatureGainUnit | kFeatureNoteNames);
    for (int k = 0; k < 5; ++k)
    {
        AppearanceDefault const& d = kAppearanceDefaults[k];
        NAppearance& a = appearances[k];
        a.Fill = d.fill;
        a.Line = d.line;
        a.LineWidth = d.lineWidth;
        a.Peaks = d.peaks;
        a.ShowColorValues = d.showColorValues;
        a.ShowColorValuesFill = false;
        a.Color0 = a.defaultColor0 = d.color0;
        a.Color1 = a.defaultColor1 = d.color1;
    }
    comparison.Clear();
    std::fill(std::begin(prefilterGain), std::end(prefilterGain), 0.0f);
    // The prefilter's X axis is log10 of the frequency over the grid, its Y axis dB.
    prefilter.MinX = std::log10(20.0);
    prefilter.MaxX = std::log10(20000.0);
    prefilter.MinY = -80.0;
    prefilter.MaxY = 20.0;
    prefilter.AddEnvelopePoints(0.0, 0.0);
    smoother.profile.AddEnvelopePoints(1.0, 0.0);
    UpdateSmoothness();
    for (int k = 0; k < 4; ++k)
        appearanceEnabled[k] = k == 0;
}

NSpectralAnalyzerAdvancedT<float, 1024>::~NSpectralAnalyzerAdvancedT()
{
    // The display side's graphs listen to the states and read the settings: they go first.
    display.reset();
}

void NSpectralAnalyzerAdvancedT<float, 1024>::Initialize(double rate, char reinitialize)
{
    // Written as a negated comparison so that a NaN rate is turned away along with rates below 1.
    if (!(rate >= 1.0))
        return;
    OwnerLock owner(lock);
    // The engine's sizes and lists change: the feed stays out whatever the owner's lock does.
    NLockerT<0> processing(processingLock, true, 1);
    int const pow = std::clamp(fftSizePow, int32_t(kMinFFTSizePow), int32_t(kMaxFFTSizePow));
    // Super resolution fixes the size at 2048 and ignores the power; otherwise a clamped power of
    // 12 gives 4096.
    int const fftSize = superResolution ? 2048 : 1 << pow;
    if (window.type != windowType)
        window.Initialize(window.size, windowType, 0);
    NSpectralAnalyzerT<float, 1024>::Initialize(rate, fftSize, 20000, timeResolution);
    InitializeSubSystems(reinitialize);
}

// With reinitialize nonzero the states are rebuilt from the current settings, or those settings
// are kept for later. With zero just the activity flags and the display are brought up to date, so
// a change of averaging, overlap or enabled rows needs the full form.
void NSpectralAnalyzerAdvancedT<float, 1024>::InitializeSubSystems(char reinitialize)
{
    if (!(sampleRate >= 1.0))
        return;
    bool const isActive = enabled;
    if (isActive || sonogramEnabled)
        ComputePrefilterCurve();
    // The display side waits for the first editor that asks, unless the feed runs without
    // one: then the sonogram listens from the start, as it always has.
    Display* const d = alwaysRun ? GetDisplay() : display.get();
    if (reinitialize != 0)
    {
        OwnerLock owner(lock);
        // The feed stays out while the states are rebuilt: it only tries this lock.
        NLockerT<0> processing(processingLock, true, 1);
        StateSettings settings;
        settings.averageLength = averageLength;
        // The power becomes an overlap fraction: 0 gives none, 2 gives 0.75 and the highest, 4,
        // gives 0.9375.
        settings.overlap = 1.0 - 1.0 / double(1 << std::clamp(overlapPow, int32_t(0), int32_t(4)));
        settings.multiStage = superResolution;
        settings.logAveraging = logAveraging;
        for (int k = 0; k < 4; ++k)
        {
            settings.enable[k] = isActive && appearanceEnabled[k];
            appearanceEnabledCopy[k] = settings.enable[k];
        }
        // The sonogram needs row 0 even if that row is switched off. This comes after the copy was
        // taken, so appearanceEnabledCopy still holds the choice made for the row itself.
        if (sonogramEnabled)
            settings.enable[0] = true;
        effectiveChannelMode = channelMode;
        if (isActive || sonogramEnabled || alwaysRun)
        {
            // Without an editor and with the feed closed nothing reads or fills the states:
            // they wait for the first editor.
            if (alwaysRun || editorCount.load(std::memory_order_acquire) > 0)
            {
                InitializeState(first, settings);
                ResetState(first);
                InitializeState(second, settings);
                ResetState(second);
                statesPending.store(false, std::memory_order_release);
            }
            else
            {
                // The settings are stored before the flag is raised with release order, so
                // PrepareStates, which reads the flag with acquire order, sees them complete.
                pendingSettings = settings;
                statesPending.store(true, std::memory_order_release);
            }
        }
        // Changed under the processing lock, so that a block being fed never sees the flags switch
        // halfway through.
        active = isActive;
        sonogramActive = sonogramEnabled;
        if (d != nullptr)
            d->UpdateGraphs();
    }
    else
    {
        NLockerT<0> processing(processingLock, true, 1);
        active = isActive;
        sonogramActive = sonogramEnabled;
        if (d != nullptr)
            d->UpdateGraphs();
    }
    UpdateGraphEditorSettings();
}

void NSpectralAnalyzerAdvancedT<float, 1024>::ComputePrefilterCurve()
{
    // Cleared first so that each early return below leaves the filter off; PostProcessResults then
    // ignores whatever gains are still in the array.
    prefilterInUse = false;
    // No depth or a flat envelope at 0 dB leave the curve alone.
    if (!(prefilterDepth > 1e-10) || prefilter.IsUndefined(0.0))
        return;
    NEnvelopeComputer computer(prefilter);
    double const start = computer.MinX;
    double const end = computer.MaxX;
    double const span = end - start;
    int const segments = computer.GetSegmentCount();
    if (!(span > 0.0) || segments < 1)
        return;
    // The factor is 1/1023: 1024 points have 1023 gaps, so point 0 falls on the start and point
    // 1023 on the end.
    double const step = span * 0.0009775171065493646;
    float values[kPoints];
    int done = 0;
    double x = start;
    int s = 0;
    // Segments ending at or before the start hold no grid point and are passed over, but the last
    // one is kept so that there is something to evaluate.
    while (s < segments - 1 && !(computer.GetSegment(s).GetEnd() > start))
        ++s;
    for (; s < segments && done < kPoints; ++s)
    {
        NEnvelopeComputer::Item const& segment = computer.GetSegment(s);
        int count = kPoints - done;
        if (s < segments - 1)
        {
            // Counts the grid points from x up to, but not including, the segment's end. With a
            // span of 3 and an end 1.0 past x this is 1 * 1023 / 3 = 341, and the next point opens
            // the following segment. A segment narrower than a step may get none, and the last
            // segment takes all that remain.
            double const covered = std::ceil((segment.GetEnd() - x) * 1023.0 / span);
            int const own = covered > 0.0 ? (covered < double(count) ? int(covered) : count) : 0;
            count = own;
        }
        if (count > 0)
            segment.GetIncreasing(values + done, x, step, count);
        done += count;
        x += double(count) * step;
    }
    for (int i = done; i < kPoints; ++i)
        values[i] = done > 0 ? values[done - 1] : 0.0f;
    double const depth = prefilterDepth;
    for (int i = 0; i < kPoints; ++i)
    {
        double const e = std::isfinite(values[i]) ? double(values[i]) : 0.0;
        // The factor is ln(10)/20, which turns dB into a linear gain, and the minus sign makes the
        // curve an attenuation: at depth 1 a point at 20 dB gives 0.1, at depth 0.5 about 0.316. A
        // non-finite value counts as 0 dB and gives 1.
        prefilterGain[i] = float(std::exp(-e * depth * 0.115129255));
    }
    prefilterInUse = true;
}

void NSpectralAnalyzerAdvancedT<float, 1024>::UpdateSmoothness()
{
    OwnerLock owner(lock);
    // A smoothness of 0.1 gives a width of 102.4, and values above 1 are held at 1024.
    // minSmoothness is a fraction of that width, so 0.5 would make the lower one 51.2.
    double const width = std::min(1024.0 * smoothness, 1024.0);
    smoother.Initialize(width * minSmoothness, width);
}

void NSpectralAnalyzerAdvancedT<float, 1024>::UpdateGraphEditorSettings()
{
    // Without an open editor the floor keeps its last value.
    if (editorCount.load(std::memory_order_acquire) > 0)
        displayFloor = double(resolutiondB);
    if (display != nullptr)
        display->UpdateGraphEditorSettings();
}

// Creates the display on first use and may return null when no CreateDisplay is set, so callers
// test the result. Before set-up has run the new display is told nothing here;
// InitializeSubSystems updates it later.
NSpectralAnalyzerAdvancedT<float, 1024>::Display* NSpectralAnalyzerAdvancedT<float, 1024>::GetDisplay()
{
    if (display == nullptr && CreateDisplay != nullptr)
    {
        display.reset(CreateDisplay(*this));
        // Made after set-up, it learns what set-up would have told it (the feed is not
        // running: without an editor it runs only with alwaysRun, which made it then).
        if (sampleRate >= 1.0)
        {
            display->UpdateGraphs();
            display->UpdateGraphEditorSettings();
        }
    }
    return display.get();
}

void NSpectralAnalyzerAdvancedT<float, 1024>::PrepareStates()
{
    if (!statesPending.load(std::memory_order_acquire))
        return;
    OwnerLock owner(lock);
    NLockerT<0> processing(processingLock, true, 1);
    InitializeState(first, pendingSettings);
    ResetState(first);
    InitializeState(second, pendingSettings);
    ResetState(second);
    // Cleared last, because IsFeedOpen keeps blocks out for as long as the flag is up.
    statesPending.store(false, std::memory_order_release);
}

void NSpectralAnalyzerAdvancedT<float, 1024>::ConfigureGraphEditor(NGraphEditor* editor)
{
    if (editor == nullptr)
        return;
    // The display first, as at set-up: its sonogram listens before the states are built.
    Display* const d = GetDisplay();
    PrepareStates();
    if (d != nullptr)
    {
        // Updated again even for a new display, since GetDisplay may have done it before
        // PrepareStates built the states.
        d->UpdateGraphs();
        d->ConfigureGraphEditor(*editor);
    }
}

int NSpectralAnalyzerAdvancedT<float, 1024>::GetRealSource() const noexcept
{
    // With one feature missing the menu is shorter, and these tables map its index to the full
    // numbering: 0 input, 1 output, 2 side-chain, 3 input and output, 4 input and side-chain, 5
    // output and side-chain. A stored 2 thus means 3 with input only and 5 with side-chain only.
    static int const kInputOnly[6] = {0, 1, 3, 3, 3, 3};
    static int const kSideChainOnly[6] = {1, 2, 5, 1, 1, 1};
    bool const hasInput = (options & kFeatureInput) != 0;
    bool const hasSideChain = (options & kFeatureSideChain) != 0;
    if (!hasInput && !hasSideChain)
        return 1;
    // A stored index outside the menu names no source.
    if (source < 0 || source > 5)
        return -1;
    if (hasInput && hasSideChain)
        return source;
    return hasInput ? kInputOnly[source] : kSideChainOnly[source];
}

bool NSpectralAnalyzerAdvancedT<float, 1024>::IsFeedOpen(bool output) const noexcept
{
    // With alwaysRun the input side stays open even when neither the analyser nor the sonogram is
    // active, while the output side still needs one of them. An open editor and freeze matter only
    // without alwaysRun.
    bool const running = output ? (active || sonogramActive) : (active || sonogramActive || alwaysRun);
    if (!running || statesPending.load(std::memory_order_acquire))
        return false;
    if (alwaysRun)
        return true;
    return editorCount.load(std::memory_order_acquire) > 0 && !freeze;
}

// Takes the whole block in one call, where ProcessInput and ProcessOutput share the same sources
// between two. A single source goes in as -1; a pair goes in as 0 and 1, one state for each
// signal.
void NSpectralAnalyzerAdvancedT<float, 1024>::Process(float** in, float** sideChain, float** out, int n, int channels)
{
    TryProcessing processing(processingLock);
    if (!processing.held)
    {
        // Relaxed order is enough because the number is a mere count and no other data is
        // published through it.
        skippedBlocks.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (!IsFeedOpen(false))
        return;
    // Without input or side-chain the real source is the output.
    switch (GetRealSource())
    {
    case 0: ProcessChannels(in, n, channels, -1); break;
    case 1: ProcessChannels(out, n, channels, -1); break;
    case 2: ProcessChannels(sideChain, n, channels, -1); break;
    case 3:
        ProcessChannels(in, n, channels, 0);
        ProcessChannels(out, n, channels, 1);
        break;
    case 4:
        ProcessChannels(in, n, channels, 0);
        ProcessChannels(sideChain, n, channels, 1);
        break;
    case 5:
        ProcessChannels(out, n, channels, 0);
        ProcessChannels(sideChain, n, channels, 1);
        break;
    default: break;
    }
}

void NSpectralAnalyzerAdvancedT<float, 1024>::ProcessInput(float** in, float** sideChain, int n, int channels)
{
    TryProcessing processing(processingLock);
    if (!processing.held)
    {
        skippedBlocks.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (!IsFeedOpen(false) || (options & (kFeatureInput | kFeatureSideChain)) == 0)
        return;
    switch (GetRealSource())
    {
    case 0: ProcessChannels(in, n, channels, -1); break;
    case 2: ProcessChannels(sideChain, n, channels, -1); break;
    case 3: ProcessChannels(in, n, channels, 0); break;
    case 4:
        ProcessChannels(in, n, channels, 0);
        ProcessChannels(sideChain, n, channels, 1);
        break;
    // Only the side-chain half of source 5 is available here; ProcessOutput feeds the other half
    // into state 0.
    case 5: ProcessChannels(sideChain, n, channels, 1); break;
    default: break;
    }
}

void NSpectralAnalyzerAdvancedT<float, 1024>::ProcessOutput(float** out, int n, int channels)
{
    TryProcessing processing(processingLock);
    if (!processing.held)
    {
        skippedBlocks.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (!IsFeedOpen(true))
        return;
    // Sources 0, 2 and 4 contain no output signal and fall through to the default, as does the -1
    // of an invalid index.
    switch (GetRealSource())
    {
    case 1: ProcessChannels(out, n, channels, -1); break;
    case 3: ProcessChannels(out, n, channels, 1); break;
    case 5: ProcessChannels(out, n, channels, 0); break;
    default: break;
    }
}

void NSpectralAnalyzerAdvancedT<float, 1024>::FeedChannel(State& state, float const* x, int n)
{
    float piece[kPiece];
    for (int done = 0; done < n;)
    {
        // A block of 2500 samples goes through as 1024, 1024 and 452. Working on a copy also
        // leaves the caller's buffer unchanged by the cleaning.
        int const m = std::min(kPiece, n - done);
        for (int i = 0; i < m; ++i)
            piece[i] = Finite(x[done + i]);
        ProcessSamples(state, piece, m);
        done += m;
    }
}

void NSpectralAnalyzerAdvancedT<float, 1024>::FeedMix(State& state, float* const* channels, int n, int channelCount)
{
    float piece[kPiece];
    float const scale = channelCount == 2 ? 0.5f : 1.0f / float(channelCount);
    for (int done = 0; done < n;)
    {
        int const m = std::min(kPiece, n - done);
        if (channelCount == 2)
        {
            float const* a = channels[0] + done;
            float const* b = channels[1] + done;
            // Each sample is halved before the addition, so two large finite values cannot
            // overflow in the sum. The check follows the mix, so a NaN in either channel silences
            // that mixed sample.
            for (int i = 0; i < m; ++i)
                piece[i] = Finite(0.5f * a[i] + 0.5f * b[i]);
        }
        else
        {
            for (int i = 0; i < m; ++i)
                piece[i] = 0.0f;
            for (int c = 0; c < channelCount; ++c)
            {
                float const* a = channels[c] + done;
                for (int i = 0; i < m; ++i)
                    piece[i] += a[i];
            }
            for (int i = 0; i < m; ++i)
                piece[i] = Finite(piece[i] * scale);
        }
        ProcessSamples(state, piece, m);
        done += m;
    }
}

// stateIndex -1 means a single source, which may be split over both states; 0 and 1 name the state
// for one signal of a pair. A mono block ignores the channel mode.
void NSpectralAnalyzerAdvancedT<float, 1024>::ProcessChannels(float** channels, int n, int channelCount, int stateIndex)
{
    if (channels == nullptr || channelCount < 1 || n < 1 || stateIndex < -1 || stateIndex > 1)
        return;
    State& state = stateIndex == 1 ? second : first;
    // Process and its siblings already hold this lock when they call, so the same thread has to be
    // able to enter again for the block to be fed.
    TryProcessing processing(processingLock);
    if (!processing.held)
    {
        skippedBlocks.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (channelCount < 2)
    {
        if (channels[0] != nullptr)
            FeedChannel(state, channels[0], n);
        return;
    }
    switch (channelMode)
    {
    case NSpectralAnalyzerChannelMode::kLeft:
        if (channels[0] != nullptr)
            FeedChannel(state, channels[0], n);
        break;
    case NSpectralAnalyzerChannelMode::kRight:
        if (channels[1] != nullptr)
            FeedChannel(state, channels[1], n);
        break;
    case NSpectralAnalyzerChannelMode::kLeftAndRight:
        if (stateIndex == -1)
        {
            if (channels[0] != nullptr)
                FeedChannel(first, channels[0], n);
            if (channels[1] != nullptr)
                FeedChannel(second, channels[1], n);
            break;
        }
        // With a pair of sources each signal has just one state, leaving no room for left and
        // right, so the signal is mixed instead.
        [[fallthrough]];
    case NSpectralAnalyzerChannelMode::kMix:
    {
        // FeedMix reads every channel without a test, so one null pointer drops the whole block.
        for (int c = 0; c < channelCount; ++c)
            if (channels[c] == nullptr)
                return;
        FeedMix(state, channels, n, channelCount);
        break;
    }
    default: break;
    }
}

void NSpectralAnalyzerAdvancedT<float, 1024>::PostProcessResults(Spectrum& out)
{
    if (!(active || sonogramActive) || !prefilterInUse)
        return;
    // The gains are linear factors, so a point where the prefilter curve is 0 dB is multiplied by
    // 1 and stays as it was.
    for (int i = 0; i < kPoints; ++i)
        out[i] *= prefilterGain[i];
}
