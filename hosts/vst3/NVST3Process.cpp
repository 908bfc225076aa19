/*
 * Runs the host's audio block through the plug-in and answers the host's questions about buses. In
 * process, parameter changes are applied first, then the transport is filled and input events are
 * scheduled, then audio is rendered, and MIDI the plug-in produced goes out last. The audio side
 * only tries hostValueLock; points that arrive while it is busy are kept in deferredPoints for a
 * later block. The bus methods work on lists that CreateChannels rebuilds from the plug-in's bus
 * counts and the current arrangements.
 */
#include <cmath>
#include <cstring>

#include "base/core/NException.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "hosts/vst3/NVST3Conversions.h"
#include "hosts/vst3/NVST3Text.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace NVST3Conversions;

namespace
{

// Room for the channel pointers of every bus on the stack.
constexpr int kMaxPointers = 64;

// The upper limit is the block length itself, not the last sample: in a block of 512, -3 becomes 0
// and 600 becomes 512.
int ClampOffset(int32 offset, int numSamples) noexcept
{
    return offset < 0 ? 0 : offset > numSamples ? numSamples : offset;
}

// Writes silence into every output channel the host gave.
void SilenceOutputs(ProcessData& data) noexcept
{
    // The size test also matters for memset: a negative count cast to size_t would become a huge
    // length.
    if (!data.outputs || data.numSamples <= 0)
        return;
    for (int32 b = 0; b < data.numOutputs; ++b)
    {
        AudioBusBuffers& bus = data.outputs[b];
        if (!bus.channelBuffers32)
            continue;
        for (int32 c = 0; c < bus.numChannels; ++c)
            if (bus.channelBuffers32[c])
                std::memset(bus.channelBuffers32[c], 0, sizeof(float) * static_cast<size_t>(data.numSamples));
    }
}

} // namespace

// Hands the host's parameter points to the plug-in, sorted by id into program changes, the bypass,
// plug-in parameters and MIDI controllers. Only the plug-in parameters depend on the host-value
// lock; the other kinds are passed on even when it is busy.
void NAudioPluginVST3Adapter::ApplyParameterChanges(IParameterChanges& changes, int numSamples)
{
    // A try, not a wait, since this runs on the audio thread. getParamNormalized takes the same
    // lock while it reads a value.
    bool const held = hostValueLock.Enter(false, 0, false);
    if (held)
    {
        // Points a busy lock kept from the last block apply at this one's start.
        for (int i = 0; i < deferredPoints.GetCount(); ++i)
            if (plugin->automationInProgress.load() <= 0)
                plugin->ProcessHostAutomationRequest(0, static_cast<int>(deferredPoints[i].id), deferredPoints[i].value);
        // Clears the points skipped because of a running gesture as well, so an old host value
        // cannot overwrite the user's edit later.
        deferredPoints.Clear();
    }
    // Releases the lock on every way out, including an exception that the handler inside the loop
    // does not catch.
    struct Exit
    {
        NLock& lock;
        bool held;
        ~Exit()
        {
            if (held)
                lock.Exit(0);
        }
    } exit{hostValueLock, held};
    int32 const queues = changes.getParameterCount();
    for (int32 q = 0; q < queues; ++q)
    {
        IParamValueQueue* queue = changes.getParameterData(q);
        if (!queue)
            continue;
        ParamID const id = queue->getParameterId();
        int32 const points = queue->getPointCount();
        for (int32 i = 0; i < points; ++i)
        {
            int32 offset = 0;
            ParamValue value = 0;
            if (queue->getPoint(i, offset, value) != kResultOk)
                continue;
            int at = ClampOffset(offset, numSamples);
            // A point on the last sample is moved to the block's end: in a block of 512, offset
            // 511 becomes 512 while 510 stays.
            if (at == numSamples - 1)
                at = numSamples;
            // The try sits inside the loop so that an NException costs one point and the remaining
            // points still apply. Other exceptions go on to process.
            try
            {
                if (id == kProgramChangeParameter)
                    plugin->ProcessProgramChange(0, transport.beatPosition, 0,
                                                 static_cast<char>(ProgramFromValue(value)));
                else if (id == kBypassParameter)
                    plugin->SetBypass(value > 0.5);
                else if (id < kFirstMIDIParameter)
                {
                    // The plug-in's own gesture wins over the host's automation; such a point is
                    // dropped, not deferred.
                    if (plugin->automationInProgress.load() > 0)
                        continue;
                    // Written as a negated comparison so that NaN, which fails every comparison,
                    // ends up as 0.
                    double const v = !(value > 0.0) ? 0.0 : value > 1.0 ? 1.0 : value;
                    if (held)
                        plugin->ProcessHostAutomationRequest(at, static_cast<int>(id), v);
                    else
                    {
                        // The last point of each parameter waits for the next block.
                        deferredPoints.Put(NHostValue{id, 0, v, false});
                    }
                }
                else
                {
                    unsigned char bytes[4];
                    // A false result means the id and value have no MIDI message, and the point is
                    // ignored.
                    if (PseudoParameterToMIDI(id, value, bytes))
                        plugin->ScheduleMIDIEvent(at, reinterpret_cast<char const*>(bytes));
                }
            }
            catch (NException const&)
            {
            }
        }
    }
}

void NAudioPluginVST3Adapter::FillTransport(ProcessContext const* context)
{
    // Starting from defaults in each block keeps a field the host no longer marks as valid from
    // holding the previous block's value.
    transport = NAudioPluginTransportInfo();
    if (!context)
        return;
    uint32 const s = context->state;
    // A signature counts only if both parts are positive, since a host may set the flag and still
    // send zeros. The bar rounding below is told the result as well.
    bool const signature = (s & ProcessContext::kTimeSigValid) && context->timeSigNumerator > 0 &&
                           context->timeSigDenominator > 0;
    if (s & ProcessContext::kTempoValid)
        transport.tempo = context->tempo;
    if (s & ProcessContext::kProjectTimeMusicValid)
        transport.beatPosition = context->projectTimeMusic;
    if (s & ProcessContext::kBarPositionValid)
        transport.barStartPosition =
            RoundedBarStart(context->barPositionMusic, context->timeSigDenominator, signature);
    // Read without a flag test because VST3 defines the sample position as valid whenever a
    // context is given.
    transport.samplePosition = context->projectTimeSamples;
    if (signature)
    {
        transport.timeSignatureNumerator = context->timeSigNumerator;
        transport.timeSignatureDenominator = context->timeSigDenominator;
    }
    // Loop points are passed on only when they are both valid and in use; a cycle that is defined
    // but switched off leaves the defaults.
    if ((s & ProcessContext::kCycleValid) && (s & ProcessContext::kCycleActive))
    {
        transport.loopStart = context->cycleStartMusic;
        transport.loopEnd = context->cycleEndMusic;
    }
    // Bit 0 is playing and bit 1 is recording, so recording while the transport runs gives 3.
    transport.flags = static_cast<uint8_t>(((s & ProcessContext::kPlaying) ? 1 : 0) |
                                           ((s & ProcessContext::kRecording) ? 2 : 0));
}

// Turns the host's events into MIDI messages and schedules them in the plug-in. It must run before
// ProcessAudio for them to sound in the same block.
void NAudioPluginVST3Adapter::TakeInputEvents(IEventList& events, int numSamples)
{
    int32 const count = events.getEventCount();
    for (int32 i = 0; i < count; ++i)
    {
        Event e{};
        if (events.getEvent(i, e) != kResultOk)
            continue;
        unsigned char bytes[4];
        // Events without a MIDI counterpart are skipped.
        if (!EventToMIDI(e, bytes))
            continue;
        try
        {
            // Offsets are only clamped here; a note on the last sample stays there, unlike a
            // parameter point.
            plugin->ScheduleMIDIEvent(ClampOffset(e.sampleOffset, numSamples), reinterpret_cast<char const*>(bytes));
        }
        catch (NException const&)
        {
        }
    }
}

void NAudioPluginVST3Adapter::FlushOutputEvents(IEventList& events)
{
    // Only tried: a busy queue waits for the next block. A data event's bytes
    // stay in the queue's room, which the host reads before the next block.
    midiOut.TryTake([&](NMIDIOutQueue::Event const* queued, int count) {
        for (int i = 0; i < count; ++i)
        {
            // The queue's own bytes are passed, not a local copy, because a data event carries
            // just a pointer that must outlive this call.
            Event e = MIDIToEvent(queued[i].offset, queued[i].bytes, queued[i].bytes);
            events.addEvent(e);
        }
    });
}

tresult NAudioPluginVST3Adapter::process(ProcessData& data)
{
    // Failures caught in the block are recorded and shown by the next main pass.
    NAudioThreadScope const audio;
    if (data.numSamples < 1)
        return kResultOk;
    try
    {
        int const n = data.numSamples;
        // Comes before the clearing of pendingValues, so a value the host set is already in the
        // plug-in when getParamNormalized stops finding it among the waiting ones.
        if (data.inputParameterChanges)
            ApplyParameterChanges(*data.inputParameterChanges, n);
        pendingValues.TryClear();
        FillTransport(data.processContext);
        if (data.inputEvents)
            TakeInputEvents(*data.inputEvents, n);
        // With no buses there is nothing to render, but the parameters and events above have been
        // taken by then.
        if (data.numInputs == 0 && data.numOutputs == 0)
            return kResultOk;

        // Channel pointers lie in one flat array with channelStride slots per bus: with a stride
        // of 2, channel 1 of bus 1 is at index 3.
        int const stride = plugin->channelStride;
        int const inCount = plugin->inputBusCount * stride;
        int const outCount = plugin->outputBusCount * stride;
        // Guards the fixed stack arrays. For example, 9 buses with a stride of 8 need 72 slots,
        // more than 64, and the block is answered with silence.
        if (inCount > kMaxPointers || outCount > kMaxPointers)
        {
            SilenceOutputs(data);
            return kResultOk;
        }
        // Zeroed so that channels the host did not supply reach ProcessAudio as null pointers.
        float* inputs[kMaxPointers] = {};
        float* outputs[kMaxPointers] = {};
        for (int b = 0; b < plugin->inputBusCount && b < data.numInputs && data.inputs; ++b)
        {
            AudioBusBuffers const& bus = data.inputs[b];
            if (!bus.channelBuffers32)
                continue;
            // Channels beyond the stride are left out, since they would land in the next bus's
            // slots.
            for (int c = 0; c < bus.numChannels && c < stride; ++c)
                inputs[b * stride + c] = bus.channelBuffers32[c];
        }
        for (int b = 0; b < plugin->outputBusCount && b < data.numOutputs && data.outputs; ++b)
        {
            AudioBusBuffers const& bus = data.outputs[b];
            if (!bus.channelBuffers32)
                continue;
            for (int c = 0; c < bus.numChannels && c < stride; ++c)
                outputs[b * stride + c] = bus.channelBuffers32[c];
        }
        // Must precede the flush below, so that MIDI generated during this block can leave with
        // it.
        ProcessAudio(inputs, outputs, n);
        if (data.outputEvents)
            FlushOutputEvents(*data.outputEvents);
    }
    catch (NException const&)
    {
        // A block ended early must not leave the host's outputs unwritten.
        SilenceOutputs(data);
    }
    catch (...)
    {
        SilenceOutputs(data);
        NReportSystemException("NAudioPluginVST3Adapter::process");
    }
    // Failures end here too: the host gets silent outputs and kResultOk instead of an exception
    // crossing its interface.
    return kResultOk;
}

void NAudioPluginVST3Adapter::GenerateMIDIEvent(int sampleOffset, unsigned char const* bytes)
{
    // Only queues the message; FlushOutputEvents passes it to the host at the end of process.
    midiOut.Add(sampleOffset, bytes);
}

// ---- buses ----

void NAudioPluginVST3Adapter::CreateChannels()
{
    // Both lists are emptied first, so a repeated call replaces the buses instead of adding to
    // them. Activation states set through activateBus are lost with the old buses.
    audioInputs.clear();
    audioOutputs.clear();
    for (int i = 0; i < plugin->inputBusCount; ++i)
    {
        char16 name[128];
        NVST3Text::ToHost(GetInputBusName(i), name, 128);
        // The second input is the auxiliary one, the others are main. All inputs start with the
        // same arrangement, and setBusArrangements then adjusts them one by one.
        audioInputs.append(new AudioBus(name, i == 1 ? kAux : kMain, BusInfo::kDefaultActive, inputArrangement));
    }
    for (int i = 0; i < plugin->outputBusCount; ++i)
    {
        char16 name[128];
        NVST3Text::ToHost(GetOutputBusName(i), name, 128);
        audioOutputs.append(new AudioBus(name, kMain, BusInfo::kDefaultActive, outputArrangement));
    }
}

// Maps media type and direction to one of the four lists. Anything else gives null, which callers
// must test.
BusList* NAudioPluginVST3Adapter::GetBusList(MediaType type, BusDirection dir)
{
    if (type == kAudio)
        return dir == kInput ? &audioInputs : dir == kOutput ? &audioOutputs : nullptr;
    if (type == kEvent)
        return dir == kInput ? &eventInputs : dir == kOutput ? &eventOutputs : nullptr;
    return nullptr;
}

int32 NAudioPluginVST3Adapter::getBusCount(MediaType type, BusDirection dir)
{
    BusList* list = GetBusList(type, dir);
    // An unknown type or direction is reported as having no buses.
    return list ? list->size() : 0;
}

tresult NAudioPluginVST3Adapter::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info)
{
    BusList* list = GetBusList(type, dir);
    Bus* bus = list ? list->at(index) : nullptr;
    if (!bus)
        return kInvalidArgument;
    // Type and direction belong to the list, not to the bus, so they are filled in here before the
    // bus adds the rest.
    info.mediaType = type;
    info.direction = dir;
    return bus->getInfo(info) ? kResultTrue : kResultFalse;
}

tresult NAudioPluginVST3Adapter::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
    BusList* list = GetBusList(type, dir);
    Bus* bus = list ? list->at(index) : nullptr;
    if (!bus)
        return kInvalidArgument;
    bus->setActive(state);
    return kResultTrue;
}

// Checks the whole proposal before changing anything, so a refused one leaves the buses and
// arrangements as they were.
tresult NAudioPluginVST3Adapter::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                    SpeakerArrangement* outputs, int32 numOuts)
{
    try
    {
        if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
            return kResultFalse;
        // The minimum starts at the largest int so the first bus replaces it. With no outputs
        // listed it stays there and passes the test for at least one channel.
        int minIn = 2147483647, maxIn = 0, minOut = 2147483647, maxOut = 0;
        for (int32 i = 0; i < numIns; ++i)
        {
            int const n = SpeakerArr::getChannelCount(inputs[i]);
            minIn = n < minIn ? n : minIn;
            maxIn = n > maxIn ? n : maxIn;
        }
        for (int32 i = 0; i < numOuts; ++i)
        {
            int const n = SpeakerArr::getChannelCount(outputs[i]);
            minOut = n < minOut ? n : minOut;
            maxOut = n > maxOut ? n : maxOut;
        }
        // With maxChannels at 2, mono and stereo pass and a 6-channel arrangement is refused.
        // Empty inputs are refused only if the plug-in has input buses.
        if (maxIn > plugin->maxChannels || (plugin->inputBusCount > 0 && minIn < 1) || maxOut > plugin->maxChannels ||
            minOut < 1)
            return kResultFalse;
        // Stored before CreateChannels, which gives these arrangements to every new bus, including
        // those the host did not list.
        if (numIns > 0)
            inputArrangement = inputs[0];
        if (numOuts > 0)
            outputArrangement = outputs[0];
        CreateChannels();
        // The plug-in gets the widest channel count on each side, not a count per bus.
        SetChannels(maxIn, maxOut);
        // Must follow CreateChannels, which has just replaced the bus objects. The loop stops at
        // the shorter of the two lists.
        for (int32 i = 0; i < audioInputs.size() && i < numIns; ++i)
            static_cast<AudioBus*>(audioInputs.at(i))->setArrangement(inputs[i]);
        for (int32 i = 0; i < audioOutputs.size() && i < numOuts; ++i)
            static_cast<AudioBus*>(audioOutputs.at(i))->setArrangement(outputs[i]);
        return kResultOk;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::setBusArrangements");
    }
    return kResultFalse;
}

tresult NAudioPluginVST3Adapter::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
    Bus* bus = (dir == kInput ? audioInputs : audioOutputs).at(index);
    // The cast below is unchecked, so the type is confirmed first.
    if (!bus || !bus->isTypeOf("Vst::AudioBus"))
        return kResultFalse;
    arr = static_cast<AudioBus*>(bus)->getArrangement();
    return kResultOk;
}

tresult NAudioPluginVST3Adapter::canProcessSampleSize(int32 size)
{
    // Only 32-bit samples are accepted, because process reads and writes channelBuffers32 alone.
    return size == kSample32 ? kResultOk : kResultFalse;
}
