// The help window of a panel with two knobs, shown for real: the window module builds the
// help document and NShowInfo opens it with the caption "Help"; its rendering on the
// headless backend has the four paragraphs as separate lines of text and equals the
// golden picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R HelpWindowPicture
// which rewrites tests/gui/lists/pictures/help_window.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
std::string Source(std::string const& relative)
{
    return zntest::SourceDir() + "/" + relative;
}

// The message (the area of the window's "Info" static) holds separate bands of text rows (a paragraph each, the
// hint wrapped over one or more); with update the picture becomes the golden one,
// otherwise it must equal it.
char const* const kCheck = R"(import sys
from collections import Counter
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
left, top, right, bottom = (int(v) for v in sys.argv[4].split(','))
im = Image.open(ours).convert('RGB')
w, h = im.size
px = im.load()
background = Counter(im.getdata()).most_common(1)[0][0]
bands, inside = 0, False
for y in range(top, bottom + 1):
    ink = any(px[x, y] != background for x in range(left, right + 1))
    if ink and not inside:
        bands += 1
    inside = ink
print('bands', bands)
if update:
    im.save(golden)
    sys.exit(0)
ref = Image.open(golden).convert('RGB')
if ref.size != im.size or ref.tobytes() != im.tobytes():
    print('differs from the golden picture', ref.size, im.size)
    sys.exit(1)
)";
} // namespace

TEST(HelpWindowPicture, APanelWithTwoKnobsShowsItsHelpWindowAsTheGoldenPicture)
{
    guitest::ScriptedWindowManager wm(true);
    NWindowsModule module;
    NRegisterContentPainter();
    auto window = std::make_unique<NControl>(*module.desktop, NStringT<60>("Echo"));
    wm.system.MakeWindow(*window, NVector2DT<int>(400, 300));
    auto* const panel = new NControl(*window, NStringT<60>("panel"));
    panel->SetHelpMessage(NStringT<60>("<b>Echo</b> repeats the input after a delay."));
    (new NControl(*panel, NStringT<60>("time")))->SetHelpMessage(NStringT<60>("Time: how long the echo waits."));
    (new NControl(*panel, NStringT<60>("feedback")))
        ->SetHelpMessage(NStringT<60>("Feedback: how much of the echo returns."));

    tooltest::TempFolder folder("zn_help_picture");
    std::string const picture = folder.path + "/help.png";
    std::string caption, info;
    int shown = 0;
    wm.system.modalBody = [&](NControl& m) {
        ++shown;
        caption = Utf8(m.GetCaptionText());
        m.Invalidate();
        m.Update();
        NWindowSystemCocoa::Find(m)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
        auto& w = static_cast<NMessageWindow&>(m);
        NVector2DT<int> const o = w.info->originInWindow;
        info = std::to_string(o.x) + "," + std::to_string(o.y) + "," + std::to_string(o.x + w.info->size.x - 1) + "," +
               std::to_string(o.y + w.info->size.y - 1);
        w.GetButton(0)->Click(NVector2DT<int>(1, 1));
    };
    window->DoHelp(0, panel);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(caption, "Help");

    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    tooltest::ToolResult const check =
        tooltest::RunPython(kCheck, {picture, Source("tests/gui/lists/pictures/help_window.png"),
                                     update != nullptr && std::string(update) == "1" ? "1" : "0", info});
    EXPECT_EQ(check.status, 0) << check.output;
    // The panel's paragraph, the two knobs' and the hint at least.
    int const bands = std::atoi(check.output.substr(check.output.find("bands ") + 6).c_str());
    EXPECT_GE(bands, 4) << check.output;
}
