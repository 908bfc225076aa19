/*
 * Draws one period of the edited shape and turns mouse input into phase changes. Each paint
 * renders the oscillator into the local table, resamples it through the interpolator to one value
 * per pixel column, and draws fill, line, play marker and note. Input goes through SetPhase, which
 * writes to the bound phase and raises OnChange; whoever bound the phase reacts to that event.
 * Without a bound phase the mouse events fall through to the base control.
 */
#include "gui/graphs/oscillators/NOscillatorViewer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/strings/NLocale.h"
#include "dsp/generators/NOscillatorTransformation.h"
#include "graphics/NDrawer.h"
#include "graphics/NGraphColors.h"
#include "graphics/NLineParams.h"
#include "gui/core/NCursor.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"

namespace
{
using E = NSystemEventParams;

} // namespace

NOscillatorViewer::NOscillatorViewer(NControl& parent_, NStringT<60> const& id_, NOscillator& shown)
    : NControl(parent_, id_), oscillator(&shown)
{
    // Sample 0 sits at table[1], leaving one guard entry before it and two after the last.
    interpolator.table = table + 1;
}

NOscillatorViewer::~NOscillatorViewer() = default;

void NOscillatorViewer::GetMinimalClientAreaSize(int& width, int& height)
{
    NStyle* const windowStyle = GetWindowStyle();
    width = 1;
    // Without a window style the height stays at an unscaled 92.
    height = windowStyle != nullptr ? windowStyle->ConvertStandardY(92) : 92;
}

void NOscillatorViewer::Paint(NDrawer& drawer)
{
    // Bounds are inclusive, so only right < left or bottom < top counts as empty.
    NRectT<int> const r = clientRect;
    if (r.right < r.left || r.bottom < r.top)
        return;
    NColor curve = drawer.GetColor(NStdColor::kShape);
    uint8_t const shapeAlpha = curve.a;
    // Scales the theme's alpha: 255 gives 200 and 0 stays 0.
    curve.a = uint8_t((200 * (int(shapeAlpha) + 1)) / 256);
    NColorOp::Enum const blend = NColorOp::AlphaBlend;

    int const mid = (r.top + 1 + r.bottom - 1) / 2;
    NColor line = curve;
    line.a = uint8_t((80 * (int(shapeAlpha) + 1)) / 256);
    drawer.Line(NVector2DT<int>(r.left + 5, mid), NVector2DT<int>(r.right - 5, mid), NLineParams{line, 1, blend});

    oscillator->RenderEdited(table + 1);
    // The guards repeat the other end of the period, so interpolation across the seam sees a
    // continuous cycle.
    table[0] = table[NOscillator::kPoints];
    table[NOscillator::kPoints + 1] = table[1];
    table[NOscillator::kPoints + 2] = table[2];
    interpolator.table = table + 1;

    int const w = r.right - r.left - 2, h = r.bottom - r.top - 2;
    // The smallest sizes that still give one column (8 - 7) and a half height of one pixel ((9 -
    // 7) / 2).
    if (w >= 8 && h >= 9)
    {
        int const count = w - 7;
        if (points.GetCount() != count)
            points.SetCount(count);
        // The samples live on the stack for the common widths, like the read-out's buffers.
        constexpr int kStackSamples = 1024;
        float stackSamples[kStackSamples];
        std::vector<float> heapSamples;
        float* samples = stackSamples;
        if (count > kStackSamples)
        {
            heapSamples.resize(size_t(count));
            samples = heapSamples.data();
        }
        // Steps through exactly one period, from 0 in increments of 1 / count.
        NOscillatorTransformation::ProcessSamples(interpolator, transformType, samples, 0.0, 1.0 / count,
                                                  transformAmount, 0.0, count, 0);
        int const half = (h - 7) / 2;
        // With top 0 and bottom 100, h is 98, half 45 and centre 50, so a sample of 1 lands at y 5
        // and -1 at y 95.
        int const centre = r.bottom - 1 - 4 - half;
        for (int j = 0; j < count; ++j)
            points[j] = NVector2DT<double>(double(r.left + 5 + j), double(centre) - double(samples[j]) * half);
        NColor fill = curve;
        fill.a = uint8_t((100 * (int(shapeAlpha) + 1)) / 256);
        NGraphColorsConstant colors(fill, fill);
        drawer.PaintHorizontalGraph(points, mid, colors, blend, NVector2DT<int>(0, 0));
        drawer.PaintHorizontalPolyLine(points, NLineParams{curve, drawer.ConvertStandardX(3), blend},
                                       NVector2DT<int>(0, 0));
    }

    double p = oscillator->PlayPosition;
    // A negative or non-finite position draws no marker. Above 1 it wraps, so 2.25 becomes 0.25,
    // while exactly 1 stays at the right end.
    if (NOscillator::ShowHighlightPosition && p >= 0.0 && std::isfinite(p))
    {
        if (p > 1.0)
            p -= std::floor(p);
        int const x = int(std::lround(r.left + 5 + p * (r.right - r.left - 9)));
        NColor marker = curve;
        marker.a = uint8_t((100 * (int(curve.a) + 1)) / 256);
        drawer.FillRectangle(NRectT<int>(x, r.top + 1, x, r.bottom - 1), marker, blend);
    }

    double const depth = oscillator->edited.CustomSampleDepth;
    if (depth > 1e-8)
    {
        NStringT<60> text("Custom sample depth: ");
        text << Locale.PercentsToString(depth);
        // Text flags 1: centred, at the top.
        drawer.AlignedTextOut(drawer.GetFont(NStdFont::kNormal),
                              NRectT<int>(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), text, NSet<char>(char(1)),
                              drawer.GetColor(NStdColor::kRed), blend);
    }
}

// Clamps instead of wrapping, and raises OnChange even if the value stays the same. It
// dereferences phase, so callers check for null first.
void NOscillatorViewer::SetPhase(double value)
{
    *phase = std::clamp(value, -1.0, 1.0);
    ExecuteOnChangeImmediately();
}

int NOscillatorViewer::Event(NSystemEventParams const& event)
{
    // Converts window coordinates to the viewer's own.
    NVector2DT<int> const at(event.x - originInWindow.x, event.y - originInWindow.y);
    switch (event.type)
    {
    case E::kLeftDown:
        dragging = 0;
        if (phase == nullptr)
            break;
        dragging = 1;
        pressPos = at;
        return 1;
    case E::kLeftUp:
        if (phase == nullptr)
            break;
        dragging = 0;
        return 1;
    case E::kLeftDoubleClick:
        if (phase == nullptr)
            break;
        SetPhase(0.0);
        return 1;
    case E::kMouseMove:
    {
        if (dragging == 0 || phase == nullptr)
            break;
        int const width = clientRect.right - clientRect.left + 1;
        // Dragging across the full width changes the phase by 1; 30 pixels on a width of 300 add
        // 0.1.
        SetPhase(*phase + double(at.x - pressPos.x) / double(width > 0 ? width : 1));
        // The reference point moves on after each event, so every drag step counts only the newest
        // movement.
        if (at.x != pressPos.x || at.y != pressPos.y)
            pressPos = SetCursorPos(pressPos, at, char(event.contact >= 1 ? 1 : 0));
        return 1;
    }
    case E::kWheel:
    {
        if ((event.flags & (E::kCommand | E::kOption | E::kShift)) != 0 || phase == nullptr)
            break;
        int const delta = event.wheel;
        // Whole notches count as 120 each, so 240 gives 2. Smaller deltas still count as one step:
        // 30 gives 1, -30 gives -1, and 0 gives none.
        int const steps = delta >= 120 || delta <= -120 ? delta / 120 : (delta > 0) - (delta < 0);
        SetPhase(*phase + steps * 0.01);
        return 1;
    }
    default: break;
    }
    return NControl::Event(event);
}

int NOscillatorViewer::GetCursor(NVector2DT<int> at, NCursor** cursor)
{
    if (dragging != 0)
        return NStdCursor::kHollow;
    if (phase != nullptr)
        return NStdCursor::kArrowlr;
    return NControl::GetCursor(at, cursor);
}
