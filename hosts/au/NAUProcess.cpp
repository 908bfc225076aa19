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

// Channels of a format, read as the platform's signed 16-bit count.
int ChannelsOf(zn::au::AUElement const& e)
{
    return int(int16_t(uint16_t(e.GetStreamFormat().mChannelsPerFrame & 0xFFFF)));
}

bool IsFloat32NativePCM(AudioStreamBasicDescription const& f)
{
    if (f.mFormatID != kAudioFormatLinearPCM || f.mFramesPerPacket != 1 || f.mBytesPerFrame != f.mBytesPerPacket ||
        f.mBitsPerChannel > 8 * f.mBytesPerFrame || f.mChannelsPerFrame < 1)
        return false;
    if (!(f.mFormatFlags & kAudioFormatFlagIsFloat) || (f.mFormatFlags & kAudioFormatFlagIsBigEndian) ||
        (f.mFormatFlags & kAudioFormatFlagIsSignedInteger) || (f.mFormatFlags & kLinearPCMFormatFlagsSampleFractionMask))
        return false;
    UInt32 sampleSize = f.mBytesPerFrame;
    if (!(f.mFormatFlags & kAudioFormatFlagIsNonInterleaved))
    {
        if (f.mBytesPerFrame % f.mChannelsPerFrame != 0)
            return false;
        sampleSize = f.mBytesPerFrame / f.mChannelsPerFrame;
    }
    return sampleSize == 4 && f.mBitsPerChannel == 32;
}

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

// ---- channels and initialisation ----

UInt32 NAudioPluginAUAdapter::SupportedNumChannels(AUChannelInfo const** out)
{
    try
    {
        if (channelInfoCount < 0 && plugin)
        {
            int const mx = plugin->maxChannels, mn = plugin->minChannels;
            int count = 0;
            if (plugin->inputBusCount == 0)
            {
                channelInfos = new AUChannelInfo[1];
                channelInfos[count++] = AUChannelInfo{0, SInt16(mx)};
            }
            else if (mn == 2 && mx == 2)
            {
                channelInfos = new AUChannelInfo[2];
                channelInfos[count++] = AUChannelInfo{1, 2};
                channelInfos[count++] = AUChannelInfo{2, 2};
            }
            else
            {
                int const n = mx > 0 ? mx * (mx + 1) / 2 : 0;
                channelInfos = new AUChannelInfo[size_t(n > 0 ? n : 1)];
                for (int o = 1; o <= mx; ++o)
                    for (int i = 1; i <= o; ++i)
                        channelInfos[count++] = AUChannelInfo{SInt16(i), SInt16(o)};
            }
            channelInfoCount = count;
        }
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAUAdapter::SupportedNumChannels");
    }
    if (out)
        *out = channelInfoCount > 0 ? channelInfos : nullptr;
    return channelInfoCount > 0 ? UInt32(channelInfoCount) : 0;
}

OSStatus NAudioPluginAUAdapter::Initialize()
{
    try
    {
        if (!plugin)
            return kAudioUnitErr_FailedInitialization;
        NAudioPlugin& p = *plugin;
        inputElementCount = outputElementCount = 0;
        int inMax = 0, outMax = 0;
        for (int i = 0; i < p.inputBusCount; ++i)
        {
            zn::au::AUInputElement* e = GetInput(UInt32(i));
            if (!e)
                throw int(kAudioUnitErr_InvalidElement);
            int const c = ChannelsOf(*e);
            if (c < 1 || c > p.maxChannels)
                return kAudioUnitErr_FormatNotSupported;
            inMax = c > inMax ? c : inMax;
            inputElements[i] = e;
            inputSources[i] = e;
        }
        for (int i = 0; i < p.outputBusCount; ++i)
        {
            zn::au::AUOutputElement* e = GetOutput(UInt32(i));
            if (!e)
                throw int(kAudioUnitErr_InvalidElement);
            int const c = ChannelsOf(*e);
            if (c < 1 || c > p.maxChannels)
                return kAudioUnitErr_FormatNotSupported;
            if (i < p.inputBusCount && c < ChannelsOf(*inputElements[i]))
                return kAudioUnitErr_FormatNotSupported;
            outMax = c > outMax ? c : outMax;
            outputElements[i] = e;
        }
        if (p.outputBusCount > 0 && !IsFloat32NativePCM(outputElements[0]->GetStreamFormat()))
            return kAudioUnitErr_FormatNotSupported;
        inputElementCount = p.inputBusCount;
        outputElementCount = p.outputBusCount;
        double const rate = p.outputBusCount > 0 ? outputElements[0]->GetStreamFormat().mSampleRate : p.sampleRate;
        SetSampleRate(rate);
        SetChannels(inMax, outMax);
        SetMaxBlockSize(int(GetMaxFramesPerSlice()));
        Setup(false);
        renderable.store(true, std::memory_order_release);
        return noErr;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAUAdapter::Initialize");
    }
    inputElementCount = outputElementCount = 0;
    return kAudioUnitErr_InvalidParameter;
}

void NAudioPluginAUAdapter::Cleanup()
{
    renderable.store(false, std::memory_order_release);
    inputElementCount = outputElementCount = 0;
    for (int i = 0; i < kMaxBuses; ++i)
        inputElements[i] = inputSources[i] = nullptr, outputElements[i] = nullptr;
}

OSStatus NAudioPluginAUAdapter::Reset(AudioUnitScope, AudioUnitElement)
{
    // A failed reset is not a success: the host hears of it.
    return NAUGuarded("NAudioPluginAUAdapter::Reset", OSStatus(-1), [&] {
        Setup(false);
        ResetRenderTime();
        return OSStatus(noErr);
    });
}
