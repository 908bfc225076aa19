#include "plugin/core/NAudioPlugin.h"

void NAudioPlugin::CreateMultiParameters(int count)
{
    createdMultiParameters += count > 0 ? count : 0;
    for (int i = 0; i < count; ++i)
    {
        auto* mp = new NMultiParameter(this);
        mp->Index = multiParameters.GetCount();
        mp->SetValueParameterName();
        multiParameters.Add(mp);
    }
    // The list may have moved: every control sees the current one.
    for (int i = 0; i < multiParameters.GetCount(); ++i)
    {
        multiParameters[i]->siblings = multiParameters.begin();
        multiParameters[i]->siblingCount = multiParameters.GetCount();
    }
}

double NAudioPlugin::GetMacroControlValue(int index) const noexcept
{
    if (index < 0 || index >= multiParameters.GetCount())
        return 0.0;
    return multiParameters[index]->value.GetParameterEdited();
}

void NAudioPlugin::SetupMultiParameters()
{
    for (int i = 0; i < multiParameters.GetCount(); ++i)
    {
        NMultiParameter& mp = *multiParameters[i];
        mp.sampleRate = processingSampleRate;
        mp.Initialize();
    }
}

void NAudioPlugin::ProcessMultiParameters(int n)
{
    for (int i = 0; i < multiParameters.GetCount(); ++i)
    {
        NMultiParameter& mp = *multiParameters[i];
        mp.ProcessMetersBeforeAudioProcessing(n);
        if (mp.RequiresInterpolatedProcessing())
            mp.ProcessBeforeAudioProcessing(n);
    }
}
