// The meter containers of the limiter and a follower with their GUI built by the builder,
// fed through the owners' real audio paths: the limiter's maximum reduction against the
// ratio numpy measures on zn-host's rendering of the same file, and the painted meter
// panel and time-graph editor of both owners driven by a sox burst, checked against the
// goldens and, for the waveform band, against numpy's per-pixel band of the file.
//
// Regenerate the pictures with
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='MetersEndToEnd*'
// which rewrites tests/gui/analysis/pictures/meters_e2e_*.png; look at them first.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/NMeters.h"
#include "base/events/NEventProcessor.h"
#include "gui/analysis/NMeterTimeGraphs.h"
#include "gui/analysis/NMetersEditor.h"
#include "gui/analysis/NMetersGUIServices.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NLayout.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "modules/dynamics/NLimiterPlugin.h"
#include "testhost/NTestHost.h"
#include "testhost/NTestHostAudioFile.h"
#include "tests/gui/analysis/NMetersEndToEndSupport.h"
#include "tests/plugin/modulators/NModulatorTestPlugin.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

using namespace meterse2e;

namespace
{
std::string Db(double v)
{
    return std::to_string(20.0 * std::log10(v));
}

void ExpectGolden(NBitmap& bitmap, tooltest::TempFolder& folder, std::string const& name)
{
    std::string const picture = folder.File(name);
    bitmap.SavePNG(NStringT<60>(picture.c_str()));
    tooltest::ToolResult const check =
        tooltest::CheckGoldenPicture(picture, zntest::SourceDir() + "/tests/gui/analysis/pictures/" + name);
    EXPECT_EQ(check.status, 0) << name << ": " << check.output;
}

// numpy: the ratio of the output's peak to the input's over both channels from a frame on.
double NumpyPeakRatio(std::string const& in, std::string const& out, long long from)
{
    tooltest::ToolResult const r = tooltest::RunPython(
        R"(import sys, subprocess
import numpy as np
def read(path):
    raw = subprocess.run(['sox', path, '-t', 'f32', '-'], check=True, capture_output=True).stdout
    return np.frombuffer(raw, np.float32).reshape(-1, 2).astype(np.float64)
a, b, k = read(sys.argv[1]), read(sys.argv[2]), int(sys.argv[3])
print(repr(float(np.abs(b[k:]).max() / np.abs(a[k:]).max())))
)",
        {in, out, std::to_string(from)});
    EXPECT_EQ(r.status, 0) << r.output;
    return std::atof(r.output.c_str());
}
} // namespace

// zn-host renders a full-scale 1 kHz sine through the limiter whose ceiling and threshold are
// at -12 dB (the threshold's make-up and the ceiling cancel: no gain but the reduction); in
// process the same file goes through the test host's engine (the class zn-host drives) with
// the same module kind, the same script and blocks of 512, the meters' GUI built by the builder.
// Both runs reset nothing but the meter at the same block boundary, so the limiter's
// shown maximum reduction equals the peak ratio numpy measures on zn-host's files.
TEST(MetersEndToEnd, LimiterMaximumReductionEqualsTheHostRenderingsPeakRatio)
{
    MetersOn on;
    zntest::ModuleHost m("Limiter");
    auto& p = *static_cast<NLimiterPlugin*>(m.plugin);
    ASSERT_TRUE(p.metersEnabled);
    // sox clips a float file at full scale, so the limit goes down instead of the sine up.
    std::string const script = "0 text threshold1 -12\n0 text ceiling -12\n";

    tooltest::TempFolder folder("zn_meters_e2e_limiter");
    std::string const in = folder.File("sine.wav");
    std::string const out = folder.File("limited.wav");
    tooltest::RunTool({"sox", "-R", "-n", "-r", "48000", "-c", "2", "-b", "32", "-e", "floating-point", in, "synth",
                       "1", "sine", "1000"});
    std::string const scriptPath = folder.File("script.txt");
    tooltest::WriteText(scriptPath, script);
    tooltest::RunTool({ZN_HOST_TOOL, "render", in, out, "--module", "Limiter", "--blocks", std::to_string(kBlock),
                       "--script", scriptPath});

    MetersWindow w(300, 240);
    NMetersViewEntry const views[1] = {{&p.GainReductionView, NStringT<60>("Gain Reduction"),
                                        NStringT<60>("Gain Reduction"), NColor(200, 100, 50, 255)}};
    w.Build(p.Meters2, views, 1);
    ASSERT_NE(p.GainReductionView.source, nullptr);

    // Past the attack: the meter restarts at block 47, where numpy starts measuring.
    constexpr int kSettled = 47;
    NTestHostAudio const input = ReadWav(in);
    NTestHostOptions options;
    options.blocks = {kBlock};
    options.progress = [&](long long done, long long) {
        if (done == (long long)kSettled * kBlock)
            p.Meters2.Reset();
    };
    NTestHostAudio rendered;
    std::string error;
    ASSERT_TRUE(m.host.Render(input, zntest::ModuleScript(script), options, rendered, error)) << error;

    NTestHostAudio const hosted = ReadWav(out);
    ASSERT_EQ(hosted.channels.size(), rendered.channels.size());
    EXPECT_EQ(hosted.channels, rendered.channels) << "the same engine, settings and blocks";

    double const ratio = NumpyPeakRatio(in, out, (long long)kSettled * kBlock);
    double const shown = p.GainReductionView.source->GetMaxValue();
    ASSERT_GT(ratio, 0.0);
    EXPECT_LT(ratio, std::pow(10.0, -11.0 / 20.0)) << "about 12 dB of reduction";
    EXPECT_NEAR(20.0 * std::log10(shown), 20.0 * std::log10(ratio), 0.1) << Db(shown) << " vs " << Db(ratio);
    w.Close();
}

// The limiter's view fed the burst (-6 dB, the threshold at -12 dB) up to the shown block: its
// meter panel and its time-graph editor, the time graph fed while the panel is shown.
TEST(MetersEndToEnd, LimiterViewPicturesAtTheShownBlock)
{
    MetersOn on;
    tooltest::TempFolder folder("zn_meters_e2e_limiter_pictures");
    MetersWindow w(300, 240);
    LimiterFed l(w, Burst(folder, 2, -6.0));
    EXPECT_LT(l.p.GainReductionView.source->GetMaxValue(), std::pow(10.0, -5.0 / 20.0)) << "the burst was limited";

    ExpectGolden(w.Paint(0), folder, "meters_e2e_limiter_panel.png");
    ExpectGolden(w.Paint(1), folder, "meters_e2e_limiter_graphs.png");
    w.Close();
}

namespace
{
using NLFO = NAudioPlugin::NLFO;

template <class P>
void SetValue(P& parameter, double v)
{
    *parameter.value.value = v;
    parameter.InitializeByEdited();
}

// A follower of a modulator over a test plug-in, its meters' GUI built by the builder.
struct FollowerRig
{
    FollowerRig()
    {
        plugin.InitializePlugin();
        NLFO& l = lfo();
        l.SetMode(1);
        SetValue(l.FollowerSettings.Attack, 0.001);
        SetValue(l.FollowerSettings.Release, 0.05);
        plugin.sampleRate = kRate;
        plugin.maxBlockSize = kBlock;
    }
    NLFO& lfo() { return *plugin.LFOs()[0]; }
    void Build(MetersWindow& w)
    {
        auto& f = lfo().FollowerSettings;
        NMetersViewEntry const views[3] = {
            {&f.LogView, NStringT<60>("Level"), NStringT<60>("Level"), NColor(230, 120, 40, 255)},
            {&f.LinearView, NStringT<60>("Output"), NStringT<60>("Output"), NColor(90, 200, 90, 255)},
            {&f.WaveformView, NStringT<60>("Input"), NStringT<60>("Input"), NColor(60, 140, 240, 255)},
        };
        w.Build(f.Meters2, views, 3);
        // The time graphs are fed while the panel is shown.
        f.Meters2.ProcessHiddenGraphs = true;
        plugin.Setup();
        plugin.AddTarget(lfo(), 1);
        w.PaintBothOnce();
    }
    // The file's first channel on both inputs, block by block, as the plug-in's core calls it.
    void Feed(std::vector<float> const& x, int blocks)
    {
        std::vector<float> left(kBlock), right(kBlock);
        for (int b = 0; b < blocks && size_t(b + 1) * kBlock <= x.size(); ++b)
        {
            std::copy(x.begin() + long(b) * kBlock, x.begin() + long(b + 1) * kBlock, left.begin());
            right = left;
            float* channels[2] = {left.data(), right.data()};
            lfo().Process(channels, kBlock, 2);
        }
    }
    NModulatorTestPlugin plugin{1, 1};
};
} // namespace

// A follower's level, output and waveform views fed the burst (−6 dB) up to the shown
// block: the meter panel, the time-graph editor, and the waveform's time buffer in every
// complete pixel equal to numpy's band of the same samples.
TEST(MetersEndToEnd, FollowerViewsPicturesAndTheWaveformBandAgainstNumpy)
{
    tooltest::TempFolder folder("zn_meters_e2e_follower");
    std::string const path = Burst(folder, 1, -6.0);
    NTestHostAudio const burst = ReadWav(path);
    FollowerRig r;
    MetersWindow w(360, 240);
    r.Build(w);
    auto& f = r.lfo().FollowerSettings;
    ASSERT_NE(f.WaveformView.source, nullptr);
    r.Feed(burst.channels[0], kShownBlock);

    ExpectGolden(w.Paint(0), folder, "meters_e2e_follower_panel.png");
    ExpectGolden(w.Paint(1), folder, "meters_e2e_follower_graphs.png");

    // The band per pixel of samplesPerPixel samples: numpy's min and max of |x| as the
    // source keeps them (the lower bound of a band that crosses zero is 0).
    int const perPixel = f.Meters2.samplesPerPixel;
    ASSERT_EQ(perPixel, 240);
    int const pixels = kShownBlock * kBlock / perPixel;
    tooltest::ToolResult const band = tooltest::RunPython(
        R"(import sys, subprocess
import numpy as np
raw = subprocess.run(['sox', sys.argv[1], '-t', 'f32', '-'], check=True, capture_output=True).stdout
x = np.frombuffer(raw, np.float32).astype(np.float64)
n, k = int(sys.argv[2]), int(sys.argv[3])
p = x[:n * k].reshape(n, k)
lo, hi = p.min(axis=1), p.max(axis=1)
a = np.where((lo <= 0) & (hi >= 0), 0.0, np.minimum(np.abs(lo), np.abs(hi)))
b = np.maximum(np.abs(lo), np.abs(hi))
print(' '.join(repr(float(v)) for v in a))
print(' '.join(repr(float(v)) for v in b))
)",
        {path, std::to_string(pixels), std::to_string(perPixel)});
    ASSERT_EQ(band.status, 0) << band.output;
    std::istringstream lines(band.output);
    std::vector<double> want[2];
    for (auto& v : want)
    {
        std::string line;
        std::getline(lines, line);
        std::istringstream numbers(line);
        for (double x = 0.0; numbers >> x;)
            v.push_back(x);
        ASSERT_EQ(int(v.size()), pixels);
    }
    for (int c = 0; c < 2; ++c)
    {
        NMeters::FloatList list;
        int position = 0;
        f.WaveformView.source->GetChannelTimeBuffer(c, list, position);
        int const width = list.GetCount();
        ASSERT_GE(width, pixels) << c;
        int off = 0;
        // The newest pixel sits just before the write position, which a static graph keeps in
        // the container (its list then starts at 0).
        int const writeAt = f.Meters2.TimeGraphStatic ? f.Meters2.staticPosition : position;
        EXPECT_EQ(writeAt, pixels % width) << "written from the set-up on";
        for (int i = 0; i < pixels; ++i)
        {
            int const at = ((writeAt - pixels + i) % width + width) % width;
            if (std::fabs(double(list[at]) - want[c][size_t(i)]) > 1e-6 && ++off <= 5)
                ADD_FAILURE() << "bound " << c << " pixel " << i << ": " << list[at] << ", numpy "
                              << want[c][size_t(i)];
        }
        EXPECT_EQ(off, 0) << c;
    }

    // The painted band, the waveform's graph alone: in a few columns of silence, of the
    // burst and after it (away from its edges, where the curves join the neighbouring pixels), the band's blue rows run
    // from numpy's upper bound down to its lower one (the lower curve is drawn two pixels up), and silence paints no
    // band.
    for (NMeters::NTimeGraph* t : {f.LogView.timeGraph, f.LinearView.timeGraph})
    {
        t->visible = false;
        t->InitializeGUI();
    }
    std::string const alone = folder.File("waveform_alone.png");
    w.Paint(1).SavePNG(NStringT<60>(alone.c_str()));
    NMetersTimeGraphEditor const& editor = *dynamic_cast<NMetersGUI*>(f.Meters2.gui.get())->editor;
    NRectT<int> const field = editor.FieldRect;
    NVector2DT<int> const o = editor.originInWindow;
    std::string columns;
    for (int i : {20, 55, 70, 85, 105})
        columns += std::to_string(i) + ":" + std::to_string(want[0][size_t(i)]) + ":" +
                   std::to_string(want[1][size_t(i)]) + ",";
    columns.pop_back();
    tooltest::ToolResult const look = tooltest::RunPython(
        R"(import sys
import numpy as np
from PIL import Image
img = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)
left, top, right, bottom = [int(v) for v in sys.argv[2:6]]
h = bottom - top
bad = []
for item in sys.argv[6].split(','):
    i, lo, hi = item.split(':')
    x, lo, hi = left + int(i), float(lo), float(hi)
    blue = [y for y in range(top, bottom + 1) if img[y, x, 2] > img[y, x, 0] + 60 and img[y, x, 2] > img[y, x, 1] + 20]
    if hi < 1e-6:
        if any(y < bottom - 3 for y in blue):
            bad.append(('silence painted', i, blue[:3], bottom))
        continue
    upper, lower = bottom - hi * h, bottom - lo * h - 2
    if not blue or abs(blue[0] - upper) > 1.5 or abs(blue[-1] - lower) > 2.5:
        bad.append((i, blue[:1], blue[-1:], round(upper, 1), round(lower, 1)))
if bad:
    print(bad); sys.exit(1)
print('ok')
)",
        {alone, std::to_string(o.x + field.left), std::to_string(o.y + field.top), std::to_string(o.x + field.right),
         std::to_string(o.y + field.bottom), columns});
    EXPECT_EQ(look.status, 0) << look.output;
    if (look.status != 0)
        tooltest::CaptureTool({"/bin/cp", alone, zntest::BuildPath("meters_waveform_alone.png")});
    w.Close();
}

// The limiter fed on its own thread while the main thread paints its time-graph editor and
// resizes the window (so the time buffers change width under the writer): the painting side
// resizes and copies under the container's lock, which the feed only tries (TSan quiet in
// the tsan build). Fed alone after that, the feed allocates nothing.
TEST(MetersEndToEnd, LimiterFedOnAThreadWhileItsEditorPaintsAndResizes)
{
    MetersOn on;
    zntest::ModuleHost m("Limiter");
    auto& p = *static_cast<NLimiterPlugin*>(m.plugin);
    MetersWindow w(300, 240);
    NMetersViewEntry const views[1] = {{&p.GainReductionView, NStringT<60>("Gain Reduction"),
                                        NStringT<60>("Gain Reduction"), NColor(200, 100, 50, 255)}};
    w.Build(p.Meters2, views, 1);
    p.Meters2.ProcessHiddenGraphs = true;
    // The set-up, as a host's first render makes it.
    m.Render(zntest::StereoNoise(kRate, kBlock, 3, 0.1f), "0 text threshold1 -12\n", {kBlock});
    w.PaintBothOnce();

    constexpr int kBlocks = 200;
    NTestHostAudio const loud = zntest::StereoNoise(kRate, kBlock * kBlocks, 5, 1.0f);
    std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    auto feed = [&](int first, int count) {
        for (int b = first; b < first + count; ++b)
        {
            float* ins[4] = {const_cast<float*>(loud.channels[0].data()) + b * kBlock,
                             const_cast<float*>(loud.channels[1].data()) + b * kBlock, nullptr, nullptr};
            float* outs[2] = {out[0].data(), out[1].data()};
            m.host.ProcessAudio(ins, outs, kBlock);
        }
    };

    // The feed goes on until the editor has painted at three widths several times over.
    std::atomic<bool> fed{false};
    std::atomic<int> paints{0};
    std::thread audio([&] {
        do
            feed(0, kBlocks / 2);
        while (paints.load() < 12);
        fed.store(true);
    });
    while (!fed.load())
    {
        int const k = paints.load();
        w.window->SetSize(NVector2DT<int>(260 + 40 * (k % 3), 240));
        w.Paint(1);
        paints.store(k + 1);
    }
    audio.join();
    EXPECT_GE(paints.load(), 12);
    EXPECT_LT(p.GainReductionView.source->GetMaxValue(), 1.0) << "the loud blocks were metered";

    int64_t allocations = 0;
    std::thread alone([&] {
        zntest::AllocationScope scope;
        feed(kBlocks / 2, kBlocks / 2);
        allocations = scope.Count();
    });
    alone.join();
    EXPECT_EQ(allocations, 0) << "the feed allocates after set-up";
    w.Paint(1);
    w.Close();
}
