/*
 * Gives the style interface neutral answers, so that a concrete style needs to override only what
 * it changes. Most methods ignore their arguments and return zero, null, false or the value passed
 * in, and the painting hooks are empty. Few touch any state: Initialize stores the module pointer,
 * GetResourcePath reads the path field, and the control state and font are read from the control
 * itself. Duplicate is the one that throws.
 */
#include "gui/core/NStyle.h"

#include "gui/core/NControl.h"

#include "base/core/NException.h"
#include "system/module/NModule.h"

NStyle::~NStyle() = default;

void NStyle::Load(NStream&)
{
}

// The result is this object itself, so the caller must not delete it.
NStyle* NStyle::GetStyleForWindow(NControl&)
{
    return this;
}

void NStyle::SetResourceLibrary(NResourceLibrary&)
{
}

void NStyle::Save(NStream&)
{
}

// The fallback is not stored in resourcePath: each call with an empty path asks NModule again, and
// a path set later takes effect on the next call.
NStringT<60> NStyle::GetResourcePath()
{
    if (!resourcePath.IsEmpty())
        return resourcePath;
    return NModule::GetDataPath_Global(NStringT<60>("NStyles"));
}

void NStyle::GetResourceList(NStringList&)
{
}

void NStyle::LoadConfiguration(NXmlItem&)
{
}

void NStyle::SaveConfiguration(NXmlItem&)
{
}

bool NStyle::IsSameConfiguration(NXmlItem&)
{
    return false;
}

// Throws instead of returning null, so a caller has to expect the exception rather than test the
// result.
NStyle* NStyle::Duplicate()
{
    throw NException(NStringT<60>(), NStringT<60>("Service \"Clone style\" is not implemented."), 1);
}

// Keeps the address, not a copy, so the module has to outlive its use through this style. A second
// call replaces the pointer.
void NStyle::Initialize(NWindowsModule& module)
{
    windowsModule = &module;
}

NControl* NStyle::ShowConfiguration(NControl&)
{
    return nullptr;
}

NColor NStyle::GetColor(NStdColor::Enum, NControl*, NControlState::Set)
{
    return NColor();
}

NColor NStyle::GetInactiveColor(NControl*)
{
    return NColor();
}

NColor NStyle::AdjustColor(NColor color, NControl*, NControlState::Set)
{
    return color;
}

int NStyle::GetMetrics(NStyleMetrics::Enum)
{
    return 0;
}

uint8_t NStyle::GetTextShadowAlpha(NControl&)
{
    return 255;
}

void NStyle::FinishClientRectangle(NControl&, NRectT<int>&)
{
}

// This and GetClientSizeFromSize are inverse here: 200 gives 200 both ways, on either axis. A
// style that adds a border in just one of them breaks the round trip.
int NStyle::GetSizeFromClientSize(NControl&, char, int size)
{
    return size;
}

int NStyle::GetClientSizeFromSize(NControl&, char, int size)
{
    return size;
}

// Both rectangles keep what the caller put in, so they need valid values before the call.
void NStyle::SetupControlClientArea(NControl&, NRectT<int>&, NRectT<int>&)
{
}

bool NStyle::IsInsideControlCaption(NControl&, NVector2DT<int> const&)
{
    return false;
}

NVector2DT<int> NStyle::GetMinimalClientSize(NControl&)
{
    return NVector2DT<int>(0, 0);
}

NVector2DT<int> NStyle::GetDefaultLayoutBorder(NControl&)
{
    return NVector2DT<int>(0, 0);
}

NVector2DT<int> NStyle::GetCollapsedControlSize(NControl&)
{
    return NVector2DT<int>(0, 0);
}

void NStyle::SetMinimalSizeAfterCollapse(NControl&)
{
}

NControl* NStyle::GetCaptionButtonControl(NControl&, NCaptionButton&)
{
    return nullptr;
}

// Agrees with GetResizeFactor: at factor 1.0 a value of 16 stays 16. A style that scales has to
// keep both conversions and the factor in step.
int NStyle::ConvertStandardX(int value)
{
    return value;
}

int NStyle::ConvertStandardY(int value)
{
    return value;
}

double NStyle::GetResizeFactor()
{
    return 1.0;
}

NVector2DT<int> NStyle::ClientAreaSizeToSize(NControl&, NVector2DT<int> clientSize, int)
{
    return clientSize;
}

void NStyle::InitControl(NControl&)
{
}

bool NStyle::Event(NControl&, NSystemEventParams const&)
{
    return false;
}

void NStyle::PreparePainting(NControl&)
{
}

bool NStyle::PaintBackground(NControl&, NDrawer&)
{
    return true;
}

void NStyle::DestroyControl(NControl&)
{
}

void NStyle::CreateWindowBorderAlphaMask(NControl&, NAlphaMask&)
{
}

double NStyle::GetTrackerRatio(NTracker&, int)
{
    return 0.0;
}

// An empty rectangle: with inclusive edges the width is -1 - 0 + 1 = 0, while (0, 0, 0, 0) would
// still cover one pixel.
NRectT<int> NStyle::GetTrackerButtonArea(NTracker&)
{
    return NRectT<int>(0, 0, -1, -1);
}

NRectT<int> NStyle::GetVTrackerButtonArea(NVTracker&)
{
    return NRectT<int>(0, 0, -1, -1);
}

// Both outputs are written, so a caller may pass variables it has not initialized.
void NStyle::GetKnobMinimalClientAreaSize(NKnob&, int& width, int& height)
{
    width = 0;
    height = 0;
}

NColor NStyle::GetValueButtonColor(NControlValue&)
{
    return NColor();
}

NColor NStyle::GetSelectorColor(NSelector&)
{
    return NColor();
}

NColor NStyle::GetBarMeterColor(NBarMeter&)
{
    return NColor();
}

// For an override, the state carries the check value in its two low bits: 13 is 1 + 4 + 8, a
// checked, enabled and selected row.
void NStyle::PaintControlCheck(NControl&, NDrawer&, NListItemState::Set, NRectT<int> const&)
{
}

void NStyle::PaintControlItem(NControl&, NDrawer&, NRectT<int> const&, NListItemState::Set, char)
{
}

void NStyle::PaintTreeControlParentCross(NControl&, NDrawer&, NRectT<int> const&, int, int, char)
{
}

void NStyle::PaintTreeControlLine(NControl&, NDrawer&, int, int, int, int)
{
}

void NStyle::PaintTabSetButton(NControl&, NDrawer&, NRectT<int>, char)
{
}

void NStyle::PaintMenuBarItem(NControl&, NDrawer&, NRectT<int>, char, char)
{
}

void NStyle::PaintSplitter(NControl&, NDrawer&, NRectT<int>, NOrientation::Enum, char)
{
}

// Forwards to the control's own method of the same name, so this is no recursion. An override can
// change the state drawers see without touching the control.
NControlState::Set NStyle::GetControlState(NControl& control)
{
    return control.GetControlState();
}

NStdFont::Enum NStyle::GetControlFont(NControl& control)
{
    return control.font;
}
