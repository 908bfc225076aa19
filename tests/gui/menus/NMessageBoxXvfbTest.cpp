// The question box opened by NShowYesNo on the started X11 backend under the program's
// private Xvfb: import's capture of the open box equals the headless screenshot of the same
// box and its golden picture (which NMessageBoxPictureTest regenerates), and a real click by
// xdotool on "Yes" makes the call return true.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "gui/styles/NWindowsModule.h"
#include "tests/gui/styles/NAppWindow.h"
#include "tests/gui/menus/NMessageBoxScene.h"
#include "tests/gui/widgets/NDialogTestSupport.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

namespace
{
using x11picture::Mapped;
using x11picture::Server;
using x11picture::XWindowOf;

using apptest::MakeAppWindow;

// A window pixel in root coordinates.
NVector2DT<int> OnScreen(NControl& top, NVector2DT<int> p)
{
    // The server does the translation, so the result follows the window to wherever it really sits
    // on the root. xdotool's mousemove needs root pixels, while CentreOf gives window pixels.
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(Server(), XWindowOf(top), DefaultRootWindow(Server()), p.x, p.y, &x, &y, &child);
    return NVector2DT<int>(x, y);
}
} // namespace

TEST(MessageBoxXvfb, TheQuestionOnTheServerEqualsTheHeadlessOneAndAClickOnYesAnswersYes)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import", "xdotool"}));
    NInstallBuiltInStylePackage();
    tooltest::TempFolder folder("zn_message_box_x11");
    std::string const headless = folder.path + "/headless.png";
    {
        // The headless run has a block of its own, so its desk is destroyed before the X11 backend
        // is wired up below.
        dialogtest::Desk desk;
        bool shot = false;
        desk.wm.system.modalBody = [&](NControl& m) {
            NBitmap bitmap;
            shot = desk.wm.system.Real()->GetScreenshot(m, bitmap);
            if (shot)
                bitmap.SavePNG(NStringT<60>(headless.c_str()));
            // Button 1 is "No". Clicking it ends the modal loop with false, the opposite of the
            // answer expected from the server run.
            msgboxtest::ClickButton(static_cast<NMessageWindow&>(m), 1);
        };
        EXPECT_FALSE(msgboxtest::Show(msgboxtest::Box::kQuestion, *desk.window));
        ASSERT_TRUE(shot);
    }

    std::string const capture = folder.path + "/capture.png";
    std::vector<std::string> failures;
    int phase = 0;
    bool answer = false;
    {
        x11picture::Wired s;
        ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
        NWindowsModule module;
        std::unique_ptr<NControl> parent = MakeAppWindow(module);
        int beats = 0, settled = 0;
        // Show blocks in the modal loop until the box is answered, so the capture and the click
        // have to happen in this step. It finds the box through the parent's owned windows, a list
        // that is empty until the box opens.
        s.step = [&] {
            NControl* const box = parent->ownedWindows.GetCount() > 0 ? parent->ownedWindows[0] : nullptr;
            auto* const w = dynamic_cast<NMessageWindow*>(box);
            if (w == nullptr)
                return;
            // A limit on the beats: ending the box with "cancel" lets Show return, so a stuck
            // phase is reported instead of hanging the test.
            if (++beats > 4000)
            {
                failures.push_back("phase " + std::to_string(phase) + " never ended");
                w->EndModal(NModalValue::kCancel);
                return;
            }
            // XSync waits until the server has handled the requests sent so far; False keeps the
            // queued events for the backend.
            XSync(Server(), False);
            NHeadlessBackend::Get().DisplayAll();
            if (phase == 0 && Mapped(XWindowOf(*w)))
            {
                // A few beats for the first presentation to reach the server.
                w->Invalidate();
                w->Update();
                // The first three presentations return here and the fourth goes on to the capture.
                if (++settled < 4)
                    return;
                char id[32];
                std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(XWindowOf(*w)));
                tooltest::ToolResult const shot =
                    tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + capture});
                if (shot.status != 0)
                    failures.push_back("import: " + shot.output);
                // The click comes after the capture because it closes the box.
                NVector2DT<int> const yes = OnScreen(*w, msgboxtest::CentreOf(*w->GetButton(0)));
                if (tooltest::RunOnXvfb({"xdotool", "mousemove", std::to_string(yes.x), std::to_string(yes.y), "sleep",
                                         "0.05", "click", "1"})
                        .status != 0)
                    failures.push_back("xdotool click");
                // Leaving phase 0 makes this a single click; later beats only keep the display
                // going until the box ends.
                phase = 1;
            }
        };
        answer = msgboxtest::Show(msgboxtest::Box::kQuestion, *parent);
        // The step reads the parent, which is destroyed before the wired server declared above it,
        // so the step is dropped first.
        s.step = nullptr;
        parent->Hide();
    }
    // GoogleTest evaluates the streamed message only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(phase, 1);
    EXPECT_TRUE(answer) << "the click on \"Yes\" answered the question";

    std::string const script = folder.path + "/same.py";
    tooltest::WriteText(script, x11picture::kSame);
    tooltest::ToolResult const cmp =
        tooltest::CaptureTool({"/usr/bin/python3", script, capture, headless,
                               x11picture::Source("tests/gui/menus/pictures/message_question.png")});
    EXPECT_EQ(cmp.status, 0) << cmp.output;
}
