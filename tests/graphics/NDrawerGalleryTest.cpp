#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "tests/graphics/NDrawerGallery.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using zngallery::kHeight;
using zngallery::kWidth;

std::vector<std::string> Words(std::string const& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::vector<std::string> GalleryLines()
{
    std::istringstream in(zngallery::Oracle({"gallery"}));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

NBitmap Transparent(int w, int h)
{
    NBitmap b(NVector2DT<int>(w, h));
    b.Fill(NColor(0, 0, 0, 0));
    return b;
}

// Cairo's coverage bytes against ours (alpha under Copy, or the summed red channel):
// totals within 1 % after the correction, and no difference away from an edge of
// cairo's picture.
struct Agreement
{
    double ours = 0, theirs = 0;
    int strays = 0;
};

template <class Ours, class Theirs>
Agreement Compare(int w, int h, Ours ours, Theirs theirs)
{
    Agreement a;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int const o = ours(x, y), c = theirs(x, y);
            a.ours += o, a.theirs += c;
            if (o == c)
                continue;
            int low = 255, high = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i)
                    low = std::min(low, theirs(x + i, y + j)), high = std::max(high, theirs(x + i, y + j));
            a.strays += low == high;
        }
    return a;
}
} // namespace

// Lines in every octant, circles of radius 0 to 8, rectangles, round rectangles,
// polygons with integer and double vertices, a pentagram, polylines and the three graph
// painters under eleven colour operations, through the software drawer's slots alone,
// equal the reference byte for byte.
TEST(NDrawerGallery, EqualsTheReferenceByteForByte)
{
    NBitmap b(NVector2DT<int>(kWidth, kHeight));
    zngallery::PaintBackground(b);
    NDrawerToNBitmap drawer(&b);
    EXPECT_GT(zngallery::DrawGallery(drawer), 120);
    std::string const expected = zngallery::Oracle({"pixels"});
    EXPECT_EQ(zngallery::FirstDifference(b, expected), "none");
}

// The gallery's shapes each alone, opaque white under Copy, against cairo's anti-aliased
// rendering. Polygons are point sampled with their boundary (Pick: area plus half the
// boundary's lattice points plus one); outlines are one pixel thick along their major axis,
// so a quarter arc of radius r covers 2√2·r where cairo's stroke covers πr/2.
TEST(NDrawerGallery, ShapesAgreeWithCairo)
{
    struct Shape
    {
        std::string command, cairo;
        double correction;
    };
    std::vector<Shape> shapes;
    for (std::string const& line : GalleryLines())
    {
        std::vector<std::string> w = Words(line);
        std::string const& name = w[0];
        if (name == "circle" || name == "fillcircle" || name == "roundrect" || name == "fillroundrect" ||
            name == "rect" || name == "fillrect")
        {
            double const r = name == "circle" ? std::stod(w[3]) : name == "roundrect" ? std::stod(w[5]) : 0.0;
            // cairo strokes a circle of radius 0 as nothing; ours is its centre pixel
            if ((name == "circle" || name == "fillcircle") && r < 1 && std::stod(w[3]) < 1)
                continue;
            shapes.push_back({line, line, -255.0 * (2.0 * M_PI - 4.0 * std::sqrt(2.0)) * r});
        }
        else if (name == "poly" || name == "polyf")
        {
            int const ox = std::stoi(w[1]), oy = std::stoi(w[2]), n = std::stoi(w[3]);
            std::vector<int> p;
            for (int k = 0; k < 2 * n; ++k)
                p.push_back(int(std::stod(w[size_t(4 + k)]) + (k % 2 == 0 ? ox : oy)));
            std::string cairo = "polyi 0 0 " + std::to_string(n);
            int boundary = 0;
            for (int k = 0; k < n; ++k)
            {
                int const j = (k + 1) % n;
                cairo += " " + std::to_string(p[size_t(2 * k)]) + " " + std::to_string(p[size_t(2 * k + 1)]);
                boundary += std::gcd(std::abs(p[size_t(2 * j)] - p[size_t(2 * k)]),
                                     std::abs(p[size_t(2 * j + 1)] - p[size_t(2 * k + 1)]));
            }
            shapes.push_back({line, cairo, 255.0 * (boundary / 2.0 + 1.0)});
        }
    }
    ASSERT_GT(shapes.size(), size_t(20));
    std::vector<std::string> argv = {tooltest::kPython, zngallery::Script("shapes_cairo.py"), std::to_string(kWidth),
                                     std::to_string(kHeight)};
    for (Shape const& s : shapes)
        argv.push_back(s.cairo);
    tooltest::ToolResult const ref = tooltest::CaptureTool(argv, std::string(), "/dev/null");
    ASSERT_EQ(ref.status, 0) << ref.output;
    size_t const plane = size_t(kWidth) * kHeight;
    ASSERT_EQ(ref.output.size(), shapes.size() * plane);
    for (size_t s = 0; s < shapes.size(); ++s)
    {
        NBitmap b = Transparent(kWidth, kHeight);
        NDrawerToNBitmap drawer(&b);
        zngallery::Painter painter(drawer);
        painter.Draw("op 12 255 255 255 255");
        ASSERT_TRUE(painter.Draw(shapes[s].command));
        Agreement const a = Compare(
            kWidth, kHeight, [&](int x, int y) { return int(b.Pixel(x, y).a); },
            [&](int x, int y) {
                return (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                           ? 0
                           : int(uint8_t(ref.output[s * plane + size_t(y) * kWidth + size_t(x)]));
            });
        double const theirs = a.theirs + shapes[s].correction;
        std::printf("%s: %.4f\n", shapes[s].command.c_str(), a.ours / theirs);
        EXPECT_NEAR(a.ours / theirs, 1.0, 0.01) << shapes[s].command << ": " << a.ours / 255 << " against "
                                                << theirs / 255;
        EXPECT_EQ(a.strays, 0) << shapes[s].command << ": pixels differing away from every edge";
    }
}
