/*
 * Manages what one delay voice owns: its rings, filter and saturation states, and the flags the
 * kernels are chosen by. Setup sizes and resets it, the Reserve methods enlarge rings, and the
 * Needs methods answer whether that is necessary without changing anything. Before a kernel runs,
 * UpdateDelays and UpdateBandPass set the active taps and filters, then SetTapDelay and
 * UpdateFreezeSilence prepare the tap. A ring that is too short is noted in its GrowRequest, which
 * ReserveRequested serves later.
 */
#include <algorithm>
#include <cmath>

#include "modules/delay/NDelayPlugin.h"

NDelayPlugin::NVoice::NVoice()
{
    SaturationCurve.even = 0.0f;
    SaturationCurve.Initialize(0, 0.0, 1, 0);
}

NDelayPlugin::NVoice::~NVoice() = default;

// Splits two delay periods into a long and a short part, or returns second = 0 when shuffle is
// practically 0. For d = 1000 and shuffle 1, r is about 0.6679, so first is 1336 and second 664.
// Both parts are at least 1, so a split with d = 0 still gives two usable lengths.
void NDelayPlugin::NVoice::SplitDelay(int d, double shuffle, int& first, int& second) noexcept
{
    if (std::fabs(shuffle) >= 1e-5)
    {
        double const s = shuffle;
        int const total = 2 * d;
        double const r = 0.49810248175 + 0.184239104497 * s + s * s * (0.000395986136018 - 0.0148099425142 * s);
        first = std::max(1, int(std::nearbyint(r * total)));
        second = std::max(1, total - first);
        return;
    }
    first = std::max(d, 1);
    second = 0;
}

void NDelayPlugin::NVoice::Release()
{
    for (int t = 0; t < 2; ++t)
    {
        OffsetLines[t][0].Free();
        OffsetLines[t][1].Free();
        // Swapping with an empty vector gives the memory back, which clear() need not do. Lines[t]
        // then has size 0, the sign by which the offset methods recognise a released voice.
        std::vector<NDelayMod<float>>().swap(Lines[t]);
        std::vector<NDelayMod<float>>().swap(ShuffleLines[t]);
        for (auto* states : {&FeedbackHighPassStates[t], &FeedbackLowPassStates[t], &ShuffleHighPassStates[t],
                             &ShuffleLowPassStates[t]})
            std::vector<NFilterState>().swap(*states);
        std::vector<NSaturationState>().swap(ShuffleSaturationStates[t]);
        std::vector<NSaturationState>().swap(SaturationStates[t]);
        TapActive[t] = false;
        ShuffleActive[t] = false;
    }
    std::vector<NFilterState>().swap(InputHighPassStates);
    std::vector<NFilterState>().swap(InputLowPassStates);
}

void NDelayPlugin::NVoice::Setup(NDelayPlugin& module)
{
    int const channels = std::max(module.GetChannelCount(), 0);
    double const rate = module.Rate();
    // Taps stay off until UpdateDelays reads their switches.
    TapActive[0] = TapActive[1] = false;
    // A length change takes 50 ms to fade, 2400 samples at 48 kHz.
    int const fade = int(std::nearbyint(rate * 0.05));
    SaturationCurve.even = 0.7f;
    SaturationCurve.Initialize(4, 0.0, 1, 0);
    for (int t = 0; t < 2; ++t)
    {
        OffsetLines[t][0].Empty();
        OffsetLines[t][1].Empty();
        // resize keeps the lines already there, while the states below are replaced by fresh ones.
        Lines[t].resize(size_t(channels));
        ShuffleLines[t].resize(size_t(channels));
        ShuffleSaturationStates[t].assign(size_t(channels), NSaturationState());
        SaturationStates[t].assign(size_t(channels), NSaturationState());
        FeedbackHighPassStates[t].assign(size_t(channels), NFilterState());
        FeedbackLowPassStates[t].assign(size_t(channels), NFilterState());
        ShuffleHighPassStates[t].assign(size_t(channels), NFilterState());
        ShuffleLowPassStates[t].assign(size_t(channels), NFilterState());
        for (int c = 0; c < channels; ++c)
        {
            for (NDelayMod<float>* line : {&Lines[t][size_t(c)], &ShuffleLines[t][size_t(c)]})
            {
                line->Empty();
                line->FadeLength = fade;
            }
        }
        // FreezeLevel needs no reset here, as UpdateFreezeSilence sets it to 0 when a freeze
        // begins. Clearing SilencePrevious makes a voice that starts with silence on see the edge.
        Freezing[t] = false;
        SilencePrevious[t] = false;
    }
    InputHighPassStates.assign(size_t(channels), NFilterState());
    InputLowPassStates.assign(size_t(channels), NFilterState());

    // Storage ahead of need: the offset and tap lines for the current settings, so the audio
    // thread never allocates; a rise beyond them grows on the main thread.
    for (int t = 0; t < 2; ++t)
        ReserveOffsets(module, t, module.Taps[t].LeftOffset.GetProcessing(), module.Taps[t].RightOffset.GetProcessing());
    // A copy, so that putting in the last processed tempo leaves the module's own state alone.
    // Before a block has stored a tempo above 0, the one in midiState is used.
    NMIDIState state = module.midiState;
    double const tempo = module.lastTempo.load(std::memory_order_relaxed);
    if (tempo > 0.0)
        state.tempo = tempo;
    for (int t = 0; t < 2; ++t)
    {
        module.HostSyncs[t].Update();
        if (module.TapReached(t))
            Reserve(module, t, module.TapDelaySamples(t, module.Taps[t].Delay.GetProcessing(), state));
    }
    ReserveRequested();
}

void NDelayPlugin::NVoice::OffsetCounts(double left, double right, double rate, int& leftCount,
                                         int& rightCount) noexcept
{
    // The clamp keeps the conversion to int defined and the sums below far from overflow.
    int const L = int(std::clamp(std::nearbyint(left * rate), -1e8, 1e8));
    int const R = int(std::clamp(std::nearbyint(right * rate), -1e8, 1e8));
    // A negative offset becomes a delay of the other side, since a line cannot play ahead. Left
    // -0.01 s and right 0.002 s at 48 kHz are -480 and 96 samples, giving 0 and 576: the distance
    // of 576 is kept.
    leftCount = std::max(0, L + std::max(0, -R));
    rightCount = std::max(0, R + std::max(0, -L));
}

bool NDelayPlugin::NVoice::ReserveOffsets(NDelayPlugin& module, int tap, double left, double right)
{
    // Stereo only, and only while set up: a released voice holds nothing.
    if (module.GetChannelCount() != 2 || Lines[tap].size() != 2)
        return false;
    int counts[2];
    OffsetCounts(left, right, module.Rate(), counts[0], counts[1]);
    bool grew = false;
    for (int c = 0; c < 2; ++c)
        if (counts[c] >= 1)
            grew = OffsetLines[tap][c].Reserve(counts[c]) || grew;
    return grew;
}

// Must use the same conditions and counts as ReserveOffsets; otherwise it could ask for a reserve
// that then does nothing.
bool NDelayPlugin::NVoice::NeedsOffsetReserve(NDelayPlugin& module, int tap, double left, double right) const
{
    // Stereo only, and only while set up: a released voice holds nothing.
    if (module.GetChannelCount() != 2 || Lines[tap].size() != 2)
        return false;
    int counts[2];
    OffsetCounts(left, right, module.Rate(), counts[0], counts[1]);
    for (int c = 0; c < 2; ++c)
        if (counts[c] >= 1 && OffsetLines[tap][c].Capacity < NDelayMod<float>::RingSizeFor(counts[c]))
            return true;
    return false;
}

void NDelayPlugin::NVoice::ApplyOffsets(NDelayPlugin& module, int tap)
{
    int counts[2];
    OffsetCounts(module.Taps[tap].LeftOffset.GetProcessing(), module.Taps[tap].RightOffset.GetProcessing(),
                 module.Rate(), counts[0], counts[1]);
    // The counts set here decide whether a kernel with offset lines is chosen, so they must be in
    // place before KernelIndex is worked out.
    OffsetLines[tap][0].SetCount(counts[0]);
    OffsetLines[tap][1].SetCount(counts[1]);
}

bool NDelayPlugin::NVoice::Reserve(NDelayPlugin& module, int tap, int d)
{
    int first = 0, second = 0;
    SplitDelay(d, module.Taps[tap].Shuffle.GetEdited(), first, second);
    // The main line must also hold the unsplit delay. With shuffle -1 and d = 1000, first is just
    // 658, but shuffle back at 0 asks for 1000.
    int const unshuffled = std::max(d, 1);
    bool grew = false;
    for (NDelayMod<float>& line : Lines[tap])
        grew = line.Reserve(std::max(first, unshuffled)) || grew;
    if (second > 0)
        for (NDelayMod<float>& line : ShuffleLines[tap])
            grew = line.Reserve(second) || grew;
    return grew;
}

// Sizes the rings for the ends of the parameter ranges, so later changes of delay, shuffle or
// offset fit without a request.
void NDelayPlugin::NVoice::ReserveLongest(NDelayPlugin& module)
{
    double const rate = module.Rate();
    for (int t = 0; t < 2; ++t)
    {
        NTapParameters& tap = module.Taps[t];
        // Synced lengths are bounded by the same maximum.
        int const d = int(std::max(std::floor(tap.Delay.Maximum() * rate), 1.0));
        // The split grows with Shuffle: the main line is longest at its maximum, the second
        // at its minimum.
        int first = 0, unused = 0, second = 0, firstLow = 0;
        SplitDelay(d, tap.Shuffle.Maximum(), first, unused);
        SplitDelay(d, tap.Shuffle.Minimum(), firstLow, second);
        for (NDelayMod<float>& line : Lines[t])
            line.Reserve(std::max(std::max(first, firstLow), d));
        // The second part is taken from both ends of the shuffle range and the longer one counts.
        // The 1 covers a range whose ends both leave the delay unsplit.
        for (NDelayMod<float>& line : ShuffleLines[t])
            line.Reserve(std::max(std::max(second, unused), 1));
        // Each offset line is longest with its own offset at the top and the other's at the bottom.
        ReserveOffsets(module, t, tap.LeftOffset.Maximum(), tap.RightOffset.Minimum());
        ReserveOffsets(module, t, tap.LeftOffset.Minimum(), tap.RightOffset.Maximum());
    }
}

// Follows the same split and minimum as Reserve, but compares capacities with the ring size a
// length needs. Keep the two in step.
bool NDelayPlugin::NVoice::NeedsReserve(NDelayPlugin& module, int tap, int d) const
{
    int first = 0, second = 0;
    SplitDelay(d, module.Taps[tap].Shuffle.GetEdited(), first, second);
    int const main = NDelayMod<float>::RingSizeFor(std::max(first, std::max(d, 1)));
    for (NDelayMod<float> const& line : Lines[tap])
        if (line.Capacity < main)
            return true;
    if (second > 0)
        for (NDelayMod<float> const& line : ShuffleLines[tap])
            if (line.Capacity < NDelayMod<float>::RingSizeFor(second))
                return true;
    return false;
}

bool NDelayPlugin::NVoice::ReserveRequested()
{
    bool grew = false;
    auto serve = [&grew](NDelayMod<float>& line) {
        if (line.GrowRequest > 0)
        {
            grew = line.Reserve(line.GrowRequest) || grew;
            // Cleared after Reserve has returned, so a request survives if the allocation throws.
            line.GrowRequest = 0;
        }
    };
    for (int t = 0; t < 2; ++t)
    {
        for (NDelayMod<float>& line : Lines[t])
            serve(line);
        for (NDelayMod<float>& line : ShuffleLines[t])
            serve(line);
        serve(OffsetLines[t][0]);
        serve(OffsetLines[t][1]);
    }
    return grew;
}

// Looks at the same lines as ReserveRequested without touching them, which lets the audio path ask
// after a block.
bool NDelayPlugin::NVoice::HasGrowRequest() const noexcept
{
    for (int t = 0; t < 2; ++t)
    {
        for (NDelayMod<float> const& line : Lines[t])
            if (line.GrowRequest > 0)
                return true;
        for (NDelayMod<float> const& line : ShuffleLines[t])
            if (line.GrowRequest > 0)
                return true;
        if (OffsetLines[t][0].GrowRequest > 0 || OffsetLines[t][1].GrowRequest > 0)
            return true;
    }
    return false;
}

// Runs before the taps are processed, because it sets TapActive. A tap that is off is emptied on
// each call, so it comes back without its old tail.
void NDelayPlugin::NVoice::UpdateDelays(NDelayPlugin& module)
{
    int const channels = module.GetChannelCount();
    // Emptying keeps the storage: switching a tap back on needs no allocation.
    auto emptyTap = [this](int t) {
        for (NDelayMod<float>& line : Lines[t])
            line.Empty();
        for (NDelayMod<float>& line : ShuffleLines[t])
            line.Empty();
    };
    TapActive[0] = module.Taps[0].Panel.GetState();
    if (channels < 1)
    {
        TapActive[1] = module.Taps[1].Panel.GetState();
        return;
    }
    // Offset lines are applied for stereo alone, so other channel counts leave here.
    if (channels != 2)
    {
        if (!TapActive[0])
            emptyTap(0);
        TapActive[1] = module.Taps[1].Panel.GetState();
        if (!TapActive[1])
            emptyTap(1);
        return;
    }
    for (int t = 0; t < 2; ++t)
    {
        TapActive[t] = module.Taps[t].Panel.GetState();
        if (!TapActive[t])
            emptyTap(t);
        // Offsets are set for inactive taps too, so they are in place when the tap is switched on.
        ApplyOffsets(module, t);
    }
}

void NDelayPlugin::NVoice::UpdateBandPass(NDelayPlugin& module, double minFrequency, double maxFrequency,
                                          double resonance)
{
    double const rate = module.Rate();
    double const limit = rate * 0.499;
    // Near the ends of the audible range, or close to half the sample rate, a filter counts as
    // off. At 32 kHz the limit is 15968 Hz, so a maximum of 18000 Hz leaves the low-pass out.
    LowPassActive = maxFrequency <= 19999.0 && maxFrequency <= limit;
    HighPassActive = minFrequency >= 21.0 && minFrequency <= limit;
    FeedbackFilter = module.FilterMode.GetIndex() == 1;
    // Resonance 0 to 1 maps to 0.1 to 0.9 and is rounded to single precision before use.
    double const q = double(float(std::fma(0.8, resonance, 0.1)));
    if (LowPassActive)
        LowPass.Initialize(NFilterType::LowPass, 0.0, maxFrequency, rate, q);
    if (HighPassActive)
        HighPass.Initialize(NFilterType::HighPass, 0.0, minFrequency, rate, q);
    // With both filters off the flag is dropped, so FeedbackFilter implies that at least one
    // filter is active.
    if (!LowPassActive && !HighPassActive)
        FeedbackFilter = false;
}

void NDelayPlugin::NVoice::SetTapDelay(NDelayPlugin& module, int algorithm, int tap, int d)
{
    double const shuffle = module.Taps[tap].Shuffle.GetProcessing();
    int first = 0, second = 0;
    SplitDelay(d, shuffle, first, second);
    ShuffleActive[tap] = second > 0;
    // The algorithm picks how a new length is reached: SetCountB prepares the cross-fade, SetCount
    // the tape glide. The kernel index tests the same algorithm == 1, and the two must agree for
    // the read to match.
    bool const modern = algorithm == 1;
    for (NDelayMod<float>& line : Lines[tap])
    {
        if (modern)
            line.SetCountB(first);
        else
            line.SetCount(first);
    }
    // Without a split the shuffle lines keep their old length and content; ShuffleActive tells the
    // kernel to leave them out.
    if (second > 0)
    {
        for (NDelayMod<float>& line : ShuffleLines[tap])
        {
            if (modern)
                line.SetCountB(second);
            else
                line.SetCount(second);
        }
    }
}

void NDelayPlugin::NVoice::UpdateFreezeSilence(NDelayPlugin& module, int tap, int count)
{
    double const rate = module.Rate();
    NTapParameters& p = module.Taps[tap];
    // Freeze. Re-triggered during its fade-out the fade turns and rises from the current level.
    if (p.Freeze.GetState())
    {
        if (!Freezing[tap])
        {
            Freezing[tap] = true;
            FreezeLevel[tap] = 0.0f;
        }
        // The level needs 10 ms from 0 to 1, 480 samples at 48 kHz. This method sets the step; the
        // kernel moves the level.
        FreezeStep[tap] = float(100.0 / rate);
    }
    else if (Freezing[tap])
    {
        // Freezing stays on while the level falls, so the kernel can finish the fade. At 48 kHz
        // with blocks of 128 the level reaches 0 in the fourth block after release, and the fifth
        // call clears the flag.
        if (double(FreezeLevel[tap]) - 1e-10 > 0.0)
            FreezeStep[tap] = float(-100.0 / rate);
        else
            Freezing[tap] = false;
    }
    // Silence edge: what the main lines play next fades out, the rest of each ring is cleared.
    bool const silence = p.Silence.GetState();
    if (silence && !SilencePrevious[tap])
    {
        int n = int(std::nearbyint(rate * 0.01));
        // The fade is 10 ms at most and no longer than this block, or this piece when ProcessVoice
        // cuts it up.
        n = std::min(n, std::max(count, 0));
        for (NDelayMod<float>& line : Lines[tap])
        {
            int const N = line.Size;
            if (N < 1 || line.Buffer == nullptr)
                continue;
            int const r = line.ReadPos;
            int const m = std::min(N, n);
            int const mask = N - 1;
            // Skips the division by m when there is nothing to fade; the ring is then cleared
            // whole.
            if (m >= 1)
            {
                double g = 1.0;
                double const d = 1.0 / m;
                for (int i = 0; i < m; ++i)
                {
                    // The gain starts at 1 and ends at 1 / m: for m = 4 the entries get 1, 0.75,
                    // 0.5 and 0.25, and the cleared part follows.
                    line.Buffer[(r + i) & mask] *= float(g);
                    g -= d;
                }
            }
            if (N > n)
                for (int j = 0; j < N - m; ++j)
                    line.Buffer[(r + m + j) & mask] = 0.0f;
        }
    }
    // Stored after the test, so fading and clearing happen once per switch-on and not in the
    // blocks that follow.
    SilencePrevious[tap] = silence;
}
