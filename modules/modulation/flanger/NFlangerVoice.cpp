/*
 * Sizes and resets the signal memory of a sweep and renders the flanger for one voice at a time.
 * AllocateVoice builds a voice in the caller's memory, CreateVoice resets and starts it, and
 * ProcessVoicesBefore readies the parameter ramps. ProcessVoice then hands pieces of the block to
 * ProcessVoicePiece, which resolves the parameters, starts the range glide, sets the line lengths,
 * runs ProcessVoiceChain and lastly advances the voice's phase. The resolved values sit in scratch
 * members of the module that all voices share, so two voices must not be rendered at once and
 * nothing in them outlasts a piece.
 */
#include <algorithm>
#include <cmath>
#include <new>

#include "dsp/kernels/NBlockPieces.h"
#include "modules/modulation/flanger/NFlangerChain.h"
#include "modules/modulation/flanger/NFlangerPlugin.h"

namespace
{
// Gives 1 for zero or negative input, otherwise doubles until n is reached: 962 gives 1024, and
// 1024 stays 1024.
int PowerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// Storage for a line of up to longest samples, enough for any SetCount up to
// that length (which first moves the history to the buffer's start), so no
// later length change allocates.
void ReserveLine(NDelay<float>& line, int longest)
{
    line.buffer.AllocateUp(PowerOfTwoAtLeast(2 * std::max(longest, 1) + 2));
    if (line.buffer.count > 0)
        std::fill_n(line.buffer.data, line.buffer.count, 0.0f);
    line.position = 0;
}

// The longest dry line: a tape offset of the whole range plus the sinc margin.
int LongestDryLine(double maxRange)
{
    // Must stay at least as long as the largest count UpdateLines asks for, which is the tape
    // offset capped at the truncated maximum range, plus 18 with sinc reads or 1 without.
    return int(std::trunc(maxRange)) + 18;
}

// Whether a per-voice parameter needs a buffer: it has a processor and moves
// or is modulated within the block.
bool PerSample(NParameterDoubleBase const& p) noexcept
{
    return p.modulationProcessor != nullptr && p.blockConstant == 0;
}

// The one value of a parameter for a voice over the block.
template <class P>
double VoiceValue(P& p, NVoiceInfo const& info)
{
    // Without active modulation the voice takes the shared processing value; otherwise the
    // parameter works out a value for this particular voice. The cast is there because that call
    // takes a non-const pointer.
    if (p.modulationProcessor == nullptr || p.modulationActive == 0)
        return double(*p.processing);
    return p.GetDVoicedConstant(const_cast<NVoiceInfo*>(&info), 0);
}
} // namespace

NFlangerPlugin::NVoice::NVoice()
{
    saturation.mix = 1.0f;
    saturation.Initialize(0, 0.0, 1, 0);
}

NFlangerPlugin::NVoice::~NVoice() = default;

void NFlangerPlugin::NVoice::Setup(NFlangerPlugin& module)
{
    int const channels = std::max(int(module.GetChannelCount()), 0);
    double const range = module.maxRange;
    LFOPhase = 0.0;
    PhaseStep = 0.0;
    CrossFade.Initialize(channels, module.ProcessRate());

    bool const sinc = module.SincReads();
    int const margin = sinc ? 39 : 5;
    // The sweep runs over -2..0 times the range, so the line needs twice the range plus the
    // margin. With a range of 480 and sinc reads, 39 + 962 = 1001 rounds up to 1024, which makes
    // maxDelay 985 and latencyBase 1024 - 39 + 19 = 1004.
    int const size = PowerOfTwoAtLeast(margin + std::max(2 * int(std::trunc(range)) + 2, 1));
    lines.resize(size_t(channels));
    for (NDelayInterpolated<float>& line : lines)
    {
        // A line that already has the right size keeps its count and is just cleared, which is the
        // usual case when CreateVoice repeats the set-up done by AllocateVoice.
        if (line.count != size)
            line.SetCountNoInterpolation(size);
        std::fill_n(line.buffer.data, line.count, 0.0f);
        line.position = 0;
        line.guard = margin;
        line.maxDelay = size - margin;
        line.noLatencyBase = double(size);
        line.latencyBase = double(size - margin + margin / 2);
        line.sinc = sinc;
    }

    // Feed and dry lines take their lengths every block; their storage is
    // reserved for the longest "Delay" and tape offset here.
    int const longestFeed = std::max(int(std::trunc(module.ProcessRate() * module.Delay.Maximum())), 1);
    feedLines.resize(size_t(channels));
    for (NDelay<float>& line : feedLines)
        ReserveLine(line, longestFeed);
    dryLines.resize(size_t(channels));
    for (NDelay<float>& line : dryLines)
        ReserveLine(line, LongestDryLine(range));

    lowPassStates.assign(size_t(channels), NFilterState());
    highPassStates.assign(size_t(channels), NFilterState());
    saturation.even = 1.0f;
    saturation.Initialize(NSaturationMode::Clip2, 0.0, 1, 0);
    saturationStates.assign(size_t(channels), NSaturationState());
    dryLineActive = false;
    // Zero marks a glide that has not begun: StartGlide tests for it and then jumps to its target
    // instead of creeping up from nothing.
    rangeNow = 0.0;
    rangeTarget = 0.0;
    rangeStep = 0.0;
    rangeLastTarget = 0.0;
}

void NFlangerPlugin::NVoice::Release()
{
    // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
    // capacity.
    decltype(lines)().swap(lines);
    decltype(feedLines)().swap(feedLines);
    decltype(dryLines)().swap(dryLines);
    decltype(lowPassStates)().swap(lowPassStates);
    decltype(highPassStates)().swap(highPassStates);
    decltype(saturationStates)().swap(saturationStates);
    dryLineActive = false;
}

void NFlangerPlugin::NVoice::StartGlide(double target) noexcept
{
    rangeTarget = target;
    if (rangeNow != 0.0)
    {
        // The step is worked out just when the target changes, so a glide under way keeps its pace
        // across blocks. Going from 100 to 200 gives a step of 0.01, about 10,000 samples of
        // travel; a change of 0.004 gives a step of 0.004.
        if (std::fabs(rangeLastTarget - target) >= 1e-10)
        {
            rangeStep = std::clamp(target - rangeNow, -0.01, 0.01);
            rangeLastTarget = target;
        }
        return;
    }
    // The first block after set-up takes the target at once.
    rangeNow = target;
    rangeLastTarget = target;
    rangeStep = 0.0;
}

void NFlangerPlugin::NVoice::UpdateLines(NFlangerPlugin& module, int mode, bool sinc, double delaySeconds) noexcept
{
    // Reads the range as it stands at the start of the block, so StartGlide has to run first; on a
    // fresh voice the range would still be 0 and the tape offset with it. For a range of 101.5,
    // mode 1 gives 50 samples and mode 2 gives 101.
    double const r = rangeNow;
    int tape = 0;
    if (mode == 1)
        tape = int(std::trunc(r * 0.5));
    else if (mode == 2)
        tape = int(std::trunc(r));
    // With sinc reads the dry signal goes through its line even when the tape offset is 0, and the
    // line is then 18 samples long.
    dryLineActive = tape > 0 || sinc;
    double const feedSamples = std::trunc(module.ProcessRate() * delaySeconds);
    // The upper limit is the same product Setup reserved the feed lines for, so a delay value past
    // its maximum cannot ask for a longer line than the storage holds.
    int const feed = int(std::clamp(feedSamples, 0.0, module.ProcessRate() * module.Delay.Maximum()));
    int const dry = std::min(tape, int(std::trunc(module.maxRange))) + (sinc ? 18 : 1);
    for (NDelay<float>& line : feedLines)
        line.SetCount(feed);
    for (NDelay<float>& line : dryLines)
        line.SetCount(dry);
}

int NFlangerPlugin::AllocateVoice(NVoiceData* storage)
{
    // A null storage is a plain size query. Otherwise the voice is constructed in place, so the
    // memory must offer at least the returned size and stays the caller's. Channel count and
    // maximum range must already be final, because Setup sizes the lines from them.
    if (storage != nullptr)
    {
        NVoice* voice = new (storage) NVoice();
        // Sized off the audio thread, so CreateVoice at a note only resets it.
        voice->Setup(*this);
    }
    return int(sizeof(NVoice));
}

int NFlangerPlugin::CreateVoice(NVoiceInfo const& info, NVoiceData* data)
{
    NVoice& voice = *static_cast<NVoice*>(data);
    // Setup must come before StartVoice: it zeroes the phase, the phase step and the crossfade,
    // and would wipe whatever the start of the voice puts there. The data must be a voice that
    // AllocateVoice has constructed.
    voice.Setup(*this);
    voice.StartVoice(info, *this);
    return 1;
}

void NFlangerPlugin::ProcessVoicesBefore(int n)
{
    NFlangerPluginBase::ProcessVoicesBefore(n);
    auto prepare = [](auto& p) {
        if (p.modulationProcessor != nullptr)
            p.PrepareBlockRamp();
    };
    prepare(Depth);
    prepare(Range);
    prepare(MinRange);
    prepare(Feedback);
    prepare(Jet);
    prepare(JetPhase);
    prepare(Saturation);
    PrepareShapeOverride(n);
}

int NFlangerPlugin::ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** in, float** out, int n, char)
{
    if (n < 1 || data == nullptr)
        return 0;
    NVoice& voice = *static_cast<NVoice*>(data);
    if (n <= kMaxSubBlock)
    {
        ProcessVoicePiece(info, voice, in, out, n);
        return 0;
    }
    // Longer blocks in pieces, each piece on its share of the block's ramps.
    NParameterDoubleBase* ramps[] = {&Depth, &Range, &MinRange, &Feedback, &Jet, &JetPhase, &Saturation, &Rate};
    // Eight matches the number of entries in ramps; adding a parameter there means enlarging both
    // arrays and the three loops.
    double starts[8];
    double ends[8];
    for (int k = 0; k < 8; ++k)
    {
        starts[k] = ramps[k]->blockStart;
        ends[k] = ramps[k]->blockEnd;
    }
    // Capped because the piece pointer arrays below have room for kMaxProcessChannels entries.
    int const channels = std::min(GetChannelCount(), kMaxProcessChannels);
    for (auto const [done, m] : NBlockPieces::Of(n, kMaxSubBlock))
    {
        for (int k = 0; k < 8; ++k)
        {
            // Computed from the saved ends, not from values an earlier piece has overwritten. For
            // n = 2500 and a ramp from 0 to 1, the pieces cover 0 to 0.4096, 0.4096 to 0.8192 and
            // 0.8192 to 1, so neighbouring pieces meet without a jump.
            double const d = ends[k] - starts[k];
            ramps[k]->blockStart = starts[k] + d * double(done) / n;
            ramps[k]->blockEnd = starts[k] + d * double(done + m) / n;
        }
        float* pieceIn[kMaxProcessChannels];
        float* pieceOut[kMaxProcessChannels];
        NBlockPieces::OffsetChannels(in, out, channels, done, pieceIn, pieceOut);
        ProcessVoicePiece(info, voice, pieceIn, pieceOut, m);
    }
    // The parameters belong to the module, so the next voice must find the ramps of the whole
    // block again, not those of the last piece.
    for (int k = 0; k < 8; ++k)
    {
        ramps[k]->blockStart = starts[k];
        ramps[k]->blockEnd = ends[k];
    }
    return 0;
}

void NFlangerPlugin::ProcessVoicePiece(NVoiceInfo const& info, NVoice& voice, float** in, float** out, int n)
{
    auto* voiceInfo = const_cast<NVoiceInfo*>(&info);
    ModulationBeforeProcessingNSG(voice, n);
    VoiceValues& values = voiceValues;

    // Rate: per sample or one value, in Hz.
    // As the generator decides: a buffer only for a rate that moves within the block.
    bool const perSampleRate = Rate.modulationProcessor != nullptr && !RateConstant && !Sync.IsEnabled();
    values.perSampleRate = perSampleRate;
    // The buffer is filled in both cases: the generator takes it as an argument, and the tremolo
    // grid and the phase advance read rates[0] when the rate is constant.
    if (perSampleRate)
        Rate.GetDVoicedModulated(voiceInfo, n, rates);
    else
        std::fill_n(rates, n, VoiceValue(Rate, info));

    // Range in samples, Min range.
    values.perSampleRange = PerSample(Range);
    if (values.perSampleRange)
    {
        Range.GetDVoicedModulated(voiceInfo, n, ranges);
        for (int i = 0; i < n; ++i)
            ranges[i] = RangeTarget(ranges[i]);
        // The glide starts toward the first sample's target; ProcessVoiceChain then follows the
        // rest of the buffer sample by sample.
        values.range = ranges[0];
    }
    else
        values.range = RangeTarget(VoiceValue(Range, info));
    values.perSampleMinRange = PerSample(MinRange);
    if (values.perSampleMinRange)
        MinRange.GetDVoicedModulated(voiceInfo, n, minRanges);
    else
        values.minRange = VoiceValue(MinRange, info);

    // The five single-precision values: all single, or all buffers.
    values.perSampleFloats =
        PerSample(Depth) || PerSample(Feedback) || PerSample(Jet) || PerSample(JetPhase) || PerSample(Saturation);
    // If one of the five needs a buffer, the constant ones are spread over theirs too, so the
    // chain tests a single flag per sample. A parameter with its own buffer leaves its single
    // value stale, which does no harm because the chain overwrites it before first use.
    auto fill = [&](auto& p, float* buffer, double& single) {
        if (PerSample(p))
            p.GetDVoicedModulated(voiceInfo, n, buffer);
        else
        {
            single = VoiceValue(p, info);
            if (values.perSampleFloats)
                std::fill_n(buffer, n, float(single));
        }
    };
    fill(Depth, depths, values.depth);
    fill(Feedback, feedbacks, values.feedback);
    fill(Jet, jets, values.jet);
    fill(JetPhase, jetPhases, values.jetPhase);
    fill(Saturation, saturations, values.saturation);

    // Glide toward the first target, lines for this block.
    voice.StartGlide(values.range);
    bool const sinc = SincReads();
    voice.UpdateLines(*this, Mode.GetIndex(), sinc, *Delay.processing);
    if (voice.dryLineActive)
        ProcessVoiceChain<true>(voice, in, out, n);
    else
        ProcessVoiceChain<false>(voice, in, out, n);

    // The voice's own phase, apart from the channels' generators.
    if (perSampleRate)
    {
        // Advanced after the chain, which takes its start phase for each channel from
        // voice.LFOPhase. A single shot stops at the oscillator's maximum; otherwise the phase
        // wraps into 0..1, so 0.98 plus 0.03 becomes 0.01.
        double phase = voice.LFOPhase;
        bool const single = IsSingleShot();
        double const top = GetOscillatorMax();
        for (int i = 0; i < n; ++i)
        {
            phase += InverseSampleRate * rates[i];
            phase = single ? std::min(phase, top) : phase - std::floor(phase);
        }
        voice.LFOPhase = phase;
    }
    else
        voice.LFOPhase =
            AdvanceLFOPhase(voice.LFOPhase, Sync.IsEnabled() ? voice.PhaseStep : InverseSampleRate * rates[0], n);
}

// Renders the channels one after another, each over the full piece. All of them start from the
// same phase and glide state and work on local copies, so they follow the same range curve and
// differ in their phase offset and signal memory.
template <bool DryLine>
void NFlangerPlugin::ProcessVoiceChain(NVoice& voice, float** in, float** out, int n)
{
    int const channels = NFlangerChannels(*this, voice);
    if (n < 1 || channels < 1)
        return;
    VoiceValues const& values = voiceValues;
    bool const perSampleRate = values.perSampleRate;
    bool const sinc = SincReads();
    double const p = *PhaseDifference.processing;
    // Lifts a negative phase difference so that the offsets stay at or above zero up to channel
    // index 8. With p = -0.25 the base is 2, giving 2.0 for channel 0, 1.75 for channel 1 and 0.25
    // for channel 7.
    double const base = p < 0.0 ? -8.0 * p : 0.0;
    double const startPhase = voice.LFOPhase;
    double const inverseRate = InverseSampleRate;
    NOscillator const& shape = *ShapeInUse;
    double const rangeStart = voice.rangeNow;
    double const stepStart = voice.rangeStep;
    double const lastTargetStart = voice.rangeLastTarget;
    double const targetStart = voice.rangeTarget;
    double endRange = rangeStart;
    double endStep = stepStart;
    double endLastTarget = lastTargetStart;
    double endTarget = targetStart;
    for (int c = 0; c < channels; ++c)
    {
        // Every channel, the first too, on a copy of the voice's phase plus its offset.
        double const phase = startPhase + base + c * p;
        // The generator gets its own copy, as the tremolo below has to start from the untouched
        // phase.
        double generatorPhase = phase;
        ModulationGeneratorProcess<double>(voice, c, generatorPhase, rates, sweep, n, nullptr, nullptr);
        // The sweep: shifted to -2..0, then narrowed by Min range.
        if (values.perSampleMinRange)
        {
            ShapeToSweep(sweep, n, 0.0);
            // Pulls the sweep toward -2, so its far end stays put and its near end moves away.
            // With a minimum of 0.25, 0 becomes -0.5 and -2 stays -2; at a range of 480 the read
            // offset then runs from -240 to -960.
            for (int i = 0; i < n; ++i)
                sweep[i] = sweep[i] + (-2.0 - sweep[i]) * minRanges[i];
        }
        else
            ShapeToSweep(sweep, n, values.minRange);

        NFlangerChannel ch(*this, voice, c, in[c], out[c]);
        double range = rangeStart;
        double step = stepStart;
        double lastTarget = lastTargetStart;
        double target = targetStart;
        // The tremolo phase: on the generator's grid at a constant rate, else summed per sample.
        NFlangerGridPhase grid(phase, rates[0] * inverseRate);
        double t = phase;
        bool const gridPhase = !perSampleRate;
        double depth = values.depth;
        double feedback = values.feedback;
        double jet = values.jet;
        double jetPhase = values.jetPhase;
        double saturationAmount = values.saturation;
        for (int i = 0; i < n; ++i)
        {
            if (values.perSampleRange)
            {
                double const next = ranges[i];
                // The same retargeting rule as in StartGlide, applied per sample; the two must
                // stay alike or the glide speed would depend on whether Range is modulated.
                if (std::fabs(next - lastTarget) >= 1e-10)
                {
                    step = std::clamp(next - range, -0.01, 0.01);
                    lastTarget = next;
                }
                target = next;
            }
            double const readRange = NFlangerGlide(range, step, target);
            // Read before this sample is written, because the value read is also the feedback
            // added to what goes into the line.
            float const r = sinc ? ch.Read<true>(sweep[i] * readRange) : ch.Read<false>(sweep[i] * readRange);
            if (values.perSampleFloats)
            {
                depth = double(depths[i]);
                feedback = double(feedbacks[i]);
                jet = double(jets[i]);
                jetPhase = double(jetPhases[i]);
                saturationAmount = double(saturations[i]);
            }
            if (gridPhase)
                t = grid.Next();
            else
                t += rates[i] * inverseRate;
            double const gain = NFlangerTremolo(jet, double(shape.Get(t + jetPhase)));
            float const x = ch.in[i];
            // Only the input passes the filters and the saturation here; the feedback is added
            // after both, just before the write.
            double const b = ch.FilteredInput(x);
            ch.saturation.mix = float(saturationAmount);
            float const wetInput = ch.saturation.ProcessSample(ch.saturationState, float(b));
            ch.Write(wetInput + float(feedback * double(r)));
            float z = x;
            if constexpr (DryLine)
                z = ch.Dry(x);
            // The tremolo gain acts on the swept copy alone, so the dry part keeps its level
            // whatever the jet amount.
            ch.out[i] = float(NFlangerWet(depth) * double(r) * gain + double(z) * NFlangerDry(depth));
        }
        ch.Save();
        endRange = range;
        endStep = step;
        endLastTarget = lastTarget;
        endTarget = target;
    }
    // Stored once the loop is over. Doing it per channel would start the second channel where the
    // first ended, up to 5.12 samples further on for a piece of 512, and the channels would drift
    // apart.
    voice.rangeNow = endRange;
    voice.rangeStep = endStep;
    voice.rangeLastTarget = endLastTarget;
    voice.rangeTarget = endTarget;
}
