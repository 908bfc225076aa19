// A popup menu on the started X11 backend under the program's private Xvfb: xdotool
// moves onto a row that opens a submenu, into the submenu and clicks an item, and the
// menu's result is the one the same moves give on the headless backend.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/lists/NMenu.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NXvfb.h"

// Xlib last: its macros clash with names of ours.
#include <X11/Xlib.h>

namespace
{
constexpr int kSubmenuRow = 3, kChosenRow = 1;

// The window system with the X11 backend started; each heartbeat of a modal loop runs the
// test's step.
class MenuWired : public NWindowManager
{
public:
    MenuWired() : previous(NWindowManager::Get())
    {
        NHeadlessBackend::Get().Reset();
        zn::appkit::ZnMainEventQueue().Clear();
        started = NX11Backend::Get().Start(nullptr);
        NWindowManager::Register(this);
        system.Initialize(*this);
    }
    ~MenuWired() override
    {
        NX11Backend::Get().Stop();
        NWindowManager::Register(previous);
        NHeadlessBackend::Get().Reset();
        zn::appkit::ZnMainEventQueue().Clear();
    }
    MenuWired(MenuWired const&) = delete;
    MenuWired& operator=(MenuWired const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }
    void OnTimer() override
    {
        if (step)
            step();
    }

    NWindowSystemCocoa system;
    std::function<void()> step;
    bool started = false;

private:
    NWindowManager* previous;
};

// Six rows; row 3 opens a submenu of four rows with IDs 200 to 203.
struct Menus
{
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
        item->ownsSubmenu = true;
    }
    NMenu root;
    NMenu* sub;
};

NVector2DT<int> Centre(NRectT<int> const& r)
{
    return NVector2DT<int>((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

Display* Server()
{
    return NX11Backend::Get().GetDisplay()->Get();
}

Window XWindowOf(NControl& top)
{
    NCocoaWindowDescriptor* const d = NWindowSystemCocoa::Find(top);
    return d != nullptr && d->view != nullptr ? NX11Backend::Get().WindowOf(*d->view) : None;
}

bool Mapped(Window w)
{
    XWindowAttributes a{};
    return w != None && XGetWindowAttributes(Server(), w, &a) != 0 && a.map_state == IsViewable;
}

// A point of a window's control in root coordinates.
NVector2DT<int> OnScreen(NControl& top, NVector2DT<int> p)
{
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(Server(), XWindowOf(top), DefaultRootWindow(Server()), p.x, p.y, &x, &y, &child);
    return NVector2DT<int>(x, y);
}

bool Xdo(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    return tooltest::RunOnXvfb(args).status == 0;
}

// The same moves given to the menus as the window system hands them on.
void Move(NControl& window, NVector2DT<int> p, NSystemEventParams::Type type)
{
    NSystemEventParams e;
    e.type = type;
    e.control = &window;
    e.SetPosition(p);
    window.EventDispatcher(e);
}
} // namespace

TEST(NX11MenuXvfb, XdotoolChoosesInASubmenuAsTheHeadlessRunDoes)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    ASSERT_TRUE(Xdo({"mousemove", "300", "200"}));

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
            if (beats > 2000)
            {
                failures.push_back("phase " + std::to_string(phase) + " never ended");
                m.root.EndModal(NModalValue::kCancel);
                return;
            }
            XSync(Server(), False);
            if (phase == 0 && Mapped(XWindowOf(m.root)))
            {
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
        s.step = nullptr;
        onX = m.root.resultID;
        EXPECT_EQ(phase, 2);
    }
    EXPECT_TRUE(failures.empty()) << failures.front();

    int64_t headless = -2;
    {
        guitest::ScriptedWindowManager wm(true);
        NWindowsModule module;
        Menus m(*module.desktop);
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
