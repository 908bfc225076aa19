// The base style's caption and client geometry, built on the subclass's caption heights
// and borders, and its size conversion. Main thread; nothing here allocates.

#include "gui/styles/NBaseStyle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "gui/core/NControl.h"

namespace
{
// f x v rounded in the current mode, held inside int: a document's metric or size factor
// may be anything.
int Scaled(double factor, int value)
{
    // The product is formed in double, where it cannot overflow an int. With the default rounding
    // a half goes to the even neighbour: 1.5 x 13 = 19.5 gives 20, 1.5 x 15 = 22.5 gives 22.
    double const r = std::nearbyint(factor * value);
    // The negated test also catches NaN, which returns the value unscaled.
    if (!(r > -2147483648.0))
        return r != r ? value : INT32_MIN;
    return r < 2147483647.0 ? int(r) : INT32_MAX;
}

bool HasCaption(NControl const& control)
{
    return control.captionType != NCaptionType::kNone;
}

char WindowFrame(NControl const& control)
{
    return control.HasA(NControl::kWindowBorder) ? 1 : 0;
}
} // namespace

// The window border metrics with the window-frame flag, else the subclass's border.
NVector2DT<int> NBaseStyle::Border(NControl& control, int inner)
{
    // The window metrics serve for both border kinds, so inner makes no difference here.
    if (WindowFrame(control) != 0)
        return NVector2DT<int>(metrics[NStyleMetrics::kWindowBorderSizeX], metrics[NStyleMetrics::kWindowBorderSizeY]);
    return GetBorderSize(control.controlType, char(inner));
}

void NBaseStyle::FinishClientRectangle(NControl& control, NRectT<int>& rectangle)
{
    // The caption height replaces the top border rather than adding to it.
    if (HasCaption(control))
        rectangle.top = GetCaptionHeight(control.controlType, control.captionType, WindowFrame(control));
}

// Adds the border on both sides and leaves the caption out: 100 with a border of 4 gives 108.
// GetClientSizeFromSize is the exact reverse, so change them together.
int NBaseStyle::GetSizeFromClientSize(NControl& control, char vertical, int size)
{
    NVector2DT<int> const b = Border(control, 0);
    return size + 2 * (vertical != 0 ? b.y : b.x);
}

int NBaseStyle::GetClientSizeFromSize(NControl& control, char vertical, int size)
{
    NVector2DT<int> const b = Border(control, 0);
    return size - 2 * (vertical != 0 ? b.y : b.x);
}

void NBaseStyle::SetupControlClientArea(NControl& control, NRectT<int>& area, NRectT<int>& client)
{
    NVector2DT<int> const s = control.GetEffectiveSize();
    NVector2DT<int> const b = Border(control, 0);
    // Right and bottom are inclusive: a width of 100 with a border of 3 runs from 3 to 96, which
    // is 94 pixels, the same as GetClientSizeFromSize returns.
    area = NRectT<int>(b.x, b.y, s.x - 1 - b.x, s.y - 1 - b.y);
    if (WindowFrame(control) != 0)
        client = area;
    else
    {
        NVector2DT<int> const inner = GetBorderSize(control.controlType, 1);
        client = NRectT<int>(inner.x, inner.y, s.x - 1 - inner.x, s.y - 1 - inner.y);
    }
    FinishClientRectangle(control, area);
    FinishClientRectangle(control, client);
}

// Tests y against the lower edge alone, so any x and a negative y count as inside. Without a
// caption the inner top border takes its place.
bool NBaseStyle::IsInsideControlCaption(NControl& control, NVector2DT<int> const& point)
{
    if (!HasCaption(control))
        return point.y < GetBorderSize(control.controlType, 1).y;
    return point.y < GetCaptionHeight(control.controlType, control.captionType, 0);
}

NVector2DT<int> NBaseStyle::GetMinimalClientSize(NControl& control)
{
    if (control.controlType < 0 || control.controlType >= ControlTypeCount)
        return NVector2DT<int>(0, 0);
    NVector2DT<int> const b = Border(control, 0);
    // Matters for negative borders: with -3 the client needs at least 6, so that 6 + 2 x -3 does
    // not bring the outer size below 0.
    return NVector2DT<int>(std::max(0, -2 * b.x), std::max(0, -2 * b.y));
}

NVector2DT<int> NBaseStyle::GetDefaultLayoutBorder(NControl& control)
{
    int const type = control.controlType;
    return type >= 0 && type < ControlTypeCount ? defaultLayoutBorders[type] : NVector2DT<int>(0, 0);
}

NVector2DT<int> NBaseStyle::GetCollapsedControlSize(NControl& control)
{
    // The height left is the caption, or the two inner borders without one; the width is reported
    // as 0.
    if (HasCaption(control))
        return NVector2DT<int>(0, GetCaptionHeight(control.controlType, control.captionType, WindowFrame(control)));
    return NVector2DT<int>(0, 2 * GetBorderSize(control.controlType, 1).y);
}

void NBaseStyle::SetMinimalSizeAfterCollapse(NControl& control)
{
    control.size.y = 0;
    control.minimalSize.y = 0;
}

NControl* NBaseStyle::GetCaptionButtonControl(NControl&, NCaptionButton&)
{
    return nullptr;
}

int NBaseStyle::ConvertStandardX(int value)
{
    // Factors within 0.01 of 1 leave the value alone, so 1.005 does not shift large sizes by a
    // pixel.
    if (std::fabs(resizeFactor - 1.0) < 0.01)
        return value;
    return Scaled(resizeFactor, value);
}

int NBaseStyle::ConvertStandardY(int value)
{
    if (std::fabs(resizeFactor - 1.0) < 0.01)
        return value;
    return Scaled(resizeFactor, value);
}

double NBaseStyle::GetResizeFactor()
{
    // Includes the DPI factor, unlike the resize value that SaveConfiguration writes.
    return resizeFactor;
}

NVector2DT<int> NBaseStyle::ClientAreaSizeToSize(NControl& control, NVector2DT<int> clientSize, int borderKind)
{
    NVector2DT<int> const b = Border(control, borderKind);
    int const width = clientSize.x + 2 * b.x;
    if (!HasCaption(control))
        return NVector2DT<int>(width, clientSize.y + 2 * b.y);
    // The caption stands in for the top border, so b.y counts once, for the bottom: client 100,
    // border 4 and caption 20 give 124.
    return NVector2DT<int>(width, clientSize.y + b.y +
                                      GetCaptionHeight(control.controlType, control.captionType, WindowFrame(control)));
}

void NBaseStyle::InitControl(NControl&)
{
}

bool NBaseStyle::Event(NControl&, NSystemEventParams const&)
{
    return false;
}

void NBaseStyle::DestroyControl(NControl&)
{
}
