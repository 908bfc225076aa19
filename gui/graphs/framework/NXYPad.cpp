// The pad's model and interaction: construction, corners, the point's mapping, the
// relative drag, keys, wheel and cursor. Painting and help are in NXYPadPaint.cpp.

#include "gui/graphs/framework/NXYPad.h"

#include <algorithm>
#include <cmath>

#include "base/keywords/NControlKeywords.h"
#include "graphics/NFont.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "params/values/NValue.h"

namespace
{
using E = NSystemEventParams;

constexpr int kHome = 1;
constexpr int kEnd = 4;
constexpr int kBackspace = 8;
constexpr int kEscape = 27;
constexpr int kLeftArrow = 28;
constexpr int kRightArrow = 29;
constexpr int kUpArrow = 30;
constexpr int kDownArrow = 31;

// A field smaller than this still needs this many pixels for the whole range.
constexpr int kMinDragSpan = 200;

bool Held(NSystemEventParams const& e, int flag) noexcept
{
    return (e.flags & flag) != 0;
}

// False without a top-level control, so code that has seen this return true may use GetTopLevel()
// without a null test, as GetCursor and the left-button release do.
bool HasSystemWindow(NControl const& c) noexcept
{
    NControl const* const top = c.GetTopLevel();
    return top != nullptr && top->HasA(NControl::kHasSystemWindow);
}
} // namespace

// The base control keeps x as its only value; y is attached afterwards through maxValue, with its
// own ownership flag, and Actualise runs once both are in place.
NXYPad::NXYPad(NControl& parent_, NStringT<60> const& name_, NStringT<60> xName, NValue* x, NStringT<60> yName,
               NValue* y, char ownX, char ownY, int cornerCount)
    : NControlValue(parent_, name_, x, ownX, nullptr, 0), XName(xName), YName(yName)
{
    // The two values are coordinates, never a range to keep in order.
    SetFlag(kIndependentValues, true);
    maxValue = y;
    SetFlag(kOwnsMaxValue, ownY != 0);
    Actualise();
    controlType = NControlType::kDisplay;
    SetA(kLayoutSaveRatioX, true);
    SetA(kLayoutSaveRatioY, true);
    padFlags = uint16_t((1u << kShowValues) | (1u << kShowValueNames) | (1u << kShowAxisNames) | (1u << kShowAxes) |
                        (1u << kInvertY));
    Reference = NVector2DT<double>(0.0, 0.0);
    PowerSource = &Power;
    DragLast = NVector2DT<int>(0, 0);
    // This must follow the whole assignment of padFlags above: SetCornerCount sets kCircular in
    // it, and the assignment would wipe that bit.
    SetCornerCount(cornerCount);
}

NXYPad::~NXYPad()
{
    CornerLabels.SetCount(0, 1);
    CornerColors.DeleteRange(0, CornerColors.GetCount() - 1, 0, 1);
    YNameMask.Clear();
    XName = NStringT<60>();
    YName = NStringT<60>();
}

// Labels and colours are resized together so that one index serves both lists. A negative count is
// taken as zero.
void NXYPad::SetCornerCount(int n)
{
    if (n < 0)
        n = 0;
    if (n == CornerLabels.GetCount())
        return;
    // Only a count of four gives a square; with 3 or 8 corners the pad becomes a disc and the
    // point is clamped to it.
    SetPadFlag(kCircular, n != 4);
    CornerLabels.SetCount(n, 1);
    if (CornerColors.GetCount() > n)
        CornerColors.DeleteRange(n, CornerColors.GetCount() - 1, 0, 1);
    else
        CornerColors.AddMultiple(n - CornerColors.GetCount(), NColor());
    // Hues are spread evenly and stop short of a full turn, so the last corner differs from the
    // first: four corners get 0, 0.25, 0.5 and 0.75. With n at zero the loop does not run and
    // nothing is divided.
    for (int i = 0; i < n; ++i)
    {
        NColor c;
        c.SetHSV(float(i) / float(n), 0.5f, 0.5f);
        c.a = 255;
        CornerColors[i] = c;
    }
}

void NXYPad::ConfigureCircularPad(int n)
{
    SetCornerCount(n);
    SetPadFlag(kShowCornerLabels, true);
    SetPadFlag(kShowValues, false);
    SetPadFlag(kShowValueNames, false);
    SetPadFlag(kShowAxisNames, false);
    SetPadFlag(kShowAxes, false);
}

void NXYPad::DeInitializeStyle()
{
    NControlValue::DeInitializeStyle();
    // The mask was rendered with the font of the style being dropped; once empty, PaintXYPad
    // renders it again.
    YNameMask.Clear();
}

int NXYPad::DetectResizability()
{
    return NControl::DetectResizability();
}

NStringT<60> NXYPad::GetValueName(char second)
{
    return second != 0 ? YName : XName;
}

int NXYPad::ScaleX(int n)
{
    NStyle* const windowStyle = GetWindowStyle();
    return windowStyle != nullptr ? windowStyle->ConvertStandardX(n) : n;
}

// The Y name takes its strip from the left and the X name from the bottom, each one text height
// plus a scaled pixel; an empty name takes no room. The result has inclusive edges, hence the + 1
// wherever its width or height is measured.
NRectT<int> NXYPad::GetFieldRect()
{
    NRectT<int> r = clientRect;
    if (HasPadFlag(kShowAxisNames) && HasPadFlag(kAxisNamesOutside))
    {
        int const m = GetFontObject().GetTextSize(NStringT<60>("X")).y + ScaleX(1);
        if (!YName.IsEmpty())
            r.left += m;
        if (!XName.IsEmpty())
            r.bottom -= m;
    }
    return r;
}

// Maps the ratios to -1..1 around the centre and pulls a point outside the unit circle back along
// its radius. (1, 1) has d = 2 and ends at about (0.854, 0.854); a point inside keeps its place.
void NXYPad::CircularClamp(double& rx, double& ry) noexcept
{
    double u = 2.0 * rx - 1.0;
    double v = 2.0 * ry - 1.0;
    double const d = u * u + v * v;
    if (d > 1.0)
    {
        double const k = 1.0 / std::sqrt(d);
        u *= k;
        v *= k;
    }
    rx = u / 2.0 + 0.5;
    ry = v / 2.0 + 0.5;
}

// Reads both values without a null test, so callers check them first, as GetPointPos and
// PaintXYPad do. Only the returned ratios are clamped; the stored values stay as they are.
NVector2DT<double> NXYPad::GetScreenRatios() const
{
    double rx = value->GetRatio();
    double ry = maxValue->GetRatio();
    if (HasPadFlag(kInvertY))
        ry = 1.0 - ry;
    if (HasPadFlag(kCircular))
        CircularClamp(rx, ry);
    return NVector2DT<double>(rx, ry);
}

NVector2DT<double> NXYPad::GetPointPos()
{
    if (value == nullptr || maxValue == nullptr)
        return NVector2DT<double>(-1.0, -1.0);
    NVector2DT<double> const s = GetScreenRatios();
    NRectT<int> const f = GetFieldRect();
    double const x = std::trunc(s.x * double(f.right - f.left + 1)) + double(f.left);
    double const y = std::trunc(s.y * double(f.bottom - f.top + 1)) + double(f.top);
    return NVector2DT<double>(x, y);
}

// Compares the distance from the top with the distance from the right edge, both in pixels. In a
// field of 0..199 each way, (50, 40) gives 40 < 149 and picks Y, while (150, 120) gives 120
// against 49 and picks X. The result doubles as the value index for SetRatio and Increase.
char NXYPad::TargetIsY(NVector2DT<int> p)
{
    NRectT<int> const f = GetFieldRect();
    return (p.y - f.top) < (f.right - p.x) ? 1 : 0;
}

bool NXYPad::TextEditHeld(NSystemEventParams const& e) const
{
    return IsTypedValueEntry() && Held(e, E::kShift);
}

int NXYPad::GetCursor(NVector2DT<int>, NCursor**)
{
    if (IsTypedValueEntry() && HasSystemWindow(*this) && (GetTopLevel()->GetButtons() & E::kShift) != 0)
        return NStdCursor::kLink;
    return HasPadFlag(kDragging) ? NStdCursor::kHollow : NStdCursor::kMove;
}

// Adds the movement since the last step to the current ratios, so the point need not be under the
// cursor. In a field 400 pixels wide, 40 pixels to the right add 0.1 to X, or 0.02 with Command or
// the middle button.
void NXYPad::DragStep(NSystemEventParams const& e, NVector2DT<int> p)
{
    NRectT<int> const f = GetFieldRect();
    double const w = double(std::max(kMinDragSpan, f.right - f.left + 1));
    double const h = double(std::max(kMinDragSpan, f.bottom - f.top + 1));
    double dx = double(DragLast.x - p.x);
    double dy = double(DragLast.y - p.y);
    if (Held(e, E::kCommand) || HasA(kMiddlePressed))
    {
        dx *= 0.2;
        dy *= 0.2;
    }
    double rx = value->GetRatio();
    double ry = maxValue->GetRatio();
    if (!HasPadFlag(kLockX))
        rx -= dx / w;
    // dy is positive when the mouse moves up, so with kInvertY an upward move raises the value.
    if (!HasPadFlag(kLockY))
        ry -= (HasPadFlag(kInvertY) ? -dy : dy) / h;
    if (HasPadFlag(kCircular))
        CircularClamp(rx, ry);
    SetRatio(rx, 0);
    SetRatio(ry, 1);
    // The next step must measure only its own movement, otherwise the same distance would be
    // applied again.
    DragLast = p;
}

int NXYPad::KeyDown(NSystemEventParams const& e)
{
    bool const command = Held(e, E::kCommand);
    int const step = command ? 1 : 10;
    switch (e.key)
    {
    // Home and End have no axis of their own, so the mouse position carried by the key event
    // decides which value they set.
    case kHome: SetRatio(0.0, TargetIsY(NVector2DT<int>(e.x - originInWindow.x, e.y - originInWindow.y))); return 1;
    case kEnd: SetRatio(1.0, TargetIsY(NVector2DT<int>(e.x - originInWindow.x, e.y - originInWindow.y))); return 1;
    case kLeftArrow: Increase(-step, 0); return 1;
    case kRightArrow: Increase(step, 0); return 1;
    case kUpArrow: Increase(step, 1); return 1;
    case kDownArrow: Increase(-step, 1); return 1;
    case kBackspace:
    case kEscape:
        if (!HasPadFlag(kDragging))
            break;
        // These calls go straight to the values, so the change notice and the refresh follow by
        // hand. kDragging stays set, which lets KeyUp swallow the release of this key.
        value->SetRatio(DragStartX);
        maxValue->SetRatio(DragStartY);
        ExecuteOnChangeImmediately();
        Actualise();
        return 1;
    default: break;
    }
    return NControl::Event(e);
}

// Consumes the releases of the keys KeyDown handles, so that the base control does not see a
// release without its press.
int NXYPad::KeyUp(NSystemEventParams const& e)
{
    switch (e.key)
    {
    case kHome:
    case kEnd:
    case kLeftArrow:
    case kRightArrow:
    case kUpArrow:
    case kDownArrow: return 1;
    case kBackspace:
    case kEscape:
        if (HasPadFlag(kDragging))
            return 1;
        break;
    default: break;
    }
    return NControl::Event(e);
}

int NXYPad::Event(NSystemEventParams const& e)
{
    if (value == nullptr || maxValue == nullptr)
        return NControl::Event(e);
    NVector2DT<int> const p(e.x - originInWindow.x, e.y - originInWindow.y);
    bool const option = Held(e, E::kOption);
    bool const command = Held(e, E::kCommand);
    switch (e.type)
    {
    case E::kLeftDown:
        // A press with Shift only makes sure no drag is running; the text editor opens on the
        // release, which recognises this case by the clear kDragging flag.
        if (TextEditHeld(e))
        {
            SetPadFlag(kDragging, false);
            return 1;
        }
        SetPadFlag(kDragging, true);
        DragLast = p;
        DragStartX = value->GetRatio();
        DragStartY = maxValue->GetRatio();
        SetPadFlag(kLockX, false);
        SetPadFlag(kLockY, false);
        // Option locks the axis that was not picked: a press in the Y half locks X.
        if (option)
            SetPadFlag(TargetIsY(p) != 0 ? kLockX : kLockY, true);
        return 1;
    case E::kRightDown:
    case E::kRightDoubleClick: return 1;
    case E::kLeftUp:
    {
        if (!HasA(kLeftPressed))
            return 1;
        bool const tablet = NWindowSwitches::EnableTabletMode != 0 || NWindowSwitches::ForceEnableTabletMode != 0;
        NWindowSystem* const system = NWindowManager::System();
        if (!tablet && e.contact <= 0 && HasSystemWindow(*this) && system != nullptr)
            system->SetWindowMouseCursorPos(*GetTopLevel(), e.GetPosition());
        // The drag is tested first, so releasing the button with Shift held after a drag ends the
        // drag and opens no editor.
        if (HasPadFlag(kDragging))
            SetPadFlag(kDragging, false);
        else if (TextEditHeld(e))
            ShowEditText(TargetIsY(p));
        return 1;
    }
    case E::kRightUp:
        SetPadFlag(kDragging, false);
        // Command reverses the setting: with RightClickDefault on, a plain click resets and a
        // Command click does not; with it off, the other way round. The change notice below is
        // sent in either case.
        if ((NWindowSwitches::RightClickDefault != 0) != command)
        {
            if (option)
                GetChosenValue(TargetIsY(p))->SetDefault();
            else
            {
                value->SetDefault();
                maxValue->SetDefault();
            }
        }
        ExecuteOnChangeImmediately();
        Actualise();
        return 1;
    case E::kLeftDoubleClick:
        SetPadFlag(kDragging, false);
        if (IsTypedValueEntry())
        {
            ShowEditText(TargetIsY(p));
            return 1;
        }
        return NControl::Event(e);
    case E::kMouseMove:
        if (!HasPadFlag(kDragging))
            return NControl::Event(e);
        DragStep(e, p);
        return 1;
    case E::kWheel:
        if ((e.flags & (E::kCommand | E::kOption | E::kShift)) != 0)
            return NControl::Event(e);
        IncreaseMouseWheel(4 * WheelNotches(e.wheel), TargetIsY(p));
        return 1;
    case E::kKeyDown: return KeyDown(e);
    case E::kKeyUp: return KeyUp(e);
    // The button release may never arrive once focus is gone, so the drag ends here.
    case E::kFocusLost: SetPadFlag(kDragging, false); return NControl::Event(e);
    default: return NControl::Event(e);
    }
}
