#include "gui/custom/NCustomEditor.h"

#include "base/xml/NXmlItem.h"

NAudioPlugin::NCustomEditor::NCustomEditor(NControl& parent_, NStringT<60> const& name_, NAudioPlugin& plugin_, char)
    : NControl(parent_, name_), NPluginWindow(*this, name_, plugin_), customPlugin(plugin_)
{
}

NAudioPlugin::NCustomEditor::~NCustomEditor() = default;

void NAudioPlugin::NCustomEditor::Load(NXmlItem*)
{
    controlType = NControlType::kNobackground;
    SetB(kAutoSaveState, false);
}

void NAudioPlugin::NCustomEditor::DeInitializeStyle()
{
    NControl::DeInitializeStyle();
}

int NAudioPlugin::NCustomEditor::DetectResizability()
{
    return NControl::DetectResizability();
}

void NAudioPlugin::NCustomEditor::InitializeControl()
{
    NControl::InitializeControl();
}

void NAudioPlugin::NCustomEditor::Paint(NDrawer& drawer)
{
    NControl::Paint(drawer);
}

NVector2DT<int> NAudioPlugin::NCustomEditor::ModifyResize(NVector2DT<int> newSize)
{
    return newSize;
}

int NAudioPlugin::NCustomEditor::GetCurrentResizingBorderSize()
{
    return NControl::GetCurrentResizingBorderSize();
}

void NAudioPlugin::NCustomEditor::OnSwitchGUIHandler(NOnNotifyParams&)
{
}

void NAudioPlugin::NCustomEditor::OnSwitchGUIPerform(NOnNotifyParams&)
{
}

void NAudioPlugin::NCustomEditor::OnRightClick(NOnClickParams&)
{
}
