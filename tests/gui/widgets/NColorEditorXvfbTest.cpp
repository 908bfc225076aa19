// The colour editor shown by the started X11 backend under the program's private Xvfb:
// import's capture equals the headless rendering and the golden picture that
// NColorEditorPictureTest regenerates.
#include "tests/gui/widgets/NColorEditorScene.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

TEST(ColorEditorPictureXvfb, TheServerShowsTheHeadlessRenderingAndTheGolden)
{
    x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden(
        "zn_color_editor_picture_x11", "tests/gui/widgets/pictures/color_editor.png", false,
        [] { return widgettest::ColorEditorScene(); });
}
