/*
 * Puts a VST2 effect record in front of one plug-in: host calls arrive through the dispatcher or
 * the overridden methods and are passed to the shared plug-in interface. Construct fixes the pin
 * layout and the synth flag once, and later answers about category and events rely on them. Sample
 * rate, block size and resume each lead to Setup, while mainsOn, switched by resume and suspend,
 * decides whether a new block size takes effect at once. Exceptions from set-up are caught here,
 * so that they do not unwind into the host.
 */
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

using namespace NVST2Conversions;

namespace Vst2
{

namespace
{

// Compares lengths first, so b[i] stays inside the text. Diacritics are dropped from a only, and
// ASCII letters are raised to capitals by subtracting 32: 'd' (100) becomes 'D' (68).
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
    // One allocation holds the record and room for kMaxMIDIEvents event pointers behind it. It
    // comes from raw operator new, so the destructor must release it with operator delete.
    midiOutBlock = static_cast<VstEvents*>(
        ::operator new(sizeof(VstEvents) + sizeof(VstEvent*) * static_cast<size_t>(kMaxMIDIEvents)));
    plugin = &p;
    // A constructor that threw would leave the caller no object to ask, so failures are shown or
    // reported here and valid stays false. It becomes true only after Construct has run to its
    // end.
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
    // The buffer starts zeroed and its last byte is zeroed again, so the name is terminated
    // whether the host writes nothing or fills all 64 bytes.
    callHost(audioMasterGetProductString, 0, 0, product);
    product[63] = 0;
    hostName = NStringT<60>(static_cast<char*>(product));
    // With the flag cleared, IsOffline answers false for this host whatever process level it
    // reports.
    if (SameIgnoringCase(hostName, "Dream II"))
        processLevelFlag = false;

    int channels = p.maxChannels;
    // Both tests assign 2 rather than cap at it. A plug-in with audio inputs and maxChannels 8
    // gets 2 channels in a host of version 2200; without surround or ambisonics activated, even a
    // maxChannels of 1 becomes 2.
    if (version < 2300 && p.inputBusCount > 0)
        channels = 2;
    if (!NAudioPlugin::SurroundActivated && !NAudioPlugin::AmbisonicsActivated)
        channels = 2;
    p.maxChannels = channels;

    inputPinCount = p.inputBusCount * channels;
    outputPinCount = p.outputBusCount * channels;
    // Two buses of 32 channels make 64 pins and pass; two of 64 make 128 and throw, before the
    // name arrays exist.
    if (inputPinCount > kMaxPins || outputPinCount > kMaxPins)
        throw NException("NAudioPluginVSTAdapter", NStringT<60>("Too many channels for the host."), 0);
    inputPinNames = new NStringT<60>[static_cast<size_t>(inputPinCount > 0 ? inputPinCount : 1)];
    outputPinNames = new NStringT<60>[static_cast<size_t>(outputPinCount > 0 ? outputPinCount : 1)];
    // Pins run bus by bus: in stereo, the first channel of bus 1 is pin 2. Channel numbers in
    // names count from 1.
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

    // Hosts below version 100 are told of at least two inputs, but hostInputs keeps the real
    // count. The synth test below depends on that, or an instrument would look like an effect
    // there.
    setNumInputs(version < 100 && hostInputs < 2 ? 2 : hostInputs);
    setNumOutputs(hostOutputs);
    setUniqueID(uniqueId);
    canProcessReplacing();
    programsAreChunks();
    isSynth((p.featureFlags & NPluginFeatureFlags::MIDIInput) && hostInputs == 0);
    plugin = &p;
    ReportLatency(GetLatencyToReport());
    setEditor(new NEditor(this));
    // Starts switched off, so block sizes set before the first resume are only stored.
    suspend();
}

// An exception leaving a destructor would end the process, so those from FinishGestures are
// swallowed. This also runs after a failed Construct: name arrays never allocated are still null,
// which delete[] accepts.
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
    // The base destructor runs next and must not find the freed editor.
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
        // The offline state is refreshed before Setup runs. Rates of 100 or less reach the base
        // class but cause no set-up.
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
        // Sizes below 1 never reach the plug-in's buffers.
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
        // canDo answers -1 for a refusal, which would pass as true, hence the comparison with 1.
        // The text is a local array because canDo takes a non-const pointer.
        if ((cEffect.flags & effFlagsIsSynth) || canDo(text) == 1)
            wantEvents(1);
        SetOffline(IsOffline());
        // Picks up a block size that setBlockSize stored while the effect was switched off.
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

void NAudioPluginVSTAdapter::ReportLatency(int samples)
{
    try
    {
        NAudioPluginInterface::ReportLatency(samples);
        // Every set-up reports its latency, mostly unchanged; a host answers
        // the I/O change by re-reading the plug-in, so only a new figure is told.
        bool const changed = getAeffect()->initialDelay != samples;
        // Overwrites initialDelay, so the comparison has to come before it.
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
    // The flag was fixed in Construct, so the category agrees with the test resume uses to request
    // events.
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategEffect;
}

// Answers 1 for yes, -1 for no and 0 for an unknown or null question. Without a plug-in the MIDI
// questions get -1.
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
    // Matches setBypass, which returns false.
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
    // Adding an opcode that a host may send from its audio thread would run the main loop there.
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
    // The base class has finished the call by now, so the main loop sees its effects, such as a
    // loaded chunk or an opened editor. The host still gets the answer saved beforehand.
    if (RunsOnMainThread(opcode))
        RunMainLoop();
    return answer;
}

} // namespace Vst2
