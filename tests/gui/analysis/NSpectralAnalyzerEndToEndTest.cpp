// The analyser's whole chain, from samples to pixels: a sox tone fed through the owner's feed
// into the analyser with the builder's editor attached, painted headless. The curve's rows
// against numpy's dB mapping of the post-processed result (which the test computes from the
// engine's results, its post-processing and the graph's pre-processing), the peak label, the
// product's "analyzer" item fed through its analysis tap, the sonogram's newest row through
// the real engine, and the feed on its own thread beside the paints (the tsan build checks
// the races; here nothing may allocate once warm).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/NBitmap.h"
#include "gui/analysis/NSpectralAnalyzerDisplay.h"
#include "gui/analysis/NSpectralAnalyzerEditor.h"
#include "gui/custom/NCustomSpectrumAnalyzer.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "plugin/core/NCustomPluginData.h"
#include "tests/gui/analysis/NSpectrumEndToEndSupport.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/gui/graphs/NGraphPaintRig.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using namespace spectrume2e;

constexpr uint8_t kUnits = Advanced::kFeatureFrequencyUnit | Advanced::kFeatureGainUnit | Advanced::kFeatureNoteNames;
// One column per grid point: column x reads point x.
constexpr int kLeft = 0, kTop = 0, kRight = 1023, kBottom = 399;

// An analyser and the builder's editor under a root of their own, field 1024 x 400.
struct Scene
{
    Scene()
    {
        root.SetA(NControl::kDesktop, true);
        analyzer = std::make_unique<Advanced>();
        analyzer->options = kUnits;
        editor = MakeSpectralAnalyzerEditor(root, *analyzer);
        editor->FieldRect = NRectT<int>(kLeft, kTop, kRight, kBottom);
        for (NGraph* g : editor->Graphs)
            g->Zoomed(*editor);
    }
    ~Scene()
    {
        delete editor;
        analyzer.reset();
    }
    Display& Shown() { return *dynamic_cast<Display*>(analyzer->GetDisplay()); }
    // The settings reach the display, the engine is made for them.
    void Start()
    {
        analyzer->Initialize(kRate, 1);
        Shown().UpdateGraphs();
        Shown().UpdateGraphEditorSettings();
    }
    void Hook()
    {
        NOnNotifyParams params(editor, 0);
        editor->OnPaint.ExecuteImmediately(params);
    }

    NControl root;
    std::unique_ptr<Advanced> analyzer;
    NGraphEditor* editor = nullptr;
};

TEST(SpectrumEndToEnd, TheEnginesToneIsPaintedWhereNumpyMapsItAndLabelledFSharp7)
{
    std::vector<float> const tone = SoxSine(3000.0, 1.0);
    ASSERT_EQ(tone.size(), 48000u);
    struct Case
    {
        char const* name;
        int32_t resolution;
        bool normalize;
        double slope;
        int block;
    };
    Case const cases[] = {
        {"defaults (-60 dB, normalised, slope 3)", -60, true, 3.0, 512},
        {"-90 dB, not normalised, flat", -90, false, 0.0, 441},
        {"-120 dB, normalised, slope 4.5", -120, true, 4.5, 1024},
    };
    for (Case const& c : cases)
    {
        Scene s;
        Advanced& a = *s.analyzer;
        a.resolutiondB = c.resolution;
        a.normalize = c.normalize;
        a.slope = c.slope;
        a.appearances[0].Peaks = true;
        // No fill: the pixels near the row are the line's.
        a.appearances[0].Fill = 0.0f;
        s.Start();
        ASSERT_EQ(a.displayFloor, double(c.resolution)) << c.name;
        Feed(a, tone, c.block);
        s.Hook();
        Display& d = s.Shown();
        Display::SpectrumGraph& g = d.graphs[0][0];
        ASSERT_TRUE(g.HasFlag(NGraph::kVisible)) << c.name;

        bool scaled = false;
        Spectrum const want = PostProcessed(a, a.first, -1.0f, &scaled);
        EXPECT_EQ(scaled, c.normalize) << c.name;
        // The tone's point is the top of the display when normalised.
        int peak = 0;
        for (int i = 0; i < Spectrum::kPoints; ++i)
            peak = want[i] > want[peak] ? i : peak;
        EXPECT_NEAR(peak, 742, 1) << c.name;
        Mapped const m = NumpyMapping(want, double(c.resolution), kTop, kBottom);
        ExpectCurveRows(g, *s.editor, m.rows, c.name);
        if (c.normalize)
        {
            EXPECT_NEAR(m.rows[size_t(peak)], double(kTop), 1e-3) << c.name;
        }

        Recorder labels;
        g.Paint(*s.editor, labels);
        ExpectToneLabel(labels.texts, c.name);
        if (char const* keep = std::getenv("ZN_KEEP_PICTURES"))
        {
            grapheditortest::Canvas whole(1024, 400);
            s.editor->Paint(whole.drawer);
            whole.bitmap.SavePNG(NStringT<60>(
                std::string(std::string(keep) + "/analyzer_engine_" + std::to_string(-c.resolution) + ".png").c_str()));
        }
    }
}

// ---- the product's editor ----

class ProductAnalyzerEndToEndTest : public customfixture::EditorFixture
{
};

// The definition's analyser fed through tap 1 as the plug-in's core feeds it after a block;
// the editor's picture shows the builder's curve where numpy maps it, labelled with the tone.
TEST_F(ProductAnalyzerEndToEndTest, TheToneThroughTapOneReachesTheEditorsDisplay)
{
    customfixture::Options o;
    o.definition = AnalyzerDefinition();
    o.skins = {"frame_bg_big"};
    ASSERT_TRUE(Open(o)) << error;
    auto* control = dynamic_cast<NCustomSpectrumAnalyzer*>(product->customData->analyzers[0]);
    ASSERT_NE(control, nullptr);
    AtToneRate(*product);
    ASSERT_EQ(control->analyzer.sampleRate, kRate);
    FeedTapOne(*product, SoxSine(3000.0, 1.0));
    ASSERT_GT(Picture().width, 0);
    ExpectProductCurve(*control, "through tap 1");
    if (char const* keep = std::getenv("ZN_KEEP_PICTURES"))
        SavePicture(std::string(keep) + "/analyzer_through_tap.png");
}

// The plug-in's heartbeat repaints the editor's analysers: frames fed since the last beat
// reach the window only with the next one.
TEST_F(ProductAnalyzerEndToEndTest, TheHeartbeatInvalidatesTheAnalyzersEditor)
{
    customfixture::Options o;
    o.definition = AnalyzerDefinition();
    o.skins = {"frame_bg_big"};
    ASSERT_TRUE(Open(o)) << error;
    auto* control = dynamic_cast<NCustomSpectrumAnalyzer*>(product->customData->analyzers[0]);
    ASSERT_NE(control, nullptr);
    NGraphEditor& e = *control->graphEditor;
    Flush();
    // What the window has been asked to repaint, forgotten: the heartbeat alone asks now.
    NControl& window = *e.GetTopLevel();
    window.systemInvalidSet = 0;
    window.systemInvalid = NRectT<int>(0, 0, 0, 0);
    product->ProcessUpdate();
    ASSERT_NE(window.systemInvalidSet, 0) << "the heartbeat marks the analyser's editor for a repaint";
    // A window that repaints whole keeps no rectangle; any other must cover the editor.
    if (!window.HasA(NControl::kFullRepaint))
    {
        NRectT<int> const asked = window.systemInvalid;
        EXPECT_LE(asked.left, e.originInWindow.x);
        EXPECT_LE(asked.top, e.originInWindow.y);
        EXPECT_GE(asked.right, e.originInWindow.x + e.size.x);
        EXPECT_GE(asked.bottom, e.originInWindow.y + e.size.y);
    }
}

// ---- the sonogram through the engine ----

TEST(SpectrumEndToEnd, TheSonogramsNewestRowHasTheMapsColourAtNumpysLevel)
{
    std::vector<float> const tone = SoxSine(3000.0, 1.0);
    struct Case
    {
        char const* name;
        int32_t resolution;
        double slope;
    };
    Case const cases[] = {{"defaults (-60 dB, slope 3)", -60, 3.0}, {"-90 dB, flat", -90, 0.0}};
    for (Case const& c : cases)
    {
        Scene s;
        Advanced& a = *s.analyzer;
        a.sonogramEnabled = true;
        a.resolutiondB = c.resolution;
        a.slope = c.slope;
        s.Start();
        Display& d = s.Shown();
        ASSERT_TRUE(d.sonogram.HasFlag(NGraph::kVisible)) << c.name;
        // Frames before the first paint find no pool: nothing is queued.
        std::vector<float> const early(tone.begin(), tone.begin() + 24000);
        Feed(a, early, 512);
        EXPECT_EQ(d.sonogram.pendingCount, 0) << c.name;
        EXPECT_TRUE(d.sonogram.ring.empty()) << c.name;
        EXPECT_FALSE(d.sonogram.accepting) << c.name;

        grapheditortest::Canvas canvas(1024, 400);
        s.editor->Paint(canvas.drawer);
        ASSERT_EQ(d.sonogram.ringSize, 400) << c.name;
        Feed(a, tone, 512);
        EXPECT_GT(d.sonogram.pendingCount, 0) << c.name;
        s.editor->Paint(canvas.drawer);
        EXPECT_EQ(d.sonogram.pendingCount, 0) << c.name;

        // The newest line is the state's last frame: the results have not moved since.
        Spectrum frame;
        frame.Clear();
        a.GetResults(a.first, frame, NSpectralAnalyzerBlockProcessorType::kAverage, a.deharmonize);
        a.PostProcessResults(frame);
        Advanced::PostProcessor pre;
        pre.slope = &a.slope;
        pre.gain = &a.gain;
        pre.smoother = &a.smoother;
        pre.barType = &a.viewType;
        pre.maximizedSmoothing = &a.maximizedSmoothing;
        pre.ProcessResultPre(frame);
        Mapped const m = NumpyMapping(frame, double(c.resolution), kTop, kBottom);
        ASSERT_EQ(m.level.size(), 1024u) << c.name;
        EXPECT_NEAR(std::max_element(m.level.begin(), m.level.end()) - m.level.begin(), 742, 1) << c.name;

        int const line = (d.sonogram.writePosition + d.sonogram.ringSize - 1) % d.sonogram.ringSize;
        NBitmap const& tile = *d.sonogram.tiles[size_t(line / NSpectralSonogramGraphs::GraphSonogramBase::kTileRows)];
        int const row = line % NSpectralSonogramGraphs::GraphSonogramBase::kTileRows;
        int wrong = 0;
        for (int x = 0; x < 1024; ++x)
        {
            NColor const want = a.colors.GetColor(m.level[size_t(x)]);
            NColor const got = tile.Pixel(x, row);
            bool const near = std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 &&
                              std::abs(got.b - want.b) <= 2 && std::abs(got.a - want.a) <= 2;
            if (!near && ++wrong <= 5)
                ADD_FAILURE() << c.name << ": column " << x << " at level " << m.level[size_t(x)] << " is ("
                              << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", " << int(got.a)
                              << "), the map gives (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
                              << ", " << int(want.a) << ")";
        }
        EXPECT_EQ(wrong, 0) << c.name;
        if (char const* keep = std::getenv("ZN_KEEP_PICTURES"))
            canvas.bitmap.SavePNG(NStringT<60>(
                std::string(std::string(keep) + "/analyzer_sonogram_" + std::to_string(-c.resolution) + ".png")
                    .c_str()));
    }
}

// ---- threads ----

// The feed on its own thread, the tone in blocks into two states with the sonogram on, while
// the main thread paints the builder's editor: the tsan build watches the shared records;
// once warm the feed allocates nothing.
TEST(SpectrumEndToEnd, TheFeedOnItsThreadBesideThePaintsAllocatesNothingOnceWarm)
{
    std::vector<float> const tone = SoxSine(3000.0, 2.0);
    Scene s;
    Advanced& a = *s.analyzer;
    a.sonogramEnabled = true;
    a.channelMode = NSpectralAnalyzerChannelMode::kLeftAndRight;
    for (bool& on : a.appearanceEnabled)
        on = true;
    s.Start();
    ASSERT_EQ(a.effectiveChannelMode, NSpectralAnalyzerChannelMode::kLeftAndRight);
    Display& d = s.Shown();
    ASSERT_TRUE(d.graphs[0][1].HasFlag(NGraph::kVisible));
    grapheditortest::Canvas canvas(1024, 400);
    s.editor->Paint(canvas.drawer);

    // Left the tone, right half of it: the two states differ by 6 dB.
    auto feed = [&a, &tone](size_t from, size_t to) {
        constexpr int n = 256;
        float left[n], right[n];
        for (size_t at = from; at + n <= to; at += n)
        {
            for (int i = 0; i < n; ++i)
            {
                left[i] = tone[at + size_t(i)];
                right[i] = 0.5f * tone[at + size_t(i)];
            }
            float* channels[2] = {left, right};
            a.ProcessInput(channels, channels, n, 2);
            a.ProcessOutput(channels, n, 2);
        }
    };
    // One feeding thread for both phases: beside the paints, then alone once warm.
    std::atomic<int> phase{0};
    std::thread audio([&] {
        feed(0, tone.size() / 2);
        phase = 1;
        while (phase.load() != 2)
            std::this_thread::yield();
        feed(tone.size() / 2, tone.size());
        phase = 3;
    });
    int paints = 0;
    while (phase.load() == 0 || paints < 3)
    {
        s.editor->Paint(canvas.drawer);
        ++paints;
    }
    s.editor->Paint(canvas.drawer);
    EXPECT_GT(d.sonogram.ringSize, 0);

    int64_t allocations = -1;
    {
        zntest::AllocationScope scope;
        phase = 2;
        while (phase.load() != 3)
            std::this_thread::yield();
        allocations = scope.Count();
    }
    audio.join();
    EXPECT_EQ(allocations, 0);
    // The frames the warm feed queued reach the sonogram with the next paint.
    int32_t const at = d.sonogram.writePosition;
    s.editor->Paint(canvas.drawer);
    EXPECT_NE(d.sonogram.writePosition, at);

    s.Hook();
    Spectrum const l = PostProcessed(a, a.first, -1.0f);
    int peak = 0;
    for (int i = 0; i < Spectrum::kPoints; ++i)
        peak = l[i] > l[peak] ? i : peak;
    EXPECT_NEAR(peak, 742, 1);
    Spectrum raw0, raw1;
    raw0.Clear();
    raw1.Clear();
    a.GetResults(a.first, raw0, NSpectralAnalyzerBlockProcessorType::kAverage, 0.0);
    a.GetResults(a.second, raw1, NSpectralAnalyzerBlockProcessorType::kAverage, 0.0);
    EXPECT_NEAR(20.0 * std::log10(raw0[742] / raw1[742]), 6.02, 0.05);
}
} // namespace
