#pragma once

// What the graph tests share: the paint rig (an editor under a root control of its own,
// canvases and drawers), an editor placed in a scripted window, a style with a chosen
// "shape" colour and graph alphas, a drawer that records the rectangles and lines it is
// given, and a software drawer with a real font.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/keywords/NStyleKeywords.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "graphics/NLineParams.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/graphs/NGraphPaintRig.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/support/NToolTestSupport.h"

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

inline std::string const kRoboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";

// Standard colours: shape as set, every other one `other`; metrics from the map (0 when
// missing); standard sizes times `scale`.
class TestDrawer : public NDrawerToNBitmap
{
public:
    explicit TestDrawer(NBitmap* picture, bool withFont = false) : NDrawerToNBitmap(picture), hasFont(withFont)
    {
        if (hasFont)
        {
            NFont::Init();
            texttest::LoadFont(font, kRoboto, 14);
        }
    }
    ~TestDrawer() override
    {
        if (hasFont)
        {
            font.Clear();
            NFont::Close();
        }
    }
    NColor GetColor(NStdColor::Enum c) override { return c == NStdColor::kShape ? shape : other; }
    NFont& GetFont(NStdFont::Enum) override { return font; }
    int GetMetrics(NStyleMetrics::Enum m) override
    {
        auto const it = metrics.find(int(m));
        return it != metrics.end() ? it->second : 0;
    }
    int ConvertStandardX(int v) override { return v * scale; }
    int ConvertStandardY(int v) override { return v * scale; }

    bool hasFont;
    NFont font;
    NColor shape{10, 10, 200, 255};
    NColor other{0, 200, 0, 255};
    std::map<int, int> metrics;
    int scale = 1;
};

// ZN_KEEP_PICTURES=<folder> writes the picture there as <name>.png for a look.
inline void KeepPicture(NBitmap& picture, std::string const& name)
{
    char const* const folder = std::getenv("ZN_KEEP_PICTURES");
    if (folder == nullptr)
        return;
    std::string const raw = std::string(folder) + "/" + name + ".raw";
    auto const* const bytes = reinterpret_cast<unsigned char const*>(picture.GetPixels());
    tooltest::WriteFile(raw, tooltest::Bytes(bytes, bytes + picture.GetWidth() * picture.GetHeight() * 4));
    tooltest::RunPython("import sys\nfrom PIL import Image\n"
                        "Image.frombytes('RGBA', (int(sys.argv[2]), int(sys.argv[3])), open(sys.argv[1], 'rb').read())"
                        ".save(sys.argv[1][:-4] + '.png')\n",
                        {raw, std::to_string(picture.GetWidth()), std::to_string(picture.GetHeight())});
}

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
