#include "hosts/vst2/NAudioPluginVSTAdapter.h"

#include <cmath>
#include <cstring>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/locks/NThreadID.h"
#include "hosts/vst2/NVST2Conversions.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginFlags.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "system/files/NCompany.h"
#include "system/module/NModule.h"
#include "plugin/core/NTryAutomationLock.h"
#include "modules/registry/NModules.h"

using namespace NVST2Conversions;

namespace Vst2
{

namespace
{

bool SameIgnoringCase(NStringT<60> const& a, char const* b)
{
    int const n = a.GetLength();
    if (static_cast<size_t>(n) != std::strlen(b))
        return false;
    for (int i = 0; i < n; ++i)
    {
        uint16_t c = a.GetCharacter(i).GetWithoutDiacritics().value;
        uint16_t d = static_cast<unsigned char>(b[i]);
        if (c >= 'a' && c <= 'z')
            c = uint16_t(c - 32);
        if (d >= 'a' && d <= 'z')
            d = uint16_t(d - 32);
        if (c != d)
            return false;
    }
    return true;
}

} // namespace

NAudioPluginVSTAdapter::NAudioPluginVSTAdapter(audioMasterCallback master, NAudioPlugin& p, VstInt32 uniqueId)
    : AudioEffectX(master, 1, 0)
{
    midiOut = new VstMidiEvent[kMaxMIDIEvents];
    midiIn = new VstMidiEvent[kMaxMIDIEvents];
    midiOutBlock = static_cast<VstEvents*>(
        ::operator new(sizeof(VstEvents) + sizeof(VstEvent*) * static_cast<size_t>(kMaxMIDIEvents)));
    plugin = &p;
    try
    {
        Construct(uniqueId);
        valid = true;
    }
    catch (NException const& e)
    {
        NShowPluginError(e.message);
    }
    catch (...)
    {
        NReportSystemException("VST Plugin main");
    }
    InterfaceInitialized();
}

void NAudioPluginVSTAdapter::Construct(VstInt32 uniqueId)
{
    NAudioPlugin& p = *plugin;
    plugin = nullptr;
    if (!SetPlugin(&p, "VST"))
        throw NException("NAudioPluginVSTAdapter", NStringT<60>("The plug-in could not be initialised."), 0);
    cEffect.numParams = p.GetParameterCount();
    VstInt32 const version = getMasterVersion();
    char product[64] = {};
    callHost(audioMasterGetProductString, 0, 0, product);
    product[63] = 0;
    hostName = NStringT<60>(static_cast<char*>(product));
    if (SameIgnoringCase(hostName, "Dream II"))
        processLevelFlag = false;

    int channels = p.maxChannels;
    if (version < 2300 && p.inputBusCount > 0)
        channels = 2;
    if (!NAudioPlugin::SurroundActivated && !NAudioPlugin::AmbisonicsActivated)
        channels = 2;
    p.maxChannels = channels;

    inputPinCount = p.inputBusCount * channels;
    outputPinCount = p.outputBusCount * channels;
    if (inputPinCount > kMaxPins || outputPinCount > kMaxPins)
        throw NException("NAudioPluginVSTAdapter", NStringT<60>("Too many channels for the host."), 0);
    inputPinNames = new NStringT<60>[static_cast<size_t>(inputPinCount > 0 ? inputPinCount : 1)];
    outputPinNames = new NStringT<60>[static_cast<size_t>(outputPinCount > 0 ? outputPinCount : 1)];
    for (int b = 0; b < p.inputBusCount; ++b)
        for (int c = 0; c < channels; ++c)
            inputPinNames[b * channels + c] = PinName(GetInputBusName(b), c + 1);
    for (int b = 0; b < p.outputBusCount; ++b)
        for (int c = 0; c < channels; ++c)
            outputPinNames[b * channels + c] = PinName(GetOutputBusName(b), c + 1);

    hostInputs = inputPinCount;
    hostOutputs = outputPinCount;
    pinsMatch = true;
    inputChannels = outputChannels = channels;
    p.channelCount = channels;

    setNumInputs(version < 100 && hostInputs < 2 ? 2 : hostInputs);
    setNumOutputs(hostOutputs);
    setUniqueID(uniqueId);
    canProcessReplacing();
    programsAreChunks();
    isSynth((p.featureFlags & NPluginFeatureFlags::MIDIInput) && hostInputs == 0);
    plugin = &p;
    ReportLatency(GetLatencyToReport());
    setEditor(new NEditor(this));
    suspend();
}

NAudioPluginVSTAdapter::~NAudioPluginVSTAdapter()
{
    // The host hears every gesture end while it still holds the effect.
    try
    {
        FinishGestures();
    }
    catch (...)
    {
    }
    delete[] inputPinNames;
    delete[] outputPinNames;
    delete[] midiIn;
    delete[] midiOut;
    ::operator delete(midiOutBlock);
    // The editor refers to the plug-in: it goes first.
    delete editor;
    editor = nullptr;
}

// ---- set-up ----

bool NAudioPluginVSTAdapter::IsOffline()
{
    VstInt32 const level = getCurrentProcessLevel();
    return processLevelFlag && level == kVstProcessLevelOffline;
}

void NAudioPluginVSTAdapter::setSampleRate(float rate)
{
    try
    {
        AudioEffect::setSampleRate(rate);
        SetOffline(IsOffline());
        if (rate > 100.0f)
        {
            SetSampleRate(static_cast<double>(rate));
            Setup(false);
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::setSampleRate");
    }
}

void NAudioPluginVSTAdapter::setBlockSize(VstInt32 size)
{
    try
    {
        AudioEffect::setBlockSize(size);
        if (size < 1)
            return;
        SetMaxBlockSize(static_cast<int>(size));
        // Told while running: the buffers follow now, not at the next resume.
        if (mainsOn.load(std::memory_order_acquire))
            Setup(false);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::setBlockSize");
    }
}

void NAudioPluginVSTAdapter::suspend()
{
    mainsOn.store(false, std::memory_order_release);
}

void NAudioPluginVSTAdapter::resume()
{
    mainsOn.store(true, std::memory_order_release);
    try
    {
        char text[] = "receiveVstMidiEvent";
        if ((cEffect.flags & effFlagsIsSynth) || canDo(text) == 1)
            wantEvents(1);
        SetOffline(IsOffline());
        Setup(false);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::resume");
    }
}

VstInt32 NAudioPluginVSTAdapter::getGetTailSize()
{
    int const tail = plugin ? plugin->GetTailSamples() : 0;
    return tail < 0 ? 0 : tail;
}

// ---- processing ----

void NAudioPluginVSTAdapter::FillTransport()
{
    bool const offline = plugin->offline;
    NTransport const t = TransportFromTimeInfo(getTimeInfo(16071), offline);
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
    if (!outputs || frames <= 0 || !plugin)
        return;
    // Failures caught in the block are recorded and shown by the next main pass.
    NAudioThreadScope const audio;
    try
    {
        SetOfflineAndInitialize(IsOffline());
        FillTransport();
        audioThread.store(NCurrentThreadID(), std::memory_order_relaxed);
        // Host values set while the last block ran; a busy list waits.
        parameterIn.TryTake([&](NHostValue const& v) {
            if (plugin->automationInProgress.load() < 1)
                plugin->ProcessHostAutomationRequest(2147483647, static_cast<VstInt32>(v.id), v.value);
        });
        // Taking MIDI in is only tried: a busy list waits for the next block.
        if (midiInLock.Enter(false, 0, false))
        {
            for (int i = 0; i < midiInCount; ++i)
                plugin->ScheduleMIDIEvent(midiIn[i].deltaFrames, midiIn[i].midiData);
            midiInCount = 0;
            midiInLock.Exit(0);
        }
        int const perBus = plugin->channelCount;
        int const stride = plugin->channelStride;
        int const bi = plugin->inputBusCount, bo = plugin->outputBusCount;
        if (pinsMatch && (perBus == stride || (bi == 1 && bo == 1)))
            ProcessAudio(inputs, outputs, frames);
        else
        {
            constexpr int kMax = 64;
            if (bi * stride > kMax || bo * stride > kMax)
                throw NException("NAudioPluginVSTAdapter::processReplacing", NStringT<60>("Too many channels for one block."), 0);
            float* in[kMax] = {};
            float* out[kMax] = {};
            MapChannels(inputs, hostInputs, bi, stride, perBus, in);
            MapChannels(outputs, hostOutputs, bo, stride, perBus, out);
            ProcessAudio(in, out, frames);
        }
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
        NLockerT<1> hold(midiInLock, true, 0);
        for (VstInt32 i = 0; i < events->numEvents; ++i)
        {
            VstEvent const* e = events->events[i];
            if (!e || e->type != kVstMidiType || midiInCount >= kMaxMIDIEvents)
                continue;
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
            std::memset(&e, 0, sizeof e);
            e.type = kVstMidiType;
            e.byteSize = sizeof(VstMidiEvent);
            e.deltaFrames = events[i].offset;
            std::memcpy(e.midiData, events[i].bytes, 4);
            midiOutBlock->events[i] = reinterpret_cast<VstEvent*>(&e);
        }
        midiOutBlock->numEvents = n;
        midiOutBlock->reserved = 0;
        sendVstEventsToHost(midiOutBlock);
    });
}

void NAudioPluginVSTAdapter::ReportLatency(int samples)
{
    try
    {
        NAudioPluginInterface::ReportLatency(samples);
        // Every set-up reports its latency, mostly unchanged; a host answers
        // the I/O change by re-reading the plug-in, so only a new figure is told.
        bool const changed = getAeffect()->initialDelay != samples;
        setInitialDelay(samples);
        if (changed)
            ioChanged();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::ReportLatency");
    }
}

// ---- automation ----

void NAudioPluginVSTAdapter::StartAutomation(int index) { beginEdit(index); }

void NAudioPluginVSTAdapter::FinishAutomation(int index) { endEdit(index); }

void NAudioPluginVSTAdapter::PerformAutomation(int index, double value)
{
    if (plugin)
        plugin->automationInProgress.fetch_add(1);
    setParameterAutomated(index, static_cast<float>(value));
    if (plugin && plugin->automationInProgress.fetch_sub(1) <= 0)
        plugin->automationInProgress = 0;
}

VstInt32 NAudioPluginVSTAdapter::getAutomationState()
{
    if (!plugin)
        return 0;
    NLockerT<1> wait(plugin->automationLock, true, 0);
    return plugin->GetParameterCount() > 0 ? 4 : 0;
}

// ---- names ----

bool NAudioPluginVSTAdapter::getEffectName(char* name)
{
    try
    {
        ToHostText(plugin ? plugin->GetPluginNameVisual() : NStringT<60>("Zentrave"), name, kEffectNameSize);
        return true;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::getEffectName");
    }
    return false;
}

bool NAudioPluginVSTAdapter::getProductString(char* text)
{
    try
    {
        ToHostText(plugin ? plugin->GetPluginNameVisual() : NStringT<60>("Zentrave"), text, kVendorSize);
        return true;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::getProductString");
    }
    return false;
}

bool NAudioPluginVSTAdapter::getVendorString(char* text)
{
    ToHostText(NStringT<60>(NCompany), text, kVendorSize);
    return true;
}

VstInt32 NAudioPluginVSTAdapter::getVendorVersion() { return VendorVersion(NVersion); }

// Hosts file a plug-in that answers Unknown apart from their effects.
VstPlugCategory NAudioPluginVSTAdapter::getPlugCategory()
{
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategEffect;
}

VstInt32 NAudioPluginVSTAdapter::canDo(char* text)
{
    if (!text)
        return 0;
    bool const in = plugin && (plugin->featureFlags & NPluginFeatureFlags::MIDIInput);
    bool const out = plugin && (plugin->featureFlags & NPluginFeatureFlags::MIDIOutput);
    for (char const* t : {"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents", "receiveVstMidiEvent"})
        if (std::strcmp(text, t) == 0)
            return in ? 1 : -1;
    for (char const* t : {"sendVstEvents", "sendVstEvent", "sendVstMidiEvents", "sendVstMidiEvent"})
        if (std::strcmp(text, t) == 0)
            return out ? 1 : -1;
    for (char const* t : {"midiProgramNames", "plugAsChannelInsert", "canMono", "plugAsSend", "receiveVstTimeInfo"})
        if (std::strcmp(text, t) == 0)
            return 1;
    if (std::strcmp(text, "bypass") == 0)
        return -1;
    return 0;
}

namespace
{

// Opcodes hosts send only from their main thread: the main loop runs after
// them. Parameter, processing and tail calls may come on the audio thread.
bool RunsOnMainThread(VstInt32 opcode)
{
    for (VstInt32 const main :
         {effEditIdle, effEditOpen, effEditClose, effMainsChanged, effGetChunk, effSetChunk, effSetProgram})
        if (opcode == main)
            return true;
    return false;
}

} // namespace

VstIntPtr NAudioPluginVSTAdapter::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // getAutomationState has no opcode of its own in 2.4; the rest is the base's.
    VstIntPtr const answer = AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    if (RunsOnMainThread(opcode))
        RunMainLoop();
    return answer;
}

// ---- creation ----

extern "C" NAudioPluginVSTAdapter* NVST2DispatchCreateInstanceFace(char const* name, char const* subName,
                                                                   VstInt32 uniqueId, audioMasterCallback master)
{
    try
    {
        NRegisterModules();
        NStringT<60> moduleName(const_cast<char*>(name ? name : ""));
        NStringT<60> sub(const_cast<char*>(subName ? subName : ""));
        NDLLEXPORTENTER(moduleName);
        NPluginCreateParams params(moduleName, sub);
        NAudioPlugin& plugin = NAudioPlugin::CreatePlugin(params);
        auto* adapter = new NAudioPluginVSTAdapter(master, plugin, uniqueId);
        if (!adapter->Valid())
        {
            // A half-built instance has no pins, counts or editor: none at all
            // is the sound answer.
            if (!adapter->plugin)
            {
                try
                {
                    plugin.DestroyPlugin();
                }
                catch (...)
                {
                }
                delete &plugin;
            }
            delete adapter;
            return nullptr;
        }
        return adapter;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("VST Plugin main");
    }
    return nullptr;
}

} // namespace Vst2

extern "C" Vst2::AEffect* NVST2PluginMainFace(Vst2::audioMasterCallback master)
{
    if (!master || master(nullptr, Vst2::audioMasterVersion, 0, 0, nullptr, 0) == 0)
        return nullptr;
    Vst2::NAudioPluginVSTAdapter* adapter =
        Vst2::NVST2DispatchCreateInstanceFace("Zentrave", "", Vst2::ZnFourCC('Z', 'e', 'n', 't'), master);
    return adapter ? adapter->getAeffect() : nullptr;
}
