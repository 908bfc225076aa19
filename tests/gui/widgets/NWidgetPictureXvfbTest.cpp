// Widget windows shown by the started X11 backend under the program's private Xvfb:
// import's capture of each window equals the headless rendering of the same window and
// its golden picture (tests/gui/widgets/pictures/, which the picture tests regenerate).
#include "tests/gui/basics/NButtonScene.h"
#include "tests/gui/widgets/NSelectScene.h"
#include "tests/gui/widgets/NSwitcherScene.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

using x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden;

TEST(ButtonPictureXvfb, TheServerShowsTheHeadlessRenderingAndTheGolden)
{
    ExpectTheServerShowsTheHeadlessRenderingAndTheGolden("zn_button_picture_x11",
                                                         "tests/gui/basics/pictures/buttons.png", true,
                                                         [] { return widgettest::ButtonScene(); });
}

TEST(SelectPictureXvfb, TheServerShowsTheHeadlessRenderingAndTheGolden)
{
    ExpectTheServerShowsTheHeadlessRenderingAndTheGolden("zn_select_picture_x11",
                                                         "tests/gui/widgets/pictures/select.png", true,
                                                         [] { return widgettest::SelectScene(); });
}

TEST(SwitcherPictureXvfb, TheServerShowsTheHeadlessRenderingAndTheGolden)
{
    ExpectTheServerShowsTheHeadlessRenderingAndTheGolden("zn_switcher_picture_x11",
                                                         "tests/gui/widgets/pictures/switchers.png", false,
                                                         [] { return widgettest::SwitcherScene(); });
}
