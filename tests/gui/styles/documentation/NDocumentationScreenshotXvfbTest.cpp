// The quick screenshot of a captioned window in the built-in package's style. Headless,
// the caption tool's picture is the window's rendering and the golden picture; on the
// started X11 backend under the program's private Xvfb, xdotool's right click on the
// caption with Ctrl (Command) and Shift held writes the next numbered file, which equals
// import's capture of the window, the headless rendering and the golden picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='QuickScreenshotXvfb.*'
// which rewrites tests/gui/styles/documentation/pictures/quick_screenshot.png; look at it
// before committing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/events/NEventProcessor.h"
#include "graphics/NDrawer.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NStyle.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "system/module/NModule.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"
#include "tests/support/NStringTestUtil.h"

namespace quickshotxvfbtest
{
using V = NVector2DT<int>;

NModule& DataModule()
{
    static NModule& module = []() -> NModule& {
        NModule& m = NCreateModule(NStringT<60>("Tessaryn Mixer Shot"));
        NModuleAddRef(m);
        return m;
    }();
    return module;
}

std::string Folder()
{
    return Utf8(NModule::GetDataPath_File_User_RootLevel(NStringT<60>("SCREENSHOTS"), 0)) + "/Mixer Shot";
}

std::string Shot(int k)
{
    return Folder() + "/Mixer Shot0" + std::to_string(k) + ".png";
}

// Coloured bands: the picture shows where the window's contents lie.
class Bands : public NControl
{
public:
    Bands(NControl& parent_) : NControl(parent_, NStringT<60>("bands")) {}
    void Paint(NDrawer& d) override
    {
        NVector2DT<int> const s = GetEffectiveSize();
        NColor const colours[] = {NColor(200, 40, 30, 255), NColor(30, 160, 60, 255), NColor(40, 70, 200, 255)};
        for (int x = 0, i = 0; x < s.x; x += 20, ++i)
            d.FillRectangle(NRectT<int>(x, 0, x + 19, s.y - 1 - 4 * (i % 5)), colours[i % 3], NColorOp::Copy);
    }
};

// A captioned window "Mixer" of the module whose ID carries the publisher's word.
struct Scene
{
    Scene()
    {
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        module->InitNWindows(nullptr, nullptr, nullptr);
        module->dataModule = &DataModule();
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("Mixer"));
        // A caption bar even when the built-in package describes none (24 pixels high then);
        // the package's large caption is 28 high, so with its window frame of 4 the picture is
        // (4 + 260 + 4) x (28 + 140 + 4) = 268 x 172, the client area starting at (4, 28).
        if (auto* const textured = dynamic_cast<NTexturedStyle*>(window->GetMainStyle()))
        {
            NTexturedCaptionDescriptor& large =
                textured->windowPainter.captions[NTexturedControlWithCaptionPainter::kLarge];
            if (large.captionHeight == 0)
                large.captionHeight = large.captionImageHeight = 24;
        }
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Mixer"), 0, V(60, 60), V(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->minimalClientSize = V(260, 140);
        bands = new Bands(*window);
        bands->position = V(20, 50);
        bands->size = V(200, 60);
        bands->SetA(NControl::kAutoDetectMinimalSizeX, false);
        bands->SetA(NControl::kAutoDetectMinimalSizeY, false);
        window->Show();
        NEventProcessor::Global.ExecuteEvents();
    }
    ~Scene()
    {
        NEventProcessor::Global.ExecuteEvents();
        if (window != nullptr)
            window->Hide();
        window.reset();
        if (module != nullptr)
            module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    // A point inside the caption, well away from its buttons.
    V CaptionPoint() const { return V(window->size.x / 3, 4); }

    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NControl* bands = nullptr;
};

TEST(QuickScreenshotXvfb, ARightClickWithCtrlAndShiftOnTheCaptionSavesWhatTheServerShows)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import", "xdotool"}));
    NInstallBuiltInStylePackage();
    std::filesystem::remove_all(Folder());
    tooltest::TempFolder folder("zn_quick_screenshot");
    std::string const headless = folder.path + "/headless.png";
    std::string const golden = x11picture::Source("tests/gui/styles/documentation/pictures/quick_screenshot.png");

    // Headless: the caption tool's first picture is the window's rendering.
    {
        guitest::ScriptedWindowManager wm(true);
        Scene scene;
        scene.Paint();
        NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(headless.c_str()));
        wm.system.buttons = 16 | 64;
        NOnNotifyParams params(scene.window.get(), 0);
        scene.window->OnControlCaptionRHandler(params);
    }
    ASSERT_TRUE(std::filesystem::exists(Shot(0)));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
    {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        std::filesystem::copy_file(headless, golden, std::filesystem::copy_options::overwrite_existing);
    }
    std::string const same = folder.path + "/same.py";
    tooltest::WriteText(same, x11picture::kSame);
    tooltest::ToolResult const first = tooltest::CaptureTool({"/usr/bin/python3", same, Shot(0), headless, golden});
    EXPECT_EQ(first.status, 0) << first.output;

    // On the server: a person's Ctrl+Shift right click on the caption.
    x11picture::Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    Scene scene;
    NControl& w = *scene.window;
    ASSERT_TRUE(x11picture::PumpUntil(s, [&] { return x11picture::Mapped(x11picture::XWindowOf(w)); }));
    scene.Paint();
    ASSERT_TRUE(w.GetWindowStyle()->IsInsideControlCaption(w, scene.CaptionPoint()));
    V const at = x11test::OnScreen(w, scene.CaptionPoint());
    tooltest::ToolResult const click = tooltest::RunOnXvfb(
        {"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y), "sleep", "0.05", "keydown", "ctrl+shift",
         "sleep", "0.05", "click", "3", "sleep", "0.05", "keyup", "ctrl+shift"});
    ASSERT_EQ(click.status, 0) << click.output;
    EXPECT_TRUE(x11picture::PumpUntil(s, [&] { return std::filesystem::exists(Shot(1)); })) << Shot(1);

    // A plain right click takes none: the next Ctrl+Shift click, handled after it, writes 02.
    // The caption bar hears the click on the next heartbeat, which asks for the keys held
    // then: the plain click is handled before the keys go down.
    tooltest::ToolResult const plain = tooltest::RunOnXvfb({"xdotool", "click", "3"});
    ASSERT_EQ(plain.status, 0) << plain.output;
    auto const settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    x11picture::PumpUntil(s, [&] { return std::chrono::steady_clock::now() > settled; });
    tooltest::ToolResult const held = tooltest::RunOnXvfb(
        {"xdotool", "keydown", "ctrl+shift", "sleep", "0.05", "click", "3", "sleep", "0.05", "keyup", "ctrl+shift"});
    ASSERT_EQ(held.status, 0) << held.output;
    EXPECT_TRUE(x11picture::PumpUntil(s, [&] { return std::filesystem::exists(Shot(2)); })) << Shot(2);
    EXPECT_FALSE(std::filesystem::exists(Shot(3))) << "the plain click took a picture";

    std::string const capture = folder.path + "/capture.png";
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(x11picture::XWindowOf(w)));
    tooltest::ToolResult const shot = tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + capture});
    ASSERT_EQ(shot.status, 0) << shot.output;
    tooltest::ToolResult const cmp =
        tooltest::CaptureTool({"/usr/bin/python3", same, Shot(1), capture, headless, golden});
    EXPECT_EQ(cmp.status, 0) << cmp.output;
    std::filesystem::remove_all(Folder());
}
// The press as the window system hands it over, headless: only a right press inside the
// caption bar of a window that has one, with Command and Shift held, takes a picture, and
// exactly one.
TEST(QuickScreenshotCaption, ARightPressReachesTheCaptionToolOnlyInsideTheCaption)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    Scene scene;
    NControl& w = *scene.window;
    scene.Paint();
    V const caption = scene.CaptionPoint();
    V const client(w.size.x / 3, w.size.y - 10);
    ASSERT_FALSE(w.GetWindowStyle()->IsInsideControlCaption(w, client));
    struct Case
    {
        char const* name;
        int type;
        V at;
        int held;
        bool captioned;
        int pictures;
    };
    // Command 16, Shift 64.
    Case const cases[] = {
        {"right press on the caption", NSystemEventParams::kRightDown, caption, 16 | 64, true, 1},
        {"again: the next number", NSystemEventParams::kRightDown, caption, 16 | 64, true, 2},
        {"without Shift", NSystemEventParams::kRightDown, caption, 16, true, 2},
        {"left press", NSystemEventParams::kLeftDown, caption, 16 | 64, true, 2},
        {"in the client area", NSystemEventParams::kRightDown, client, 16 | 64, true, 2},
        {"a window without a caption", NSystemEventParams::kRightDown, caption, 16 | 64, false, 2},
    };
    std::filesystem::remove_all(Folder());
    for (Case const& c : cases)
    {
        if (!c.captioned)
            w.SetCaptionType(NCaptionType::Enum(0));
        wm.system.buttons = c.held;
        NSystemEventParams e;
        e.type = NSystemEventParams::Type(c.type);
        e.SetPosition(c.at);
        e.flags = uint8_t(c.held);
        e.control = &w;
        w.EventDispatcher(e);
        NSystemEventParams up = e;
        up.type = NSystemEventParams::Type(c.type + 3);
        w.EventDispatcher(up);
        NEventProcessor::Global.ExecuteEvents();
        int made = 0;
        for (int k = 0; k < 3; ++k)
            made += std::filesystem::exists(Shot(k)) ? 1 : 0;
        EXPECT_EQ(made, c.pictures) << c.name;
    }
    std::filesystem::remove_all(Folder());
}
} // namespace quickshotxvfbtest
