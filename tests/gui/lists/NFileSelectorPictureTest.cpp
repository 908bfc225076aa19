// The file selector with every button set in the built-in package's textured style on the
// headless backend: the folder tree with its buttons beside the file list under the
// Previous, Random and Next strip. Each stepping button shows its icon inside its own
// rectangle, every listed file and the tree's rows show text where their rectangles lie,
// and the rendering equals the golden picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='FileSelectorPicture*'
// which rewrites tests/gui/lists/pictures/fileselector.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/basics/NButton.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/lists/NFileSelectorScene.h"
#include "tests/support/NTestData.h"

namespace
{
// Arguments: picture, golden, update, then groups "kind:l,t,r,b" in window pixels.
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGB')
bad = []
for arg in sys.argv[4:]:
    kind, box = arg.split(':')
    l, t, r, b = (int(v) for v in box.split(','))
    colours = set(im.crop((l + 1, t + 1, r, b)).getdata())
    if len(colours) < 3:
        bad.append('%s at %s shows nothing (%d colours)' % (kind, box, len(colours)))
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";

class FileSelectorPicture : public selectortest::Scene
{
protected:
    std::string InWindow(char const* kind, NControl& c, NRectT<int> r) const
    {
        NVector2DT<int> const o = c.originInWindow;
        return std::string(kind) + ":" + std::to_string(o.x + r.left) + "," + std::to_string(o.y + r.top) + "," +
               std::to_string(o.x + r.right) + "," + std::to_string(o.y + r.bottom);
    }
};
} // namespace

TEST_F(FileSelectorPicture, EveryButtonSetShowsAsTheGoldenPicture)
{
    File("library/File1.wav");
    File("library/file9.wav");
    File("library/file10.wav");
    Folder("library/Drums");
    Folder("library/Vocals");
    NFileSelector& s = Make(Path("library"), nullptr, short(62 | 128));
    s.fileList->SetSelectedOnly(1, 0);
    window->Invalidate();
    window->Update();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"File1.wav", "file9.wav", "file10.wav"}));

    std::vector<std::string> regions;
    for (NButton* b : {s.previousButton, s.randomButton, s.nextButton})
    {
        ASSERT_TRUE(b->IsVisible()) << Utf8(b->id);
        regions.push_back(InWindow("stepping button", *b, b->hitRect));
    }
    for (int i = 0; i < s.fileList->GetCount(); ++i)
        regions.push_back(InWindow("file row", *s.fileList, s.fileList->GetItemRect(i)));
    NDirectoryTreeControl& tree = *s.directoryTree;
    ASSERT_EQ(tree.rows.GetCount(), 3) << "the root and its two folders";
    for (int i = 0; i < tree.rows.GetCount(); ++i)
        regions.push_back(InWindow("folder row", tree, tree.GetRowRect(i)));

    tooltest::TempFolder folder("zn_selector_picture");
    std::string const picture = folder.path + "/fileselector.png";
    ASSERT_NE(NWindowSystemCocoa::Find(*window), nullptr);
    NWindowSystemCocoa::Find(*window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{picture, zntest::SourceDir() + "/tests/gui/lists/pictures/fileselector.png",
                                  update != nullptr && std::string(update) == "1" ? "1" : "0"};
    args.insert(args.end(), regions.begin(), regions.end());
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;
}
