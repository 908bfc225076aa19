// Layouts read from a layout document through the loader: each layout element reads its
// own keys, each control element the per-control keys of the layout it sits in, and the
// window's layouts then share its client rectangle in document order. The element names
// are test creators here; the vocabulary registers the real ones.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/core/NLayoutMath.h"
#include "gui/loader/NControlXmlLoader.h"
#include "system/module/NGlobals.h"
#include "tests/gui/core/NLayoutTestSupport.h"
#include "tests/gui/loader/NLoaderTestSupport.h"

using namespace layouttest;

namespace
{
struct TestGrid : NLayoutGrid
{
    explicit TestGrid(NControl& owner) : NLayoutGrid(owner, 1, 0) {}
};

struct TestOccupyBorder : NLayoutOccupyBorder
{
    explicit TestOccupyBorder(NControl& owner) : NLayoutOccupyBorder(owner, 0, 0, 0, 0) {}
};

NGlobalsOwned* MakeLayoutLoader()
{
    // Emptied first: the real vocabulary would keep its own "left", "grid" ... and refuse these.
    auto* const loader = new loadertest::EmptyLoader();
    loader->RegisterControl<NSpacer>(NStringT<60>("box"));
    loader->RegisterLayout<NLayoutLeft>(NStringT<60>("left"));
    loader->RegisterLayout<NLayoutRight>(NStringT<60>("right"));
    loader->RegisterLayout<TestGrid>(NStringT<60>("grid"));
    loader->RegisterLayout<NLayoutCorner>(NStringT<60>("corner"));
    loader->RegisterLayout<TestOccupyBorder>(NStringT<60>("occupyborder"));
    return loader;
}

class ScopedLayoutLoader
{
public:
    ScopedLayoutLoader() : globals(NGetGlobals()), previous(globals.controlXmlLoaderFactory)
    {
        delete globals.controlXmlLoader;
        globals.controlXmlLoader = nullptr;
        globals.controlXmlLoaderFactory = &MakeLayoutLoader;
    }
    ScopedLayoutLoader(ScopedLayoutLoader const&) = delete;
    ScopedLayoutLoader& operator=(ScopedLayoutLoader const&) = delete;
    ~ScopedLayoutLoader()
    {
        delete globals.controlXmlLoader;
        globals.controlXmlLoader = nullptr;
        globals.controlXmlLoaderFactory = previous;
    }

private:
    NGlobals& globals;
    NGlobalsOwned* (*previous)();
};

NControl* Find(NControl& parent, char const* id)
{
    for (int i = 0; i < parent.GetSubControlCount(); ++i)
        if (Narrow(parent.GetSubControl(i)->id) == id)
            return parent.GetSubControl(i);
    return nullptr;
}

TEST(LayoutDocuments, LayoutsReadTheirKeysAndShareTheClientRectangleInOrder)
{
    ScopedLayoutLoader scoped;
    Window w;
    w.window.LoadDefinition(*loadertest::ParseXml(R"(<w>
        <occupyborder x1="2" y1="2" x2="2" y2="2"/>
        <left layoutspace="3">
          <box id="a" sizex="20" sizey="10" layoutratioy="0" space="1"/>
          <box id="b" sizex="30" sizey="10" layoutratioy="0"/>
        </left>
        <grid columns="2" verticalfill="0">
          <box id="c" sizex="10" sizey="10" layoutratiox="0" hspan="2"/>
          <box id="d" sizex="10" sizey="10" layoutratiox="0"/>
        </grid>
        <corner><box id="e" target="CORNER3"/></corner>
      </w>)"));
    ASSERT_EQ(w.window.layouts.GetCount(), 4);
    auto* const grid = static_cast<NLayoutGrid*>(w.window.layouts[2]);
    auto* const corner = static_cast<NLayoutCorner*>(w.window.layouts[3]);
    NControl* const a = Find(w.window, "a");
    NControl* const c = Find(w.window, "c");
    NControl* const d = Find(w.window, "d");
    NControl* const e = Find(w.window, "e");
    ASSERT_TRUE(a && c && d && e);
    EXPECT_EQ(a->layoutItemData, 1);
    EXPECT_EQ(grid->GetCell(0, 0), c);
    EXPECT_EQ(grid->GetCell(1, 0), d) << "the span sent the next box to the next row";
    EXPECT_EQ(corner->corners[3], e);
    EXPECT_EQ(e->placingLayout, corner);

    NRectT<int> rect(0, 0, 199, 99);
    std::string handedOn;
    for (NLayout* layout : w.window.layouts)
    {
        rect = layout->ExecuteLayout(w.window, rect);
        handedOn += Text(rect) + " ";
    }
    // Margins of 2; a 30-wide column and a gap of 3; two grid rows of 10.
    EXPECT_EQ(handedOn, "2,2,197,97 35,2,197,97 35,22,197,97 35,22,197,97 ");
    EXPECT_EQ(Placed(*a), "2,2 30x10");
    EXPECT_EQ(Placed(*Find(w.window, "b")), "2,16 30x10");
    EXPECT_EQ(Placed(*c), "35,2 10x10");
    EXPECT_EQ(Placed(*d), "35,12 10x10");
}

// Values far beyond any screen are read as the bound, so that sizing sums and products
// of them cannot leave the 32-bit range; ordinary values are read as they stand.
TEST(LayoutDocuments, SizesSpacesRatiosAndPositionsAreReadWithinTheBound)
{
    constexpr int kLimit = NLayoutMath::kReadLimit;
    static_assert(kLimit == 1 << 20);
    struct Case
    {
        char const* value;
        int expected;
    } const cases[] = {
        {"2147483647", kLimit}, {"-2147483648", -kLimit}, {"1073741823", kLimit},
        {"1048577", kLimit},    {"1048576", kLimit},      {"-1048577", -kLimit},
        {"1500", 1500},         {"-7", -7},               {"0", 0},
    };
    ScopedLayoutLoader scoped;
    for (Case const& c : cases)
    {
        std::string const v = c.value;
        Window w;
        w.window.LoadDefinition(*loadertest::ParseXml(
            "<w posx=\"" + v + "\" sizex=\"" + v + "\" sizey=\"" + v + "\" minclientsizex=\"" + v +
            "\" layoutratioy=\"" + v + "\" layoutborderx=\"" + v + "\"><left layoutspace=\"" + v +
            "\" deflayoutborderx=\"" + v + "\"><box id=\"a\" space=\"" + v + "\"/></left><occupyborder x1=\"" + v +
            "\" y2=\"" + v + "\"/></w>"));
        NControl const& win = w.window;
        for (int read : {win.position.x, win.size.x, win.size.y, win.minimalClientSize.x, win.layoutRatio.y,
                         win.layoutBorder.x})
            EXPECT_EQ(read, c.expected) << "control key = " << v;
        ASSERT_EQ(win.layouts.GetCount(), 2);
        auto const& left = *win.layouts[0];
        auto const& border = static_cast<NLayoutOccupyBorder const&>(*win.layouts[1]);
        EXPECT_EQ(left.layoutSpace, c.expected) << v;
        EXPECT_EQ(left.defaultLayoutBorder.x, c.expected) << v;
        EXPECT_EQ(Find(w.window, "a")->layoutItemData, c.expected) << v;
        EXPECT_EQ(border.x1, c.expected) << v;
        EXPECT_EQ(border.y2, c.expected) << v;
    }
}

// A control placed in a rectangle that reaches the end of the 32-bit range (layouts limit
// their sums to it) is centred in 64 bits: (2^31 - 1 + 5) / 2 for a shown size of -5.
TEST(LayoutDocuments, PlacingInARectangleAtTheEndOfTheRangeDoesNotOverflow)
{
    NControl parent;
    auto* const c = new NControl(parent, NStringT<60>("c"));
    c->layoutRatio = NVector2DT<int>(0, 0);
    c->layoutPlacement = 0;
    c->size = NVector2DT<int>(-5, -5);
    c->LayoutItself(NRectT<int>(0, 0, INT_MAX - 1, INT_MAX - 1));
    EXPECT_EQ(c->position.x, 1073741826);
    EXPECT_EQ(c->position.y, 1073741826);
    c->layoutPlacement = 16;
    c->effectiveLayoutBorder = NVector2DT<int>(-4, -4);
    c->LayoutItself(NRectT<int>(-3, -3, INT_MAX - 1, INT_MAX - 1));
    EXPECT_EQ(c->position.x, -7);
    EXPECT_EQ(c->size.x, INT_MAX) << "limited to the range";
}

// The layout the fuzzer found adding past the int range while placing: a window 2^31 - 1
// wide, a space of 2^30 - 1 and a ratio of 2^31 - 1. It loads and lays out with the bound.
TEST(LayoutDocuments, TheSizeOverflowFindingLoadsAndLaysOutWithinTheBound)
{
    char const* const root = std::getenv("ZN_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "ZN_SOURCE_DIR names the source tree";
    std::ifstream file(std::string(root) + "/tests/fuzz/corpus/zn_fuzz_layouts/size-overflow.bin",
                       std::ios::binary);
    ASSERT_TRUE(file.good());
    std::vector<char> const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    NMemoryStream in;
    in.Write(bytes.data(), (long long)bytes.size());
    in.Seek(0, NStream::FromBeginning);
    NXmlItem item;
    item.Load(in);
    ScopedLayoutLoader scoped;
    Window w;
    w.window.LoadDefinition(item);
    EXPECT_EQ(w.window.size.x, NLayoutMath::kReadLimit);
    ASSERT_GE(w.window.layouts.GetCount(), 1);
    EXPECT_EQ(w.window.layouts[0]->layoutSpace, NLayoutMath::kReadLimit);
    ASSERT_GE(w.window.GetSubControlCount(), 1);
    NControl const& first = *w.window.GetSubControl(0);
    EXPECT_EQ(first.layoutRatio.y, NLayoutMath::kReadLimit);
    NRectT<int> const all(0, 0, w.window.size.x - 1, w.window.size.y - 1);
    NRectT<int> const left = w.window.layouts[0]->ExecuteLayout(w.window, all);
    // The window is taller than nothing (sizey -5), so what is left may be inverted, but
    // never wrapped round the int range.
    for (int edge : {left.left, left.top, left.right, left.bottom})
        EXPECT_LE(std::abs(edge), 2 * NLayoutMath::kReadLimit) << Text(left);
    for (int i = 0; i < w.window.GetSubControlCount(); ++i)
    {
        NControl const& c = *w.window.GetSubControl(i);
        EXPECT_LE(c.position.x, NLayoutMath::kReadLimit) << Placed(c);
        EXPECT_GE(c.position.x, -NLayoutMath::kReadLimit) << Placed(c);
    }
}
} // namespace
