#pragma once

// A window for the graph editor's tests: a scripted window system, a style with a chosen
// "shape" colour and graph alphas, an editor placed in the window, and a drawer that
// records the rectangles and lines it is given.

#include <gtest/gtest.h>

#include <vector>

#include "base/events/NEventProcessor.h"
#include "graphics/NDrawer.h"
#include "graphics/NLineParams.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/NGraphEditor.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

namespace grapheditortest
{
using widgettest::Place;

class ShapeStyle : public guitest::StubStyle
{
public:
    NColor GetColor(NStdColor::Enum color, NControl*, NControlState::Set) override
    {
        return color == NStdColor::kBlue ? blue : shape;
    }
    int GetMetrics(NStyleMetrics::Enum metric) override
    {
        switch (metric)
        {
        case NStyleMetrics::kGraphUnitsAlpha: return unitsAlpha;
        case NStyleMetrics::kGraphGridAlpha: return gridAlpha;
        case NStyleMetrics::kGraphGridSmallAlpha: return gridSmallAlpha;
        default: return 0;
        }
    }

    NColor shape{40, 60, 80, 255};
    NColor blue{0, 0, 255, 255};
    int unitsAlpha = 200, gridAlpha = 100, gridSmallAlpha = 50;
};

// Records what is drawn; answers colours and metrics from the style.
class Recorder : public NDrawer
{
public:
    struct Fill
    {
        NRectT<int> r;
        NColor c;
    };
    struct Stroke
    {
        NVector2DT<int> a, b;
        NColor c;
    };
    explicit Recorder(ShapeStyle& s) : style(s) {}
    NColor GetColor(NStdColor::Enum color) override { return style.GetColor(color, nullptr, 0); }
    int GetMetrics(NStyleMetrics::Enum metric) override { return style.GetMetrics(metric); }
    NFont& GetFont(NStdFont::Enum) override { return style.font; }
    NRectT<int> GetClipRect() const override { return clip; }
    void SetClipRect(NRectT<int> const& r) override { clip = r; }
    void FillRectangle(NRectT<int> r, NColor color, NColorOp::Enum) override { fills.push_back({r, color}); }
    void Rectangle(NRectT<int> r, NColor color, NColorOp::Enum) override { outlines.push_back({r, color}); }
    void Line(NVector2DT<int> const& a, NVector2DT<int> const& b, NLineParams const& params) override
    {
        lines.push_back({a, b, params.color});
    }

    ShapeStyle& style;
    NRectT<int> clip{-100000, -100000, 100000, 100000};
    std::vector<Fill> fills, outlines;
    std::vector<Stroke> lines;
};

// An editor under a root control of its own, without a window.
struct Rig
{
    Rig() { root.SetA(NControl::kDesktop, true); }
    ~Rig() { delete &editor; }
    Rig(Rig const&) = delete;
    Rig& operator=(Rig const&) = delete;
    NControl root;
    NGraphEditor& editor = *new NGraphEditor(root, NStringT<60>("editor"));
};

class EditorWindow : public ::testing::Test
{
protected:
    EditorWindow()
    {
        desktop.SetA(NControl::kDesktop, true);
        window = new NControl(desktop, NStringT<60>("w"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        wm.system.MakeWindow(*window, NVector2DT<int>(1200, 600));
        wm.system.Get(*window).visible = true;
        Place(*window, 0, 0, 1200, 600);
        window->style = &style;
    }
    ~EditorWindow() override
    {
        NEventProcessor::Global.ExecuteEvents();
        window->style = nullptr;
        delete window;
    }
    // An editor at the window's corner, laid out by hand: its whole client area, no room
    // taken by the zoomers.
    NGraphEditor& Make(int w, int h)
    {
        auto* ed = new NGraphEditor(*window, NStringT<60>("editor"));
        Place(*ed, 0, 0, w, h);
        ed->ActualiseState();
        return *ed;
    }
    // An event at a local position of an editor placed at the window's corner.
    static int Send(NGraphEditor& ed, int type, int x, int y, int flags = 0, int wheel = 0, int key = 0)
    {
        NSystemEventParams e;
        e.control = &ed;
        e.type = type;
        e.x = x;
        e.y = y;
        e.flags = uint8_t(flags);
        e.wheel = wheel;
        e.key = key;
        return ed.Event(e);
    }

    guitest::ScriptedWindowManager wm;
    ShapeStyle style;
    NControl desktop;
    NControl* window = nullptr;
};
} // namespace grapheditortest
