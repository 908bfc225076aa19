// The error, information and question boxes open in the base style on the headless
// backend: each screenshot (the window system's, taken while the box waits in its modal
// loop) has its message above its buttons, the buttons showing text, and equals its golden
// picture.
//
// Regenerate the golden pictures after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R MessageBoxPicture
// which rewrites tests/gui/menus/pictures/message_error.png, message_info.png and
// message_question.png; look at them before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "gui/basics/NControlContent.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/menus/NMessageBoxScene.h"
#include "tests/gui/widgets/NDialogTestSupport.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Arguments: picture, golden, update, then "name:l,t,r,b" rectangles in window pixels: the
// message first, then the buttons, each showing ink (at least three colours) and the
// message above every button.
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGB')
rects = []
for a in sys.argv[4:]:
    name, r = a.split(':')
    rects.append((name, tuple(int(v) for v in r.split(','))))
bad = []
for name, (l, t, r, b) in rects:
    if l < 0 or t < 0 or r >= im.size[0] or b >= im.size[1] or r <= l or b <= t:
        bad.append('%s outside the window %s' % (name, (l, t, r, b)))
    elif len(set(im.crop((l, t, r + 1, b + 1)).getdata())) < 3:
        bad.append('%s shows nothing' % name)
message = rects[0][1]
for name, r in rects[1:]:
    if message[3] > r[1]:
        bad.append('the message is not above %s' % name)
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";

std::string RectOf(std::string const& name, NControl& c)
{
    NVector2DT<int> const o = c.originInWindow;
    return name + ":" + std::to_string(o.x) + "," + std::to_string(o.y) + "," + std::to_string(o.x + c.size.x - 1) +
           "," + std::to_string(o.y + c.size.y - 1);
}
} // namespace

TEST(MessageBoxPicture, EachBoxShowsAsItsGoldenPicture)
{
    using msgboxtest::Box;
    for (Box box : {Box::kError, Box::kInfo, Box::kQuestion})
    {
        std::string const name = msgboxtest::NameOf(box);
        dialogtest::Desk desk;
        tooltest::TempFolder folder("zn_message_box_picture");
        std::string const picture = folder.path + "/" + name + ".png";
        std::vector<std::string> rects;
        bool shot = false;
        desk.wm.system.modalBody = [&](NControl& m) {
            auto& w = static_cast<NMessageWindow&>(m);
            NBitmap bitmap;
            shot = desk.wm.system.Real()->GetScreenshot(w, bitmap);
            if (shot)
                bitmap.SavePNG(NStringT<60>(picture.c_str()));
            rects.push_back(RectOf("message", *w.info));
            for (int i = 0; i < w.GetButtonCount(); ++i)
                rects.push_back(RectOf("button " + std::to_string(i), *w.GetButton(i)));
            msgboxtest::ClickButton(w, 0);
        };
        msgboxtest::Show(box, *desk.window);
        ASSERT_TRUE(shot) << name;
        char const* update = std::getenv("ZN_UPDATE_GOLDEN");
        std::vector<std::string> args{picture,
                                      zntest::SourceDir() + "/tests/gui/menus/pictures/message_" + name + ".png",
                                      update != nullptr && std::string(update) == "1" ? "1" : "0"};
        args.insert(args.end(), rects.begin(), rects.end());
        tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
        EXPECT_EQ(check.status, 0) << name << ": " << check.output;
    }
}
