/*
 * Renders the chorus along two paths: ProcessBasicPlugin runs the plugin's own Voice with values
 * ramped over the block, and ProcessVoice runs the voice it is given with values held over pieces
 * of the block. Both pack the values into a ProcessBlockState, pick a kernel by the stages in use,
 * then advance the phases and scale the output for the number of chorus voices.
 * ProcessVoicesBefore has to run before the block's ProcessVoice calls, because it prepares the
 * parameter ramps and the shape.
 */
#include <algorithm>
#include <cmath>

#include "dsp/kernels/NArray.h"
#include "dsp/kernels/NBlockPieces.h"
#include "modules/modulation/chorus/NChorusKernelTable.h"
#include "modules/modulation/chorus/NChorusPlugin.h"
#include "params/parameters/NVoicedValue.h"

namespace
{
// Indexed by bits 4 and 5 of the kernel index, so the order of the slices must match the bit
// layout of KernelIndex.
NChorusPlugin::KernelFn const* const kSlices[4] = {NChorusKernelSlice0_0, NChorusKernelSlice0_1,
                                                   NChorusKernelSlice1_0, NChorusKernelSlice1_1};

// -0.6 dB per voice: the wet sum of N voices is scaled by 10^(-0.03 N).
constexpr double kVoiceCompensation = -0.06907755278982136;

// A value's block ramp against the value kept at the last change (1e-10 rule).
template <class P>
bool Latch(P& parameter, int count, double& start, double& step)
{
    // The ramp starts where the last one ended, so blocks join without a jump: kept 0.2, now 0.6
    // and count 100 give a step of 0.004. Storing v uses the change up, so call this once per
    // block and parameter.
    double const v = parameter.GetProcessing();
    double const kept = double(parameter.previous);
    if (std::fabs(v - kept) >= 1e-10)
    {
        start = kept;
        step = (v - kept) / double(count);
        parameter.previous = v;
        return true;
    }
    // previous stays as it was, so changes too small to count add up until they pass the
    // threshold.
    start = v;
    step = 0.0;
    return false;
}
} // namespace

NChorusPlugin::KernelFn NChorusPlugin::GetKernel(int index) noexcept
{
    // The low four bits choose the entry and the next two the slice: index 37 is slice 2, entry 5.
    return kSlices[(index >> 4) & 3][index & 15];
}

void NChorusPlugin::PrepareShape(int count)
{
    PrepareShapeOverride(count);
}

void NChorusPlugin::ProcessBasicPlugin(float** inputs, float** outputs, int count)
{
    if (count < 1)
        return;
    PrepareShape(count);
    ModulationBeforeProcessingNSG(Voice, count);
    int const N = std::clamp(Voice.VoiceCount, 1, kMaxVoices);
    if (Sync.IsEnabled())
        for (int i = 0; i < N; ++i)
        {
            Sync.Process(midiState, Voice.Phase[i], Voice.Increment[i], GetSampleRate());
            Voice.Phase[i] -= std::trunc(Voice.Phase[i]);
        }

    ProcessBlockState state;
    bool const dryWetMoves = Latch(DryWet, count, state.DryWet, state.DryWetStep);
    double const comp = std::exp(double(N) * kVoiceCompensation);
    // Compensation follows the wet share and stops growing at 1. Four voices give comp 0.759, so a
    // half-wet mix has g = 0.5 + 0.759 * 0.5 = 0.879.
    double const m0 = std::min(state.DryWet, 1.0);
    double const g = (1.0 - m0) + comp * m0;

    // The feedback amount grows with the square of Feedback: +f and -f feed back the same.
    double f0 = 0.0, fStep = 0.0;
    bool const feedbackMoves = Latch(Feedback, count, f0, fStep);
    double const f1 = f0 + fStep * double(count);
    // g is squared in with the amount, so more voices feed back less: f0 = 0.5 gives 0.175 at g =
    // 1 and about 0.101 at g = 0.759.
    state.Feedback = 0.7 * (f0 * g) * (f0 * g);
    double const feedbackEnd = 0.7 * (f1 * g) * (f1 * g);
    state.FeedbackStep = (feedbackEnd - state.Feedback) / double(count);

    bool const tremoloMoves = Latch(Tremolo, count, state.Tremolo, state.TremoloStep);
    bool const voiceTremoloMoves = Latch(VoiceTremolo, count, state.VoiceTremolo, state.VoiceTremoloStep);
    bool const saturationMoves = Latch(Saturation, count, state.Saturation, state.SaturationStep);

    // A stage is needed if it starts nonzero or moves during the block; a Tremolo ramp from 0 to
    // 0.5 starts at zero and would be lost without the second test. Feedback needs no fabs because
    // it is a square.
    int const index = KernelIndex(SincReads(), std::fabs(state.Saturation) >= 1e-10 || saturationMoves, dryWetMoves,
                                  std::fabs(state.VoiceTremolo) >= 1e-10 || voiceTremoloMoves,
                                  std::fabs(state.Tremolo) >= 1e-10 || tremoloMoves,
                                  state.Feedback >= 1e-10 || feedbackMoves);
    (this->*GetKernel(index))(state, Voice, 0, inputs, outputs, count);

    for (int i = 0; i < N; ++i)
        Voice.Phase[i] = AdvancePhase(Voice.Phase[i], Voice.Increment[i], count);

    // The voice-count compensation of the whole output, ramped with Dry/Wet.
    int const channels = std::min(GetChannelCount(), Voice.Channels);
    double const m1 = std::min(state.DryWet + double(count) * state.DryWetStep, 1.0);
    double const target = (1.0 - m1) + comp * m1;
    float const gStep = float((target - g) / double(count));
    if (std::fabs(gStep) < 1e-10f)
    {
        float const k = float(g);
        // A fully dry block has a gain of 1 and is left untouched.
        if (std::fabs(k - 1.0f) >= 1e-10f)
            for (int c = 0; c < channels; ++c)
                for (int t = 0; t < count; ++t)
                    outputs[c][t] *= k;
    }
    else
    {
        for (int c = 0; c < channels; ++c)
            NArray_MultiplyIncreasing_Float(outputs[c], outputs[c], count, g, double(gStep));
    }

    Voice.LFOPhase = AdvanceLFOPhase(Voice.LFOPhase, Voice.PhaseStep, count);

    if (HasOutputGain)
        ProcessGain(Gain, outputs, outputs, count, 1.0, 0);
}

// The shape is prepared here for the whole block, since ProcessVoice does not do it. Parameters
// without a modulationProcessor are passed over.
void NChorusPlugin::ProcessVoicesBefore(int count)
{
    NChorusBase::ProcessVoicesBefore(count);
    auto prepare = [](auto& p) {
        if (p.modulationProcessor != nullptr)
            p.PrepareBlockRamp();
    };
    prepare(Range);
    prepare(Delay);
    prepare(Spread);
    prepare(FeedbackDelay);
    prepare(DryWet);
    prepare(Feedback);
    prepare(Tremolo);
    prepare(VoiceTremolo);
    prepare(Saturation);
    PrepareShape(count);
}

int NChorusPlugin::ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** inputs, float** outputs, int count,
                                char)
{
    if (count < 1)
        return 0;
    NVoice& voice = *static_cast<NVoice*>(data);
    if (count > voiceFrames)
    {
        // Longer than set-up prepared for: in pieces, without allocating.
        int const channels = std::min(GetChannelCount(), kMaxProcessChannels);
        for (auto const [done, n] : NBlockPieces::Of(count, std::max(voiceFrames, 1)))
        {
            float* in[kMaxProcessChannels];
            float* out[kMaxProcessChannels];
            NBlockPieces::OffsetChannels(inputs, outputs, channels, done, in, out);
            // The nested call sees a voiceFrames equal to its count, so it does not split again;
            // the old value is put back for later calls.
            int const keep = voiceFrames;
            voiceFrames = n;
            ProcessVoice(info, data, in, out, n, 0);
            voiceFrames = keep;
        }
        return 0;
    }
    ModulationBeforeProcessingNSG(voice, count);
    size_t const frames = size_t(voiceFrames);
    // Each of the ten parameters gets its own lane of voiceFrames doubles, so the scratch must
    // hold ten lanes.
    double* room = voiceScratch.data();
    NVoicedValue const rate = NVoicedValueOf(Rate, info, count, room, false, RateConstant);
    NVoicedValue const range = NVoicedValueOf(Range, info, count, room + frames, false);
    NVoicedValue const delay = NVoicedValueOf(Delay, info, count, room + 2 * frames, true);
    NVoicedValue const spread = NVoicedValueOf(Spread, info, count, room + 3 * frames, true);
    NVoicedValue const feedbackDelay = NVoicedValueOf(FeedbackDelay, info, count, room + 4 * frames, true);
    NVoicedValue const dryWet = NVoicedValueOf(DryWet, info, count, room + 5 * frames, true);
    NVoicedValue const feedback = NVoicedValueOf(Feedback, info, count, room + 6 * frames, true);
    NVoicedValue const tremolo = NVoicedValueOf(Tremolo, info, count, room + 7 * frames, true);
    NVoicedValue const voiceTremolo = NVoicedValueOf(VoiceTremolo, info, count, room + 8 * frames, true);
    NVoicedValue const saturation = NVoicedValueOf(Saturation, info, count, room + 9 * frames, true);
    bool const perSample = rate.perSample || range.perSample || delay.perSample || spread.perSample ||
                           feedbackDelay.perSample || dryWet.perSample || feedback.perSample || tremolo.perSample ||
                           voiceTremolo.perSample || saturation.perSample;
    // One parameter that varies per sample makes all of them be read again at every interval:
    // count 100 with interval 32 runs pieces of 32, 32, 32 and 4. The lower bound of 1 keeps s
    // advancing.
    int const interval = perSample ? std::max(modulationInterval, 1) : count;
    bool const sinc = SincReads();

    for (int s = 0; s < count;)
    {
        int const len = std::min(interval, count - s);
        if (perSample || s == 0)
            voice.UpdateVoices(*this, rate.At(s), range.At(s), delay.At(s), spread.At(s), feedbackDelay.At(s));
        int const N = std::clamp(voice.VoiceCount, 1, kMaxVoices);
        double const comp = std::exp(double(N) * kVoiceCompensation);
        if (s == 0 && Sync.IsEnabled())
            for (int i = 0; i < N; ++i)
                Sync.Process(midiState, voice.Phase[i], voice.Increment[i], GetSampleRate());
        ProcessBlockState state;
        // Values are held within a piece, so the kernel is chosen without movement flags.
        state.DryWet = dryWet.At(s);
        double const m = std::min(state.DryWet, 1.0);
        double const g = (1.0 - m) + comp * m;
        double const f = feedback.At(s);
        state.Feedback = 0.7 * (g * f) * (g * f);
        state.Tremolo = tremolo.At(s);
        state.VoiceTremolo = voiceTremolo.At(s);
        state.Saturation = saturation.At(s);
        int const index = KernelIndex(sinc, std::fabs(state.Saturation) >= 1e-10, false,
                                      std::fabs(state.VoiceTremolo) >= 1e-10, std::fabs(state.Tremolo) >= 1e-10,
                                      state.Feedback >= 1e-10);
        (this->*GetKernel(index))(state, voice, s, inputs, outputs, len);
        for (int i = 0; i < N; ++i)
            voice.Phase[i] = AdvancePhase(voice.Phase[i], voice.Increment[i], len);
        // Scales this piece alone, as g can differ in the next one.
        float const k = float(g);
        for (int c = 0; c < GetChannelCount() && c < voice.Channels; ++c)
            for (int t = s; t < s + len; ++t)
                outputs[c][t] *= k;
        s += len;
    }
    return 0;
}
