// The list box in a real X11 window of the started backend under the program's private
// Xvfb: a click by xdotool makes the row under the pointer current, and a real Down key
// moves the current row one further.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/basics/NListBoxContent.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "tests/gui/windows/x11/NX11WiredManager.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

// Xlib last: its macros clash with names of ours.
#include <X11/Xlib.h>

namespace
{
using x11test::Mapped;
using x11test::OnScreen;
using x11test::Server;
using x11test::XWindowOf;

using StringList = NListBoxT<NList<NListBoxStringItem, 0>>;

bool Xdo(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    return tooltest::RunOnXvfb(args).status == 0;
}

// Runs the window system until done() holds; false when five seconds pass first.
bool PumpUntil(x11test::WiredManager& s, std::function<bool()> const& done)
{
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        XSync(Server(), False);
        NX11Backend::Get().Pump();
        s.system.PumpEvents();
        NEventProcessor::Global.ExecuteEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
} // namespace

TEST(NListBoxInputXvfb, ARealClickAndARealDownKeyMoveTheCurrentRow)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    ASSERT_TRUE(Xdo({"mousemove", "0", "0"}));
    x11test::WiredManager s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    NRegisterContentPainter();
    NWindowsModule module;
    auto window = std::make_unique<NControl>(*module.desktop, NStringT<60>("List"));
    window->SetB(NControl::kAutoSaveState, false);
    window->MakeWindow(nullptr, NStringT<60>("List"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
    window->SetB(NControl::kMoveToScreenCenter, false);
    auto* const grid = new NLayoutGrid(*window, 1, 0);
    auto* const list = new StringList(*window, NStringT<60>("rows"));
    for (int i = 0; i < 8; ++i)
    {
        // A non-constant text is copied; a constant one would be kept as a literal.
        std::string name = "Row " + std::to_string(i);
        list->GetList().Add(new NListBoxStringItem(NStringT<60>(name.data())));
    }
    list->minVisibleRows = 8;
    list->minimalClientSize = NVector2DT<int>(160, 0);
    grid->Add(*list);
    window->Show();
    ASSERT_TRUE(PumpUntil(s, [&] { return Mapped(XWindowOf(*window)); }));
    list->SetFocus();
    ASSERT_EQ(list->GetSelected(), 0);

    NRectT<int> const row = list->GetItemRect(3);
    NVector2DT<int> const p = OnScreen(*window, NVector2DT<int>(list->originInWindow.x + (row.left + row.right) / 2,
                                                                list->originInWindow.y + (row.top + row.bottom) / 2));
    ASSERT_TRUE(Xdo({"mousemove", std::to_string(p.x), std::to_string(p.y), "sleep", "0.05", "click", "1"}));
    EXPECT_TRUE(PumpUntil(s, [&] { return list->GetSelected() == 3; })) << "current " << list->GetSelected();

    ASSERT_TRUE(Xdo({"key", "Down"}));
    EXPECT_TRUE(PumpUntil(s, [&] { return list->GetSelected() == 4; })) << "current " << list->GetSelected();
    window->Hide();
    window.reset();
}
