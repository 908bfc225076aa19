// The frequency areas overlay of an equaliser's editor: rows stretched over the height and
// inverted, the outline and label colour by fill alpha and luminance, the label's wrapping,
// inactive items, the zoom, a span of no rows (used to divide by zero), and the golden
// picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='NAreasGraph.*Golden*'
// which rewrites tests/gui/graphs/modules/pictures/areas_overlay.png; look at it before committing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "gui/graphs/modules/NAreasGraphT.h"
#include "params/values/NValueTime.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Areas = NAreasGraphT<NValueFrequencyLog>;

// The software drawer with a real font, recording what the overlay asks of it.
class AreasDrawer : public grapheditortest::TestDrawer
{
public:
    struct Box
    {
        NRectT<int> r;
        NColor c;
    };
    struct Text
    {
        NRectT<int> r;
        std::string text;
        NColor c;
        char alignment;
    };
    explicit AreasDrawer(NBitmap* picture) : TestDrawer(picture, true) {}
    void FillRectangle(NRectT<int> r, NColor color, NColorOp::Enum op) override
    {
        fills.push_back({r, color});
        TestDrawer::FillRectangle(r, color, op);
    }
    void Rectangle(NRectT<int> r, NColor color, NColorOp::Enum op) override
    {
        outlines.push_back({r, color});
        TestDrawer::Rectangle(r, color, op);
    }
    void AlignedTextOutCore(NFont& f, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment, NColor color,
                            NColorOp::Enum op) override
    {
        std::string s;
        for (int i = 0; i < text.GetLength(); ++i)
            s += char(text.GetCharacter(i));
        texts.push_back({r, s, color, char(alignment.bits)});
        TestDrawer::AlignedTextOutCore(f, r, text, alignment, color, op);
    }
    std::vector<Box> fills, outlines;
    std::vector<Text> texts;
};

// An overlay over a 600 x 300 field at the picture's corner; no zoom.
struct Scene
{
    Scene() : rig(NRectT<int>(0, 0, 600, 300)), picture(NVector2DT<int>(601, 301)), drawer(&picture), overlay(areas)
    {
        picture.Fill(NColor(0, 0, 0, 255));
        drawer.SetClipRect(NRectT<int>(0, 0, 600, 300));
        // The store leaves the new-item defaults; these tests lay out their own.
        areas.MaximizeRows = false;
    }
    NFrequencyAreas::Item& Add(std::string const& name, double minLog, double maxLog, int row, int height = 1,
                               NColor color = NColor(255, 0, 0, 100))
    {
        auto item = std::make_unique<NFrequencyAreas::Item>();
        names.push_back(std::make_unique<std::string>(name));
        item->name = NStringT<60>(const_cast<char*>(names.back()->c_str()));
        item->Min = minLog;
        item->Max = maxLog;
        item->Row = row;
        item->Height = height;
        item->color = color;
        areas.items.push_back(std::move(item));
        return *areas.items.back();
    }
    void Paint() { overlay.Paint(rig.editor, drawer); }

    grapheditortest::Rig rig;
    NBitmap picture;
    AreasDrawer drawer;
    NFrequencyAreas areas;
    Areas overlay;
    std::vector<std::unique_ptr<std::string>> names;
};

// x of 100 Hz and 1 kHz in a 600-pixel field: trunc(600 (f - log10 20) / 3).
constexpr int kX100 = 139;
constexpr int kX1000 = 339;

struct RowCase
{
    char const* name;
    bool maximize, invert, fromTop;
    // Expected top and bottom of the items in rows 0, 1 and 2.
    int rows[3][2];
};

class NAreasGraphRows : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(NAreasGraphRows, RowsTakeTheirPlace)
{
    RowCase const& c = GetParam();
    Scene s;
    for (int row = 0; row < 3; ++row)
        s.Add("A", 2.0, 3.0, row);
    s.areas.MaximizeRows = c.maximize;
    s.areas.InvertRows = c.invert;
    s.areas.FromTop = c.fromTop;
    s.Paint();
    ASSERT_EQ(s.drawer.fills.size(), 3u);
    for (int row = 0; row < 3; ++row)
    {
        SCOPED_TRACE(row);
        NRectT<int> const r = s.drawer.fills[size_t(row)].r;
        EXPECT_EQ(r.left, kX100);
        EXPECT_EQ(r.right, kX1000);
        EXPECT_EQ(r.top, c.rows[row][0]);
        EXPECT_EQ(r.bottom, c.rows[row][1]);
        EXPECT_EQ(s.drawer.outlines[size_t(row)].r.top, r.top);
        EXPECT_EQ(s.drawer.outlines[size_t(row)].r.bottom, r.bottom);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NAreasGraphRows,
                         ::testing::Values(
                             // A third of the height each, row 0 at the bottom.
                             RowCase{"Maximized", true, false, false, {{200, 300}, {100, 200}, {0, 100}}},
                             // Inverted, row 0 in the top third.
                             RowCase{"MaximizedInverted", true, true, false, {{0, 100}, {100, 200}, {200, 300}}},
                             RowCase{"MaximizedFromTop", true, false, true, {{0, 100}, {100, 200}, {200, 300}}},
                             RowCase{"MaximizedInvertedFromTop", true, true, true, {{200, 300}, {100, 200}, {0, 100}}},
                             // RowHeight 20 standard pixels from the bottom edge.
                             RowCase{"Plain", false, false, false, {{280, 300}, {260, 280}, {240, 260}}},
                             RowCase{"PlainFromTop", false, false, true, {{0, 20}, {20, 40}, {40, 60}}},
                             RowCase{"PlainInverted", false, true, false, {{240, 260}, {260, 280}, {280, 300}}}),
                         [](auto const& p) { return std::string(p.param.name); });

struct ColorCase
{
    char const* name;
    double alpha, borderAlpha;
    NColor item;
    NColor fill, outline, label;
};

class NAreasGraphColors : public ::testing::TestWithParam<ColorCase>
{
};

// The drawer's style colour (shape) is 10, 10, 200.
TEST_P(NAreasGraphColors, OutlineAndLabelFollowFillAndLuminance)
{
    ColorCase const& c = GetParam();
    Scene s;
    s.Add("Band", 2.0, 3.0, 0, 1, c.item);
    s.areas.Alpha = c.alpha;
    s.areas.BorderAlpha = c.borderAlpha;
    s.Paint();
    ASSERT_EQ(s.drawer.fills.size(), 1u);
    ASSERT_EQ(s.drawer.outlines.size(), 1u);
    ASSERT_EQ(s.drawer.texts.size(), 1u);
    EXPECT_EQ(s.drawer.fills[0].c, c.fill);
    EXPECT_EQ(s.drawer.outlines[0].c, c.outline);
    EXPECT_EQ(s.drawer.texts[0].c, c.label);
    EXPECT_EQ(s.drawer.texts[0].alignment, 9);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NAreasGraphColors,
    ::testing::Values(ColorCase{"LightOpaque", 1.0, 1.0, NColor(255, 255, 0, 255), NColor(255, 255, 0, 255),
                                NColor(0, 0, 0, 255), NColor(0, 0, 0, 255)},
                      ColorCase{"DarkOpaque", 1.0, 1.0, NColor(0, 0, 128, 255), NColor(0, 0, 128, 255),
                                NColor(255, 255, 255, 255), NColor(255, 255, 255, 255)},
                      ColorCase{"LightTranslucent", 1.0, 1.0, NColor(255, 255, 0, 100), NColor(255, 255, 0, 100),
                                NColor(10, 10, 200, 255), NColor(10, 10, 200, 255)},
                      // The default Alpha 0.5 never reaches fill alpha 128: always the style colour.
                      ColorCase{"DefaultAlpha", 0.5, 1.0, NColor(255, 255, 0, 255), NColor(255, 255, 0, 127),
                                NColor(10, 10, 200, 255), NColor(10, 10, 200, 255)},
                      // BorderAlpha scales the outline, never the label.
                      ColorCase{"HalfBorder", 1.0, 0.5, NColor(255, 255, 0, 255), NColor(255, 255, 0, 255),
                                NColor(0, 0, 0, 127), NColor(0, 0, 0, 255)}),
    [](auto const& p) { return std::string(p.param.name); });

// Columns of the field's bottom rows (inside the label's rectangle) where the label's white
// ink shows over the black ground.
std::vector<int> InkColumns(NBitmap& picture, int top, int bottom)
{
    std::vector<int> columns;
    for (int x = 0; x < picture.GetWidth(); ++x)
        for (int y = top; y <= bottom; ++y)
            if (picture.Pixel(x, y).g > 128)
            {
                columns.push_back(x);
                break;
            }
    return columns;
}

struct LabelCase
{
    char const* name;
    char const* text;
    // The band 10 ^ minLog .. 10 ^ maxLog.
    double minLog, maxLog;
    char const* drawn;
    // The text rectangle spans the band widened by 999 on each side (else shrunk by 1).
    bool overflows;
};

class NAreasGraphLabels : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P(NAreasGraphLabels, WrapsOrOverflowsCentred)
{
    LabelCase const& c = GetParam();
    Scene s;
    s.drawer.shape = NColor(255, 255, 255, 255);
    s.areas.RowHeight = 60;
    // A dark fill: the label is the style colour, white.
    s.Add(c.text, c.minLog, c.maxLog, 0, 1, NColor(40, 0, 0, 255));
    s.Paint();
    ASSERT_EQ(s.drawer.texts.size(), 1u);
    NRectT<int> const band = s.drawer.fills[0].r;
    auto const& t = s.drawer.texts[0];
    EXPECT_EQ(t.text, c.drawn);
    if (c.overflows)
        EXPECT_EQ(t.r, NRectT<int>(band.left - 999, band.top + 1, band.right + 999, band.bottom - 1));
    else
        EXPECT_EQ(t.r, NRectT<int>(band.left + 1, band.top + 1, band.right - 1, band.bottom - 1));
    // In the picture the ink is centred on the band, across its edges where it overflows.
    std::vector<int> const ink = InkColumns(s.picture, band.top + 1, band.bottom - 1);
    ASSERT_FALSE(ink.empty());
    double const inkCentre = 0.5 * (ink.front() + ink.back());
    EXPECT_NEAR(inkCentre, 0.5 * (band.left + band.right), 2.0);
    if (c.overflows)
    {
        EXPECT_LT(ink.front(), band.left);
        EXPECT_GT(ink.back(), band.right);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NAreasGraphLabels,
                         ::testing::Values(
                             // About 10 pixels wide: 1000 .. 1080 Hz.
                             LabelCase{"OneWordWiderThanBand", "Kickdrum", 3.0, 3.0334, "Kickdrum", true},
                             LabelCase{"FirstWordTooWide", "Kickdrum low", 3.0, 3.0334, "Kickdrum\nlow", true},
                             LabelCase{"FirstWordFits", "Kick low", 2.0, 3.0, "Kick low", false}),
                         [](auto const& p) { return std::string(p.param.name); });

// An inactive item is not drawn and does not count for the rows, but its display row is
// still rewritten.
TEST(NAreasGraph, InactiveItemsNeitherDrawnNorCounted)
{
    Scene s;
    auto& off = s.Add("Off", 2.0, 3.0, 0, 5);
    off.check = 0;
    s.Add("Low", 2.0, 3.0, 2);
    s.Add("High", 2.0, 3.0, 3);
    s.areas.MaximizeRows = true;
    s.Paint();
    ASSERT_EQ(s.drawer.fills.size(), 2u);
    EXPECT_EQ(s.drawer.fills[0].r.top, 150);
    EXPECT_EQ(s.drawer.fills[0].r.bottom, 300);
    EXPECT_EQ(s.drawer.fills[1].r.top, 0);
    EXPECT_EQ(s.drawer.fills[1].r.bottom, 150);
    EXPECT_EQ(off.displayRow, -2);
    // Nothing active: nothing at all.
    for (auto& item : s.areas.items)
        item->check = 0;
    s.drawer.fills.clear();
    s.Paint();
    EXPECT_TRUE(s.drawer.fills.empty());
}

// "MaximizeRows" over active items of no rows used to divide by zero; nothing is drawn.
TEST(NAreasGraph, MaximizedSpanOfNoRowsDrawsNothing)
{
    for (int height : {0, -2})
    {
        SCOPED_TRACE(height);
        Scene s;
        s.Add("Flat", 2.0, 3.0, 1, height);
        s.areas.MaximizeRows = true;
        s.Paint();
        EXPECT_TRUE(s.drawer.fills.empty());
        EXPECT_TRUE(s.drawer.outlines.empty());
        EXPECT_TRUE(s.drawer.texts.empty());
        // Without the stretch the item draws in its (empty) rows.
        s.areas.MaximizeRows = false;
        s.Paint();
        EXPECT_EQ(s.drawer.fills.size(), 1u);
    }
}

// The x edges follow the editor's view window; a new item (440 .. 440 Hz) has zero width;
// the row height goes through the drawer's conversion.
TEST(NAreasGraph, EdgesFollowTheViewAndTheScale)
{
    Scene s;
    s.Add("A", 2.0, 3.0, 0);
    auto fresh = std::make_unique<NFrequencyAreas::Item>();
    s.areas.items.push_back(std::move(fresh));
    s.rig.editor.ViewMinX.Get() = 0.5;
    s.drawer.scale = 2;
    s.Paint();
    ASSERT_EQ(s.drawer.fills.size(), 2u);
    // trunc((ratio(1 kHz) - 0.5) * 600 / 0.5); 100 Hz lies left of the view.
    EXPECT_EQ(s.drawer.fills[0].r.right, 79);
    EXPECT_EQ(s.drawer.fills[0].r.left, -320);
    EXPECT_EQ(s.drawer.fills[0].r.top, 260);
    EXPECT_EQ(s.drawer.fills[1].r.left, s.drawer.fills[1].r.right);
    // Clipped to the field: nothing reaches past its left edge in the picture.
    EXPECT_EQ(s.drawer.GetClipRect(), NRectT<int>(0, 0, 600, 300)) << "the clip is restored";
}

// No items, or a field outside the clip: nothing drawn.
TEST(NAreasGraph, NothingOutsideTheClip)
{
    Scene s;
    s.Paint();
    EXPECT_TRUE(s.drawer.fills.empty());
    s.Add("A", 2.0, 3.0, 0);
    s.drawer.SetClipRect(NRectT<int>(700, 0, 800, 100));
    s.Paint();
    EXPECT_TRUE(s.drawer.fills.empty());
}

// Stored settings reach the painting through the overlay's own store, which replaces the list.
TEST(NAreasGraph, StoreThroughTheOverlay)
{
    Scene saved;
    saved.Add("Vocals", 2.0, 3.0, 4, 1, NColor(255, 255, 0, 255));
    saved.areas.Alpha = 1.0;
    saved.areas.MaximizeRows = true;
    NXmlItem root;
    {
        NXmlStore store(&root, NXmlStore::kStoring);
        saved.overlay.Store(store);
    }
    Scene s;
    s.Add("Old", 2.0, 3.0, 0);
    {
        NXmlStore store(&root, 0);
        s.overlay.Store(store);
    }
    ASSERT_EQ(s.areas.items.size(), 1u);
    s.Paint();
    ASSERT_EQ(s.drawer.fills.size(), 1u);
    EXPECT_EQ(s.drawer.fills[0].c, NColor(255, 255, 0, 255));
    EXPECT_EQ(s.drawer.fills[0].r, NRectT<int>(kX100, 0, kX1000, 300));
    ASSERT_EQ(s.drawer.texts.size(), 1u);
    EXPECT_EQ(s.drawer.texts[0].text, "Vocals");
}

// Loads through the overlay on another thread replace the list while this one paints: the
// overlay's lock keeps each paint on one whole list (TSan reports a race otherwise).
TEST(NAreasGraph, LoadsAndPaintsExcludeEachOther)
{
    Scene saved;
    for (int i = 0; i < 6; ++i)
        saved.Add("Range " + std::to_string(i), 1.5 + 0.4 * i, 1.8 + 0.4 * i, i % 3);
    NXmlItem root;
    {
        NXmlStore store(&root, NXmlStore::kStoring);
        saved.overlay.Store(store);
    }
    Scene s;
    std::atomic<bool> stop{false};
    std::atomic<int> loads{0};
    std::thread loader([&] {
        while (!stop.load())
        {
            NXmlStore store(&root, 0);
            s.overlay.Store(store);
            loads.fetch_add(1);
        }
    });
    int paints = 0;
    while (paints < 100 || loads.load() < 100)
    {
        s.drawer.fills.clear();
        s.Paint();
        EXPECT_TRUE(s.drawer.fills.empty() || s.drawer.fills.size() == 6u) << s.drawer.fills.size();
        ++paints;
    }
    stop.store(true);
    loader.join();
}

// Five ranges in three rows over a dark ground, against the golden picture.
TEST(NAreasGraph, OverlayEqualsTheGolden)
{
    Scene s;
    s.picture.Fill(NColor(30, 34, 40, 255));
    s.drawer.shape = NColor(230, 230, 230, 255);
    s.areas.MaximizeRows = true;
    s.areas.Alpha = 0.8;
    s.Add("Sub bass", 1.30103, 1.778, 0, 1, NColor(120, 40, 200, 220));
    s.Add("Bass", 1.778, 2.398, 0, 1, NColor(40, 90, 220, 220));
    s.Add("Kickdrum", 1.699, 1.8, 1, 1, NColor(255, 255, 0, 255));
    s.Add("Vocal presence", 2.3, 3.7, 1, 2, NColor(255, 120, 40, 120));
    s.Add("Air", 3.9, 4.30103, 2, 1, NColor(220, 240, 255, 255));
    s.Paint();
    tooltest::TempFolder folder("zn_areas_overlay");
    std::string const path = folder.File("areas_overlay.png");
    s.picture.SavePNG(NStringT<60>(path.c_str()));
    tooltest::ToolResult const check = tooltest::CheckGoldenPicture(path, zntest::SourceDir() + "/tests/gui/graphs/modules/pictures/areas_overlay.png");
    EXPECT_EQ(check.status, 0) << check.output;
}
} // namespace
