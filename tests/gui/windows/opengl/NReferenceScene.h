#pragma once

// The reference scene both drawers paint: the upper half blits (opaque sources under
// AlphaBlend, Copy, Add and Modulate), a nine-slice skin, stretched and tiled images, text,
// fills and gradients; the lower half lines and polylines of widths 1 to 4, circles, round
// rectangles, polygons and both graphs. 400 x 300 on black.

#include <cmath>
#include <string>

#include "base/core/NPolygonT.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "graphics/NFont.h"
#include "graphics/NGraphColors.h"
#include "graphics/NLineParams.h"
#include "tests/graphics/NTextTestSupport.h"

namespace scene
{
constexpr int kWidth = 400;
constexpr int kHeight = 300;
// Rows above it are compared within 2 per channel; below, outside a band around outlines.
constexpr int kShapesTop = 150;
// Held to their own tolerance (L,T,R,B,T): the nine-slice skin and the stretched image. Both
// drawers sample the same points, but the software filter's weights sum to 255/256 and it
// truncates after each pass, so it comes out up to 4 darker where it mixes along both axes;
// and the alpha of an opaque image it mixes falls to 253, so under alpha blending (the
// skin) the backdrop shows through by 2 more.
inline char const* const kOwnTolerance[] = {"4,56,123,105,6", "130,56,193,103,4"};
// The name the window tests pass on to the comparison script.
inline auto const& kIgnored = kOwnTolerance;

struct Assets
{
    Assets()
    {
        photo.Create(NVector2DT<int>(32, 24));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x)
                photo.Pixel(x, y) = NColor(uint8_t(x * 8), uint8_t(y * 10), uint8_t(255 - x * 4), 255);
        skin.Create(NVector2DT<int>(24, 24));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
            {
                bool const edge = x < 6 || y < 6 || x >= 18 || y >= 18;
                skin.Pixel(x, y) =
                    edge ? NColor(uint8_t(40 + x * 5), 90, uint8_t(200 - y * 4), 255) : NColor(230, 220, 120, 255);
            }
        tile.Create(NVector2DT<int>(8, 8));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                tile.Pixel(x, y) = ((x / 4 + y / 4) % 2) != 0 ? NColor(250, 250, 250, 255) : NColor(30, 60, 200, 255);
        for (NBitmap* b : {&photo, &skin, &tile})
            b->SetChanged();
        NFont::Init();
        texttest::LoadFont(font, texttest::kDejaVuSans, 12);
    }
    ~Assets()
    {
        font.Clear();
        NFont::Close();
    }
    Assets(Assets const&) = delete;
    Assets& operator=(Assets const&) = delete;
    NBitmap photo;
    NBitmap skin;
    NBitmap tile;
    NFont font;
};

inline void Paint(NDrawer& d, Assets& a)
{
    // Fills and gradients.
    d.FillRectangle(NRectT<int>(0, 0, kWidth - 1, kShapesTop - 1), NColor(40, 44, 52, 255), NColorOp::Copy);
    d.FillRectangle(NRectT<int>(4, 4, 63, 33), NColor(200, 60, 40, 255), NColorOp::AlphaBlend);
    d.FillRectangle(NRectT<int>(20, 20, 79, 45), NColor(40, 200, 90, 128), NColorOp::AlphaBlend);
    d.FillRectangleGradient(NRectT<int>(90, 4, 189, 23), NColor(0, 0, 0, 255), NColor(255, 255, 255, 255),
                            NOrientation::Horizontal, NColorOp::Copy);
    d.FillRectangleGradient(NRectT<int>(90, 28, 189, 47), NColor(255, 0, 0, 255), NColor(0, 0, 255, 255),
                            NOrientation::Vertical, NColorOp::Copy);
    // Blits of an opaque source under the four operations that blend as the software drawer does.
    NColorOp::Enum const ops[] = {NColorOp::AlphaBlend, NColorOp::Copy, NColorOp::Add, NColorOp::Modulate};
    for (int i = 0; i < 4; ++i)
    {
        NRectT<int> const r(200 + i * 48, 4, 200 + i * 48 + 31, 27);
        d.FillRectangle(NRectT<int>(r.left - 2, r.top, r.right + 2, r.bottom + 2), NColor(120, 130, 140, 255),
                        NColorOp::Copy);
        d.BitBlt(r, a.photo, NVector2DT<int>(0, 0), 255, ops[i]);
    }
    d.BitBlt(NRectT<int>(200, 34, 231, 57), a.photo, NVector2DT<int>(0, 0), 128, NColorOp::AlphaBlend);
    // Nine-slice skin, stretched and tiled images.
    d.StretchBltWithCorners(NRectT<int>(4, 56, 123, 105), a.skin, NRectT<int>(0, 0, 23, 23), NVector2DT<int>(6, 6),
                            NSet<char>(char(NBitmapFill::kStretch)), NSet<char>(char(NBitmapFill::kStretch)),
                            NSet<char>(char(NBitmapFill::kStretch)), 255, NColorOp::AlphaBlend, 1.0);
    d.StretchBlt(NRectT<int>(130, 56, 193, 103), a.photo, NRectT<int>(0, 0, 31, 23), 255, NColorOp::Copy);
    d.PatBltFromRect(NRectT<int>(200, 64, 299, 103), a.tile, NRectT<int>(0, 0, 7, 7), 255, NColorOp::Copy);
    // Text.
    d.AlignedTextOut(a.font, NRectT<int>(4, 110, 395, 145), NStringT<60>("Zentrave: GPU = software?"), NSet<char>(0),
                     NColor(250, 240, 200, 255), NColorOp::AlphaBlend);

    // Shapes.
    NLineParams line;
    for (int w = 1; w <= 4; ++w)
    {
        line.color = NColor(255, uint8_t(60 * w), 40, 255);
        line.width = w;
        int const y = kShapesTop + 8 + (w - 1) * 12;
        d.Line(NVector2DT<int>(8, y), NVector2DT<int>(90, y + 6), line);
        NPolygonT<NVector2DT<double>> poly;
        for (int i = 0; i < 6; ++i)
            poly.Add(NVector2DT<double>(100 + i * 14, y + ((i % 2) != 0 ? 8 : 0)));
        d.PolyLineF(poly, line, NVector2DT<int>(0, 0));
    }
    d.Circle(NVector2DT<int>(220, 190), 20, NColor(90, 200, 255, 255), NColorOp::AlphaBlend);
    d.FillCircle(NVector2DT<int>(270, 190), 18, NColor(255, 200, 90, 255), NColorOp::AlphaBlend);
    d.RoundRectangle(NRectT<int>(300, 160, 389, 199), 8, NColor(200, 255, 200, 255), NColorOp::AlphaBlend);
    d.FillRoundRectangle(NRectT<int>(310, 206, 389, 239), 10, NColor(160, 90, 230, 255), NColorOp::AlphaBlend);
    NPolygonT<NVector2DT<int>> star;
    for (int i = 0; i < 5; ++i)
    {
        double const t = -M_PI / 2 + i * 2 * M_PI / 5;
        star.Add(NVector2DT<int>(int(std::lround(40 + 30 * std::cos(t))), int(std::lround(250 + 30 * std::sin(t)))));
        double const u = t + M_PI / 5;
        star.Add(NVector2DT<int>(int(std::lround(40 + 12 * std::cos(u))), int(std::lround(250 + 12 * std::sin(u)))));
    }
    d.FillPolygon(star, NColor(255, 230, 60, 255), NColorOp::AlphaBlend, NVector2DT<int>(0, 0));
    NPolygonT<NVector2DT<double>> curve;
    NPolygonT<NVector2DT<double>> lower;
    for (int i = 0; i <= 20; ++i)
    {
        curve.Add(NVector2DT<double>(90 + i * 5, 250 - 20 * std::sin(i * 0.4)));
        lower.Add(NVector2DT<double>(200 + i * 5, 280 - 10 * std::cos(i * 0.3)));
    }
    // One colour: the columns of a shaded scheme are coloured by design unlike the software
    // drawer's polygon in the base colour.
    NGraphColorsConstant colors(NColor(80, 220, 120, 255), NColor(80, 220, 120, 255));
    d.PaintHorizontalGraph(curve, 290, colors, NColorOp::AlphaBlend, NVector2DT<int>(0, 0));
    NPolygonT<NVector2DT<double>> upper;
    for (int i = 0; i <= 20; ++i)
        upper.Add(NVector2DT<double>(200 + i * 5, 255 - 10 * std::sin(i * 0.5)));
    d.PaintHorizontalIntervalGraph(upper, lower, NColor(120, 160, 255, 200), NColorOp::AlphaBlend,
                                   NVector2DT<int>(0, 0));
}
} // namespace scene
