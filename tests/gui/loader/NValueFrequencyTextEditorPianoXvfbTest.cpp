// The frequency piano on a real display: under the program's private Xvfb on the X11
// backend, a Shift-click by xdotool on a knob holding 1500 Hz opens the typed-value window
// with key 90 selected, whose import capture equals the headless rendering and the golden
// picture (which FrequencyPiano's golden test regenerates); scrolled there with the wheel,
// a click on key 57 writes "220.0000" into the field and Return stores 220 Hz. Typed text
// goes through the field's character filter, which keeps a frequency's unit: "1.5 kHz"
// typed by xdotool arrives whole, as the same characters injected headless, and stores
// 1500 Hz.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "base/events/NEventProcessor.h"
#include "graphics/NBitmap.h"
#include "gui/core/NContentPainter.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/styles/NAppWindow.h"
#include "tests/gui/loader/NValueFrequencyTextEditorPianoScene.h"
#include "tests/gui/loader/NValuePanelTestSupport.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

// Last: Xlib's macros would break the headers above.
#include "tests/gui/windows/x11/NX11TestSupport.h"

namespace frequencypianoxvfbtest
{
using x11picture::Mapped;
using x11picture::Server;
using x11picture::XWindowOf;

class FrequencyPianoXvfb : public paneltest::PanelsRegistered
{
};

using apptest::MakeAppWindow;

// Pumps the server and the window system as the run loop does until done() holds.
bool RunUntil(x11picture::Wired& s, std::function<bool()> const& done, int seconds = 5)
{
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;)
    {
        XSync(Server(), False);
        NX11Backend::Get().Pump();
        s.system.PumpEvents();
        NEventProcessor::Global.ExecuteEvents();
        NHeadlessBackend::Get().DisplayAll();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Beats(x11picture::Wired& s, int count)
{
    int n = 0;
    RunUntil(s, [&] { return ++n >= count; });
}

// A window pixel in root coordinates.
NVector2DT<int> OnScreen(NControl& top, NVector2DT<int> p)
{
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(Server(), XWindowOf(top), DefaultRootWindow(Server()), p.x, p.y, &x, &y, &child);
    return NVector2DT<int>(x, y);
}

std::string Str(int v)
{
    return std::to_string(v);
}

// The typed-value window the Shift-click opened, once it is on the server.
NEditTextDialog* ShiftClickOpens(x11picture::Wired& s, NControl& parent, NKnob& knob)
{
    NVector2DT<int> const at = OnScreen(parent, paneltest::CentreOf(knob));
    EXPECT_TRUE(x11test::Xdo(
        {"mousemove", Str(at.x), Str(at.y), "sleep", "0.05", "keydown", "shift", "click", "1", "keyup", "shift"}));
    bool const open =
        RunUntil(s, [&] { return knob.editTextWindow != nullptr && Mapped(XWindowOf(*knob.editTextWindow)); });
    EXPECT_TRUE(open) << "the Shift-click opened the typed-value window";
    return open ? knob.editTextWindow : nullptr;
}
} // namespace frequencypianoxvfbtest

using namespace frequencypianoxvfbtest;

TEST_F(FrequencyPianoXvfb, AShiftClickOpensKey90AndAClickOnKey57Writes220)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import", "xdotool"}));
    NInstallBuiltInStylePackage();
    tooltest::TempFolder folder("zn_frequency_piano_x11");
    std::string const headless = folder.path + "/headless.png";
    std::string typedHeadless;
    {
        dialogtest::Desk desk;
        double hz = frequencyscene::kHz;
        NEditTextDialog* const w = paneltest::OpenByShiftClick(
            desk, new NValueFrequencyLinear(NTypeStorage<double, double>(&hz), 20.0, 20000.0));
        ASSERT_NE(w, nullptr);
        frequencyscene::Settle(*w);
        NBitmap bitmap;
        ASSERT_TRUE(desk.wm.system.Real()->GetScreenshot(*w, bitmap));
        bitmap.SavePNG(NStringT<60>(headless.c_str()));
        // What the field keeps of the typed characters.
        dialogtest::Type(*w, "1.5 kHz");
        typedHeadless = paneltest::FieldText(*w);
    }

    std::string const capture = folder.path + "/capture.png";
    x11picture::Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    NWindowsModule module;
    std::unique_ptr<NControl> parent = MakeAppWindow(module);
    double hz = frequencyscene::kHz;
    auto* const knob = new NKnob(*parent, NStringT<60>("value"),
                                 new NValueFrequencyLinear(NTypeStorage<double, double>(&hz), 20.0, 20000.0), 1);
    widgettest::Place(*knob, 20, 20, 60, 60);
    ASSERT_TRUE(RunUntil(s, [&] { return Mapped(XWindowOf(*parent)); }));
    Beats(s, 4);

    NEditTextDialog* w = ShiftClickOpens(s, *parent, *knob);
    ASSERT_NE(w, nullptr);
    auto* const panel = paneltest::FindPanel<NValueFrequencyTextEditorPiano>(*w);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->piano->selectedKey.Get(), 90);
    // The pointer away, so that nothing shows hover; then the picture settles.
    ASSERT_TRUE(x11test::Xdo({"mousemove", Str(tooltest::Xvfb::kWidth - 5), Str(tooltest::Xvfb::kHeight - 5)}));
    Beats(s, 10);
    frequencyscene::Settle(*w);
    Beats(s, 4);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(XWindowOf(*w)));
    tooltest::ToolResult const shot = tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + capture});
    ASSERT_EQ(shot.status, 0) << shot.output;

    // Key 57 lies left of the keys shown: the wheel scrolls there.
    NPiano& piano = *panel->piano;
    NVector2DT<int> const middle = OnScreen(*w, paneltest::CentreOf(piano));
    ASSERT_TRUE(x11test::Xdo({"mousemove", Str(middle.x), Str(middle.y)}));
    for (int notch = 0; notch < 40 && paneltest::KeyPoint(piano, 57).x < 0; ++notch)
    {
        ASSERT_TRUE(x11test::Xdo({"click", "5"}));
        Beats(s, 3);
        paneltest::Paint(*w);
    }
    NVector2DT<int> const key = paneltest::KeyPoint(piano, 57);
    ASSERT_GE(key.x, 0) << "the wheel scrolled key 57 into view";
    NVector2DT<int> const keyOnScreen = OnScreen(*w, key);
    ASSERT_TRUE(x11test::Xdo({"mousemove", Str(keyOnScreen.x), Str(keyOnScreen.y), "sleep", "0.05", "click", "1"}));
    EXPECT_TRUE(RunUntil(s, [&] { return paneltest::FieldText(*w) == "220.0000"; }))
        << "the field holds " << paneltest::FieldText(*w);
    EXPECT_EQ(piano.selectedKey.Get(), 57);
    EXPECT_DOUBLE_EQ(hz, frequencyscene::kHz) << "nothing is stored before Return";
    ASSERT_TRUE(x11test::Xdo({"key", "Return"}));
    EXPECT_TRUE(RunUntil(s, [&] { return hz == 220.0; })) << "stored " << hz;
    EXPECT_TRUE(RunUntil(s, [&] { return !Mapped(XWindowOf(*w)); })) << "Return closed the window";

    // Typing: the frequency field takes the number with its unit.
    w = ShiftClickOpens(s, *parent, *knob);
    ASSERT_NE(w, nullptr);
    NVector2DT<int> const inside = OnScreen(*w, paneltest::CentreOf(*w->editor));
    ASSERT_TRUE(x11test::Xdo({"mousemove", Str(inside.x), Str(inside.y)}));
    Beats(s, 4);
    ASSERT_TRUE(x11test::Xdo({"type", "--delay", "20", "1.5 kHz"}));
    RunUntil(s, [&] { return paneltest::FieldText(*w) == typedHeadless; });
    Beats(s, 10);
    EXPECT_EQ(paneltest::FieldText(*w), typedHeadless);
    ASSERT_TRUE(x11test::Xdo({"key", "Return"}));
    EXPECT_TRUE(RunUntil(s, [&] { return hz != 220.0; }));
    EXPECT_EQ(typedHeadless, "1.5 kHz");
    EXPECT_DOUBLE_EQ(hz, 1500.0);
    parent->Hide();
    parent.reset();

    std::string const script = folder.path + "/same.py";
    tooltest::WriteText(script, x11picture::kSame);
    tooltest::ToolResult const cmp = tooltest::CaptureTool(
        {"/usr/bin/python3", script, capture, headless, x11picture::Source(frequencyscene::kGolden)});
    EXPECT_EQ(cmp.status, 0) << cmp.output;
}
