// The base style's colour rules against the known answers worked by hand: inversion,
// contrast, state alpha, the adjustment away from the background, and the tints.

#include <gtest/gtest.h>

#include "gui/core/NControl.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/widgets/NBarMeter.h"
#include "gui/widgets/NControlValue.h"
#include "gui/widgets/NSelector.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"

namespace
{
::testing::AssertionResult Same(NColor a, NColor b)
{
    // Compares all four channels, alpha included. On a mismatch the channels are cast to int,
    // because an unsigned char would be printed as a character.
    if (a == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(a.r) << "," << int(a.g) << "," << int(a.b) << "," << int(a.a)
                                         << ") vs (" << int(b.r) << "," << int(b.g) << "," << int(b.b) << ","
                                         << int(b.a) << ")";
}

// The value of a colour in the HSV sense, its largest channel.
int ValueOf(NColor c)
{
    return std::max({int(c.r), int(c.g), int(c.b)});
}
} // namespace

// Inversion turns the value v into 255 - v and scales the channels with it, rounding down: orange
// has v = 200, so 55, 100 * 55 / 200 = 27 and 50 * 55 / 200 = 13. Contrast goes to 0 from value
// 128 upwards and to 255 below: dark brown has v = 40, so 20 * 255 / 40 = 127. Black has no ratio
// to keep and becomes white. Alpha stays as it was.
TEST(NBaseStyleColors, InversionAndContrastKnownAnswers)
{
    struct Case
    {
        char const* name;
        NColor in, inverted, contrast;
    } const cases[] = {
        {"orange", {200, 100, 50, 77}, {55, 27, 13, 77}, {0, 0, 0, 77}},
        {"dark brown", {40, 20, 10, 9}, {215, 107, 53, 9}, {255, 127, 63, 9}},
        {"black", {0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}},
        {"white", {255, 255, 255, 3}, {0, 0, 0, 3}, {0, 0, 0, 3}},
        {"value 128", {128, 64, 0, 255}, {127, 63, 0, 255}, {0, 0, 0, 255}},
        {"value 127", {127, 0, 0, 1}, {128, 0, 0, 1}, {255, 0, 0, 1}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Same(NBaseStyle::InvertBrightness(c.in), c.inverted));
        EXPECT_TRUE(Same(NBaseStyle::ContrastColor(c.in), c.contrast));
    }
}

TEST(NBaseStyleColors, StateAlphaMultipliesTheFactorsOfTheStateBits)
{
    NTexturedStyle style;
    style.stateAlpha[0] = 0.5f;  // disabled
    style.stateAlpha[1] = 0.8f;  // focused
    style.stateAlpha[2] = 2.0f;  // highlighted
    style.stateAlpha[3] = 0.25f; // clicked
    // The first factor applies when the Enabled bit is missing, the others when their bit is set,
    // and they multiply: Focused without Enabled gives 200 * 0.5 * 0.8 = 80. Hover would give 400
    // and stops at 255.
    struct Case
    {
        NControlState::Set state;
        uint8_t expected;
    } const cases[] = {
        {NControlState::Enabled, 200},
        {0, 100},
        {NControlState::Enabled | NControlState::Focused, 160},
        {NControlState::Enabled | NControlState::Hover, 255}, // limited
        {NControlState::Focused, 80},
        {NControlState::Enabled | NControlState::Pressed, 50},
    };
    for (Case const& c : cases)
        EXPECT_EQ(style.ApplyStateAlpha(NColor(1, 2, 3, 200), c.state).a, c.expected) << int(c.state);
}

TEST(NBaseStyleColors, GetColorWithoutControlIgnoresStateAndInversion)
{
    NTexturedStyle style;
    style.colorTable[NStdColor::kShape] = NColor(10, 20, 30, 200);
    // The second half of the table, KeywordCount entries further on, holds the colours for
    // inverted controls.
    style.colorTable[NStdColor::KeywordCount + NStdColor::kShape] = NColor(90, 80, 70, 200);
    style.stateAlpha[0] = 0.5f;
    // State 0 means disabled and would halve the alpha, but without a control the factor is not
    // applied, so 200 stays.
    EXPECT_TRUE(Same(style.GetColor(NStdColor::kShape, nullptr, 0), NColor(10, 20, 30, 200)));

    NControl control;
    // The same call with a control does apply the disabled factor: 200 * 0.5 = 100.
    EXPECT_TRUE(Same(style.GetColor(NStdColor::kShape, &control, 0), NColor(10, 20, 30, 100)));
    control.SetA(NControl::kColorInversion, true);
    EXPECT_TRUE(Same(style.GetColor(NStdColor::kShape, &control, NControlState::Enabled), NColor(90, 80, 70, 200)));
    // Both inversions cancel.
    control.SetA(NControl::kPaintColorInversion, true);
    EXPECT_FALSE(style.IsInverted(control, 0));
    EXPECT_TRUE(Same(style.GetColor(NStdColor::kShape, &control, NControlState::Enabled), NColor(10, 20, 30, 200)));
    EXPECT_TRUE(Same(style.GetColor(NStdColor::kShape, nullptr, 0), NColor(10, 20, 30, 200)));
}

// Bright shapes (value 255): the target is 255 for normal controls, 0 for inverted ones.
TEST(NBaseStyleColors, AdjustColorPushesFarColoursToTheTarget)
{
    NTexturedStyle style;
    style.colorTable[NStdColor::kShape] = NColor(255, 255, 255, 255);
    NControl control;
    // A colour is moved when its value lies at least 140 from the target. Normal controls aim at
    // 255, so 115 moves and 116 does not; inverted ones aim at 0, so 60 stays and 200 moves.
    struct Case
    {
        char const* name;
        NColor in;
        bool inverted;
        bool adjusted;
    } const cases[] = {
        {"value 115 is 140 away", {115, 20, 20, 255}, false, true},
        {"value 116 is 139 away", {116, 20, 20, 255}, false, false},
        {"value 60 normal", {60, 30, 0, 255}, false, true},
        {"value 60 inverted stays", {60, 30, 0, 255}, true, false},
        {"value 200 inverted", {200, 100, 100, 255}, true, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        control.SetA(NControl::kColorInversion, c.inverted);
        NColor const out = style.AdjustColor(c.in, &control, NControlState::Enabled);
        if (!c.adjusted)
        {
            EXPECT_TRUE(Same(out, c.in));
            continue;
        }
        unsigned char h, s, v;
        out.GetHSV(h, s, v);
        // A moved colour ends at value 255 for a normal control but at 96, not 0, for an inverted
        // one.
        EXPECT_EQ(ValueOf(out), c.inverted ? 96 : 255);
        // The saturation is held to about half: {60, 30, 0} goes in fully saturated at 255 and
        // must come out at no more than 129.
        EXPECT_LE(int(s), 129); // the conversion's rounding
        EXPECT_EQ(out.a, 255);
    }
}

TEST(NBaseStyleColors, InactiveColorHalvesTheEffectiveFifthColoursAlpha)
{
    NTexturedStyle style;
    // Differs from the effective colour in its channels, so reading the wrong table would show at
    // once.
    style.mainColors[4] = NColor(1, 1, 1, 255);
    // The expected alpha of 128 is half of 255 rounded up.
    style.effectiveMainColors[4] = NColor(10, 20, 30, 255);
    EXPECT_TRUE(Same(style.GetInactiveColor(nullptr), NColor(10, 20, 30, 128)));
}

namespace
{
struct Tints : ::testing::Test
{
    Tints()
        : value(root, NStringT<60>("value")),
          selector(root, NStringT<60>("selector")),
          meter(root, NStringT<60>("meter"))
    {
        // Only the root is given a style; the three children reach it through their parent.
        root.style = &style;
        style.colorTable[NStdColor::kShape] = NColor(100, 100, 100, 200);
        style.metrics[NStyleMetrics::kValueButtonAlpha] = 50;
        style.metrics[NStyleMetrics::kValueButtonColorize] = 0;
        style.effectiveMainColors[0] = NColor(255, 0, 0, 255);
        style.effectiveMainColors[3] = NColor(0, 0, 255, 255);
        // The tints switched off here and in the metrics leave the plain shape as a starting
        // point, and each test turns on just the one it looks at. The casts are needed because a
        // braced list must have one element type.
        for (NControl* c :
             {static_cast<NControl*>(&value), static_cast<NControl*>(&selector), static_cast<NControl*>(&meter)})
            c->colorize.a = 0;
    }
    // The style and the root are declared before the three controls and so outlive them: the
    // controls are built on the root, and the root points to the style.
    NTexturedStyle style;
    NControl root;
    NControlValue value;
    NSelector selector;
    NBarMeter meter;
};
} // namespace

TEST_F(Tints, AlphaZeroKeepsAValueButtonsAlphaAndClearsASelectors)
{
    value.colorizeAlpha = 0;
    selector.colorizeAlpha = 0;
    NColor const shape = value.GetColor(NStdColor::kShape);
    // With a shape alpha of 0 the products below would all be 0 and the checks would prove
    // nothing.
    ASSERT_NE(shape.a, 0) << "the control reaches the style";
    // A colorizeAlpha of 0 means two different things: a value button keeps the shape's alpha,
    // while a selector becomes fully transparent.
    EXPECT_TRUE(Same(style.GetValueButtonColor(value), shape));
    EXPECT_EQ(style.GetSelectorColor(selector).a, 0);
    // Negative: the metric, (50 x a + 50) / 256.
    value.colorizeAlpha = -1;
    selector.colorizeAlpha = -1;
    // For a shape alpha of 200 this is 10050 / 256 = 39.
    EXPECT_EQ(style.GetValueButtonColor(value).a, (50 * shape.a + 50) / 256);
    EXPECT_EQ(style.GetSelectorColor(selector).a, (50 * shape.a + 50) / 256);
    value.colorizeAlpha = 255;
    // Full alpha leaves the shape's unchanged: for 200 it is 51255 / 256 = 200.
    EXPECT_EQ(style.GetValueButtonColor(value).a, (255 * shape.a + 255) / 256);
}

TEST_F(Tints, FullStrengthTintTakesMainColourThreeAtTheShapesValue)
{
    value.colorizeAlpha = 0;
    // The control's own strength takes effect although the metric for it is 0 in this fixture.
    value.colorizeStrength = 255;
    NColor const c = style.GetValueButtonColor(value);
    // Strength 255 of an opaque tint: (255 x 255 + 255) / 256 = 255, the tint replaces.
    // Blue at the raised value, within the integer HSV conversion's rounding.
    EXPECT_EQ(c.b, ValueOf(c));
    EXPECT_LE(c.r, 2);
    EXPECT_LE(c.g, 2);
    EXPECT_GE(ValueOf(c), 64);
    // The tint changes the colour channels only; colorizeAlpha 0 keeps the shape's alpha.
    EXPECT_EQ(c.a, value.GetColor(NStdColor::kShape).a);
}

TEST_F(Tints, BarMeterIsTheShapeUntilColourised)
{
    NColor const shape = meter.GetColor(NStdColor::kShape);
    // No bar meter colourising has been set yet, so the shape's colour must come through
    // untouched.
    EXPECT_TRUE(Same(style.GetBarMeterColor(meter), shape));
    style.metrics[NStyleMetrics::kBarMeterColorize] = 255;
    // Lies below the table shape's value of 100, so the tinted colour is expected at the shape's
    // own value.
    style.metrics[NStyleMetrics::kBarMeterMinLightness] = 32;
    NColor const c = style.GetBarMeterColor(meter);
    // Alpha 255 x 256 / 256: the red tint replaces the colour at its value.
    EXPECT_EQ(c.r, ValueOf(shape));
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, shape.a);
}

TEST(NBaseStyleColors, TintBlendKnownAnswers)
{
    // The tint comes first, the colour under it second, and the result takes the alpha of the
    // second. An opaque tint replaces the colour exactly and one with alpha 0 leaves it exactly as
    // it was.
    EXPECT_TRUE(Same(NBaseStyle::BlendTint(NColor(200, 0, 0, 255), NColor(0, 0, 100, 7)), NColor(200, 0, 0, 7)));
    EXPECT_TRUE(Same(NBaseStyle::BlendTint(NColor(200, 0, 0, 0), NColor(0, 0, 100, 7)), NColor(0, 0, 100, 7)));
    // (200 x 128 + 0) / 256 = 100; (100 x 127) / 256 = 49.
    EXPECT_TRUE(Same(NBaseStyle::BlendTint(NColor(200, 0, 0, 128), NColor(0, 0, 100, 7)), NColor(100, 0, 49, 7)));
}
