#pragma once

// What the graph tests share: an editor under a root control of its own or placed in a
// scripted window, styles of chosen colours, drawers that record what they are given,
// and software drawers into a bitmap (over a known backdrop, or with a real font).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/core/NColor.h"
#include "base/core/NPolygonT.h"
#include "base/core/NRectT.h"
#include "base/events/NEventProcessor.h"
#include "base/keywords/NStyleKeywords.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "graphics/NFont.h"
#include "graphics/NGraphColors.h"
#include "graphics/NLineParams.h"
#include "graphics/NStyleLookup.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/NGraphEditor.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/core/NStubStyle.h"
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

// What a Canvas starts from, and GraphStyle's "shape".
inline NColor const kBackdrop(20, 40, 60, 255);
inline NColor const kShape(200, 120, 40, 255);

// The standard colours; "shape" is kShape. AdjustColor swaps red and blue, so a test sees
// whether a colour went through it.
class GraphStyle : public NStyleLookup
{
public:
    NAlphaMask& GetIcon(NStdIcon::Enum, NControl*, NControlState::Set) override { return icon; }
    NBitmap& GetBitmap(NStdBitmap::Enum, NControl*, NControlState::Set) override { return bitmap; }
    NFont& GetFont(NStdFont::Enum, NControl*, NControlState::Set) override { return font; }
    NColor GetColor(NStdColor::Enum c, NControl*, NControlState::Set) override
    {
        return int(c) == 1 ? shape : NColor(250, 250, 250, 255);
    }
    NColor AdjustColor(NColor c, NControl*, NControlState::Set) override { return NColor(c.b, c.g, c.r, c.a); }
    int GetMetrics(NStyleMetrics::Enum) override { return 0; }
    int ConvertStandardX(int v) override { return v * scale; }
    int ConvertStandardY(int v) override { return v * scale; }
    NControlState::Set GetControlState(NControl&) override { return 0; }
    NStdFont::Enum GetControlFont(NControl&) override { return NStdFont::Enum(0); }
    uint8_t GetTextShadowAlpha(NControl&) override { return 0; }

    NColor shape = kShape;
    int scale = 1;
    NAlphaMask icon;
    NBitmap bitmap;
    NFont font;
};

// The software drawer with the style, into a bitmap filled with the backdrop.
struct Canvas
{
    Canvas(int width, int height) : bitmap(NVector2DT<int>(width, height)), drawer(nullptr, &style, &bitmap)
    {
        bitmap.Fill(kBackdrop);
    }
    NColor At(int x, int y) const { return bitmap.Pixel(x, y); }

    GraphStyle style;
    NBitmap bitmap;
    NDrawerUsingStyle<NDrawerToNBitmap> drawer;
};

// A channel of AlphaBlend: colour c of alpha q over d.
inline int Blend(int d, int c, int q)
{
    return q == 0 ? d : q == 255 ? c : ((255 - q) * d + q * c) >> 8;
}
inline NColor BlendOver(NColor d, NColor c)
{
    return NColor(uint8_t(Blend(d.r, c.r, c.a)), uint8_t(Blend(d.g, c.g, c.a)), uint8_t(Blend(d.b, c.b, c.a)), d.a);
}

// Draws nothing and allocates nothing: what a graph itself allocates while painting. (The
// software drawer's polygon fill keeps 64 edges in place and takes the heap beyond.)
class SilentDrawer : public NDrawer
{
public:
    explicit SilentDrawer(NRectT<int> clipRect) : clip(clipRect) {}
    NColor GetColor(NStdColor::Enum) override { return kShape; }
    NRectT<int> GetClipRect() const override { return clip; }
    void SetClipRect(NRectT<int> const& r) override { clip = r; }
    void PaintHorizontalPolyLine(NPolygonT<NVector2DT<double>>&, NLineParams const&, NVector2DT<int> const&) override
    {
        ++calls;
    }
    void PaintHorizontalGraph(NPolygonT<NVector2DT<double>>&, int, NGraphColors&, NColorOp::Enum,
                              NVector2DT<int> const&) override
    {
        ++calls;
    }
    void PaintHorizontalIntervalGraph(NPolygonT<NVector2DT<double>>&, NPolygonT<NVector2DT<double>>&, NColor,
                                      NColorOp::Enum, NVector2DT<int> const&) override
    {
        ++calls;
    }
    void FillRectangleGradient(NRectT<int>, NColor, NColor, NOrientation::Enum, NColorOp::Enum) override { ++calls; }
    void FillCircle(NVector2DT<int>, int, NColor, NColorOp::Enum) override { ++calls; }

    NRectT<int> clip;
    int calls = 0;
};

// Records what a graph asks of the drawer. The clip starts as the given rectangle.
class RecordingDrawer : public NDrawer
{
public:
    struct Call
    {
        std::string what;
        std::vector<NVector2DT<double>> points;
        std::vector<NVector2DT<double>> lower;
        NRectT<int> rect;
        NColor first, second;
        int number = 0;
        int width = 0;
        int orientation = 0;
        NColorOp::Enum op = NColorOp::None;
        bool constant = false;
    };

    explicit RecordingDrawer(NRectT<int> clipRect) : clip(clipRect) {}

    NColor GetColor(NStdColor::Enum) override { return shape; }
    NColor AdjustColor(NColor c) override { return NColor(c.b, c.g, c.r, c.a); }
    int ConvertStandardX(int v) override { return v * scale; }
    int ConvertStandardY(int v) override { return v * scale; }
    NRectT<int> GetClipRect() const override { return clip; }
    void SetClipRect(NRectT<int> const& r) override
    {
        clip = r;
        clips.push_back(r);
    }
    void PaintHorizontalPolyLine(NPolygonT<NVector2DT<double>>& curve, NLineParams const& params,
                                 NVector2DT<int> const&) override
    {
        Call c = Record("line", curve);
        c.first = params.color;
        c.width = params.width;
        c.op = params.op;
        calls.push_back(c);
    }
    void PaintHorizontalGraph(NPolygonT<NVector2DT<double>>& curve, int baseY, NGraphColors& colors, NColorOp::Enum op,
                              NVector2DT<int> const&) override
    {
        Call c = Record("fill", curve);
        c.number = baseY;
        c.first = colors.GetColor(0.5f);
        c.second = colors.GetColorBase(0.0f);
        c.constant = colors.IsConstant();
        c.op = op;
        calls.push_back(c);
    }
    void PaintHorizontalIntervalGraph(NPolygonT<NVector2DT<double>>& upper, NPolygonT<NVector2DT<double>>& lower,
                                      NColor color, NColorOp::Enum op, NVector2DT<int> const&) override
    {
        Call c = Record("interval", upper);
        for (NVector2DT<double> const& p : lower)
            c.lower.push_back(p);
        c.first = color;
        c.op = op;
        calls.push_back(c);
    }
    void FillRectangleGradient(NRectT<int> r, NColor first, NColor second, NOrientation::Enum orientation,
                               NColorOp::Enum op) override
    {
        Call c;
        c.what = "bar";
        c.rect = r;
        c.first = first;
        c.second = second;
        c.orientation = int(orientation);
        c.op = op;
        calls.push_back(c);
    }
    void FillCircle(NVector2DT<int> centre, int radius, NColor color, NColorOp::Enum op) override
    {
        Call c;
        c.what = "dot";
        c.points.push_back(NVector2DT<double>(centre.x, centre.y));
        c.number = radius;
        c.first = color;
        c.op = op;
        calls.push_back(c);
    }

    std::vector<Call> Of(std::string const& what) const
    {
        std::vector<Call> r;
        for (Call const& c : calls)
            if (c.what == what)
                r.push_back(c);
        return r;
    }

    NColor shape = kShape;
    int scale = 1;
    NRectT<int> clip;
    std::vector<NRectT<int>> clips;
    std::vector<Call> calls;

private:
    static Call Record(char const* what, NPolygonT<NVector2DT<double>>& curve)
    {
        Call c;
        c.what = what;
        for (NVector2DT<double> const& p : curve)
            c.points.push_back(p);
        return c;
    }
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
// An editor under a root control of its own, without a window. With a field rectangle:
// the editor's own layout is not what the test looks at.
struct Rig
{
    Rig() { root.SetA(NControl::kDesktop, true); }
    explicit Rig(NRectT<int> field) : Rig() { editor.FieldRect = field; }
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
