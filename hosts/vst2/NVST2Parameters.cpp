#include <cmath>
#include <cstring>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"

#include "base/locks/NThreadID.h"
#include "hosts/vst2/NVST2Conversions.h"
#include "params/parameters/NParameter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "plugin/core/NTryAutomationLock.h"

using namespace NVST2Conversions;

namespace Vst2
{

namespace
{
// Leaves a lock entered with a try.
struct NHostValueExit
{
    NLock& lock;
    ~NHostValueExit() { lock.Exit(0); }
};
} // namespace

namespace
{

NParameter* ValidParameter(NAudioPlugin& p, VstInt32 index)
{
    if (index < 0 || index >= p.GetParameterCount() || index >= p.GetRegisteredCount())
        return nullptr;
    return p.GetParameter(index);
}

} // namespace

void NAudioPluginVSTAdapter::setParameter(VstInt32 index, float value)
{
    try
    {
        if (!plugin || plugin->automationInProgress.load() >= 1)
            return;
        double v = std::isnan(value) ? 1.0 : value < 0.0f ? 0.0 : value > 1.0f ? 1.0 : value;
        // Hosts call this from any thread. The core takes host values on the
        // audio thread; from another thread while the effect is switched on
        // the value waits for the next block, which applies it.
        if (!mainsOn.load(std::memory_order_acquire))
        {
            plugin->ProcessHostAutomationRequest(2147483647, index, v);
            return;
        }
        if (audioThread.load(std::memory_order_relaxed) == NCurrentThreadID())
        {
            // The host-value lock keeps this apart from the readers; when a
            // reader holds it the change is lost, as a busy lock loses it.
            if (parameterIn.GetLock().Enter(false, 0, false))
            {
                NHostValueExit exit{parameterIn.GetLock()};
                plugin->ProcessHostAutomationRequest(2147483647, index, v);
            }
            return;
        }
        // Only tried: a busy list loses the value.
        parameterIn.Put(NHostValue{static_cast<uint32_t>(index), 0, v, false}, false);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::setParameter");
    }
}

float NAudioPluginVSTAdapter::getParameter(VstInt32 index)
{
    try
    {
        // Under the host-value lock: the audio thread writes host values
        // under it. Busy answers 0, as a busy automation lock does.
        if (plugin && parameterIn.GetLock().Enter(false, 0, false))
        {
            NHostValueExit exit{parameterIn.GetLock()};
            if (NTryAutomationLock held{*plugin})
                if (NParameter* p = ValidParameter(*plugin, index))
                    return static_cast<float>(p->GetParameterEdited());
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::getParameter");
    }
    return 0.0f;
}

void NAudioPluginVSTAdapter::getParameterName(VstInt32 index, char* text)
{
    if (!text)
        return;
    text[0] = 0;
    try
    {
        NStringT<60> name;
        if (plugin && index >= 0 && index < plugin->GetParameterCount())
            if (NTryAutomationLock held{*plugin})
                name = plugin->GetParameterIDForHost(index, false);
        ToHostText(name.GetSmartShortened(kParamNameSize - 1), text, kParamNameSize);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::getParameterName");
    }
}

void NAudioPluginVSTAdapter::getParameterDisplay(VstInt32 index, char* text)
{
    if (!text)
        return;
    text[0] = 0;
    try
    {
        if (plugin && parameterIn.GetLock().Enter(false, 0, false))
        {
            NHostValueExit exit{parameterIn.GetLock()};
            if (NTryAutomationLock held{*plugin})
                if (NParameter* p = ValidParameter(*plugin, index))
                    ToHostText(p->GetParameterValueText(), text, kValueTextSize);
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::getParameterDisplay");
    }
}

void NAudioPluginVSTAdapter::getParameterLabel(VstInt32 index, char* text)
{
    if (!text)
        return;
    text[0] = 0;
    try
    {
        if (plugin)
            if (NTryAutomationLock held{*plugin})
                if (NParameter* p = ValidParameter(*plugin, index))
                    ToHostText(p->GetParameterUnitsName(), text, kValueTextSize);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::getParameterLabel");
    }
}

VstInt32 NAudioPluginVSTAdapter::getMidiKeyName(VstInt32, MidiKeyName*)
{
    // The product names no keys.
    return 0;
}

void NAudioPluginVSTAdapter::getProgramName(char* name)
{
    if (!name)
        return;
    name[0] = 0;
    try
    {
        NStringT<60> preset = plugin ? plugin->GetCurrentPresetName() : NStringT<60>();
        for (int i = preset.GetLength() - 1; i >= 0; --i)
            if (preset.GetCharacter(i).value == '~')
            {
                preset = preset.GetSubString(i + 1, preset.GetLength());
                break;
            }
        ToHostText(preset.GetSubString(0, kProgramNameSize - 1), name, kProgramNameSize);
    }
    catch (...)
    {
        name[0] = 0;
    }
}

VstInt32 NAudioPluginVSTAdapter::getChunk(void** data, bool)
{
    if (!data)
        return 0;
    *data = nullptr;
    try
    {
        chunk.Clear();
        SaveSettings(chunk);
        *data = chunk.GetData();
        return static_cast<VstInt32>(chunk.GetSize());
    }
    catch (...)
    {
        return 0;
    }
}

VstInt32 NAudioPluginVSTAdapter::setChunk(void* data, VstInt32 size, bool)
{
    // Host chunks are untrusted: nothing to attach is a refusal.
    if (!data || size <= 0)
        return 0;
    try
    {
        NBuffer bytes;
        bytes.Attach(data, size);
        return LoadSettings(bytes) ? 1 : 0;
    }
    catch (...)
    {
        return 0;
    }
}

bool NAudioPluginVSTAdapter::PinProperties(VstInt32 index, bool input, VstPinProperties* pin)
{
    if (!pin || !plugin)
        return false;
    int const count = input ? inputPinCount : outputPinCount;
    if (index < 0 || index >= count)
        return false;
    ToHostText((input ? inputPinNames : outputPinNames)[index], pin->label, kPinLabelSize);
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
    hostInputs = bi > 0 && in ? in->numChannels : 0;
    int const inPerBus = bi > 0 ? (hostInputs < maxC ? hostInputs : maxC) : 0;
    hostOutputs = out ? out->numChannels : hostOutputs;
    int outPerBus = hostOutputs < maxC ? hostOutputs : maxC;
    if (outPerBus < 1)
        outPerBus = 1;
    pinsMatch = hostInputs == bi * maxC && hostOutputs == bo * maxC;
    SetChannels(inPerBus, outPerBus);
    return true;
}

} // namespace Vst2
