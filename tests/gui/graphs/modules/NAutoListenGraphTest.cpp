// Auto-listen through the equaliser's graph editor, and its frequency marker lines: where a
// press listens (frequency, width, the Q the design then uses), what the engine then
// processes against scipy's freqz of the cookbook band-pass, the label, the release that
// restores the bands' response at once, and the marker lines painted where their mapping
// puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <complex>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/locks/NLock.h"
#include "base/locks/NRWLock.h"
#include "dsp/eq/NDynamicEqProcessor.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/modules/NEqualizerGraphEditor.h"
#include "tests/gui/graphs/NGraphPaintRig.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using grapheditortest::BlendOver;
using grapheditortest::Canvas;
using grapheditortest::kBackdrop;
using grapheditortest::PointerEvent;
using E = NSystemEventParams;

constexpr double kRate = 48000.0;
constexpr int kImpulseLength = 1 << 16;

// The six bands of the equalisers' committed reference (type, gain dB, Hz, width).
struct Band
{
    int type;
    double gain, frequency, width;
};
std::vector<Band> SixBands()
{
    std::vector<Band> bands;
    bool inCase = false;
    for (auto const& line : zntest::ReferenceLines("tests/dsp/eq/data/equalizer_reference.txt"))
    {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "case")
        {
            std::string name;
            in >> name;
            inCase = name == "six_bands";
        }
        else if (kind == "band" && inCase)
        {
            Band b{};
            in >> b.type >> b.gain >> b.frequency >> b.width;
            bands.push_back(b);
        }
    }
    EXPECT_EQ(bands.size(), 6u) << "bands of six_bands in the equalisers' reference";
    return bands;
}
// The committed magnitudes of the six bands (Hz, dB).
std::vector<std::pair<double, double>> SixBandsReference()
{
    std::vector<std::pair<double, double>> db;
    bool inCase = false;
    for (auto const& line : zntest::ReferenceLines("tests/dsp/eq/data/equalizer_reference.txt"))
    {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "case")
        {
            std::string name;
            in >> name;
            inCase = name == "six_bands";
        }
        else if (kind == "db" && inCase)
        {
            double f, v;
            in >> f >> v;
            db.emplace_back(f, v);
        }
    }
    return db;
}

template <class Eq>
void SetBands(Eq& eq, std::vector<Band> const& bands)
{
    eq.Create(nullptr, int(bands.size()), 0);
    for (size_t i = 0; i < bands.size(); ++i)
    {
        auto& b = eq.bands[int(i)];
        b.Enabled = true;
        b.type = bands[i].type;
        b.Y = bands[i].gain;
        b.X = std::log10(bands[i].frequency);
        b.width = bands[i].width;
        b.HarmonicsMaxCount = 0;
    }
    eq.Setup(2, kRate);
}

// An equaliser as its owner module runs it: before a block it runs the design it owes
// (Initialize under the lock), then processes. Impulse responses of channel 0.
struct StaticOwner
{
    StaticOwner()
    {
        SetBands(eq, SixBands());
        eq.synchronizer = &lock;
    }
    std::vector<float> Impulse(bool designFirst = true)
    {
        if (designFirst && eq.needsInitialize.exchange(false))
            eq.Initialize();
        std::vector<float> x(size_t(kImpulseLength), 0.0f);
        x[0] = 1.0f;
        NEqualizerProcessor<0>::State st;
        eq.ProcessSamples(0, st, x.data(), x.data(), kImpulseLength);
        return x;
    }
    NLock lock;
    NEqualizerProcessor<0> eq;
};

struct DynamicState
{
    std::vector<NDynamicEqProcessor::State> states;
    NDynamicEqProcessor::State& GetState(int c) { return states[size_t(c)]; }
};

struct DynamicOwner
{
    DynamicOwner()
    {
        auto bands = SixBands();
        if (!bands.empty())
            bands.pop_back(); // the dynamic equaliser of the product has five
        SetBands(eq, bands);
        for (int i = 0; i < eq.bands.GetCount(); ++i)
            eq.bands[i].dynamics.Enabled = false;
        eq.synchronizer = &lock;
    }
    std::vector<float> Impulse(bool designFirst = true)
    {
        if (designFirst && eq.needsInitialize.exchange(false))
            eq.Initialize();
        DynamicState st;
        st.states.resize(2);
        for (auto& s : st.states)
            eq.InitializeState(s);
        std::vector<std::vector<float>> io(2, std::vector<float>(size_t(kImpulseLength), 0.0f));
        io[0][0] = io[1][0] = 1.0f;
        float* p[2] = {io[0].data(), io[1].data()};
        for (int at = 0; at < kImpulseLength; at += 512)
        {
            float* q[2] = {p[0] + at, p[1] + at};
            eq.ProcessSamples(st, q, nullptr, q, 512, 2);
        }
        return io[0];
    }
    NLock lock;
    NDynamicEqProcessor eq;
};

// The builder's editor under a root control of its own, laid out headless: its field is
// 41..635 by 5..303, so the middles of both axes are whole pixels.
struct Desk
{
    explicit Desk(NEqualizerBase& eq) : editor(*new NEqualizerGraphEditor(root, eq))
    {
        root.SetA(NControl::kDesktop, true);
        widgettest::Place(editor, 0, 0, 641, 321);
        editor.ActualiseState();
    }
    ~Desk() { delete &editor; }
    Desk(Desk const&) = delete;
    Desk& operator=(Desk const&) = delete;

    int Send(int type, int x, int y, int flags = 0) { return editor.Event(PointerEvent(type, x, y, flags)); }
    int MidX() const { return (editor.FieldRect.left + editor.FieldRect.right) / 2; }
    int MidY() const { return (editor.FieldRect.top + editor.FieldRect.bottom) / 2; }

    NControl root;
    NEqualizerGraphEditor& editor;
};

double QOfWidth(double w)
{
    return 20.0 - 19.95 * std::pow(w, 0.25);
}

// scipy's freqz of the measured impulse response against the cookbook band-pass (constant
// 0 dB peak) at f0 and Q, at 300 frequencies from 20 Hz to 20 kHz; prints the worst error in
// dB where the reference lies above -60 dB and how many frequencies were compared.
std::string BandPassScript()
{
    return R"(import sys
import numpy as np
from scipy import signal
fs, f0, q = [float(a) for a in sys.argv[1:4]]
h = np.frombuffer(open(sys.argv[4], 'rb').read(), dtype=np.float32).astype(np.float64)
w0 = 2 * np.pi * f0 / fs
alpha = np.sin(w0) / (2 * q)
b = [alpha, 0.0, -alpha]
a = [1 + alpha, -2 * np.cos(w0), 1 - alpha]
f = np.geomspace(20.0, 20000.0, 300)
_, ref = signal.freqz(b, a, worN=f, fs=fs)
_, got = signal.freqz(h, [1.0], worN=f, fs=fs)
rdb = 20 * np.log10(np.abs(ref))
gdb = 20 * np.log10(np.maximum(np.abs(got), 1e-30))
m = rdb > -60
print('%d %.6f' % (m.sum(), np.max(np.abs(gdb[m] - rdb[m]))))
)";
}

struct FreqzCompare
{
    int compared = 0;
    double worst = 1e9;
};
FreqzCompare CompareWithBandPass(std::vector<float> const& h, double f0, double q)
{
    std::string const folder = tooltest::MakeTempFolder("zn_autolisten");
    std::string const path = folder + "/h.f32";
    auto const* bytes = reinterpret_cast<unsigned char const*>(h.data());
    tooltest::WriteFile(path, tooltest::Bytes(bytes, bytes + h.size() * sizeof(float)));
    tooltest::ToolResult const r =
        tooltest::RunPython(BandPassScript(), {std::to_string(kRate), std::to_string(f0), std::to_string(q), path});
    EXPECT_EQ(r.status, 0) << r.output;
    FreqzCompare c;
    std::istringstream in(r.output);
    in >> c.compared >> c.worst;
    return c;
}

// Where a Shift press listens, and what the engine then processes, one table, for both
// equalisers: the frequency 20 x 1000^fx of the pointer's X fraction of the view, the width
// its Y fraction, and the cookbook band-pass the next design builds from them.
struct PressCase
{
    char const* name;
    // Field fractions of the press (0 left / bottom, 1 right / top) and the view window.
    double px, py;
    double viewX0, viewX1;
    double frequency, width;
};
PressCase const kPresses[] = {
    {"middle of the bottom edge: 632.456 Hz, Q 20", 0.5, 0.0, 0.0, 1.0, 632.45553203367592, 0.0},
    {"middle of the top edge: Q 0.05", 0.5, 1.0, 0.0, 1.0, 632.45553203367592, 1.0},
    {"left edge: 20 Hz", 0.0, 0.5, 0.0, 1.0, 20.0, 0.5},
    {"right edge: 20000 Hz", 1.0, 0.5, 0.0, 1.0, 20000.0, 0.5},
    {"left edge of the upper half of the X range", 0.0, 0.0, 0.5, 1.0, 632.45553203367592, 0.0},
};

template <class Owner>
void CheckPresses(char const* kind)
{
    for (PressCase const& c : kPresses)
    {
        SCOPED_TRACE(std::string(kind) + ": " + c.name);
        Owner owner;
        auto& eq = owner.eq;
        std::vector<float> const before = owner.Impulse();
        Desk desk(eq);
        NGraphEditor& ed = desk.editor;
        ed.ViewMinX.Get() = c.viewX0;
        ed.ViewMaxX.Get() = c.viewX1;
        ed.ActualiseState();
        NRectT<int> const f = ed.FieldRect;
        int const x = int(std::lround(f.left + c.px * (f.right - f.left)));
        int const y = int(std::lround(f.bottom - c.py * (f.bottom - f.top)));
        ASSERT_EQ(desk.Send(E::kLeftDown, x, y, NSystemEvent::kShift), 1);
        EXPECT_TRUE(eq.autoListen);
        EXPECT_NEAR(eq.autoListenFrequency, c.frequency, 1e-9 * c.frequency);
        EXPECT_NEAR(eq.autoListenWidth, c.width, 1e-12);
        // The event only asks for the design; the owner runs it before its next block.
        EXPECT_TRUE(eq.needsInitialize);
        EXPECT_EQ(owner.Impulse(false), before);

        double const q = QOfWidth(c.width);
        FreqzCompare const r = CompareWithBandPass(owner.Impulse(), c.frequency, q);
        EXPECT_GE(r.compared, 40);
        EXPECT_LE(r.worst, 0.01) << "Q " << q;
    }
}

TEST(NAutoListenGraph, ShiftPressListensToOneCookbookBandPassStatic)
{
    EXPECT_DOUBLE_EQ(QOfWidth(0.0), 20.0);
    EXPECT_NEAR(QOfWidth(1.0), 0.05, 1e-12);
    CheckPresses<StaticOwner>("static");
}

TEST(NAutoListenGraph, ShiftPressListensToOneCookbookBandPassDynamic)
{
    CheckPresses<DynamicOwner>("dynamic");
}

// Moves follow the pointer while listening; the release restores the bands' own response at
// once, without a design owed to the next block.
TEST(NAutoListenGraph, MovesFollowAndTheReleaseRestoresTheBandsAtOnce)
{
    StaticOwner owner;
    auto& eq = owner.eq;
    Desk desk(eq);
    NRectT<int> const f = desk.editor.FieldRect;
    ASSERT_EQ(desk.Send(E::kLeftDown, desk.MidX(), f.bottom, NSystemEvent::kShift), 1);
    owner.Impulse();
    ASSERT_EQ(eq.filtersInUse, 1);
    // Shift no longer matters once listening.
    ASSERT_EQ(desk.Send(E::kMouseMove, f.right, f.top), 1);
    EXPECT_NEAR(eq.autoListenFrequency, 20000.0, 1e-6);
    EXPECT_NEAR(eq.autoListenWidth, 1.0, 1e-12);
    // Beyond the field the fractions stop at its edges.
    ASSERT_EQ(desk.Send(E::kMouseMove, f.right + 40, f.bottom + 40), 1);
    EXPECT_NEAR(eq.autoListenFrequency, 20000.0, 1e-6);
    EXPECT_EQ(eq.autoListenWidth, 0.0);
    ASSERT_EQ(desk.Send(E::kMouseMove, f.left - 40, f.top - 40), 1);
    EXPECT_NEAR(eq.autoListenFrequency, 20.0, 1e-9);
    EXPECT_EQ(eq.autoListenWidth, 1.0);
    owner.Impulse();

    ASSERT_EQ(desk.Send(E::kLeftUp, desk.MidX(), desk.MidY()), 1);
    EXPECT_FALSE(eq.autoListen);
    EXPECT_EQ(eq.filtersInUse, 6);
    // The block right after the release, with no design run for it, is the bands' response.
    std::vector<float> const h = owner.Impulse(false);
    int checked = 0;
    for (auto const& [hz, db] : SixBandsReference())
    {
        if (db < -60.0)
            continue;
        std::complex<double> sum = 0.0;
        double const w = 2.0 * M_PI * hz / kRate;
        for (size_t n = 0; n < h.size(); ++n)
            sum += double(h[n]) * std::polar(1.0, -w * double(n));
        EXPECT_NEAR(20.0 * std::log10(std::abs(sum)), db, 0.01) << hz << " Hz";
        ++checked;
    }
    EXPECT_EQ(checked, 48);
    // A second release, and moves after it, are not the auto-listen graph's.
    EXPECT_EQ(desk.Send(E::kLeftUp, desk.MidX(), desk.MidY()), 0);
    EXPECT_EQ(desk.Send(E::kMouseMove, desk.MidX(), desk.MidY()), 0);
}

// Which presses start listening, one table.
TEST(NAutoListenGraph, WhichPressesListen)
{
    struct Case
    {
        char const* name;
        bool optionOn;
        int flags;
        int dx, dy; // from the middle of the field
        bool outsideEditor;
        int handled;
    } const cases[] = {
        {"plain press, option off", false, 0, 0, 0, false, 0},
        {"Shift press, option off", false, NSystemEvent::kShift, 0, 0, false, 1},
        {"plain press, option on", true, 0, 0, 0, false, 1},
        {"Command press, option off", false, NSystemEvent::kCommand, 0, 0, false, 0},
        {"Shift press on the axis labels, inside the editor", false, NSystemEvent::kShift, -600, 0, false, 1},
        {"Shift press outside the editor", false, NSystemEvent::kShift, 0, 0, true, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        StaticOwner owner;
        owner.eq.autoListenEnabled = c.optionOn;
        Desk desk(owner.eq);
        int x = std::max(0, desk.MidX() + c.dx), y = desk.MidY() + c.dy;
        if (c.outsideEditor)
            x = desk.editor.clientRect.right + 5;
        // The graph alone and the editor's list agree (no other graph takes these here).
        NSystemEventParams const e = PointerEvent(E::kLeftDown, x, y, c.flags);
        EXPECT_EQ(desk.editor.autoListen.Event(desk.editor, e), c.handled);
        EXPECT_EQ(owner.eq.autoListen, c.handled == 1);
        owner.eq.autoListen = false;
        EXPECT_EQ(desk.editor.Event(e), c.handled);
    }
    // Other buttons and kinds never listen.
    StaticOwner owner;
    owner.eq.autoListenEnabled = true;
    Desk desk(owner.eq);
    for (int type : {E::kRightDown, E::kMiddleDown, E::kLeftDoubleClick, E::kRightUp, E::kKeyDown})
        EXPECT_EQ(desk.editor.autoListen.Event(desk.editor, PointerEvent(type, desk.MidX(), desk.MidY())), 0) << type;
    EXPECT_FALSE(owner.eq.autoListen);
}

// The label while listening: the frequency text, a line feed and the note with cents; and
// on every paint the band graph's rubber band is the opposite of the auto-listen option.
TEST(NAutoListenGraph, LabelAndTheBandGraphsRubberBand)
{
    struct Case
    {
        char const* name;
        double px;
        char const* label;
    } const cases[] = {
        // 12 log2(f / 440) + 69: 15.49, 75.28 and 135.08.
        {"left edge", 0.0, "20.00 Hz\nD#0 (+49 cents)"},
        {"middle", 0.5, "632.5 Hz\nD#5 (+28 cents)"},
        {"right edge", 1.0, "20.0 kHz\nD#10 (+8 cents)"},
    };
    StaticOwner owner;
    Desk desk(owner.eq);
    NEqualizerGraphEditor& ed = desk.editor;
    NRectT<int> const f = ed.FieldRect;
    Canvas canvas(641, 321);
    for (Case const& c : cases)
    {
        int const x = int(std::lround(f.left + c.px * (f.right - f.left)));
        ASSERT_EQ(desk.Send(E::kLeftDown, x, f.bottom, NSystemEvent::kShift), 1);
        ed.Paint(canvas.drawer);
        EXPECT_EQ(Utf8(ed.CursorText), c.label) << c.name;
        EXPECT_EQ(ed.CursorTextColor.r | ed.CursorTextColor.g | ed.CursorTextColor.b | ed.CursorTextColor.a, 0);
        EXPECT_EQ(ed.CursorTextPos.x, 2147483647);
        ASSERT_EQ(desk.Send(E::kLeftUp, x, f.bottom), 1);
        ed.Paint(canvas.drawer);
        EXPECT_EQ(Utf8(ed.CursorText), "") << c.name;
    }

    for (bool on : {false, true, false})
    {
        owner.eq.autoListenEnabled = on;
        ed.bandGraph.pointOptions = on ? 0x7B7E : 0x3B7E;
        ed.Paint(canvas.drawer);
        EXPECT_EQ((ed.bandGraph.pointOptions & 0x4000) != 0, !on);
        EXPECT_EQ(ed.bandGraph.pointOptions & ~0x4000, 0x3B7E);
    }
}

// Listening while the audio thread runs the equaliser as its owner does (the processing lock
// tried shared for each block, the owed design only when the exclusive try also succeeds):
// presses, moves, releases and paints on this thread never meet a half-made design, and
// once the last release is through the engine processes the bands again. Run under TSan.
TEST(NAutoListenGraph, ListeningWhileTheAudioThreadProcesses)
{
    NRWLock lock;
    NEqualizerProcessor<0> eq;
    SetBands(eq, SixBands());
    eq.synchronizer = &lock;
    Desk desk(eq);
    NRectT<int> const f = desk.editor.FieldRect;
    Canvas canvas(641, 321);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};
    // Every press here is a listen: a Shift press on a band would drag the band, and the
    // engine would then rightly design from its new gain.
    desk.editor.bandGraph.SetFlag(NGraph::kInteractive, false);
    std::thread audio([&] {
        NEqualizerProcessor<0>::State st;
        std::vector<float> io(64);
        uint32_t seed = 1;
        while (!stop.load(std::memory_order_acquire))
        {
            if (!lock.Enter(false, 0, false))
            {
                std::this_thread::yield();
                continue;
            }
            if (eq.needsInitialize.load(std::memory_order_relaxed) && lock.Enter(false, 1, false))
            {
                if (eq.needsInitialize.exchange(false))
                    eq.Design();
                lock.Exit(1);
            }
            for (float& v : io)
            {
                seed = seed * 1664525u + 1013904223u;
                v = float(int32_t(seed)) * 4.6566e-10f;
            }
            eq.ProcessSamples(0, st, io.data(), io.data(), 64);
            for (float v : io)
                if (!std::isfinite(v))
                    finite = false;
            lock.Exit(0);
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int round = 0; round < 60; ++round)
    {
        int const x = f.left + (round * 37) % (f.right - f.left + 1);
        int const y = f.top + (round * 53) % (f.bottom - f.top + 1);
        EXPECT_EQ(desk.Send(E::kLeftDown, x, y, NSystemEvent::kShift), 1);
        desk.editor.Paint(canvas.drawer);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(desk.Send(E::kMouseMove, x + 9 * k, y - 5 * k), 1);
        desk.editor.Paint(canvas.drawer);
        EXPECT_EQ(desk.Send(E::kLeftUp, x, y), 1);
        desk.editor.Paint(canvas.drawer);
    }
    // Some blocks ran while this thread listened and painted.
    while (blocks.load() < 200)
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_TRUE(finite.load());
    EXPECT_FALSE(eq.autoListen);
    if (eq.needsInitialize.exchange(false))
        eq.Initialize();
    EXPECT_EQ(eq.filtersInUse, 6);
    // The committed reference at 3129 Hz, on the curve of the last paint.
    EXPECT_NEAR(desk.editor.firstChannelCurve.GetValue(std::log10(3129.1158942227321)), 12.102312196635609, 0.01);
}

// The marker lines are painted where their mapping puts them: at x = left + fraction x
// width of the field, the fraction clamped to the three decades; with the section's looks.
TEST(NLineGraphVerticalLogFrequency, MarkerLinesArePaintedAtTheirMapping)
{
    struct Case
    {
        char const* name;
        double hz;
        double fraction;
    } const cases[] = {
        {"10 Hz clamps to the left edge", 10.0, 0.0},
        {"40 kHz clamps to the right edge", 40000.0, 1.0},
        {"632.456 Hz in the middle", 632.45553203367592, 0.5},
        {"1 kHz", 1000.0, (3.0 - std::log10(20.0)) / 3.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        StaticOwner owner;
        auto& eq = owner.eq;
        double value = std::log10(c.hz);
        eq.highPassLine.value = &value;
        eq.highPassLine.color = NColor(0, 0, 128, 255);
        eq.highPassLine.wide = false;
        eq.highPassLine.tag = NStringT<60>();
        Desk desk(eq);
        NEqualizerGraphEditor& ed = desk.editor;
        ed.MakePlain();
        ed.ActualiseState();
        NRectT<int> const f = ed.FieldRect;
        Canvas canvas(641, 321);
        // Only the line: the response is the bands' and has its own tests.
        ed.firstChannelCurve.SetFlag(NGraph::kVisible, false);
        ed.Paint(canvas.drawer);

        EXPECT_NEAR(ed.highPassLine.PutValueInto01(value), c.fraction, 1e-12);
        double const expectedX = f.left + c.fraction * (f.right - f.left);
        // The graph colour: the own colour at (255 x (trunc(0.9 x 255) + 1)) >> 8 = 229.
        NColor const line = BlendOver(kBackdrop, NColor(0, 0, 128, 229));
        // The line's column: the centroid of its coverage (a line between two columns is
        // shared by both), and its whole weight is one opaque column's.
        int const fullWeight = line.b - kBackdrop.b;
        auto centroid = [&](int y, double& weight) {
            double sum = 0.0;
            weight = 0.0;
            for (int x = f.left; x <= f.right; ++x)
            {
                int const over = canvas.At(x, y).b - kBackdrop.b;
                sum += double(x) * over;
                weight += over;
            }
            return weight > 0.0 ? sum / weight : -1.0;
        };
        for (int y = f.top; y <= f.bottom; y += 7)
        {
            double weight = 0.0;
            EXPECT_NEAR(centroid(y, weight), expectedX, 0.05) << "row " << y;
            EXPECT_NEAR(weight, fullWeight, 2.0) << "row " << y;
        }
        // The low-pass line has no value attached: nothing.
        EXPECT_EQ(ed.lowPassLine.value, nullptr);
    }
}
} // namespace
