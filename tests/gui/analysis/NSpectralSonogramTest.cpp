// The analyser's sonogram: its queue between the feeding thread and the GUI thread, the
// scroll, the colour map in the drawn pixels, full re-renders, and the tiles' blits. The
// sonogram is fed by a subclass that writes known frames, so nothing here waits for the
// engine. Its picture is compared with a golden PNG; regenerate it after a reviewed change
// with
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='Sonogram*'
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "graphics/NBitmap.h"
#include "gui/analysis/NSpectralSonogram.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "tests/gui/graphs/NGraphPaintRig.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NFatalReports.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Base = NSpectralSonogramGraphs::GraphSonogramBase;
using Spectrum = NSpectralSonogramGraphs::Spectrum;
using Analyzer = NSpectralSonogramGraphs::Analyzer;
using grapheditortest::Canvas;
using grapheditortest::kBackdrop;
using grapheditortest::Rig;

constexpr double kFloor = -120.0;

// Hands out the frame it was given; counts the frames it filled. Allocates nothing.
class FeedSonogram : public Base
{
public:
    void ProcessInput(Spectrum& target) override
    {
        target = next;
        served.fetch_add(1, std::memory_order_relaxed);
    }
    Spectrum next;
    std::atomic<int> served{0};
};

// The linear magnitude that the floor mapping turns into display value v.
float LevelFor(double v)
{
    return float(std::pow(10.0, (kFloor + v * -kFloor) / 20.0));
}

// Frame k: flat at display value v, with k + 1 kept at point 0 so a test can tell frames
// apart (point 0 only reaches the first columns).
Spectrum Frame(int k, double v)
{
    Spectrum s;
    for (int i = 0; i < Spectrum::kPoints; ++i)
        s[i] = LevelFor(v);
    s[0] = float(k + 1);
    return s;
}

int MarkerOf(Spectrum const& s)
{
    return int(std::lround(s[0])) - 1;
}

// The map as a reader of the display expects it: stop k at k / 5, blends in between.
NColor ExpectedColor(NValueToColor<5> const& map, double v)
{
    double const d = std::clamp(5.0 * v, 0.0, 4.0);
    int const k = std::min(int(std::floor(d)), 3);
    int const f = int(std::lround((d - k) * 255.0)) & 255;
    if (f == 255)
        return map.stops[k + 1];
    if (f == 0)
        return map.stops[k];
    NColor const a = map.stops[k], b = map.stops[k + 1];
    auto mix = [f](int lo, int hi) { return uint8_t((f * hi + (255 - f) * lo) >> 8); };
    return NColor(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
}

// The default map written out, as the analyser sets it.
NValueToColor<5> DefaultMap()
{
    NValueToColor<5> map;
    map.stops[0] = NColor(0x00, 0x00, 0x00, 0x00);
    map.stops[1] = NColor(0x14, 0x3C, 0x78, 0xFF);
    map.stops[2] = NColor(0xBE, 0x6E, 0x00, 0xFF);
    map.stops[3] = NColor(0xFF, 0xBE, 0x00, 0xFF);
    map.stops[4] = NColor(0xFF, 0xFF, 0xFF, 0xFF);
    return map;
}

// What the software drawer leaves of colour c blitted at alpha ka over d.
NColor Drawn(NColor d, NColor c, unsigned ka)
{
    unsigned const q = (ka * (unsigned(c.a) + 1u)) >> 8;
    return NColor(NColorOp::Blend(d.r, c.r, q), NColorOp::Blend(d.g, c.g, q), NColorOp::Blend(d.b, c.b, q), d.a);
}

bool Near(NColor a, NColor b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

std::string Text(NColor c)
{
    std::ostringstream out;
    out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
    return out.str();
}

// The software drawer into a bitmap that also keeps every blit it is asked for.
struct BlitCanvas : Canvas
{
    struct Blit
    {
        NRectT<int> dest;
        NBitmap const* source = nullptr;
        NVector2DT<int> from;
        uint8_t alpha = 0;
        NColorOp::Enum op = NColorOp::None;
    };
    class Recorder : public NDrawerUsingStyle<NDrawerToNBitmap>
    {
    public:
        Recorder(NStyleLookup* lookup, NBitmap* into, std::vector<Blit>& seen)
            : NDrawerUsingStyle<NDrawerToNBitmap>(nullptr, lookup, into), kept(seen)
        {
        }
        void BitBlt(NRectT<int> r, NBitmap& source, NVector2DT<int> sourcePosition, uint8_t alpha,
                    NColorOp::Enum op) override
        {
            kept.push_back(Blit{r, &source, sourcePosition, alpha, op});
            NDrawerUsingStyle<NDrawerToNBitmap>::BitBlt(r, source, sourcePosition, alpha, op);
        }
        std::vector<Blit>& kept;
    };

    BlitCanvas(int w, int h) : Canvas(w, h), recorder(&style, &bitmap, blits) {}
    void Reset()
    {
        bitmap.Fill(kBackdrop);
        blits.clear();
    }

    std::vector<Blit> blits;
    Recorder recorder;
};

// A sonogram with an analyser, in an editor, painted into a canvas.
struct Scene
{
    explicit Scene(NRectT<int> field) : rig(field), canvas(field.right + 8, field.bottom + 8)
    {
        analyzer.displayFloor = kFloor;
        sonogram.analyzer = &analyzer;
        sonogram.SetFlag(NGraph::kVisible, true);
    }
    void Feed(int k, double v)
    {
        sonogram.next = Frame(k, v);
        sonogram.BlockProcessed(state);
    }
    void Paint()
    {
        canvas.Reset();
        sonogram.Paint(rig.editor, canvas.recorder);
    }
    NRectT<int> const& Field() const { return rig.editor.FieldRect; }
    // The ring line each display row of the last paint showed, from its blits.
    std::vector<int> RowLines() const
    {
        std::vector<int> lines(size_t(Field().bottom - Field().top + 1), -1);
        for (BlitCanvas::Blit const& b : canvas.blits)
        {
            int tile = -1;
            for (size_t t = 0; t < sonogram.tiles.size(); ++t)
                if (sonogram.tiles[t].get() == b.source)
                    tile = int(t);
            for (int y = b.dest.top; y <= b.dest.bottom; ++y)
                lines[size_t(y - Field().top)] = tile * Base::kTileRows + b.from.y + (y - b.dest.top);
        }
        return lines;
    }
    // The frame each display row showed (-1: a line never written).
    std::vector<int> RowFrames() const
    {
        std::vector<int> frames;
        for (int line : RowLines())
            frames.push_back(line < 0 ? -2 : MarkerOf(*sonogram.ring[size_t(line)]));
        return frames;
    }
    void ClearChanged()
    {
        for (auto& tile : sonogram.tiles)
            tile->ClearChanged();
    }
    int ChangedTiles() const
    {
        int n = 0;
        for (auto const& tile : sonogram.tiles)
            n += tile->IsChanged() ? 1 : 0;
        return n;
    }

    Rig rig;
    Analyzer analyzer;
    Analyzer::State state;
    FeedSonogram sonogram;
    BlitCanvas canvas;
};

// A field as wide as the grid: one point per column, so each column reads its own point.
NRectT<int> FieldOf(int width, int height)
{
    return NRectT<int>(4, 3, 4 + width - 1, 3 + height - 1);
}

// ---- the queue ----

TEST(SonogramQueue, NothingIsQueuedBeforeTheFirstPaint)
{
    Scene s(FieldOf(200, 80));
    for (int k = 0; k < 10; ++k)
        s.Feed(k, 0.5);
    EXPECT_EQ(s.sonogram.served.load(), 0);
    EXPECT_EQ(s.sonogram.pendingCount, 0);
    EXPECT_TRUE(s.sonogram.pending.empty()) << "no pool before the first paint";

    s.Paint();
    EXPECT_EQ(s.sonogram.ringSize, 80);
    EXPECT_EQ(s.sonogram.pending.size(), size_t(Base::kMaxPending)) << "the pool comes with the ring";
    for (int line : s.RowFrames())
        EXPECT_EQ(line, -1) << "the blocks before the first paint were never queued";

    for (int k = 100; k < 103; ++k)
        s.Feed(k, 0.5);
    EXPECT_EQ(s.sonogram.served.load(), 3);
    s.Paint();
    std::vector<int> const frames = s.RowFrames();
    EXPECT_EQ(frames[77], 100);
    EXPECT_EQ(frames[78], 101);
    EXPECT_EQ(frames[79], 102);
    EXPECT_EQ(frames[76], -1);
}

TEST(SonogramQueue, The257thFrameBetweenTwoPaintsIsDroppedAndTheFirst256AppearInOrder)
{
    Scene s(FieldOf(100, 300));
    s.Paint();
    for (int k = 0; k < 300; ++k)
        s.Feed(k, 0.5);
    EXPECT_EQ(s.sonogram.pendingCount, 256);
    EXPECT_EQ(s.sonogram.served.load(), 256);
    EXPECT_EQ(s.sonogram.droppedFrames.load(), 44);
    s.Paint();
    std::vector<int> const frames = s.RowFrames();
    // 256 new lines at the bottom, oldest first; the 44 rows above them never written.
    for (int y = 0; y < 300; ++y)
        EXPECT_EQ(frames[size_t(y)], y < 44 ? -1 : y - 44) << "row " << y;
    EXPECT_EQ(s.sonogram.pendingCount, 0);

    // The queue is open again after the paint.
    s.Feed(999, 0.5);
    s.Paint();
    EXPECT_EQ(s.RowFrames().back(), 999);
    EXPECT_EQ(s.RowFrames()[298], 255);
}

// While another thread holds the sonogram's lock the feed returns at once and drops the
// frame; the lock is held until the feed has returned, so nothing here is timed.
TEST(SonogramQueue, ABusyLockDropsTheFrameWithoutWaiting)
{
    Scene s(FieldOf(100, 64));
    s.Paint();
    std::atomic<int> step{0};
    std::thread holder([&] {
        s.sonogram.lock.Enter(true, 0, false);
        step = 1;
        while (step.load() != 2)
            std::this_thread::yield();
        s.sonogram.lock.Exit(0);
    });
    while (step.load() != 1)
        std::this_thread::yield();
    s.Feed(5, 0.5);
    EXPECT_EQ(s.sonogram.droppedFrames.load(), 1);
    EXPECT_EQ(s.sonogram.served.load(), 0);
    step = 2;
    holder.join();
    s.Feed(6, 0.5);
    EXPECT_EQ(s.sonogram.served.load(), 1);
    EXPECT_EQ(s.sonogram.pendingCount, 1);
}

// ---- the scroll ----

struct ScrollCase
{
    char const* name;
    int lines;
    int framesPerPaint;
};

class SonogramScroll : public ::testing::TestWithParam<ScrollCase>
{
};

TEST_P(SonogramScroll, NewestLineAtTheBottomAndOneRowPerFrame)
{
    ScrollCase const c = GetParam();
    Scene s(FieldOf(128, c.lines));
    s.Paint();
    std::vector<int> before = s.RowFrames();
    for (int k = 0; k < 300;)
    {
        int const batch = std::min(c.framesPerPaint, 300 - k);
        for (int j = 0; j < batch; ++j, ++k)
            s.Feed(k, 0.5);
        s.Paint();
        std::vector<int> const now = s.RowFrames();
        ASSERT_EQ(now.back(), k - 1) << "the newest frame lies at the bottom after frame " << k;
        // Everything moved up by one row per frame of the batch.
        for (int y = 0; y + batch < c.lines; ++y)
            ASSERT_EQ(now[size_t(y)], before[size_t(y + batch)]) << "row " << y << " after frame " << k;
        for (int j = 0; j < batch; ++j)
            ASSERT_EQ(now[size_t(c.lines - batch + j)], k - batch + j);
        // One blit per run of lines in a tile, and every row drawn once.
        int rows = 0;
        for (auto const& b : s.canvas.blits)
            rows += b.dest.bottom - b.dest.top + 1;
        ASSERT_EQ(rows, c.lines);
        before = now;
    }
    EXPECT_EQ(s.sonogram.droppedFrames.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sonogram, SonogramScroll,
                         ::testing::Values(ScrollCase{"OneTileEveryFrame", 50, 1},
                                           ScrollCase{"TwoTilesEveryFrame", 100, 1},
                                           ScrollCase{"ThreeTilesInBatchesOf7", 150, 7},
                                           ScrollCase{"OneTileInBatchesOf64", 64, 64}),
                         [](auto const& p) { return std::string(p.param.name); });

// ---- the colour map in the drawn pixels ----

// Display values at the stops, past the last one and between stops.
TEST(SonogramColors, TheMapAtItsStopsAndBetweenThemInTheDrawnPixels)
{
    NValueToColor<5> const map = DefaultMap();
    struct Case
    {
        double v;
        NColor expected; // alpha 0: the backdrop stays
    };
    Case const cases[] = {
        {0.0, NColor(0, 0, 0, 0)},
        {0.2, NColor(20, 60, 120, 255)},
        {0.4, NColor(0xBE, 0x6E, 0x00, 255)},
        {0.6, NColor(0xFF, 0xBE, 0x00, 255)},
        {0.8, NColor(255, 255, 255, 255)},
        {0.9, NColor(255, 255, 255, 255)},
        {1.0, NColor(255, 255, 255, 255)},
        {0.12, ExpectedColor(map, 0.12)},
        {0.33, ExpectedColor(map, 0.33)},
        {0.47, ExpectedColor(map, 0.47)},
        {0.71, ExpectedColor(map, 0.71)},
    };
    Scene s(FieldOf(256, 20));
    s.analyzer.colors = map;
    s.Paint();
    for (size_t k = 0; k < std::size(cases); ++k)
        s.Feed(int(k), cases[k].v);
    s.Paint();
    int const bottom = s.Field().bottom, n = int(std::size(cases));
    for (int k = 0; k < n; ++k)
    {
        int const y = bottom - (n - 1 - k);
        NColor const want = Drawn(kBackdrop, cases[k].expected, 255);
        for (int x = s.Field().left + 8; x <= s.Field().right; x += 17)
        {
            NColor const got = s.canvas.At(x, y);
            EXPECT_TRUE(Near(got, want, 1))
                << "value " << cases[k].v << " at column " << x << ": " << Text(got) << ", expected " << Text(want);
        }
    }
    // Stop 0 is transparent: the backdrop shows through.
    EXPECT_TRUE(Near(s.canvas.At(s.Field().left + 30, bottom - (n - 1)), kBackdrop, 0));
}

// A 3000 Hz sine at 48 kHz made by sox; numpy gives its spectrum on the grid and the display
// level of every point. The sonogram's row shows the map's colour at numpy's level.
TEST(SonogramColors, AToneRowHasTheMapColourAtTheLevelNumpyComputes)
{
    std::string const folder = tooltest::MakeTempFolder("zn_sonogram_tone");
    std::string const wav = folder + "/tone.wav";
    tooltest::RunTool({"sox", "-R", "-n", "-r", "48000", "-c", "1", "-b", "32", "-e", "floating-point", wav, "synth",
                       "4096s", "sine", "3000"});
    std::string const script = R"(
import sys
import numpy as np
from scipy.io import wavfile
rate, x = wavfile.read(sys.argv[1])
x = x.astype(np.float64)[:4096]
n = 4096
w = np.hanning(n + 1)[:n]
m = np.abs(np.fft.rfft(w * x)) / w.sum()
m[-1] = 0.0
bins = np.arange(m.size) * rate / n
f = 20.0 * 1000.0 ** (np.arange(1024) / 1023.0)
s = np.maximum(np.interp(f, bins, m), 1e-10)
floor = float(sys.argv[2])
level = np.clip((20.0 * np.log10(s) - floor) / -floor, 0.0, 1.0)
for a, b in zip(s, level):
    print('%.9e %.9e' % (a, b))
)";
    for (double const floorDb : {-120.0, -80.0, -60.0})
    {
        tooltest::ToolResult const r = tooltest::RunPython(script, {wav, std::to_string(floorDb)});
        ASSERT_EQ(r.status, 0) << r.output;
        std::istringstream in(r.output);
        std::vector<double> spectrum, level;
        for (double a, b; in >> a >> b;)
            spectrum.push_back(a), level.push_back(b);
        ASSERT_EQ(spectrum.size(), 1024u);
        ASSERT_GT(*std::max_element(level.begin(), level.end()), 0.8) << "the tone reaches the last stop";

        // 1024 columns over the whole grid: column x reads point x.
        Scene s(FieldOf(1024, 10));
        s.analyzer.displayFloor = floorDb;
        s.analyzer.colors = DefaultMap();
        s.Paint();
        for (int i = 0; i < 1024; ++i)
            s.sonogram.next[i] = float(spectrum[size_t(i)]);
        s.sonogram.BlockProcessed(s.state);
        s.Paint();
        int const y = s.Field().bottom;
        int wrong = 0;
        for (int i = 0; i < 1024; ++i)
        {
            NColor const want = Drawn(kBackdrop, ExpectedColor(s.analyzer.colors, level[size_t(i)]), 255);
            NColor const got = s.canvas.At(s.Field().left + i, y);
            if (!Near(got, want, 2) && ++wrong <= 5)
                ADD_FAILURE() << "floor " << floorDb << ", point " << i << " at level " << level[size_t(i)] << ": "
                              << Text(got) << ", expected " << Text(want);
        }
        EXPECT_EQ(wrong, 0) << "floor " << floorDb;
    }
    tooltest::RemoveTree(folder);
}

// ---- full re-renders ----

struct RenderCase
{
    char const* name;
    std::function<void(Scene&)> change;
    bool full;
};

class SonogramRerender : public ::testing::TestWithParam<RenderCase>
{
};

// A history over three tiles; after a change only the new line's tile is rendered, or all.
TEST_P(SonogramRerender, RendersWhatTheChangeNeeds)
{
    RenderCase const& c = GetParam();
    Scene s(FieldOf(300, 150));
    double slope = 0.0, gain = 0.0;
    s.sonogram.slope = &slope;
    s.sonogram.gain = &gain;
    s.Paint();
    for (int k = 0; k < 150; ++k)
        s.Feed(k, 0.2);
    s.Paint();
    s.ClearChanged();
    c.change(s);
    s.Feed(150, 0.2);
    s.Paint();
    EXPECT_EQ(s.ChangedTiles(), c.full ? 3 : 1);
    std::vector<int> const frames = s.RowFrames();
    EXPECT_EQ(frames.back(), 150);
    EXPECT_EQ(frames.front(), 1) << "the history stays where it was";
}

INSTANTIATE_TEST_SUITE_P(
    Sonogram, SonogramRerender,
    ::testing::Values(
        RenderCase{"NothingChanged", [](Scene&) {}, false},
        RenderCase{"OneStop", [](Scene& s) { s.analyzer.colors.stops[1] = NColor(0, 200, 0, 255); }, true},
        RenderCase{"AlphaOfTheLastStop",
                   [](Scene& s) { s.analyzer.colors.stops[4].a = uint8_t(s.analyzer.colors.stops[4].a ^ 1); }, true},
        RenderCase{"Slope", [](Scene& s) { *s.sonogram.slope = 3.0; }, true},
        RenderCase{"Gain", [](Scene& s) { *s.sonogram.gain = 6.0; }, true},
        RenderCase{"GainBelowTheTolerance", [](Scene& s) { *s.sonogram.gain = 1e-12; }, false},
        RenderCase{"Floor", [](Scene& s) { s.analyzer.displayFloor = -90.0; }, true},
        RenderCase{"ZoomMinX", [](Scene& s) { s.rig.editor.ViewMinX.Get() = 0.25; }, true},
        RenderCase{"ZoomMaxX", [](Scene& s) { s.rig.editor.ViewMaxX.Get() = 0.75; }, true},
        RenderCase{"FieldWidth", [](Scene& s) { s.rig.editor.FieldRect.right -= 10; }, true}),
    [](auto const& p) { return std::string(p.param.name); });

// Changing one stop repaints every old line in the new colour.
TEST(SonogramRender, ChangingOneStopRepaintsTheWholeHistoryInTheNewColour)
{
    Scene s(FieldOf(120, 100));
    s.analyzer.colors = DefaultMap();
    s.Paint();
    for (int k = 0; k < 100; ++k)
        s.Feed(k, k % 2 == 0 ? 0.2 : 0.8);
    s.Paint();
    NColor const green(0, 200, 0, 255);
    s.analyzer.colors.stops[1] = green;
    s.Paint();
    for (int y = s.Field().top; y <= s.Field().bottom; ++y)
    {
        bool const even = (y - s.Field().top) % 2 == 0;
        NColor const want = even ? green : NColor(255, 255, 255, 255);
        NColor const got = s.canvas.At(s.Field().left + 60, y);
        EXPECT_TRUE(Near(got, Drawn(kBackdrop, want, 255), 0)) << "row " << y << ": " << Text(got);
    }
}

// A new height restarts the display from ring line 0 with the lines that survive; a
// lower ring keeps its first lines, a taller one adds cleared lines.
TEST(SonogramRender, AChangeOfHeightRestartsFromTheFirstLineWithTheSurvivingHistory)
{
    struct Case
    {
        int from, to;
    } const cases[] = {{100, 150}, {150, 100}, {100, 64}, {64, 65}};
    for (Case const c : cases)
    {
        Scene s(FieldOf(80, c.from));
        s.Paint();
        for (int k = 0; k < c.from + 30; ++k)
        {
            s.Feed(k, 0.5);
            if (k % 50 == 49)
                s.Paint();
        }
        s.Paint();
        std::vector<int> old;
        for (auto const& frame : s.sonogram.ring)
            old.push_back(MarkerOf(*frame));
        ASSERT_NE(s.sonogram.writePosition, 0);

        s.rig.editor.FieldRect.bottom = s.Field().top + c.to - 1;
        s.Paint();
        EXPECT_EQ(s.sonogram.ringSize, c.to);
        EXPECT_EQ(s.sonogram.writePosition, 0);
        EXPECT_EQ(s.sonogram.tiles.size(), size_t((c.to + 63) / 64));
        std::vector<int> const lines = s.RowLines();
        std::vector<int> const frames = s.RowFrames();
        for (int y = 0; y < c.to; ++y)
        {
            EXPECT_EQ(lines[size_t(y)], y) << c.from << " to " << c.to;
            EXPECT_EQ(frames[size_t(y)], y < c.from ? old[size_t(y)] : -1) << c.from << " to " << c.to << " row " << y;
        }
        s.Feed(7777, 0.5);
        s.Paint();
        EXPECT_EQ(s.RowFrames().back(), 7777);
        EXPECT_EQ(s.RowLines().back(), 0) << "the next frame fills line 0";
    }
}

TEST(SonogramRender, SwitchingOffAndOnStartsEmpty)
{
    Scene s(FieldOf(90, 70));
    s.Paint();
    for (int k = 0; k < 40; ++k)
        s.Feed(k, 0.5);
    s.Paint();
    s.Feed(40, 0.5); // queued, never painted
    s.sonogram.Clear();
    EXPECT_EQ(s.sonogram.ringSize, 0);
    EXPECT_TRUE(s.sonogram.ring.empty());
    EXPECT_TRUE(s.sonogram.tiles.empty());
    EXPECT_TRUE(s.sonogram.pending.empty());
    EXPECT_EQ(s.sonogram.ring.capacity(), 0u) << "the memory is released";
    EXPECT_EQ(s.sonogram.pending.capacity(), 0u);
    int const served = s.sonogram.served.load();
    s.Feed(41, 0.5);
    EXPECT_EQ(s.sonogram.served.load(), served) << "blocks are dropped until the next paint";

    s.Paint();
    for (int frame : s.RowFrames())
        EXPECT_EQ(frame, -1);
    s.Feed(42, 0.5);
    s.Paint();
    std::vector<int> const frames = s.RowFrames();
    EXPECT_EQ(frames.back(), 42);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), -1), 69);
}

// ---- the feeding thread ----

// An analyser whose results are a known frame, and that remembers how it was asked.
class KnownResults : public Analyzer
{
public:
    void GetResults(State& from, Spectrum& out, NSpectralAnalyzerBlockProcessorType::Enum type,
                    double deharmonize) override
    {
        asked = &from;
        askedType = type;
        askedDeharmonize = deharmonize;
        ++calls;
        out = frame;
    }
    Spectrum frame;
    State* asked = nullptr;
    NSpectralAnalyzerBlockProcessorType::Enum askedType = NSpectralAnalyzerBlockProcessorType::kMaximum;
    double askedDeharmonize = -1.0;
    int calls = 0;
};

// The analyser's own sonogram reads its frame from its state through the analyser's
// results, with its processor type and deharmonize value, and allocates nothing doing so.
TEST(SonogramFeed, TheStateSonogramQueuesTheAnalysersResults)
{
    struct Case
    {
        bool withDeharmonize;
        double expected;
    } const cases[] = {{false, 0.0}, {true, 0.5}};
    for (Case const c : cases)
    {
        Rig rig(FieldOf(120, 40));
        KnownResults analyzer;
        analyzer.displayFloor = kFloor;
        Analyzer::State state;
        NSpectralSonogramGraphs::Sonogram sonogram;
        sonogram.analyzer = &analyzer;
        sonogram.state = &state;
        double deharmonize = 0.5;
        if (c.withDeharmonize)
            sonogram.deharmonize = &deharmonize;
        state.RegisterListener(sonogram);
        Canvas canvas(130, 50);
        sonogram.Paint(rig.editor, canvas.drawer);
        analyzer.frame = Frame(41, 0.5);
        int64_t count = 0;
        {
            zntest::AllocationScope scope;
            sonogram.BlockProcessed(state);
            count = scope.Count();
        }
        EXPECT_EQ(count, 0);
        EXPECT_EQ(analyzer.calls, 1);
        EXPECT_EQ(analyzer.asked, &state);
        EXPECT_EQ(analyzer.askedType, NSpectralAnalyzerBlockProcessorType::kAverage);
        EXPECT_EQ(analyzer.askedDeharmonize, c.expected);
        sonogram.Paint(rig.editor, canvas.drawer);
        EXPECT_EQ(MarkerOf(*sonogram.ring[0]), 41);
    }
}

// Added to an editor, the sonogram is painted by the editor's own paint.
TEST(SonogramFeed, TheEditorsPaintDrawsTheSonogram)
{
    Scene s(FieldOf(150, 90));
    s.rig.editor.AddGraph(s.sonogram, 0);
    s.canvas.Reset();
    s.rig.editor.Paint(s.canvas.recorder);
    EXPECT_EQ(s.sonogram.ringSize, 90);
    s.Feed(3, 0.5);
    s.canvas.Reset();
    s.rig.editor.Paint(s.canvas.recorder);
    EXPECT_EQ(s.RowFrames().back(), 3);
    s.rig.editor.RemoveGraph(s.sonogram);
}

TEST(SonogramFeed, NoAllocationInTheFeedAfterTheFirstPaint)
{
    Scene s(FieldOf(200, 100));
    s.Paint();
    s.sonogram.next = Frame(1, 0.5);
    int64_t count = 0;
    {
        zntest::AllocationScope scope;
        for (int k = 0; k < 300; ++k)
            s.sonogram.BlockProcessed(s.state);
        count = scope.Count();
    }
    EXPECT_EQ(count, 0);
    EXPECT_EQ(s.sonogram.served.load(), 256);
    // And again after a paint emptied the queue into the ring.
    s.Paint();
    {
        zntest::AllocationScope scope;
        for (int k = 0; k < 10; ++k)
            s.sonogram.BlockProcessed(s.state);
        count = scope.Count();
    }
    EXPECT_EQ(count, 0);
}

// A feeding thread under the state's lock, as the engine calls it, while the GUI thread
// paints, resizes and switches the sonogram off and on. Run under TSan it must stay quiet;
// here it also checks that what was painted came in feed order.
TEST(SonogramFeed, AFeedingThreadAndPaintsSideBySide)
{
    Scene s(FieldOf(64, 96));
    s.Paint();
    std::atomic<bool> stop{false};
    std::atomic<int> fed{0};
    std::thread feeder([&] {
        for (int k = 0; !stop.load(); ++k)
        {
            s.state.lock.Enter(true, 0, false);
            // The feeder owns next: the sonogram reads it only inside BlockProcessed.
            s.sonogram.next = Frame(k, 0.5);
            s.sonogram.BlockProcessed(s.state);
            s.state.lock.Exit(0);
            fed = k + 1;
        }
    });
    for (int paint = 0; paint < 400; ++paint)
    {
        if (paint % 100 == 50)
            s.sonogram.Clear();
        if (paint % 100 == 75)
            s.rig.editor.FieldRect.bottom += 1;
        s.Paint();
        // Between a Clear and the next resize the history is in feed order (a resize keeps
        // lines by index, not by age).
        if (paint % 100 >= 50 && paint % 100 < 75)
        {
            int last = -1;
            for (int f : s.RowFrames())
                if (f >= 0)
                {
                    ASSERT_GT(f, last) << "paint " << paint;
                    last = f;
                }
        }
        // Let the feeder run a little between paints, without timing anything.
        int const seen = fed.load();
        while (fed.load() < seen + 3)
            std::this_thread::yield();
    }
    stop = true;
    feeder.join();
    EXPECT_GT(fed.load(), 1000);
}

// ---- errors while rendering ----

// An analyser whose post-processing fails on one frame.
class FailingAnalyzer : public Analyzer
{
public:
    void PostProcessResults(Spectrum& values) override
    {
        if (MarkerOf(values) != failOn)
            return;
        if (systemError)
            throw std::runtime_error("broken");
        throw NException(NStringT<60>("test"), NStringT<60>("broken"), 1);
    }
    int failOn = -1;
    bool systemError = false;
};

// A line whose rendering fails keeps what it had; the others are rendered and the paint
// goes on. Only an error of another kind is reported.
TEST(SonogramRender, AFailingLineLeavesTheOthersAndThePaintGoesOn)
{
    struct Case
    {
        bool systemError;
        std::vector<std::string> reports;
    } const cases[] = {{false, {}}, {true, {"SYSTEM EXCEPTION! Sonogram::CreateBitmap"}}};
    for (Case const& c : cases)
    {
        Rig rig(FieldOf(60, 20));
        FailingAnalyzer analyzer;
        analyzer.displayFloor = kFloor;
        analyzer.failOn = 4;
        analyzer.systemError = c.systemError;
        Analyzer::State state;
        FeedSonogram sonogram;
        sonogram.analyzer = &analyzer;
        BlitCanvas canvas(70, 30);
        tooltest::FatalReports reports;
        sonogram.Paint(rig.editor, canvas.recorder);
        for (int k = 0; k < 8; ++k)
        {
            sonogram.next = Frame(k, 0.5);
            sonogram.BlockProcessed(state);
        }
        canvas.Reset();
        EXPECT_NO_THROW(sonogram.Paint(rig.editor, canvas.recorder));
        EXPECT_EQ(reports.messages, c.reports);
        EXPECT_EQ(sonogram.renderedPosition, 8);
        EXPECT_EQ(canvas.blits.size(), 2u) << "the tile was still drawn";
    }
}

// ---- tiles and the picture ----

// With 150 lines over three tiles and the write position at 30 the scroll is four runs:
// lines 30..63, 64..127, 128..149 and 0..29. Each is one blit of its tile, and the rows
// across a tile boundary show their own lines without a seam.
TEST(SonogramDraw, ATileBoundaryIsDrawnWithoutASeam)
{
    Scene s(FieldOf(200, 150));
    s.analyzer.colors = DefaultMap();
    s.Paint();
    double const levels[] = {0.2, 0.4, 0.6, 0.8, 0.33};
    for (int k = 0; k < 180; ++k)
    {
        s.Feed(k, levels[k % 5]);
        if (k % 60 == 59)
            s.Paint();
    }
    s.Paint();
    ASSERT_EQ(s.sonogram.writePosition, 30);
    ASSERT_EQ(s.canvas.blits.size(), 4u);
    struct Run
    {
        int tile, fromRow, rows;
    } const runs[] = {{0, 30, 34}, {1, 0, 64}, {2, 0, 22}, {0, 0, 30}};
    int y = s.Field().top;
    for (size_t i = 0; i < 4; ++i)
    {
        auto const& b = s.canvas.blits[i];
        EXPECT_EQ(b.source, s.sonogram.tiles[size_t(runs[i].tile)].get()) << "run " << i;
        EXPECT_EQ(b.from.x, 0);
        EXPECT_EQ(b.from.y, runs[i].fromRow) << "run " << i;
        EXPECT_EQ(b.dest.left, s.Field().left);
        EXPECT_EQ(b.dest.right, s.Field().right);
        EXPECT_EQ(b.dest.top, y) << "run " << i;
        EXPECT_EQ(b.dest.bottom, y + runs[i].rows - 1) << "run " << i;
        EXPECT_EQ(b.op, NColorOp::AlphaBlend);
        EXPECT_EQ(b.alpha, 255);
        y += runs[i].rows;
    }
    // Frames 30..179 from the top: each row in the colour of its frame's level.
    for (int row = 0; row < 150; ++row)
    {
        int const k = 30 + row;
        NColor const want = Drawn(kBackdrop, ExpectedColor(s.analyzer.colors, levels[k % 5]), 255);
        NColor const got = s.canvas.At(s.Field().left + 100, s.Field().top + row);
        EXPECT_TRUE(Near(got, want, 1)) << "row " << row << ": " << Text(got) << ", expected " << Text(want);
    }
}

// More frames between two paints than the ring has lines: the write position comes back to
// where the last render stopped, and every line must still be rendered anew.
TEST(SonogramDraw, ABacklogThatWrapsTheRingIsRendered)
{
    for (int backlog : {64, 100, 256})
    {
        Scene s(FieldOf(100, 64));
        s.analyzer.colors = DefaultMap();
        s.Paint();
        for (int k = 0; k < 64; ++k)
            s.Feed(k, 0.2);
        s.Paint();
        for (int k = 0; k < backlog; ++k)
            s.Feed(64 + k, 0.8);
        s.Paint();
        for (int y = s.Field().top; y <= s.Field().bottom; ++y)
        {
            NColor const got = s.canvas.At(s.Field().left + 50, y);
            EXPECT_TRUE(Near(got, NColor(255, 255, 255, 255), 0))
                << backlog << " frames, row " << y << ": " << Text(got);
        }
    }
}

// The graph's opacity and the standard colour's alpha set the blit's alpha.
TEST(SonogramDraw, TheBlitAlphaComesFromTheOpacityAndTheStandardColour)
{
    struct Case
    {
        float opacity;
        uint8_t standardAlpha;
        int expected;
    } const cases[] = {{1.0f, 255, 255}, {0.5f, 255, 127}, {1.0f, 128, 128},
                       {0.25f, 200, 50}, {0.0f, 255, 0},   {2.0f, 255, 255}};
    for (Case const c : cases)
    {
        Scene s(FieldOf(70, 30));
        s.sonogram.AlphaFactor = c.opacity;
        s.canvas.style.shape.a = c.standardAlpha;
        s.Paint();
        ASSERT_FALSE(s.canvas.blits.empty());
        for (auto const& b : s.canvas.blits)
            EXPECT_EQ(int(b.alpha), c.expected) << c.opacity << ", " << int(c.standardAlpha);
    }
}

std::string Golden(std::string const& name)
{
    return zntest::SourceDir() + "/tests/gui/analysis/pictures/" + name;
}

// The picture against its golden PNG with ImageMagick's compare: no pixel may differ by more
// than 1 % in any channel (a level one float rounding away from a colour step moves a
// channel by one).
void CheckPicture(NBitmap const& picture, std::string const& name)
{
    std::string const folder = tooltest::MakeTempFolder("zn_sonogram");
    std::string const path = folder + "/" + name;
    picture.SavePNG(NStringT<60>(path.c_str()));
    std::string const golden = Golden(name);
    if (std::getenv("ZN_UPDATE_GOLDEN") != nullptr)
    {
        tooltest::ToolResult const copy = tooltest::CaptureTool({"/bin/cp", path, golden});
        EXPECT_EQ(copy.status, 0) << copy.output;
    }
    tooltest::ToolResult const cmp =
        tooltest::CaptureTool({"compare", "-metric", "AE", "-fuzz", "1%", path, golden, "null:"});
    EXPECT_EQ(cmp.status, 0) << name << ": " << cmp.output;
    tooltest::RemoveTree(folder);
}

// A tone gliding up over the grid and back, with a falling harmonic and a noise floor,
// over 150 lines (three tiles, the scroll wrapped): the newest line at the bottom.
TEST(SonogramPicture, AGlidingToneOverThreeTiles)
{
    Scene s(FieldOf(1024, 150));
    s.analyzer.colors = DefaultMap();
    s.Paint();
    for (int k = 0; k < 200; ++k)
    {
        double const centre = 100.0 + 800.0 * (0.5 - 0.5 * std::cos(k * 0.04));
        Spectrum& f = s.sonogram.next;
        for (int i = 0; i < Spectrum::kPoints; ++i)
        {
            double const a = std::exp(-0.5 * std::pow((i - centre) / 12.0, 2.0));
            double const b = 0.3 * std::exp(-0.5 * std::pow((i - centre - 150.0) / 8.0, 2.0));
            double const noise = 2e-6 * (1.0 + 0.9 * std::sin(i * 0.011 + k * 0.05));
            f[i] = float(a + b + noise);
        }
        s.sonogram.BlockProcessed(s.state);
        if (k % 40 == 39)
            s.Paint();
    }
    s.Paint();
    CheckPicture(s.canvas.bitmap, "sonogram_gliding_tone.png");
}
} // namespace
