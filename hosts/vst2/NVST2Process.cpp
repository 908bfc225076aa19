/*
 * Runs the host's audio blocks, moves MIDI in and out around them, and describes the pins.
 * processEvents gathers events in midiIn; the next block that gets the lock schedules them before
 * the audio runs. MIDI the plug-in generates waits in midiOutQueue until SendMIDIOut passes it on
 * after the audio. setSpeakerArrangement fixes the host's pin counts and pinsMatch, which decide
 * whether a block can use the host's channel pointers as they are or must map them.
 */
#include <cstring>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/locks/NThreadID.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "hosts/vst2/NVST2Conversions.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"

using namespace NVST2Conversions;

namespace Vst2
{

// ---- processing ----

void NAudioPluginVSTAdapter::FillTransport()
{
    bool const offline = plugin->offline;
    NTransport const t = TransportFromTimeInfo(getTimeInfo(16071), offline);
    // All fields of NTransport are copied at each block, so none keeps a value from the block
    // before.
    transport.tempo = t.tempo;
    transport.beatPosition = t.beatPosition;
    transport.barStartPosition = t.barStartPosition;
    transport.samplePosition = t.samplePosition;
    transport.timeSignatureNumerator = t.numerator;
    transport.timeSignatureDenominator = t.denominator;
    transport.loopStart = t.loopStart;
    transport.loopEnd = t.loopEnd;
    transport.flags = t.flags;
}

void NAudioPluginVSTAdapter::processReplacing(float** inputs, float** outputs, VstInt32 frames)
{
    // Nothing is written on this way out. FillTransport and the code below use plugin unchecked
    // and rely on this test.
    if (!outputs || frames <= 0 || !plugin)
        return;
    // Failures caught in the block are recorded and shown by the next main pass.
    NAudioThreadScope const audio;
    try
    {
        // Comes before FillTransport, which reads the plug-in's offline state.
        SetOfflineAndInitialize(IsOffline());
        FillTransport();
        // Lets setParameter recognise calls from the audio thread; stored at every block because a
        // host may change threads.
        audioThread.store(NCurrentThreadID(), std::memory_order_relaxed);
        // Host values set while the last block ran; a busy list waits.
        parameterIn.TryTake([&](NHostValue const& v) {
            // Values taken while the plug-in is sending automation are dropped, as setParameter
            // drops them. The cast undoes the one made when queueing, so an index of -1 comes back
            // as -1.
            if (plugin->automationInProgress.load() < 1)
                plugin->ProcessHostAutomationRequest(2147483647, static_cast<VstInt32>(v.id), v.value);
        });
        // Taking MIDI in is only tried: a busy list waits for the next block.
        if (midiInLock.Enter(false, 0, false))
        {
            for (int i = 0; i < midiInCount; ++i)
                plugin->ScheduleMIDIEvent(midiIn[i].deltaFrames, midiIn[i].midiData);
            // Reset under the same lock as the loop, so processEvents cannot add an event that
            // this would discard.
            midiInCount = 0;
            midiInLock.Exit(0);
        }
        int const perBus = plugin->channelCount;
        int const stride = plugin->channelStride;
        int const bi = plugin->inputBusCount, bo = plugin->outputBusCount;
        // The host's pointers serve directly only if each bus starts where the core looks for it.
        // With a stride of 8 and 2 channels per bus, the second bus is at host pin 2 but is
        // expected at pointer 8, so it needs mapping; a single bus starts at 0 either way.
        if (pinsMatch && (perBus == stride || (bi == 1 && bo == 1)))
            ProcessAudio(inputs, outputs, frames);
        else
        {
            constexpr int kMax = 64;
            // The arrays are on the stack, so mapping allocates nothing. A stride of 8 allows 8
            // buses; a ninth throws, and the block ends in silence.
            if (bi * stride > kMax || bo * stride > kMax)
                throw NException("NAudioPluginVSTAdapter::processReplacing", NStringT<60>("Too many channels for one block."), 0);
            float* in[kMax] = {};
            float* out[kMax] = {};
            MapChannels(inputs, hostInputs, bi, stride, perBus, in);
            MapChannels(outputs, hostOutputs, bo, stride, perBus, out);
            ProcessAudio(in, out, frames);
        }
        // After the audio, so that events generated in this block leave with it.
        SendMIDIOut();
        return;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::processReplacing");
    }
    // A block ended early must not leave the host's outputs unwritten.
    for (int c = 0; c < hostOutputs; ++c)
        if (outputs[c])
            std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(frames));
}

VstInt32 NAudioPluginVSTAdapter::processEvents(VstEvents* events)
{
    if (!events || events->numEvents <= 0)
        return 1;
    try
    {
        // This side waits for the lock while the block only tries it. Events from several calls
        // add up until a block takes them.
        NLockerT<1> hold(midiInLock, true, 0);
        for (VstInt32 i = 0; i < events->numEvents; ++i)
        {
            VstEvent const* e = events->events[i];
            // Other event types, and events that find the list full, are skipped without telling
            // the host.
            if (!e || e->type != kVstMidiType || midiInCount >= kMaxMIDIEvents)
                continue;
            // Copied whole, so the event no longer depends on the host's list once the call
            // returns.
            std::memcpy(&midiIn[midiInCount++], e, sizeof(VstMidiEvent));
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::processEvents");
    }
    return 1;
}

void NAudioPluginVSTAdapter::GenerateMIDIEvent(int sampleOffset, unsigned char const* bytes)
{
    midiOutQueue.Add(sampleOffset, bytes);
}

void NAudioPluginVSTAdapter::SendMIDIOut()
{
    // Only tried: when busy the events go with the next block.
    midiOutQueue.TryTake([&](NMIDIOutQueue::Event const* events, int n) {
        if (n <= 0)
            return;
        for (int i = 0; i < n; ++i)
        {
            VstMidiEvent& e = midiOut[i];
            // The slots are reused by every block; clearing leaves no old value in the fields not
            // set below.
            std::memset(&e, 0, sizeof e);
            e.type = kVstMidiType;
            e.byteSize = sizeof(VstMidiEvent);
            e.deltaFrames = events[i].offset;
            std::memcpy(e.midiData, events[i].bytes, 4);
            // The host sees the common event header and learns from type that this is a MIDI
            // event.
            midiOutBlock->events[i] = reinterpret_cast<VstEvent*>(&e);
        }
        midiOutBlock->numEvents = n;
        midiOutBlock->reserved = 0;
        sendVstEventsToHost(midiOutBlock);
    });
}

// ---- pins ----

bool NAudioPluginVSTAdapter::PinProperties(VstInt32 index, bool input, VstPinProperties* pin)
{
    if (!pin || !plugin)
        return false;
    int const count = input ? inputPinCount : outputPinCount;
    if (index < 0 || index >= count)
        return false;
    ToHostText((input ? inputPinNames : outputPinNames)[index], pin->label, kPinLabelSize);
    // Flags and arrangement follow the plug-in's widest bus, not the width agreed with the host,
    // and are the same for every pin.
    switch (plugin->maxChannels)
    {
    case 1:
        pin->flags = kVstPinIsActive;
        pin->arrangementType = kSpeakerArrMono;
        break;
    case 2:
        pin->flags = kVstPinIsActive | kVstPinIsStereo;
        pin->arrangementType = kSpeakerArrStereo;
        break;
    case 8:
        pin->flags = kVstPinIsActive | kVstPinUseSpeaker;
        pin->arrangementType = 25;
        break;
    default:
        pin->flags = kVstPinIsActive | kVstPinUseSpeaker;
        pin->arrangementType = kSpeakerArrUserDefined;
        break;
    }
    return true;
}

bool NAudioPluginVSTAdapter::getInputProperties(VstInt32 index, VstPinProperties* pin)
{
    try
    {
        return PinProperties(index, true, pin);
    }
    catch (...)
    {
        return false;
    }
}

bool NAudioPluginVSTAdapter::getOutputProperties(VstInt32 index, VstPinProperties* pin)
{
    try
    {
        return PinProperties(index, false, pin);
    }
    catch (...)
    {
        return false;
    }
}

bool NAudioPluginVSTAdapter::setSpeakerArrangement(VstSpeakerArrangement* in, VstSpeakerArrangement* out)
{
    if (!plugin)
        return false;
    int const maxC = plugin->maxChannels;
    int const bi = plugin->inputBusCount, bo = plugin->outputBusCount;
    // An effect needs at least one channel each way, as the VST3 face asks.
    if (in && (in->numChannels < (bi > 0 ? 1 : 0) || in->numChannels > bi * maxC))
        return false;
    if (out && (out->numChannels < 1 || out->numChannels > bo * maxC))
        return false;
    // Both arrangements have been checked by now, so a refusal changes nothing. A missing input
    // arrangement counts as no inputs, while a missing output arrangement keeps the earlier count.
    hostInputs = bi > 0 && in ? in->numChannels : 0;
    int const inPerBus = bi > 0 ? (hostInputs < maxC ? hostInputs : maxC) : 0;
    hostOutputs = out ? out->numChannels : hostOutputs;
    int outPerBus = hostOutputs < maxC ? hostOutputs : maxC;
    if (outPerBus < 1)
        outPerBus = 1;
    // True only if the host gives every bus its full width. With one stereo bus each way, 1 input
    // and 2 outputs give false, and SetChannels receives 1 and 2.
    pinsMatch = hostInputs == bi * maxC && hostOutputs == bo * maxC;
    SetChannels(inPerBus, outPerBus);
    return true;
}

} // namespace Vst2
