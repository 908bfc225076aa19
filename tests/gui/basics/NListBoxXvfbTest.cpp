// The list box shown by the started X11 backend under the program's private Xvfb: import's
// capture equals the headless rendering and the golden picture (which NListBoxPictureTest
// regenerates).
#include "tests/gui/basics/NListBoxScene.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

using x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden;

TEST(ListBoxXvfb, TheListBoxOnTheServerEqualsTheHeadlessRenderingAndTheGolden)
{
    ExpectTheServerShowsTheHeadlessRenderingAndTheGolden("zn_listbox_x11", "tests/gui/basics/pictures/listbox.png", true,
                                                         [] { return liststest::ListBoxScene(); });
}
