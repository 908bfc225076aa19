#include "plugin/core/NAudioPlugin.h"

#include "base/core/NException.h"
#include "dsp/dynamics/NAutoGainControl.h"
#include "base/events/NEventProcessor.h"
#include "base/core/NLockerT.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/core/NAudioPluginArp.h"
#include "plugin/core/NAudioPluginInterface.h"
#include "plugin/core/NAudioPluginListRow.h"
#include "plugin/core/NAudioPluginUndo.h"
#include "plugin/core/NAudioPluginModule.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/core/NParamLock.h"
#include "plugin/core/NPluginModulators.h"

// Replaces the module system's weak default. Defined beside the plug-in's
// constructors so that every library holding a plug-in links it.
NModule* NCreateModuleInstance(NStringT<60> identifier)
{
    auto* module = new NAudioPluginModule();
    module->SetModuleID(identifier);
    return module;
}

NAudioPlugin::NAudioPlugin()
{
    LoadPluginConfiguration();
    InitializeBypass();
}

NAudioPlugin::NAudioPlugin(NPluginCreateParams& params) : createParams(params)
{
    LoadPluginConfiguration();
    InitializeBypass();
}

NAudioPlugin::~NAudioPlugin()
{
    Clear();
    modulators.reset();
    delete arp;
    arp = nullptr;
    delete paramLock;
    paramLock = nullptr;
    delete customData;
    customData = nullptr;
}

void NAudioPlugin::InitializeBypass()
{
    // Not in the plug-in's own list: AddParameters registers it after the
    // module's parameters, so a module's first parameters keep their places.
    bypass.SetB(nullptr, "Bypass", "Bypass", "Bypass", 0, NParameterButtonType::Plain, 0);
    bypass.OnChange.Add(this, &NAudioPlugin::OnBypassChange);
    // Tree edits wait for the blocks; delivery inside a block only tries.
    treeLock = &processingLock;
    // The core's oversampling choice: 1, 2, 4 or 8 times the host rate.
    oversamplingParameter.SetE(nullptr, "Oversampling", "Oversampling", "Oversampling of the processing", 0);
    oversamplingParameter.OnChange.Add(this, &NAudioPlugin::OnOversamplingChange);
    // A latency change starts the countdown of its report to the host.
    OnLatencyChange.Add(this, &NAudioPlugin::OnLatencyChangeHandler);
}

NAudioPlugin* NAudioPlugin::GetTopLevelPlugin() noexcept
{
    NAudioPlugin* p = this;
    while (p->parent != nullptr)
        p = p->parent;
    return p;
}

bool NAudioPlugin::IsAudioReachable() const noexcept
{
    for (NAudioPlugin const* p = this; p->parent != nullptr; p = p->parent)
        if (!p->parent->LetsAudioReach(*p))
            return false;
    return true;
}

void NAudioPlugin::PerformStoreAndUpdate(NXmlStore& store, char update, char updateGUI)
{
    NLockerT<0> locked(processingLock, true, 1);
    if (store.IsStoring())
    {
        StorePluginSettings(store);
        return;
    }
    if (parent == nullptr)
    {
        shared->loadErrorText = NStringT<60>();
        shared->loadErrorCaption = NStringT<60>();
    }
    {
        NParamLockProcess lockProcess(*this);
        NXmlItem previous;
        NXmlStore save(&previous, NXmlStore::kStoring);
        StorePluginSettings(save);
        try
        {
            StorePluginSettings(store);
        }
        catch (...)
        {
            // Never leave half a state behind: the copy goes back in whole.
            NXmlStore restore(&previous, 0);
            try
            {
                StorePluginSettings(restore);
            }
            catch (...)
            {
            }
            SetParametersChanged();
            throw;
        }
    }
    SetParametersChanged();
    if (update != 0)
    {
        LoadUpdate();
        if (parent == nullptr)
            FinishLoad();
    }
    if (updateGUI != 0)
        LoadUpdateGUI();
}

void NAudioPlugin::FinishLoad()
{
    // What the load set off runs here, under the exclusive lock, not at the
    // next heartbeat: graph rebuilds for cells a macro control switched,
    // storage for longer delays. So the first block after the load plays the
    // loaded state, whatever the host's block plan.
    NEventProcessor::Global.ExecuteEvents();
    ProcessUpdate();
    // No ramp from the values before the load.
    for (int i = 0; i < GetRegisteredCount(); ++i)
        if (NParameter* p = GetParameter(i))
            p->InitializeByEdited();
}

void NAudioPlugin::StorePluginSettings(NXmlStore& store)
{
    if (multiParametersOnlyStoring)
        StoreMultiParameters(store, 0);
    else
        Store(store);
}

void NAudioPlugin::AddLoadErrorMessage(NStringT<60> const& message, NStringT<60> const& caption)
{
    // Messages are separated by an empty line; the first message's caption stays.
    NStringT<60>& text = shared->loadErrorText;
    if (!text.IsEmpty())
        text << "\n\n";
    else
        shared->loadErrorCaption = caption;
    text << message;
}

void NAudioPlugin::StoreMultiParameters(NXmlStore& store, char)
{
    store.StoreNewParameterIDs();
    StoreMultiParameterItems(store);
}

void NAudioPlugin::StoreAndUpdateSubPlugin(NXmlStore& store)
{
    PerformStoreAndUpdate(store, 1, 1);
}

void NAudioPlugin::SetBypass(char on)
{
    bypass.SetParameterEdited(on != 0 ? 1.0 : 0.0);
}

void NAudioPlugin::OnBypassChange(NOnNotifyParams&)
{
    if (hostInterface != nullptr)
        hostInterface->SendBypassAutomation(IsBypassed() ? 1 : 0);
}

void NAudioPlugin::ProcessVoicesBefore(int)
{
    if (TakeAnyChangePending())
        AnyChangeNotify();
}

NPluginRowContent NAudioPlugin::GetContent(NListBox& list, uint32_t state)
{
    return NAudioPluginListRow(*this).GetContent(list, state);
}

bool NAudioPlugin::ProcessRClick(NListBox& list)
{
    return NAudioPluginListRow(*this).ProcessRClick(list);
}

NAudioPluginAvoidInitializeParameters::~NAudioPluginAvoidInitializeParameters() noexcept(false)
{
    plugin->avoidInitializeParameters = wasSuspended;
    if (wasSuspended)
        return;
    if (std::uncaught_exceptions() > 0)
    {
        // Leaving by an exception: re-initialise, but never throw over it.
        try
        {
            plugin->InitializeParameters(1);
        }
        catch (...)
        {
        }
        return;
    }
    plugin->InitializeParameters(1);
}
