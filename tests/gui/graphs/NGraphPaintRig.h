#pragma once

// What the graph tests and the graph benchmarks paint with, free of the test framework: an
// editor under a root control of its own, pointer events, a style of fixed colours and
// scale, the software drawer into a bitmap over a known backdrop, and drawers that record
// or only count the calls a graph makes.

#include <cstdint>
#include <string>
#include <vector>

#include "base/core/NColor.h"
#include "base/core/NPolygonT.h"
#include "base/core/NRectT.h"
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
#include "gui/graphs/framework/NGraphEditor.h"

namespace grapheditortest
{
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

// A mouse event at a window position; contact above 0 makes it a touch contact's.
inline NSystemEventParams PointerEvent(int type, int x, int y, int flags = 0, int contact = 0)
{
    NSystemEventParams e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.flags = uint8_t(flags);
    e.contact = contact;
    return e;
}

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
} // namespace grapheditortest
