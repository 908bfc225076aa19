// Layouts read from a layout document through the loader: each layout element reads its
// own keys, each control element the per-control keys of the layout it sits in, and the
// window's layouts then share its client rectangle in document order. The element names
// are test creators here; the vocabulary registers the real ones.
#include <gtest/gtest.h>

#include <string>

#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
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
} // namespace
