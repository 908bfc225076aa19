/*
 * Runs a two-tap delay over one block, for the module's own Voice in ProcessBasicPlugin and for a
 * caller's voice in ProcessVoice. Both put the dry level into outputs first, then go through the
 * active taps: set the line lengths, update freeze and silence, turn the settings into a kernel
 * index and call the kernel found there. TapActive and the filter flags steer this; ProcessVoice
 * refreshes them itself, while ProcessBasicPlugin expects them to be current. PrepareScratch must
 * have run before either, since they work in its buffers.
 */
#include <algorithm>
#include <cmath>
#include <new>

#include "dsp/filters/NFilterKernels.h"
#include "dsp/kernels/NBlockPieces.h"
#include "modules/delay/NDelayKernelTable.h"
#include "modules/delay/NDelayPlugin.h"
#include "params/parameters/NVoicedValue.h"

namespace
{
// The position here is index / 128, which equals ramp * 6 + mode * 2 + left, in the order of the
// digits in the names. Kernels are found by position, so entries must not be reordered.
NDelayKernelSlice const* const kSlices[12] = {
    &NDelayKernelSlice0_0_0, &NDelayKernelSlice0_0_1, &NDelayKernelSlice0_1_0, &NDelayKernelSlice0_1_1,
    &NDelayKernelSlice0_2_0, &NDelayKernelSlice0_2_1, &NDelayKernelSlice1_0_0, &NDelayKernelSlice1_0_1,
    &NDelayKernelSlice1_1_0, &NDelayKernelSlice1_1_1, &NDelayKernelSlice1_2_0, &NDelayKernelSlice1_2_1,
};

// A level's block ramp against the value kept at its last change (1e-10 rule).
template <class P>
bool BlockRamp(P& parameter, double& start, double& delta)
{
    double const v = parameter.GetProcessing();
    double const kept = double(parameter.previous);
    if (std::fabs(v - kept) >= 1e-10)
    {
        // With 0.2 kept and 0.5 now, start is 0.2 and delta 0.3. Moving previous to 0.5 makes a
        // steady value give no ramp in the next block.
        start = kept;
        delta = v - kept;
        parameter.previous = v;
        return true;
    }
    // previous is left alone here, so tiny moves in one direction add up against it until together
    // they reach the threshold.
    start = v;
    delta = 0.0;
    return false;
}

// Whether a tap's lines hold storage for this block (a line without any is skipped until the
// main thread has reserved it).
bool LinesReady(NDelayPlugin::NVoice const& voice, int tap, int channels)
{
    if (channels < 1)
        return true;
    for (int c = 0; c < channels; ++c)
    {
        if (voice.Lines[tap][size_t(c)].Count < 1)
            return false;
        // Shuffle lines matter just while the tap is split, so SetTapDelay must have set
        // ShuffleActive for this block before this check.
        if (voice.ShuffleActive[tap] && voice.ShuffleLines[tap][size_t(c)].Count < 1)
            return false;
    }
    return true;
}
} // namespace

NDelayPlugin::KernelFn NDelayPlugin::GetKernel(int index) noexcept
{
    // Index 1000 gives slice 7 (ramp 1, mode 0, left 1) and entry 104 within it, whose bits hold
    // the remaining switches.
    return (*kSlices[index / 128])[size_t(index % 128)];
}

// At least one of the two filters must be active, otherwise filtered stays unwritten; both callers
// test for that. The offset shifts source and target alike, so a block can be filtered in pieces
// while the filter states run on.
void NDelayPlugin::FilterInput(NVoice& voice, float** inputs, float** filtered, int offset, int count)
{
    for (int c = 0; c < GetChannelCount(); ++c)
    {
        float* buffer = filtered[c] + offset;
        float const* from = inputs[c] + offset;
        if (voice.LowPassActive)
        {
            NFilterProcessSamplesFloat(voice.LowPass, voice.InputLowPassStates[size_t(c)], from, buffer, count);
            // The high-pass then works in place on the low-pass result. With the low-pass off it
            // reads the input directly.
            from = buffer;
        }
        if (voice.HighPassActive)
            NFilterProcessSamplesFloat(voice.HighPass, voice.InputHighPassStates[size_t(c)], from, buffer, count);
    }
}

void NDelayPlugin::ProcessBasicPlugin(float** inputs, float** outputs, int count)
{
    if (count < 1)
        return;
    if (count > scratchFrames)
    {
        // Larger than set-up prepared for (never in practice): in pieces, no allocation.
        int const channels = std::min(GetChannelCount(), kMaxProcessChannels);
        for (auto const [done, n] : NBlockPieces::Of(count, std::max(scratchFrames, 1)))
        {
            float* in[kMaxProcessChannels];
            float* out[kMaxProcessChannels];
            NBlockPieces::OffsetChannels(inputs, outputs, channels, done, in, out);
            int const keep = scratchFrames;
            // The nested call compares its count with scratchFrames and also spaces the channels
            // of inputScratch by it. Setting it to the piece length sends that call down the
            // direct path, and the old value is put back afterwards.
            scratchFrames = n;
            ProcessBasicPlugin(in, out, n);
            scratchFrames = keep;
        }
        return;
    }
    int const channels = GetChannelCount();
    // Setup reads this to size synced delays with the tempo of the last processed block.
    lastTempo.store(midiState.tempo, std::memory_order_relaxed);
    // The dry sound goes in before the taps, which add to outputs and in serial mode also read
    // from it.
    ProcessGain(Dry, inputs, outputs, count, 1.0, 0);

    double saturationStart = 0.0, saturationDelta = 0.0;
    // Taken once for both taps: BlockRamp moves previous, so a second call in the same block would
    // report no change.
    bool const saturationChanged = BlockRamp(Saturation, saturationStart, saturationDelta);
    double const saturationStep = saturationDelta / count;
    // The changed flag covers a ramp that starts at 0, where the level test alone would pick a
    // kernel without saturation.
    bool const saturate = saturationChanged || saturationStart > 1e-8;

    float** source = inputs;
    float* filtered[kMaxProcessChannels];
    // With FeedbackFilter set the filters work inside the feedback loop instead, and the taps read
    // the plain input.
    if (!Voice.FeedbackFilter && (Voice.HighPassActive || Voice.LowPassActive) && channels >= 1)
    {
        for (int c = 0; c < channels; ++c)
            filtered[c] = inputScratch + size_t(c) * size_t(scratchFrames);
        FilterInput(Voice, inputs, filtered, 0, count);
        source = filtered;
    }

    int processed = 0;
    bool const serial = DelayMode.GetIndex() == 1;
    for (int t = 0; t < 2; ++t)
    {
        if (!Voice.TapActive[t])
            continue;
        NTapParameters& tap = Taps[t];
        int const algorithm = tap.Algorithm.GetIndex();
        // Lengths, freeze and silence are settled before the kernel is chosen, because LinesReady
        // and KernelIndex read ShuffleActive, the line counts and Freezing.
        Voice.SetTapDelay(*this, algorithm, t, TapDelaySamples(t, tap.Delay.GetProcessing(), midiState));
        Voice.UpdateFreezeSilence(*this, t, count);

        double f0, fd, p0, pd, g0, gd;
        bool ramp = BlockRamp(tap.Feedback, f0, fd);
        // BlockRamp stands left of the || so that it runs even when ramp is already true;
        // otherwise p0 and pd would stay unset.
        ramp = BlockRamp(tap.Panorama, p0, pd) || ramp;
        ramp = BlockRamp(tap.Gain, g0, gd) || ramp;
        double const inverse = 1.0 / count;
        ProcessBlockState state;
        state.Panorama = p0;
        state.PanoramaStep = pd * inverse;
        state.Gain = g0 * g0;
        // Gain and feedback ramp in a straight line between the squares, not between the values.
        // From 0.5 to 1.0 over 64 samples Gain starts at 0.25 and rises by 0.75 / 64 a sample.
        state.GainStep = ((g0 + gd) * (g0 + gd) - g0 * g0) * inverse;
        state.Saturation = saturationStart;
        state.SaturationStep = saturationStep;
        state.Feedback = f0 * f0;
        state.FeedbackStep = ((f0 + fd) * (f0 + fd) - f0 * f0) * inverse;

        // In serial mode the second active tap reads outputs, which by then hold the dry sound and
        // the first tap. If one tap alone is on, it reads source, whichever tap it is.
        float** from = (processed >= 1 && serial) ? outputs : source;
        int const mode = tap.Mode.GetIndex();
        if (mode >= 0 && mode <= 2 && LinesReady(Voice, t, channels))
        {
            int const index = KernelIndex(ramp ? 1 : 0, mode, Voice.OffsetLines[t][0].Count >= 1 ? 1 : 0,
                                          Voice.OffsetLines[t][1].Count >= 1 ? 1 : 0,
                                          Voice.FeedbackFilter && Voice.HighPassActive ? 1 : 0,
                                          Voice.FeedbackFilter && Voice.LowPassActive ? 1 : 0, saturate ? 1 : 0,
                                          Voice.Freezing[t] ? 1 : 0, tap.Silence.GetState() ? 1 : 0, algorithm == 1);
            (this->*GetKernel(index))(state, Voice, t, from, outputs, 0, count);
        }
        ++processed;
    }
    // Asked once after both taps, so requests left on several lines lead to one call.
    if (Voice.HasGrowRequest())
        RequestGrowth();
}

// With null storage this reports the size a voice needs and builds nothing. Otherwise storage must
// have at least that size and suit the alignment of NVoice, which is constructed in place.
int NDelayPlugin::AllocateVoice(NVoiceData* storage)
{
    if (storage != nullptr)
    {
        NVoice* voice = new (storage) NVoice();
        // Built off the audio thread: all the storage the voice can need, so that CreateVoice at
        // a note only resets it.
        try
        {
            voice->Setup(*this);
            voice->ReserveLongest(*this);
        }
        catch (std::bad_alloc const&)
        {
            // CreateVoice sizes it then.
        }
    }
    return int(sizeof(NVoice));
}

int NDelayPlugin::CreateVoice(NVoiceInfo const&, NVoiceData* data)
{
    NVoice& voice = *static_cast<NVoice*>(data);
    voice.Setup(*this);
    // The heartbeat grows only the module's own lines, so an owner's voice holds all it can
    // need; built in AllocateVoice, this only resets it.
    voice.ReserveLongest(*this);
    return 1;
}

void NDelayPlugin::ProcessVoicesBefore(int count)
{
    NAudioPlugin::ProcessVoicesBefore(count);
    auto prepare = [](auto& p) {
        if (p.modulationProcessor != nullptr)
            p.PrepareBlockRamp();
    };
    prepare(Dry);
    prepare(MinFrequency);
    prepare(MaxFrequency);
    prepare(Resonance);
    prepare(Saturation);
    for (NTapParameters& tap : Taps)
    {
        prepare(tap.Feedback);
        prepare(tap.Gain);
        prepare(tap.Panorama);
        prepare(tap.Delay);
    }
    // A synced delay set from the event thread reaches the lines here, on the audio thread.
    for (int t = 0; t < 2; ++t)
    {
        // The exchange takes the value and leaves -1, meaning nothing is pending, so a delay is
        // applied once. If several were set since the last block, the newest wins.
        int const d = pendingVoiceDelay[t].exchange(-1, std::memory_order_acq_rel);
        if (d >= 0)
            Voice.SetTapDelay(*this, Taps[t].Algorithm.GetIndex(), t, d);
    }
}

int NDelayPlugin::ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** inputs, float** outputs, int count,
                               char)
{
    NVoice& voice = *static_cast<NVoice*>(data);
    ProcessVoiceVolume(info, Dry, inputs, outputs, count, 0);
    if (count < 1)
        return 0;
    if (count > scratchFrames)
    {
        int const channels = std::min(GetChannelCount(), kMaxProcessChannels);
        for (auto const [done, n] : NBlockPieces::Of(count, std::max(scratchFrames, 1)))
        {
            float* in[kMaxProcessChannels];
            float* out[kMaxProcessChannels];
            NBlockPieces::OffsetChannels(inputs, outputs, channels, done, in, out);
            int const keep = scratchFrames;
            scratchFrames = n;
            ProcessVoice(info, data, in, out, n, 0);
            scratchFrames = keep;
        }
        return 0;
    }
    int const channels = GetChannelCount();
    size_t const frames = size_t(scratchFrames);
    // voiceValues holds twelve runs of scratchFrames doubles: four shared values, then four for
    // each tap. Tap 1 uses runs 8 to 11, so another value here needs a larger count in
    // PrepareScratch too.
    double* room = voiceValues;
    NVoicedValue const minF = NVoicedValueOf(MinFrequency, info, count, room, false);
    NVoicedValue const maxF = NVoicedValueOf(MaxFrequency, info, count, room + frames, false);
    NVoicedValue const res = NVoicedValueOf(Resonance, info, count, room + 2 * frames, false);
    NVoicedValue const sat = NVoicedValueOf(Saturation, info, count, room + 3 * frames, true);
    NVoicedValue fb[2], gain[2], pan[2], delay[2];
    for (int t = 0; t < 2; ++t)
    {
        fb[t] = NVoicedValueOf(Taps[t].Feedback, info, count, room + size_t(4 + 4 * t) * frames, true);
        gain[t] = NVoicedValueOf(Taps[t].Gain, info, count, room + size_t(5 + 4 * t) * frames, true);
        pan[t] = NVoicedValueOf(Taps[t].Panorama, info, count, room + size_t(6 + 4 * t) * frames, true);
        delay[t] = NVoicedValueOf(Taps[t].Delay, info, count, room + size_t(7 + 4 * t) * frames, true);
    }
    bool perSampleBlock = minF.perSample || maxF.perSample || res.perSample || sat.perSample;
    for (int t = 0; t < 2; ++t)
        perSampleBlock = perSampleBlock || fb[t].perSample || gain[t].perSample || pan[t].perSample ||
                         delay[t].perSample;
    float* filtered[kMaxProcessChannels];
    for (int c = 0; c < channels && c < kMaxProcessChannels; ++c)
        filtered[c] = inputScratch + size_t(c) * frames;
    int const interval = std::max(modulationInterval, 1);
    bool const serial = DelayMode.GetIndex() == 1;

    // One modulated value is enough to cut the block into pieces of at most modulationInterval
    // samples. Values are read at the start of a piece; without modulation a single piece covers
    // the block.
    for (auto const [pos, len] : NBlockPieces::Of(count, perSampleBlock ? interval : count))
    {
        // These two set TapActive and the filter flags that the rest of the piece tests, so they
        // come first.
        voice.UpdateDelays(*this);
        voice.UpdateBandPass(*this, minF.At(pos), maxF.At(pos), res.At(pos));
        double const s = sat.At(pos);
        // A per-sample level keeps the saturating kernel even where it touches 0, so pieces of one
        // block do not switch kernels over it.
        bool const saturate = sat.perSample || s > 1e-8;
        float** source = inputs;
        if (!voice.FeedbackFilter && (voice.LowPassActive || voice.HighPassActive) && channels >= 1)
        {
            FilterInput(voice, inputs, filtered, pos, len);
            source = filtered;
        }
        int processed = 0;
        for (int t = 0; t < 2; ++t)
        {
            if (!voice.TapActive[t])
                continue;
            NTapParameters& tap = Taps[t];
            int const algorithm = tap.Algorithm.GetIndex();
            voice.SetTapDelay(*this, algorithm, t, TapDelaySamples(t, delay[t].At(pos), midiState));
            voice.UpdateFreezeSilence(*this, t, len);
            float const f = float(fb[t].At(pos));
            float const g = float(gain[t].At(pos));
            ProcessBlockState state;
            state.Panorama = pan[t].At(pos);
            // The square is taken in single precision and widened afterwards; squaring doubles
            // would give different low bits.
            state.Gain = double(g * g);
            state.Saturation = s;
            state.Feedback = double(f * f);
            float** from = (processed >= 1 && serial) ? outputs : source;
            int const mode = tap.Mode.GetIndex();
            if (mode >= 0 && mode <= 2 && LinesReady(voice, t, channels))
            {
                int const index = KernelIndex(perSampleBlock ? 1 : 0, mode, voice.OffsetLines[t][0].Count >= 1 ? 1 : 0,
                                              voice.OffsetLines[t][1].Count >= 1 ? 1 : 0,
                                              voice.FeedbackFilter && voice.HighPassActive ? 1 : 0,
                                              voice.FeedbackFilter && voice.LowPassActive ? 1 : 0, saturate ? 1 : 0,
                                              voice.Freezing[t] ? 1 : 0, tap.Silence.GetState() ? 1 : 0,
                                              algorithm == 1);
                (this->*GetKernel(index))(state, voice, t, from, outputs, pos, len);
            }
            ++processed;
        }
    }
    return 0;
}

void NDelayPlugin::PrepareScratch()
{
    int const frames = std::max({GetMaxBlockSize(), GetHostMaxBlockSize(), 1}) * std::max(GetOversamplingFactor(), 1);
    scratchFrames = frames;
    // One allocation serves both buffers, doubles first and filtered input behind them. With 1024
    // frames and two channels the doubles take 98304 bytes, the floats start there and take 8192
    // more. Both pointers lead into blockScratch and must be set again whenever it is bound anew.
    size_t const values = size_t(frames) * 12u * sizeof(double);
    blockScratch = BindBlockScratch(values + size_t(frames) * size_t(std::max(GetChannelCount(), 1)) * sizeof(float));
    voiceValues = reinterpret_cast<double*>(blockScratch->data());
    inputScratch = reinterpret_cast<float*>(blockScratch->data() + values);
}
