// The list renderer: which ticks get labels at which window, where labels and lines
// land in pixels (a vertical axis flipped), collisions, the return value, and the nested
// tick spacings. Labels are measured in the plain style's Roboto.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NContentPainter.h"
#include "gui/graphs/framework/NAxisRenderer.h"
#include "gui/styles/NPlainStyle.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
struct Tick
{
    double value;
    char const* text;
    char level;
};

// A software drawer answering fonts from the plain style.
struct Measuring
{
    Measuring() : bitmap(NVector2DT<int>(8, 8)), drawer(nullptr, &style, &bitmap) {}

    // The label's extent along an axis, as the renderer measures it.
    int Size(char const* text, bool horizontal, int font = 3)
    {
        NContent c(NStringT<60>(text), NSet<char>(char(24)));
        c.Modify().font = NStdFont::Enum(font);
        int w = 0, h = 0;
        NContentPainter::GetSize(c, drawer, w, h);
        return horizontal ? w : h;
    }

    NPlainStyle style;
    NBitmap bitmap;
    NDrawerUsingStyle<NDrawerToNBitmap> drawer;
};

void Fill(NAxisRendererList& r, std::vector<Tick> const& ticks)
{
    r.Clear();
    for (Tick const& t : ticks)
        r.list.Add(
            new NAxisRendererList::ListItem(t.value, NContent(NStringT<60>(t.text), NSet<char>(char(24))), t.level));
}

std::vector<std::string> Labels(NAxisRenderer::Result const& result)
{
    std::vector<std::string> texts;
    for (auto const* item : result.items)
        texts.push_back(Utf8(item->GetText()));
    return texts;
}

std::vector<double> LineValues(NAxisRenderer::Result const& result)
{
    std::vector<double> values;
    for (auto const& line : result.lines)
        values.push_back(line.value);
    return values;
}

constexpr NOrientation::Enum kH = NOrientation::Horizontal;
constexpr NOrientation::Enum kV = NOrientation::Vertical;
} // namespace

// Nested spacings: the fixed answers, the divisor list and its fall-backs.
TEST(NAxisRenderer, NiceSubstepsOfEverySpanTheKindsUse)
{
    struct Case
    {
        int n, first, second, third;
    };
    Case const cases[] = {
        {9, 1, 1, 1},    {10, 2, 1, 1},   {11, 11, 11, 11}, {12, 2, 1, 1},    {14, 7, 7, 7},     {20, 5, 1, 1},
        {25, 5, 1, 1},   {30, 6, 1, 1},   {45, 9, 1, 1},    {50, 10, 2, 1},   {60, 20, 5, 1},    {72, 12, 2, 1},
        {100, 20, 5, 1}, {120, 24, 4, 1}, {180, 60, 10, 2}, {360, 72, 12, 2}, {500, 100, 20, 4}, {1000, 200, 40, 8},
        {1, 1, 1, 1},    {0, 1, 1, 1},    {-20, 1, 1, 1},   {49, 49, 49, 49}, {22, 11, 11, 11},  {40, 8, 1, 1},
    };
    for (Case const& c : cases)
    {
        int a = -7, b = -7, d = -7;
        GetNiceSubsteps(c.n, a, b, d);
        EXPECT_EQ(a, c.first) << c.n;
        EXPECT_EQ(b, c.second) << c.n;
        EXPECT_EQ(d, c.third) << c.n;
        // Each divides the one before, the first divides n.
        if (c.n >= 10)
        {
            EXPECT_EQ(c.n % a, 0) << c.n;
            EXPECT_EQ(a % b, 0) << c.n;
            EXPECT_EQ(b % d, 0) << c.n;
        }
    }
}

TEST(NAxisRenderer, AnEmptyListGivesFalseAndLeavesTheResult)
{
    Measuring m;
    NAxisRendererList r;
    NAxisRenderer::Result result;
    NAxisRenderer::Params params;
    EXPECT_FALSE(r.Process(m.drawer, NRectT<int>(0, 0, 99, 9), kH, result, params, 0.0, 1.0, NStdFont::Enum(3)));
    EXPECT_EQ(result.items.GetCount(), 0);
    EXPECT_EQ(result.lines.GetCount(), 0);
    EXPECT_EQ(result.lines.GetCapacity(), 0);
}

// On a strip from 10 to 110 the relative place 0 lies at the bottom and 1 at the top.
TEST(NAxisRenderer, AVerticalAxisIsFlippedIntoItsStrip)
{
    Measuring m;
    NAxisRendererList r;
    Fill(r, {{0.0, "a", 0}, {0.25, "b", 0}, {1.0, "c", 0}});
    NAxisRenderer::Result result;
    NAxisRenderer::Params params;
    params.drawLabels = false;
    NRectT<int> const strip(3, 10, 40, 110);
    ASSERT_TRUE(r.Process(m.drawer, strip, kV, result, params, 0.0, 1.0, NStdFont::Enum(3)));
    ASSERT_EQ(result.items.GetCount(), 3);
    EXPECT_DOUBLE_EQ(result.items[0]->position, 110.0);
    EXPECT_DOUBLE_EQ(result.items[1]->position, 85.0);
    EXPECT_DOUBLE_EQ(result.items[2]->position, 10.0);
    EXPECT_DOUBLE_EQ(result.items[1]->relative, 0.25);
    EXPECT_DOUBLE_EQ(result.items[1]->value, 0.25);
    // A label of no extent covers [25, 24] along the axis, flipped.
    NRectT<int> const b = result.items[1]->rect;
    EXPECT_EQ(b.left, 3);
    EXPECT_EQ(b.right, 40);
    EXPECT_EQ(b.top, 110 - 24);
    EXPECT_EQ(b.bottom, 110 - 25);
    EXPECT_EQ(result.items[1]->size, 0);

    // Measured, the first label starts at the bottom and the last ends at the top.
    NAxisRenderer::Result measured;
    params.drawLabels = true;
    ASSERT_TRUE(r.Process(m.drawer, strip, kV, measured, params, 0.0, 1.0, NStdFont::Enum(3)));
    int const h = m.Size("a", false);
    ASSERT_GT(h, 0);
    EXPECT_EQ(measured.items[0]->size, h);
    EXPECT_EQ(measured.items[0]->rect.bottom, 110);
    EXPECT_EQ(measured.items[0]->rect.top, 110 - h + 1);
    EXPECT_EQ(measured.items[2]->rect.top, 10);
    EXPECT_EQ(measured.items[2]->rect.bottom, 10 + h - 1);
}

TEST(NAxisRenderer, OneEntryStartsAtItsTickTwoAreAlignedToTheEnds)
{
    Measuring m;
    NAxisRendererList r;
    NAxisRenderer::Params params;
    NRectT<int> const strip(20, 5, 219, 25);
    Fill(r, {{0.5, "mid", 0}});
    NAxisRenderer::Result one;
    r.Process(m.drawer, strip, kH, one, params, 0.0, 1.0, NStdFont::Enum(3));
    ASSERT_EQ(one.items.GetCount(), 1);
    int const w = m.Size("mid", true);
    // 20 + 199 * 0.5 = 119.5.
    EXPECT_EQ(one.items[0]->rect.left, 119);
    EXPECT_EQ(one.items[0]->rect.right, 119 + w - 1);
    EXPECT_EQ(one.items[0]->rect.top, 5);
    EXPECT_EQ(one.items[0]->rect.bottom, 25);

    Fill(r, {{0.0, "low", 3}, {1.0, "high", 3}});
    NAxisRenderer::Result two;
    EXPECT_TRUE(r.Process(m.drawer, strip, kH, two, params, 0.0, 1.0, NStdFont::Enum(3)));
    ASSERT_EQ(two.items.GetCount(), 2);
    EXPECT_EQ(Labels(two), (std::vector<std::string>{"low", "high"}));
    EXPECT_EQ(two.lines.GetCount(), 0);
    // Level 3 in the whole window: labelled, but never measured, so of no extent.
    EXPECT_EQ(two.items[0]->rect.left, 20);
    EXPECT_EQ(two.items[1]->rect.right, 219);
    EXPECT_EQ(two.items[0]->size, 0);

    // Zoomed in far enough they are measured, and the sizes stay for a later whole view.
    NAxisRenderer::Result zoomed, whole;
    r.Process(m.drawer, strip, kH, zoomed, params, 0.0, 0.05, NStdFont::Enum(3));
    EXPECT_EQ(zoomed.items[0]->size, m.Size("low", true));
    r.Process(m.drawer, strip, kH, whole, params, 0.0, 1.0, NStdFont::Enum(3));
    EXPECT_EQ(whole.items[0]->size, m.Size("low", true));
    EXPECT_EQ(whole.items[1]->rect.left, 219 - m.Size("high", true) + 1);
    EXPECT_EQ(whole.items[1]->rect.right, 219);
}

// Which levels compete for labels and which show as lines, by window width.
TEST(NAxisRenderer, TheWindowWidthSetsTheLevelsThatCompete)
{
    struct Case
    {
        double max;
        int detail;
    };
    Case const cases[] = {{1.0, 0}, {0.6, 0}, {0.5, 1}, {0.3, 1}, {0.25, 2}, {0.2, 2}, {0.1, 3}, {0.05, 3}};
    Measuring m;
    for (Case const& c : cases)
    {
        double const w = c.max;
        NAxisRendererList r;
        // Ticks of levels 0 to 4 far apart inside the window; no label extent, so only the
        // levels decide.
        Fill(r, {{0.0, "s", 0},
                 {w * 0.2, "l0", 0},
                 {w * 0.35, "l1", 1},
                 {w * 0.5, "l2", 2},
                 {w * 0.65, "l3", 3},
                 {w * 0.8, "l4", 4},
                 {w, "e", 0}});
        NAxisRenderer::Result result;
        NAxisRenderer::Params params;
        params.drawLabels = false;
        EXPECT_TRUE(r.Process(m.drawer, NRectT<int>(0, 0, 999, 10), kH, result, params, 0.0, w, NStdFont::Enum(3)));
        std::vector<std::string> expected{"s"};
        for (int level = 0; level <= c.detail; ++level)
            expected.push_back("l" + std::to_string(level));
        expected.push_back("e");
        EXPECT_EQ(Labels(result), expected) << w;
        ASSERT_EQ(result.lines.GetCount(), 1) << w;
        EXPECT_DOUBLE_EQ(result.lines[0].value, w * (0.2 + 0.15 * (c.detail + 1))) << w;
        // Every label in ascending order along the axis.
        for (int i = 1; i < result.items.GetCount(); ++i)
            EXPECT_LT(result.items[i - 1]->position, result.items[i]->position) << w;
    }
}

// With the whole axis shown the inside check is off: a finer tick beyond 1 still gives a
// line, at its pixel beyond the strip; any other window drops it.
TEST(NAxisRenderer, TheWholeAxisDrawsLinesOfFinerTicksEvenOutsideIt)
{
    Measuring m;
    NAxisRendererList r;
    Fill(r, {{0.0, "0", 0}, {0.5, "half", 0}, {0.25, "q", 1}, {1.5, "far", 1}, {-0.25, "neg", 1}, {1.0, "1", 0}});
    NAxisRenderer::Params params;
    NRectT<int> const strip(10, 0, 410, 12);
    NAxisRenderer::Result whole;
    ASSERT_TRUE(r.Process(m.drawer, strip, kH, whole, params, 0.0, 1.0, NStdFont::Enum(3)));
    EXPECT_EQ(Labels(whole), (std::vector<std::string>{"0", "half", "1"}));
    ASSERT_EQ(LineValues(whole), (std::vector<double>{0.25, 1.5, -0.25}));
    EXPECT_DOUBLE_EQ(whole.lines[0].position, 110.0);
    EXPECT_DOUBLE_EQ(whole.lines[1].position, 610.0);
    EXPECT_DOUBLE_EQ(whole.lines[2].position, -90.0);

    NAxisRenderer::Result almost;
    r.Process(m.drawer, strip, kH, almost, params, 0.0, 0.999, NStdFont::Enum(3));
    EXPECT_EQ(LineValues(almost), (std::vector<double>{0.25}));
    EXPECT_DOUBLE_EQ(almost.lines[0].position, 10.0 + 0.25 / 0.999 * 400.0);

    // Vertical: lines counted from the bottom.
    NAxisRenderer::Result vertical;
    r.Process(m.drawer, NRectT<int>(0, 10, 30, 110), kV, vertical, params, 0.0, 1.0, NStdFont::Enum(3));
    EXPECT_DOUBLE_EQ(vertical.lines[0].position, 110.0 - 25.0);
}

// Two middle labels that would come too close: the coarser level keeps its label wherever
// it stands in the list; at equal level the earlier entry does. The loser is a line.
TEST(NAxisRenderer, CollidingMiddleLabelsKeepTheCoarserLevel)
{
    struct Case
    {
        char const* name;
        char levelA, levelB;
        char const* winner;
        double lineValue;
    };
    Case const cases[] = {
        {"the later, coarser entry wins", 2, 1, "BBBB", 0.05},
        {"the earlier, coarser entry wins", 1, 2, "AAAA", 0.052},
        {"equal levels: the earlier entry", 1, 1, "AAAA", 0.052},
    };
    Measuring m;
    NRectT<int> const strip(0, 0, 399, 15);
    for (Case const& c : cases)
    {
        NAxisRendererList r;
        Fill(r, {{0.0, "s", 0}, {0.05, "AAAA", c.levelA}, {0.052, "BBBB", c.levelB}, {0.1, "e", 0}});
        NAxisRenderer::Result result;
        NAxisRenderer::Params params;
        // Window 0..0.1: every level competes; the ticks stand 8 pixels apart.
        r.Process(m.drawer, strip, kH, result, params, 0.0, 0.1, NStdFont::Enum(3));
        EXPECT_EQ(Labels(result), (std::vector<std::string>{"s", c.winner, "e"})) << c.name;
        EXPECT_EQ(LineValues(result), (std::vector<double>{c.lineValue})) << c.name;
        // The winner is centred on its tick.
        NAxisRenderer::Item const& label = *result.items[1];
        int const size = m.Size(c.winner, true);
        EXPECT_EQ(label.size, size);
        EXPECT_EQ(label.rect.left, int(label.position) - size / 2) << c.name;
        EXPECT_EQ(label.rect.right, label.rect.left + size - 1) << c.name;
    }
}

// A middle label also yields to the first and last labels, which are placed before any
// middle one, and the gap counts the spacing on both sides.
TEST(NAxisRenderer, AMiddleLabelNeedsTheSpacingBesideTheEndLabels)
{
    Measuring m;
    int const ws = m.Size("start", true);
    int const wm = m.Size("m", true);
    NRectT<int> const strip(0, 0, 1000, 15);
    NAxisRenderer::Params params;
    params.spacing = 4;
    // The middle label's left edge relative to the end of "start": spacing - 1 collides,
    // spacing fits.
    for (int gap : {3, 4})
    {
        int const a = ws - 1 + gap;
        double const value = (a + wm / 2 + 0.5) / 1000.0;
        NAxisRendererList r;
        Fill(r, {{0.0, "start", 0}, {value, "m", 0}, {1.0, "end", 0}});
        NAxisRenderer::Result result;
        r.Process(m.drawer, strip, kH, result, params, 0.0, 1.0, NStdFont::Enum(3));
        ASSERT_EQ(int(result.items.GetCount()), gap == 4 ? 3 : 2) << gap;
        if (gap == 4)
            EXPECT_EQ(result.items[1]->rect.left, ws + 3);
        else
            EXPECT_EQ(LineValues(result).size(), 1u);
    }
}

// Without labels a visible tick collides when its pixel lies less than spacing - 1 from a
// placed neighbour's, and otherwise gets a label of size 0. The last label ends at its
// tick and so covers [1001, 1000]: toward it one pixel less is enough.
TEST(NAxisRenderer, WithoutLabelsOnlyThePixelDistanceCounts)
{
    Measuring m;
    NAxisRenderer::Params params;
    params.drawLabels = false;
    params.spacing = 4;
    struct Case
    {
        int pixel;
        bool labelled;
    };
    for (Case const c :
         {Case{1, false}, Case{2, false}, Case{3, true}, Case{997, true}, Case{998, true}, Case{999, false}})
    {
        NAxisRendererList r;
        Fill(r, {{0.0, "s", 0}, {(c.pixel + 0.5) / 1000.0, "m", 0}, {1.0, "e", 0}});
        NAxisRenderer::Result result;
        r.Process(m.drawer, NRectT<int>(0, 0, 1000, 9), kH, result, params, 0.0, 1.0, NStdFont::Enum(3));
        EXPECT_EQ(result.items.GetCount() == 3, c.labelled) << c.pixel;
        for (auto const* item : result.items)
            EXPECT_EQ(item->size, 0);
    }
}

// A middle tick beyond the strip gives neither a label nor a line, and the next level's
// ticks give lines only inside the window.
TEST(NAxisRenderer, TicksOutsideTheWindowGiveNothing)
{
    Measuring m;
    NAxisRendererList r;
    Fill(r, {{0.0, "s", 0}, {0.2, "out", 0}, {0.3, "outfine", 2}, {0.75, "in", 0}, {0.8, "infine", 2}, {1.0, "e", 0}});
    NAxisRenderer::Result result;
    NAxisRenderer::Params params;
    // Window 0.5..1: detail level 1.
    r.Process(m.drawer, NRectT<int>(0, 0, 499, 12), kH, result, params, 0.5, 1.0, NStdFont::Enum(3));
    // The first entry is in the result although it lies left of the strip.
    EXPECT_EQ(Labels(result), (std::vector<std::string>{"s", "in", "e"}));
    EXPECT_LT(result.items[0]->rect.right, 0);
    EXPECT_EQ(LineValues(result), (std::vector<double>{0.8}));
    EXPECT_DOUBLE_EQ(result.lines[0].position, 0.6 * 499.0);

    // A label just left of the window reaches into the strip and collides: it is counted
    // but, lying before the window, gives no line either.
    Fill(r, {{0.0, "s", 0}, {0.505, "near", 0}, {0.499, "edge", 0}, {1.0, "e", 0}});
    NAxisRenderer::Result edge;
    r.Process(m.drawer, NRectT<int>(0, 0, 499, 12), kH, edge, params, 0.5, 1.0, NStdFont::Enum(3));
    EXPECT_EQ(Labels(edge), (std::vector<std::string>{"s", "near", "e"}));
    EXPECT_EQ(edge.lines.GetCount(), 0);
}

// True for a window of 0.2 or more even without a middle label; narrower, only when more
// than three labels (placed or not) were visible.
TEST(NAxisRenderer, TheResultSaysWhetherTheLabelsDescribeTheAxis)
{
    Measuring m;
    NAxisRenderer::Params params;
    NRectT<int> const strip(0, 0, 299, 12);
    struct Case
    {
        double min, max;
        int middles;
        bool expected;
    };
    Case const cases[] = {
        {0.0, 1.0, 0, true},  {0.25, 0.45, 0, true}, {0.5, 0.6, 0, false},
        {0.5, 0.6, 1, false}, {0.5, 0.6, 2, true},   {0.5, 0.6, 3, true},
    };
    for (Case const& c : cases)
    {
        NAxisRendererList r;
        std::vector<Tick> ticks{{c.min, "s", 0}};
        // Colliding middles still count as visible.
        for (int i = 0; i < c.middles; ++i)
            ticks.push_back({c.min + (c.max - c.min) * (0.5 + 0.001 * i), "middle", 0});
        ticks.push_back({c.max, "e", 0});
        Fill(r, ticks);
        NAxisRenderer::Result result;
        EXPECT_EQ(r.Process(m.drawer, strip, kH, result, params, c.min, c.max, NStdFont::Enum(3)), c.expected)
            << c.min << ".." << c.max << " with " << c.middles;
    }
}

// The font passed is set on every measured label's content (copied first when shared);
// -1 keeps each label's own.
TEST(NAxisRenderer, AFontIsSetOnTheMeasuredContents)
{
    Measuring m;
    NAxisRendererList r;
    NContent shared(NStringT<60>("shared"), NSet<char>(char(24)));
    r.Add(0.0, shared);
    r.Add(1.0, shared);
    NAxisRenderer::Result result;
    NAxisRenderer::Params params;
    r.Process(m.drawer, NRectT<int>(0, 0, 499, 12), kH, result, params, 0.0, 1.0, NStdFont::Enum(4));
    EXPECT_EQ(int(r.list[0]->GetData()->font), 4);
    EXPECT_EQ(int(shared.GetData()->font), -1) << "the caller's content is not changed";
    EXPECT_EQ(result.items[0]->size, m.Size("shared", true, 4));
    EXPECT_GT(m.Size("shared", true, 4), m.Size("shared", true, 3));

    r.list[1]->Modify().font = NStdFont::Enum(3);
    NAxisRenderer::Result own;
    r.Process(m.drawer, NRectT<int>(0, 0, 499, 12), kH, own, params, 0.0, 1.0, NStdFont::Enum(-1));
    EXPECT_EQ(int(r.list[1]->GetData()->font), 3);
    EXPECT_EQ(own.items[1]->size, m.Size("shared", true, 3));
}

// Lines take the next power of two of their count; Add gives level 0; Clear empties.
TEST(NAxisRenderer, LinesAreSizedToAPowerOfTwoAndClearEmpties)
{
    Measuring m;
    NAxisRendererList r;
    r.Add(0.0, NContent("a", NSet<char>(char(24))));
    for (int i = 1; i <= 5; ++i)
        r.list.Add(new NAxisRendererList::ListItem(i / 6.0, NContent("x", NSet<char>(char(24))), 1));
    r.Add(1.0, NContent("b", NSet<char>(char(24))));
    EXPECT_EQ(r.list[0]->level, 0);
    EXPECT_EQ(r.list[6]->level, 0);
    NAxisRenderer::Result result;
    NAxisRenderer::Params params;
    r.Process(m.drawer, NRectT<int>(0, 0, 599, 12), kH, result, params, 0.0, 1.0, NStdFont::Enum(3));
    EXPECT_EQ(result.lines.GetCount(), 5);
    EXPECT_EQ(result.lines.GetCapacity(), 8);
    r.Clear();
    EXPECT_EQ(r.list.GetCount(), 0);
    EXPECT_EQ(r.list.GetCapacity(), 0);
    NAxisRenderer::Result none;
    EXPECT_FALSE(r.Process(m.drawer, NRectT<int>(0, 0, 599, 12), kH, none, params, 0.0, 1.0, NStdFont::Enum(3)));
}

// An empty or inverted window has no pixel scale (it would divide by zero): false and
// nothing touched. A very deep zoom keeps every pixel inside the int range.
TEST(NAxisRenderer, ADegenerateWindowIsRefusedAndADeepZoomStaysInRange)
{
    Measuring m;
    NAxisRendererList r;
    Fill(r, {{0.0, "s", 0}, {0.5, "m", 0}, {1.0, "e", 0}});
    NAxisRenderer::Params params;
    for (auto const& window : std::vector<std::pair<double, double>>{{0.3, 0.3}, {0.6, 0.2}, {0.0, 1e-300}})
    {
        NAxisRenderer::Result result;
        EXPECT_FALSE(r.Process(m.drawer, NRectT<int>(0, 0, 99, 9), kH, result, params, window.first, window.second,
                               NStdFont::Enum(3)));
        EXPECT_EQ(result.items.GetCount(), 0);
        EXPECT_EQ(result.lines.GetCount(), 0);
    }
    NAxisRenderer::Result deep;
    EXPECT_FALSE(
        r.Process(m.drawer, NRectT<int>(0, 0, 999, 9), kH, deep, params, 0.5 - 1e-9, 0.5 + 1e-9, NStdFont::Enum(3)));
    ASSERT_EQ(deep.items.GetCount(), 3);
    EXPECT_LT(deep.items[0]->rect.right, 0);
    EXPECT_GT(deep.items[2]->rect.left, 999);
    EXPECT_EQ(Utf8(deep.items[1]->GetText()), "m");
}

// Sizes are kept between calls, but a label whose text changed in place, a new font or
// another style's font object is measured again.
TEST(NAxisRenderer, KeptLabelSizesFollowTheirTextAndFont)
{
    Measuring m;
    NAxisRendererList r;
    Fill(r, {{0.0, "a", 0}, {0.5, "mid", 0}, {1.0, "b", 0}});
    NRectT<int> const strip(0, 0, 499, 12);
    NAxisRenderer::Params params;
    auto sizeOfMiddle = [&](NDrawer& drawer, int font) {
        NAxisRenderer::Result result;
        r.Process(drawer, strip, NOrientation::Horizontal, result, params, 0.0, 1.0, NStdFont::Enum(font));
        return result.items[1]->size;
    };
    EXPECT_EQ(sizeOfMiddle(m.drawer, 3), m.Size("mid", true, 3));
    EXPECT_EQ(sizeOfMiddle(m.drawer, 3), m.Size("mid", true, 3));
    // The only handle changes its own data: same block, new text.
    ASSERT_EQ(r.list[1]->GetShareCount(), 1);
    NContentData const* const before = r.list[1]->GetData();
    r.list[1]->Modify().text = NStringT<60>("a much longer middle");
    ASSERT_EQ(r.list[1]->GetData(), before);
    EXPECT_EQ(sizeOfMiddle(m.drawer, 3), m.Size("a much longer middle", true, 3));
    EXPECT_EQ(sizeOfMiddle(m.drawer, 4), m.Size("a much longer middle", true, 4));
    // Another style: its own font objects.
    Measuring other;
    EXPECT_EQ(sizeOfMiddle(other.drawer, 4), other.Size("a much longer middle", true, 4));
    // A vertical axis reads the kept height.
    NAxisRenderer::Result vertical;
    r.Process(m.drawer, NRectT<int>(0, 0, 30, 499), NOrientation::Vertical, vertical, params, 0.0, 1.0,
              NStdFont::Enum(4));
    EXPECT_EQ(vertical.items[1]->size, m.Size("a much longer middle", false, 4));
}

// The neighbours of a tick that lies before or after every placed label (a list not in
// ascending order) are the first two or the last two placed labels: such a tick collides
// and shows as a line.
TEST(NAxisRenderer, ATickBeyondThePlacedLabelsTakesTheOuterPair)
{
    Measuring m;
    NAxisRenderer::Params params;
    NRectT<int> const strip(0, 0, 999, 12);
    struct Case
    {
        char const* name;
        std::vector<Tick> ticks;
        double line;
    };
    Case const cases[] = {
        {"after the last label", {{0.0, "s", 0}, {0.9, "m", 0}, {0.5, "e", 0}}, 0.9},
        {"before the first label", {{0.5, "s", 0}, {0.2, "m", 0}, {1.0, "e", 0}}, 0.2},
    };
    for (Case const& c : cases)
    {
        NAxisRendererList r;
        Fill(r, c.ticks);
        NAxisRenderer::Result result;
        r.Process(m.drawer, strip, kH, result, params, 0.0, 1.0, NStdFont::Enum(3));
        EXPECT_EQ(Labels(result).size(), 2u) << c.name;
        EXPECT_EQ(LineValues(result), (std::vector<double>{c.line})) << c.name;
        // Still in ascending order of position.
        EXPECT_LT(result.items[0]->position, result.items[1]->position) << c.name;
    }
}
