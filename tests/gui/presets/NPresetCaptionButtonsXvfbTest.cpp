// The presets caption button in simple mode on the started X11 backend under the program's
// private Xvfb: xdotool clicks the push button that shows the presets button, the root menu
// opens over the application window, and a click on its second row loads that preset into the
// owner exactly once with the preset's settings.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/basics/NButton.h"
#include "gui/core/NGridLayout.h"
#include "gui/menus/NMenu.h"
#include "gui/presets/NPresetManagerCaptionButton.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/gui/styles/NAppWindow.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

namespace presetcaptionbuttonsxvfbtest
{
using x11picture::Mapped;
using x11picture::Server;
using x11picture::XWindowOf;

// The caption bar's part: the push button's click reaches the window's caption-button
// handler with the push button as the notifying control.
struct Forward : NEventTarget
{
    ~Forward() override { Clear(); }
    void On(NOnClickParams& p)
    {
        NOnNotifyParams n(p.control, 0);
        bar->OnCaptionButtonClickHandler(n);
    }
    NControl* bar = nullptr;
};

using x11picture::PumpUntil;

NVector2DT<int> Centre(NControl& top, NControl& c, NRectT<int> r)
{
    return x11test::OnScreen(
        top, NVector2DT<int>(c.originInWindow.x + (r.left + r.right) / 2, c.originInWindow.y + (r.top + r.bottom) / 2));
}

bool ClickAt(NVector2DT<int> p)
{
    return tooltest::RunOnXvfb(
               {"xdotool", "mousemove", std::to_string(p.x), std::to_string(p.y), "sleep", "0.05", "click", "1"})
               .status == 0;
}

class CaptionButtonsXvfb : public presettest::PresetStoreTest
{
protected:
    std::string Store() const { return user + "/CaptionXvfb.presets"; }
};

TEST_F(CaptionButtonsXvfb, AClickOnThePresetsButtonOpensTheRootMenuAndAClickOnARowLoadsThatPreset)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    NInstallBuiltInStylePackage();
    tooltest::WriteText(Store(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CaptionXvfbpresets>"
                                 "<preset name=\"Alpha\" v=\"a\" n=\"1\"/><preset name=\"Bravo\" v=\"b\" n=\"2\"/>"
                                 "<preset name=\"Charlie\" v=\"c\" n=\"3\"/></CaptionXvfbpresets>\n");
    x11picture::Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    NWindowsModule module;
    std::unique_ptr<NControl> app = apptest::MakeAppWindow(module);
    presettest::TestOwner owner;
    NPresetManager manager;
    manager.Initialize(owner, NStringT<60>("CaptionXvfb"), app.get(), Text(Store()));
    NCaptionButton* const presets = manager.CreateCaptionButton(*app, 1, 1 /*simple*/, 1, 1);
    ASSERT_NE(presets, nullptr);

    // The push button the caption bar shows the presets button with.
    auto* const grid = new NLayoutGrid(*app, 1, 0);
    auto* const shown = new NButton(*app, NStringT<60>("PresetsShown"), presets->content, NButton::ClickHandler());
    shown->minimalClientSize = NVector2DT<int>(160, 24);
    grid->Add(*shown);
    presets->ShowOn(*shown);
    presets->onScreenButton = shown;
    Forward forward;
    forward.bar = app.get();
    shown->OnClick.Add(&forward, &Forward::On);
    manager.UpdatePresetName();
    EXPECT_EQ(Utf8(shown->adaptiveContent.GetText()), "Presets");

    // The application window is shown already: lay it out again with the button.
    app->ReInitialize();
    ASSERT_TRUE(PumpUntil(s, [&] { return Mapped(XWindowOf(*app)) && shown->size.x > 0; }));

    std::vector<std::string> failures, rows;
    bool clicked = false, menuOverApp = false, done = false;
    int settled = 0, beats = 0;
    s.step = [&] {
        NMenu* menu = nullptr;
        for (int i = 0; i < app->ownedWindows.GetCount() && menu == nullptr; ++i)
            menu = dynamic_cast<NMenu*>(app->ownedWindows[i]);
        if (menu == nullptr || !menu->IsWindowVisible())
            return;
        if (++beats > 1500)
        {
            failures.push_back("the menu never ended");
            menu->CloseMenuWindows(NModalValue::kCancel);
            return;
        }
        XSync(Server(), False);
        if (clicked || !Mapped(XWindowOf(*menu)) || ++settled < 4)
            return;
        for (int i = 0; i < menu->GetCount(); ++i)
            rows.push_back(std::to_string(static_cast<NMenuItem*>(menu->GetItem(i))->id));
        menuOverApp = menu->ownerWindow == app.get();
        if (!ClickAt(Centre(*menu, *menu, menu->GetItemRect(1))))
            failures.push_back("xdotool click on the row");
        clicked = true;
    };

    NVector2DT<int> const at = Centre(*app, *shown, NRectT<int>(0, 0, shown->size.x - 1, shown->size.y - 1));
    ASSERT_TRUE(ClickAt(at));
    EXPECT_TRUE(PumpUntil(s, [&] {
        done = owner.loads > 0;
        return done;
    })) << "the preset was never loaded";
    // A few more beats: nothing loads twice.
    PumpUntil(s, [&, n = 0]() mutable { return ++n > 20; });
    s.step = nullptr;
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(menuOverApp) << "the menu belongs to the application window";
    EXPECT_EQ(rows, (std::vector<std::string>{"0", "1", "2", "100000", "100001"}));
    EXPECT_EQ(owner.loads, 1);
    EXPECT_EQ(owner.loadedNames, std::vector<std::string>{"Bravo"});
    EXPECT_EQ(Utf8(owner.value), "b");
    EXPECT_EQ(owner.number, 2);
    EXPECT_EQ(manager.Window, nullptr) << "a preset row opens no preset window";
    app->Hide();
}
} // namespace presetcaptionbuttonsxvfbtest
