#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "graphics/NColorOp.h"
#include "graphics/NDrawerToNBitmap.h"

// A stretched image of one colour must keep that colour in every pixel, whatever the ratio,
// the filter or the path it is drawn through.
namespace stretchsolid
{
struct Ratio
{
    char const* name;
    NVector2DT<int> from, to;
};

// Up and down, on one axis and on both; odd ratios put the sample points at every fraction.
Ratio const kRatios[] = {
    {"4x4 to 100x12", {4, 4}, {100, 12}}, {"72 to 71 columns", {72, 6}, {71, 6}}, {"3 to 1000", {3, 3}, {1000, 5}},
    {"1000 to 3", {1000, 4}, {3, 3}},     {"5x7 to 13x29", {5, 7}, {13, 29}},     {"40x33 to 7x11", {40, 33}, {7, 11}},
};

NColor const kColours[] = {
    NColor(200, 200, 200, 255), NColor(12, 97, 220, 255),  NColor(255, 255, 255, 255),
    NColor(1, 254, 128, 255),   NColor(180, 60, 220, 128), // half transparent
};

NColor const kBackground(30, 140, 250, 255);

NBitmap Solid(NVector2DT<int> size, NColor c)
{
    NBitmap b(size);
    b.Fill(c);
    return b;
}

std::string Text(NColor c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// The colour over the background, blended by hand: weight q = (255 x (a + 1)) >> 8 of the
// image alpha, each channel ((255 - q) x D + q x S) >> 8, stored as is at q = 255; the
// background keeps its alpha.
NColor Over(NColor s, NColor d)
{
    unsigned const q = (255u * (s.a + 1u)) >> 8;
    auto mix = [q](unsigned dv, unsigned sv) { return uint8_t(q == 255 ? sv : ((255 - q) * dv + q * sv) >> 8); };
    return NColor(mix(d.r, s.r), mix(d.g, s.g), mix(d.b, s.b), d.a);
}

// The first pixel of the rectangle that differs from the colour, or "" when all match.
std::string FirstWrong(NBitmap const& b, NRectT<int> r, NColor expected)
{
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            if (!(b.Pixel(x, y) == expected))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Text(b.Pixel(x, y)) +
                       ", expected " + Text(expected);
    return "";
}
} // namespace stretchsolid

// Every stretching slot of the software drawer, onto a background, at full alpha.
TEST(NStretchSolid, DrawerStretchesKeepTheColourInEveryPixel)
{
    using namespace stretchsolid;
    for (Ratio const& k : kRatios)
        for (NColor const colour : kColours)
        {
            NBitmap source = Solid(k.from, colour);
            NRectT<int> const whole(0, 0, k.from.x - 1, k.from.y - 1);
            // The target has a border the stretch must leave alone.
            NRectT<int> const into(2, 3, 2 + k.to.x - 1, 3 + k.to.y - 1);
            NColor const expected = Over(colour, kBackground);
            struct Slot
            {
                char const* name;
                void (NDrawer::*call)(NRectT<int>, NBitmap&, NRectT<int>, uint8_t, NColorOp::Enum);
            } const slots[] = {{"StretchBlt", &NDrawer::StretchBlt},
                               {"StretchBltH", &NDrawer::StretchBltH},
                               {"StretchBltV", &NDrawer::StretchBltV}};
            for (Slot const& slot : slots)
            {
                NBitmap target = Solid(NVector2DT<int>(k.to.x + 4, k.to.y + 6), kBackground);
                NDrawerToNBitmap drawer(&target);
                (drawer.*slot.call)(into, source, whole, 255, NColorOp::AlphaBlend);
                EXPECT_EQ(FirstWrong(target, into, expected), "") << slot.name << " " << k.name << " " << Text(colour);
                EXPECT_EQ(FirstWrong(target, NRectT<int>(0, 0, k.to.x + 3, 2), kBackground), "") << slot.name;
                EXPECT_EQ(FirstWrong(target, NRectT<int>(0, into.bottom + 1, k.to.x + 3, k.to.y + 5), kBackground), "")
                    << slot.name;
            }
        }
}

// A skin image of one colour drawn as nine slices: corners, edges and centre all stretched
// (and the corners scaled down when the target is small) stay that colour.
TEST(NStretchSolid, NineSlicesOfOneColourStayThatColour)
{
    using namespace stretchsolid;
    struct Case
    {
        NVector2DT<int> image, corner;
        NRectT<int> target;
        double scale;
    } const cases[] = {
        {{12, 12}, {4, 4}, {0, 0, 99, 11}, 1.0},    // edges and centre stretched up
        {{30, 20}, {7, 5}, {0, 0, 15, 9}, 1.0},     // corners scaled down to fit
        {{72, 72}, {10, 10}, {0, 0, 70, 70}, 0.75}, // corners at an odd scale
    };
    for (Case const& c : cases)
        for (NColor const colour : kColours)
        {
            NBitmap source = Solid(c.image, colour);
            NBitmap target = Solid(NVector2DT<int>(c.target.right + 1, c.target.bottom + 1), kBackground);
            NDrawerToNBitmap drawer(&target);
            drawer.StretchBltWithCorners(c.target, source, NRectT<int>(0, 0, c.image.x - 1, c.image.y - 1), c.corner,
                                         NSet<char>(0), NSet<char>(0), NSet<char>(0), 255, NColorOp::AlphaBlend,
                                         c.scale);
            EXPECT_EQ(FirstWrong(target, c.target, Over(colour, kBackground)), "")
                << c.image.x << "x" << c.image.y << " into " << c.target.right + 1 << "x" << c.target.bottom + 1 << " "
                << Text(colour);
        }
}

// Resizing copies, so every byte, alpha included, survives at each filter.
TEST(NStretchSolid, ResizingKeepsEveryByteAtEachFilter)
{
    using namespace stretchsolid;
    for (Ratio const& k : kRatios)
        for (NColor const colour : kColours)
            for (int quality : {0, 1, 2})
            {
                NBitmap b = Solid(k.from, colour);
                b.ChangeSize(k.to, quality);
                ASSERT_EQ(b.GetWidth(), k.to.x);
                ASSERT_EQ(b.GetHeight(), k.to.y);
                EXPECT_EQ(FirstWrong(b, NRectT<int>(0, 0, k.to.x - 1, k.to.y - 1), colour), "")
                    << k.name << " quality " << quality;
            }
}

// The sampler itself: equal neighbours give themselves at every fraction of a cell.
TEST(NStretchSolid, EqualNeighboursSampleToThemselvesAtEveryFraction)
{
    using namespace stretchsolid;
    for (NColor const colour : kColours)
    {
        NBitmap const b = Solid(NVector2DT<int>(3, 3), colour);
        for (int i = 0; i <= 512; ++i)
        {
            float const t = float(i) / 256.0f;
            ASSERT_TRUE(b.GetItemf(t, 2.0f - t) == colour) << t << " gives " << Text(b.GetItemf(t, 2.0f - t));
            ASSERT_TRUE(b.GetItemf(t, 0.5f) == colour) << t;
        }
    }
}
