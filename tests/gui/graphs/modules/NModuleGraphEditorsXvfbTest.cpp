// The module graph editors as their builders make them (equaliser, saturator, wobbler
// visualiser, comb taps), each in a real X11 window under the program's private Xvfb:
// import's capture equals the headless rendering of the same editor in the same state (and
// the committed golden where one exists); real xdotool input has the effect the same gesture
// injected headless has: a comb tap drag writes the same frequency and the module renders
// the moved tap, an equaliser band drag reaches the engine, an Alt + left drag and the wheel
// zoom the wobbler's view record, and the saturator's editor timer repaints its level line.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/locks/NLock.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "graphics/NBitmap.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/modules/NCombTapGraph.h"
#include "gui/graphs/modules/NEqualizerGraphEditor.h"
#include "gui/graphs/modules/NSaturatorGraphEditor.h"
#include "gui/graphs/modules/NVisualizerShapeGraph.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "modules/building_blocks/comb/NCombPlugin.h"
#include "modules/dynamics/NSaturatorPlugin.h"
#include "plugin/core/NZoomState.h"
#include "testhost/NTestHostAudioFile.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/graphs/NGraphXvfbSupport.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using E = NSystemEventParams;

enum class Kind
{
    Equalizer,
    Saturator,
    Wobbler,
    Comb
};

char const* Name(Kind k)
{
    switch (k)
    {
    case Kind::Equalizer: return "equalizer";
    case Kind::Saturator: return "saturator";
    case Kind::Wobbler: return "wobbler";
    case Kind::Comb: return "comb";
    }
    return "?";
}

// The ids and titles of the windows the golden pictures were made in.
char const* WindowId(Kind k)
{
    return k == Kind::Equalizer ? "EqualizerEditor" : k == Kind::Saturator ? "SaturatorCurve" : "ModuleGraphEditor";
}
char const* Title(Kind k)
{
    return k == Kind::Equalizer   ? "Equaliser"
           : k == Kind::Saturator ? "Saturator"
           : k == Kind::Wobbler   ? "Wobbler"
                                  : "Comb";
}

constexpr double kEqRate = 48000.0;

// The full saturator for stereo at 48 kHz with the product's editor present (only then does
// the module measure the level its line shows).
struct Saturator
{
    Saturator()
    {
        NPluginCreateParams params{NStringT<60>("Zentrave"), NStringT<60>()};
        plugin = std::make_unique<NSaturatorPlugin>(params);
        plugin->InitializePlugin();
        zntest::PrepareDirect(*plugin, 2, 48000.0, 512);
        plugin->Setup();
        root.SetA(NControl::kDesktop, true);
        plugin->editor = &root;
        zntest::SetIndex(plugin->mode, int(NSaturationMode::Clip2));
        zntest::SetValue(*plugin, plugin->threshold, 0.5);
    }
    ~Saturator() { plugin->editor = nullptr; }
    Saturator(Saturator const&) = delete;
    Saturator& operator=(Saturator const&) = delete;
    void Block(float level, int n = 256)
    {
        zntest::Planar in(2, std::vector<float>(size_t(n), level));
        zntest::RenderBlocks(in, {n}, 2,
                             [this](float** i, float** o, int frames) { plugin->Full_Process(i, o, frames, midi); });
    }
    NControl root;
    std::unique_ptr<NSaturatorPlugin> plugin;
    NMIDIState midi;
};

// One builder's editor alone in a window of the built-in package's style, in the state its
// headless picture test paints (so the equaliser's and the saturator's windows are their
// goldens). Works over the headless window system and over the X11 one alike.
struct Scene
{
    explicit Scene(Kind k, bool saturatorFed = true) : kind(k)
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        // The saturator's golden is of a window without the skinned frame.
        framed = k != Kind::Saturator;
        if (framed)
            module->InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>(WindowId(k)));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>(Title(k)), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        switch (k)
        {
        case Kind::Equalizer: MakeEqualizer(); break;
        case Kind::Saturator:
            saturator = std::make_unique<Saturator>();
            if (saturatorFed)
                for (int i = 0; i < 8; ++i)
                    saturator->Block(0.5f);
            window->SetConstantSize(NVector2DT<int>(360, 300));
            saturatorEditor =
                std::make_unique<NSaturatorGraphEditor>(*window, NStringT<60>("Editor"), *saturator->plugin);
            editor = saturatorEditor->editor;
            window->SetClientLayout(editor);
            break;
        case Kind::Wobbler:
        {
            for (auto& v : views)
                v.sampleRate = 48000.0;
            auto filter = [](NGeneralizedFilterView::Filter& f, int type, double hz, double q) {
                f.enabled = true;
                f.type = type;
                f.parameters.frequency = hz;
                f.parameters.sampleRate = 48000.0;
                f.parameters.q = q;
            };
            filter(views[0].filters[0], 1, 1000.0, 0.7071067811865476);
            filter(views[0].filters[1], 12, 100.0, 0.7071067811865476);
            filter(views[1].filters[0], 1, 4000.0, 4.0);
            for (auto& v : views)
                v.Publish();
            window->SetConstantSize(NVector2DT<int>(480, 300));
            auto* wobbler = new NWobblerVisualizerEditor(*window, NStringT<60>("Visualizer"), views, &zoom);
            editor = wobbler->editor;
            window->SetClientLayout(wobbler);
            break;
        }
        case Kind::Comb:
        {
            comb = std::make_unique<zntest::ModuleHost>("Comb");
            NTestHostAudio a;
            a.rate = 44100.0;
            a.channels.assign(2, std::vector<float>(512, 0.0f));
            comb->Render(a, "", {512});
            window->SetConstantSize(NVector2DT<int>(640, 360));
            NCombTapGraphEditor& built = MakeCombTapGraphEditor(*window, *Comb());
            editor = &built;
            window->SetClientLayout(editor);
            break;
        }
        }
        window->Show();
    }
    ~Scene()
    {
        NEventProcessor::Global.ExecuteEvents();
        if (saturatorEditor != nullptr)
        {
            window->SetClientLayout(nullptr);
            saturatorEditor.reset();
        }
        window->Hide();
        window.reset();
        if (framed)
            module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    // Six bands, two areas and a high-pass line at 40 Hz, band 2 selected, 640 x 320.
    void MakeEqualizer()
    {
        struct Band
        {
            double frequency, gain;
        };
        Band const bands[6] = {{60.0, 6.0},    {200.0, -4.0}, {1000.0, 9.0},
                               {3000.0, -6.0}, {8000.0, 4.0}, {14000.0, -3.0}};
        eq = std::make_unique<NEqualizerProcessor<0>>();
        eq->Create(nullptr, 6, 0);
        for (int i = 0; i < 6; ++i)
        {
            auto& b = eq->bands[i];
            b.Enabled = true;
            b.type = 0;
            b.X = std::log10(bands[i].frequency);
            b.Y = bands[i].gain;
            b.width = kEqDefaultWidth;
            b.HarmonicsMaxCount = 0;
        }
        eq->bands[2].selected = true;
        eq->Setup(2, kEqRate);
        eq->synchronizer = &lock;
        AddArea("Bass", std::log10(60.0), std::log10(250.0), NColor(40, 90, 220, 255));
        AddArea("Presence", std::log10(2000.0), std::log10(5000.0), NColor(255, 160, 40, 255));
        eq->highPassLine.value = &highPass;
        eq->highPassLine.tag = NStringT<60>("HP");
        window->minimalClientSize = NVector2DT<int>(640, 320);
        equalizerEditor = new NEqualizerGraphEditor(*window, *eq);
        editor = equalizerEditor;
        window->SetClientLayout(editor);
    }
    void AddArea(char const* name, double lo, double hi, NColor c)
    {
        auto item = std::make_unique<NFrequencyAreas::Item>();
        item->name = NStringT<60>(name);
        item->Min = lo;
        item->Max = hi;
        item->color = c;
        item->Row = 0;
        eq->areas.items.push_back(std::move(item));
    }

    NCombPlugin* Comb() const { return static_cast<NCombPlugin*>(comb->plugin); }
    NBitmap const& Surface() const { return NWindowSystemCocoa::Find(*window)->view->surface; }
    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    void Save(std::string const& path) const { Surface().SavePNG(NStringT<60>(path.c_str())); }
    // An editor point in window coordinates.
    NVector2DT<int> InWindow(double x, double y) const
    {
        return NVector2DT<int>(int(x), int(y)) + editor->originInWindow;
    }
    void Send(int type, NVector2DT<int> at, int flags)
    {
        NSystemEventParams e;
        e.control = window.get();
        e.type = type;
        e.x = at.x;
        e.y = at.y;
        e.flags = uint8_t(flags);
        window->EventDispatcher(e);
    }

    Kind kind;
    bool framed = true;
    // What the editors show; they outlive the window.
    NLock lock;
    std::unique_ptr<NEqualizerProcessor<0>> eq;
    double highPass = std::log10(40.0);
    std::unique_ptr<Saturator> saturator;
    NGeneralizedFilterView views[NVisualizerShapeGraphType::kFilters];
    NZoomState zoom;
    std::unique_ptr<zntest::ModuleHost> comb;

    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    std::unique_ptr<NSaturatorGraphEditor> saturatorEditor;
    NEqualizerGraphEditor* equalizerEditor = nullptr;
    NGraphEditor* editor = nullptr;
};

// The X11 backend started against the program's private Xvfb, with the product's own window
// manager over it (not a test's stand-in): its heartbeat, beaten here on every pass, is what
// hands thread-safe repaint requests and marked regions to the window system.
struct Wired
{
    Wired() : savedHDPI(NWindowSwitches::EnableHDPI)
    {
        NHeadlessBackend::Get().Reset();
        zn::appkit::ZnMainEventQueue().Clear();
        NWindowSwitches::EnableHDPI = 1;
        started = NX11Backend::Get().Start(nullptr);
        if (started)
            manager.Initialize(nullptr);
    }
    ~Wired()
    {
        NX11Backend::Get().Stop();
        NWindowSwitches::EnableHDPI = savedHDPI;
        NHeadlessBackend::Get().Reset();
        zn::appkit::ZnMainEventQueue().Clear();
    }
    Wired(Wired const&) = delete;
    Wired& operator=(Wired const&) = delete;

    // One pass of the run loop: the server's events, the window system's, the queued
    // events, a heartbeat and the marked views shown.
    void Pass()
    {
        XSync(x11picture::Server(), False);
        NX11Backend::Get().Pump();
        system.PumpEvents();
        NEventProcessor::Global.ExecuteEvents();
        manager.OnTimer();
        NHeadlessBackend::Get().DisplayAll();
    }
    // Passes until done() holds; false when the seconds pass first.
    bool PumpUntil(std::function<bool()> const& done, int seconds = 10)
    {
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    uint8_t savedHDPI;
    bool started = false;
    NWindowSystemCocoa system;
    NWindows manager{&system};
};

// Shows a fresh scene on the server, mapped and painted once.
::testing::AssertionResult Shown(Wired& s, Scene& scene)
{
    if (!s.PumpUntil([&] { return x11picture::Mapped(x11picture::XWindowOf(*scene.window)); }))
        return ::testing::AssertionFailure() << "the window never mapped";
    scene.Paint();
    s.PumpUntil([] { return true; });
    return ::testing::AssertionSuccess();
}

// Lets the window show what it has to, captures it with import and expects the capture to
// equal every reference picture; a differing capture is kept in the build folder.
void ExpectCaptureEquals(Wired& s, Scene& scene, std::string const& folder, std::vector<std::string> const& references,
                         std::string const& keepAs)
{
    for (int k = 0; k < 3; ++k)
    {
        s.Pass();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string const capture = folder + "/" + keepAs;
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(x11picture::XWindowOf(*scene.window)));
    tooltest::ToolResult const shot = tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + capture});
    ASSERT_EQ(shot.status, 0) << shot.output;
    std::string const same = folder + "/same.py";
    tooltest::WriteText(same, x11picture::kSame);
    std::vector<std::string> argv = {"/usr/bin/python3", same, capture};
    argv.insert(argv.end(), references.begin(), references.end());
    tooltest::ToolResult const cmp = tooltest::CaptureTool(argv);
    EXPECT_EQ(cmp.status, 0) << keepAs << ": " << cmp.output;
    if (char const* keep = std::getenv("ZN_KEEP_PICTURES"))
        tooltest::CaptureTool({"/bin/cp", capture, std::string(keep) + "/" + keepAs});
    if (cmp.status != 0)
    {
        tooltest::CaptureTool({"/bin/cp", capture, zntest::BuildPath(keepAs)});
        tooltest::CaptureTool(
            {"/bin/cp", references.front(), zntest::BuildPath(keepAs.substr(0, keepAs.size() - 4) + "_headless.png")});
    }
}

// An xdotool left drag through the given root points, pausing so the server delivers each.
tooltest::ToolResult Drag(std::vector<NVector2DT<int>> const& path)
{
    std::vector<std::string> argv = {"xdotool"};
    for (size_t i = 0; i < path.size(); ++i)
    {
        argv.insert(argv.end(), {"mousemove", std::to_string(path[i].x), std::to_string(path[i].y), "sleep", "0.05"});
        if (i == 0)
            argv.insert(argv.end(), {"mousedown", "1", "sleep", "0.05"});
    }
    argv.insert(argv.end(), {"mouseup", "1", "sleep", "0.05"});
    return tooltest::RunOnXvfb(argv);
}

// The same left drag injected through the window's dispatcher, as the backend delivers it.
void InjectedDrag(Scene& scene, std::vector<NVector2DT<int>> const& path)
{
    scene.Send(E::kLeftDown, path.front(), E::kLeft);
    for (size_t i = 1; i < path.size(); ++i)
        scene.Send(E::kMouseMove, path[i], E::kLeft);
    scene.Send(E::kLeftUp, path.back(), 0);
}

std::vector<NVector2DT<int>> OnScreen(Scene& scene, std::vector<NVector2DT<int>> const& path)
{
    std::vector<NVector2DT<int>> root;
    for (NVector2DT<int> p : path)
        root.push_back(x11test::OnScreen(*scene.window, p));
    return root;
}
} // namespace

// Every builder's editor in the window, captured: the headless rendering of the same window,
// and for the equaliser and the saturator also their committed goldens.
TEST(ModuleGraphEditorsXvfb, EachEditorOnTheServerEqualsItsHeadlessRendering)
{
    struct Case
    {
        Kind kind;
        char const* golden;
    };
    Case const cases[] = {
        {Kind::Equalizer, "tests/gui/graphs/modules/pictures/equalizer_editor.png"},
        {Kind::Saturator, "tests/gui/graphs/modules/pictures/saturator_curve.png"},
        {Kind::Wobbler, nullptr},
        {Kind::Comb, nullptr},
    };
    ASSERT_TRUE(tooltest::XvfbWith({"import"}));
    tooltest::TempFolder folder("zn_module_graph_editors_x11");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(Name(c.kind));
        std::string const headless = folder.path + "/" + Name(c.kind) + "_headless.png";
        {
            guitest::ScriptedWindowManager wm(true);
            Scene scene(c.kind);
            scene.Paint();
            scene.Save(headless);
        }
        std::vector<std::string> references = {headless};
        if (c.golden != nullptr)
            references.push_back(x11picture::Source(c.golden));
        Wired s;
        ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
        Scene scene(c.kind);
        ASSERT_TRUE(Shown(s, scene));
        ExpectCaptureEquals(s, scene, folder.path, references, std::string("module_graph_") + Name(c.kind) + ".png");
    }
}

// Tap 1 dragged by xdotool from its marker to 440 Hz: the tap's frequency parameter and the
// module's whole state are what the injected drag leaves, the window shows the moved tap as
// the headless rendering does, and the module renders it: the same impulse response, with
// its resonances at the multiples of 2 x 440 Hz (numpy peak-picking).
TEST(ModuleGraphEditorsXvfb, AnXdotoolCombTapDragMovesTheTapAsTheInjectedDrag)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "import"}));
    tooltest::TempFolder folder("zn_module_graph_comb_drag");
    std::string const headless = folder.path + "/comb_dragged.png";
    auto path = [](Scene& scene) {
        NCombTapGraph& g = static_cast<NCombTapGraphEditor*>(scene.editor)->graph;
        auto const& point = scene.Comb()->pointList.points[0];
        double const x = g.ValueToPixelX(point.GetX()), y = g.ValueToPixelY(point.GetY());
        double const to = g.ValueToPixelX(std::log10(440.0));
        return std::vector<NVector2DT<int>>{scene.InWindow(x, y), scene.InWindow((x + to) / 2.0, y - 10.0),
                                            scene.InWindow(to, y)};
    };
    NTestHostAudio impulse;
    impulse.rate = 44100.0;
    impulse.channels.assign(2, std::vector<float>(44100, 0.0f));
    impulse.channels[0][0] = impulse.channels[1][0] = 0.1f;

    double frequency = 0.0, x = 0.0;
    std::vector<uint8_t> state;
    NTestHostAudio heard;
    {
        guitest::ScriptedWindowManager wm(true);
        Scene scene(Kind::Comb);
        scene.Paint();
        double const before = scene.Comb()->taps[0]->frequency.GetEdited();
        InjectedDrag(scene, path(scene));
        frequency = scene.Comb()->taps[0]->frequency.GetEdited();
        x = scene.Comb()->pointList.points[0].GetX();
        EXPECT_NE(frequency, before);
        EXPECT_NEAR(std::pow(10.0, x), 440.0, 2.5) << "one pixel is about 0.007 of a decade";
        scene.Paint();
        scene.Save(headless);
        state = scene.comb->State();
        heard = scene.comb->Render(impulse, "");
    }

    Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    Scene scene(Kind::Comb);
    ASSERT_TRUE(Shown(s, scene));
    tooltest::ToolResult const drag = Drag(OnScreen(scene, path(scene)));
    ASSERT_EQ(drag.status, 0) << drag.output;
    NCombPlugin& comb = *scene.Comb();
    EXPECT_TRUE(s.PumpUntil([&] { return comb.pointList.points[0].GetX() == x; }))
        << "the drag never moved the tap to where the injected one did";
    EXPECT_EQ(comb.taps[0]->frequency.GetEdited(), frequency);
    EXPECT_EQ(*comb.taps[0]->frequency.processing, frequency);
    EXPECT_EQ(scene.comb->State(), state);
    ExpectCaptureEquals(s, scene, folder.path, {headless}, "module_graph_comb_dragged.png");

    NTestHostAudio const out = scene.comb->Render(impulse, "");
    ASSERT_EQ(out.channels.size(), heard.channels.size());
    for (size_t c = 0; c < out.channels.size(); ++c)
        EXPECT_EQ(out.channels[c], heard.channels[c]) << "channel " << c;
    // The state the drag left, rendered by zn-host as a saved session would be.
    std::vector<uint8_t> const saved = scene.comb->State();
    tooltest::WriteFile(folder.path + "/comb.state", saved.data(), saved.size());
    std::string error;
    ASSERT_TRUE(NTestHostWriteWAV(folder.path + "/in.wav", impulse, error)) << error;
    tooltest::ToolResult const render =
        tooltest::CaptureTool({ZN_HOST_TOOL, "render", folder.path + "/in.wav", folder.path + "/out.wav", "--module",
                               "Comb", "--state-in", folder.path + "/comb.state"});
    ASSERT_EQ(render.status, 0) << render.output;
    tooltest::ToolResult const peaks =
        tooltest::RunPython("import sys, numpy as np\n"
                            "from scipy.io import wavfile\n"
                            "rate, y = wavfile.read(sys.argv[1])\n"
                            "h = y[:, 0].astype(np.float64)\n"
                            "H = np.abs(np.fft.rfft(h)); f = np.fft.rfftfreq(len(h), 1 / rate)\n"
                            "m = (H[1:-1] > H[:-2]) & (H[1:-1] > H[2:]) & (H[1:-1] > 0.5 * H.max())\n"
                            "print(*f[1:-1][m][:4])\n",
                            {folder.path + "/out.wav"});
    ASSERT_EQ(peaks.status, 0) << peaks.output;
    std::vector<double> found;
    std::istringstream in(peaks.output);
    for (double v; in >> v;)
        found.push_back(v);
    ASSERT_EQ(found.size(), 4u) << peaks.output;
    double const f = std::pow(10.0, x);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(found[size_t(k)], 2.0 * f * (k + 1), 2.0 + k) << "resonance " << k + 1;
}

// Band 3 dragged by xdotool 30 pixels right and 40 up in steps: the band, the values the
// engine designs from (the editor's band-change path) and the engine's response are what the
// injected drag leaves, and the window's next picture is the headless one after that drag.
TEST(ModuleGraphEditorsXvfb, AnXdotoolEqualizerBandDragReachesTheEngineAsTheInjectedDrag)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "import"}));
    tooltest::TempFolder folder("zn_module_graph_eq_drag");
    std::string const headless = folder.path + "/equalizer_dragged.png";
    auto path = [](Scene& scene) {
        NEqualizerBandGraphType& g = scene.equalizerEditor->bandGraph;
        auto const& band = scene.eq->bands[3];
        double const x = g.ValueToPixelX(band.X), y = g.ValueToPixelY(band.Y);
        std::vector<NVector2DT<int>> points;
        for (int step = 0; step <= 5; ++step)
            points.push_back(scene.InWindow(x + 6.0 * step, y - 8.0 * step));
        return points;
    };
    // The engine's response (from its designed sections) across the band's neighbourhood.
    double const probes[] = {2.0, 3.0, 3.3, 3.477, 3.6, 3.8, 4.2};
    std::vector<double> response, before;
    auto respond = [&](Scene& scene) {
        EqShapeGraph reference;
        reference.owner = scene.eq.get();
        reference.Snapshot();
        std::vector<double> r;
        for (double x : probes)
            r.push_back(reference.GetValue(x));
        return r;
    };
    double bandX = 0.0, bandY = 0.0;
    {
        guitest::ScriptedWindowManager wm(true);
        Scene scene(Kind::Equalizer);
        scene.Paint();
        before = respond(scene);
        double const oldY = scene.eq->bands[3].Y;
        InjectedDrag(scene, path(scene));
        auto const& band = scene.eq->bands[3];
        bandX = band.X;
        bandY = band.Y;
        EXPECT_GT(bandY - oldY, 5.0);
        EXPECT_EQ(band.snapshotX, bandX);
        EXPECT_EQ(band.snapshotY, bandY);
        response = respond(scene);
        scene.Paint();
        scene.Save(headless);
    }

    Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    Scene scene(Kind::Equalizer);
    ASSERT_TRUE(Shown(s, scene));
    auto const& band = scene.eq->bands[3];
    double const oldSnapshotY = band.snapshotY;
    tooltest::ToolResult const drag = Drag(OnScreen(scene, path(scene)));
    ASSERT_EQ(drag.status, 0) << drag.output;
    EXPECT_TRUE(s.PumpUntil([&] {
        return scene.equalizerEditor->bandGraph.contacts[0].point < 0 && band.snapshotY != oldSnapshotY;
    })) << "the drag never reached the engine";
    EXPECT_EQ(band.X, bandX);
    EXPECT_EQ(band.Y, bandY);
    EXPECT_EQ(band.snapshotX, bandX);
    EXPECT_EQ(band.snapshotY, bandY);
    EXPECT_NE(response, before) << "the drag changes what is heard";
    EXPECT_EQ(respond(scene), response) << "the engine designed from the dragged band";
    ExpectCaptureEquals(s, scene, folder.path, {headless}, "module_graph_equalizer_dragged.png");
}

// The wobbler's zoom gestures done by xdotool over its field: the owner's zoom record holds
// the view the same gesture injected leaves, and the window then shows the headless picture.
TEST(ModuleGraphEditorsXvfb, XdotoolZoomGesturesSetTheWobblersRecordAsInjectedOnes)
{
    using Points = std::vector<NVector2DT<int>>;
    struct Case
    {
        char const* name;
        // Two field points as fractions of its width and height.
        double from[2], to[2];
        void (*inject)(Scene&, Points const&);
        tooltest::ToolResult (*perform)(Points const&);
        // The view, roughly, that tells the gesture did what it is for.
        double minX, maxX, minY, maxY;
    };
    Case const cases[] = {
        // About 160 Hz .. 10 kHz and -36 .. +16 dB: both curves cross the view.
        {"Alt + left drag",
         {0.3, 0.05},
         {0.9, 0.7},
         [](Scene& scene, Points const& p) {
             scene.Send(E::kLeftDown, p[0], E::kOption | E::kLeft);
             scene.Send(E::kMouseMove, p[1], E::kOption | E::kLeft);
             scene.Send(E::kLeftUp, p[1], E::kOption);
         },
         [](Points const& p) { return graphxvfb::AltDrag(p[0], p[1]); },
         0.3,
         0.9,
         0.3,
         0.95},
        // Two notches up zoom in about the pointer.
        {"wheel up twice",
         {0.7, 0.4},
         {0.7, 0.4},
         [](Scene& scene, Points const& p) {
             for (int k = 0; k < 2; ++k)
             {
                 NSystemEventParams e;
                 e.control = scene.window.get();
                 e.type = E::kWheel;
                 e.x = p[0].x;
                 e.y = p[0].y;
                 e.wheel = 120;
                 scene.window->EventDispatcher(e);
             }
         },
         [](Points const& p) {
             return tooltest::RunOnXvfb({"xdotool", "mousemove", std::to_string(p[0].x), std::to_string(p[0].y),
                                         "sleep", "0.05", "click", "4", "sleep", "0.05", "click", "4", "sleep",
                                         "0.05"});
         },
         -1.0,
         -1.0,
         -1.0,
         -1.0},
    };
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "import"}));
    tooltest::TempFolder folder("zn_module_graph_wobbler_zoom");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string const headless = folder.path + "/wobbler_zoomed.png";
        auto ends = [&c](Scene& scene) {
            NRectT<int> const f = scene.editor->FieldRect;
            double const w = f.right - f.left, h = f.bottom - f.top;
            return Points{scene.InWindow(f.left + c.from[0] * w, f.top + c.from[1] * h),
                          scene.InWindow(f.left + c.to[0] * w, f.top + c.to[1] * h)};
        };
        NZoomState want;
        {
            guitest::ScriptedWindowManager wm(true);
            Scene scene(Kind::Wobbler);
            scene.Paint();
            c.inject(scene, ends(scene));
            want = scene.zoom;
            EXPECT_LT(want.MaxX - want.MinX, 0.9) << "zoomed in";
            EXPECT_LT(want.MaxY - want.MinY, 0.9) << "zoomed in";
            if (c.minX >= 0.0)
            {
                EXPECT_NEAR(want.MinX, c.minX, 0.01);
                EXPECT_NEAR(want.MaxX, c.maxX, 0.01);
                EXPECT_NEAR(want.MinY, c.minY, 0.01);
                EXPECT_NEAR(want.MaxY, c.maxY, 0.01);
            }
            scene.Paint();
            scene.Save(headless);
        }

        Wired s;
        ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
        Scene scene(Kind::Wobbler);
        ASSERT_TRUE(Shown(s, scene));
        tooltest::ToolResult const done = c.perform(OnScreen(scene, ends(scene)));
        ASSERT_EQ(done.status, 0) << done.output;
        NZoomState const& z = scene.zoom;
        EXPECT_TRUE(s.PumpUntil([&] {
            return z.MinX == want.MinX && z.MaxX == want.MaxX && z.MinY == want.MinY && z.MaxY == want.MaxY &&
                   !scene.editor->HasOption(NGraphEditor::kZoomRectActive);
        })) << "the gesture never zoomed as the injected one";
        EXPECT_EQ(z.MinX, want.MinX);
        EXPECT_EQ(z.MaxX, want.MaxX);
        EXPECT_EQ(z.MinY, want.MinY);
        EXPECT_EQ(z.MaxY, want.MaxY);
        ExpectCaptureEquals(s, scene, folder.path, {headless},
                            std::string("module_graph_wobbler_") + (c.minX >= 0.0 ? "dragged" : "wheeled") + ".png");
    }
}

// The saturator shown before any audio; then blocks at 0.5 through the module and one tick
// of its editor timer, and nothing else: the window shows the level line where the headless
// rendering of the fed module shows it (and the golden, which is that state).
TEST(ModuleGraphEditorsXvfb, TheSaturatorsTimerTickShowsTheLevelLineAsHeadless)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import"}));
    tooltest::TempFolder folder("zn_module_graph_saturator_level");
    std::string const silent = folder.path + "/saturator_silent.png";
    std::string const fed = folder.path + "/saturator_fed.png";
    {
        guitest::ScriptedWindowManager wm(true);
        Scene scene(Kind::Saturator, false);
        scene.Paint();
        scene.Save(silent);
        for (int i = 0; i < 8; ++i)
            scene.saturator->Block(0.5f);
        scene.saturator->plugin->ProcessUpdate();
        scene.Paint();
        scene.Save(fed);
    }
    tooltest::ToolResult const differ =
        tooltest::RunPython("import sys\nfrom PIL import Image\n"
                            "a, b = (Image.open(p).convert('RGB').tobytes() for p in sys.argv[1:3])\n"
                            "sys.exit(0 if a != b else 1)\n",
                            {silent, fed});
    EXPECT_EQ(differ.status, 0) << "the level line must move the picture";

    Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    Scene scene(Kind::Saturator, false);
    ASSERT_TRUE(Shown(s, scene));
    ExpectCaptureEquals(s, scene, folder.path, {silent}, "module_graph_saturator_silent.png");
    for (int i = 0; i < 8; ++i)
        scene.saturator->Block(0.5f);
    // Until the tick the window keeps its picture: the tick is what repaints the line.
    ExpectCaptureEquals(s, scene, folder.path, {silent}, "module_graph_saturator_before_tick.png");
    scene.saturator->plugin->ProcessUpdate();
    ExpectCaptureEquals(s, scene, folder.path,
                        {fed, x11picture::Source("tests/gui/graphs/modules/pictures/saturator_curve.png")},
                        "module_graph_saturator_fed.png");
}
