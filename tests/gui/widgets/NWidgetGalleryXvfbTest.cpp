// The widget gallery in a real X11 window under the program's private Xvfb: import's
// capture equals the headless picture of the same gallery, at DPI factors 1 and 2 (the
// server's Xft.dpi 96 and 192); and xdotool's press, 60 pixels of upward drag and release
// on the knob leave the value and OnChange count of the same drag injected headless, and
// the pointer held at the same place: the knob puts it back after every move, and the
// pointer lock begins where the first move took it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "base/events/NEventProcessor.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/widgets/NKnob.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/x11/NX11Backend.h"
#include "gui/windows/x11/NX11Pointer.h"
#include "params/values/NValue.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "tests/gui/widgets/NWidgetGallery.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/gui/windows/x11/NX11WiredManager.h"
#include "tests/support/NXvfb.h"

// Xlib last: its macros clash with names of ours.
#include <X11/Xlib.h>

namespace
{
using widgetgallery::Gallery;

// Where the gallery's window sits on the server's screen.
NVector2DT<int> const kAt(20, 20);
// The drag: 10 moves of 6 pixels up from the press point, each put back by the knob.
constexpr int kMoves = 10;
constexpr int kStep = 6;

// Releases the left button on the server when a failed step leaves it held, so the next
// case starts with no button down.
struct ReleaseLeft
{
    ~ReleaseLeft() { tooltest::RunOnXvfb({"xdotool", "mouseup", "1"}); }
};

struct Changes : NEventTarget
{
    ~Changes() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

using Wired = x11test::WiredGallery<widgetgallery::Manager>;

// The headless backend alone at a backing scale, with the gallery's window system on it.
struct Headless
{
    explicit Headless(double factor) : screens((Reset(), factor)) {}
    ~Headless()
    {
        NEventProcessor::Global.ExecuteEvents();
        Reset();
    }
    static void Reset()
    {
        NHeadlessBackend::Get().Reset();
        zn::appkit::ZnMainEventQueue().Clear();
    }
    widgetgallery::Screens screens;
    widgetgallery::Manager manager;
};

// The headless pointer as window pixels of one window: where the window system reads it,
// and moving it there as a real pointer moves, found by reading two placements back.
class NPointer
{
public:
    NPointer(NWindowSystemCocoa& system_, NControl& window_) : system(system_), window(window_)
    {
        NHeadlessBackend& b = NHeadlessBackend::Get();
        origin = NVector2DT<double>(400.0, 400.0);
        b.pointer = origin;
        at0 = system.GetWindowMouseCursorPos(window);
        b.pointer = NVector2DT<double>(origin.x + 100.0, origin.y + 100.0);
        NVector2DT<int> const at1 = system.GetWindowMouseCursorPos(window);
        perPoint = NVector2DT<double>((at1.x - at0.x) / 100.0, (at1.y - at0.y) / 100.0);
    }
    NVector2DT<int> At() { return system.GetWindowMouseCursorPos(window); }
    void MoveTo(NVector2DT<int> p)
    {
        NHeadlessBackend::Get().pointer =
            NVector2DT<double>(origin.x + (p.x - at0.x) / perPoint.x, origin.y + (p.y - at0.y) / perPoint.y);
    }

private:
    NWindowSystemCocoa& system;
    NControl& window;
    NVector2DT<double> origin;
    NVector2DT<int> at0;
    NVector2DT<double> perPoint;
};

// The capture (argv 1) has the RGB rows of the headless picture (argv 2, w x h).
char const* const kSame = R"(import sys
from PIL import Image
shot, raw, w, h = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
ref = Image.frombytes('RGB', (w, h), open(raw, 'rb').read())
im = Image.open(shot).convert('RGB')
if im.size != ref.size:
    print('capture size %s, headless %s' % (im.size, ref.size))
    sys.exit(1)
a, b = im.tobytes(), ref.tobytes()
bad = [i // 3 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]]
if bad:
    print('%d pixels differ, the first at %s' % (len(bad), (bad[0] % w, bad[0] // w)))
    sys.exit(1)
)";

std::string Dpi(int factor)
{
    return "Xft.dpi: " + std::to_string(96 * factor) + "\n";
}

class NWidgetGalleryXvfb : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P(NWidgetGalleryXvfb, TheX11WindowShowsTheHeadlessPicture)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import", "xdotool", "xrdb"}));
    int const factor = GetParam();
    NBitmap headless;
    {
        Headless h(factor);
        Gallery g(h.manager.system);
        g.Paint();
        ASSERT_TRUE(g.Screenshot(headless));
    }

    tooltest::XResources const dpi(Dpi(factor));
    ASSERT_TRUE(dpi.loaded);
    // The pointer stays off the window, so nothing there hovers.
    ASSERT_EQ(tooltest::RunOnXvfb({"xdotool", "mousemove", "0", "0"}).status, 0);
    Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    Gallery g(s.manager->system, kAt);
    ASSERT_TRUE(s.RunUntil([&] { return Wired::Mapped(g.Window()); }));
    EXPECT_EQ(g.Size(), headless.GetSize()) << "the same factor on both";
    g.Paint();
    for (int k = 0; k < 3; ++k)
    {
        s.RunUntil([] { return true; });
        NHeadlessBackend::Get().DisplayAll();
    }

    tooltest::TempFolder folder("zn_gallery_xvfb");
    std::string const png = folder.path + "/capture.png";
    std::string const raw = folder.path + "/headless.rgb";
    tooltest::WriteText(raw, tooltest::Rgb(headless));
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(Wired::XWindowOf(g.Window())));
    tooltest::ToolResult const shot = tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + png});
    ASSERT_EQ(shot.status, 0) << shot.output;
    tooltest::ToolResult const cmp = tooltest::RunPython(
        kSame, {png, raw, std::to_string(headless.GetWidth()), std::to_string(headless.GetHeight())});
    EXPECT_EQ(cmp.status, 0) << cmp.output;
}

TEST_P(NWidgetGalleryXvfb, AnXdotoolKnobDragEndsAsTheSameDragInjectedHeadless)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "xrdb"}));
    int const factor = GetParam();

    // Headless: the same input as xdotool gives, the pointer moving with it: a press in the
    // knob's square, 10 moves of 6 pixels up from wherever the pointer is (the press point
    // again once the knob has put it back), then the release.
    double headlessValue = 0.0, before = 0.0;
    int headlessChanges = 0;
    NVector2DT<int> press, heldAt;
    {
        Headless h(factor);
        Gallery g(h.manager.system);
        NKnob& knob = *g.Knob();
        Changes changes;
        knob.OnChange.Add(&changes, &Changes::On);
        before = knob.GetValue()->GetRatio();
        press = knob.originInWindow + NVector2DT<int>(knob.size.y / 2, knob.size.y / 2);
        NPointer pointer(h.manager.system, g.Window());
        auto send = [&](int type, NVector2DT<int> at, uint8_t buttons) {
            pointer.MoveTo(at);
            NSystemEventParams e;
            e.control = &g.Window();
            e.type = type;
            e.SetPosition(at);
            e.flags = buttons;
            g.Window().EventDispatcher(e);
        };
        send(NSystemEventParams::kMouseMove, press, 0);
        send(NSystemEventParams::kLeftDown, press, NSystemEvent::kLeft);
        for (int i = 0; i < kMoves; ++i)
            send(NSystemEventParams::kMouseMove, pointer.At() + NVector2DT<int>(0, -kStep), NSystemEvent::kLeft);
        heldAt = pointer.At();
        send(NSystemEventParams::kLeftUp, heldAt, 0);
        NEventProcessor::Global.ExecuteEvents();
        headlessValue = knob.GetValue()->GetRatio();
        headlessChanges = changes.count;
    }
    EXPECT_GT(headlessValue, before) << "dragging up raises the knob";
    EXPECT_GT(headlessChanges, 0);

    tooltest::XResources const dpi(Dpi(factor));
    ASSERT_TRUE(dpi.loaded);
    ASSERT_EQ(tooltest::RunOnXvfb({"xdotool", "mousemove", "0", "0"}).status, 0);
    Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    Gallery g(s.manager->system, kAt);
    ASSERT_TRUE(s.RunUntil([&] { return Wired::Mapped(g.Window()); }));
    NKnob& knob = *g.Knob();
    Changes changes;
    knob.OnChange.Add(&changes, &Changes::On);
    std::string const id = std::to_string(Wired::XWindowOf(g.Window()));
    NX11Pointer const& pointer = *NX11Backend::Get().GetPointer();
    // X positions are in device pixels of the window.
    ASSERT_EQ(
        tooltest::RunOnXvfb({"xdotool", "mousemove", "--window", id, std::to_string(press.x), std::to_string(press.y)})
            .status,
        0);
    s.RunUntil([] { return true; });
    ReleaseLeft const release;
    ASSERT_EQ(tooltest::RunOnXvfb({"xdotool", "mousedown", "1"}).status, 0);
    ASSERT_TRUE(s.RunUntil([&] { return knob.HasA(NControl::kLeftPressed); })) << "the press reaches the knob";
    int const warpsAtPress = pointer.GetWarps();
    for (int i = 0; i < kMoves; ++i)
    {
        int const seen = changes.count;
        ASSERT_EQ(tooltest::RunOnXvfb({"xdotool", "mousemove_relative", "--", "0", std::to_string(-kStep)}).status, 0);
        ASSERT_TRUE(s.RunUntil([&] { return changes.count > seen; })) << "move " << i << " reaches the knob";
    }
    // The first put-back of a drag only hides the pointer (the backend's pointer lock), and
    // the knob then goes on from where the pointer is; every later one warps.
    EXPECT_GE(pointer.GetWarps() - warpsAtPress, kMoves - 1);
    EXPECT_EQ(s.manager->system.GetWindowMouseCursorPos(g.Window()), heldAt) << "the pointer is held where headless";
    EXPECT_EQ(heldAt, NVector2DT<int>(press.x, press.y - kStep)) << "held one step above the press";
    ASSERT_EQ(tooltest::RunOnXvfb({"xdotool", "mouseup", "1"}).status, 0);
    ASSERT_TRUE(s.RunUntil([&] { return !knob.HasA(NControl::kLeftPressed); }));
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_DOUBLE_EQ(knob.GetValue()->GetRatio(), headlessValue);
    EXPECT_EQ(changes.count, headlessChanges);
}

INSTANTIATE_TEST_SUITE_P(Factors, NWidgetGalleryXvfb, ::testing::Values(1, 2),
                         [](auto const& p) { return std::to_string(p.param) + "x"; });
