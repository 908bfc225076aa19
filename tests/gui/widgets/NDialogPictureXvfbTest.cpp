// The text-entry window and the three-button question shown by the started X11 backend
// under the program's private Xvfb: import's capture of each equals the headless rendering
// of the same window and its golden picture (which the dialog picture tests regenerate).
#include "tests/gui/widgets/NDialogScene.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

using x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden;

TEST(DialogPictureXvfb, TheTextEntryWindowShowsTheHeadlessRenderingAndTheGolden)
{
    ExpectTheServerShowsTheHeadlessRenderingAndTheGolden("zn_edit_text_picture_x11",
                                                         "tests/gui/widgets/pictures/edit_text_dialog.png", true,
                                                         [] { return dialogtest::EditTextScene(); });
}

TEST(DialogPictureXvfb, TheThreeButtonQuestionShowsTheHeadlessRenderingAndTheGolden)
{
    ExpectTheServerShowsTheHeadlessRenderingAndTheGolden("zn_message_picture_x11",
                                                         "tests/gui/widgets/pictures/message_three_buttons.png", true,
                                                         [] { return dialogtest::MessageScene(); });
}
