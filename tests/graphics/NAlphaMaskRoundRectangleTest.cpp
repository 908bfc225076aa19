#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/NAlphaMask.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
std::string Oracle()
{
    return zntest::SourceDir() + "/tests/graphics/mask_round_rect_oracle.py";
}

struct RoundCase
{
    char const* name;
    int w, h;
    NRectT<int> rect;
    int radius;
    unsigned char value;
    NRectT<int> clip; // (0, 0, -1, -1): the whole mask
};
} // namespace

// The mask's round rectangle against the reference's evaluation of its pixel rule, byte for
// byte: the corner masks of the OpenGL drawer (2r square, radius r - 1), radii the sides
// limit, reversed corners, values below 255 and clip rectangles that cut arcs.
TEST(NAlphaMaskRoundRectangle, EqualsTheReference)
{
    std::vector<RoundCase> cases = {
        {"radius 0 fills every pixel", 5, 4, {1, 1, 3, 2}, 0, 255, {0, 0, -1, -1}},
        {"negative radius fills every pixel", 5, 4, {0, 0, 4, 3}, -3, 255, {0, 0, -1, -1}},
        {"reversed corners", 12, 10, {10, 8, 1, 1}, 3, 255, {0, 0, -1, -1}},
        {"radius limited by the short side", 20, 9, {0, 0, 19, 8}, 100, 255, {0, 0, -1, -1}},
        {"value 127", 16, 16, {2, 3, 13, 12}, 5, 127, {0, 0, -1, -1}},
        {"value 0", 9, 9, {0, 0, 8, 8}, 3, 0, {0, 0, -1, -1}},
        {"clip cuts the left arcs", 16, 16, {0, 0, 15, 15}, 6, 255, {3, 2, 15, 12}},
        {"clip cuts the right arcs", 16, 16, {0, 0, 15, 15}, 6, 200, {0, 4, 11, 15}},
        {"rectangle beyond the mask", 10, 10, {-4, -3, 12, 14}, 5, 255, {0, 0, -1, -1}},
    };
    for (int rho = 1; rho <= 64; rho = rho < 8 ? rho + 1 : rho * 2)
        cases.push_back({"corner mask", 2 * rho, 2 * rho, {0, 0, 2 * rho - 1, 2 * rho - 1}, rho, 255, {0, 0, -1, -1}});
    std::string input;
    for (RoundCase const& c : cases)
    {
        for (int v : {c.w, c.h, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, c.radius, int(c.value)})
            input += std::to_string(v) + " ";
        if (c.clip.right >= c.clip.left)
            for (int v : {c.clip.left, c.clip.top, c.clip.right, c.clip.bottom})
                input += std::to_string(v) + " ";
        input += "\n";
    }
    tooltest::TempFolder folder("zn_mask_round");
    tooltest::WriteText(folder.File("cases"), input);
    tooltest::ToolResult const ref = tooltest::CaptureStdout({tooltest::kPython, Oracle()}, folder.File("cases"));
    ASSERT_EQ(ref.status, 0) << ref.output;
    size_t at = 0;
    int checked = 0;
    for (RoundCase const& c : cases)
    {
        NAlphaMask m;
        m.Create(NVector2DT<int>(c.w, c.h));
        m.Fill(0);
        if (c.clip.right >= c.clip.left)
            m.clipRect = c.clip;
        m.FillRoundRectangle(c.rect, c.radius, NAlphaOp::Set{c.value});
        ASSERT_LE(at + size_t(c.w * c.h), ref.output.size()) << c.name;
        for (int i = 0; i < c.w * c.h; ++i)
            ASSERT_EQ(int(m.coverage[i]), int(uint8_t(ref.output[at + size_t(i)])))
                << c.name << " (" << c.w << " x " << c.h << ", radius " << c.radius << ") at (" << i % c.w << ", "
                << i / c.w << ")";
        at += size_t(c.w * c.h);
        ++checked;
    }
    EXPECT_EQ(at, ref.output.size());
    EXPECT_EQ(checked, 20);
}

// Known values of the rule: the 2 x 2 corner mask of radius 1 is wholly covered (the limit
// makes its radius 0); a 4 x 4 one of radius 2 has its corners at the edge value of (1, 1)
// from an arc centre of radius 1, rint((2 - sqrt 2) x 255) = 149.
TEST(NAlphaMaskRoundRectangle, KnownCornerValues)
{
    NAlphaMask small;
    small.Create(NVector2DT<int>(2, 2));
    small.Fill(0);
    small.FillRoundRectangle(NRectT<int>(0, 0, 1, 1), 1, NAlphaOp::Set{255});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(small.coverage[i], 255) << i;

    NAlphaMask four;
    four.Create(NVector2DT<int>(4, 4));
    four.Fill(0);
    four.FillRoundRectangle(NRectT<int>(0, 0, 3, 3), 2, NAlphaOp::Set{255});
    EXPECT_EQ(four.At(0, 0), 149);
    EXPECT_EQ(four.At(3, 0), 149);
    EXPECT_EQ(four.At(0, 3), 149);
    EXPECT_EQ(four.At(3, 3), 149);
    EXPECT_EQ(four.At(1, 1), 255);
    EXPECT_EQ(four.At(1, 0), 255);
}
