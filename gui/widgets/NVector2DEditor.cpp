/*
 * Shows a direction as a hand on a circle and lets a left press or drag turn it. The vector lives
 * in one storage, either inline or an outside variable, and painting, mouse input and window state
 * go through that storage. Definition and state values pass through SetVector, which filters and
 * normalises them, while the mouse path normalises by itself and writes directly. Only the mouse
 * path raises OnChange.
 */
#include "gui/widgets/NVector2DEditor.h"

#include <algorithm>
#include <cmath>

#include "base/events/NEventProcessor.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "graphics/NLineParams.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"

namespace
{
using E = NSystemEventParams;
using Key = NStringAndHashT<24>;

Key const kValueKey("value"), kXKey("x"), kYKey("y");

// Both numbers of the pattern, or false.
bool Scan(char const* pattern, NStringT<60> const& text, double& x, double& y)
{
    // Both numbers have to be taken before current reaches 2. A text that fits halfway may already
    // have written x, so a caller that tries another pattern resets both first.
    NStringScanner scan{NStringT<60>(pattern), text};
    scan.arg(x).arg(y);
    return scan.current >= 2;
}
} // namespace

NVector2DEditor::NVector2DEditor(NControl& parent_, NStringT<60> const& id_, Storage v) : NControl(parent_, id_)
{
    vector.isSet = v.isSet;
    if (v.IsBound())
        vector.pointer = v.pointer;
    else
    {
        // An unset storage starts as the zero vector, which paints as a hand of no length. A given
        // value is taken as it is, without normalising.
        vector.value = v.isSet ? v.value : NVector2DT<double>(0.0, 0.0);
        vector.pointer = &vector.value;
    }
    SetA(kTabStop, true);
    controlType = NControlType::kDisplay;
    layoutRatio = NVector2DT<int>(0, 0);
}

// The comparison uses the vector as given, before normalising. With (0.6, 0.8) stored, (0.6, 0.8)
// returns early, while (3, 4) has length 5, becomes (0.6, 0.8) again and still repaints.
void NVector2DEditor::SetVector(NVector2DT<double> v)
{
    NVector2DT<double>& stored = vector.Get();
    vector.isSet = true;
    // Definitions and state files are untrusted: a component that is not a finite
    // number keeps the stored one, so the hand is never painted from a NaN.
    if (!std::isfinite(v.x))
        v.x = stored.x;
    if (!std::isfinite(v.y))
        v.y = stored.y;
    if (!(std::fabs(v.x - stored.x) >= 1e-10 || std::fabs(v.y - stored.y) >= 1e-10))
        return;
    // hypot: large components do not overflow into a zero vector.
    double const length = std::hypot(v.x, v.y);
    // A zero vector has no direction and would divide by zero, so it is stored unchanged.
    if (length != 0.0)
    {
        v.x /= length;
        v.y /= length;
    }
    stored = v;
    Invalidate();
}

void NVector2DEditor::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
    if (!item.HasAttribute(kValueKey))
        return;
    NStringT<60> const text = item.GetAttribute().GetString();
    double x = 0, y = 0;
    if (!Scan("{0},{1}", text, x, y))
    {
        // The comma pattern may have filled x from a text such as "1;2", so both start from 0
        // again. The second result is not tested: what neither pattern fills stays 0.
        x = 0, y = 0;
        Scan("{0};{1}", text, x, y);
    }
    SetVector(NVector2DT<double>(x, y));
}

void NVector2DEditor::GetMinimalClientAreaSize(int& width, int& height)
{
    NStyle* const s = GetWindowStyle();
    width = s != nullptr ? s->ConvertStandardX(64) : 64;
    height = s != nullptr ? s->ConvertStandardY(64) : 64;
}

void NVector2DEditor::Paint(NDrawer& drawer)
{
    NColor const shape = drawer.GetColor(NStdColor::kShape);
    // Scales the alpha by 120/256: 255 gives (256 * 120) >> 8 = 120, and 0 stays 0.
    NColor const faded(shape.r, shape.g, shape.b, uint8_t(((shape.a + 1) * 120) >> 8));
    NRectT<int> const& r = clientRect;
    NVector2DT<int> const c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The rectangle includes its right and bottom edges, hence the + 1. A client area of 0..63 has
    // centre 31, extent 64 and radius 32.
    int const radius = std::min(r.right - r.left + 1, r.bottom - r.top + 1) / 2;
    drawer.FillCircle(c, 3, faded, NColorOp::AlphaBlend);
    drawer.Circle(c, radius, faded, NColorOp::AlphaBlend);
    NVector2DT<double> const v = vector.Get();
    // A bound outside vector may hold anything; no hand for one that is not finite, and a
    // long one is drawn to the edge of the pixel range rather than converted out of it.
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
        return;
    auto const end = [](double at) { return int(std::clamp(at, -1.0e9, 1.0e9)); };
    NLineParams line;
    line.color = shape;
    line.width = 1;
    line.op = NColorOp::AlphaBlend;
    drawer.Line(c, NVector2DT<int>(end(c.x + v.x * radius), end(c.y + v.y * radius)), line);
}

int NVector2DEditor::Event(NSystemEventParams const& event)
{
    // Presses and moves are handled here and do not reach the base class; other events do. A move
    // without the left button held just repaints.
    if (event.type != E::kLeftDown && event.type != E::kMouseMove)
        return NControl::Event(event);
    Invalidate();
    if (!HasA(kLeftPressed))
        return 1;
    // The event is in window coordinates, so the control's origin and the client centre are both
    // taken off. With origin 100, client 0..63 and event.x 141, dx is 141 - 31 - 100 = 10.
    int const dx = event.x - (clientRect.left + clientRect.right) / 2 - originInWindow.x;
    int const dy = event.y - originInWindow.y - (clientRect.top + clientRect.bottom) / 2;
    NVector2DT<double> v(dx, dy);
    if (dx != 0 || dy != 0)
    {
        // The products are formed in double, so large distances do not overflow int.
        double const length = std::sqrt(double(dx) * dx + double(dy) * dy);
        v.x /= length;
        v.y /= length;
    }
    // Written directly rather than through SetVector, so OnChange follows even when the direction
    // is the same as before.
    vector.Get() = v;
    vector.isSet = true;
    Invalidate();
    OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
    return 1;
}

bool NVector2DEditor::SaveState(NXmlItem& item)
{
    NControl::SaveState(item);
    NVector2DT<double> const v = vector.Get();
    item.SetAttribute(kXKey, NVariant(v.x));
    item.SetAttribute(kYKey, NVariant(v.y));
    return true;
}

void NVector2DEditor::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
    // Starts from the current vector, so a missing key keeps its component. The pair is then
    // normalised together: a stored (0.6, 0.8) with just x = 1 in the state becomes about (0.78,
    // 0.62).
    NVector2DT<double> v = vector.Get();
    if (item.HasAttribute(kXKey))
        v.x = item.GetAttribute().GetDouble();
    if (item.HasAttribute(kYKey))
        v.y = item.GetAttribute().GetDouble();
    SetVector(v);
}

void NVector2DEditor::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
    item.SetAttribute(HelpInfoControlName, NStringT<60>("Vector editor"));
    item.SetAttribute(HelpInfoControlAttribute,
                      NStringT<60>("Vector editor is a simple control used to specify a 2D vector."));
    AddHelpInfoLine(item, "<control>Click and drag using the left mouse button</control> to set the vector direction.");
}
