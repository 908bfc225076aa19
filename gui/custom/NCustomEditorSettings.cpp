// The editor's settings transfer (clipboard and settings files), help and web links.

#include "gui/custom/NCustomEditor.h"

void NAudioPlugin::NCustomEditor::CopyAB()
{
}

void NAudioPlugin::NCustomEditor::CopySettings()
{
}

void NAudioPlugin::NCustomEditor::PasteSettings()
{
}

void NAudioPlugin::NCustomEditor::WWW()
{
}

void NAudioPlugin::NCustomEditor::WWWHelp()
{
}

void NAudioPlugin::NCustomEditor::Email()
{
}
