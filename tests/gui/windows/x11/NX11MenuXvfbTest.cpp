// A popup menu on the started X11 backend under the program's private Xvfb: xdotool
// moves onto a row that opens a submenu, into the submenu and clicks an item, and the
// menu's result is the one the same moves give on the headless backend; a 60-row menu
// with its submenu open shows on the server as the headless backend renders it, and that
// rendering is the golden picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R NX11MenuXvfb
// which rewrites tests/gui/menus/pictures/menu_submenu.png; look at it before committing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/events/NEventProcessor.h"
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
#include "tests/support/NTestData.h"

namespace
{
using x11test::Mapped;
using x11test::OnScreen;
using x11test::Server;
using x11test::XWindowOf;

// Both count from 0. Row 3 opens the submenu in both menu structs here, and row 1 of the first
// submenu carries the ID 200 + 1 = 201.
constexpr int kSubmenuRow = 3, kChosenRow = 1;

// The window system with the X11 backend started; each heartbeat of a modal loop runs the
// test's step.
using MenuWired = x11test::WiredManager;

// Six rows; row 3 opens a submenu of four rows with IDs 200 to 203.
struct Menus
{
    // Builds the root menu and its submenu under the given desktop. The IDs 100 to 105 and 200 to
    // 203 don't overlap, so the result alone tells in which menu the click landed.
    explicit Menus(NControl& desktop) : root(desktop, NStringT<60>("menu"))
    {
        NRegisterContentPainter();
        for (int i = 0; i < 6; ++i)
            root.GetList().Add(new NMenuItem(NStringT<60>(("Entry " + std::to_string(i)).c_str()), NStringT<60>(),
                                             NStdIcon::Enum(-1), 100 + i));
        sub = new NMenu(desktop, NStringT<60>("sub"));
        for (int i = 0; i < 4; ++i)
            sub->GetList().Add(new NMenuItem(NStringT<60>(("Choice " + std::to_string(i)).c_str()), NStringT<60>(),
                                             NStdIcon::Enum(-1), 200 + i));
        auto* item = static_cast<NMenuItem*>(root.GetItem(kSubmenuRow));
        item->submenu = sub;
        // The struct itself never deletes sub; the flag leaves that to the item, so sub may be
        // used only while root lives.
        item->ownsSubmenu = true;
    }
    NMenu root;
    NMenu* sub;
};

// Integer halves are enough, as the point only has to lie inside the row: 10 for a row from 0 to
// 21.
NVector2DT<int> Centre(NRectT<int> const& r)
{
    return NVector2DT<int>((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

bool Xdo(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    return tooltest::RunOnXvfb(args).status == 0;
}

// The same moves given to the menus as the window system hands them on, each followed by
// the queued notifications as a heartbeat between real events runs them.
void Move(NControl& window, NVector2DT<int> p, NSystemEventParams::Type type)
{
    NSystemEventParams e;
    e.type = type;
    e.control = &window;
    e.SetPosition(p);
    window.EventDispatcher(e);
    // Whatever the event queued is done at once, so the next move finds the menus in the state
    // this one led to.
    NEventProcessor::Global.ExecuteEvents();
}
} // namespace

// Makes one choice twice, first with real pointer input on the X server, then with events handed
// straight to the controls, and compares the result IDs. On X the modal loop holds the thread, so
// the moves are made from its heartbeats: phase 0 waits for the menu, 1 for the submenu, 2 for the
// click to end the loop.
TEST(NX11MenuXvfb, XdotoolChoosesInASubmenuAsTheHeadlessRunDoes)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    // A fixed starting point, so it doesn't matter where an earlier run left the pointer.
    ASSERT_TRUE(Xdo({"mousemove", "300", "200"}));

    // Both runs start from -2, which no item uses. Comparing them alone would pass if neither set
    // a result; the check against 200 + kChosenRow rules that out.
    int64_t onX = -2;
    std::vector<std::string> failures;
    {
        MenuWired s;
        ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
        NWindowsModule module;
        Menus m(*module.desktop);
        int phase = 0, beats = 0;
        s.step = [&] {
            ++beats;
            // Ends the loop with kCancel when a phase doesn't finish, so a lost event makes the
            // test fail and not hang.
            if (beats > 2000)
            {
                failures.push_back("phase " + std::to_string(phase) + " never ended");
                m.root.EndModal(NModalValue::kCancel);
                return;
            }
            // Waits until the server has worked through the requests sent so far, so the checks
            // for mapped windows below see their effect.
            XSync(Server(), False);
            if (phase == 0 && Mapped(XWindowOf(m.root)))
            {
                // Item rectangles are relative to the menu's window, while xdotool moves in screen
                // coordinates.
                NVector2DT<int> const p = OnScreen(m.root, Centre(m.root.GetItemRect(kSubmenuRow)));
                if (!Xdo({"mousemove", std::to_string(p.x), std::to_string(p.y)}))
                    failures.push_back("xdotool mousemove");
                phase = 1;
            }
            else if (phase == 1 && m.root.openSubmenu == m.sub && Mapped(XWindowOf(*m.sub)))
            {
                NVector2DT<int> const p = OnScreen(*m.sub, Centre(m.sub->GetItemRect(kChosenRow)));
                if (!Xdo({"mousemove", std::to_string(p.x), std::to_string(p.y), "sleep", "0.05", "click", "1"}))
                    failures.push_back("xdotool click");
                phase = 2;
            }
        };
        EXPECT_EQ(m.root.DoModal(), NModalValue::kOk);
        // The step holds references to m, phase and beats, which go out of scope before s does.
        s.step = nullptr;
        onX = m.root.resultID;
        EXPECT_EQ(phase, 2);
    }
    // The message is built only if the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(failures.empty()) << failures.front();

    int64_t headless = -2;
    {
        guitest::ScriptedWindowManager wm(true);
        NWindowsModule module;
        Menus m(*module.desktop);
        // Takes the place of the modal loop: the whole choice is made inside DoModal. The
        // submenu's row is looked up after the first move, because that move opens the submenu.
        wm.system.modalBody = [&](NControl&) {
            Move(m.root, Centre(m.root.GetItemRect(kSubmenuRow)), NSystemEventParams::kMouseMove);
            NVector2DT<int> const p = Centre(m.sub->GetItemRect(kChosenRow));
            Move(*m.sub, p, NSystemEventParams::kMouseMove);
            Move(*m.sub, p, NSystemEventParams::kLeftDown);
            Move(*m.sub, p, NSystemEventParams::kLeftUp);
        };
        EXPECT_EQ(m.root.DoModal(), NModalValue::kOk);
        headless = m.root.resultID;
    }
    EXPECT_EQ(headless, 200 + kChosenRow);
    EXPECT_EQ(onX, headless);
}

namespace
{
// The 60-row menu of the picture: 3 columns of 20 two-line rows on both screens.
struct PictureMenus
{
    // Gives the picture varied rows: every seventh, from 0 to 56, has a second text, row 5 is
    // disabled, and the submenu's texts hold angle brackets, so the picture fixes how text that
    // looks like markup is drawn.
    explicit PictureMenus(NControl& desktop) : root(desktop, NStringT<60>("menu"))
    {
        NRegisterContentPainter();
        for (int i = 0; i < 60; ++i)
            root.GetList().Add(new NMenuItem(NStringT<60>(("Preset " + std::to_string(i)).c_str()),
                                             NStringT<60>(i % 7 == 0 ? "Factory" : ""), NStdIcon::Enum(-1), i));
        static_cast<NMenuItem*>(root.GetItem(5))->SetEnabled(0);
        sub = new NMenu(desktop, NStringT<60>("sub"));
        for (int i = 0; i < 4; ++i)
            sub->GetList().Add(new NMenuItem(NStringT<60>(("Bank <" + std::to_string(i) + ">").c_str()),
                                             NStringT<60>("<i>user</i>"), NStdIcon::Enum(-1), 200 + i));
        auto* item = static_cast<NMenuItem*>(root.GetItem(kSubmenuRow));
        item->submenu = sub;
        item->ownsSubmenu = true;
    }
    // Shows the menu at a fixed place without a modal loop; selecting the row then opens the
    // submenu. Paint() and Of() work on both windows, so this comes first.
    void Open()
    {
        root.ShowMenu(20, 20, nullptr);
        root.SetSelectedIndex(kSubmenuRow);
    }
    void Paint()
    {
        for (NControl* c : {static_cast<NControl*>(&root), static_cast<NControl*>(sub)})
        {
            // Invalidating first makes Update repaint the whole window, not just parts already
            // marked as changed.
            c->Invalidate();
            c->Update();
        }
    }
    NMenu root;
    NMenu* sub;
};

using tooltest::Rgb;

struct Rendering
{
    std::string rgb[2];
    NVector2DT<int> size[2];
    NVector2DT<int> position[2];
};

// Copies the pixels out, so the result can outlive the menus and their window system. The size is
// taken from the surface, as the golden script needs exactly width * height * 3 bytes.
Rendering Of(PictureMenus& m)
{
    Rendering r;
    NControl* const windows[2] = {&m.root, m.sub};
    for (int i = 0; i < 2; ++i)
    {
        NBitmap const& surface = NWindowSystemCocoa::Find(*windows[i])->view->surface;
        r.rgb[i] = Rgb(surface);
        r.size[i] = NVector2DT<int>(surface.GetWidth(), surface.GetHeight());
        r.position[i] = windows[i]->position;
    }
    return r;
}

std::string Source(std::string const& relative)
{
    return zntest::SourceDir() + "/" + relative;
}

// PIL compares (or, with update, writes) the golden picture: both windows at their places
// on black, cut to the box they cover.
char const* const kGolden = R"(import sys
from PIL import Image
golden, update = sys.argv[1], sys.argv[2] == '1'
parts = []
for i in range(2):
    raw, w, h, x, y = sys.argv[3 + 5 * i:8 + 5 * i]
    parts.append((Image.frombytes('RGB', (int(w), int(h)), open(raw, 'rb').read()), int(x), int(y)))
left = min(x for _, x, _ in parts)
top = min(y for _, _, y in parts)
right = max(x + im.size[0] for im, x, _ in parts)
bottom = max(y + im.size[1] for im, _, y in parts)
canvas = Image.new('RGB', (right - left, bottom - top), (0, 0, 0))
for im, x, y in parts:
    canvas.paste(im, (x - left, y - top))
if update:
    canvas.save(golden)
    print('written', golden)
    sys.exit(0)
ref = Image.open(golden).convert('RGB')
if ref.size != canvas.size:
    print('size', canvas.size, 'golden', ref.size)
    sys.exit(1)
a, b = canvas.tobytes(), ref.tobytes()
bad = [i // 3 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]]
if bad:
    p = bad[0]
    print(len(bad), 'pixels differ from the golden picture; first at', (p % canvas.size[0], p // canvas.size[0]))
    sys.exit(1)
print('same')
)";

} // namespace

// Compares in two steps: the headless rendering with the golden file, then the server's windows
// with that same rendering.
TEST(NX11MenuXvfb, AMenuWithItsSubmenuOpenShowsOnTheServerAsTheGoldenHeadlessRendering)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import"}));
    Rendering headless;
    {
        guitest::ScriptedWindowManager wm(true);
        NWindowsModule module;
        PictureMenus m(*module.desktop);
        m.Open();
        ASSERT_EQ(m.root.openSubmenu, m.sub);
        // 60 rows in columns of 20. Another layout stops the test here, ahead of a less telling
        // pixel difference.
        ASSERT_EQ(m.root.columns, 3);
        m.Paint();
        headless = Of(m);
    }
    tooltest::TempFolder folder("zn_menu_picture");
    std::string const script = folder.path + "/golden.py";
    tooltest::WriteText(script, kGolden);
    std::vector<std::string> argv{"/usr/bin/python3", script, Source("tests/gui/menus/pictures/menu_submenu.png")};
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the golden picture. The script then exits with 0 without
    // comparing, and the server is still checked against the headless rendering.
    argv.emplace_back(update != nullptr && std::string(update) == "1" ? "1" : "0");
    // Five arguments for each window, in the order the script cuts them: argv[3:8] for the menu
    // and argv[8:13] for the submenu.
    for (int i = 0; i < 2; ++i)
    {
        std::string const raw = folder.path + "/window" + std::to_string(i) + ".rgb";
        tooltest::WriteText(raw, headless.rgb[i]);
        for (std::string const& v : {raw, std::to_string(headless.size[i].x), std::to_string(headless.size[i].y),
                                     std::to_string(headless.position[i].x), std::to_string(headless.position[i].y)})
            argv.push_back(v);
    }
    tooltest::ToolResult const golden = tooltest::CaptureTool(argv);
    EXPECT_EQ(golden.status, 0) << golden.output;

    MenuWired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    NWindowsModule module;
    PictureMenus m(*module.desktop);
    m.Open();
    ASSERT_EQ(m.root.openSubmenu, m.sub);
    NControl* const windows[2] = {&m.root, m.sub};
    // Mapping takes the server some time, so events are pumped until both windows are up, for at
    // most about 5 seconds.
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(Mapped(XWindowOf(m.root)) && Mapped(XWindowOf(*m.sub))) && std::chrono::steady_clock::now() < end)
    {
        XSync(Server(), False);
        NX11Backend::Get().Pump();
        s.system.PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Painted again once mapped, since an X server need not keep what was drawn into a window
    // before it was on the screen.
    m.Paint();
    for (int k = 0; k < 3; ++k)
    {
        XSync(Server(), False);
        NX11Backend::Get().Pump();
        s.system.PumpEvents();
        NHeadlessBackend::Get().DisplayAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i == 0 ? "menu" : "submenu");
        // The positions have to agree too, as the golden picture is laid out from the headless
        // ones.
        EXPECT_EQ(windows[i]->position, headless.position[i]);
        EXPECT_TRUE(
            x11test::CaptureEquals(XWindowOf(*windows[i]), headless.rgb[i], headless.size[i].x, headless.size[i].y));
    }
}
