// The on-screen keyboards and the piano shown by the started X11 backend under the
// program's private Xvfb: import's capture of each window equals the headless rendering
// and its golden picture (which NKeysPictureTest regenerates).
#include "tests/gui/widgets/NKeyboardScene.h"
#include "tests/gui/widgets/NPianoScene.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

using x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden;

TEST(KeysPictureXvfb, TheIntegerKeyboardOnTheServerEqualsTheHeadlessRenderingAndTheGolden)
{
    ExpectTheServerShowsTheHeadlessRenderingAndTheGolden(
        "zn_keyboard_integer_x11", "tests/gui/widgets/pictures/keyboard_integer.png", true,
        [] { return widgettest::KeyboardScene(&NCharFilter::Integer, 0); });
}

TEST(KeysPictureXvfb, TheFullKeyboardOnTheServerEqualsTheHeadlessRenderingAndTheGolden)
{
    ExpectTheServerShowsTheHeadlessRenderingAndTheGolden(
        "zn_keyboard_all_x11", "tests/gui/widgets/pictures/keyboard_all.png", true,
        [] { return widgettest::KeyboardScene(&NCharFilter::All, 1); });
}

TEST(KeysPictureXvfb, ThePianoOnTheServerEqualsTheHeadlessRenderingAndTheGolden)
{
    ExpectTheServerShowsTheHeadlessRenderingAndTheGolden("zn_piano_x11", "tests/gui/widgets/pictures/piano.png", true,
                                                         [] { return widgettest::PianoScene(); });
}
