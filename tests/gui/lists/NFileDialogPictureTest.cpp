// The save window with two file types over a small temporary folder, rendered in the base
// style on the headless backend: the path row on top, the tree beside the list in the
// middle, then the name row, the filter button and Ok with Cancel at the bottom, each
// showing something where the layout put it and never below its minimal size; the whole
// rendering equals the golden picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R FileDialogPicture
// which rewrites tests/gui/lists/pictures/file_dialog_save.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/lists/NDirectoryTreeControl.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/lists/NFileDialogScene.h"
#include "tests/support/NTestData.h"

namespace
{
// Arguments: picture, golden, update, then "name:l,t,r,b:colours" rectangles in window
// pixels; rows named "row.N" must lie in the order of N from top to bottom.
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGB')
bad, rows = [], {}
for a in sys.argv[4:]:
    name, r, least = a.split(':')
    l, t, r_, b = (int(v) for v in r.split(','))
    if l < 0 or t < 0 or r_ >= im.size[0] or b >= im.size[1] or r_ <= l or b <= t:
        bad.append('%s outside the window %s' % (name, (l, t, r_, b)))
        continue
    colours = len(set(im.crop((l, t, r_ + 1, b + 1)).getdata()))
    if colours < int(least):
        bad.append('%s shows nothing (%d colours)' % (name, colours))
    if name.startswith('row.'):
        rows.setdefault(int(name.split('.')[1]), []).append((t, b, name))
order = sorted(rows)
for upper, lower in zip(order, order[1:]):
    if max(b for _, b, _ in rows[upper]) > min(t for t, _, _ in rows[lower]):
        bad.append('row %d is not above row %d' % (upper, lower))
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";

std::string RectOf(std::string const& name, NControl& c, int colours = 3)
{
    NVector2DT<int> const o = c.originInWindow;
    return name + ":" + std::to_string(o.x) + "," + std::to_string(o.y) + "," + std::to_string(o.x + c.size.x - 1) +
           "," + std::to_string(o.y + c.size.y - 1) + ":" + std::to_string(colours);
}
} // namespace

TEST(FileDialogPicture, TheSaveWindowWithTwoTypesShowsEveryPartAsTheGoldenPicture)
{
    filedialogtest::Desk desk;
    for (char const* name : {"Bass take.wav", "Drums 2.wav", "Drums 10.wav", "notes.txt"})
        desk.File(name);
    desk.File("Loops/loop.wav");
    desk.File("Vocals/lead.wav");
    NFileFilter filter;
    filter.Add(NStringT<60>("Audio files"), NStringT<60>("wav;aif"));
    filter.Add(NStringT<60>("Text files"), NStringT<60>("txt"));
    NFileDialog dialog(*desk.window, NStringT<60>("Picture"), 1, NStringT<60>("Save the take"), filter, Text(desk.root),
                       NSet<short>(short(62)));
    dialog.SetB(NControl::kAutoSaveState, false);
    dialog.Show();
    dialog.SetSubPath(NStringT<60>("Loops"), 1);
    dialog.fileNameEdit->SetText(NStringT<60>("New take"));
    // No caret in the picture: its blink phase is the timer's.
    dialog.fileNameEdit->StopCaretTimer();
    dialog.pathEdit->StopCaretTimer();
    dialog.Invalidate();
    dialog.Update();

    NFileSelector& selector = *dialog.fileSelector;
    for (NControl* c :
         std::vector<NControl*>{selector.directoryTree, selector.fileList, dialog.pathEdit, dialog.fileNameEdit,
                                dialog.filterButton, dialog.okButton, dialog.cancelButton})
    {
        EXPECT_GE(c->size.x, c->minimalSize.x) << Utf8(c->id);
        EXPECT_GE(c->size.y, c->minimalSize.y) << Utf8(c->id);
    }
    EXPECT_GE(dialog.size.x, 600) << "the window's minimal client width";
    // Tree and list side by side, the tree first.
    EXPECT_LT(selector.directoryTree->originInWindow.x, selector.fileList->originInWindow.x);

    tooltest::TempFolder folder("zn_file_dialog_picture");
    std::string const picture = folder.path + "/dialog.png";
    ASSERT_NE(NWindowSystemCocoa::Find(dialog), nullptr);
    NWindowSystemCocoa::Find(dialog)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{picture, zntest::SourceDir() + "/tests/gui/lists/pictures/file_dialog_save.png",
                                  update != nullptr && std::string(update) == "1" ? "1" : "0"};
    for (std::string const& r : {RectOf("row.0.path", *dialog.pathEdit), RectOf("row.1.tree", *selector.directoryTree),
                                 RectOf("row.1.list", *selector.fileList), RectOf("row.2.name", *dialog.fileNameEdit),
                                 RectOf("row.3.filter", *dialog.filterButton), RectOf("row.4.ok", *dialog.okButton),
                                 RectOf("row.4.cancel", *dialog.cancelButton)})
        args.push_back(r);
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;

    dialog.Hide();
}
