// The phaser voice by voice: each voice with its own phase, states and modulated values.

#include <algorithm>
#include <cmath>

#include "dsp/kernels/NBlockPieces.h"
#include "modules/modulation/phaser/NPhaserPlugin.h"

// Gets the block ramps ready ahead of the voices. The test for a modulation processor is the one
// ValueOf makes, so a parameter without a processor skips this work and is read through
// GetProcessing.
void NPhaserPlugin::ProcessVoicesBefore(int count)
{
    NModulationPluginBase::ProcessVoicesBefore(count);
    auto prepare = [](NParameterDoubleBase& base, auto& p) {
        if (base.modulationProcessor != nullptr)
            p.PrepareBlockRamp();
    };
    prepare(DryWet, DryWet);
    prepare(MinFrequency, MinFrequency);
    prepare(MaxFrequency, MaxFrequency);
    prepare(Feedback, Feedback);
    prepare(Saturation, Saturation);
    PrepareShapeOverride(count);
}

namespace
{
// A voice's value of one parameter over a block: one number, or one per sample.
template <class E>
struct VoiceValue
{
    // Null means constant holds for the whole block. When set, it points into the room the caller
    // lent, so it stays valid until that room is written again, and constant then carries no
    // value.
    E const* samples = nullptr;
    double constant = 0.0;
    bool PerSample() const noexcept { return samples != nullptr; }
};

// Without a modulation processor the processing value; steady over the block, one value
// (modulated for the voice when its modulation is live); otherwise one value per sample.
template <class E, class P>
VoiceValue<E> ValueOf(P& p, NVoiceInfo const& info, int count, E* room)
{
    VoiceValue<E> v;
    NVoiceInfo* voice = const_cast<NVoiceInfo*>(&info);
    if (p.modulationProcessor == nullptr)
    {
        v.constant = p.GetProcessing();
    }
    else if (p.blockConstant != 0)
    {
        v.constant = p.modulationActive != 0 ? p.GetDVoicedConstant(voice, 0) : p.GetProcessing();
    }
    else
    {
        p.GetDVoicedModulated(voice, count, room);
        v.samples = room;
    }
    return v;
}

// The lanes' arguments of one or two channels.
struct Lanes
{
    int count = 1;
    float const* in[2] = {};
    float* out[2] = {};
    float const* sweep[2] = {};
    NPhaserChannelState state[2];
};

template <bool Saturate, class G, class S, class W>
void Run(Lanes const& l, int n, int stages, NSaturation& saturation, G g, S mix, W wet)
{
    NPhaserProcessLanes<Saturate>(l.count, l.in, l.out, l.sweep, n, stages, l.state, saturation, g, mix, wet);
}

// The kernel for the voice's mix of single and per-sample values.
template <class G>
void RunWith(Lanes const& l, int n, int stages, NSaturation& saturation, G g, VoiceValue<float> const& mix,
             VoiceValue<float> const& wet)
{
    // A per-sample mix can leave zero anywhere in the block, so it takes the saturating kernel
    // without looking at the values.
    if (mix.PerSample())
    {
        NPhaserValues const m{mix.samples};
        if (wet.PerSample())
            Run<true>(l, n, stages, saturation, g, m, NPhaserValues{wet.samples});
        else
            Run<true>(l, n, stages, saturation, g, m, NPhaserRamp{wet.constant, 0.0});
        return;
    }
    NPhaserRamp const m{mix.constant, 0.0};
    // A steady mix of exactly 0 picks the kernel built without saturation; any other value needs
    // the saturating one.
    bool const saturate = mix.constant != 0.0;
    if (wet.PerSample())
    {
        NPhaserValues const d{wet.samples};
        saturate ? Run<true>(l, n, stages, saturation, g, m, d) : Run<false>(l, n, stages, saturation, g, m, d);
    }
    else
    {
        NPhaserRamp const d{wet.constant, 0.0};
        saturate ? Run<true>(l, n, stages, saturation, g, m, d) : Run<false>(l, n, stages, saturation, g, m, d);
    }
}
} // namespace

// Hands the block on whole when the scratch can hold it and in pieces otherwise. With
// scratchFrames at 512, 512 frames go through in one call and 1200 are split, each piece carrying
// on with the same voice state. An empty block or a null voice does nothing, and every path
// returns 0.
int NPhaserPlugin::ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** inputs, float** outputs, int count,
                                char)
{
    if (count < 1 || data == nullptr)
        return 0;
    NVoice& voice = *static_cast<NVoice*>(data);
    int const room = std::max(int(scratchFrames), 1);
    if (count <= room)
    {
        ProcessVoiceBlock(info, voice, inputs, outputs, count);
        return 0;
    }
    // A block beyond what set-up promised runs in pieces the scratch holds.
    int const channels = std::min(GetChannelCount(), kMaxProcessChannels);
    for (auto const [done, n] : NBlockPieces::Of(count, room))
    {
        float* in[kMaxProcessChannels];
        float* out[kMaxProcessChannels];
        NBlockPieces::OffsetChannels(inputs, outputs, channels, done, in, out);
        ProcessVoiceBlock(info, voice, in, out, n);
    }
    return 0;
}

// Works out the parameter values, then the sweep, then the output of one voice. n must not exceed
// scratchFrames: the three double rooms, the three float rooms and the two sweep rooms lie
// scratchFrames apart, so a longer block would run into the next room.
void NPhaserPlugin::ProcessVoiceBlock(NVoiceInfo const& info, NVoice& voice, float** inputs, float** outputs, int n)
{
    ModulationBeforeProcessingNSG(voice, n);
    size_t const frames = size_t(scratchFrames);
    double* rateRoom = doubleScratch.data();
    double* loRoom = rateRoom + frames;
    double* hiRoom = loRoom + frames;
    float* wetRoom = floatScratch.data();
    float* feedbackRoom = wetRoom + frames;
    float* mixRoom = feedbackRoom + frames;

    VoiceValue<double> const rate = ValueOf(Rate, info, n, rateRoom);
    double rateValue = rate.constant;
    double* rates = rate.PerSample() ? rateRoom : &rateValue;
    VoiceValue<float> const wet = ValueOf(DryWet, info, n, wetRoom);
    VoiceValue<float> const fb = ValueOf(Feedback, info, n, feedbackRoom);
    VoiceValue<float> const mix = ValueOf(Saturation, info, n, mixRoom);
    VoiceValue<double> lo = ValueOf(MinFrequency, info, n, loRoom);
    VoiceValue<double> hi = ValueOf(MaxFrequency, info, n, hiRoom);
    // One array and one number: the number fills an array.
    if (lo.PerSample() != hi.PerSample())
    {
        // Fills the steady side's room so that one loop can walk both limits. With lo steady at
        // 200 and hi modulated, loRoom receives n copies of 200.
        VoiceValue<double>& single = lo.PerSample() ? hi : lo;
        double* to = lo.PerSample() ? hiRoom : loRoom;
        std::fill(to, to + n, single.constant);
        single.samples = to;
    }

    int const shape = std::clamp(ShapeMode.GetIndex(), 0, 2);
    // Scales hertz so that half the processing rate becomes 1: at a rate of 48000, 12000 Hz gives
    // 0.5. The logarithmic shape takes natural logs of the limits instead and gets this factor
    // separately in the mapping call.
    double const twoOverRate = 2.0 / ProcessingRate();
    bool const perSampleSweep = lo.PerSample();
    double loValue = lo.constant;
    double hiValue = hi.constant;
    // The limits are converted before the channel loop because all channels share them; converting
    // in place inside that loop would apply the log or the factor again for later channels.
    if (perSampleSweep)
    {
        for (int i = 0; i < n; ++i)
        {
            if (shape == NPhaserShape::Logarithmic)
            {
                loRoom[i] = std::log(loRoom[i]);
                hiRoom[i] = std::log(hiRoom[i]);
            }
            else
            {
                loRoom[i] *= twoOverRate;
                hiRoom[i] *= twoOverRate;
            }
        }
    }
    else if (shape == NPhaserShape::Logarithmic)
    {
        loValue = std::log(loValue);
        hiValue = std::log(hiValue);
    }
    else
    {
        loValue *= twoOverRate;
        hiValue *= twoOverRate;
    }

    bool const invert = InvertFeedback.GetState();
    // The feedback is squared, so 0.5 gives a gain of 0.25. A square has no sign, so the inversion
    // has to come after it.
    double gain = fb.constant * fb.constant;
    if (fb.PerSample())
    {
        for (int i = 0; i < n; ++i)
        {
            float const g = feedbackRoom[i] * feedbackRoom[i];
            feedbackRoom[i] = invert ? -g : g;
        }
    }
    else if (invert)
    {
        gain = -gain;
    }

    int const stages = std::clamp(int(StageCount), 0, kPhaserMaxStages);
    int const channels = std::min(GetChannelCount(), voice.Channels);
    float* lfo = lfoScratch.data();
    // Copied before channel 0 runs, since that generator call is handed voice.LFOPhase itself. The
    // other channels derive their phase from this block start and work on a local, so they leave
    // the voice's phase alone.
    double const start = voice.LFOPhase;
    for (int c = 0; c < channels; c += 2)
    {
        Lanes lanes;
        lanes.count = std::min(2, channels - c);
        for (int l = 0; l < lanes.count; ++l)
        {
            int const ch = c + l;
            if (ch == 0)
            {
                ModulationGeneratorProcess<float>(voice, 0, voice.LFOPhase, rates, lfo, n);
            }
            else
            {
                double phase = ChannelPhase(start, ch < int(PhaseOffsets.size()) ? PhaseOffsets[size_t(ch)] : 0.0);
                ModulationGeneratorProcess<float>(voice, ch, phase, rates, lfo, n);
            }
            // Each lane has its own part of the sweep scratch, as both sweeps must be ready when
            // the kernel runs. The lfo buffer is shared and the next lane overwrites it, so it has
            // to be mapped first.
            float* to = sweepScratch.data() + size_t(l) * frames;
            if (perSampleSweep)
                NPhaserMapSweepPerSample(shape, lfo, to, n, loRoom, hiRoom, twoOverRate);
            else
                NPhaserMapSweep(shape, lfo, to, n, loValue, hiValue, twoOverRate);
            lanes.in[l] = inputs[ch];
            lanes.out[l] = outputs[ch];
            lanes.sweep[l] = to;
            lanes.state[l] = voice.Channel(ch);
        }
        if (fb.PerSample())
            RunWith(lanes, n, stages, voice.Saturation, NPhaserValues{feedbackRoom}, mix, wet);
        else
            RunWith(lanes, n, stages, voice.Saturation, NPhaserRamp{gain, 0.0}, mix, wet);
    }
}
