// Message windows on the headless window system: a question answered by its buttons or
// by Escape, the default caption, an information window closed by Ok, each centred over
// its control's window and large enough for its text and buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/lists/NListBox.h"
#include "gui/lists/NMessageWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NButton.h"
#include "tests/gui/core/NScriptedWindowSystem.h"

namespace
{
// Casts each character to char, which is enough for the plain ASCII captions compared here; wider
// characters would not survive the cast.
std::string Narrow(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(s.GetCharacter(i).value);
    return out;
}

// Members are built in the order wm, module, window and destroyed in reverse, so the control goes
// before the desktop it was created on, and the window manager goes last.
struct Desk
{
    Desk()
    {
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("app"));
        wm.system.MakeWindow(*window, NVector2DT<int>(400, 300));
        // The tests compute the expected centre from this position and the 400 x 300 size, so the
        // three places must change together.
        window->position = NVector2DT<int>(100, 50);
    }
    guitest::ScriptedWindowManager wm{true};
    NWindowsModule module;
    std::unique_ptr<NControl> window;
};
} // namespace

TEST(NMessageWindowsTest, AQuestionIsAnsweredByItsButtonsOrCancelledByEscape)
{
    struct Case
    {
        char const* name;
        // Index into the message window's buttons: 0 answers yes, 1 answers no.
        int button; // -1: Escape
        char const* caption;
        bool answer;
        char const* shownCaption;
    };
    Case const cases[] = {
        {"yes", 0, "", true, "Question"},
        {"no", 1, "Close", false, "Close"},
        {"escape", -1, "", false, "Question"},
    };
    for (Case const& c : cases)
    {
        Desk desk;
        std::string caption;
        NVector2DT<int> position, size;
        // Runs while NShowYesNo is waiting, so it must be set before that call. It copies caption
        // and geometry into locals because they are compared only after the call has returned.
        desk.wm.system.modalBody = [&](NControl& m) {
            auto& w = static_cast<NMessageWindow&>(m);
            caption = Narrow(w.GetCaptionText());
            position = w.position;
            size = w.size;
            if (c.button >= 0)
            {
                w.buttons[c.button]->Click(NVector2DT<int>(1, 1));
                return;
            }
            // Key code 27 is Escape, sent through the window's own dispatcher instead of a button
            // click.
            NSystemEventParams e;
            e.type = NSystemEventParams::kKeyDown;
            e.key = 27;
            e.control = &m;
            m.EventDispatcher(e);
        };
        EXPECT_EQ(NShowYesNo(*desk.window, NContent("Are you sure you want to close the application?", NSet<char>()), 0,
                             NStringT<60>(c.caption)),
                  c.answer)
            << c.name;
        EXPECT_EQ(caption, c.shownCaption) << c.name;
        // Centred over the window it was asked for.
        EXPECT_EQ(position.x, 100 + (400 - size.x) / 2) << c.name;
        // A window 120 high, for example, would have to start at 50 + (300 - 120) / 2 = 140.
        EXPECT_EQ(position.y, 50 + (300 - size.y) / 2) << c.name;
        // Two buttons side by side need three margins: left, between and right.
        EXPECT_GE(size.x, 2 * NMessageWindow::kButtonWidth + 3 * NMessageWindow::kMargin);
    }
}

TEST(NMessageWindowsTest, AQuestionNobodyWasShownIsNotAnsweredYes)
{
    // No Desk is built here, and a window manager left over from another test would defeat the
    // case, hence the check first.
    ASSERT_EQ(NWindowManager::System(), nullptr);
    NControl desktop;
    EXPECT_FALSE(NShowYesNo(desktop, NContent("Delete the preset?", NSet<char>()), 0, NStringT<60>()));
}

TEST(NMessageWindowsTest, AnInformationWindowFitsItsTextAndClosesWithOk)
{
    Desk desk;
    NContent const text("The structure dump could not be written.", NSet<char>());
    // Stays false if the modal body never runs, so the check below also proves that a window was
    // shown.
    bool ran = false;
    int width = 0, wanted = 0;
    desk.wm.system.modalBody = [&](NControl& m) {
        auto& w = static_cast<NMessageWindow&>(m);
        ran = w.buttons[1] == nullptr && w.kind == NMessageWindow::kError;
        // Measures with a drawer made for the message window itself, while that window is still
        // open.
        NListMeasuringDrawer drawer(w);
        int tw = 0, th = 0;
        NContentPainter::GetSize(text, drawer.Get(), tw, th);
        wanted = tw + 2 * NMessageWindow::kMargin;
        width = w.size.x;
        w.buttons[0]->Click(NVector2DT<int>(1, 1));
    };
    NShowError(*desk.window, text, NStringT<60>("Error"));
    EXPECT_TRUE(ran);
    EXPECT_GE(width, wanted);
    // Guards the width check: a text measured as 0 wide would leave only the margins and let it
    // pass without proving anything.
    EXPECT_GT(wanted, 2 * NMessageWindow::kMargin);
}
