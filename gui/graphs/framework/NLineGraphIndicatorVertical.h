#pragma once

// Vertical indicator lines at X values an owner moves (a play position, a measured level),
// each with a soft edge of fading lines on either side. They are shown, not dragged. GUI
// thread.

#include <cmath>
#include <cstdint>

#include "base/core/NColor.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "graphics/NDrawer.h"
#include "graphics/NLineParams.h"
#include "gui/graphs/framework/NGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"

template <int N>
class NLineGraphIndicatorVertical : public NGraph
{
public:
    static_assert(N >= 1, "at least one indicator");

    struct Indicator
    {
        double value = 0.0;
        // When set, read instead of value at every paint; not owned.
        double const* outsideValue = nullptr;
        // Lines drawn on each side, the centre included: 3 adds two fading lines.
        int32_t leftGlowWidth = 0;
        int32_t rightGlowWidth = 0;
    };

    NLineGraphIndicatorVertical() = default;
    ~NLineGraphIndicatorVertical() override = default;

    // Raises OnBeforePaint at once (its owner may move the values), then draws every
    // indicator whose value lies in the editor's visible X range.
    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;

    // The editor's visible X range in the graph's units, as painting uses it.
    static void GetZoomRangeX(NGraphEditor const& graphEditor, double& minX, double& maxX)
    {
        double const span = graphEditor.RangeMaxX - graphEditor.RangeMinX;
        minX = graphEditor.RangeMinX + span * graphEditor.ViewMinX.Get();
        maxX = graphEditor.RangeMinX + span * graphEditor.ViewMaxX.Get();
    }

    Indicator indicators[N];
    int32_t indicatorCount = N;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnBeforePaint;
    bool wholePixels = false;
    bool thickLine = false;
};

template <int N>
void NLineGraphIndicatorVertical<N>::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    NOnNotifyParams params;
    params.sender = this;
    OnBeforePaint.ExecuteImmediately(params);

    NRectT<int> const field = graphEditor.FieldRect;
    NClipRect const clip(drawer, field, 1);
    if (clip.IsEmpty())
        return;
    double minX = 0.0, maxX = 1.0;
    GetZoomRangeX(graphEditor, minX, maxX);
    if (!(maxX > minX))
        return;
    NLineParams line;
    line.color = GetColorValue(graphEditor, drawer);
    line.width = thickLine ? drawer.ConvertStandardX(3) : 1;
    line.op = NColorOp::AlphaBlend;
    uint8_t const alpha = line.color.a;
    int const count = indicatorCount < N ? (indicatorCount > 0 ? indicatorCount : 0) : N;
    for (int k = 0; k < count; ++k)
    {
        Indicator const& indicator = indicators[k];
        double const v = indicator.outsideValue != nullptr ? *indicator.outsideValue : indicator.value;
        // NaN fails both tests.
        if (!(v >= minX && v <= maxX))
            continue;
        double const x = double(field.left) + (v - minX) / (maxX - minX) * double(field.right - field.left);
        auto draw = [&](double at, uint8_t a) {
            line.color.a = a;
            if (wholePixels)
            {
                int const column = int(std::lround(at));
                drawer.Line(NVector2DT<int>(column, field.top), NVector2DT<int>(column, field.bottom), line);
            }
            else
                drawer.LineF(NVector2DT<double>(at, field.top), NVector2DT<double>(at, field.bottom), line);
        };
        draw(x, alpha);
        for (int j = 1; j < indicator.leftGlowWidth; ++j)
            draw(x - j, uint8_t(alpha / (j + 1)));
        for (int j = 1; j < indicator.rightGlowWidth; ++j)
            draw(x + j, uint8_t(alpha / (j + 1)));
    }
}
