// Text drawn into masks, bitmaps and drawers, checked against FreeType's glyphs
// (python3-freetype through font_oracle.py) placed at the advances' pen positions:
// the vertical mask, the shadow rule, the software drawer's operations and a glyph
// render that fails.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using namespace texttest;

// The same font and oracle as the layout tests.
class TextDrawingTest : public TextLayoutTest
{
};

// Turns the oracle's horizontal mask with index arithmetic and compares it pixel by pixel with the
// vertical one, so the turn is checked apart from the library's own layout.
TEST_F(TextDrawingTest, VerticalMaskIsTheHorizontalTextTurned)
{
    std::string const text = "Hello";
    NVector2DT<int> const size = font.GetTextSize(NStringT<60>(text.c_str()));
    // These two checks come first because the size serves as the dimensions and the row stride of
    // the reference mask below.
    ASSERT_EQ(size.x, face->Width(text));
    ASSERT_EQ(size.y, face->lineHeight);
    std::vector<int> const horizontal = OracleMask(*face, text, size.x, size.y, 0, 0);
    for (char left : {char(1), char(0)})
    {
        NAlphaMask out;
        font.GetVerticalTextAlphaMask(NStringT<60>(text.c_str()), out, left);
        // Fatal checks, since the loops take their bounds from this mask: a larger one would index
        // past the end of the horizontal reference.
        ASSERT_EQ(out.GetWidth(), size.y);
        ASSERT_EQ(out.GetHeight(), size.x);
        int differing = 0;
        for (int y = 0; y < out.GetHeight(); ++y)
            for (int x = 0; x < out.GetWidth(); ++x)
            {
                // Left: the text reads upwards; right: downwards.
                int const hx = left ? size.x - 1 - y : y, hy = left ? x : size.y - 1 - x;
                // For a text 30 wide, the top row of the left variant reads column 29, the end of
                // the text, and its bottom row reads column 0. The right variant has column 0 in
                // the top row and the lowest text row at x = 0.
                differing += out.At(x, y) != horizontal[size_t(hy) * size.x + hx];
            }
        EXPECT_EQ(differing, 0) << "left " << int(left);
    }
    // An empty text has no line, so even the width, otherwise the line height, is 0.
    NAlphaMask empty;
    font.GetVerticalTextAlphaMask(NStringT<60>(""), empty, 1);
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetHeight(), 0);
}

// Logs the text calls that reach it; may raise from them.
class RecordingDrawer : public NDrawer
{
public:
    // Only this slot is overridden. The inherited AlignedTextOut decides whether a shadow is drawn
    // and calls here for the shadow and the text separately, with the view's origin already added
    // to the rectangle.
    void AlignedTextOutCore(NFont&, NRectT<int> r, NStringT<60> const& text, NSet<char> flags, NColor c,
                            NColorOp::Enum op) override
    {
        calls.push_back(Text(r) + " " + std::to_string(text.GetLength()) + " flags " +
                        std::to_string(int(flags.GetValue())) + " colour " + std::to_string(c.r) + "," +
                        std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) + " op " +
                        std::to_string(int(op)));
        // The call is logged before anything is raised, so a raising call still counts.
        if (raise == 1)
            throw NException(NStringT<60>("test"), NStringT<60>("raised"), 1);
        if (raise == 2)
            throw std::runtime_error("raised");
    }
    std::vector<std::string> calls;
    // 0 raises nothing, 1 an NException, 2 a standard exception.
    int raise = 0;
};

TEST_F(TextDrawingTest, ShadowNeedsItsAlphaAndALineHeightOfEleven)
{
    NFont smallFont;
    LoadFont(smallFont, kDejaVuSans, 8);
    // The two fonts must lie on either side of the limit of eleven, or the line height case would
    // prove nothing.
    ASSERT_EQ(smallFont.processor->lineHeight, 10);
    ASSERT_GE(font.processor->lineHeight, 11);
    NFont none;
    struct Case
    {
        char const* name;
        NFont* font;
        int shadowAlpha;
        NColor color;
        // Expected log in drawing order, the shadow first so that the text covers it; empty when
        // the slot must not be reached.
        std::vector<std::string> calls;
    };
    // The rectangle 0,0,99,19 moved by the view's origin 5,7; the 2 is the length of the text.
    std::string const plain = "5,7,104,26 2 flags 1 colour 10,20,30,200 op 1";
    // The shadow lies one pixel right and down in the inverted colour: 255 - 10 = 245, 255 - 20 =
    // 235, 255 - 30 = 225. Its alpha is the colour's scaled by the shadow's, about 200 * 128 / 255
    // = 100. With a shadow alpha of 1 that product falls below 1, so no shadow is drawn.
    Case const cases[] = {
        {"shadow then text",
         &font,
         128,
         NColor(10, 20, 30, 200),
         {"6,8,105,27 2 flags 1 colour 245,235,225,100 op 1", plain}},
        {"no shadow alpha", &font, 0, NColor(10, 20, 30, 200), {plain}},
        {"line height 10", &smallFont, 128, NColor(10, 20, 30, 200), {plain}},
        {"shadow too faint", &font, 1, NColor(10, 20, 30, 200), {plain}},
        {"transparent colour", &font, 128, NColor(10, 20, 30, 0), {}},
        {"font without processor", &none, 128, NColor(10, 20, 30, 200), {}},
    };
    for (Case const& c : cases)
    {
        RecordingDrawer recorder;
        NDrawer view(&recorder, NVector2DT<int>(5, 7));
        // Set on the view and not on the recorder, because the drawer that receives AlignedTextOut
        // applies the shadow rule.
        view.textShadowAlpha = uint8_t(c.shadowAlpha);
        view.AlignedTextOut(*c.font, NRectT<int>(0, 0, 99, 19), NStringT<60>("Hi"), NSet<char>(1), c.color,
                            NColorOp::AlphaBlend);
        EXPECT_EQ(recorder.calls, c.calls) << c.name;
    }
    // Whatever the slot raises ends the call quietly.
    for (int raise : {1, 2})
    {
        RecordingDrawer recorder;
        recorder.raise = raise;
        EXPECT_NO_THROW(recorder.AlignedTextOut(font, NRectT<int>(0, 0, 9, 9), NStringT<60>("x"), NSet<char>(0),
                                                NColor(1, 2, 3, 255), NColorOp::Copy));
        EXPECT_EQ(recorder.calls.size(), 1u);
    }
    smallFont.Clear();
}

TEST_F(TextDrawingTest, TheSoftwareDrawerDrawsFreeTypeGlyphsAtThePenPositions)
{
    NColor const background(10, 20, 30, 255);
    NBitmap target(NVector2DT<int>(80, 40));
    target.Fill(background);
    NBitmap const untouched(target);
    NDrawerToNBitmap drawer(&target);
    NFont none;
    struct Case
    {
        char const* name;
        NFont* font;
        char const* text;
        NColor color;
        // An int, so that values outside the enumeration can be passed too.
        int op;
    };
    Case const nothing[] = {
        {"empty text", &font, "", NColor(255, 255, 255, 255), NColorOp::AlphaBlend},
        {"alpha 0 with AlphaBlend", &font, "Hello", NColor(255, 255, 255, 0), NColorOp::AlphaBlend},
        {"operation 0", &font, "Hello", NColor(255, 255, 255, 255), 0},
        {"operation 27", &font, "Hello", NColor(255, 255, 255, 255), 27},
        {"font without processor", &none, "Hello", NColor(255, 255, 255, 255), NColorOp::AlphaBlend},
    };
    // All cases share one target: it has to stay equal to the untouched copy from one to the next.
    for (Case const& c : nothing)
    {
        drawer.AlignedTextOutCore(*c.font, NRectT<int>(3, 4, 79, 39), NStringT<60>(c.text), NSet<char>(0), c.color,
                                  NColorOp::Enum(c.op));
        EXPECT_TRUE(SameBitmaps(target, untouched)) << c.name;
    }
    // The glyphs are FreeType's masks, at the pen plus their bearings, through the
    // operation's shape step (the mask transfer does the same with the same coverage).
    std::string const text = "Hi";
    // The mask spans the whole bitmap with the pen origin at 3,4 already in it, which is why the
    // reference transfer below uses the full rectangle and no offset.
    std::vector<int> const coverage = OracleMask(*face, text, 80, 40, 3, 4);
    NAlphaMask expectedMask;
    expectedMask.Create(NVector2DT<int>(80, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            expectedMask.At(x, y) = uint8_t(coverage[size_t(y) * 80 + x]);
    for (int op : {int(NColorOp::AlphaBlend), int(NColorOp::Add), int(NColorOp::Difference)})
    {
        NBitmap expected(untouched);
        NDrawerToNBitmap(&expected).AlphaMask(NRectT<int>(0, 0, 79, 39), expectedMask, NVector2DT<int>(0, 0),
                                              NColor(250, 200, 100, 220), NColorOp::Enum(op));
        NBitmap drawn(untouched);
        NDrawerToNBitmap(&drawn).AlignedTextOut(font, NRectT<int>(3, 4, 79, 39), NStringT<60>(text.c_str()),
                                                NSet<char>(0), NColor(250, 200, 100, 220), NColorOp::Enum(op));
        EXPECT_TRUE(SameBitmaps(drawn, expected)) << "op " << op;
    }
}

// Drawing absorbs a failed allocation while measuring passes it on; neither may leave the failed
// characters marked as done.
TEST_F(TextDrawingTest, AFailingGlyphRenderEndsTheDrawAndIsRetriedLater)
{
    NBitmap reference(NVector2DT<int>(60, 20));
    reference.Fill(NColor(0, 0, 0, 255));
    // Copied before the text is drawn, so the target starts out plain black.
    NBitmap target(reference);
    NDrawerToNBitmap(&reference)
        .AlignedTextOut(font, NRectT<int>(0, 0, 59, 19), NStringT<60>("Hi"), NSet<char>(0), NColor(255, 255, 255, 255),
                        NColorOp::AlphaBlend);
    NFont cold;
    LoadFont(cold, kDejaVuSans, 12);
    {
        zntest::AllocationScope scope;
        zntest::InjectAllocationFailures(1);
        // An exception leaving this call would fail the test. What it leaves in the bitmap is not
        // checked, as the target is filled again before the retry.
        NDrawerToNBitmap(&target).AlignedTextOut(cold, NRectT<int>(0, 0, 59, 19), NStringT<60>("Hi"), NSet<char>(0),
                                                 NColor(255, 255, 255, 255), NColorOp::AlphaBlend);
    }
    {
        zntest::AllocationScope scope;
        zntest::InjectAllocationFailures(1);
        // Two characters not used before in this test, so measuring has to render them and meets
        // the failure.
        EXPECT_THROW(cold.GetTextSize(NStringT<60>("Wz")), std::bad_alloc);
    }
    // The characters that failed are rendered on their next use.
    target.Fill(NColor(0, 0, 0, 255));
    NDrawerToNBitmap(&target).AlignedTextOut(cold, NRectT<int>(0, 0, 59, 19), NStringT<60>("Hi"), NSet<char>(0),
                                             NColor(255, 255, 255, 255), NColorOp::AlphaBlend);
    // Equality with the warm font's drawing shows that both glyphs were rendered after all, not
    // remembered as blank.
    EXPECT_TRUE(SameBitmaps(target, reference));
    EXPECT_EQ(cold.GetTextWidth(NStringT<60>("Wz")), face->Width("Wz"));
    cold.Clear();
}
} // namespace
