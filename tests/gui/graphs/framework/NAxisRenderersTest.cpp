// The ready-made scales: their ticks (value, text, level) against the known answers of
// each kind, the level scales behind the generalized renderer and the editor settings it
// makes, and a frequency axis labelled through the list renderer in a real font.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/graphs/framework/NAxisRenderers.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/styles/NPlainStyle.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// Converts the tick's text to UTF-8 so that tests can compare it with plain literals. The index
// goes straight into the list, so it has to name an existing tick; callers check the count first,
// or check Find for -1.
std::string Text(NAxisRendererList const& r, int i)
{
    return Utf8(r.list[i]->GetText());
}

// Index of the tick with that text, -1 when there is none.
int Find(NAxisRendererList const& r, std::string const& text)
{
    // Compares whole texts and returns the first match, so "2" finds bar 2 of the musical scale
    // and not "2.1".
    for (int i = 0; i < r.list.GetCount(); ++i)
        if (Text(r, i) == text)
            return i;
    return -1;
}

// What Process needs to measure labels without a window. The drawer is built from the addresses of
// style and bitmap, and members are constructed in declaration order, so it must stay declared
// after both; it is also destroyed before them.
struct Measuring
{
    Measuring() : bitmap(NVector2DT<int>(8, 8)), drawer(nullptr, &style, &bitmap) {}
    NPlainStyle style;
    NBitmap bitmap;
    NDrawerUsingStyle<NDrawerToNBitmap> drawer;
};

using grapheditortest::Rig;

// Every label is a single-line centred text.
void ExpectLabelContents(NAxisRendererList const& r)
{
    for (auto const* item : r.list)
    {
        // A failed ASSERT here leaves only this helper, not the test that called it, which carries
        // on with its own checks.
        ASSERT_NE(item->GetData(), nullptr);
        EXPECT_EQ(int(item->GetFlags().GetValue()), 24);
    }
}
} // namespace

TEST(NAxisRenderers, PercentsFromMinusHundredToHundred)
{
    NAxisRendererPercents r;
    // Both ends get a tick, one per whole percent: 100 - (-100) + 1 = 201.
    r.Initialize(-100, 100, 20);
    ASSERT_EQ(r.list.GetCount(), 201);
    ExpectLabelContents(r);
    for (int k = 0; k <= 200; ++k)
    {
        // Tick k stands for k - 100 percent at k / 200 of the axis: k = 150 is "50%" at 0.75. For
        // the level, 40 divides by 20 and gets 0, 35 only by 5 and gets 1, 37 by neither and gets
        // 2. The test against zero also holds for negative values, whose remainder is 0 or
        // negative.
        int const i = k - 100;
        EXPECT_EQ(Text(r, k), std::to_string(i) + "%");
        EXPECT_DOUBLE_EQ(r.list[k]->value, k / 200.0);
        // Steps of 20 are (5, 1, 1).
        int const level = i % 20 == 0 ? 0 : i % 5 == 0 ? 1 : 2;
        EXPECT_EQ(r.list[k]->level, level) << i;
    }
    // Unipolar: 101 ticks, and a new Initialize replaces every tick.
    r.Initialize(0, 100, 20);
    ASSERT_EQ(r.list.GetCount(), 101);
    // With the minimum at 0 the index equals the percentage, so ticks 40, 45 and 47 show one case
    // of each level.
    EXPECT_EQ(Text(r, 0), "0%");
    EXPECT_EQ(r.list[40]->level, 0);
    EXPECT_EQ(r.list[45]->level, 1);
    EXPECT_EQ(r.list[47]->level, 2);
    // An inverted range yields no ticks and also drops the 101 from the call before.
    r.Initialize(5, 4, 20);
    EXPECT_EQ(r.list.GetCount(), 0);
}

TEST(NAxisRenderers, IntegersAndTheirLevels)
{
    struct Case
    {
        int min, max, n;
        int count;
        // Every third-step tick from min; level by n and its steps.
        int s3;
    };
    // The count is (max - min) / s3 + 1. For 0 to 1000 with n = 500 the third step is 4, which
    // gives 251 ticks; for -14 to 14 it is 7, which gives -14, -7, 0, 7 and 14.
    Case const cases[] = {{0, 10, 1, 11, 1}, {-5, 30, 10, 36, 1}, {0, 1000, 500, 251, 4}, {-14, 14, 14, 5, 7}};
    for (Case const& c : cases)
    {
        NAxisRendererIntegers r;
        r.Initialize(c.min, c.max, c.n);
        ASSERT_EQ(r.list.GetCount(), c.count) << c.n;
        int s1, s2, s3;
        GetNiceSubsteps(c.n, s1, s2, s3);
        // Pins the third step first, because the tick values expected in the loop are built from
        // it.
        ASSERT_EQ(s3, c.s3);
        for (int k = 0; k < c.count; ++k)
        {
            // Ticks are counted from min, but levels follow the value itself. From -5 with n = 10
            // the first tick, -5, is therefore not level 0, while 0, 10, 20 and 30 are.
            int const i = c.min + k * c.s3;
            EXPECT_EQ(Text(r, k), std::to_string(i));
            EXPECT_DOUBLE_EQ(r.list[k]->value, double(i - c.min) / (c.max - c.min));
            // The coarsest step that divides the value wins, so the order of the tests matters.
            // With n = 500 and steps 100, 20 and 4: 500 gets 0, 300 gets 1, 40 gets 2 and 8 gets
            // 3.
            int const level = i % c.n == 0 ? 0 : i % s1 == 0 ? 1 : i % s2 == 0 ? 2 : 3;
            EXPECT_EQ(r.list[k]->level, level) << c.n << " " << i;
        }
    }
    // A one-value range (left to us): its tick stands at 0.
    NAxisRendererIntegers single;
    // With max equal to min, the position formula would be 0 / 0, so this case needs its own
    // answer.
    single.Initialize(7, 7, 1);
    ASSERT_EQ(single.list.GetCount(), 1);
    EXPECT_EQ(single.list[0]->value, 0.0);
    // A span of 0 divides only 0.
    NAxisRendererIntegers zero;
    // An integer remainder by 0 is undefined in C++, so the renderer can't apply its usual level
    // test here. Of the ticks -2 to 2, index 2 is the value 0 and gets level 0; index 1 is -1 and
    // gets level 1.
    zero.Initialize(-2, 2, 0);
    ASSERT_EQ(zero.list.GetCount(), 5);
    EXPECT_EQ(zero.list[2]->level, 0);
    EXPECT_EQ(zero.list[1]->level, 1);
}

// Each number names the cell that begins at its tick. The last tick only closes the final cell, so
// it has a position but no text.
TEST(NAxisRenderers, IntegersLastOneEmptyNameCellsAndEndWithAnEmptyTick)
{
    NAxisRendererIntegersLastOneEmpty r;
    // From 1 to 9 there are 8 cells, each 1 / 8 = 0.125 wide. Cell "3" starts at 0.25, and the
    // ninth tick stands at 1 without a text.
    r.Initialize(1, 9, 1);
    ASSERT_EQ(r.list.GetCount(), 9);
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ(Text(r, k), std::to_string(k + 1));
        EXPECT_DOUBLE_EQ(r.list[k]->value, k * 0.125);
        EXPECT_EQ(r.list[k]->level, 0);
    }
    EXPECT_EQ(Text(r, 8), "");
    EXPECT_EQ(r.list[8]->value, 1.0);
    EXPECT_EQ(r.list[8]->level, 0);
    // Empty or inverted: only the end tick.
    for (int max : {1, 0})
    {
        r.Initialize(1, max, 1);
        ASSERT_EQ(r.list.GetCount(), 1);
        EXPECT_EQ(r.list[0]->value, 1.0);
    }
    // Ten named cells, 0 to 9, and the closing tick.
    r.Initialize(0, 10, 1);
    EXPECT_EQ(r.list.GetCount(), 11);
}

// One tick per whole unit between two bounds that may be fractional. The positions are still
// measured from the exact bounds, so the first tick need not stand at 0.
TEST(NAxisRenderers, VolumedBValuesWithAUnit)
{
    struct Case
    {
        char const* name;
        double min, max;
        int n;
        char const* unit;
        int first, last;
        char const* firstText;
    };
    // Fractional bounds are cut towards zero: -3.7 to 2.9 gives -3 to 2. A range across zero also
    // starts at a multiple of n: -25 with n = 10 becomes -20, which stands at (-20 + 25) / 30 =
    // 1/6. A range that ends below zero keeps -25 as its start.
    Case const cases[] = {
        {"equaliser gain", -24, 24, 6, "dB", -24, 24, "-24 dB"},
        {"level", -80, 0, 10, "dB", -80, 0, "-80 dB"},
        {"loudness", -18, 9, 3, "LU", -18, 9, "-18 LU"},
        {"across zero from -25 starts at -20", -25, 5, 10, "dB", -20, 5, "-20 dB"},
        {"no unit, no space", -3.7, 2.9, 1, "", -3, 2, "-3"},
        {"wholly negative keeps its start", -25, -5, 10, "dB", -25, -5, "-25 dB"},
    };
    for (Case const& c : cases)
    {
        NAxisRendererVolumedBValues r(c.min, c.max, c.n, NStringT<60>(c.unit));
        ASSERT_EQ(r.list.GetCount(), c.last - c.first + 1) << c.name;
        EXPECT_EQ(Text(r, 0), c.firstText) << c.name;
        int s1, s2, s3;
        GetNiceSubsteps(c.n, s1, s2, s3);
        for (int k = 0; k < r.list.GetCount(); ++k)
        {
            int const i = c.first + k;
            EXPECT_DOUBLE_EQ(r.list[k]->value, (i - c.min) / (c.max - c.min)) << c.name;
            // Only two steps count here; a value that neither n nor s1 divides gets level 2.
            int const level = i % c.n == 0 ? 0 : i % s1 == 0 ? 1 : 2;
            EXPECT_EQ(r.list[k]->level, level) << c.name << " " << i;
        }
    }
    // Index 27 is -18 + 27 = 9. Index 3 is -15, a multiple of 3, so level 0; index 4 is -14, so
    // level 1.
    NAxisRendererVolumedBValues loudness(-18, 9, 3, NStringT<60>("LU"));
    EXPECT_EQ(Text(loudness, 27), "9 LU");
    EXPECT_EQ(loudness.list[3]->level, 0);
    EXPECT_EQ(loudness.list[4]->level, 1);
    // An empty range (within 1e-10), non-finite bounds: no ticks.
    loudness.Initialize(1.0, 1.0 + 1e-11, 3, NStringT<60>("LU"));
    EXPECT_EQ(loudness.list.GetCount(), 0);
    loudness.Initialize(NAN, 1.0, 3, NStringT<60>("LU"));
    EXPECT_EQ(loudness.list.GetCount(), 0);
    // Across zero with a span of 0 (it would divide by zero): the start stays.
    loudness.Initialize(-2.5, 2.0, 0, NStringT<60>());
    ASSERT_EQ(loudness.list.GetCount(), 5);
    EXPECT_EQ(Text(loudness, 0), "-2");
}

// Every whole dB on the square root of the amplitude: -6 dB at sqrt(10^-0.3).
TEST(NAxisRenderers, VolumedBOnASquareRootScale)
{
    // The argument is the top of the axis in dB. The "silence" tick at 0 comes first, then -120 to
    // 0 dB, so a whole dB value is found at index dB + 121.
    NAxisRendererVolumedB r(0);
    ASSERT_EQ(r.list.GetCount(), 1 + 121);
    ExpectLabelContents(r);
    EXPECT_EQ(Text(r, 0), "silence");
    EXPECT_EQ(r.list[0]->value, 0.0);
    int const minus6 = Find(r, "-6 dB"), minus3 = Find(r, "-3 dB");
    ASSERT_GE(minus6, 0);
    ASSERT_GE(minus3, 0);
    // The amplitude of -6 dB is 10^(-6/20) = 10^-0.3, and its square root, 10^-0.15, is about
    // 0.708. In general the position is 10^(dB/40).
    EXPECT_NEAR(r.list[minus6]->value, std::sqrt(std::pow(10.0, -0.3)), 1e-12);
    EXPECT_NEAR(r.list[minus6]->value, 0.708, 5e-4);
    EXPECT_EQ(r.list[minus6]->level, 0);
    EXPECT_NEAR(r.list[minus3]->value, 0.841, 5e-4);
    EXPECT_EQ(r.list[minus3]->level, 1);
    EXPECT_EQ(Text(r, 1), "-120 dB");
    EXPECT_EQ(Text(r, 121), "0 dB");
    EXPECT_DOUBLE_EQ(r.list[121]->value, 1.0);
    for (int dB = -120; dB <= 0; ++dB)
    {
        auto const& item = *r.list[dB + 121];
        // Multiples of 6 dB get level 0, the other multiples of 3 get level 1: -12 gets 0, -9 gets
        // 1 and -10 gets 2.
        int const level = dB % 6 == 0 ? 0 : dB % 3 == 0 ? 1 : 2;
        EXPECT_EQ(item.level, level) << dB;
        EXPECT_NEAR(item.value, std::pow(10.0, dB / 40.0), 1e-12) << dB;
    }
    // The axis end above full scale: every tick moves down, the top one is at 1.
    NAxisRendererVolumedB plus(6);
    EXPECT_EQ(Text(plus, plus.list.GetCount() - 1), "6 dB");
    EXPECT_NEAR(plus.list[Find(plus, "0 dB")]->value, std::pow(10.0, -6.0 / 40.0), 1e-12);
    // The dB ticks start at -120, so an axis that ends below that keeps only "silence".
    NAxisRendererVolumedB below(-121);
    ASSERT_EQ(below.list.GetCount(), 1);
    EXPECT_EQ(Text(below, 0), "silence");
}

// Here the position is the amplitude itself, 10^(dB/20), without the square root: -6 dB stands
// near 0.501 instead of 0.708. The lowest dB tick is -90, which puts a value at index dB + 91.
TEST(NAxisRenderers, VolumedBLinearLevelsBy24dB)
{
    NAxisRendererVolumedBLinear r(0);
    ASSERT_EQ(r.list.GetCount(), 1 + 91);
    EXPECT_EQ(Text(r, 0), "silence");
    for (int dB = -90; dB <= 0; ++dB)
    {
        auto const& item = *r.list[dB + 91];
        EXPECT_EQ(Text(r, dB + 91), std::to_string(dB) + " dB");
        EXPECT_NEAR(item.value, std::pow(10.0, dB / 20.0), 1e-12);
        // Integer division groups the ticks in bands of 24 dB below the top: 0 to -23 is level 0,
        // -24 to -47 is level 1, and -90 gives 90 / 24 = 3.
        EXPECT_EQ(item.level, -dB / 24) << dB;
    }
    EXPECT_EQ(r.list[Find(r, "-23 dB")]->level, 0);
    EXPECT_EQ(r.list[Find(r, "-24 dB")]->level, 1);
    EXPECT_EQ(r.list[Find(r, "-90 dB")]->level, 3);
    // The level counts from the axis end.
    NAxisRendererVolumedBLinear high(30);
    EXPECT_EQ(high.list[Find(high, "0 dB")]->level, 1);
    EXPECT_EQ(high.list[Find(high, "-90 dB")]->level, 5);
    NAxisRendererVolumedBLinear none(-91);
    EXPECT_EQ(none.list.GetCount(), 1);
}

// The table: four decades of half steps and the top of the audio range, 77 rows.
TEST(NAxisRenderers, TheFrequencyTableFollowsItsRule)
{
    // Four decades of 18 rows and 5 more make 77. The row counter runs on from the decades into
    // the top rows, so the order is checked as well.
    ASSERT_EQ(NAxisRendererFrequencyLn::kRowCount, 77);
    int row = 0;
    for (int d : {1, 10, 100, 1000})
        for (int h = 2; h <= 19; ++h, ++row)
        {
            auto const& r = NAxisRendererFrequencyLn::Rows[row];
            // h counts half steps, so h = 3 in the decade of 100 is 150. It stops at 19 (9.5)
            // because 20 would repeat the first row of the next decade.
            double const f = d * h / 2.0;
            EXPECT_EQ(r.frequency, f);
            int const m = h / 2;
            // Odd h is a half step and gets level 2. Among the whole multiples, 1, 2 and 5 get
            // level 0 and the rest level 1: 500 gets 0, 300 gets 1, 350 gets 2.
            int const level = h % 2 != 0 ? 2 : (m == 1 || m == 2 || m == 5) ? 0 : 1;
            EXPECT_EQ(r.level, level) << f;
            // The format %g drops trailing zeros, which gives "1.5", "20" and, from 1000 up, "1k"
            // and "9.5k".
            char text[16];
            if (f < 1000)
                std::snprintf(text, sizeof text, "%g", f);
            else
                std::snprintf(text, sizeof text, "%gk", f / 1000);
            EXPECT_STREQ(r.text, text);
        }
    struct Top
    {
        double f;
        int level;
        char const* text;
    };
    for (Top const t :
         {Top{10000, 0, "10k"}, Top{12000, 2, "12k"}, Top{15000, 2, "15k"}, Top{18000, 2, "18k"}, Top{20000, 0, "20k"}})
    {
        auto const& r = NAxisRendererFrequencyLn::Rows[row++];
        EXPECT_EQ(r.frequency, t.f);
        EXPECT_EQ(r.level, t.level);
        EXPECT_STREQ(r.text, t.text);
    }
    // Strictly rising, so no frequency appears twice.
    for (int i = 1; i < 77; ++i)
        EXPECT_LT(NAxisRendererFrequencyLn::Rows[i - 1].frequency, NAxisRendererFrequencyLn::Rows[i].frequency);
}

TEST(NAxisRenderers, FrequencyLnFrom20To20k)
{
    NAxisRendererFrequencyLn r(20, 20000);
    // "15" and the rows below it are skipped.
    EXPECT_EQ(Text(r, 0), "20");
    EXPECT_EQ(Text(r, r.list.GetCount() - 1), "20k");
    EXPECT_EQ(Find(r, "15"), -1);
    // The 20 rows left out are the 18 of the first decade, then 10 and 15.
    EXPECT_EQ(r.list.GetCount(), 77 - 20);
    struct Expect
    {
        char const* text;
        double value;
    };
    // The position is ln(f / 20) / ln(20000 / 20). 200 is one of three decades above the start and
    // stands at 1/3.
    for (Expect const e : {Expect{"20", 0.0}, Expect{"200", 1.0 / 3}, Expect{"2k", 2.0 / 3}, Expect{"20k", 1.0}})
    {
        int const i = Find(r, e.text);
        ASSERT_GE(i, 0) << e.text;
        EXPECT_NEAR(r.list[i]->value, e.value, 1e-12) << e.text;
        EXPECT_EQ(r.list[i]->level, 0);
    }
    EXPECT_NEAR(r.list[Find(r, "1k")]->value, std::log(50.0) / std::log(1000.0), 1e-12);
    // Bounds are compared with the rounded row frequencies: 1.5 counts as 2.
    NAxisRendererFrequencyLn low(2, 3);
    ASSERT_EQ(low.list.GetCount(), 4);
    EXPECT_EQ(Text(low, 0), "1.5");
    EXPECT_EQ(Text(low, 3), "3");
    // No row in range, or no logarithmic start: no ticks. One frequency: one tick at 0.
    EXPECT_EQ(NAxisRendererFrequencyLn(21000, 30000).list.GetCount(), 0);
    // The logarithm of 0 is not finite, so no position could be worked out from this start.
    EXPECT_EQ(NAxisRendererFrequencyLn(0, 20000).list.GetCount(), 0);
    // Equal bounds make the logarithmic span 0, so the usual division has no answer.
    NAxisRendererFrequencyLn one(1000, 1000);
    ASSERT_EQ(one.list.GetCount(), 1);
    EXPECT_EQ(one.list[0]->value, 0.0);
}

// Whole milliseconds: the steps of GetNiceSubsteps(500) = (100, 20, 4).
TEST(NAxisRenderers, TimeMSInWholeMilliseconds)
{
    NAxisRendererTimeMS r;
    // The arguments are seconds: start, end, step and the last tick wanted, here so large that it
    // sets no limit. The ticks are 4 ms apart, 2000 / 4 + 1 = 501.
    r.Initialize(0, 2, 0.5, 1.7e308);
    ASSERT_EQ(r.list.GetCount(), 501);
    for (int k = 0; k <= 500; ++k)
    {
        int const t = 4 * k;
        EXPECT_DOUBLE_EQ(r.list[k]->value, t / 2000.0);
        int const level = t % 500 == 0 ? 0 : t % 100 == 0 ? 1 : t % 20 == 0 ? 2 : 3;
        EXPECT_EQ(r.list[k]->level, level) << t;
    }
    // Whole seconds are written with a space and "s", other times in milliseconds without a space.
    EXPECT_EQ(Text(r, 0), "0 s");
    EXPECT_EQ(Text(r, 1), "4ms");
    EXPECT_EQ(Text(r, 125), "500ms");
    EXPECT_EQ(Text(r, 250), "1 s");
    EXPECT_EQ(Text(r, 500), "2 s");

    // Above 10 s the texts show seconds without milliseconds.
    r.Initialize(0, 20, 5, 1.7e308);
    EXPECT_EQ(Find(r, "1200ms"), -1);
    int const i = Find(r, "1,2");
    ASSERT_GE(i, 0);
    EXPECT_DOUBLE_EQ(r.list[i]->value, 1200.0 / 20000.0);
    EXPECT_EQ(r.list[i]->level, 2);

    // A last tick before max: values over the span up to it.
    r.Initialize(0, 2, 0.5, 1.0);
    ASSERT_EQ(r.list.GetCount(), 251);
    EXPECT_DOUBLE_EQ(r.list[250]->value, 1.0);
    // A last tick before min: nothing; a last tick at min: one tick at 0 (it would divide
    // by zero).
    r.Initialize(1, 2, 0.5, 0.5);
    EXPECT_EQ(r.list.GetCount(), 0);
    r.Initialize(1, 2, 0.5, 1.0);
    ASSERT_EQ(r.list.GetCount(), 1);
    EXPECT_EQ(r.list[0]->value, 0.0);
    // An empty range: nothing.
    r.Initialize(2, 2, 0.5, 1.7e308);
    EXPECT_EQ(r.list.GetCount(), 0);
}

// A step that is not whole milliseconds takes the plain loop: every step at level 0.
TEST(NAxisRenderers, TimeMSInFractionsOfAMillisecond)
{
    NAxisRendererTimeMS r;
    // Half a millisecond over 2 ms gives 5 ticks, 0.25 apart. The positions are compared with a
    // tolerance because these decimal fractions are not exact in binary.
    r.Initialize(0, 0.002, 0.0005, 1.7e308);
    ASSERT_EQ(r.list.GetCount(), 5);
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_NEAR(r.list[k]->value, k * 0.25, 1e-12);
        EXPECT_EQ(r.list[k]->level, 0);
    }
    EXPECT_EQ(Text(r, 0), "0 s");
    EXPECT_EQ(Text(r, 2), "1ms");
    EXPECT_EQ(Text(r, 4), "2ms");
    // A step that does not advance would never end.
    r.Initialize(0, 0.002, -0.0005, 1.7e308);
    EXPECT_EQ(r.list.GetCount(), 0);
    r.Initialize(0, 0.002, NAN, 1.7e308);
    EXPECT_EQ(r.list.GetCount(), 0);
}

TEST(NAxisRenderers, MusicalFourBarsOfFourBeats)
{
    // The constructor alone fills this scale: 16 beats and a closing tick without text.
    NAxisRendererMusical r;
    ASSERT_EQ(r.list.GetCount(), 17);
    ExpectLabelContents(r);
    for (int bar = 1; bar <= 4; ++bar)
        for (int beat = 1; beat <= 4; ++beat)
        {
            // k counts beats from 0: bar 3, beat 2 is k = 9, text "3.2", at 9 / 16 = 0.5625. The
            // first beat of a bar shows only the bar number and gets level 0.
            int const k = (bar - 1) * 4 + beat - 1;
            EXPECT_EQ(Text(r, k), beat == 1 ? std::to_string(bar) : std::to_string(bar) + "." + std::to_string(beat));
            EXPECT_DOUBLE_EQ(r.list[k]->value, k * 0.0625);
            EXPECT_EQ(r.list[k]->level, beat == 1 ? 0 : 1);
        }
    EXPECT_EQ(r.list[Find(r, "2")]->value, 0.25);
    EXPECT_EQ(r.list[Find(r, "4.4")]->value, 0.9375);
    EXPECT_EQ(Text(r, 16), "");
    EXPECT_EQ(r.list[16]->value, 1.0);
}

// The type chooses one of nine scales, kept at index type - 1 and built when first asked for. A
// type outside 1 to 9 makes Process return false and leaves the result empty.
TEST(NAxisRenderers, LevelGeneralizedForwardsToItsScales)
{
    Measuring m;
    NAxisRendererLevelGeneralized g;
    EXPECT_EQ(g.type, 0);
    NAxisRenderer::Params params;
    NRectT<int> const strip(0, 0, 30, 300);
    for (int type : {0, 10, -1})
    {
        g.type = type;
        NAxisRenderer::Result result;
        EXPECT_FALSE(g.Process(m.drawer, strip, NOrientation::Vertical, result, params, 0.0, 1.0, NStdFont::Enum(3)));
        EXPECT_EQ(result.items.GetCount(), 0);
        EXPECT_EQ(result.lines.GetCount(), 0);
    }
    for (auto* scale : g.scales)
        EXPECT_EQ(scale, nullptr) << "nothing built for the types outside 1 to 9";

    // Each type's scale: its first and last labels and the count.
    struct Case
    {
        int type;
        int count;
        char const* first;
        char const* last;
    };
    Case const cases[] = {
        {1, 101, "0%", "100%"},     {2, 201, "-100%", "100%"},  {3, 122, "silence", "0 dB"},
        {4, 97, "-48 dB", "48 dB"}, {5, 81, "-80 dB", "0 dB"},  {6, 41, "-40 dB", "0 dB"},
        {7, 28, "-18 LU", "9 LU"},  {8, 55, "-36 LU", "18 LU"}, {9, 82, "-54 LU", "27 LU"},
    };
    for (Case const& c : cases)
    {
        g.type = c.type;
        NAxisRenderer::Result result;
        EXPECT_TRUE(g.Process(m.drawer, strip, NOrientation::Vertical, result, params, 0.0, 1.0, NStdFont::Enum(3)));
        NAxisRendererList* const scale = g.scales[c.type - 1];
        ASSERT_NE(scale, nullptr);
        EXPECT_EQ(scale->list.GetCount(), c.count) << c.type;
        EXPECT_EQ(Text(*scale, 0), c.first) << c.type;
        EXPECT_EQ(Text(*scale, c.count - 1), c.last) << c.type;
        // The result is the scale's own.
        NAxisRenderer::Result direct;
        // Running the chosen scale directly with the same arguments must give the same label
        // positions, which shows that the forwarding changes nothing.
        scale->Process(m.drawer, strip, NOrientation::Vertical, direct, params, 0.0, 1.0, NStdFont::Enum(3));
        ASSERT_EQ(result.items.GetCount(), direct.items.GetCount());
        for (int i = 0; i < result.items.GetCount(); ++i)
            EXPECT_EQ(result.items[i]->position, direct.items[i]->position);
        // Built once and kept.
        EXPECT_EQ(g.GetScale(c.type), scale);
    }
}

// UpdateEditor sets the labels option, renderer, range and unit callback of one axis together: 0
// for Y, 1 for Y2. The other axis must stay as it was.
TEST(NAxisRenderers, LevelGeneralizedSetsUpTheEditorAxis)
{
    struct Case
    {
        int type;
        NGraphEditor::UnitCallback callback;
        double min, max;
    };
    // The ranges are in editor values, not label values: types 1 to 3 use fractions, so "100%" is
    // 1, while types 4 to 9 use the dB or LU numbers shown on the labels.
    Case const cases[] = {
        {1, &NGraphEditor::PercentsUnitNameCallback, 0, 1},    {2, &NGraphEditor::PercentsUnitNameCallback, -1, 1},
        {3, &NGraphEditor::VolumeUnitNameCallback, 0, 1},      {4, &NGraphEditor::GainUnitNameCallback, -48, 48},
        {5, &NGraphEditor::GainUnitNameCallback, -80, 0},      {6, &NGraphEditor::GainUnitNameCallback, -40, 0},
        {7, &NGraphEditor::VolumeLUUnitNameCallback, -18, 9},  {8, &NGraphEditor::VolumeLUUnitNameCallback, -36, 18},
        {9, &NGraphEditor::VolumeLUUnitNameCallback, -54, 27},
    };
    for (Case const& c : cases)
        for (char axis : {char(0), char(1)})
        {
            // A new editor for each combination, so settings from an earlier type or axis can't
            // satisfy the checks.
            Rig rig;
            NGraphEditor& e = rig.editor;
            // Both options start cleared, so the one found set afterwards was set by UpdateEditor.
            e.SetOption(NGraphEditor::kShowUnitsY | NGraphEditor::kShowUnitsY2, false);
            NAxisRendererLevelGeneralized g;
            g.type = c.type;
            g.UpdateEditor(e, axis);
            if (axis == 0)
            {
                EXPECT_TRUE(e.HasOption(NGraphEditor::kShowUnitsY));
                EXPECT_FALSE(e.HasOption(NGraphEditor::kShowUnitsY2));
                EXPECT_EQ(e.AxisRendererY, &g);
                EXPECT_EQ(e.AxisRendererY2, nullptr);
                EXPECT_EQ(e.RangeMinY, c.min);
                EXPECT_EQ(e.RangeMaxY, c.max);
                EXPECT_EQ(e.YUnitCallback, c.callback) << c.type;
            }
            else
            {
                EXPECT_TRUE(e.HasOption(NGraphEditor::kShowUnitsY2));
                EXPECT_FALSE(e.HasOption(NGraphEditor::kShowUnitsY));
                EXPECT_EQ(e.AxisRendererY2, &g);
                EXPECT_EQ(e.AxisRendererY, nullptr);
                EXPECT_EQ(e.RangeMinY2, c.min);
                EXPECT_EQ(e.RangeMaxY2, c.max);
                EXPECT_EQ(e.Y2UnitCallback, c.callback) << c.type;
                EXPECT_EQ(e.RangeMinY, 0.0);
            }
        }
    // Type 0 only hides the axis's labels.
    Rig rig;
    NGraphEditor& e = rig.editor;
    // Both options start set this time, so that clearing one can be told from leaving the other
    // alone. The renderer, still of type 0, is not installed and the range keeps its 1.0.
    e.SetOption(NGraphEditor::kShowUnitsY | NGraphEditor::kShowUnitsY2, true);
    NAxisRendererLevelGeneralized g;
    g.UpdateEditor(e, 1);
    EXPECT_FALSE(e.HasOption(NGraphEditor::kShowUnitsY2));
    EXPECT_TRUE(e.HasOption(NGraphEditor::kShowUnitsY));
    EXPECT_EQ(e.AxisRendererY2, nullptr);
    EXPECT_EQ(e.RangeMaxY2, 1.0);
    g.UpdateEditor(e, 0);
    EXPECT_FALSE(e.HasOption(NGraphEditor::kShowUnitsY));

    // A null unit callback gives the percent texts.
    e.SetYUnitCallback(&NGraphEditor::GainUnitNameCallback);
    e.SetYUnitCallback(nullptr);
    EXPECT_EQ(e.YUnitCallback, &NGraphEditor::PercentsUnitNameCallback);
    e.SetY2UnitCallback(nullptr);
    EXPECT_EQ(e.Y2UnitCallback, &NGraphEditor::PercentsUnitNameCallback);
}

// The equaliser's axis across a 640-pixel field: the level-0 frequencies compete, and
// "20", "200", "2k" and "20k" stand at 0, 1/3, 2/3 and 1 of it.
TEST(NAxisRenderers, AFrequencyAxisLabelledInARealFont)
{
    Measuring m;
    NAxisRendererFrequencyLn r(20, 20000);
    NAxisRenderer::Result result;
    NAxisRenderer::Params params;
    // Both edges belong to the strip: 41 to 680 is 640 pixels, but the distance between the end
    // positions is 639. So "200" stands at 41 + 213 = 254 and "2k" at 41 + 426 = 467.
    NRectT<int> const strip(41, 300, 680, 315);
    ASSERT_TRUE(r.Process(m.drawer, strip, NOrientation::Horizontal, result, params, 0.0, 1.0, NStdFont::Enum(3)));
    std::vector<std::string> labels;
    for (auto const* item : result.items)
        labels.push_back(Utf8(item->GetText()));
    EXPECT_EQ(labels, (std::vector<std::string>{"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}));
    auto at = [&](char const* text) {
        for (auto const* item : result.items)
            if (Utf8(item->GetText()) == text)
                return item->position;
        // A label that was not placed gives -1, far from any expected position, so the comparison
        // fails instead of passing unnoticed.
        return -1.0;
    };
    EXPECT_NEAR(at("20"), 41.0, 1e-9);
    EXPECT_NEAR(at("200"), 41.0 + 639.0 / 3, 1e-9);
    EXPECT_NEAR(at("2k"), 41.0 + 639.0 * 2 / 3, 1e-9);
    EXPECT_NEAR(at("20k"), 680.0, 1e-9);
    // No two labels closer than the spacing, and all inside the strip.
    for (int i = 1; i < result.items.GetCount(); ++i)
        EXPECT_GE(result.items[i]->rect.left - result.items[i - 1]->rect.right - 1, params.spacing - 1);
    // The end labels are moved inwards to fit: "20" still has its position at 41, yet its
    // rectangle starts there instead of being centred on it. "20k" ends at 680 in the same way.
    EXPECT_EQ(result.items[0]->rect.left, 41);
    EXPECT_EQ(result.items[result.items.GetCount() - 1]->rect.right, 680);
    // The level-1 frequencies are the grid lines.
    EXPECT_EQ(result.lines.GetCount(), 18);
}
