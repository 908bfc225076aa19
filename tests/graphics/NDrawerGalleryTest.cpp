#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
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
// The winding number of the ring p (x, y pairs) around (x, y).
int Winding(std::vector<int> const& p, double x, double y)
{
    int winding = 0;
    size_t const n = p.size() / 2;
    for (size_t k = 0; k < n; ++k)
    {
        size_t const j = (k + 1) % n;
        double const x0 = p[2 * k], y0 = p[2 * k + 1], x1 = p[2 * j], y1 = p[2 * j + 1];
        double const side = (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0);
        if (y0 <= y && y1 > y && side > 0)
            ++winding;
        else if (y1 <= y && y0 > y && side < 0)
            --winding;
    }
    return winding;
}

// Lattice points on the boundary of the region the ring fills under the non-zero rule:
// those on an edge with an unfilled side (a crossing edge inside a pentagram has none).
int BoundaryLatticePoints(std::vector<int> const& p)
{
    int count = 0;
    size_t const n = p.size() / 2;
    for (size_t k = 0; k < n; ++k)
    {
        size_t const j = (k + 1) % n;
        int const dx = p[2 * j] - p[2 * k], dy = p[2 * j + 1] - p[2 * k + 1];
        int const g = std::gcd(std::abs(dx), std::abs(dy));
        double const length = std::hypot(dx, dy), nx = -dy / length * 1e-3, ny = dx / length * 1e-3;
        for (int t = 0; t < g; ++t)
        {
            double const x = p[2 * k] + double(dx) * t / g, y = p[2 * k + 1] + double(dy) * t / g;
            count += Winding(p, x + nx, y + ny) == 0 || Winding(p, x - nx, y - ny) == 0;
        }
    }
    return count;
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
// rendering: no difference away from cairo's edges, and totals within 1 % for each kind
// of shape and for each shape of 150 pixels or more (below that one pixel along the rim
// is most of 1 %, so the small circles are held to their kind's total). Polygons are point
// sampled with their boundary (Pick: area plus half the boundary's lattice points plus
// one); outlines are one pixel thick along their major axis, so a quarter arc of radius r
// covers 2√2·r where cairo's stroke covers πr/2.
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
        std::string const name = w[0];
        if (name == "circle" || name == "fillcircle" || name == "roundrect" || name == "fillroundrect" ||
            name == "rect" || name == "fillrect")
        {
            bool const round = name == "circle" || name == "fillcircle";
            // cairo strokes a circle of radius 0 as nothing; ours is its centre pixel
            if (round && std::stoi(w[3]) < 1)
                continue;
            std::string cairo = line;
            int r = round ? std::stoi(w[3]) : 0;
            if (!round)
            {
                // cairo is handed the geometry drawn: ordered corners, the radius that fits
                int const l = std::min(std::stoi(w[1]), std::stoi(w[3])),
                          rt = std::max(std::stoi(w[1]), std::stoi(w[3]));
                int const t = std::min(std::stoi(w[2]), std::stoi(w[4])),
                          b = std::max(std::stoi(w[2]), std::stoi(w[4]));
                cairo = name + " " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(rt) + " " +
                        std::to_string(b);
                if (w.size() > 5)
                {
                    r = std::max(0, std::min({std::stoi(w[5]), (rt - l) / 2, (b - t) / 2}));
                    cairo += " " + std::to_string(r);
                }
            }
            bool const outline = name == "circle" || name == "roundrect";
            shapes.push_back({line, cairo, outline ? -255.0 * (2.0 * M_PI - 4.0 * std::sqrt(2.0)) * r : 0.0});
        }
        else if (name == "poly" || name == "polyf" || name == "triangle")
        {
            // the triangle's corners as a ring without offset
            if (name == "triangle")
                w = Words("poly 0 0 3 " + line.substr(9));
            int const ox = std::stoi(w[1]), oy = std::stoi(w[2]), n = std::stoi(w[3]);
            std::vector<int> p;
            for (int k = 0; k < 2 * n; ++k)
                p.push_back(int(std::stod(w[size_t(4 + k)]) + (k % 2 == 0 ? ox : oy)));
            std::string cairo = "polyi 0 0 " + std::to_string(n);
            for (int k = 0; k < n; ++k)
                cairo += " " + std::to_string(p[size_t(2 * k)]) + " " + std::to_string(p[size_t(2 * k + 1)]);
            int const boundary = BoundaryLatticePoints(p);
            shapes.push_back({line, cairo, 255.0 * (boundary / 2.0 + 1.0)});
        }
    }
    ASSERT_GT(shapes.size(), size_t(20));
    std::vector<std::string> argv = {tooltest::kPython, zngallery::Script("shapes_cairo.py"), std::to_string(kWidth),
                                     std::to_string(kHeight)};
    for (Shape const& s : shapes)
        argv.push_back(s.cairo);
    tooltest::ToolResult const ref = tooltest::CaptureStdout(argv);
    ASSERT_EQ(ref.status, 0) << ref.output;
    size_t const plane = size_t(kWidth) * kHeight;
    ASSERT_EQ(ref.output.size(), shapes.size() * plane);
    std::map<std::string, Agreement> totals;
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
        if (theirs >= 150 * 255.0)
        {
            EXPECT_NEAR(a.ours / theirs, 1.0, 0.01)
                << shapes[s].command << ": " << a.ours / 255 << " against " << theirs / 255;
        }
        std::string const kind = Words(shapes[s].command)[0];
        totals[kind].ours += a.ours, totals[kind].theirs += theirs;
        EXPECT_EQ(a.strays, 0) << shapes[s].command << ": pixels differing away from every edge";
    }
    for (auto const& [kind, total] : totals)
        EXPECT_NEAR(total.ours / total.theirs, 1.0, 0.01)
            << kind << ": " << total.ours / 255 << " against " << total.theirs / 255;
    EXPECT_EQ(totals.size(), size_t(9));
}

// The gallery's lines inside the bitmap, each moved into a tile of its own, against
// cairo's anti-aliased bands (lines_oracle.py: one pixel across the minor axis for thin
// lines, a unit-wide stroke through the splat centres for smooth ones). Thin lines are
// read through Copy, and their totals agree within 1 %. Smooth ones are read through Add
// on black, so overlapping splats add up, but a sum stops at 255: for them only the band
// is checked.
TEST(NDrawerGallery, LinesAgreeWithCairo)
{
    int const tile = 48, columns = 12;
    struct Piece
    {
        std::string command;
        NRectT<int> clip;
    };
    std::vector<Piece> pieces;
    std::string cases;
    for (std::string const& line : GalleryLines())
    {
        std::vector<std::string> w = Words(line);
        if (w[0] != "line" && w[0] != "linef")
            continue;
        double x0 = std::stod(w[1]), y0 = std::stod(w[2]), x1 = std::stod(w[3]), y1 = std::stod(w[4]);
        bool const inside = std::min({x0, y0, x1, y1}) >= 0 && std::max(x0, x1) < kWidth && std::max(y0, y1) < kHeight;
        if (!inside || std::hypot(x1 - x0, y1 - y0) < 1)
            continue;
        int const k = int(pieces.size());
        NRectT<int> const clip((k % columns) * tile, (k / columns) * tile, (k % columns) * tile + tile - 1,
                               (k / columns) * tile + tile - 1);
        // whole pixels, so the smooth lines keep their fractions
        double const dx = std::floor(clip.left + tile / 2 - (x0 + x1) / 2),
                     dy = std::floor(clip.top + tile / 2 - (y0 + y1) / 2);
        x0 += dx, x1 += dx, y0 += dy, y1 += dy;
        std::ostringstream command, text;
        command.precision(17), text.precision(17);
        command << w[0] << " " << x0 << " " << y0 << " " << x1 << " " << y1;
        text << (w[0] == "line" ? "L" : "F") << " 255 255 255 " << clip.left << " " << clip.top << " " << clip.right
             << " " << clip.bottom << " " << x0 << " " << y0 << " " << x1 << " " << y1 << "\n";
        pieces.push_back({command.str(), clip});
        cases += text.str();
    }
    ASSERT_GT(pieces.size(), size_t(60));
    int const w = tile * columns, h = tile * int((pieces.size() + columns - 1) / columns);
    tooltest::TempFolder folder("zn_gallery_lines");
    tooltest::WriteText(folder.File("cases"), cases);
    tooltest::ToolResult const ref = tooltest::CaptureStdout(
        {tooltest::kPython, zngallery::Script("lines_oracle.py"), "cairo", std::to_string(w), std::to_string(h)},
        folder.File("cases"));
    ASSERT_EQ(ref.status, 0) << ref.output;
    ASSERT_EQ(ref.output.size(), size_t(w) * h);

    NBitmap b = Transparent(w, h);
    NDrawerToNBitmap drawer(&b);
    zngallery::Painter painter(drawer);
    for (Piece const& p : pieces)
    {
        painter.Draw(p.command[4] == 'f' ? "op 15 255 255 255 255" : "op 12 255 255 255 255");
        ASSERT_TRUE(painter.Draw(p.command));
    }
    for (Piece const& p : pieces)
    {
        bool const smooth = p.command[4] == 'f';
        auto in = [&](int x, int y) {
            return x >= p.clip.left && x <= p.clip.right && y >= p.clip.top && y <= p.clip.bottom;
        };
        Agreement const a = Compare(
            w, h, [&](int x, int y) { return !in(x, y) ? 0
                                             : smooth  ? int(b.Pixel(x, y).r)
                                                       : int(b.Pixel(x, y).a); },
            [&](int x, int y) {
                return !in(x, y) || x >= w || y >= h ? 0 : int(uint8_t(ref.output[size_t(y) * w + size_t(x)]));
            });
        EXPECT_GT(a.theirs, 0.0) << p.command;
        if (!smooth)
        {
            EXPECT_NEAR(a.ours / a.theirs, 1.0, 0.01) << p.command;
        }
        EXPECT_EQ(a.strays, 0) << p.command;
    }
}
