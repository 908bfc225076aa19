// A cascade walked with the keyboard in real X11 windows under the program's private Xvfb:
// xdotool presses Down onto the row that opens a sub-menu, Right into it, Down to a row and
// Return. With the sub-menu open both windows as import captures them equal the headless
// rendering after the same keys, and the chosen ID is the headless run's. The keys reach the
// window that holds the X input focus, so the walk also shows the focus following the menu
// that took the key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/menus/NMenu.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/windows/x11/NX11WiredManager.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

// Xlib last: its macros clash with names of ours.
#include <X11/Xlib.h>

#include "tests/gui/windows/x11/NX11TestSupport.h"

namespace
{
using x11test::Mapped;
using x11test::Server;
using x11test::XWindowOf;

using E = NSystemEventParams;
constexpr int kSubmenuRow = 3, kChosenRow = 1;
constexpr int kDown = 31, kRight = 29, kReturn = 13;

// A copy of the text: a string made from a char const* only points at it.
NStringT<60> Text(std::string text)
{
    return NStringT<60>(text.data());
}

// Six rows; row 3 opens a sub-menu of four rows with IDs 200 to 203.
struct Menus
{
    explicit Menus(NControl& desktop) : root(desktop, NStringT<60>("menu"))
    {
        NRegisterContentPainter();
        for (int i = 0; i < 6; ++i)
            root.GetList().Add(new NMenuItem(Text("Entry " + std::to_string(i)), NStdIcon::Enum(-1), 100 + i, 0));
        sub = new NMenu(desktop, NStringT<60>("sub"));
        for (int i = 0; i < 4; ++i)
            sub->GetList().Add(new NMenuItem(Text("Choice " + std::to_string(i)), NStdIcon::Enum(-1), 200 + i, 0));
        NMenuItem& item = *root.GetList()[kSubmenuRow];
        item.submenu = sub;
        item.ownsSubmenu = true;
    }
    void Paint()
    {
        for (NControl* c : {static_cast<NControl*>(&root), static_cast<NControl*>(sub)})
        {
            c->Invalidate();
            c->Update();
        }
    }
    // The sub-menu is open beside its row and has the key, its row kChosenRow current.
    bool AtTheChosenRow() const { return root.openSubmenu == sub && sub->selectedIndex == kChosenRow; }
    NMenu root;
    NMenu* sub;
};

struct Rendering
{
    std::string rgb[2];
    int w[2] = {0, 0}, h[2] = {0, 0};
};

Rendering Of(Menus& m)
{
    Rendering r;
    NControl* const windows[2] = {&m.root, m.sub};
    for (int i = 0; i < 2; ++i)
    {
        NBitmap const& surface = NWindowSystemCocoa::Find(*windows[i])->view->surface;
        r.rgb[i] = tooltest::Rgb(surface);
        r.w[i] = surface.GetWidth();
        r.h[i] = surface.GetHeight();
    }
    return r;
}

Window Focus()
{
    Window w = None;
    int revert = 0;
    XGetInputFocus(Server(), &w, &revert);
    return w;
}

// What the window system hands the window that has the key.
void Key(NControl& window, int key)
{
    E e;
    e.type = E::kKeyDown;
    e.key = key;
    e.control = &window;
    window.EventDispatcher(e);
    e.type = E::kKeyUp;
    window.EventDispatcher(e);
}
} // namespace

TEST(NMenuKeyboardXvfb, ArrowsRightAndReturnChooseInTheSubmenuAsTheHeadlessRunDoes)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "import"}));
    // Away from where the menu opens: no row follows the pointer.
    ASSERT_TRUE(x11test::Xdo({"mousemove", "2", "2"}));

    Rendering headless;
    int64_t headlessID = -2;
    {
        guitest::ScriptedWindowManager wm(true);
        NWindowsModule module;
        Menus m(*module.desktop);
        bool reached = false;
        wm.system.modalBody = [&](NControl&) {
            for (int k = 0; k <= kSubmenuRow; ++k)
                Key(m.root, kDown);
            Key(m.root, kRight);
            for (int k = 0; k <= kChosenRow; ++k)
                Key(*m.sub, kDown);
            reached = m.AtTheChosenRow();
            m.Paint();
            headless = Of(m);
            Key(*m.sub, kReturn);
        };
        EXPECT_EQ(m.root.DoModal(), NModalValue::kOk);
        EXPECT_TRUE(reached);
        headlessID = m.root.resultID;
    }
    EXPECT_EQ(headlessID, 200 + kChosenRow);

    int64_t onX = -2;
    std::vector<std::string> failures;
    {
        x11test::WiredManager s;
        ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
        NWindowsModule module;
        Menus m(*module.desktop);
        int phase = 0, beats = 0, settle = 0;
        auto fail = [&](std::string const& why) {
            failures.push_back(why);
            m.root.EndModal(NModalValue::kCancel);
        };
        s.step = [&] {
            if (++beats > 4000)
                return fail("phase " + std::to_string(phase) + " never ended");
            XSync(Server(), False);
            if (phase == 0 && Mapped(XWindowOf(m.root)) && Focus() == XWindowOf(m.root))
            {
                if (!x11test::Xdo({"key", "Down", "Down", "Down", "Down", "Right"}))
                    return fail("xdotool key Down Right");
                phase = 1;
            }
            // Right gave the sub-menu the key: the next keys go to its window.
            else if (phase == 1 && m.root.openSubmenu == m.sub && Mapped(XWindowOf(*m.sub)) &&
                     Focus() == XWindowOf(*m.sub))
            {
                if (m.root.selectedIndex != kSubmenuRow)
                    return fail("the root's current row is " + std::to_string(m.root.selectedIndex));
                if (!x11test::Xdo({"key", "Down", "Down"}))
                    return fail("xdotool key Down Down");
                phase = 2;
            }
            else if (phase == 2 && m.AtTheChosenRow())
            {
                m.Paint();
                NHeadlessBackend::Get().DisplayAll();
                XSync(Server(), False);
                phase = 3;
            }
            // A few heartbeats for the presentation to reach the server.
            else if (phase == 3 && ++settle > 5)
            {
                NControl* const windows[2] = {&m.root, m.sub};
                for (int i = 0; i < 2; ++i)
                    if (::testing::AssertionResult same = x11test::CaptureEquals(
                            XWindowOf(*windows[i]), headless.rgb[i], headless.w[i], headless.h[i]);
                        !same)
                        failures.push_back((i == 0 ? "menu: " : "sub-menu: ") + std::string(same.message()));
                if (!x11test::Xdo({"key", "Return"}))
                    return fail("xdotool key Return");
                phase = 4;
            }
        };
        EXPECT_EQ(m.root.DoModal(), NModalValue::kOk);
        s.step = nullptr;
        onX = m.root.resultID;
        EXPECT_EQ(phase, 4);
        EXPECT_FALSE(Mapped(XWindowOf(*m.sub)));
    }
    for (std::string const& f : failures)
        ADD_FAILURE() << f;
    EXPECT_EQ(onX, headlessID);
}
