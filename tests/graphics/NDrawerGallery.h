/*
 * Replays a text script of drawing commands on a drawer and compares the resulting bitmap with a
 * reference's raw bytes. A Python script supplies both the command lines and the expected pixels,
 * so the two sides share one list of shapes. A caller paints the background, lets DrawGallery feed
 * the lines one by one to a Painter, then hands the bitmap and the reference bytes to
 * FirstDifference. Painter keeps the current colour, operation and graph colours between lines, so
 * the order of the lines matters. Failures of the script surface as failed expectations, not
 * exceptions.
 */
#pragma once

// The drawer gallery of graphs_oracle.py: its command lines drawn through a drawer's slots
// alone, and the reference's own pixels, for the tests that compare the two.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "graphics/NGraphColors.h"
#include "graphics/NLineParams.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace zngallery
{
// For a bitmap of this size FirstDifference wants 256 * 160 * 4 = 163840 reference bytes.
inline constexpr int kWidth = 256, kHeight = 160;

inline std::string Script(char const* name)
{
    return zntest::SourceDir() + "/tests/graphics/" + name;
}

// Runs graphs_oracle.py with the arguments; its stdout, or a failure of the calling test.
inline std::string Oracle(std::vector<std::string> const& arguments)
{
    std::vector<std::string> argv = {tooltest::kPython, Script("graphs_oracle.py")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    tooltest::ToolResult const r = tooltest::CaptureStdout(argv);
    EXPECT_EQ(r.status, 0) << "graphs_oracle.py " << (arguments.empty() ? "" : arguments[0]) << ": " << r.output;
    // The expectation above does not stop the test, so callers carry on with an empty string:
    // DrawGallery then draws 0 commands and FirstDifference reports 0 bytes.
    return r.status == 0 ? r.output : std::string();
}

// The reference's background: the same formula, so both sides start from equal pixels.
inline void PaintBackground(NBitmap& b)
{
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
        {
            // Squares of 32 pixels alternate between opaque and translucent. Pixel (32, 0) lies in
            // a translucent one and gets alpha 170 + (32 & 63) = 202; the range there is 170 to
            // 233, so the cast to a byte loses nothing.
            bool const opaque = ((x >> 5) + (y >> 5)) % 2 == 0;
            b.Pixel(x, y) = NColor(uint8_t(30 + x / 6), uint8_t(25 + y / 4), uint8_t(70 + (x + y) / 8),
                                   uint8_t(opaque ? 255 : 170 + ((x + 2 * y) & 63)));
        }
}

// Interprets command lines against one drawer, which it borrows and which must outlive it. A
// colors line has to come before the first graph line, because colors starts out null and the
// graph branch dereferences it.
class Painter
{
public:
    explicit Painter(NDrawer& drawer_) : drawer(drawer_) {}

    // Draws one command line; false for a line it does not know.
    bool Draw(std::string const& line)
    {
        std::istringstream in(line);
        std::string name;
        in >> name;
        // Handled before the numbers are read: its arguments contain words, and the numeric loop
        // below would stop at the first of them.
        if (name == "colors")
            return Colors(in);
        std::vector<double> v;
        for (double d; in >> d;)
            v.push_back(d);
        // Truncates towards zero. The helpers index v unchecked, so a known command must bring as
        // many numbers as its branch reads.
        auto i = [&](size_t k) { return int(v[k]); };
        auto at = [&](size_t k) { return NVector2DT<int>(i(k), i(k + 1)); };
        auto atF = [&](size_t k) { return NVector2DT<double>(v[k], v[k + 1]); };
        auto rect = [&] { return NRectT<int>(i(0), i(1), i(2), i(3)); };
        // Meaningful for the polygon, polyline and graph commands, whose first two numbers are an
        // offset. The size test keeps at(0) from reading past a shorter line.
        NVector2DT<int> const offset = v.size() >= 2 ? at(0) : NVector2DT<int>();
        if (name == "op")
        {
            op = NColorOp::Enum(i(0));
            color = NColor(uint8_t(i(1)), uint8_t(i(2)), uint8_t(i(3)), uint8_t(i(4)));
            // Lines take their colour and operation from params, shapes take them from the two
            // members, so both are set together; the line width stays as it is.
            params.color = color, params.op = op;
        }
        else if (name == "clip")
            drawer.SetClipRect(rect());
        else if (name == "line")
            drawer.Line(at(0), at(2), params);
        else if (name == "linef")
            drawer.LineF(atF(0), atF(2), params);
        else if (name == "circle")
            drawer.Circle(at(0), i(2), color, op);
        else if (name == "fillcircle")
            drawer.FillCircle(at(0), i(2), color, op);
        else if (name == "rect")
            drawer.Rectangle(rect(), color, op);
        else if (name == "fillrect")
            drawer.FillRectangle(rect(), color, op);
        else if (name == "roundrect")
            drawer.RoundRectangle(rect(), i(4), color, op);
        else if (name == "fillroundrect")
            drawer.FillRoundRectangle(rect(), i(4), color, op);
        else if (name == "triangle")
            drawer.FillTriangle(at(0), at(2), at(4), color, op);
        else if (name == "poly" || name == "polyline")
        {
            Points(v, 2, ints);
            if (name == "poly")
                drawer.FillPolygon(ints, color, op, offset);
            else
                drawer.PolyLine(ints, params, offset);
        }
        else if (name == "polyf" || name == "polylinef" || name == "hpolyline")
        {
            Points(v, 2, doubles);
            if (name == "polyf")
                drawer.FillPolygonF(doubles, color, op, offset);
            else if (name == "polylinef")
                drawer.PolyLineF(doubles, params, offset);
            else
                drawer.PaintHorizontalPolyLine(doubles, params, offset);
        }
        else if (name == "graph")
        {
            // The numbers are offset x, offset y, base line, then the point count at index 3. The
            // returned index must equal the size of v, which shows that the line held nothing
            // beyond its points.
            size_t const end = Points(v, 3, doubles);
            int const count = doubles.count;
            drawer.PaintHorizontalGraph(doubles, i(2), *colors, op, offset);
            // the fill borrows the curve and hands it back as it was
            EXPECT_EQ(doubles.count, count) << line;
            EXPECT_EQ(end, v.size()) << line;
        }
        else if (name == "interval")
        {
            // The second curve starts where the first ends: with 4 points in the first, its count
            // is at index 2 and the next count at 2 + 1 + 8 = 11.
            size_t const next = Points(v, 2, doubles);
            Points(v, next, lower);
            int const count = doubles.count, lowerCount = lower.count;
            drawer.PaintHorizontalIntervalGraph(doubles, lower, color, op, offset);
            EXPECT_EQ(doubles.count, count) << line;
            EXPECT_EQ(lower.count, lowerCount) << line;
        }
        else
            return false;
        return true;
    }

    NDrawer& drawer;
    NColorOp::Enum op = NColorOp::AlphaBlend;
    NColor color;
    // A width the software drawer never reads.
    NLineParams params{NColor(), 3, NColorOp::AlphaBlend};
    NPolygonT<NVector2DT<int>> ints;
    NPolygonT<NVector2DT<double>> doubles, lower;
    std::unique_ptr<NGraphColors> colors;

private:
    static NColor ColorAt(std::vector<double> const& v, size_t k)
    {
        return NColor(uint8_t(v[k]), uint8_t(v[k + 1]), uint8_t(v[k + 2]), uint8_t(v[k + 3]));
    }

    // "const R G B A R G B A FACTOR" or "stops 9 (R G B A) x 9 base R G B A FACTOR".
    bool Colors(std::istringstream& in)
    {
        std::string kind, word;
        in >> kind;
        // Holds the numbers with the word "base" dropped, so the indices below count numbers
        // alone. Another word that is not a number makes std::stod throw.
        std::vector<double> v;
        while (in >> word)
            if (word != "base")
                v.push_back(std::stod(word));
        // Two colours of four numbers and the factor make 9; for the stops it is 1 + 9 * 4 + 4 + 1
        // = 42, with the base colour at index 1 + 36 = 37. A line of another shape leaves the
        // previous colours in place.
        if (kind == "const" && v.size() == 9)
            colors = std::make_unique<NGraphColorsConstant>(ColorAt(v, 0), ColorAt(v, 4));
        else if (kind == "stops" && v.size() == 42 && int(v[0]) == 9)
        {
            NColor stops[9];
            for (size_t k = 0; k < 9; ++k)
                stops[k] = ColorAt(v, 1 + 4 * k);
            colors = std::make_unique<NGraphColorsValueToColorT<9>>(stops, ColorAt(v, 37));
        }
        else
            return false;
        colors->SetAlpha(float(v.back()));
        return true;
    }

    // "N X Y ..." from v[at]; the index after the last number.
    template <class Point>
    static size_t Points(std::vector<double> const& v, size_t at, NPolygonT<Point>& into)
    {
        using Value = decltype(Point().x);
        // The polygons are members used again by later commands, so the points of the previous one
        // have to go first.
        into.SetCount(0);
        size_t const n = size_t(v[at]);
        for (size_t k = 0; k < n; ++k)
            into.Add(Point(Value(v[at + 1 + 2 * k]), Value(v[at + 2 + 2 * k])));
        return at + 1 + 2 * n;
    }
};

// The whole gallery through the drawer; the number of commands drawn.
inline int DrawGallery(NDrawer& drawer)
{
    std::istringstream lines(Oracle({"gallery"}));
    Painter painter(drawer);
    int commands = 0;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
        {
            // An unknown line fails the test but is still counted, and the remaining lines are
            // drawn.
            EXPECT_TRUE(painter.Draw(line)) << "unknown command " << line;
            ++commands;
        }
    return commands;
}

// The first pixel where a bitmap and RGBA bytes differ, as text; "none" when they agree.
inline std::string FirstDifference(NBitmap const& b, std::string const& theirs)
{
    // Checked first because the loop below indexes the reference by the bitmap's size and would
    // run past shorter data.
    if (theirs.size() != size_t(b.width) * size_t(b.height) * 4)
        return "the reference holds " + std::to_string(theirs.size()) + " bytes";
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
        {
            NColor const p = b.Pixel(x, y);
            // Rows follow each other with four bytes per pixel: in a bitmap 256 wide, pixel (1, 2)
            // starts at byte (2 * 256 + 1) * 4 = 2052. Reading as unsigned keeps bytes above 127
            // from turning negative in the comparison.
            unsigned char const* e =
                reinterpret_cast<unsigned char const*>(theirs.data()) + (size_t(y) * b.width + x) * 4;
            if (p.r != e[0] || p.g != e[1] || p.b != e[2] || p.a != e[3])
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p.r) + " " +
                       std::to_string(p.g) + " " + std::to_string(p.b) + " " + std::to_string(p.a) +
                       ", the reference " + std::to_string(e[0]) + " " + std::to_string(e[1]) + " " +
                       std::to_string(e[2]) + " " + std::to_string(e[3]);
        }
    return "none";
}
} // namespace zngallery
