/*
 * Plays back, a delay length late, what other modules have sent into a feedback channel. Each
 * block takes and clears the channel's record in shared->feedback, writes it to one ring per audio
 * channel, sets the rings to the delay length and reads their oldest samples. Set-up reserves the
 * rings; a block that needs a longer delay plays what fits, leaves the wanted length in an atomic
 * and raises a request, which the main thread answers from ProcessUpdate or OnTimingChange. Delays
 * under 1024 samples also lower the block size limit the module announces.
 */
#include "modules/building_blocks/feedback/NFeedbackPlugin.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "modules/building_blocks/NBuildingBlocks.h"

NFeedbackPlugin::NFeedbackPlugin(NPluginCreateParams& params) : NAudioPlugin(params)
{
    InitializePluginID(NStringT<60>("Feedback"), NStringT<60>("Tools"));
    delayLength = 1024;
}

NFeedbackPlugin::~NFeedbackPlugin()
{
    Clear();
}

void NFeedbackPlugin::InitializePluginFeatures()
{
    NAudioPlugin::InitializePluginFeatures();
    channel.SetI(this, "Channel", "Channel",
                 "<name>Channel</name> defines the feedback channel. Other modules must send audio into this channel "
                 "(their feedback setting); use one Feedback module per channel. Channels are shared between the "
                 "bands of multiband plugins.",
                 0);
    channel.SetFlag(NParameterFlags::NotifyOwner, false);
    delay.value.sampleRate = GetProcessingSampleRateSource();
    NParameterRange(delay, 0.0, kMaxDelaySeconds, 0.01);
    delay.SetD(this, "Delay", "Delay",
               "<name>Delay</name> defines the feedback delay. Please note low feedback can result in high CPU "
               "consumption.");
    NParameterRange(volume, 0.0, 1.0, 0.7071067811865476);
    volume.SetD(this, "Volume", "Volume", "<name>Volume</name> defines the level of the feedback signal.");
    NParameterRange(inputVolume, 0.0, 1.0, 0.0);
    inputVolume.SetD(this, "Input volume", "InputVolume", "<name>Input volume</name> defines the volume of the input.");
    clip.SetB(this, "Perform clipping", "Clip",
              "<name>Perform clipping</name> clips the feedback signal to -1..1, so that a runaway loop cannot grow "
              "without bound.",
              1, NParameterButtonType::Plain, 0);
    hostSync.InitParameters(this);
    syncMul.SetI(this, "Sync mul", "SyncMul",
                 "<name>Sync mul</name> multiplies the unit of the synchronization: the delay is Sync mul times half "
                 "the synchronized note length.",
                 1);
    for (NParameter* p : {static_cast<NParameter*>(&channel), static_cast<NParameter*>(&volume),
                          static_cast<NParameter*>(&inputVolume), static_cast<NParameter*>(&clip)})
    {
        p->SetFlag(NParameterFlags::NotifyOwner, false);
        p->SetFlag(NParameterFlags::ForwardTouch, false);
    }
    // Kept out of the list above because its ForwardTouch flag stays as it is. The delay still
    // follows the factor: OnChange below grows the rings, and the next block computes its length
    // anew.
    syncMul.SetFlag(NParameterFlags::NotifyOwner, false);
    // The rings follow the settings that set the delay, off the audio thread.
    for (NParameter* p : {static_cast<NParameter*>(&delay), static_cast<NParameter*>(&syncMul),
                                     static_cast<NParameter*>(&hostSync.enabled),
                                     static_cast<NParameter*>(&hostSync.length),
                                     static_cast<NParameter*>(&hostSync.type),
                                     static_cast<NParameter*>(&hostSync.count)})
        p->OnChange.Add(this, &NFeedbackPlugin::OnTimingChange);
}

int64_t NFeedbackPlugin::MaxDelaySamples() const noexcept
{
    double const rate = GetProcessingRate();
    double const most = std::trunc(rate * kMaxDelaySeconds);
    // Ten seconds at 48000 Hz give 480000. A rate too low for one sample, 0 included, still gives
    // 1, so limiting a length to this never empties the loop.
    return most < 1.0 ? 1 : int64_t(most);
}

// Two sources in order of preference: the synced note, then the Delay time. State and time come in
// as arguments, so a block can ask with its live tempo and GrowStorage with a copy.
int64_t NFeedbackPlugin::DelaySamples(bool withSync, NMIDIState const& state, double seconds) const noexcept
{
    double const rate = GetProcessingRate();
    int64_t const most = MaxDelaySamples();
    int64_t length = 0;
    if (withSync && hostSync.IsEnabled())
    {
        // 64 bits and limited to the Delay range: slow tempos at high rates
        // would overflow 32 bits and ask for rings of gigabytes.
        int64_t const s = hostSync.ProcessNoPhase(state, rate);
        // The halving is in whole samples: a note of 24000 with a factor of 3 gives 3 * 12000 =
        // 36000, while a note of 1 gives 0 and falls through to the Delay time.
        length = int64_t(*syncMul.value.value) * (s / 2);
        length = std::min(length, most);
    }
    if (length < 1)
    {
        // A non-finite time counts as 0 and ends as 1 sample, since converting it to an integer
        // would be undefined. 0.5 s at 48000 Hz gives 24000.
        double const samples = std::trunc(rate * (std::isfinite(seconds) ? seconds : 0.0));
        length = samples < 1.0 ? 1 : std::min(int64_t(samples), most);
    }
    return length;
}

// A delay of 441 with a set-up block of 512 gets 1024 + 1024 + 1 = 2049. ReservedDelaySamples
// inverts this sum, so the two must change together.
int64_t NFeedbackPlugin::RingRoom(int64_t length) const noexcept
{
    // Never less than a longest block's delay, so a ring still growing
    // keeps the block limit it would have grown to.
    return std::max<int64_t>(length, kMaxRequestedBlock) + std::max<int64_t>(setupBlockSize, kMaxRequestedBlock) + 1;
}

int64_t NFeedbackPlugin::ReservedDelaySamples() const noexcept
{
    if (lines.empty())
        return 0;
    // What is left is the share beside the delay, 1025 for a set-up block of up to 1024: a
    // capacity of 2049 then holds a delay of 1024. The first ring speaks for the rest, as they are
    // all reserved and grown to the same room.
    int64_t const extra = RingRoom(0) - kMaxRequestedBlock;
    return std::max<int64_t>(int64_t(lines[0].capacity) - extra, 0);
}

void NFeedbackPlugin::UpdateDelayLength(bool withSync) noexcept
{
    int64_t length = DelaySamples(withSync, midiState, *delay.processing);
    int64_t const held = ReservedDelaySamples();
    if (!lines.empty() && length > held)
    {
        // Played at what the rings hold until the main thread grows them.
        int32_t const asked = int32_t(length);
        // Only a larger length replaces the stored one, so a shorter request does not hide a
        // longer one still waiting. Should GrowStorage find 0 here, it goes by the settings alone.
        if (askedLength.load(std::memory_order_relaxed) < asked)
            askedLength.store(asked, std::memory_order_relaxed);
        growth.Request();
        length = std::max<int64_t>(held, 1);
    }
    delayLength = int32_t(length);
    int32_t const requested = delayLength < kMaxRequestedBlock ? delayLength : kMaxRequestedBlock;
    // Announced on change only, as this runs in every block: going from 480 to 960 samples moves
    // the limit along, while a move between two lengths above 1024 leaves it at 1024 and notifies
    // no one.
    if (requested != ownBlockSizeLimit)
    {
        ownBlockSizeLimit = requested;
        OnMaxBlockSizeChange.ExecuteImmediately(NOnNotifyParams(this, 0));
    }
    // On its own (no grid above to re-plan) the module shortens its blocks
    // itself, never beyond what its set-up sized.
    if (IsTopLevel() && setupBlockSize > 0)
        maxBlockSize = std::max(1, std::min({setupBlockSize, int32_t(GetHostMaxBlockSize()), requested}));
}

void NFeedbackPlugin::AnyChangeNotify()
{
    hostSync.Update();
    // With sync on the length depends on the tempo, so it is left to the next block, which calls
    // UpdateDelayLength(true) with its own midiState.
    if (!hostSync.IsEnabled())
        UpdateDelayLength(false);
}

void NFeedbackPlugin::SetupBasicPlugin()
{
    InitFeedback();
    lines.resize(size_t(std::max(GetChannelCount(), 0)));
    // RingRoom reads this, so it has to be set before the rings are sized.
    setupBlockSize = GetMaxBlockSize();
    // Room for the delay the settings give now (synced or not) and for a
    // record longer than the ring; a longer delay grows it later.
    hostSync.Update();
    double const seconds = *delay.processing;
    // The larger of the synced and the free length, so that switching sync on or off at this tempo
    // stays within the reservation.
    int64_t const wanted = std::max(DelaySamples(true, midiState, seconds), DelaySamples(false, midiState, seconds));
    int64_t const room = RingRoom(wanted);
    for (auto& line : lines)
        line.Reserve(int(std::min<int64_t>(room, INT32_MAX)));
    NAudioPlugin::SetupBasicPlugin();
}

void NFeedbackPlugin::ReleaseAudioStorage()
{
    // Swapping with an empty vector gives the memory back, which clear() need not do. The empty
    // list then marks the module as not set up: GrowStorage returns at once and UpdateDelayLength
    // asks for no growth.
    std::vector<NDelaySeparateRead<float>>().swap(lines);
    NAudioPlugin::ReleaseAudioStorage();
}

void NFeedbackPlugin::ProcessUpdate()
{
    NAudioPlugin::ProcessUpdate();
    growth.Serve([this](bool requested) { GrowStorage(requested); });
}

void NFeedbackPlugin::OnTimingChange(NOnNotifyParams&)
{
    GrowStorage(growth.Take());
}

void NFeedbackPlugin::GrowStorage(bool requested)
{
    if (lines.empty())
        return;
    NMIDIState state = midiState;
    // The tempo comes from the atomic the last block stored, so the synced length here matches
    // what the blocks compute.
    state.tempo = lastTempo.load(std::memory_order_relaxed);
    hostSync.Update();
    double const edited = delay.GetEdited();
    double const processing = *delay.processing;
    // The edited Delay value can differ from the one in processing, so both are covered, the
    // edited one with and without sync.
    int64_t wanted = std::max({DelaySamples(true, state, edited), DelaySamples(false, state, edited),
                               DelaySamples(false, state, processing)});
    // Taking and clearing are one step, so a length stored just afterwards waits for the next pass
    // instead of being wiped.
    int64_t const asked = askedLength.exchange(0, std::memory_order_relaxed);
    // The stored length dates from an earlier block, so it is limited again at the current rate.
    if (requested || asked > 0)
        wanted = std::max(wanted, std::min(asked, MaxDelaySamples()));
    int const room = int(std::min<int64_t>(RingRoom(wanted), INT32_MAX));
    // Only this thread grows the rings, so it may look without the lock; it
    // takes the locks only when something must grow.
    bool const grows = std::any_of(lines.begin(), lines.end(), [&](auto const& line) { return line.capacity < room; });
    if (!grows)
        return;
    NStorageGrowth::Exclusive(*this, [&] {
        for (auto& line : lines)
            line.Grow(room);
    });
}

void NFeedbackPlugin::ProcessBasicPlugin(float** in, float** out, int n)
{
    if (n < 1)
        return;
    lastTempo.store(midiState.tempo, std::memory_order_relaxed);
    UpdateDelayLength(true);
    int const channels = std::min(GetChannelCount(), int(lines.size()));
    bool taken = false;
    if (NPluginFeedbackState* state = shared->feedback.get())
    {
        int const c = std::clamp(int(*channel.value.value), 0, NPluginFeedbackState::kChannels - 1);
        NPluginFeedbackState::Channel& record = state->channels[c];
        int const w = record.sendLength;
        if (w >= 1 && channels >= 1)
        {
            // A ring shorter than the record is stretched to it first, so that the whole record
            // fits. The length the delay asks for is set after the write.
            if (lines[0].length < w)
                for (int k = 0; k < channels; ++k)
                    lines[size_t(k)].SetCount(w);
            int const sent = std::min(int(record.sendChannels), int(record.sendBuffers.GetCount()));
            for (int k = 0; k < channels; ++k)
            {
                // Channels the sender did not fill get zeros instead of being skipped, which keeps
                // the write positions of all rings moving together.
                float const* from = k < sent ? record.sendBuffers[k] : nullptr;
                NDelaySeparateRead<float>& line = lines[size_t(k)];
                // When the reservation holds the ring below the record, the newest samples win:
                // 1500 samples into a ring of 1200 are read from offset 300.
                int const take = std::min(w, line.length);
                if (from != nullptr)
                    line.Write(from + (w - take), take);
                else
                    for (int i = 0; i < take; ++i)
                    {
                        line.buffer[size_t(line.writePosition)] = 0.0f;
                        if (++line.writePosition >= line.length)
                            line.writePosition = 0;
                    }
            }
            taken = true;
        }
        // The record is taken and cleared: each block's samples are read once.
        record.sendLength = 0;
        record.sendChannels = 0;
    }
    // With a delay of 480 and a record and block of 128, the oldest sample after the write was
    // sent 480 samples before this block began, so the loop delay is exact. A block longer than
    // the delay leaves the ring longer, since n samples cannot be read from fewer.
    if (delayLength >= n)
        for (int k = 0; k < channels; ++k)
            lines[size_t(k)].SetCount(delayLength);
    if (taken && channels >= 1 && lines[0].length >= n)
        for (int k = 0; k < channels; ++k)
            lines[size_t(k)].ReadOldest(out[k], n);
    else
        ZeroDestination(out, n);
    ProcessGain(volume, out, n, 1.0);
    // Clipping sits between the volume and the input, so the limit holds for the feedback alone
    // and the input is added on top, unclipped.
    if (clip.GetState())
        for (int k = 0; k < GetChannelCount(); ++k)
            for (int i = 0; i < n; ++i)
                out[k][i] = std::clamp(out[k][i], -1.0f, 1.0f);
    if (in != nullptr)
        ProcessGain(inputVolume, in, out, n, 1.0, 1);
}

NAudioPlugin& NFeedbackPluginBasicInterface_Create(NPluginCreateParams& params)
{
    // Created on the heap and handed out by reference; no pointer is kept here, so its destruction
    // is up to the receiver.
    return *new NFeedbackPluginBasic(params);
}
