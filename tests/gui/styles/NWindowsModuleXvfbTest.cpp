// The fit to the screen on a real display: under the program's private Xvfb with a work area
// of 1280 x 800 pixels and Xft.dpi 192 (DPI factor 2), a window needing 1600 x 1000 at
// "Resize" 1 opens on the X11 backend shrunk to "Resize" 0.6; xwininfo reports a size inside
// the screen, and import's capture equals the headless screenshot, which is the golden
// picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R NWindowsModuleXvfb
// which rewrites tests/gui/styles/pictures/fit_0_6.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowSystem.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "platform/layers/appkit/ZnNativeEvent.h"
#include "tests/gui/styles/NWindowsModuleSupport.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

// Xlib last: its macros clash with names of ours.
#include <X11/Xlib.h>

using namespace moduletest;

namespace
{
// Solid bands whose sizes follow the style, so the picture shows the factor.
class BandedWindow : public FitWindow
{
public:
    using FitWindow::FitWindow;
    void Paint(NDrawer& d) override
    {
        NVector2DT<int> const s = GetEffectiveSize();
        d.FillRectangle(NRectT<int>(0, 0, s.x - 1, s.y - 1), NColor(20, 40, 80, 255), NColorOp::Copy);
        NStyle* const look = GetWindowStyle();
        int const band = look != nullptr ? look->ConvertStandardX(100) : 100;
        for (int x = 0, i = 0; x < s.x; x += band, ++i)
            d.FillRectangle(NRectT<int>(x, 0, x + band / 2 - 1, band - 1),
                            i % 2 == 0 ? NColor(230, 120, 30, 255) : NColor(40, 200, 90, 255), NColorOp::Copy);
    }
};

// The server's resources and work area for the test, put back afterwards.
class Screen1280x800
{
public:
    Screen1280x800() : dpi("Xft.dpi: 192\n"), dir(tooltest::MakeTempFolder("zn_fit_xvfb"))
    {
        ok = dpi.loaded && tooltest::RunOnXvfb({"xprop", "-root", "-format", "_NET_WORKAREA", "32c", "-set",
                                                "_NET_WORKAREA", "0, 0, 1280, 800"})
                                   .status == 0;
    }
    ~Screen1280x800()
    {
        tooltest::RunOnXvfb({"xprop", "-root", "-remove", "_NET_WORKAREA"});
        tooltest::RemoveTree(dir);
    }
    Screen1280x800(Screen1280x800 const&) = delete;
    Screen1280x800& operator=(Screen1280x800 const&) = delete;

    tooltest::XResources const dpi;
    // Captures and scripts of the test.
    std::string dir;
    bool ok = false;
};

using tooltest::Rgb;

std::string Source(std::string const& relative)
{
    return zntest::SourceDir() + "/" + relative;
}

// PIL compares the capture (argv 1) and, unless updating, the golden picture (argv 5) with
// the RGB rows of the headless screenshot.
char const* const kCompare = R"(import sys
from PIL import Image
shot, raw, w, h, golden, update = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], sys.argv[6] == '1'
ref = Image.frombytes('RGB', (w, h), open(raw, 'rb').read())
def same(image, what):
    if image.size != ref.size:
        print(what, 'size', image.size, 'expected', ref.size)
        return False
    a, b = image.tobytes(), ref.tobytes()
    bad = [i // 3 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]]
    if bad:
        p = bad[0]
        print(what, len(bad), 'pixels differ; first at', (p % w, p // w))
        return False
    return True
ok = same(Image.open(shot).convert('RGB'), 'capture')
if update:
    ref.save(golden)
    print('written', golden)
else:
    ok = same(Image.open(golden).convert('RGB'), 'golden') and ok
sys.exit(0 if ok else 1)
)";
} // namespace

TEST(NWindowsModuleXvfb, ATooLargeWindowOpensShrunkOnTheDisplay)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import", "xwininfo", "xrdb", "xprop"}));
    Screen1280x800 const screen;
    ASSERT_TRUE(screen.ok) << "xrdb or xprop failed";
    ScaledStyle::tried.clear();
    NHeadlessBackend::Get().Reset();
    zn::appkit::ZnMainEventQueue().Clear();
    ASSERT_TRUE(NX11Backend::Get().Start(nullptr)) << NX11Backend::Get().Reason();
    struct Stop
    {
        ~Stop()
        {
            NX11Backend::Get().Stop();
            NHeadlessBackend::Get().Reset();
            zn::appkit::ZnMainEventQueue().Clear();
        }
    } const stop;
    EXPECT_DOUBLE_EQ(NWindows::GetMainDPIFactor(), 2.0);
    {
        NWindowsModule module;
        module.InitNWindows(nullptr, new ScaledStyle(true), nullptr);
        NWindowSystem* const system = NWindows::Instance->GetWindowSystem();
        ASSERT_NE(system, nullptr);
        NRectT<int> const area = system->GetScreenRect(nullptr);
        EXPECT_EQ(area.right - area.left + 1, 1280);
        EXPECT_EQ(area.bottom - area.top + 1, 800);

        auto window = std::make_unique<BandedWindow>(*module.rootControl);
        EXPECT_TRUE(module.EnsureWindowFitsTheScreen(*window, 0, NVector2DT<int>(0, 50)));
        EXPECT_EQ(ScaledStyle::tried, std::vector<std::string>({"0.80", "0.60"}));
        window->DetectMinimalSize();
        window->size = window->minimalSize;
        window->CreateSystemWindow(NStringT<60>("Fit"), 0, NVector2DT<int>(10, 10), window->size, nullptr, 0);
        window->FirstInitialize();
        window->Show();
        window->Invalidate();
        window->Update();
        NBitmap headless;
        ASSERT_TRUE(system->GetScreenshot(*window, headless));
        EXPECT_EQ(headless.GetWidth(), 960);
        EXPECT_EQ(headless.GetHeight(), 600);

        NCocoaWindowDescriptor* const d = NWindowSystemCocoa::Find(*window);
        ASSERT_TRUE(d != nullptr && d->view != nullptr);
        Window const x = NX11Backend::Get().WindowOf(*d->view);
        ASSERT_NE(x, Window(None));
        XSync(NX11Backend::Get().GetDisplay()->Get(), False);
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(x));
        std::string const info = tooltest::RunOnXvfb({"xwininfo", "-id", id}).output;
        auto field = [&](char const* key) {
            size_t const at = info.find(key);
            return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::string(key).size());
        };
        EXPECT_EQ(field("Width:"), 960) << info;
        EXPECT_EQ(field("Height:"), 600) << info;
        EXPECT_LE(field("Absolute upper-left X:") + field("Width:"), 1280) << info;
        EXPECT_LE(field("Absolute upper-left Y:") + field("Height:"), 800) << info;

        std::string const png = screen.dir + "/capture.png";
        std::string const raw = screen.dir + "/headless.rgb";
        std::string const script = screen.dir + "/compare.py";
        tooltest::WriteText(raw, Rgb(headless));
        tooltest::WriteText(script, kCompare);
        ASSERT_EQ(tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + png}).status, 0);
        char const* update = std::getenv("ZN_UPDATE_GOLDEN");
        tooltest::ToolResult const cmp = tooltest::CaptureTool({"/usr/bin/python3", script, png, raw, "960", "600",
                                                                Source("tests/gui/styles/pictures/fit_0_6.png"),
                                                                update != nullptr && update[0] == '1' ? "1" : "0"});
        EXPECT_EQ(cmp.status, 0) << cmp.output;
        window->DestroySystemWindow();
    }
}
