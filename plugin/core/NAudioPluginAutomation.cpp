#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginInterface.h"

void NAudioPlugin::SendAutomation(int index, double ratio)
{
    // A load sets every parameter; the host reads the new state itself.
    if (loadInProgress.load() != 0 || hostInterface == nullptr)
        return;
    hostInterface->SendAutomation(index, ratio);
}

void NAudioPlugin::TouchAutomation(int index, NSystemEvent* event)
{
    if (hostInterface != nullptr)
        hostInterface->TouchAutomation(index, event);
}

void NAudioPlugin::NotifyPresetChanged()
{
    if (parent == nullptr && hostInterface != nullptr)
        hostInterface->NotifyPresetChanged();
}
