// The file list with folders and icons in the base style on the headless backend: every
// row shows its icon at its left and its name beside it, files before folders in the
// order digit runs give, and the rendering equals the golden picture; repainting
// allocates nothing, and a row whose show name or icon changed shows the change.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R FileListPicture
// which rewrites tests/gui/lists/pictures/filelist.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/lists/NFileListBoxScene.h"
#include "tests/gui/lists/NListCanvas.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Arguments: picture, golden, update, then "l,t,r,b" of each visible row. In each row the
// first 18 pixels hold the icon (colours of its own) and the rest holds the text.
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
rows = [tuple(int(v) for v in a.split(',')) for a in sys.argv[4:]]
im = Image.open(ours).convert('RGB')
bad = []
for i, (l, t, r, b) in enumerate(rows):
    icon = set(im.crop((l + 2, t + 1, l + 20, b)).getdata())
    text = set(im.crop((l + 22, t + 1, r, b)).getdata())
    if len(icon) < 4:
        bad.append('row %d shows no icon' % i)
    if len(text) < 3:
        bad.append('row %d shows no text' % i)
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";
} // namespace

TEST(FileListPicture, RowsWithIconsShowAsTheGoldenPicture)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    liststest::FileListScene scene;
    scene.Paint();
    NFileListBox& list = *scene.list;
    ASSERT_EQ(list.GetCount(), 6);
    std::vector<std::string> names;
    for (NFileListBoxItem* row : list.GetList())
        names.push_back(Utf8(row->name));
    EXPECT_EQ(names,
              (std::vector<std::string>{"notes.txt", "Take1.wav", "take9.wav", "take10.wav", "Loops", "Samples"}));
    ASSERT_GE(list.rowHeight, 18);

    tooltest::TempFolder folder("zn_filelist_picture");
    std::string const picture = folder.path + "/filelist.png";
    ASSERT_NE(NWindowSystemCocoa::Find(*scene.window), nullptr);
    NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{picture, zntest::SourceDir() + "/tests/gui/lists/pictures/filelist.png",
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
    ASSERT_GE(args.size(), 7u) << "at least four whole rows are visible";
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST(FileListPicture, RepeatedPaintAllocatesNothing)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    liststest::FileListScene scene;
    NFileListBox& list = *scene.list;
    scene.Paint();
    liststest::ListCanvas canvas(list);
    canvas.Paint();
    NBitmap const before(canvas.bitmap);
    {
        zntest::AllocationScope scope;
        canvas.Paint();
        for (int i = 0; i < 3; ++i)
        {
            list.EnsureVisible(5);
            canvas.Paint();
            list.EnsureVisible(0);
            canvas.Paint();
        }
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_EQ(liststest::DifferingPixels(canvas.bitmap, before), 0) << "scrolled back, the list looks as before";
}

namespace
{
// A new row with the old row's name, flags and icons and the show name given.
NFileListBoxItem* FreshRow(NFileListBoxItem const& old, NStringT<60> const& showName)
{
    auto* const row = new NFileListBoxItem(old.name, showName, old.flags);
    row->icon = old.icon;
    row->iconBitmap = old.iconBitmap;
    return row;
}
} // namespace

TEST(FileListPicture, ChangedShowNameOrIconShowsOnTheNextPaint)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    liststest::FileListScene scene;
    NFileListBox& list = *scene.list;
    scene.Paint();
    liststest::ListCanvas canvas(list);
    canvas.Paint();
    canvas.Paint();
    NBitmap const before(canvas.bitmap);

    // Row 0 is the file "notes.txt", row 4 the folder "Loops".
    ASSERT_NE(list.GetList()[0]->icon, nullptr);
    ASSERT_NE(list.GetList()[4]->icon, nullptr);
    struct Case
    {
        char const* what;
        int row;
        char const* showName; // null: keep it
        bool dropIcon;
    };
    Case const cases[] = {
        {"a file's show name", 0, "notez.txt", false},
        {"a file's icon", 0, nullptr, true},
        {"a folder's icon, which falls back to the directory icon", 4, nullptr, true},
        {"a folder's name, long", 4, "Loops of a length that no inline text holds, far past sixty units", false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        NFileListBoxItem& row = *list.GetList()[c.row];
        if (c.showName != nullptr)
            row.showName = NStringT<60>(c.showName);
        if (c.dropIcon)
            row.icon = nullptr;
        NBitmap const previous(canvas.bitmap);
        // As an owner does after changing rows.
        list.Actualise();
        canvas.Paint();

        // The reference: the same list whose changed rows are new rows made as they are now.
        liststest::FileListScene reference;
        auto& rows = reference.list->GetList();
        for (int i = 0; i < rows.GetCount(); ++i)
        {
            NFileListBoxItem* const fresh = FreshRow(*list.GetList()[i], list.GetList()[i]->showName);
            rows.Delete(i);
            rows.Insert(i, fresh);
        }
        reference.list->Actualise();
        reference.Paint();
        liststest::ListCanvas expected(*reference.list);
        expected.Paint();

        EXPECT_EQ(liststest::DifferingPixels(canvas.bitmap, expected.bitmap), 0);
        NRectT<int> const r = list.GetItemRect(c.row);
        EXPECT_TRUE(liststest::DiffersInRows(canvas.bitmap, previous, r.top, r.bottom)) << "the row changed";
    }
    EXPECT_GT(liststest::DifferingPixels(canvas.bitmap, before), 0);
}
