#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/graphs/envelopes/NEnvelopeGraphMenu.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
std::string Oracle()
{
    return zntest::SourceDir() + "/tests/gui/graphs/envelopes/curvature_icons_oracle.py";
}

struct Icons
{
    Icons() { NDrawCurvatureIcons(masks); }
    NArray<NAlphaMask, 13, 0> masks;
};

int At(NAlphaMask const& m, int x, int y)
{
    return m.At(x, y);
}
} // namespace

// Every icon against the reference's own rendering of the shape formulas with the additive
// line and disc, within one level per pixel.
TEST(NCurvatureIcons, EqualTheReferenceRendering)
{
    tooltest::ToolResult const ref = tooltest::CaptureTool({tooltest::kPython, Oracle()});
    ASSERT_EQ(ref.status, 0) << ref.output;
    ASSERT_EQ(ref.output.size(), size_t(13 * 48 * 48));
    Icons icons;
    for (int type = 0; type < 13; ++type)
    {
        NAlphaMask const& m = icons.masks[type];
        ASSERT_EQ(m.GetWidth(), 48) << type;
        ASSERT_EQ(m.GetHeight(), 48) << type;
        int drawn = 0;
        for (int i = 0; i < 48 * 48; ++i)
        {
            int const expected = uint8_t(ref.output[size_t(type * 48 * 48 + i)]);
            ASSERT_NEAR(int(m.coverage[i]), expected, 1)
                << "type " << type << " at (" << i % 48 << ", " << i / 48 << ")";
            drawn += m.coverage[i] != 0;
        }
        EXPECT_GT(drawn, 40) << "type " << type << " is nearly empty";
    }
}

// The dot of "Mode 1" sits where f = 0.25 puts it: row trunc(34.5) = 34, so its full
// 3 x 3 core is centred on (24, 34).
TEST(NCurvatureIcons, ModeOneDotIsCentredAt24_34)
{
    Icons icons;
    NAlphaMask const& m = icons.masks[0];
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_EQ(At(m, 24 + dx, 34 + dy), 255) << dx << ", " << dy;
    // The rim rows two above and below the centre carry the disc's edge only.
    EXPECT_GT(At(m, 24, 32), 0);
    EXPECT_GT(At(m, 24, 36), 0);
    EXPECT_EQ(At(m, 21, 34), 0);
}

// "Stairs": four treads of 10.5 pixels at rows 45, 31.14, 17.28 and 3 joined by risers of
// 13.86, 13.86 and 14.28 pixels at columns 13.5, 24 and 34.5; nothing else is drawn.
TEST(NCurvatureIcons, StairsHaveFourTreadsAndThreeRisers)
{
    Icons icons;
    NAlphaMask const& m = icons.masks[8];
    struct Tread
    {
        int row;
        int from, to;
    };
    // Whole columns each tread's walk lands on with full weight.
    Tread const treads[] = {{45, 3, 13}, {31, 14, 23}, {17, 24, 34}, {3, 35, 45}};
    for (Tread const& t : treads)
        for (int x = t.from + 1; x < t.to; ++x)
        {
            // A tread between rows splits its coverage over the two by the fraction.
            int const below = t.row < 47 ? At(m, x, t.row + 1) : 0;
            EXPECT_GE(At(m, x, t.row) + below, 254) << "tread at row " << t.row << ", column " << x;
        }
    struct Riser
    {
        int column; // the riser at column + 0.5 or on it
        double top, bottom;
    };
    Riser const risers[] = {{13, 31.14, 45.0}, {24, 17.28, 31.14}, {34, 3.0, 17.28}};
    EXPECT_NEAR(risers[0].bottom - risers[0].top, 13.86, 1e-9);
    EXPECT_NEAR(risers[1].bottom - risers[1].top, 13.86, 1e-9);
    EXPECT_NEAR(risers[2].bottom - risers[2].top, 14.28, 1e-9);
    for (Riser const& r : risers)
        for (int y = int(r.top) + 2; y < int(r.bottom) - 1; ++y)
            EXPECT_GE(At(m, r.column, y) + At(m, r.column + 1, y), 200) << "riser " << r.column << ", row " << y;
    // Nothing away from the staircase: the area above the first riser and below the last tread.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(At(m, x, y), 0) << x << ", " << y;
    for (int y = 20; y < 48; ++y)
        for (int x = 37; x < 48; ++x)
            EXPECT_EQ(At(m, x, y), 0) << x << ", " << y;
}

// "Pulses" starts and ends with vertical edges at columns 3 and 45.
TEST(NCurvatureIcons, PulsesStartAndEndWithVerticalEdges)
{
    Icons icons;
    NAlphaMask const& m = icons.masks[9];
    for (int y = 4; y < 44; ++y)
    {
        EXPECT_EQ(At(m, 3, y), 255) << y;
        EXPECT_EQ(At(m, 45, y), 255) << y;
    }
}

TEST(NCurvatureIcons, SmoothOneAndTwoAreIdentical)
{
    Icons icons;
    ASSERT_EQ(icons.masks[6].GetSize(), icons.masks[7].GetSize());
    EXPECT_EQ(std::memcmp(icons.masks[6].coverage, icons.masks[7].coverage, 48 * 48), 0);
    // And distinct from every other shape.
    for (int type = 0; type < 13; ++type)
    {
        if (type != 6 && type != 7)
        {
            EXPECT_NE(std::memcmp(icons.masks[6].coverage, icons.masks[type].coverage, 48 * 48), 0) << type;
        }
    }
}
