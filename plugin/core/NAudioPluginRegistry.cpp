#include "base/core/NLockerT.h"
#include "params/parameters/NParameter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NParamLock.h"
#include "plugin/core/NPluginWindowLayer.h"

void NAudioPlugin::AddParameters()
{
    NAudioPluginBase::AddParameters();
    AddParameter(bypass, NStringT<60>());
    if (oversamplingParameters)
        AddParameter(oversamplingParameter, NStringT<60>());
    AddParameters_SubSystems();
}

void NAudioPlugin::PostProcessParameters()
{
    if (!multiParametersOnly)
        return;
    for (int i = 0; i < GetRegisteredCount(); ++i)
        GetParameter(i)->SetFlag(NParameterFlags::HostVisible, false);
    for (int i = 0; i < multiParameters.GetCount(); ++i)
        multiParameters[i]->value.SetFlag(NParameterFlags::HostVisible, true);
}

void NAudioPlugin::AddSubPluginParameters(NAudioPlugin& sub, NStringT<60> const& section, char withMultiParameters)
{
    // The sub-plug-in's registry holds its own parameters and, once they
    // exist, its macro controls' (registered by its sub-systems).
    (void)withMultiParameters;
    // Runs of entries share their section: joined once per run.
    NStringT<4> inner;
    NStringT<60> joined;
    for (int i = 0; i < sub.GetRegisteredCount(); ++i)
    {
        NAutomationEntry* entry = sub.GetEntry(i);
        if (i == 0 || !NParameterTextEquals(inner, entry->GetSection()))
        {
            inner = entry->GetSection();
            joined = NParameter::AppendSectionName(section, NStringT<60>(inner));
        }
        AddParameter(*entry->parameter, joined);
    }
}

void NAudioPlugin::RequestUpdateParameterSet(char force)
{
    NLockerT<0> processing(processingLock, true, 1);
    if (!UpdateParameterSet() && force == 0)
        return;
    OnParameterSetChange.ExecuteImmediately(NOnNotifyParams(this, 0));
    AddParameters();
    UpdatePluginParameterAssociations();
    OnParameterSetChangeAfter.ExecuteImmediately(NOnNotifyParams(this, 0));
}

bool NAudioPlugin::IsParameterAttached(NParameter& parameter)
{
    int const index = GetParameterIndex(parameter);
    if (index < 0)
        return false;
    for (int m = 0; m < multiParameters.GetCount(); ++m)
    {
        NMultiParameter const& mp = *multiParameters[m];
        for (int i = 0; i < mp.items.GetCount(); ++i)
            if (mp.items[i]->parameterIndex == index && mp.items[i]->HasValidTarget())
                return true;
    }
    if (IsModulatorTarget(index))
        return true;
    if (paramLock == nullptr)
        return false;
    for (int i = 0; i < paramLock->items.GetCount(); ++i)
    {
        if (paramLock->items[i]->parameterIndex == index)
            return true;
    }
    return false;
}

void NAudioPlugin::DisplayMappingChanges(bool show, NStringT<60> const* text)
{
    NStringT<60>& log = shared->parameterReplacementLog;
    if (text != nullptr)
        log << *text;
    if (log.IsEmpty() || !show || editor == nullptr)
        return;
    if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
        layer->ShowText("Parameter replacement log", log);
}

void NAudioPlugin::GetParameterRClickMenu(int index, NList<NPluginMenuItem, 0>& items)
{
    if (GetParameter(index) == nullptr)
        return;
    auto* reset = new NPluginMenuItem;
    reset->text = "Default value";
    reset->tag = kMenuDefaultValue;
    items.Add(reset);
    auto* separator = new NPluginMenuItem;
    items.Add(separator);
    auto* help = new NPluginMenuItem;
    help->text = "Help";
    help->tag = kMenuHelp;
    items.Add(help);
}

void NAudioPlugin::ProcessParameterRClickMenu(int index, int tag, NMenu*)
{
    NParameter* p = GetParameter(index);
    if (p == nullptr)
        return;
    if (tag == kMenuDefaultValue)
    {
        p->SetParameterEdited(p->GetParameterDefaultValue());
        p->NotifyChanged(1, 0, 0);
    }
    else if (tag == kMenuHelp)
    {
        if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
            layer->ShowHelp(p->GetHelpMessage());
    }
}
