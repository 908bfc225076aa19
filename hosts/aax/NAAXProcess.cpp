/*
 * Runs the plug-in's audio blocks for the host. ResetFieldData stores the adapter's address in the
 * context's private field, and NAAXProcessCallback reads it back to call Process on the right
 * instance. Process applies waiting parameter values, reads the transport, schedules incoming
 * MIDI, lays out the channel pointers and renders, in that order. Outgoing MIDI collects in
 * midiOut under its own lock and is posted after rendering.
 */
#include <algorithm>
#include <cstring>

#include "base/core/NException.h"
#include "base/locks/NThreadID.h"
#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginFlags.h"
#include "plugin/core/NPluginWindowLayer.h"

AAX_Result NAudioPluginAAXAdapter::ResetFieldData(AAX_CFieldIndex index, void* data, uint32_t size)
{
    // Fields other than the private one need no preparation and are left untouched.
    if (index != NAAXField::PrivateData || data == nullptr)
        return AAX_SUCCESS;
    // Clearing first means a field too small for the pointer does not keep old bytes, and no part
    // beyond the pointer is left undefined.
    std::memset(data, 0, size);
    // The field holds the adapter's address, as the procedure reads it.
    NAudioPluginAAXAdapter* self = this;
    if (size >= sizeof self)
        std::memcpy(data, &self, sizeof self);
    return AAX_SUCCESS;
}

extern "C" void NAAXProcessCallback(void* const* first, void* const* last)
{
    // Failures caught in the block are recorded and shown by the next main pass.
    NAudioThreadScope const audio;
    try
    {
        // The contexts form a half-open range, one per instance to render; a null first ends the
        // loop at once.
        for (void* const* at = first; at != nullptr && at < last; ++at)
        {
            auto* context = static_cast<NAAXContext*>(*at);
            if (context == nullptr || context->privateData == nullptr)
                continue;
            NAudioPluginAAXAdapter* adapter = nullptr;
            // Copies the pointer's bytes out just as ResetFieldData put them in, which makes no
            // demand on the field's alignment.
            std::memcpy(&adapter, context->privateData, sizeof adapter);
            // Null means the field was cleared but holds no adapter. Process catches its own
            // exceptions, so one instance's failure does not keep the later ones from rendering.
            if (adapter != nullptr)
                adapter->Process(*context);
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::NAAXProcessCallback");
    }
}

void NAudioPluginAAXAdapter::GetPlaybackInfo()
{
    NAudioPluginTransportInfo& t = transport;
    // -1 marks a value as unknown. Everything is reset before the host is asked, so nothing from
    // the previous block survives when a query fails.
    t.tempo = t.beatPosition = t.barStartPosition = t.loopStart = t.loopEnd = -1.0;
    t.samplePosition = -1;
    t.timeSignatureNumerator = t.timeSignatureDenominator = 4;
    // Clears the lowest three bits, which are set afresh for each block, and keeps the others.
    t.flags = uint8_t(t.flags & ~uint8_t(7));
    try
    {
        AAX_VTransport const& host = *Transport();
        int64_t location = 0;
        if (host.GetCurrentNativeSampleLocation(&location) == AAX_SUCCESS)
            t.samplePosition = location;
        double tempo = -1.0;
        if (host.GetCurrentTempo(&tempo) == AAX_SUCCESS)
            t.tempo = tempo;
        int64_t ticks = 0;
        host.GetCurrentTickPosition(&ticks);
        // Ticks become quarter notes, so a position of kTicksPerQuarter ticks is beat 1.0.
        t.beatPosition = double(ticks) * (1.0 / kTicksPerQuarter);
        int32_t numerator = 4, denominator = 4;
        host.GetCurrentMeter(&numerator, &denominator);
        // The numerator divides below, so a meter with a zero or negative part is replaced by 4/4
        // as a whole.
        if (numerator < 1 || denominator < 1)
            numerator = denominator = 4;
        t.timeSignatureNumerator = numerator;
        t.timeSignatureDenominator = denominator;
        // Whole beats down to the bar's first, in the meter's count.
        int64_t const beats = int64_t(t.beatPosition);
        // Integer division drops the part of the bar already played: at beat 10 in 4/4, 10 / 4 * 4
        // gives 8.
        t.barStartPosition = double(beats / numerator * numerator);
        bool looping = false;
        int64_t start = 0, end = 0;
        host.GetCurrentLoopPosition(&looping, &start, &end);
        // Without a loop both ends stay at -1, whatever positions the host returned.
        if (looping)
        {
            t.loopStart = double(start) * (1.0 / kTicksPerQuarter);
            t.loopEnd = double(end) * (1.0 / kTicksPerQuarter);
        }
        bool playing = false;
        host.IsTransportPlaying(&playing);
        if (playing)
            t.flags |= NAudioPluginTransportInfo::kPlaying;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::GetPlaybackInfo");
    }
}

void NAudioPluginAAXAdapter::Process(NAAXContext& context)
{
    if (plugin == nullptr)
        return;
    // Declared outside the try so that the silencing at the end knows the length; it is still zero
    // if the block stopped before the length was read.
    int frames = 0;
    try
    {
        if (context.bufferLength == nullptr || context.outputs == nullptr)
            return;
        frames = *context.bufferLength;
        if (frames <= 0)
            return;
        // The thread ID must be stored before the flag. The release store publishes it to
        // HostAutomation and HostUpdate, which read the flag with acquire.
        audioThread.store(NCurrentThreadID(), std::memory_order_relaxed);
        blocksRunning.store(true, std::memory_order_release);
        ApplyPendingParameters();
        GetPlaybackInfo();
        NAudioPlugin& p = *plugin;
        if ((p.featureFlags & NPluginFeatureFlags::MIDIInput) != 0 && context.midiIn != nullptr)
            if (AAX_CMidiStream const* stream = context.midiIn->GetNodeBuffer(); stream != nullptr && stream->mBuffer)
                for (uint32_t i = 0; i < stream->mBufferSize; ++i)
                {
                    AAX_CMidiPacket const& packet = stream->mBuffer[i];
                    p.ScheduleMIDIEvent(int(packet.mTimestamp), reinterpret_cast<char const*>(packet.mData));
                }

        // Main input, then the side chain one stride further: only the
        // entries the host's array holds, the rest null. Only the slots the
        // interface reads are written.
        float* inputs[kMaxPluginChannels];
        float* outputs[kMaxPluginChannels];
        // The cap guarantees that kMaxBuses strides fit into the input array, so neither the fills
        // nor the side chain's offset can run past its end.
        int const stride = std::min(int(p.channelStride), kMaxPluginChannels / kMaxBuses);
        std::fill(inputs, inputs + kMaxBuses * stride, nullptr);
        std::fill(outputs, outputs + stride, nullptr);
        int const buses = std::min(int(p.inputBusCount), 2);
        // The number of entries in the host's input array: a negative count is taken as zero, and
        // without a count the stem format's channels are assumed.
        int const held = context.inputCount != nullptr ? std::max(0, *context.inputCount) : inputChannelCount;
        int const n = std::min(inputChannelCount, stride);
        if (buses >= 1 && context.inputs != nullptr)
            for (int c = 0; c < n && c < held; ++c)
                inputs[c] = context.inputs[c];
        // The side chain also requires the host's own count, because an index into the array
        // cannot be checked against an assumed one.
        if (buses >= 2 && context.inputs != nullptr && context.sideChainIndex != nullptr &&
            context.inputCount != nullptr)
        {
            int const s = *context.sideChainIndex;
            // With two channels, index 2 and three entries held, the first side-chain slot takes
            // entry 2 and the second stays null. A negative index means no side chain.
            for (int c = 0; c < n && s >= 0 && s + c < held; ++c)
                inputs[stride + c] = context.inputs[s + c];
        }
        // The host's array holds only its output channels: the slots beyond stay null.
        for (int c = 0; c < std::min(outputChannelCount, stride); ++c)
            outputs[c] = context.outputs[c];
        ProcessAudio(inputs, outputs, frames);
        // Comes after ProcessAudio so that events generated while rendering leave with the same
        // block.
        if ((p.featureFlags & NPluginFeatureFlags::MIDIOutput) != 0)
            SendMIDIOut(context.midiOut);
        // A finished block returns here; only one broken off by an exception goes on to the
        // silencing below.
        return;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::Process");
    }
    // A block ended early must not leave the host's outputs unwritten.
    if (context.outputs != nullptr && frames > 0)
        for (int c = 0; c < outputChannelCount && c < kMaxPluginChannels; ++c)
            if (context.outputs[c] != nullptr)
                std::memset(context.outputs[c], 0, sizeof(float) * size_t(frames));
}

// Exactly four bytes are read, so the caller must supply four even for a shorter message.
void NAudioPluginAAXAdapter::GenerateMIDIEvent(int sampleOffset, uint8_t const* bytes)
{
    if (bytes == nullptr)
        return;
    uint8_t copy[4];
    std::memcpy(copy, bytes, 4);
    // Never waits on the audio thread: a busy queue loses the event.
    if (!midiOutLock.Enter(false, 0, false))
        return;
    int const at = midiOutCount.load(std::memory_order_relaxed);
    // A full queue drops the new event and keeps the earlier ones.
    if (at < kMaxMIDIEvents)
    {
        AAX_CMidiPacket& packet = midiOut[at];
        packet.mTimestamp = uint32_t(sampleOffset);
        packet.mLength = 4;
        std::memcpy(packet.mData, copy, 4);
        packet.mIsImmediate = false;
        // The count is raised only after the packet is complete. The release pairs with the
        // acquire load in SendMIDIOut, which looks at the count before taking the lock.
        midiOutCount.store(at + 1, std::memory_order_release);
    }
    midiOutLock.Exit(0);
}

void NAudioPluginAAXAdapter::SendMIDIOut(AAX_IMIDINode* node)
{
    // An empty queue needs no lock. Otherwise only tried: when busy the
    // packets go with the next block.
    if (midiOutCount.load(std::memory_order_acquire) == 0 || !midiOutLock.Enter(false, 0, false))
        return;
    // Read again under the lock, since events may have been added after the first look.
    int const n = midiOutCount.load(std::memory_order_relaxed);
    // Without a node the packets have nowhere to go, but the queue is still emptied below so that
    // it cannot fill up and hand over stale events later.
    if (node != nullptr)
        for (int i = 0; i < n; ++i)
            node->PostMIDIPacket(&midiOut[i]);
    midiOutCount.store(0, std::memory_order_relaxed);
    midiOutLock.Exit(0);
}
