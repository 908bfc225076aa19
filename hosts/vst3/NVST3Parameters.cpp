/*
 * Publishes the plug-in's parameters to the host as a VST3 edit controller and carries values,
 * texts and edit gestures between the two. InitializeEditController builds the list: plug-in
 * parameters under ids from 0, then the bypass, then MIDI controllers as pseudo parameters, plus a
 * program list. Values the host sets are parked in pendingValues instead of going to the plug-in,
 * and reads look there first until a processed block clears them. Queries on a single parameter
 * only try the automation lock and keep a neutral answer when it is busy. Gestures travel the
 * other way, through the handler that setComponentHandler stores.
 */
#include <cmath>
#include <cstdio>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "hosts/vst3/NVST3Conversions.h"
#include "hosts/vst3/NVST3Text.h"
#include "params/parameters/NParameter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "plugin/core/NTryAutomationLock.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace NVST3Conversions;

namespace
{

// The parameter at a host index while the lock is held; null outside the
// parameter count or the registry.
NParameter* HostParameter(NAudioPlugin& p, ParamID id)
{
    // ParamID is unsigned 32-bit, so it is widened before the signed comparison; cast straight to
    // int, an id such as 0xFFFFFFFF would become -1 and pass both tests.
    if (static_cast<int64_t>(id) >= p.GetParameterCount() || static_cast<int64_t>(id) >= p.GetRegisteredCount())
        return nullptr;
    return p.GetParameter(static_cast<int>(id));
}

} // namespace

void NAudioPluginVST3Adapter::AddParameter(ParamID id, TChar const* title, int32 steps, double def, int32 flags)
{
    ParameterInfo info{};
    info.id = id;
    ZnCopyUtf16(info.title, 128, title);
    ZnCopyUtf16(info.shortTitle, 128, title);
    info.stepCount = steps;
    info.defaultNormalizedValue = def;
    info.unitId = kRootUnitId;
    info.flags = flags;
    parameters.addParameter(info);
}

void NAudioPluginVST3Adapter::InitializeEditController()
{
    // The wait on the automation lock covers the count alone. It ends before the loop, where each
    // query makes its own try.
    int count = 0;
    {
        NLockerT<1> wait(plugin->automationLock, true, 0);
        count = plugin->GetParameterCount();
    }
    // Plug-in ids must stay below kFirstMIDIParameter, because the other methods tell parameters
    // from MIDI controllers by that limit.
    if (count > static_cast<int>(kFirstMIDIParameter))
        count = static_cast<int>(kFirstMIDIParameter);
    parameters.init(count + 131);
    for (int i = 0; i < count; ++i)
    {
        // These defaults stand when a lock try fails or the parameter is missing. The entry is
        // added all the same, so that position i in the list keeps id i, which
        // UpdateParameterNames relies on.
        char16 title[128] = {};
        int32 steps = 0;
        double def = 0.0;
        if (NTryAutomationLock held{*plugin})
            NVST3Text::ToHost(plugin->GetParameterIDForHost(i, false), title, 128);
        if (NTryAutomationLock held{*plugin})
            if (NParameter* p = HostParameter(*plugin, static_cast<ParamID>(i)))
            {
                int const values = p->GetParameterValueCount();
                // VST3 counts the steps between values, not the values: 5 values give 4 steps, an
                // on/off pair gives 1, and 0 or 1 values give 0, which means continuous.
                steps = (values < 1 ? 1 : values) - 1;
            }
        if (NTryAutomationLock held{*plugin})
            if (NParameter* p = HostParameter(*plugin, static_cast<ParamID>(i)))
                def = static_cast<double>(static_cast<float>(p->GetParameterDefaultValue()));
        AddParameter(static_cast<ParamID>(i), title, steps, def, ParameterInfo::kCanAutomate);
    }
    AddParameter(kBypassParameter, u"Bypass", 1, 0.0, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
    bool const effect = plugin->inputBusCount > 0;
    // An effect gets one entry per controller; an instrument gets 16, one per channel. Flags of 0
    // keep these entries from being offered for automation.
    for (int controller = 0; controller < kControllersPerChannel; ++controller)
        for (int channel = 0; channel < (effect ? 1 : 16); ++channel)
        {
            char text[64];
            if (effect)
                std::snprintf(text, sizeof text, "MIDI CC %d", controller);
            else
                std::snprintf(text, sizeof text, "MIDI CC %d channel %d", controller, channel + 1);
            char16 title[128];
            ZnCopyAscii(title, 128, text);
            AddParameter(MIDIControllerParameter(channel, controller, false), title, 0, 0.0, 0);
        }
    // getInfo hands out a const reference, so the cast is what allows the root unit to be edited
    // in place. The unit must already be in the list when this runs.
    UnitInfo& root = const_cast<UnitInfo&>(units[0]->getInfo());
    root.programListId = kProgramChangeParameter;
    // The list shares its id with the program change parameter. The test keeps a repeated call
    // from adding the list twice.
    if (!getProgramList(kProgramChangeParameter))
    {
        auto* list = new ProgramList(u"Presets", kProgramChangeParameter, kRootUnitId);
        for (int i = 0; i < 128; ++i)
        {
            // Eight characters hold the longest name, "127", with its terminator. The names match
            // what getProgramName answers for the same index.
            char16 name[8];
            char text[12];
            std::snprintf(text, sizeof text, "%d", i);
            ZnCopyAscii(name, 8, text);
            list->addProgram(name);
        }
        addProgramList(list);
    }
}

// The base class gets the handler too; the copy kept here is the one the gesture methods call.
// Passing null turns those methods into no-ops.
tresult NAudioPluginVST3Adapter::setComponentHandler(IComponentHandler* h)
{
    EditController::setComponentHandler(h);
    handler = h;
    return kResultOk;
}

// Nothing reaches the plug-in here. The value goes to the base controller and into pendingValues,
// where getParamNormalized finds it until process clears the store after applying a block's
// changes.
tresult NAudioPluginVST3Adapter::setParamNormalized(ParamID id, ParamValue value)
{
    NMainLoopOnExit const mainLoop;
    // A host value outside 0..1 (or NaN) must not come back from reads.
    value = !(value >= 0.0) ? 0.0 : value > 1.0 ? 1.0 : value;
    tresult const answer = EditController::setParamNormalized(id, value);
    pendingValues.Put(NHostValue{id, 0, value, false}, true);
    return answer;
}

// The sources are asked in a fixed order: MIDI pseudo parameters read as 0, then a waiting host
// value, then the bypass state, and last the plug-in's parameter.
ParamValue NAudioPluginVST3Adapter::getParamNormalized(ParamID id)
{
    try
    {
        if (id >= kFirstMIDIParameter && id != kBypassParameter)
            return 0.0;
        // What the host set since the last block, the bypass too: the plug-in
        // takes it only with the block's changes.
        if (double waiting = 0.0; pendingValues.Find(id, waiting))
            return waiting;
        if (id == kBypassParameter)
            return plugin->IsBypassed() ? 1.0 : 0.0;
        // The audio thread writes host values under the host-value lock.
        if (!hostValueLock.Enter(false, 0, false))
            return 0.0;
        double answer = 0.0;
        // Takes the automation lock inside the host-value lock. The inner try exists so that the
        // host-value lock is released before an exception moves on to the outer handlers.
        try
        {
            if (NTryAutomationLock held{*plugin})
                if (NParameter* p = HostParameter(*plugin, id))
                    answer = p->GetParameterEdited();
        }
        catch (...)
        {
            hostValueLock.Exit(0);
            throw;
        }
        hostValueLock.Exit(0);
        return answer;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::getParamNormalized");
    }
    return 0.0;
}

tresult NAudioPluginVST3Adapter::getParamStringByValue(ParamID id, ParamValue value, String128 string)
{
    if (!string)
        return kInvalidArgument;
    try
    {
        NStringT<60> text;
        if (id == kBypassParameter)
            text = plugin->IsBypassed() ? "On" : "Off";
        else if (id < kFirstMIDIParameter)
        {
            // With the lock busy or the parameter absent the text stays empty, and the call still
            // answers kResultOk.
            if (NTryAutomationLock held{*plugin})
                if (NParameter* p = HostParameter(*plugin, id))
                    text = p->GetParameterValueTextFrom01(value);
        }
        else
        {
            char number[64];
            // MIDI pseudo parameters have no text of their own, so the normalized number is shown:
            // 0.5 becomes "0.5000".
            std::snprintf(number, sizeof number, "%.4f", value);
            text = NStringT<60>(static_cast<char*>(number));
        }
        NVST3Text::ToHost(text, string, 128);
        return kResultOk;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::getParamStringByValue");
    }
    // Reached only after an exception; the terminator keeps the host from reading leftovers in its
    // buffer.
    string[0] = 0;
    return kResultFalse;
}

tresult NAudioPluginVST3Adapter::getParamValueByString(ParamID id, TChar* string, ParamValue& value)
{
    try
    {
        // Set before anything can fail: 0 is what the host gets for a null string, an id outside
        // the plug-in's parameters or a busy lock.
        value = 0.0;
        // Read like every other query: under a try of the automation lock and
        // only below both the parameter count and the registry size.
        if (string && id < kFirstMIDIParameter)
            if (NTryAutomationLock held{*plugin})
                if (NParameter* p = HostParameter(*plugin, id))
                    value = p->ParseParameterValueText(NVST3Text::FromHost(string, 128));
        return kResultOk;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::getParamValueByString");
    }
    return kResultFalse;
}

tresult NAudioPluginVST3Adapter::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
    if (listId != kProgramChangeParameter || !name)
        return kResultFalse;
    // The index is printed as it comes, so program 5 is named "5".
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(programIndex));
    ZnCopyAscii(name, 128, text);
    return kResultOk;
}

tresult NAudioPluginVST3Adapter::hasProgramPitchNames(ProgramListID, int32)
{
    // The product names no keys.
    return kResultFalse;
}

tresult NAudioPluginVST3Adapter::getProgramPitchName(ProgramListID, int32, int16, String128)
{
    return kResultFalse;
}

tresult NAudioPluginVST3Adapter::getMidiControllerAssignment(int32, int16 channel, CtrlNumber controller, ParamID& id)
{
    // The flag tells the mapping whether this is an effect, for which InitializeEditController
    // registered channel 0 only.
    id = MIDIControllerParameter(channel, controller, plugin->inputBusCount > 0);
    return kResultOk;
}

// ---- the plug-in's gestures ----

void NAudioPluginVST3Adapter::StartAutomation(int index)
{
    // A gesture before the host has supplied a handler is dropped. VST3 expects beginEdit,
    // performEdit and endEdit in that order for one parameter.
    if (handler)
        handler->beginEdit(static_cast<ParamID>(index));
}

void NAudioPluginVST3Adapter::PerformAutomation(int index, double value)
{
    if (handler)
        handler->performEdit(static_cast<ParamID>(index), value);
}

void NAudioPluginVST3Adapter::FinishAutomation(int index)
{
    if (handler)
        handler->endEdit(static_cast<ParamID>(index));
}

void NAudioPluginVST3Adapter::SendBypassAutomation(char state)
{
    if (!handler)
        return;
    // While the count is above zero, ApplyParameterChanges ignores host points for plug-in
    // parameters.
    plugin->automationInProgress.fetch_add(1);
    handler->performEdit(kBypassParameter, state ? 1.0 : 0.0);
    // fetch_sub returns the count before the subtraction. An old value of 1 leaves 0 and needs
    // nothing; an old value of 0 would leave -1, so the count is set back to 0.
    if (plugin->automationInProgress.fetch_sub(1) <= 0)
        plugin->automationInProgress = 0;
}

// Refreshes titles and step counts inside the existing entries, without adding or removing any,
// and then asks the host to read them again.
void NAudioPluginVST3Adapter::UpdateParameterNames()
{
    if (!handler)
        return;
    try
    {
        int count = 0;
        {
            NLockerT<1> wait(plugin->automationLock, true, 0);
            count = plugin->GetParameterCount();
        }
        for (int i = 0; i < count && i < parameters.getParameterCount(); ++i)
        {
            Parameter* entry = parameters.getParameterByIndex(i);
            // Only entries whose id equals their position belong to the plug-in's parameters; the
            // check protects the bypass and MIDI entries when the count has grown since the list
            // was built.
            if (!entry || entry->getInfo().id != static_cast<ParamID>(i))
                continue;
            ParameterInfo& info = entry->getInfo();
            info.title[0] = 0;
            if (NTryAutomationLock held{*plugin})
                NVST3Text::ToHost(plugin->GetParameterIDForHost(i, false), info.title, 128);
            info.stepCount = 0;
            if (NTryAutomationLock held{*plugin})
                if (NParameter* p = HostParameter(*plugin, static_cast<ParamID>(i)))
                {
                    int const values = p->GetParameterValueCount();
                    info.stepCount = (values < 1 ? 1 : values) - 1;
                }
        }
        // Sent after the loop, so the host finds every entry already updated when it reads them
        // again.
        handler->restartComponent(kParamTitlesChanged | kParamValuesChanged);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::UpdateParameterNames");
    }
}
