// The progress bar on a real display: a window with a bar at 42 % opened on the X11
// backend under the program's private Xvfb shows exactly the headless screenshot, and
// that screenshot has the percentage painted as wide as FreeType draws "42%" in Roboto,
// in the middle of the bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "graphics/NBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowSystem.h"
#include "gui/styles/NPlainStyle.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NProgressBar.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "platform/layers/appkit/ZnNativeEvent.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"
// Xlib last: its macros clash with names of ours.
#include <X11/Xlib.h>

namespace
{
constexpr int kW = 200, kH = 60;
constexpr int kBarX = 20, kBarY = 15, kBarW = 160, kBarH = 30;

// The capture (argv 1) equals the headless screenshot's RGB rows (argv 2); then the ink
// box of the bar's text in the screenshot is printed with PIL's ink box of the same text.
char const* const kCompare = R"(import sys
from PIL import Image, ImageDraw, ImageFont
shot, raw, w, h, bx, by, bw, bh, size, text = sys.argv[1:11]
w, h, bx, by, bw, bh, size = int(w), int(h), int(bx), int(by), int(bw), int(bh), int(size)
ref = Image.frombytes('RGB', (w, h), open(raw, 'rb').read())
cap = Image.open(shot).convert('RGB')
if cap.size != ref.size or cap.tobytes() != ref.tobytes():
    print('capture differs from the headless screenshot', cap.size, ref.size)
    sys.exit(1)
bar = ref.crop((bx, by, bx + bw, by + bh))
fill = bar.getpixel((0, 0))
px = bar.load()
inked = [(x, y) for y in range(bh) for x in range(bw) if px[x, y] != fill]
if not inked:
    print('nothing painted in the bar')
    sys.exit(1)
xs, ys = [p[0] for p in inked], [p[1] for p in inked]
font = ImageFont.truetype('/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf', size)
img = Image.new('L', (400, 100), 0)
ImageDraw.Draw(img).text((50, 30), text, font=font, fill=255)
r = img.getbbox()
print(min(xs), min(ys), max(xs), max(ys), r[2] - r[0], r[3] - r[1])
)";
} // namespace

TEST(ProgressBarXvfb, TheDisplayShowsTheHeadlessPictureWithThePercentageInTheMiddle)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import"}));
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
    tooltest::TempFolder folder("zn_progress_xvfb");
    {
        NWindowsModule module;
        module.InitNWindows(nullptr, new NPlainStyle, nullptr);
        NWindowSystem* const system = NWindows::Instance->GetWindowSystem();
        ASSERT_NE(system, nullptr);
        auto window = std::make_unique<NControl>(*module.rootControl, NStringT<60>("Progress"));
        window->minimalClientSize = NVector2DT<int>(kW, kH);
        auto* bar = new NProgressBar(*window, NStringT<60>("p"));
        bar->value = 42.0;
        window->DetectMinimalSize();
        window->size = NVector2DT<int>(kW, kH);
        window->CreateSystemWindow(NStringT<60>("Progress"), 0, NVector2DT<int>(10, 10), window->size, nullptr, 0);
        window->FirstInitialize();
        // The bar where the picture is read, whatever the window's own layout made of it.
        bar->position = NVector2DT<int>(kBarX, kBarY);
        bar->size = NVector2DT<int>(kBarW, kBarH);
        bar->originInWindow = window->originInWindow + bar->position;
        bar->hitRect = NRectT<int>(0, 0, kBarW - 1, kBarH - 1);
        bar->clickRect = bar->hitRect;
        window->Show();
        window->Invalidate();
        window->Update();
        NBitmap headless;
        ASSERT_TRUE(system->GetScreenshot(*window, headless));
        ASSERT_EQ(headless.GetWidth(), kW);
        ASSERT_EQ(headless.GetHeight(), kH);

        NCocoaWindowDescriptor* const d = NWindowSystemCocoa::Find(*window);
        ASSERT_TRUE(d != nullptr && d->view != nullptr);
        Window const x = NX11Backend::Get().WindowOf(*d->view);
        ASSERT_NE(x, Window(None));
        XSync(NX11Backend::Get().GetDisplay()->Get(), False);
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(x));
        std::string const png = folder.path + "/capture.png";
        std::string const raw = folder.path + "/headless.rgb";
        std::string const script = folder.path + "/compare.py";
        tooltest::WriteText(raw, tooltest::Rgb(headless));
        tooltest::WriteText(script, kCompare);
        ASSERT_EQ(tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + png}).status, 0);
        tooltest::ToolResult const cmp = tooltest::CaptureTool(
            {"/usr/bin/python3", script, png, raw, std::to_string(kW), std::to_string(kH), std::to_string(kBarX),
             std::to_string(kBarY), std::to_string(kBarW), std::to_string(kBarH),
             std::to_string(int(NPlainStyle::FontSizes[NStdFont::kNormal])), "42%"});
        ASSERT_EQ(cmp.status, 0) << cmp.output;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0, width = 0, height = 0;
        std::istringstream(cmp.output) >> x0 >> y0 >> x1 >> y1 >> width >> height;
        EXPECT_NEAR(x1 - x0 + 1, width, 1) << cmp.output;
        EXPECT_NEAR(y1 - y0 + 1, height, 1) << cmp.output;
        EXPECT_NEAR(x0, kBarW - 1 - x1, 2) << cmp.output;
        EXPECT_NEAR(y0, kBarH - 1 - y1, 3) << cmp.output;
        window->DestroySystemWindow();
    }
}
