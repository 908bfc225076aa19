#include "base/xml/NXmlItem.h"
#include "gui/custom/NCustomEditor.h"

int NAudioPlugin::NCustomEditor::LoadControls(NXmlItem&)
{
    return 0;
}

void NAudioPlugin::NCustomEditor::OnUpdateGUIAllMultiParameters(NOnNotifyParams&)
{
}
