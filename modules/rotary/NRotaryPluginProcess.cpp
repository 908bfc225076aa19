/*
 * Runs the audio side of a rotary-speaker effect: set-up, block processing, parameter changes,
 * controller input and late memory growth. A block passes an optional amp, drops to
 * processingRate, is split by the crossover, goes through one NRotarySpeaker per band, gets the
 * ambience mix and returns to full rate, where widening, equaliser, gain and dry/wet follow.
 * SetupBasicPlugin has to run first, because it fixes processingRate and sizes the states the
 * blocks use. AnyChangeNotify sets the band count the blocks read, and PrepareSpeaker carries the
 * rotor speed from one sub-block to the next. Speakers without delay lines are skipped in a block
 * and sized later by GrowSpeakerLines.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "base/core/NException.h"
#include "base/events/NEventSynchronizer.h"
#include "base/strings/NStringFormatter.h"
#include "dsp/kernels/NBlockPieces.h"
#include "modules/rotary/NRotaryPlugin.h"

namespace
{
double const kSyncValues[12] = {1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0, 2.0, 4.0, 8.0, 16.0, 32.0, 64.0};
// Levels of the three reflections at five equally spaced positions of a band's reflections
// parameter (0, 0.25, 0.5, 0.75, 1). PrepareSpeaker interpolates between neighbours, so the three
// tables have to keep the same length.
int const kRBack[5] = {1, 1, 1, 1, 0};
int const kRClose[5] = {0, 1, 1, 0, 0};
int const kRDistant[5] = {0, 0, 1, 1, 1};

// Notes per whole note of a sync entry (index 1..24), or 0 for "Off".
double SyncValue(int index)
{
    if (index < 1 || index > 24)
        return 0.0;
    // Entries come in pairs, a plain value and then the same value times 1.5. Index 11 gives
    // kSyncValues[5] = 1, index 12 gives 1.5, and the last index, 24, gives 64 * 1.5 = 96.
    double v = kSyncValues[(index - 1) / 2];
    if (((index - 1) & 1) != 0)
        v *= 1.5;
    return v;
}

// The simulator banks loaded so far, by their exact rate; held weakly so the
// last instance at a rate frees its bank.
struct SharedBankEntry
{
    std::weak_ptr<std::vector<float> const> responses;
    std::vector<float> factors;
    int32_t count = 0;
    int32_t length = 0;
    double sampleRate = 0.0;
};

// Guards sharedBanks, which all instances in the process share; both helpers below hold it for
// their whole body.
std::mutex sharedBanksLock;
std::map<double, SharedBankEntry> sharedBanks;

bool SharedBank(double rate, NMultiConvolution& bank)
{
    std::lock_guard<std::mutex> const hold(sharedBanksLock);
    auto const it = sharedBanks.find(rate);
    if (it == sharedBanks.end())
        return false;
    // Turning the weak pointer into a strong one first keeps the samples alive while the entry is
    // copied, even if the last speaker using them goes away meanwhile. An expired entry is erased
    // and reported as a miss, so the caller loads the bank again.
    std::shared_ptr<std::vector<float> const> responses = it->second.responses.lock();
    if (!responses)
    {
        sharedBanks.erase(it);
        return false;
    }
    bank.responses = std::move(responses);
    bank.factors = it->second.factors;
    bank.count = it->second.count;
    bank.length = it->second.length;
    bank.sampleRate = it->second.sampleRate;
    return true;
}

// Stores the bank for later instances at this rate and replaces an entry that is already there.
// Two instances may both miss in SharedBank and both load; the later call then wins, and the
// earlier bank lives on in its own speakers.
void KeepSharedBank(double rate, NMultiConvolution const& bank)
{
    std::lock_guard<std::mutex> const hold(sharedBanksLock);
    SharedBankEntry& entry = sharedBanks[rate];
    entry.responses = bank.responses;
    entry.factors = bank.factors;
    entry.count = bank.count;
    entry.length = bank.length;
    entry.sampleRate = bank.sampleRate;
}

bool On(NParameter& p)
{
    return p.GetParameterProcessing() >= 0.5;
}

// A per-block ramp: start and step, the previous value moved on when it changed.
void Ramp(double now, double& previous, int n, double& start, double& step)
{
    // For previous = 0.2, now = 0.6 and n = 400 this gives start = 0.2 and step = 0.001, so a
    // sub-block at offset 200 sees 0.4. Changes below 1e-10 leave previous alone, so very slow
    // drifts add up until they are large enough to ramp. With n = 0 previous also stays, and the
    // change is ramped later.
    if (std::fabs(now - previous) >= 1e-10 && n > 0)
    {
        start = previous;
        step = (now - previous) / double(n);
        previous = now;
    }
    else
    {
        start = now;
        step = 0.0;
    }
}
} // namespace

// Full rate / this factor is the speakers' rate: Economy halves or quarters it
// from 80 kHz on (not limited to powers of two).
static int EconomyFactor(double rate, bool economyOn)
{
    if (!economyOn)
        return 1;
    // The factor is the whole part of rate / 40000: 44100 gives 1, 96000 gives 2 and 192000 gives
    // 4. Results below 2 mean no reduction.
    int k = int(rate * 0.000025);
    k = std::min(k, 256);
    return k >= 2 ? k : 1;
}

// Prepares all state for a new sample rate. The order matters: the rate reduction is set up before
// processingRate is read from it, the speakers are initialised at that rate, and the response bank
// is loaded after that, since its rate and key are processingRate as well.
void NRotaryPlugin::SetupBasicPlugin()
{
    NAudioPlugin::SetupBasicPlugin();
    DestroyVoices();
    crossoverStates[0].Reset();
    crossoverStates[1].Reset();
    int const f = EconomyFactor(GetSampleRate(), On(economy));
    subSampling.Initialize(GetSampleRate(), f);
    processingRate = subSampling.GetRate() / double(f);
    UpdateCabinet(false);
    ambienceProcessor.Initialize(1, processingRate, 1);
    bool const fastOn = On(fast);
    int const reached = BandsReached();
    for (int b = 0; b < kBands && b < int(speakers.size()); ++b)
    {
        // Set before Initialize, because sizing the delay lines reads it to choose how many
        // samples the interpolation needs.
        speakers[size_t(b)]->highQuality = shared->sinc != 0;
        // Bands beyond the reached count are initialised without delay lines, which saves their
        // memory until GrowSpeakerLines finds them needed.
        speakers[size_t(b)]->Initialize(2, processingRate, b < reached);
        speedComputers[size_t(b)]->Initialize(speedShapes[size_t(b)], 0, 0);
        // The position runs from 0 (slow) to 1 (fast). Starting at the end that matches the switch
        // avoids a spin-up or slow-down right after set-up.
        speedPositions[b] = fastOn ? 1.0 : 0.0;
    }
    int const rounded = int(std::llround(processingRate));
    // A repeated set-up at the same rounded rate keeps the bank the speakers already hold. Their
    // states are then reserved by SizeLines, which calls ReserveBank itself.
    if (rounded != loadedRate)
    {
        loadedRate = rounded;
        // Every speaker of every instance reads the same embedded item at this
        // rate: decompress it once and share the read-only responses.
        NMultiConvolution& loaded = speakers[0]->multiConvolution;
        if (!SharedBank(processingRate, loaded))
        {
            loaded.Load(dataMapper, NStringT<60>("ir"), processingRate);
            KeepSharedBank(processingRate, loaded);
        }
        for (auto& speaker : speakers)
        {
            if (speaker != speakers[0])
            {
                NMultiConvolution& bank = speaker->multiConvolution;
                // The responses are shared by pointer, while factors and the plain fields are
                // taken over per speaker. PrepareSpeaker changes dynamics in each speaker's own
                // multiConvolution, so the bank objects have to stay separate.
                bank.responses = loaded.responses;
                bank.factors = loaded.factors;
                bank.count = loaded.count;
                bank.length = loaded.length;
                bank.sampleRate = loaded.sampleRate;
            }
            // Follows the bank assignment because ReserveBank does nothing while responses is
            // empty.
            speaker->ReserveBank();
        }
    }
    int const c = std::min(GetChannelCount(), 2);
    displayUpdate = true;
    equalizer.Setup(c, GetSampleRate());
    // The first block must not build the equaliser's states on the audio thread.
    equalizer.needsInitialize.store(false);
    equalizer.InitializeGrowing();
    pedalArmed = false;
    // The amp works before the rate reduction, so it gets the full sample rate and not
    // processingRate.
    amp.Initialize(GetSampleRate());
    for (int b = 0; b < kBands; ++b)
        speedPositions[b] = fastOn ? 1.0 : 0.0;
    ampStates[0] = NAudioAmp::State();
    ampStates[1] = NAudioAmp::State();
    NAudioSubSampling::Reset(subStates[0]);
    NAudioSubSampling::Reset(subStates[1]);
    crossoverStates[0].SetBandCount(kBands);
    crossoverStates[1].SetBandCount(kBands);
    // Bands may rise in a block (AnyChangeNotify redesigns there).
    crossover.Reserve(kBands);
    // Taking the current values as the previous ones makes the first block start without a ramp
    // from values left over from before the set-up.
    previousDrive = *drive.processing;
    previousCharacter = *character.processing;
    previousAlgorithm = *algorithm.processing;
    previousDynamics = *dynamics.processing;
    InitBandGraph();
}

// Brings the band count and the crossover in line with the parameters, then tells the cabinet
// handlers and the editor. processingRate has to be set by then, since the crossover is designed
// for the speakers' rate.
void NRotaryPlugin::AnyChangeNotify()
{
    activeBandCount = std::clamp(bandCount.GetInt(), 1, kBands);
    if (activeBandCount >= 2)
    {
        double split[kBands] = {};
        // A count of N bands has N - 1 split points, stored as base-10 logarithms: a limit of 3.0
        // becomes 1000. With one band the crossover is left alone, as the block then feeds the
        // speaker straight from the source.
        for (int k = 0; k <= activeBandCount - 2; ++k)
            split[k] = std::pow(10.0, *bandLimits[size_t(k)].processing);
        crossover.Initialize(activeBandCount, split, processingRate,
                             NCrossoverGeneralizedType::Enum(std::clamp(crossoverType.GetIndex(), 0, 7)));
    }
    if (!suppressCabinetUpdate && OnUpdateCabinet.GetHandlerCount() > 0)
    {
        NEventSynchronizer sync;
        // A notification still waiting in the queue covers this change too, so a burst of
        // parameter edits doesn't pile up events.
        if (OnUpdateCabinet.GetPendingCount() == 0)
            OnUpdateCabinet.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
    }
    editorUpdateFlags.fetch_or(kUpdateInvalidate, std::memory_order_relaxed);
}

// Copies the module's parameters, combined with the band's own offsets, into one speaker and moves
// its rotor speed on by m samples. m counts samples at processingRate, so the acceleration time
// holds whatever the rate reduction is. It has to be called once per band and sub-block: a second
// call would advance the speed twice.
void NRotaryPlugin::PrepareSpeaker(int b, int m, double slowLog2, double fastLog2, double accelerationSeconds,
                                   double algorithmNow, double dynamicsNow, double dampeningNow, bool cabinetOn)
{
    NBandParameters& band = bands[size_t(b)];
    NRotarySpeaker& speaker = *speakers[size_t(b)];
    double const s = speedPositions[b];
    double const shape = speedComputers[size_t(b)]->Get(s);
    double const lo = *band.slowRate.processing + slowLog2;
    double const hi = *band.fastRate.processing + fastLog2;
    double rate;
    // Rates are kept as log2 of turns per second. For lo = 0, hi = 3 and shape = 0.5 the
    // logarithmic form gives 2^1.5, about 2.83 turns, and the linear form gives 1 + 0.5 * 7 = 4.5.
    if (On(logAcceleration))
        rate = std::exp2(lo + shape * (hi - lo));
    else
        rate = std::exp2(lo) + shape * (std::exp2(hi) - std::exp2(lo));
    speaker.speed = rate;
    double const denominator = accelerationSeconds * processingRate * std::exp2(*band.acceleration.processing);
    // The share of the whole way from slow to fast that m samples cover. With 2 seconds at 48000
    // and a band offset of 0 the denominator is 96000, so 96 samples move the position by 0.001. A
    // zero time gives step 1, which jumps straight to the other end and avoids a division by zero.
    double const step = denominator > 0.0 ? double(m) / denominator : 1.0;
    // Moves towards 1 while fast is on and towards 0 otherwise. The speed set above still comes
    // from the position before this step.
    speedPositions[b] = std::clamp(On(fast) ? s + step : s - step, 0.0, 1.0);

    speaker.width = *width.processing;
    speaker.reverse = On(band.reverse);
    speaker.distance = *distance.processing;
    // Each higher band adds one more radiusIncrease, and the sum is clamped because the offsets
    // can leave the 0..1 range the speaker's radius formula expects.
    speaker.radius = std::clamp(*radius.processing + double(b) * *radiusIncrease.processing + *band.radius.processing,
                                0.0, 1.0);
    speaker.cabinetDepth = *cabinetDepth.processing;
    speaker.time = std::clamp(*time.processing + *band.time.processing, 0.0, 1.0);
    speaker.timeMode = std::clamp(timeMode.GetIndex(), 0, 2);
    speaker.tremolo = std::clamp(*tremolo.processing + *band.tremolo.processing, 0.0, 1.0);
    // A disabled cabinet shows up in the speaker as amount 0, for which ProcessMath takes the path
    // without convolutions.
    speaker.filterAmount = cabinetOn ? std::clamp(*filter.processing + *band.filter.processing, 0.0, 1.0) : 0.0;
    speaker.filterReflections = On(filterReflections);
    speaker.gain = float(std::pow(10.0, *bandGains[size_t(b)].processing / 20.0));
    double const x = std::clamp(*band.reflections.processing, 0.0, 1.0) * 4.0;
    // Picks the table segment and the position inside it. A value of 0.6 gives x = 2.4, j = 2 and
    // u = 0.4, hence back 1, close 0.6 and distant 1. Limiting j to 3 keeps j + 1 inside the
    // tables when the value is 1; u is then 1 and the last entry is reached.
    int const j = std::clamp(int(x), 0, 3);
    double const u = x - double(j);
    speaker.backLevel = kRBack[j] + (kRBack[j + 1] - kRBack[j]) * u;
    speaker.closeLevel = kRClose[j] + (kRClose[j + 1] - kRClose[j]) * u;
    speaker.distantLevel = kRDistant[j] + (kRDistant[j + 1] - kRDistant[j]) * u;
    speaker.algorithm = float(std::clamp(algorithmNow + *band.algorithm.processing, 0.0, 1.0));
    speaker.multiConvolution.dynamics = double(float(std::clamp(dynamicsNow + *band.dynamics.processing, 0.0, 2.0)));
    double const d = std::clamp(1.0 - (dampeningNow + *band.dampening.processing), 0.0, 1.0);
    // Dampening shortens the responses. With none, d = 1 gives 512 / 512, the full length; d = 0.5
    // gives 233 / 512, so 466 of 1024 samples; full dampening still leaves 140 / 512. The product
    // is formed in 64 bits so that a long response can't overflow it.
    int const limit = int((int64_t(speaker.multiConvolution.length) * int64_t(d * d * 372.0 + 140.0)) / 512);
    speaker.bankStates[0].lengthLimit = limit;
    speaker.bankStates[1].lengthLimit = limit;
    speaker.zipperMode = std::clamp(zipperMode.GetIndex(), 0, 2);
    speaker.zipperDepth = *zipperDepth.processing;
    speaker.highQuality = shared->sinc != 0;
}

// Handles one host block of n samples. Parameters that ramp are evaluated at the start of each
// sub-block, so a change is spread over the block in steps of kSubBlock samples.
void NRotaryPlugin::ProcessBasicPlugin(float** in, float** out, int n)
{
    if (n < 1)
        return;
    if (GetChannelCount() > 2)
        CopySourceToDestination(in, out, n, 2);
    // Keeps c at 1 or 2, so that in[c - 1] below is the right input in stereo and the same input
    // again in mono.
    int const c = std::clamp(GetChannelCount(), 1, 2);
    bool const ampOn = On(ampGroup);
    auto const ampKind = NAudioAmp::Type::Enum(std::clamp(ampType.GetIndex(), 0, 2));
    char const ampOversampling = On(oversampling) ? 1 : 0;
    bool const cabinetOn = On(cabinetGroup);
    float const a = float(*ambience.processing);
    double const dampeningNow = *dampening.processing;
    double slowLog2 = *slowRate.processing;
    double fastLog2 = *fastRate.processing;
    double accelerationSeconds = *acceleration.processing;
    double driveStart, driveStep, characterStart, characterStep, algorithmStart, algorithmStep, dynamicsStart,
        dynamicsStep;
    Ramp(*drive.processing, previousDrive, n, driveStart, driveStep);
    Ramp(*character.processing, previousCharacter, n, characterStart, characterStep);
    Ramp(*algorithm.processing, previousAlgorithm, n, algorithmStart, algorithmStep);
    Ramp(*dynamics.processing, previousDynamics, n, dynamicsStart, dynamicsStep);
    // Tempo sync needs a known, positive tempo: 0 would give log2(0) rates
    // and an endless acceleration.
    double const tempo = midiState.tempo;
    if (tempo > 0.0 && std::isfinite(tempo))
    {
        // A whole note lasts 240 / tempo seconds, four beats of 60 / tempo. At 120 beats per
        // minute and v = 1 the rate is 0.5 turns per second, stored as log2(0.5) = -1. An entry
        // that yields 0 leaves the free-running rate in place.
        if (double const v = SyncValue(syncSlow.GetIndex()); v > 0.0)
            slowLog2 = std::log2(tempo * v / 240.0);
        if (double const v = SyncValue(syncFast.GetIndex()); v > 0.0)
            fastLog2 = std::log2(tempo * v / 240.0);
        // The acceleration is a duration, so the quotient is turned round: 120 beats per minute
        // gives 2 seconds for v = 1 and 4 seconds for v = 0.5.
        if (double const v = SyncValue(syncAcceleration.GetIndex()); v > 0.0)
            accelerationSeconds = 240.0 / (tempo * v);
    }
    int const factor = subSampling.GetFactor();
    int const bandsNow = std::clamp(activeBandCount, 1, kBands);

    alignas(32) float source[2][kSubBlock];
    alignas(32) float bandBuffer[kBands][2][kSubBlock];
    alignas(32) float monoRight[kSubBlock];
    alignas(32) float ambienceOut[kSubBlock];
    for (auto const [offset, m] : NBlockPieces::Of(n, kSubBlock))
    {
        float* const inL = in[0] + offset;
        float* const inR = in[c - 1] + offset;
        // A private copy: outputs may be the inputs, and every band reads the source.
        if (ampOn)
        {
            amp.SetParameters(ampKind, driveStart + driveStep * offset, characterStart + characterStep * offset,
                              ampOversampling);
            amp.ProcessSamples(ampStates[0], inL, source[0], m);
            if (c > 1)
                amp.ProcessSamples(ampStates[1], inR, source[1], m);
        }
        else
        {
            std::memcpy(source[0], inL, size_t(m) * sizeof(float));
            if (c > 1)
                std::memcpy(source[1], inR, size_t(m) * sizeof(float));
        }
        // The speakers take two inputs in mono as well, so the second one is a copy of the first.
        if (c == 1)
            std::memcpy(source[1], source[0], size_t(m) * sizeof(float));
        int mp = m;
        if (factor > 1)
        {
            // Replaces the m full-rate samples in place by mp samples at the lower rate. mp can
            // differ between sub-blocks and may be 0. The count of the right channel isn't read,
            // so both states have to stay in step, which they do by being reset together and fed
            // the same m.
            mp = subSampling.ProcessSource(subStates[0], source[0], source[0], m);
            if (c > 1)
                subSampling.ProcessSource(subStates[1], source[1], source[1], m);
            else
                std::memcpy(source[1], source[0], size_t(mp) * sizeof(float));
        }
        float* const outL = out[0] + offset;
        // In mono the second microphone goes to a scratch buffer and is averaged into the output
        // after the band loop.
        float* const outR = c > 1 ? out[1] + offset : monoRight;
        float* outputs[2] = {outL, outR};
        double const algorithmNow = algorithmStart + algorithmStep * offset;
        double const dynamicsNow = dynamicsStart + dynamicsStep * offset;
        if (mp > 0)
        {
            if (bandsNow >= 2)
            {
                // Every band of both channels in one pass: the filter recursions overlap.
                float* bandsLeft[kBands];
                float* bandsRight[kBands];
                for (int b = 0; b < kBands; ++b)
                {
                    bandsLeft[b] = bandBuffer[b][0];
                    bandsRight[b] = bandBuffer[b][1];
                }
                crossover.ProcessBandsStereo(crossoverStates[0], crossoverStates[1], source[0], source[1], bandsLeft,
                                             bandsRight, mp);
            }
            for (int b = 0; b < bandsNow; ++b)
            {
                float* inputs[2] = {source[0], source[1]};
                if (bandsNow >= 2)
                {
                    inputs[0] = bandBuffer[b][0];
                    inputs[1] = bandBuffer[b][1];
                }
                // Called before the check for lines, so the speed position of a silent band keeps
                // following the fast switch and is right when the band starts to sound.
                PrepareSpeaker(b, mp, slowLog2, fastLog2, accelerationSeconds, algorithmNow, dynamicsNow, dampeningNow,
                               cabinetOn);
                // A band whose speaker has no lines yet stays silent until the heartbeat sizes them.
                if (!speakers[size_t(b)]->HasLines())
                {
                    growth.Request();
                    continue;
                }
                // Band 0 overwrites the output and later bands add to it. This relies on band 0
                // having its lines; BandsReached reports at least 1, so set-up sizes them.
                speakers[size_t(b)]->ProcessSamples(inputs, outputs, mp, b != 0);
            }
            // A mono module hears both microphones, averaged.
            if (c == 1)
                for (int i = 0; i < mp; ++i)
                    outL[i] = 0.5f * (outL[i] + monoRight[i]);
            // The mix is skipped when its amount is negligible or the cabinet is off, which also
            // saves the cost of the ambience processor.
            if (a >= 0.00001f && cabinetOn)
            {
                float* ambienceIn[1] = {outL};
                float* ambienceResult[1] = {ambienceOut};
                if (c == 1)
                {
                    ambienceProcessor.ProcessSamples(ambienceIn, ambienceResult, mp);
                    for (int i = 0; i < mp; ++i)
                        outL[i] = (1.0f - a) * outL[i] + a * ambienceOut[i];
                }
                else
                {
                    // In stereo the ambience goes into the difference of the channels alone. Since
                    // the output is mid + s and mid - s, the sum of both channels stays what the
                    // speakers produced.
                    alignas(32) float side[kSubBlock];
                    for (int i = 0; i < mp; ++i)
                        side[i] = (outL[i] - outR[i]) * 0.5f;
                    float* sideIn[1] = {side};
                    ambienceProcessor.ProcessSamples(sideIn, ambienceResult, mp);
                    for (int i = 0; i < mp; ++i)
                    {
                        float const mid = (outL[i] + outR[i]) * 0.5f;
                        float const s = (1.0f - a) * side[i] + a * ambienceOut[i];
                        outL[i] = mid + s;
                        outR[i] = mid - s;
                    }
                }
            }
        }
        // Called even when mp is 0, because m full-rate samples have to be delivered for each
        // sub-block. The first mp samples of outL are the input and the result replaces them in
        // the same buffer.
        subSampling.ProcessDestination(subStates[0], outL, mp, m);
        if (c > 1)
            subSampling.ProcessDestination(subStates[1], outR, mp, m);
    }
    if (c > 1)
        ProcessWidening(widening, out, n, 0);
    // The exchange clears the flag and reads it in one step, so a request set by another thread at
    // this moment is either served now or kept for the next block.
    if (equalizer.needsInitialize.exchange(false))
        equalizer.Initialize();
    equalizer.ProcessSamples(out, out, out, n, c);
    ProcessGain(gain, out, n, 1.0);
    ProcessDryWet(dryWet, in, out, n, 1);
}

void NRotaryPlugin::ReleaseAudioStorage()
{
    equalizer.Release();
    NAudioPlugin::ReleaseAudioStorage();
}

// The number of bands that need delay lines: all of them if NStorageGrowth reports bandCount as
// driven, otherwise the larger of its two current readings, limited to 1..kBands.
int NRotaryPlugin::BandsReached()
{
    if (NStorageGrowth::Driven(*this, bandCount))
        return kBands;
    return std::clamp(std::max(bandCount.GetInt(), int(*bandCount.value.value)), 1, int(kBands));
}

// Gives delay lines to the speakers that came into use after set-up. It allocates, so the audio
// path just files a request and leaves the call to ProcessUpdate.
void NRotaryPlugin::GrowSpeakerLines()
{
    growth.Take();
    int const reached = std::min(BandsReached(), int(speakers.size()));
    bool grows = false;
    for (int b = 0; b < reached; ++b)
        grows = grows || !speakers[size_t(b)]->HasLines();
    // Only once set up: a released module sizes nothing.
    if (!grows || !(processingRate > 0.0) || speakers[0]->maxDelay < 1)
        return;
    // The check is repeated inside for each speaker because SizeLines clears the ring: calling it
    // on a speaker that is already playing would cut its sound.
    NStorageGrowth::Exclusive(*this, [&] {
        for (int b = 0; b < reached; ++b)
            if (!speakers[size_t(b)]->HasLines())
                speakers[size_t(b)]->SizeLines();
    });
}

void NRotaryPlugin::ParameterEdited(int index)
{
    NAudioPlugin::ParameterEdited(index);
    // Sizing right at the edit spares a raised band count the wait for the next ProcessUpdate.
    if (GetParameter(index) == &bandCount)
        GrowSpeakerLines();
}

void NRotaryPlugin::ProcessUpdate()
{
    try
    {
        NAudioPlugin::ProcessUpdate();
        if (displayUpdate)
            displayUpdate = false;
        equalizer.ProcessUpdate();
        equalizer.ServeGrowth();
        if (growth.Requested())
            GrowSpeakerLines();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("NRotaryPlugin::ProcessUpdate")));
    }
}

void NRotaryPlugin::ProcessMIDIController(int offset, double timeStamp, char channel, char controller, double value)
{
    ProcessController(controller, value);
    NAudioPlugin::ProcessMIDIController(offset, timeStamp, channel, controller, value);
}

// Turns the sustain pedal (controller 64) and the modulation wheel (controller 1) into the fast
// switch, provided the matching option is on.
void NRotaryPlugin::ProcessController(char controller, double value)
{
    auto setSwitch = [this](bool target) {
        // Controllers send many values during one movement; leaving early when the state already
        // fits keeps them from producing repeated edits and notifications.
        if (On(fast) == target)
            return;
        fast.SetParameterEdited(target ? 1.0 : 0.0);
        fast.NotifyChanged(1, 0, 1);
    };
    if (controller == 64 && On(midiSustain))
    {
        if (On(midiSustainToggle))
        {
            // In toggle mode one press flips the speed once. The values 0.2, 0.9, 0.8, 0.1, 0.9
            // arm, flip, do nothing, arm and flip again. The gap between 0.49 and 0.51 keeps a
            // pedal resting near the middle from flickering. pedalArmed is false after set-up, so
            // a low value must come before the first press counts.
            if (pedalArmed && value > 0.51)
            {
                setSwitch(!On(fast));
                pedalArmed = false;
            }
            if (value < 0.49)
                pedalArmed = true;
        }
        else
            setSwitch(value >= 0.5);
    }
    else if (controller == 1 && On(midiWheel))
        setSwitch(value >= 0.5);
}

int NRotaryPlugin::GetTailSamples()
{
    int const delay = speakers.empty() ? 0 : speakers[0]->maxDelay;
    // Adds the longest ring delay, 1024 samples for each equaliser filter in use and a fixed 5120.
    // Without speakers the delay share is 0.
    return delay + 1024 * equalizer.filtersInUse + 5120;
}
