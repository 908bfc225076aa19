// Eight text rows with check boxes in the base style on the headless backend: every
// visible row shows its text where its rectangle lies, the rows below the client area
// are not drawn, and the rendering equals the golden picture; repainting and scrolling
// again allocate nothing, and a row whose text changed shows the new text.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R ListBoxPicture
// which rewrites tests/gui/lists/pictures/listbox.png; look at it before committing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/lists/NListBoxScene.h"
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
    std::vector<std::string> args{picture, zntest::SourceDir() + "/tests/gui/lists/pictures/listbox.png",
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

namespace
{
NColor const kBackdrop(40, 90, 30, 255);

// The list's rows painted by the software drawer into a bitmap of the list's size, over a
// fixed backdrop, as the window renderer paints the list but without the window around it.
struct ListCanvas
{
    explicit ListCanvas(NListBox& list_)
        : list(list_),
          bitmap(NVector2DT<int>(list_.size.x, list_.size.y)),
          drawer(&list_, list_.GetWindowStyle(), &bitmap)
    {
    }
    void Paint()
    {
        bitmap.Fill(kBackdrop);
        list.Paint(drawer);
    }
    NListBox& list;
    NBitmap bitmap;
    NDrawerUsingStyle<NDrawerToNBitmap> drawer;
};

// Pixels where the two pictures differ, or -1 when their sizes differ.
int DifferingPixels(NBitmap const& a, NBitmap const& b)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            NColor const p = a.GetPixels()[(long long)y * a.width + x];
            NColor const q = b.GetPixels()[(long long)y * b.width + x];
            if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a)
                ++n;
        }
    return n;
}

// True when a pixel in the picture rows top to bottom differs.
bool DiffersInRows(NBitmap const& a, NBitmap const& b, int top, int bottom)
{
    for (int y = std::max(top, 0); y <= bottom && y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            NColor const p = a.GetPixels()[(long long)y * a.width + x];
            NColor const q = b.GetPixels()[(long long)y * b.width + x];
            if (p.r != q.r || p.g != q.g || p.b != q.b)
                return true;
        }
    return false;
}
} // namespace

TEST(ListBoxPicture, RepeatedPaintAndScrollingAllocateNothing)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    liststest::ListBoxScene scene;
    NListBox& list = *scene.list;
    scene.Paint();
    list.Actualise();
    scene.Paint();
    ListCanvas canvas(list);
    canvas.Paint();
    // The rows really were drawn over the backdrop.
    NBitmap const before(canvas.bitmap);
    NBitmap backdrop(NVector2DT<int>(before.width, before.height));
    backdrop.Fill(kBackdrop);
    ASSERT_GT(DifferingPixels(before, backdrop), 0);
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
    EXPECT_EQ(DifferingPixels(canvas.bitmap, before), 0) << "scrolled back, the list looks as before";
}

TEST(ListBoxPicture, ChangedRowTextShowsOnTheNextPaint)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    liststest::ListBoxScene scene;
    NListBox& list = *scene.list;
    scene.Paint();
    ListCanvas canvas(list);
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
        ListCanvas expected(*reference.list);
        expected.Paint();

        EXPECT_EQ(DifferingPixels(canvas.bitmap, expected.bitmap), 0);
        NRectT<int> const row = list.GetItemRect(1);
        EXPECT_TRUE(DiffersInRows(canvas.bitmap, before, row.top, row.bottom)) << "row 1 changed";
        EXPECT_FALSE(DiffersInRows(canvas.bitmap, before, row.bottom + 1, canvas.bitmap.height - 1))
            << "the rows below did not";
    }
}
