/*
 * Sets up the chorus parameters, sizes the delay lines and turns the settings into per-voice
 * values for the kernels. SetupBasicPlugin fixes the longest range and delay for the sample rate
 * and then sizes the voice; after that AnyChangeNotify refreshes the filters and calls
 * UpdateVoices on every change. Feedback and Haas lines may be shorter than a setting wants: the
 * audio thread then plays what fits and records the wanted length, and GrowStorage enlarges the
 * lines on the main thread. FeedbackReach and HaasReach estimate the needed lengths in advance so
 * that this stays rare.
 */
#include "modules/modulation/chorus/NChorusPlugin.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "modules/modulation/NModulationIDs.h"
#include "params/parameters/NParameterSetup.h"

// The index drives UpdateVoices and HaasReach: 0 pans, 1 shifts the channel phase, and 2 to 6
// select kHaasTimes[index - 2].
char const* const NChorusPlugin::spreadmodenames[7] = {"Panorama",     "Phase",        "Haas (2 ms)", "Haas (4 ms)",
                                                       "Haas (8 ms)",  "Haas (16 ms)", "Haas (32 ms)"};

double const NChorusPlugin::primecoefs[kMaxVoices] = {
    0.0,
    0.102803738317757,
    0.18446601941747573,
    0.2911392405063291,
    0.3872832369942196,
    0.48314606741573035,
    0.6058394160583942,
    0.6949152542372882,
    0.8072289156626506,
    0.9726027397260274,
};

namespace
{
// Longest Haas line: 32 ms.
constexpr double kLongestHaas = 0.032;
// Must stay in step with the five Haas entries of spreadmodenames, and no entry may exceed
// kLongestHaas, which bounds the reserved room.
constexpr double kHaasTimes[5] = {0.002, 0.004, 0.008, 0.016, 0.032};

// Returns the smallest power of two strictly greater than n, so 63 gives 64 but 64 gives 128. n
// must stay below 2^30, or the doubling overflows int.
int PowerOfTwoAbove(int n)
{
    int p = 1;
    while (p <= n)
        p <<= 1;
    return p;
}

void ClearLine(NDelay<float>& line)
{
    std::fill(line.buffer.data, line.buffer.data + line.buffer.count, 0.0f);
    line.position = 0;
}

// Sizes a line that UpdateVoices resizes on the audio thread: room for the longest length and
// for the rotation a resize makes, so no later resize allocates.
void Reserve(NDelay<float>& line, int longest)
{
    // The length drops to 1 first, since the real one is set later by UpdateVoices; only the
    // capacity matters here. A longest of 100 asks for 2 * (100 + 2) = 204 samples, and Holds
    // turns that back into 100. Reserve, Grow and Holds share this formula and must change
    // together.
    line.SetCountNoInterpolation(1);
    line.buffer.AllocateUp(2 * (std::max(longest, 1) + 2));
    ClearLine(line);
}

// The longest length a line reserved so holds.
int Holds(NDelay<float> const& line)
{
    return std::max(line.buffer.GetCapacity() / 2 - 2, 0);
}

// A line's room for lengths up to longest, its samples and length kept.
void Grow(NDelay<float>& line, int longest)
{
    line.buffer.AllocateUp(2 * (std::max(longest, 1) + 2));
}
} // namespace

NChorusPlugin::NVoice::NVoice() = default;
NChorusPlugin::NVoice::~NVoice() = default;

// The LFO, Entry, Work and Pan spans are views into Scratch, so they are emptied before it is let
// go. Swapping with an empty vector gives the memory back, which clear() would not do. With
// Channels at 0, GrowStorage and GetTailSamples return early.
void NChorusPlugin::NVoice::Release()
{
    Channels = 0;
    Lines.reset();
    DryLines.reset();
    FeedbackLines.reset();
    for (auto& lfo : LFO)
        lfo = {};
    Entry = {};
    Work = {};
    Pan = {};
    Scratch.reset();
    std::vector<NFilterState>().swap(LowPassStates);
    std::vector<NFilterState>().swap(HighPassStates);
    std::vector<LimiterState>().swap(LimiterStates);
    std::vector<NSaturationState>().swap(SaturationStates);
}

// Reserves the full parameter range, because voices made through CreateVoice are not reached by
// GrowStorage. At 48 kHz with a one second maximum that is 48000 samples of feedback and 1536 of
// Haas delay per line.
void NChorusPlugin::NVoice::Setup(NChorusPlugin& owner)
{
    double const fs = owner.GetSampleRate();
    Setup(owner, int(std::rint(fs * std::max(owner.FeedbackDelay.Maximum(), 0.0))), int(fs * kLongestHaas));
}

void NChorusPlugin::NVoice::Grow(int feedbackRoom, int haasRoom)
{
    // Room only ever increases, and a request that already fits leaves the lines untouched. The
    // held length is read back from the real capacity of one line, which stands for the others
    // because they all receive the same room.
    if (FeedbackLines && feedbackRoom > FeedbackHeld)
    {
        for (int c = 0; c < Channels; ++c)
            ::Grow(FeedbackLines[size_t(c)], feedbackRoom);
        FeedbackHeld = Channels > 0 ? Holds(FeedbackLines[0]) : 0;
    }
    if (haasRoom > HaasHeld)
    {
        for (auto& pair : Haas)
            for (NDelay<float>& line : pair)
                ::Grow(line, haasRoom);
        HaasHeld = Holds(Haas[0][0]);
    }
}

void NChorusPlugin::NVoice::Setup(NChorusPlugin& owner, int feedbackRoom, int haasRoom, bool sharedScratch)
{
    // Everything UpdateVoices derives is zeroed first, so a voice that has been set up but not yet
    // updated has no active voices and no gain. MaximumRange, MaximumDelay and BufferLength of the
    // owner must already be valid for the current sample rate.
    VoiceCount = 0;
    ChannelPhaseStep = 0.0;
    StereoSpread = false;
    for (int i = 0; i < kMaxVoices; ++i)
    {
        Phase[i] = PhaseOffset[i] = Increment[i] = Range[i] = NegativeDelay[i] = 0.0;
        GainLL[i] = GainRL[i] = GainLR[i] = GainRR[i] = Depth[i] = 0.0;
    }
    int const channels = std::max(owner.GetChannelCount(), 0);
    Channels = channels;
    double const fs = owner.GetSampleRate();
    bool const sinc = owner.SincReads();

    LowPassStates.assign(size_t(channels), NFilterState());
    HighPassStates.assign(size_t(channels), NFilterState());
    LimiterStates.assign(size_t(channels), LimiterState());
    SaturationStates.assign(size_t(channels), NSaturationState());
    Saturation.mix = 1.0f;
    Saturation.Initialize(NSaturationMode::Clip2, 0.0, 1, 0);

    Lines.reset(channels > 0 ? new NChorusLine[size_t(channels)] : nullptr);
    DryLines.reset(channels > 0 ? new NDelay<float>[size_t(channels)] : nullptr);
    FeedbackLines.reset(channels > 0 ? new NDelay<float>[size_t(channels)] : nullptr);
    // The margin keeps the interpolation's neighbouring samples inside the ring, and the sinc
    // reads need a wider one. At 48 kHz BufferLength is 57664, so the ring gets the next power of
    // two above 57668, or above 57702 with sinc: 65536 either way.
    int const margin = sinc ? 39 : 5;
    int const length = PowerOfTwoAbove(margin - 1 + std::max(owner.BufferLength, 1));
    for (int c = 0; c < channels; ++c)
    {
        NChorusLine& line = Lines[size_t(c)];
        line.SetCountNoInterpolation(length);
        ClearLine(line);
        line.margin = margin;
        line.guard = margin;
        line.usable = length - margin;
        line.maxDelay = length - margin;
        line.sinc = sinc;
        line.lengthD = double(length);
        line.readBase = double(length - margin + margin / 2);
        line.latencyBase = line.readBase;
        // With sinc reads the dry line is kSincLatency samples long, the same number GetLatency
        // reports, so the two must change together.
        DryLines[size_t(c)].SetCountNoInterpolation(sinc ? kSincLatency : 1);
        ClearLine(DryLines[size_t(c)]);
        Reserve(FeedbackLines[size_t(c)], feedbackRoom);
    }
    // Doubles first, so every piece is aligned for its type.
    size_t const perChannel = size_t(std::max(channels, 1)) * size_t(kChunk);
    size_t const work = 6u * size_t(kChunk);
    // Counts the channel-sized pieces, one for Entry and one LFO buffer per voice, plus two chunks
    // for Pan. The pointer walk below must consume exactly this many floats. In stereo that is
    // 2048 * 11 + 2048 = 24576 floats behind 6144 doubles.
    size_t const floats = perChannel * size_t(1 + kMaxVoices) + 2u * size_t(kChunk);
    size_t const bytes = work * sizeof(double) + floats * sizeof(float);
    Scratch = sharedScratch ? owner.BindBlockScratch(bytes) : std::make_shared<std::vector<std::byte>>(bytes);
    Work = {reinterpret_cast<double*>(Scratch->data()), work};
    float* at = reinterpret_cast<float*>(Scratch->data() + work * sizeof(double));
    Entry = {at, perChannel};
    at += perChannel;
    Pan = {at, 2u * size_t(kChunk)};
    at += 2u * size_t(kChunk);
    // A voice reads at most 2 x the longest range + the longest delay + the read margin back.
    int const room = length - (2 * owner.MaximumRange + owner.MaximumDelay + 64);
    ChunkLength = std::clamp(room, 1, kChunk);
    for (int i = 0; i < kMaxVoices; ++i)
    {
        CrossFades[i].Initialize(channels, fs);
        LFO[i] = {at, perChannel};
        at += perChannel;
        Reserve(Haas[i][0], haasRoom);
        Reserve(Haas[i][1], haasRoom);
    }
    FeedbackHeld = channels > 0 ? Holds(FeedbackLines[0]) : 0;
    HaasHeld = Holds(Haas[0][0]);
}

void NChorusPlugin::NVoice::UpdateVoices(NChorusPlugin& owner, double rate, double range, double delay,
                                         double spread, double feedbackDelay)
{
    double const fs = owner.GetSampleRate();
    int const C = Channels;
    // Clamped to the size of the per-voice arrays, and to at least 1 because the depth spread
    // divides by N.
    int const N = std::clamp(int(*owner.Voices.value.value), 1, kMaxVoices);
    double const R = double(owner.MaximumRange);
    double const D = double(owner.MaximumDelay);
    VoiceCount = N;
    double const k = double(N - 1);
    // Zero for a single voice, which avoids dividing by zero and makes the range and delay steps
    // below come out as zero.
    double const inv = N > 1 ? 1.0 / k : 0.0;

    // Range spread.
    double const r = fs * range;
    double const rv = owner.RangeVariability.GetProcessing();
    // Cubing keeps the sign of the control and makes small settings gentle. With R = 4800 and a
    // variability of 0.5, A is 0.125 * 4800 * 0.5 = 300 samples between neighbouring voices.
    double const A = rv * rv * rv * R * 0.5;
    double rangeStart, rangeStep;
    if (A >= 0.0)
    {
        // The start moves down when the last voice would pass R. With four voices and A = 300, r =
        // 480 gives 480, 780, 1080, 1380, while r = 4320 is pulled back to 3900 so that the last
        // voice lands on 4800.
        rangeStart = std::min(r, std::max(R - k * A, 0.0));
        rangeStep = std::min(A, (R - rangeStart) * inv);
    }
    else
    {
        // Mirror image for a negative spread: the start moves up so that the descending voices do
        // not pass zero. With A = -300, four voices and r = 480 it becomes 900, giving 900, 600,
        // 300 and 0, and the loop lifts the last to 0.1.
        rangeStart = std::max(r, std::min(R, -k * A));
        rangeStep = std::max(A, -rangeStart * inv);
    }
    // Delay spread (its width follows the rate, its bound the longest delay).
    double const d = fs * delay;
    double const dv = owner.DelayVariability.GetProcessing();
    // Same scheme as the range, but scaled by the sample rate: a variability of 0.5 at 48 kHz puts
    // 0.125 * 48000 * 0.5 = 3000 samples between voices.
    double const B = dv * dv * dv * fs * 0.5;
    double delayStart, delayStep;
    if (B >= 0.0)
    {
        delayStart = std::min(d, std::max(D - k * B, 0.0));
        delayStep = std::min(B, (D - delayStart) * inv);
    }
    else
    {
        delayStart = std::max(d, std::min(D, -k * B));
        delayStep = std::max(B, -delayStart * inv);
    }
    // Depth spread.
    double const dvar = owner.DepthVariability.GetProcessing();
    double const E = dvar * dvar * dvar / double(N);
    // Keeps the loudest voice at full depth for either sign. With four voices and a variability of
    // 1, E is 0.25 and the depths run 0.25, 0.5, 0.75, 1; at -1 they start at 1 and fall to 0.25.
    double depth = E > 0.0 ? 1.0 - k * E : 1.0;

    if (C >= 1 && FeedbackLines)
    {
        double const samples = std::rint(fs * feedbackDelay);
        // Bounded before the conversion, because casting a double outside the range of int is
        // undefined.
        int count = int(std::clamp(samples, 0.0, 1e9));
        // Until the main thread grows the line it plays at the longest delay it holds.
        if (count > FeedbackHeld)
        {
            owner.AskForGrowth(count, 0);
            count = FeedbackHeld;
        }
        for (int c = 0; c < C; ++c)
            FeedbackLines[size_t(c)].SetCount(count);
    }

    // Stereo spread.
    float p = 0.0f;
    float a = 0.0f;
    int h = 0;
    ChannelPhaseStep = 0.0;
    if (C == 2)
    {
        int const mode = owner.SpreadMode.GetIndex();
        if (mode == 0)
        {
            // p steers the gains and a scales the Haas delay. h stays 0 here, so both Haas lines
            // end up with no delay.
            p = float(spread);
            a = p;
        }
        else if (mode == 1)
        {
            // p and a remain 0 in phase mode, so each voice keeps unit straight gains and the
            // channels differ in LFO phase alone.
            ChannelPhaseStep = spread * 0.5;
            a = p;
        }
        else if (mode >= 2 && mode <= 6)
        {
            // Haas modes pan by half the spread and delay by all of it: 8 ms at 48 kHz gives h =
            // 384.
            h = int(fs * kHaasTimes[mode - 2]);
            p = float(spread * 0.5);
            a = float(spread);
        }
        StereoSpread = true;
    }
    else
    {
        // Without stereo panning the spread divides into equal phase steps over the channels: a
        // spread of 1 on six channels moves each by a sixth of a turn.
        ChannelPhaseStep = C > 0 ? spread / double(C) : 0.0;
        StereoSpread = false;
    }

    double const rateVar = owner.RateVariability.GetProcessing();
    for (int i = 0; i < N; ++i)
    {
        // Spreads the chosen coefficients over the whole table whatever the voice count: two
        // voices take entries 0 and 5, four take 0, 2, 5 and 7, ten take each once.
        int const j = std::min((10 * i) / N, kMaxVoices - 1);
        // The result is in turns per sample. Entry 0 of the table is 0, so the first voice runs at
        // exactly the set rate. With two voices and a variability of 0.5, the second runs at
        // exp(0.5 * 2.7726 * 0.4831), about 1.95 times that.
        Increment[i] = rate * std::exp(rateVar * 2.772588722239781 * primecoefs[j]) / fs;
        // Without rate variability all increments are equal, so phases that drifted apart earlier
        // would keep their distance for good; they are joined to the first voice again.
        if (i > 0 && std::fabs(rateVar * 4.0) < 1e-10)
            Phase[i] = Phase[0];
        Range[i] = std::max(std::min(rangeStart, R), 0.1);
        double const delayI = std::max(std::min(delayStart, D), 0.0);
        NegativeDelay[i] = -delayI;
        // Sets the LFO back by the part of a turn that passes during the voice's own delay. A
        // delay of 24000 samples at 0.5 Hz and 48 kHz is 0.25 turns, giving an offset of 0.75.
        // Whole turns drop out, so the result lies above 0 and at most 1.
        double const turns = delayI * Increment[i];
        PhaseOffset[i] = 1.0 - (turns - std::floor(turns));
        if (StereoSpread)
        {
            // The sign of a decides which side is delayed, so at least one of the two is 0. With h
            // = 384 and a = 0.5 the first voice delays the left by 192 samples, and the second,
            // with a = -0.5, the right by 192.
            int left = int(std::max(a * float(h), 0.0f));
            int right = int(std::max(-a * float(h), 0.0f));
            if (std::max(left, right) > HaasHeld)
            {
                // The audio thread may not allocate, so it records the wanted length and plays the
                // longest delay that fits until GrowStorage has run.
                owner.AskForGrowth(0, std::max(left, right));
                left = std::min(left, HaasHeld);
                right = std::min(right, HaasHeld);
            }
            Haas[i][0].SetCount(left);
            Haas[i][1].SetCount(right);
            if (p >= 0.0f)
            {
                // Only one side is moved across while the other keeps unit gain. At p = 0.25 the
                // left signal splits into 0.75 and 0.25; a negative p does the same to the right.
                GainLL[i] = double(1.0f - p);
                GainRL[i] = 0.0;
                GainLR[i] = double(p);
                GainRR[i] = 1.0;
            }
            else
            {
                GainLL[i] = 1.0;
                GainRL[i] = double(-p);
                GainLR[i] = 0.0;
                GainRR[i] = double(1.0f + p);
            }
            // Voices alternate sides in pairs and each new pair sits a little closer to the
            // centre: from p = 1 the sequence is 1, -1, 0.9, -0.9, 0.81.
            if ((i & 1) == 0)
            {
                p = -p;
                a = -a;
            }
            else
            {
                p = p * -0.9f;
                a = a * -0.9f;
            }
        }
        Depth[i] = depth;
        rangeStart += rangeStep;
        delayStart += delayStep;
        depth += E;
    }
    // Phase offsets belong to the two-channel case only; clearing the full array also removes
    // values left for voices that are not in use now.
    if (!StereoSpread)
        for (double& offset : PhaseOffset)
            offset = 0.0;
}

NChorusPlugin::NChorusPlugin(NPluginCreateParams& params)
    : NChorusBase(params),
      DryWet(NParameterStorage(1.0), 0.0, 2.0),
      Range(NParameterStorage(0.01), 0.0001, 0.1),
      Delay(NParameterStorage(0.005), 0.0, 0.5),
      Voices(NTypeStorage<int, int>(2), 1, kMaxVoices),
      Saturation(NParameterStorage(0.1), 0.0, 1.0),
      Spread(NParameterStorage(1.0), 0.0, 1.0),
      SpreadMode(spreadmodenames, 7, NTypeStorage<int, int>()),
      Feedback(NParameterStorage(0.0), -1.0, 1.0),
      FeedbackDelay(NParameterStorage(0.01), 0.0, 1.0),
      DepthVariability(NParameterStorage(0.0), -1.0, 1.0),
      RateVariability(NParameterStorage(0.5), -1.0, 1.0),
      RangeVariability(NParameterStorage(0.0), -1.0, 1.0),
      DelayVariability(NParameterStorage(0.0), -1.0, 1.0),
      Tremolo(NParameterStorage(0.0), -1.0, 1.0),
      VoiceTremolo(NParameterStorage(0.0), -1.0, 1.0),
      TremoloPhase(NParameterStorage(0.0), 0.0, 1.0)
{
    InitializePluginID(NStringT<60>(NModulationIDs::kChorus), NStringT<60>("Modulation"));
    ShapeCollapsed = true;
    ShapeCollapsible = true;
}

NChorusPlugin::~NChorusPlugin()
{
    // Clear runs here because this class's members, Voice among them, are gone by the time the
    // base destructor executes.
    Clear();
}

bool NChorusPlugin::SincReads() const noexcept
{
    return sincInterpolation || shared->sinc != 0;
}

void NChorusPlugin::InitializePluginFeatures()
{
    NChorusBase::InitializePluginFeatures();
    // Inside the multiband chorus the bands leave the output gain to it.
    if (GetCreateParams().variant == NModulationIDs::kChorusVariantMultibandBand)
        HasOutputGain = false;
    else
        HasOutputGain = !IsModulationEnabled();
    // The chorus keeps its reset rules but takes no notes for them.
    RegisterMIDIResetProcessor = false;

    // Null when modulation is off, which turns each modulate call below into a no-op, so the
    // parameter code needs no second path.
    NModulationManager* modulation = IsModulationEnabled() ? &GetModulationManager() : nullptr;
    auto modulate = [modulation](NParameterDoubleBase& p) {
        if (modulation != nullptr)
            p.EnableModulation(*modulation);
    };

    MainGroup.SetG(this, "Main parameters", "Main", "", 0, 0);

    NParameterRange(DryWet, 0.0, 2.0, 1.0);
    DryWet.SetD(this, "Dry/Wet", "Depth",
                "<name>Dry/Wet</name> defines how powerful the effect is. Please note that it also affects the "
                "amount of dry signal.");
    modulate(DryWet);

    CreateParameterRate(0.01, IsExtendedRate() ? 100.0 : 20.0, 0.1);
    // The voices' increments derive from Rate in AnyChangeNotify: a Rate change must reach it.
    Rate.SetFlag(NParameterFlags::NotifyOwner, true);

    NParameterRange(Range, 0.0001, 0.1, 0.01);
    Range.SetD(this, "Range", "Range", "<name>Range</name> defines frequency delay line size.");
    modulate(Range);

    NParameterRange(Delay, 0.0, 0.5, 0.005);
    Delay.SetD(this, "Delay", "Delay", "<name>Delay</name> defines chorus voice predelay.");
    modulate(Delay);

    Voices.value.minimum = 1;
    Voices.value.maximum = kMaxVoices;
    Voices.SetI(this, "Voices", "Voices", "<name>Voices</name> determines number of voices to be generated.", 2);

    NParameterRange(Saturation, 0.0, 1.0, IsNoDefaultSaturation() ? 0.0 : 0.1);
    Saturation.SetD(this, "Saturation", "Saturation",
                    "<name>Saturation</name> defines amount of saturation applied to the chorus signal.");
    modulate(Saturation);

    NParameterRange(Spread, 0.0, 1.0, 1.0);
    Spread.SetD(this, "Spread", "Spread", "<name>Spread</name> defines amount of panorama-based stereo-spread.");
    modulate(Spread);

    SpreadMode.SetE(this, "Spread mode", "spreadmode",
                    "<name>Spread mode</name> determines how the voices are spread in the stereo. The default "
                    "panorama mode pans each voice into the stereo somewhere, phase mode moves each voice channel in "
                    "time, and the Haas modes combine both. Please note that panorama and Haas modes are used "
                    "effectively only for stereo outputs (not surround).",
                    0);

    NParameterRange(Feedback, -1.0, 1.0, 0.0);
    Feedback.SetD(this, "Feedback", "Feedback",
                  "<name>Feedback</name> determines how much of the signal is returned to the input after the "
                  "delay time. The feedback line is equipped with a limiter to prevent infinite feedback, but you "
                  "can still experience loud output when using high feedback values.");
    modulate(Feedback);

    NParameterRange(FeedbackDelay, 0.0, 1.0, 0.01);
    FeedbackDelay.SetD(this, "Feedback delay", "FeedbackDelay",
                       "<name>Feedback delay</name> controls the delay in the feedback path.");
    modulate(FeedbackDelay);

    // HasOutputGain was settled at the top of this method; without it Gain is never attached to
    // the plugin.
    if (HasOutputGain)
    {
        NParameterRange(Gain, -24.0, 24.0, -6.0);
        Gain.SetD(this, "Gain", "gain", "<name>Output gain</name> defines output gain.");
        Gain.shortName = "Output";
    }

    AdvancedGroup.SetG(this, "Advanced parameters", "Advanced", "", 0, 0);
    // The tail of a help sentence that the lambda below completes. For the rate it reads: Rate
    // variability determines how the rate is varying between voices, and so on.
    char const* const variability =
        " is varying between voices. The more nonzero the value is, the more chaotic and analog the sound is.";
    auto variable = [&](NParameterDoubleT<NValuePercents, double>& p, char const* name, char const* key,
                        char const* shortName, char const* what, double defaultValue) {
        NParameterRange(p, -1.0, 1.0, defaultValue);
        NStringT<60> help("<name>");
        help << name << "</name> determines how the " << what << variability;
        p.SetD(this, name, key, help);
        p.shortName = shortName;
    };
    variable(DepthVariability, "Depth variability", "DepthVariability", "Depth var", "depth", 0.0);
    variable(RateVariability, "Rate variability", "RateVariability", "Rate var", "rate", 0.5);
    variable(RangeVariability, "Range variability", "RangeVariability", "Range var", "range", 0.0);
    variable(DelayVariability, "Delay variability", "DelayVariability", "Delay var", "delay", 0.0);

    NParameterRange(MinFrequency, 20.0, 20000.0, 20.0);
    MinFrequency.SetD(this, "Min frequency", "MinFreq",
                      "<name>Min frequency</name> defines minimal chorus signal frequency.");
    MinFrequency.shortName = "Min";
    NParameterRange(MaxFrequency, 20.0, 20000.0, 20000.0);
    MaxFrequency.SetD(this, "Max frequency", "MaxFreq",
                      "<name>Max frequency</name> defines maximal chorus signal frequency.");
    MaxFrequency.shortName = "Max";

    NParameterRange(Tremolo, -1.0, 1.0, 0.0);
    Tremolo.SetD(this, "Tremolo", "Tremolo",
                 "<name>Tremolo</name> defines how powerful additional tremolo effect is. It affects which part of "
                 "the chorus signal is passed.");
    modulate(Tremolo);
    NParameterRange(VoiceTremolo, -1.0, 1.0, 0.0);
    VoiceTremolo.SetD(this, "Voice tremolo", "VoiceTremolo",
                      "<name>Voice tremolo</name> defines how powerful additional tremolo effect is. It affects "
                      "single voices as opposed to normal tremolo.");
    modulate(VoiceTremolo);
    NParameterRange(TremoloPhase, 0.0, 1.0, 0.0);
    TremoloPhase.SetD(this, "Tremolo phase", "TremoloPhase",
                      "<name>Tremolo phase</name> defines phase offset of the tremolo generator compared with the "
                      "chorus shape generator.");

    // The feedback and Haas lines follow the settings that set their delays, off the audio thread.
    for (NParameter* p : {static_cast<NParameter*>(&FeedbackDelay), static_cast<NParameter*>(&Spread),
                          static_cast<NParameter*>(&SpreadMode)})
        p->OnChange.Add(this, &NChorusPlugin::OnReachChange);

    CreateParameterShapeOverride();
    Sync.InitParameters(this);
    InitializeModulationPlugin();
    CreateShapeParameters(NStringT<60>("Shape"));
}

void NChorusPlugin::SetupBasicPlugin()
{
    NChorusBase::SetupBasicPlugin();
    double const fs = GetSampleRate();
    // These two factors are the upper limits of Range and Delay in seconds. Raising either
    // parameter limit without its factor would let UpdateVoices cut the setting short. At 48 kHz
    // they give 4800 and 24000 samples.
    MaximumRange = int(fs * 0.1);
    MaximumDelay = int(fs * 0.5);
    BufferLength = 2 * (MaximumRange + MaximumDelay) + 64;
    LimiterX2Weight = 1.0;
    LimiterPreviousWeight = 0.0;
    LimiterAttack = 0.0;
    // Per-sample decay with a time constant of 10 ms: at 48 kHz exp(-100 / 48000) is about 0.9979,
    // which falls to 1/e after 480 samples. The test avoids dividing by a zero sample rate.
    LimiterRelease = std::fabs(fs * 0.01) < 1e-10 ? 0.0 : std::exp(-100.0 / fs);
    // Ten values are stored per oversampled frame: blocks of 512 at fourfold oversampling need
    // 2048 frames and 20480 doubles.
    voiceFrames = std::max({GetMaxBlockSize(), GetHostMaxBlockSize(), 1}) * std::max(GetOversamplingFactor(), 1);
    voiceScratch.assign(size_t(voiceFrames) * 10u, 0.0);
    // Lengths asked for earlier were counted in samples of the previous set-up, so they are
    // dropped before the lines are sized again.
    askedFeedback.store(0, std::memory_order_relaxed);
    askedHaas.store(0, std::memory_order_relaxed);
    // The module's own voice holds what the settings reach now and grows on the main thread;
    // voices an owner creates hold the longest (nothing grows them later).
    Voice.Setup(*this, FeedbackReach(), HaasReach(), true);
}

int NChorusPlugin::FeedbackReach()
{
    double const fs = GetSampleRate();
    // Edited and processing values can differ for a while, so the longer one counts. If something
    // drives the parameter, the upper end of its reach is included as well. A plain 10 ms setting
    // at 48 kHz returns 480.
    double longest = std::max(FeedbackDelay.GetEdited(), FeedbackDelay.GetProcessing());
    double low = 0.0, high = 0.0;
    if (NStorageGrowth::Driven(*this, FeedbackDelay, low, high))
        longest = std::max(longest, FeedbackDelay.NumberForRatio(high));
    double const samples = std::rint(fs * std::clamp(longest, 0.0, std::max(FeedbackDelay.Maximum(), 0.0)));
    return int(std::clamp(samples, 0.0, 1e9));
}

int NChorusPlugin::HaasReach()
{
    // UpdateVoices uses the Haas lines with exactly two channels, so other layouts need no room.
    if (GetChannelCount() != 2)
        return 0;
    double const fs = GetSampleRate();
    int const mode = SpreadMode.GetIndex();
    double time = mode >= 2 && mode <= 6 ? kHaasTimes[mode - 2] : 0.0;
    // A driven mode can move to any entry between two blocks, so the longest time is assumed.
    if (NStorageGrowth::Driven(*this, SpreadMode))
        time = kLongestHaas;
    if (time <= 0.0)
        return 0;
    double spread = std::max(std::fabs(Spread.GetEdited()), std::fabs(Spread.GetProcessing()));
    double low = 0.0, high = 0.0;
    if (NStorageGrowth::Driven(*this, Spread, low, high))
        spread = std::max({spread, std::fabs(Spread.NumberForRatio(low)), std::fabs(Spread.NumberForRatio(high))});
    // The extra sample covers rounding between this product and the one in UpdateVoices. In the 8
    // ms mode at 48 kHz with a spread of 0.5, that is 384 * 0.5 + 1 = 193.
    int const h = int(fs * time);
    return std::clamp(int(std::max(float(spread) * float(h), 0.0f)) + 1, 0, int(fs * kLongestHaas));
}

void NChorusPlugin::AskForGrowth(int feedback, int haas) noexcept
{
    // Keeps the largest length asked for since the last GrowStorage: with 900 pending, a request
    // for 500 changes nothing.
    if (askedFeedback.load(std::memory_order_relaxed) < feedback)
        askedFeedback.store(feedback, std::memory_order_relaxed);
    if (askedHaas.load(std::memory_order_relaxed) < haas)
        askedHaas.store(haas, std::memory_order_relaxed);
    growth.Request();
}

void NChorusPlugin::GrowStorage()
{
    // Taking and zeroing in one step means an amount stored by the audio thread in between is
    // either returned here or left for the next pass, not lost.
    int const askedF = askedFeedback.exchange(0, std::memory_order_relaxed);
    int const askedH = askedHaas.exchange(0, std::memory_order_relaxed);
    if (Voice.Channels < 1)
        return;
    double const fs = GetSampleRate();
    // Requests are capped at the longest delay the parameter allows, so a stray value cannot
    // inflate the lines.
    int const feedback = std::max(FeedbackReach(), std::min(askedF, int(std::rint(fs * FeedbackDelay.Maximum()))));
    int const haas = std::max(HaasReach(), std::min(askedH, int(fs * kLongestHaas)));
    // Only this thread grows the lines, so it may look without the lock.
    if (feedback <= Voice.FeedbackHeld && haas <= Voice.HaasHeld)
        return;
    NStorageGrowth::Exclusive(*this, [&] { Voice.Grow(feedback, haas); });
    // A block may have played a shorter line meanwhile: the settings reach it again.
    SetParametersChanged();
}

void NChorusPlugin::OnReachChange(NOnNotifyParams&)
{
    growth.Take();
    // Works from the new settings and any amounts asked for by blocks, so both are met in one
    // pass.
    GrowStorage();
}

void NChorusPlugin::ProcessUpdate()
{
    NChorusBase::ProcessUpdate();
    ServiceGrowth();
}

void NChorusPlugin::ServiceGrowth()
{
    // Kept apart from ProcessUpdate so that NChorusMBPlugin can call it directly for its bands.
    growth.Serve([this](bool) { GrowStorage(); });
}

void NChorusPlugin::ReleaseAudioStorage()
{
    // voiceFrames goes to 0 together with the buffer it describes, so the recorded size does not
    // outlive the memory.
    Voice.Release();
    std::vector<double>().swap(voiceScratch);
    voiceFrames = 0;
    NChorusBase::ReleaseAudioStorage();
}

void NChorusPlugin::AnyChangeNotify()
{
    NChorusBase::AnyChangeNotify();
    double const fs = GetSampleRate();
    double const low = MinFrequency.GetProcessing();
    // At its lowest setting the filter is off rather than run at 20 Hz. Cutoffs above 0.499 of the
    // sample rate switch it off too: at 22050 Hz that limit is about 11003 Hz.
    HighPassOn = low > 20.0000000001 && low <= fs * 0.499;
    if (HighPassOn)
        HighPass.Initialize(NFilterType::HighPass, 0.0, low, fs, 0.7);
    double const high = MaxFrequency.GetProcessing();
    LowPassOn = high + 1e-10 < 20000.0 && high <= fs * 0.499;
    if (LowPassOn)
        LowPass.Initialize(NFilterType::LowPass, 0.0, high, fs, 0.7);
    // Runs after the base call, with the processing values, so the voice settings follow what the
    // audio thread currently uses.
    Voice.UpdateVoices(*this, Rate.GetProcessing(), Range.GetProcessing(), Delay.GetProcessing(),
                       Spread.GetProcessing(), FeedbackDelay.GetProcessing());
}

int NChorusPlugin::GetLatency()
{
    return SincReads() ? kSincLatency : 0;
}

int NChorusPlugin::GetTailSamples()
{
    // Before set-up and after a release there are no lines to read, so the tail is 0.
    if (Voice.Channels < 1 || !Voice.Lines || !Voice.DryLines)
        return 0;
    return Voice.Lines[0].count + Voice.DryLines[0].count + 2048;
}

int NChorusPlugin::AllocateVoice(NVoiceData* storage)
{
    // With null storage this only reports the size to provide. Otherwise the object is constructed
    // in place, so the storage must be at least that large and suitably aligned.
    if (storage != nullptr)
        new (storage) NVoice();
    return int(sizeof(NVoice));
}

int NChorusPlugin::CreateVoice(NVoiceInfo const& info, NVoiceData* data)
{
    // The cast relies on data pointing at an object that AllocateVoice constructed.
    NVoice& voice = *static_cast<NVoice*>(data);
    voice.Setup(*this);
    voice.StartVoice(info, *this);
    // Cleared after StartVoice, so each new voice begins its LFOs at phase 0 whatever the start
    // did to them.
    for (double& phase : voice.Phase)
        phase = 0.0;
    return 1;
}

NAudioPlugin& NChorusPluginBasicInterface_Create(NPluginCreateParams& params)
{
    // Allocated on the heap and handed out by reference; nothing here deletes it, so its lifetime
    // is up to the caller.
    NChorusPluginBasic* plugin = new NChorusPluginBasic(params);
    plugin->SetBasic(true);
    return *plugin;
}
