// The tab set shown by the started X11 backend under the program's private Xvfb: import's
// capture equals the headless rendering and the golden picture (which NTabSetPictureTest
// regenerates).
#include "tests/gui/lists/NTabSetScene.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

using x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden;

TEST(TabSetXvfb, TheTabSetOnTheServerEqualsTheHeadlessRenderingAndTheGolden)
{
    ExpectTheServerShowsTheHeadlessRenderingAndTheGolden("zn_tabset_x11", "tests/gui/lists/pictures/tabset.png", true,
                                                         [] { return liststest::TabSetScene(); });
}
