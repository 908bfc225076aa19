/*
 * Answers the host's questions about parameters and the program name, and carries values both
 * ways. A host value is applied directly while the effect is off, applied under the host-value
 * lock on the audio thread, or queued in parameterIn for the next block from another thread. The
 * parameter getters only try their locks and answer 0 or empty text when one is busy. The
 * plug-in's automationInProgress count marks values on their way out, so that their echo is not
 * taken as host input.
 */
#include <cmath>
#include <cstring>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/core/NLockerT.h"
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
    // Build this only after Enter succeeded: the destructor leaves the lock on every way out,
    // exceptions included.
    NLock& lock;
    ~NHostValueExit() { lock.Exit(0); }
};
} // namespace

namespace
{

// Null for an index outside either count, so callers need no range check of their own. Each caller
// holds the automation lock while it uses the result.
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
        // A host may call back here from inside PerformAutomation; without this test the plug-in
        // would receive its own value as a new one.
        if (!plugin || plugin->automationInProgress.load() >= 1)
            return;
        // NaN is tested first because it fails both comparisons and would pass through unchanged.
        // It becomes 1; -0.2 becomes 0 and 1.5 becomes 1.
        double v = std::isnan(value) ? 1.0 : value < 0.0f ? 0.0 : value > 1.0f ? 1.0 : value;
        // Hosts call this from any thread. The core takes host values on the
        // audio thread; from another thread while the effect is switched on
        // the value waits for the next block, which applies it.
        if (!mainsOn.load(std::memory_order_acquire))
        {
            plugin->ProcessHostAutomationRequest(2147483647, index, v);
            return;
        }
        // processReplacing stores its thread at each block. A match means no block is running
        // beside this call, so the value need not wait in the list.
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
            // Declared before the automation lock, so it is destroyed after it: locks are left in
            // the reverse order of entry.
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
        // Runs even when the lock was busy or the index bad; the name is then empty. The
        // shortening leaves one byte for the terminator.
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
        // Keeps what follows the last '~': in "Bank~Lead" the scan from the end stops at 4 and the
        // text from 5, "Lead", remains. Without a '~' the whole name stays.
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
        // The failure may come after part of the text was written, so the field is emptied again.
        name[0] = 0;
    }
}

// ---- automation ----

void NAudioPluginVSTAdapter::StartAutomation(int index) { beginEdit(index); }

void NAudioPluginVSTAdapter::FinishAutomation(int index) { endEdit(index); }

void NAudioPluginVSTAdapter::PerformAutomation(int index, double value)
{
    // Raised before the host is told, so a setParameter the host makes in response returns early.
    // A count, not a flag, lets overlapping calls each hold it.
    if (plugin)
        plugin->automationInProgress.fetch_add(1);
    setParameterAutomated(index, static_cast<float>(value));
    // fetch_sub gives the count before the subtraction: 1 is the normal last call and leaves 0. A
    // result of 0 or less means the count has gone negative, and it is set back to 0.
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

} // namespace Vst2
