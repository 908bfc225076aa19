// The text-entry window with its keyboard and a three-button question, each rendered in
// the base style on the headless backend: every part shows where the layout put it (the
// field's selected text above the keys, the keys above Ok and Cancel, the message above
// its row of three buttons), and each rendering equals its golden picture.
//
// Regenerate the golden pictures after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R DialogPicture
// which rewrites tests/gui/widgets/pictures/edit_text_dialog.png and
// message_three_buttons.png; look at them before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/menus/NMessageDialogWindow.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NEditTextDialog.h"
#include "gui/widgets/NKeyboardControl.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/widgets/NDialogScene.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Arguments: picture, golden, update, then "name:l,t,r,b:colours" rectangles in window
// pixels, top to bottom in the order they must appear, each showing at least that many
// colours (text shows three and more: ground, ink and its antialiasing).
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
rects = []
for a in sys.argv[4:]:
    name, r, least = a.split(':')
    rects.append((name, tuple(int(v) for v in r.split(',')), int(least)))
im = Image.open(ours).convert('RGB')
bad = []
for name, (l, t, r, b), least in rects:
    if l < 0 or t < 0 or r >= im.size[0] or b >= im.size[1] or r <= l or b <= t:
        bad.append('%s outside the window %s' % (name, (l, t, r, b)))
        continue
    colours = len(set(im.crop((l, t, r + 1, b + 1)).getdata()))
    if colours < least:
        bad.append('%s shows nothing (%d colours)' % (name, colours))
for (n1, a, _), (n2, b, _) in zip(rects, rects[1:]):
    if n1.split('.')[0] != n2.split('.')[0] and a[3] > b[1]:
        bad.append('%s is not above %s' % (n1, n2))
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";

std::string RectOf(char const* name, NControl& c, int colours = 3)
{
    NVector2DT<int> const o = c.originInWindow;
    return std::string(name) + ":" + std::to_string(o.x) + "," + std::to_string(o.y) + "," +
           std::to_string(o.x + c.size.x - 1) + "," + std::to_string(o.y + c.size.y - 1) + ":" +
           std::to_string(colours);
}

void Compare(NControl& window, char const* golden, std::vector<std::string> const& rects)
{
    window.Invalidate();
    window.Update();
    tooltest::TempFolder folder("zn_dialog_picture");
    std::string const picture = folder.path + "/dialog.png";
    ASSERT_NE(NWindowSystemCocoa::Find(window), nullptr);
    NWindowSystemCocoa::Find(window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{picture, zntest::SourceDir() + "/tests/gui/widgets/pictures/" + golden,
                                  update != nullptr && std::string(update) == "1" ? "1" : "0"};
    args.insert(args.end(), rects.begin(), rects.end());
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << golden << ": " << check.output;
}
} // namespace

TEST(DialogPicture, TheTextEntryWindowWithItsKeyboardShowsAsTheGoldenPicture)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    dialogtest::EditTextScene scene;
    NEditTextDialog& w = *scene.dialog;
    ASSERT_NE(w.keyboard, nullptr);
    Compare(w, "edit_text_dialog.png",
            // The field shows its whole text selected.
            {RectOf("editor", *w.editor), RectOf("keyboard", *w.keyboard), RectOf("buttons.ok", *w.okButton),
             RectOf("buttons.cancel", *w.cancelButton)});
}

TEST(DialogPicture, AThreeButtonQuestionShowsAsTheGoldenPicture)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    dialogtest::MessageScene scene;
    NMessageDialogWindow& w = *scene.message;
    Compare(w, "message_three_buttons.png",
            {RectOf("info", *w.info), RectOf("row.0", *w.GetButton(0)), RectOf("row.1", *w.GetButton(1)),
             RectOf("row.2", *w.GetButton(2))});
    // Left to right in their order, on one row.
    EXPECT_LT(w.GetButton(0)->originInWindow.x, w.GetButton(1)->originInWindow.x);
    EXPECT_LT(w.GetButton(1)->originInWindow.x, w.GetButton(2)->originInWindow.x);
    EXPECT_EQ(w.GetButton(0)->originInWindow.y, w.GetButton(2)->originInWindow.y);
}
