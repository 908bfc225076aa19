// The document's tree shown by the started X11 backend under the program's private Xvfb:
// import's capture equals the headless rendering and the golden picture (which
// NTreeControlPictureTest regenerates).
#include "tests/gui/lists/NTreeControlScene.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

using x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden;

TEST(TreeControlXvfb, TheTreeOnTheServerEqualsTheHeadlessRenderingAndTheGolden)
{
    ExpectTheServerShowsTheHeadlessRenderingAndTheGolden("zn_tree_x11", "tests/gui/lists/pictures/treecontrol.png",
                                                         true, [] { return treetest::TreeScene(); });
}
