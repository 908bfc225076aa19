// The widget gallery painted headless in the base style at DPI factors 1 and 2: the tree
// holds each column's state, the geometry doubles with the factor, the picture equals the
// golden one, and a repaint after the first allocates nothing.
//
// Regenerate the golden pictures after a reviewed change of a widget's painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R NWidgetGalleryPicture
// which rewrites tests/gui/widgets/pictures/gallery_1x.png and gallery_2x.png; look at
// them before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/events/NEventProcessor.h"
#include "graphics/NControlState.h"
#include "gui/basics/NButton.h"
#include "gui/windows/NHeadlessBackend.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "tests/gui/widgets/NWidgetGallery.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using widgetgallery::Gallery;

// With update the picture becomes the golden one, otherwise it must equal it. Prints, per
// row and state, how many pixels of the cell differ from the window's background, so a
// widget that paints nothing shows as 0.
char const* const kCompare = R"(import sys
from collections import Counter
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
cells = [c.split(',')[:2] + [int(v) for v in c.split(',')[2:]] for c in sys.argv[4:]]
im = Image.open(ours).convert('RGBA')
px = im.load()
background = Counter(im.getdata()).most_common(1)[0][0]
for row, state, l, t, r, b in cells:
    ink = sum(1 for y in range(t, b + 1) for x in range(l, r + 1) if px[x, y] != background)
    print('cell', row, state, ink)
)";

// A fresh headless backend, and again afterwards.
struct FreshBackend
{
    FreshBackend() { Reset(); }
    ~FreshBackend()
    {
        NEventProcessor::Global.ExecuteEvents();
        Reset();
    }
    static void Reset()
    {
        NHeadlessBackend::Get().Reset();
        zn::appkit::ZnMainEventQueue().Clear();
    }
};

// The headless backend at one backing scale, with the window system on it.
class GalleryAt : public ::testing::TestWithParam<int>
{
protected:
    FreshBackend fresh;
    widgetgallery::Screens screens{double(GetParam())};
    widgetgallery::Manager manager;
};

std::string Name(::testing::TestParamInfo<int> const& p)
{
    return std::to_string(p.param) + "x";
}
} // namespace

TEST_P(GalleryAt, EachColumnHoldsItsStateInTheTree)
{
    Gallery g(manager.system);
    ASSERT_FALSE(g.rows.empty());
    using S = NControlState::Set;
    for (widgetgallery::Row const& row : g.rows)
    {
        SCOPED_TRACE(row.kind);
        NControl& normal = *row.cells[widgetgallery::kNormal];
        bool const hovers = normal.HasA(NControl::kShowsHover);
        // Buttons show the press they are pushed by; other widgets the tree's flag.
        bool const presses = normal.HasA(NControl::kShowsPressed) || dynamic_cast<NButton*>(&normal) != nullptr;
        struct Case
        {
            int state;
            S expected;
        } const cases[] = {
            {widgetgallery::kNormal, S(NControlState::Enabled)},
            {widgetgallery::kHover, S(NControlState::Enabled)},
            {widgetgallery::kPressed,
             S(NControlState::Enabled | (hovers ? NControlState::Hover : 0) | (presses ? NControlState::Pressed : 0))},
            {widgetgallery::kFocused, S(NControlState::Enabled)},
            {widgetgallery::kDisabled, S(0)},
        };
        for (Case const& c : cases)
            EXPECT_EQ(row.cells[c.state]->GetControlState(), c.expected) << widgetgallery::kStateNames[c.state];
        // The pointer over the hover cell hovers it alone.
        g.HoverCell(row);
        EXPECT_EQ(row.cells[widgetgallery::kHover]->GetControlState(),
                  S(NControlState::Enabled | (hovers ? NControlState::Hover : 0)));
        EXPECT_EQ(normal.GetControlState(), S(NControlState::Enabled)) << "the pointer is over one cell only";
        // The focus goes to the focused column's cell through the tree, when it takes focus.
        NControl& focused = *row.cells[widgetgallery::kFocused];
        focused.SetFocus();
        if (focused.IsFocusable())
        {
            EXPECT_EQ(focused.GetControlState(), S(NControlState::Enabled | NControlState::Focused));
        }
        EXPECT_EQ(normal.GetControlState(), S(NControlState::Enabled)) << "the focus is on one cell only";
    }
}

TEST_P(GalleryAt, TheGeometryFollowsTheFactor)
{
    NRectT<int> firstCell;
    NVector2DT<int> size;
    {
        widgetgallery::Screens standard(1.0);
        Gallery one(manager.system);
        firstCell = one.CellRect(one.rows.back(), widgetgallery::kDisabled);
        size = one.Size();
    }
    Gallery g(manager.system);
    int const f = GetParam();
    NRectT<int> const cell = g.CellRect(g.rows.back(), widgetgallery::kDisabled);
    EXPECT_EQ(cell.left, firstCell.left * f);
    EXPECT_EQ(cell.top, firstCell.top * f);
    EXPECT_EQ(cell.right - cell.left + 1, (firstCell.right - firstCell.left + 1) * f);
    EXPECT_EQ(g.Size().x, size.x * f);
    EXPECT_EQ(g.Size().y, size.y * f);
    NBitmap shot;
    ASSERT_TRUE(g.Screenshot(shot));
    EXPECT_EQ(shot.GetSize(), g.Size()) << "the picture is the window's device pixels";
}

TEST_P(GalleryAt, NWidgetGalleryPictureEqualsTheGolden)
{
    Gallery g(manager.system);
    NBitmap picture;
    ASSERT_TRUE(g.Picture(picture));
    tooltest::TempFolder folder("zn_gallery_picture");
    std::string const file = folder.path + "/gallery.png";
    picture.SavePNG(NStringT<60>(file.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args = {
        file, zntest::SourceDir() + "/tests/gui/widgets/pictures/gallery_" + std::to_string(GetParam()) + "x.png",
        update != nullptr && std::string(update) == "1" ? "1" : "0"};
    for (widgetgallery::Row const& row : g.rows)
        for (int s = 0; s < widgetgallery::kStateCount; ++s)
        {
            NRectT<int> const r = g.CellRect(row, s);
            std::string kind = row.kind;
            for (char& c : kind)
                c = c == ' ' ? '_' : c;
            args.push_back(kind + "," + widgetgallery::kStateNames[s] + "," + std::to_string(r.left) + "," +
                           std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom));
        }
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCompare) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;
    std::printf("%s", check.output.c_str());
}

TEST_P(GalleryAt, ARepaintAfterTheFirstAllocatesNothing)
{
    Gallery g(manager.system);
    g.Paint();
    int64_t count = -1;
    {
        zntest::AllocationScope scope;
        g.Paint();
        count = scope.Count();
    }
    EXPECT_EQ(count, 0);
}

// The same, one widget kind at a time (the other rows hidden), so a failure names the kind
// whose paint allocates.
TEST_P(GalleryAt, NoWidgetKindAllocatesOnARepaint)
{
    Gallery g(manager.system);
    for (widgetgallery::Row const& shown : g.rows)
    {
        for (widgetgallery::Row const& row : g.rows)
            for (NControl* cell : row.cells)
                cell->SetA(NControl::kVisible, &row == &shown);
        g.Paint();
        zntest::AllocationScope scope;
        g.Paint();
        EXPECT_EQ(scope.Count(), 0) << shown.kind << ", " << widgetgallery::kStateCount << " cells";
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, GalleryAt, ::testing::Values(1, 2), Name);
