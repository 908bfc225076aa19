// Eight text rows with check boxes in the base style on the headless backend: every
// visible row shows its text where its rectangle lies, the rows below the client area
// are not drawn, and the rendering equals the golden picture; repainting and scrolling
// again allocate nothing, and a row whose text changed shows the new text.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R ListBoxPicture
// which rewrites tests/gui/basics/pictures/listbox.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/basics/NListBoxScene.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/lists/NListCanvas.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Arguments: picture, golden, update, then "l,t,r,b" of each visible row.
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
rows = [tuple(int(v) for v in a.split(',')) for a in sys.argv[4:]]
im = Image.open(ours).convert('RGB')
bad = []
for i, (l, t, r, b) in enumerate(rows):
    if len(set(im.crop((l + 1, t + 1, r, b)).getdata())) < 3:
        bad.append('row %d shows no text' % i)
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";
} // namespace

TEST(ListBoxPicture, EightRowsShowAsTheGoldenPicture)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    liststest::ListBoxScene scene;
    scene.Paint();
    NListBox& list = *scene.list;
    ASSERT_GT(list.rowHeight, 0);

    tooltest::TempFolder folder("zn_listbox_picture");
    std::string const picture = folder.path + "/listbox.png";
    ASSERT_NE(NWindowSystemCocoa::Find(*scene.window), nullptr);
    NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{picture, zntest::SourceDir() + "/tests/gui/basics/pictures/listbox.png",
                                  update != nullptr && std::string(update) == "1" ? "1" : "0"};
    for (int i = 0; i < list.GetCount(); ++i)
    {
        NRectT<int> const r = list.GetItemRect(i);
        if (r.bottom > list.clientRect.bottom)
            break;
        NRectT<int> const w = scene.InWindow(r);
        args.push_back(std::to_string(w.left) + "," + std::to_string(w.top) + "," + std::to_string(w.right) + "," +
                       std::to_string(w.bottom));
    }
    ASSERT_GE(args.size(), 5u) << "at least two whole rows are visible";
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST(ListBoxPicture, RepeatedPaintAndScrollingAllocateNothing)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    liststest::ListBoxScene scene;
    NListBox& list = *scene.list;
    scene.Paint();
    list.Actualise();
    scene.Paint();
    liststest::ListCanvas canvas(list);
    canvas.Paint();
    // The rows really were drawn over the backdrop.
    NBitmap const before(canvas.bitmap);
    NBitmap backdrop(NVector2DT<int>(before.width, before.height));
    backdrop.Fill(liststest::kBackdrop);
    ASSERT_GT(liststest::DifferingPixels(before, backdrop), 0);
    {
        zntest::AllocationScope scope;
        canvas.Paint();
        for (int i = 0; i < 3; ++i)
        {
            list.EnsureVisible(7);
            canvas.Paint();
            list.EnsureVisible(0);
            canvas.Paint();
        }
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_EQ(liststest::DifferingPixels(canvas.bitmap, before), 0) << "scrolled back, the list looks as before";
}

TEST(ListBoxPicture, ChangedRowTextShowsOnTheNextPaint)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    liststest::ListBoxScene scene;
    NListBox& list = *scene.list;
    scene.Paint();
    liststest::ListCanvas canvas(list);
    canvas.Paint();
    canvas.Paint();
    NBitmap const before(canvas.bitmap);

    // Same length as the old text, and then a longer one: neither may leave the old text.
    char const* const texts[] = {"Brave", "Zulu Zulu Zulu"};
    for (char const* text : texts)
    {
        SCOPED_TRACE(text);
        scene.list->GetList()[1]->text = NStringT<60>(text);
        canvas.Paint();

        // The reference: the same list whose row 1 is a new row made with that text.
        liststest::ListBoxScene reference;
        auto& rows = reference.list->GetList();
        rows.Delete(1);
        rows.Insert(1, new NListBoxStringItem(NStringT<60>(text)));
        reference.list->Actualise();
        reference.Paint();
        liststest::ListCanvas expected(*reference.list);
        expected.Paint();

        EXPECT_EQ(liststest::DifferingPixels(canvas.bitmap, expected.bitmap), 0);
        NRectT<int> const row = list.GetItemRect(1);
        EXPECT_TRUE(liststest::DiffersInRows(canvas.bitmap, before, row.top, row.bottom)) << "row 1 changed";
        EXPECT_FALSE(liststest::DiffersInRows(canvas.bitmap, before, row.bottom + 1, canvas.bitmap.height - 1))
            << "the rows below did not";
    }
}

namespace
{
// A plug-in-level row object that names itself and turns red while bypassed.
struct NamedPluginRow : NPluginListRow
{
    virtual ~NamedPluginRow() = default;
    NPluginRowContent GetContent(NListBox&, uint32_t) override
    {
        NPluginRowContent c;
        c.text = name;
        c.styleFlags = kStyleFlags;
        if (bypassed)
            c.textColor = "red";
        return c;
    }
    bool ProcessRClick(NListBox&) override
    {
        bypassed = !bypassed;
        return true;
    }
    NStringT<60> name;
    bool bypassed = false;
};

// Holds its row object, so the scene can make it from a text.
struct RowObjectHolder
{
    NamedPluginRow object;
};

struct OwningPluginItem : RowObjectHolder, NListBoxPluginItem
{
    explicit OwningPluginItem(NStringT<60> const& name_) : NListBoxPluginItem(RowObjectHolder::object)
    {
        object.name = name_;
    }
};
} // namespace

TEST(ListBoxPicture, PluginRowsRepaintWithoutAllocatingAndShowTheirBypass)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    liststest::ListBoxSceneT<OwningPluginItem> scene;
    NListBox& list = *scene.list;
    scene.Paint();
    liststest::ListCanvas canvas(list);
    canvas.Paint();
    NBitmap const before(canvas.bitmap);
    {
        zntest::AllocationScope scope;
        for (int i = 0; i < 3; ++i)
            canvas.Paint();
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_EQ(liststest::DifferingPixels(canvas.bitmap, before), 0);

    // Bypassed by a right click on its row, and back.
    for (bool const bypassed : {true, false})
    {
        SCOPED_TRACE(bypassed ? "bypassed" : "active again");
        EXPECT_TRUE(scene.list->GetList()[1]->ProcessRClick(list));
        NBitmap const previous(canvas.bitmap);
        canvas.Paint();

        liststest::ListBoxSceneT<OwningPluginItem> reference;
        reference.list->GetList()[1]->object.bypassed = bypassed;
        reference.Paint();
        liststest::ListCanvas expected(*reference.list);
        expected.Paint();
        EXPECT_EQ(liststest::DifferingPixels(canvas.bitmap, expected.bitmap), 0);
        NRectT<int> const row = list.GetItemRect(1);
        EXPECT_TRUE(liststest::DiffersInRows(canvas.bitmap, previous, row.top, row.bottom)) << "row 1 changed";
    }
    EXPECT_EQ(liststest::DifferingPixels(canvas.bitmap, before), 0);
}
