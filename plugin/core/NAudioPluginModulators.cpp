#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginModulators.h"

// The core's side of the modulators: every call goes to the component, and
// a plug-in without one has none to run, store or target.

int NAudioPlugin::GetModulatorCount() const noexcept
{
    return modulators != nullptr ? modulators->GetCount() : 0;
}

void NAudioPlugin::StoreLFOs(NXmlStore& store)
{
    if (modulators != nullptr)
        modulators->Store(store);
}

void NAudioPlugin::SetupLFOs()
{
    lfoClock = 0;
    lfoSyncAnchored = false;
    // The component refreshes anyLFOProcessing between its modulators'
    // Initialize and their first pass.
    if (modulators != nullptr)
        modulators->Setup();
    else
        UpdateAnyLFOProcessing();
}

void NAudioPlugin::ProcessModulators(float** in, int n)
{
    if (modulators != nullptr)
        modulators->Process(in, n, channelCount);
}

void NAudioPlugin::UpdateModulators()
{
    if (modulators != nullptr)
        modulators->Update();
}

void NAudioPlugin::UpdateAnyLFOProcessing()
{
    anyLFOProcessing = modulators != nullptr && modulators->AnyProcessing();
}

void NAudioPlugin::OnUpdateAnyLFOProcessing(NOnNotifyParams&)
{
    UpdateAnyLFOProcessing();
}

bool NAudioPlugin::IsModulatorTarget(int index)
{
    return modulators != nullptr && modulators->IsTarget(index);
}

bool NAudioPlugin::UpdateLFOParameterSets()
{
    return modulators != nullptr && modulators->UpdateParameterSets();
}

void NAudioPlugin::DetectLFOAssignable()
{
    if (modulators != nullptr)
        modulators->DetectAssignable();
}

void NAudioPlugin::UpdateLFOParameterAssociations()
{
    if (modulators != nullptr)
        modulators->UpdateParameterAssociations();
}
