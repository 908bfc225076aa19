#include <cmath>
#include <cstring>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/locks/NThreadID.h"
#include "hosts/au/NAUText.h"
#include "hosts/au/NAudioPluginAUAdapter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"

using namespace zn::audiotoolbox;

namespace
{

// Leaves a lock entered with a try.
struct NExitOnLeave
{
    NLock& lock;
    ~NExitOnLeave() { lock.Exit(0); }
};

} // namespace

void NAudioPluginAUAdapter::FillTransport()
{
    NAudioPluginTransportInfo& t = transport;
    t = NAudioPluginTransportInfo();
    HostCallbackInfo const& host = GetHostCallbacks();
    if (host.beatAndTempoProc)
    {
        Float64 beat = 0.0, tempo = 0.0;
        if (host.beatAndTempoProc(host.hostUserData, &beat, &tempo) != -1)
        {
            t.beatPosition = beat;
            if (tempo > 0.0)
                t.tempo = tempo;
        }
    }
    if (host.musicalTimeLocationProc)
    {
        UInt32 toNextBeat = 0, denominator = 0;
        Float32 numerator = 0.0f;
        Float64 downBeat = 0.0;
        if (host.musicalTimeLocationProc(host.hostUserData, &toNextBeat, &numerator, &denominator, &downBeat) != -1)
        {
            t.timeSignatureNumerator = std::isfinite(numerator) && std::fabs(numerator) < 2.0e9f ? int32_t(numerator) : 0;
            t.timeSignatureDenominator = int32_t(denominator);
        }
    }
    if (host.transportStateProc)
    {
        uint8_t playing = 0, changed = 0, cycling = 0;
        Float64 sample = 0.0, cycleStart = 0.0, cycleEnd = 0.0;
        if (host.transportStateProc(host.hostUserData, &playing, &changed, &sample, &cycling, &cycleStart,
                                    &cycleEnd) != -1)
        {
            t.flags = uint8_t((playing ? NAudioPluginTransportInfo::kPlaying : 0) |
                              (changed ? NAudioPluginTransportInfo::kChanged : 0));
            if (cycling && cycleEnd - 1e-10 > cycleStart)
            {
                t.loopStart = cycleStart;
                t.loopEnd = cycleEnd;
            }
            t.samplePosition = std::isfinite(sample) && std::fabs(sample) < 9.0e18 ? int64_t(std::llround(sample)) : 0;
        }
    }
    double const barLength = t.timeSignatureDenominator != 0
                                 ? double(t.timeSignatureNumerator) * 4.0 / double(t.timeSignatureDenominator)
                                 : 0.0;
    double const bar = barLength != 0.0 ? std::floor(t.beatPosition / barLength) * barLength : 0.0;
    t.barStartPosition = std::isfinite(bar) ? bar : 0.0;
}

void NAudioPluginAUAdapter::SilenceOutputs(UInt32 frames) noexcept
{
    for (int b = 0; b < outputElementCount; ++b)
    {
        zn::au::AUOutputElement* e = outputElements[b];
        if (!e || !e->WillAllocateBuffer() || frames > e->Buffers().AllocatedFrames())
            continue;
        try
        {
            AudioBufferList& l = e->PrepareBuffer(frames);
            for (UInt32 i = 0; i < l.mNumberBuffers; ++i)
                if (l.mBuffers[i].mData)
                    std::memset(l.mBuffers[i].mData, 0, l.mBuffers[i].mDataByteSize);
        }
        catch (...)
        {
        }
    }
}

OSStatus NAudioPluginAUAdapter::Render(AudioUnitRenderActionFlags& flags, AudioTimeStamp const& time, UInt32 frames)
{
    if (!plugin)
        return kAudioUnitErr_NoConnection;
    // A failure in the block is only recorded here; the next main pass shows it.
    NAudioThreadScope const audio;
    NAudioPlugin& p = *plugin;
    try
    {
        if (p.inputBusCount > 0)
        {
            zn::au::AUInputElement* first = GetInput(0);
            if (!first || !first->IsActive())
                return kAudioUnitErr_NoConnection;
        }
        if (inputElementCount != p.inputBusCount || outputElementCount != p.outputBusCount)
            return kAudioUnitErr_NoConnection;
        int const stride = p.channelStride;
        if (stride < 1 || stride * kMaxBuses > kMaxPluginChannels)
            throw -1;
        // Only the slots of the plug-in's buses are read: only they are cleared.
        float* in[kMaxPluginChannels];
        float* out[kMaxPluginChannels];
        int const slots = stride * kMaxBuses;
        for (int i = 0; i < slots; ++i)
            in[i] = out[i] = nullptr;

        if (p.inputBusCount > 0)
        {
            AudioUnitRenderActionFlags pullFlags = 0;
            OSStatus const r = inputElements[0]->PullInput(pullFlags, time, 0, frames);
            if (r != noErr)
                return r;
            inputSources[0] = inputElements[0];
            for (int i = 1; i < p.inputBusCount; ++i)
            {
                pullFlags = 0;
                bool const pulled = inputElements[i]->IsActive() &&
                                    inputElements[i]->PullInput(pullFlags, time, AudioUnitElement(i), frames) == noErr;
                inputSources[i] = pulled ? inputElements[i] : inputElements[0];
            }
        }
        if (inPlace && p.outputBusCount > 0 && p.inputBusCount > 0)
            for (int j = 0; j < p.outputBusCount; ++j)
            {
                zn::au::AUOutputElement* o = outputElements[j];
                if (!o->WillAllocateBuffer())
                    continue;
                zn::au::AUBufferList& source = inputSources[j % p.inputBusCount]->Buffers();
                if (!source.IsValid() || !o->Buffers().UseExternal(source.GetBufferList()))
                    throw -1;
            }
        for (int b = 0; b < p.inputBusCount; ++b)
        {
            zn::au::AUInputElement* s = inputSources[b];
            if (s->IsInterleaved())
                return kAudioUnitErr_FormatNotSupported;
            if (!s->Buffers().IsValid())
                throw -1;
            AudioBufferList& l = s->GetBufferList();
            for (UInt32 c = 0; c < l.mNumberBuffers && int(c) < stride; ++c)
                in[b * stride + int(c)] = static_cast<float*>(l.mBuffers[c].mData);
        }
        for (int b = 0; b < p.outputBusCount; ++b)
        {
            zn::au::AUOutputElement* o = outputElements[b];
            if (!o)
                throw int(kAudioUnitErr_InvalidElement);
            if (o->IsInterleaved())
                return kAudioUnitErr_FormatNotSupported;
            if (!o->WillAllocateBuffer())
                throw int(kAudioUnitErr_InvalidPropertyValue);
            AudioBufferList& l = o->PrepareBuffer(frames);
            for (UInt32 c = 0; c < l.mNumberBuffers && int(c) < stride; ++c)
                out[b * stride + int(c)] = static_cast<float*>(l.mBuffers[c].mData);
        }
        FillTransport();
        ApplyPendingParameters();
        ProcessNotes();
        ProcessAudio(in, out, int(frames));
        SendMIDIOut(time);
        flags &= ~AudioUnitRenderActionFlags(kAudioUnitRenderAction_OutputIsSilence);
        return noErr;
    }
    catch (NException const&)
    {
    }
    catch (int)
    {
    }
    catch (zn::au::CAXException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAUAdapter::Render");
    }
    // A block that failed must not hand the host stale buffers as sound.
    SilenceOutputs(frames);
    flags |= kAudioUnitRenderAction_OutputIsSilence;
    return noErr;
}

void NAudioPluginAUAdapter::ApplyPendingParameters()
{
    renderThread.store(NCurrentThreadID(), std::memory_order_relaxed);
    // Only tried: a busy list waits for the next block.
    parameterIn.TryTake([&](NHostValue const& v) {
        plugin->ProcessHostAutomationRequest(v.offset, static_cast<int32_t>(v.id), v.value);
    });
}

void NAudioPluginAUAdapter::ProcessNotes()
{
    try
    {
        // Only tried: a busy list waits for the next block.
        int n = 0;
        if (noteCount.load(std::memory_order_acquire) > 0 && noteLock.Enter(false, 0, false))
        {
            NExitOnLeave exit{noteLock};
            n = noteCount.load(std::memory_order_relaxed);
            if (n > 0)
                std::memcpy(notesInBlock, notes, sizeof(Note) * size_t(n));
            noteCount.store(0, std::memory_order_release);
        }
        for (int i = 0; i < n; ++i)
            plugin->ScheduleMIDIEvent(notesInBlock[i].offset, reinterpret_cast<char const*>(notesInBlock[i].bytes));
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAUAdapter::ProcessNotes");
    }
}

void NAudioPluginAUAdapter::AppendNote(int32_t offset, uint8_t b0, uint8_t b1, uint8_t b2)
{
    NLockerT<1> hold(noteLock, true, 0);
    int const n = noteCount.load(std::memory_order_relaxed);
    if (n >= kMaxEvents)
        return;
    notes[n] = Note{offset, {b0, b1, b2, 0}};
    noteCount.store(n + 1, std::memory_order_release);
}

OSStatus NAudioPluginAUAdapter::MIDIEvent(UInt32 status, UInt32 data1, UInt32 data2, UInt32 offset)
{
    NAUGuarded("NAudioPluginAUAdapter::MIDIEvent", 0, [&] {
        AppendNote(int32_t(offset), uint8_t(status), uint8_t(data1), uint8_t(data2));
        return 0;
    });
    return noErr;
}

OSStatus NAudioPluginAUAdapter::StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID, NoteInstanceID* note,
                                          UInt32 offset, MusicDeviceNoteParams const& params)
{
    NAUGuarded("NAudioPluginAUAdapter::StartNote", 0, [&] {
        auto const truncated = [](Float32 v) -> uint8_t {
            return std::isfinite(v) && std::fabs(v) < 2.0e9f ? uint8_t(int64_t(v)) : 0;
        };
        uint8_t const pitch = truncated(params.mPitch);
        AppendNote(int32_t(offset), 0x90, pitch, truncated(params.mVelocity));
        if (note)
            *note = std::isfinite(params.mPitch) && params.mPitch >= 0.0f && params.mPitch < 4.0e9f
                        ? NoteInstanceID(params.mPitch)
                        : 0;
        return 0;
    });
    return noErr;
}

OSStatus NAudioPluginAUAdapter::StopNote(MusicDeviceGroupID, NoteInstanceID note, UInt32 offset)
{
    NAUGuarded("NAudioPluginAUAdapter::StopNote", 0, [&] {
        AppendNote(int32_t(offset), 0x80, uint8_t(note), 0);
        return 0;
    });
    return noErr;
}

void NAudioPluginAUAdapter::GenerateMIDIEvent(int offset, uint8_t const* bytes)
{
    if (!bytes || !midiOutLock.Enter(false, 0, false))
        return;
    NExitOnLeave exit{midiOutLock};
    // The callback is set under the same lock, on the main thread.
    if (midiOutCallback.midiOutputCallback && midiOutCount < kMaxEvents)
        midiOut[midiOutCount++] = Note{offset, {bytes[0], bytes[1], bytes[2], bytes[3]}};
}

void NAudioPluginAUAdapter::SendMIDIOut(AudioTimeStamp const& time)
{
    // A plug-in without MIDI output never gets a callback, so never has events.
    if (!ProducesMIDI() || !midiOutLock.Enter(false, 0, false))
        return;
    NExitOnLeave exit{midiOutLock};
    if (midiOutCount == 0 || !midiOutCallback.midiOutputCallback)
        return;
    auto* list = reinterpret_cast<MIDIPacketList*>(packetList);
    MIDIPacket* packet = MIDIPacketListInit(list);
    for (int i = 0; i < midiOutCount && packet; ++i)
        packet = MIDIPacketListAdd(list, packetListSize, packet, uint64_t(int64_t(midiOut[i].offset)), 4,
                                   midiOut[i].bytes);
    midiOutCallback.midiOutputCallback(midiOutCallback.userData, &time, 0, list);
    midiOutCount = 0;
}

// ---- gestures and latency ----

namespace
{

void Notify(AudioUnit unit, UInt32 type, int index)
{
    AudioUnitEvent e{};
    e.mEventType = type;
    e.mArgument.mParameter.mAudioUnit = unit;
    e.mArgument.mParameter.mParameterID = AudioUnitParameterID(index);
    e.mArgument.mParameter.mScope = kAudioUnitScope_Global;
    e.mArgument.mParameter.mElement = 0;
    AUEventListenerNotify(nullptr, nullptr, &e);
}

} // namespace

void NAudioPluginAUAdapter::StartAutomation(int index)
{
    Notify(componentInstance, kAudioUnitEvent_BeginParameterChangeGesture, index);
}

void NAudioPluginAUAdapter::PerformAutomation(int index, double)
{
    Notify(componentInstance, kAudioUnitEvent_ParameterValueChange, index);
}

void NAudioPluginAUAdapter::FinishAutomation(int index)
{
    Notify(componentInstance, kAudioUnitEvent_EndParameterChangeGesture, index);
}

void NAudioPluginAUAdapter::ReportLatency(int samples)
{
    NAUGuarded("NAudioPluginAUAdapter::ReportLatency", 0, [&] {
        NAudioPluginInterface::ReportLatency(samples);
        PropertyChanged(kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0);
        return 0;
    });
}

Float64 NAudioPluginAUAdapter::GetLatency()
{
    return NAUGuarded("NAudioPluginAUAdapter::GetLatency", 0.0, [&] {
        if (!plugin)
            return 0.0;
        double const rate = plugin->sampleRate > 1.0 ? plugin->sampleRate : 1.0;
        return double(plugin->GetLatencyToReportToDAW()) / rate;
    });
}

Float64 NAudioPluginAUAdapter::GetTailTime()
{
    return NAUGuarded("NAudioPluginAUAdapter::GetTailTime", 0.0, [&] {
        if (!plugin)
            return 0.0;
        int const tail = plugin->GetFull_TailSamples();
        if (tail < 0)
            return 1e10;
        double const rate = plugin->sampleRate > 1.0 ? plugin->sampleRate : 1.0;
        return double(tail) / rate;
    });
}
