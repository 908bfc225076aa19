#pragma once

// Plain containers of the layout language. They differ from a bare control only in the
// control type through which the style paints them. Main thread.

#include "base/strings/NString.h"
#include "gui/core/NControl.h"

// Control type "control": the style's plain control look.
class NControlContainer : public NControl
{
public:
    NControlContainer(NControl& parent_, NStringT<60> const& id_) : NControl(parent_, id_) {}
};

// Control type "display".
class NDisplayContainer : public NControl
{
public:
    NDisplayContainer(NControl& parent_, NStringT<60> const& id_) : NControl(parent_, id_)
    {
        controlType = NControlType::kDisplay;
    }
};

// Control type "editor".
class NEditorContainer : public NControl
{
public:
    NEditorContainer(NControl& parent_, NStringT<60> const& id_) : NControl(parent_, id_)
    {
        controlType = NControlType::kEditor;
    }
};
