// The menu bar's window shown by the started X11 backend under the program's private
// Xvfb: import's capture equals the headless rendering and the golden picture (which
// NMenuBarPictureTest regenerates).
#include "tests/gui/menus/NMenuBarPictureScene.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

using x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden;

TEST(MenuBarXvfb, TheBarOnTheServerEqualsTheHeadlessRenderingAndTheGolden)
{
    ExpectTheServerShowsTheHeadlessRenderingAndTheGolden("zn_menubar_x11",
                                                         "tests/gui/menus/pictures/menubar_window.png", true,
                                                         [] { return liststest::MenuBarPictureScene(); });
}
