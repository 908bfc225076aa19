// The audio level analyser on sox-made files against numpy's window peaks: the windows,
// their x positions, the clamp of the marks to the audio, the single window of a long
// detail, the step of at least one sample and the swap of the points under the lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/locks/NRWLock.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/envelopes/NSampleLevelAnalyzer.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "tests/gui/widgets/NDialogTestSupport.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Analyzer = NEnvelopeGraphMenu::NSampleLevelAnalyzer;

struct Point
{
    double x, y;
};

std::string Script(char const* name)
{
    return zntest::SourceDir() + "/tests/gui/graphs/envelopes/" + name;
}

void Sox(std::vector<std::string> const& arguments)
{
    ASSERT_TRUE(tooltest::ToolOnPath("sox")) << "sox is needed to make the test audio";
    // No dither: silence must stay silent.
    std::vector<std::string> argv = {"sox", "-D", "-n"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    tooltest::ToolResult const r = tooltest::CaptureTool(argv);
    ASSERT_EQ(r.status, 0) << r.output;
}

std::vector<Point> Reference(std::string const& path, double start, double end, double detail)
{
    tooltest::ToolResult const r =
        tooltest::CaptureTool({tooltest::kPython, Script("level_oracle.py"), path, std::to_string(start),
                               std::to_string(end), std::to_string(detail)});
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<Point> out;
    std::istringstream in(r.output);
    Point p{};
    while (in >> p.x >> p.y)
        out.push_back(p);
    return out;
}

struct Rig
{
    Rig()
    {
        graph.envelope->synchronizer = &lock;
        graph.envelope->AddEnvelopePoints(0.25, 0.75);
    }
    std::vector<Point> Points() const
    {
        std::vector<Point> out;
        for (int i = 0; i < graph.envelope->GetCount(); ++i)
            out.push_back({graph.envelope->Point(i).x, graph.envelope->Point(i).y});
        return out;
    }
    NRWLock lock;
    NEnvelopeGraph graph;
};
} // namespace

TEST(NSampleLevelAnalyzer, PointsAreTheNormalisedWindowPeaksOfChannelZero)
{
    tooltest::TempFolder folder("zn_levels");
    std::string const oneSecond = folder.File("one.wav"), half = folder.File("half.wav"),
                      stereo = folder.File("stereo.wav"), slow = folder.File("slow.wav");
    // A sine with an amplitude envelope; a half second at 48 kHz; a stereo file whose right
    // channel is a steady full-scale tone beside the faded left; audio at 4 kHz, where 0.1 ms is below one sample.
    Sox({"-r", "44100", "-c", "1", "-b", "16", oneSecond, "synth", "1", "sine", "440", "fade", "q", "0.4", "1", "0.5"});
    Sox({"-r", "48000", "-c", "1", "-b", "16", half, "synth", "0.5", "sine", "300", "fade", "t", "0.1", "0.5", "0.2"});
    std::string const flat = folder.File("flat.wav");
    Sox({"-r", "44100", "-c", "1", "-b", "16", flat, "synth", "1", "sine", "1000"});
    tooltest::ToolResult const merged = tooltest::CaptureTool({"sox", "-D", "-M", oneSecond, flat, stereo});
    ASSERT_EQ(merged.status, 0) << merged.output;
    Sox({"-r", "4000", "-c", "1", "-b", "16", slow, "synth", "1", "sine", "100", "fade", "h", "0.2", "1", "0.2"});

    struct Case
    {
        char const* name;
        std::string path;
        double start, end, detail;
        size_t count;
        double xStep; // x of the second point, 0 for one point
    };
    Case const cases[] = {
        {"1 s at 44.1 kHz, 10 ms", oneSecond, 0.0, 1.0, 0.01, 100, 441.0 / 44099.0},
        {"0.5 s at 48 kHz, end clamped to frame 23999", half, 0.0, 1.0, 0.01, 50, 480.0 / 23999.0},
        {"detail 1 s on a 0.5 s part", half, 0.0, 1.0, 1.0, 1, 0.0},
        {"a middle part", oneSecond, 0.25, 0.75, 0.01, 50, 441.0 / 22050.0},
        {"a window of 220.5 samples rounds to 220", oneSecond, 0.25, 0.75, 0.005, 101, 220.0 / 22050.0},
        {"stereo: channel 0 only", stereo, 0.0, 1.0, 0.02, 50, 882.0 / 44099.0},
        {"0.1 ms at 4 kHz steps one sample", slow, 0.0, 1.0, 0.0001, 3999, 1.0 / 3999.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        dialogtest::Desk desk;
        Rig rig;
        Analyzer w(*desk.window, rig.graph);
        w.sample.Load(NStringT<60>(c.path.c_str()));
        w.ActualiseSample();
        w.startTime = c.start;
        w.endTime = c.end;
        *w.detail.value = c.detail;
        w.Generate();
        std::vector<Point> const want = Reference(c.path, c.start, c.end, c.detail);
        std::vector<Point> const got = rig.Points();
        ASSERT_EQ(want.size(), c.count);
        ASSERT_EQ(got.size(), c.count);
        EXPECT_EQ(got.front().x, 0.0);
        if (c.count > 1)
        {
            EXPECT_NEAR(got[1].x, c.xStep, 1e-12);
        }
        double loudest = 0.0;
        for (size_t i = 0; i < c.count; ++i)
        {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-6) << i;
            loudest = std::max(loudest, got[i].y);
        }
        EXPECT_EQ(loudest, 1.0);
        EXPECT_TRUE(w.sampleGraphEditor->HasA(NControl::kVisible));
        EXPECT_NEAR(w.sampleGraphEditor->RangeMaxX, double(w.sample.length) / w.sample.sampleRate, 1e-12);
    }
}

// The envelope's own range: x from MinX over MaxX - MinX, y from MinY to MaxY; silence
// gives MinY everywhere; start at or after end leaves no points; no audio leaves the
// envelope as it is.
TEST(NSampleLevelAnalyzer, RangesSilenceAndEmptyParts)
{
    tooltest::TempFolder folder("zn_levels");
    std::string const tone = folder.File("tone.wav"), quiet = folder.File("quiet.wav");
    Sox({"-r", "44100", "-c", "1", "-b", "16", tone, "synth", "1", "sine", "440", "fade", "q", "0.4", "1", "0.5"});
    Sox({"-r", "44100", "-c", "1", "-b", "16", quiet, "synth", "1", "sine", "440", "vol", "0"});
    dialogtest::Desk desk;
    {
        Rig rig;
        NEnvelope& e = *rig.graph.envelope;
        e.MinX = 2.0, e.MaxX = 4.0, e.MinY = -1.0, e.MaxY = 1.0;
        Analyzer w(*desk.window, rig.graph);
        w.sample.Load(NStringT<60>(tone.c_str()));
        w.Generate();
        std::vector<Point> const want = Reference(tone, 0.0, 1.0, 0.01);
        std::vector<Point> const got = rig.Points();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_NEAR(got[i].x, 2.0 + 2.0 * want[i].x, 1e-12) << i;
            EXPECT_NEAR(got[i].y, -1.0 + 2.0 * want[i].y, 2e-6) << i;
        }
    }
    {
        Rig rig;
        Analyzer w(*desk.window, rig.graph);
        w.sample.Load(NStringT<60>(quiet.c_str()));
        w.Generate();
        std::vector<Point> const got = rig.Points();
        ASSERT_EQ(got.size(), 100u);
        for (Point const& p : got)
            EXPECT_EQ(p.y, 0.0);
    }
    {
        Rig rig;
        Analyzer w(*desk.window, rig.graph);
        w.sample.Load(NStringT<60>(tone.c_str()));
        w.startTime = 0.6, w.endTime = 0.6;
        int const stamp = rig.graph.envelope->changeStamp;
        w.Generate();
        EXPECT_TRUE(rig.Points().empty());
        EXPECT_NE(rig.graph.envelope->changeStamp, stamp);
    }
    {
        Rig rig;
        Analyzer w(*desk.window, rig.graph);
        int const stamp = rig.graph.envelope->changeStamp;
        w.Generate();
        ASSERT_EQ(rig.Points().size(), 2u);
        EXPECT_EQ(rig.Points()[0].y, 0.25);
        EXPECT_EQ(rig.graph.envelope->changeStamp, stamp);
        EXPECT_FALSE(w.sampleGraphEditor->HasA(NControl::kVisible));
    }
}

// The window as built: its marks, the detail value and the level axis.
TEST(NSampleLevelAnalyzer, TheWindowAsBuilt)
{
    dialogtest::Desk desk;
    Rig rig;
    Analyzer w(*desk.window, rig.graph);
    EXPECT_EQ(Narrow(w.id), "SampleLevelAnalyzer");
    EXPECT_EQ(Narrow(w.startMark.Name), "Start");
    EXPECT_EQ(Narrow(w.endMark.Name), "End");
    EXPECT_EQ(w.startMark.value, &w.startTime);
    EXPECT_EQ(w.endMark.value, &w.endTime);
    EXPECT_EQ(w.startMark.nameSide, 1);
    EXPECT_EQ(w.endMark.nameSide, -1);
    EXPECT_EQ(w.startTime, 0.0);
    EXPECT_EQ(w.endTime, 1.0);
    EXPECT_EQ(w.detail.GetValue(), 0.01);
    EXPECT_EQ(w.detail.minimum, 0.0001);
    EXPECT_EQ(w.detail.maximum, 1.0);
    // The fourth-power knob: half way is 1/16 of the range.
    w.detail.SetRatio(0.5);
    EXPECT_NEAR(w.detail.GetValue(), 0.0001 + (1.0 - 0.0001) / 16.0, 1e-12);
    ASSERT_EQ(w.sampleGraphEditor->Graphs.size(), 3u);
    EXPECT_EQ(w.sampleGraphEditor->Graphs[0], &w.startMark);
    EXPECT_EQ(w.sampleGraphEditor->Graphs[2], &w.sampleImage);
}

namespace
{
// A lock that silences the audio the moment it is taken exclusively: a scan made under
// the exclusive hold would read only zeros.
class SilencingLock final : public NSynchronizer
{
public:
    bool Enter(bool, int mode, bool) override
    {
        if (mode != 0 && audio != nullptr)
        {
            ++exclusive;
            for (int i = 0; i < audio->length; ++i)
                audio->channelData[0][i] = 0.0f;
        }
        return true;
    }
    void Exit(int) override {}
    NAudioBuffer* audio = nullptr;
    int exclusive = 0;
};
} // namespace

// The audio is scanned before the envelope's lock is taken; the exclusive hold only swaps
// the points in, once.
TEST(NSampleLevelAnalyzer, ScansBeforeTakingTheEnvelopeLock)
{
    tooltest::TempFolder folder("zn_levels");
    std::string const tone = folder.File("tone.wav");
    Sox({"-r", "44100", "-c", "1", "-b", "16", tone, "synth", "1", "sine", "440", "fade", "q", "0.4", "1", "0.5"});
    dialogtest::Desk desk;
    NEnvelopeGraph graph;
    SilencingLock lock;
    graph.envelope->synchronizer = &lock;
    Analyzer w(*desk.window, graph);
    w.sample.Load(NStringT<60>(tone.c_str()));
    lock.audio = &w.sample;
    w.Generate();
    EXPECT_EQ(lock.exclusive, 1);
    std::vector<Point> const want = Reference(tone, 0.0, 1.0, 0.01);
    ASSERT_EQ(graph.envelope->GetCount(), int(want.size()));
    for (int i = 0; i < graph.envelope->GetCount(); ++i)
        EXPECT_NEAR(graph.envelope->Point(i).y, want[size_t(i)].y, 1e-6) << i;
}

namespace
{
// The count of rows that differ from the background in each column of a rectangle of the
// picture; the background is the commonest colour of the larger rectangle around it.
std::vector<int> InkRows(NBitmap const& b, NRectT<int> const& around, NRectT<int> const& r)
{
    std::map<uint32_t, int> counts;
    auto const key = [&](int x, int y) {
        auto const p = b.Pixel(x, y);
        return (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | uint32_t(p.b);
    };
    for (int y = around.top; y <= around.bottom; ++y)
        for (int x = around.left; x <= around.right; ++x)
            ++counts[key(x, y)];
    uint32_t background = 0;
    int most = -1;
    for (auto const& [colour, n] : counts)
        if (n > most)
            most = n, background = colour;
    std::vector<int> out;
    for (int x = r.left; x <= r.right; ++x)
    {
        int n = 0;
        for (int y = r.top; y <= r.bottom; ++y)
            n += key(x, y) != background ? 1 : 0;
        out.push_back(n);
    }
    return out;
}
} // namespace

// With audio loaded the "Sample" editor shows its waveform: a tone that fades in over the
// first 0.8 s and out over the last 0.8 s is tall in the middle of the field and flat at
// its ends.
TEST(NSampleLevelAnalyzer, TheWindowShowsTheLoadedAudiosWaveformInsideTheSampleField)
{
    tooltest::TempFolder folder("zn_levels_picture");
    std::string const tone = folder.File("tone.wav");
    Sox({"-r", "8000", "-c", "1", "-b", "16", tone, "synth", "2", "sine", "440", "fade", "t", "0.8", "2", "0.8"});
    dialogtest::Desk desk;
    Rig rig;
    Analyzer w(*desk.window, rig.graph);
    w.sample.Load(NStringT<60>(tone.c_str()));
    ASSERT_EQ(w.sample.length, 16000);
    w.sampleImage.buffer = &w.sample;
    w.sampleImage.imageFlags |= NAudioImageGraph::kRebuild;
    w.endTime = 2.0;
    w.ActualiseSample();
    NBitmap shot;
    bool taken = false;
    NRectT<int> field;
    desk.wm.system.modalBody = [&](NControl& m) {
        if (&m != &w)
            return;
        NGraphEditor& e = *w.sampleGraphEditor;
        NVector2DT<int> const o = e.originInWindow;
        field = NRectT<int>(e.FieldRect.left + o.x, e.FieldRect.top + o.y, e.FieldRect.right + o.x,
                            e.FieldRect.bottom + o.y);
        taken = desk.wm.system.GetScreenshot(w, shot);
        w.EndModal(NModalValue::kCancel);
    };
    w.DoModal();
    ASSERT_TRUE(taken);
    std::string const picture = folder.File("analyser.png");
    shot.SavePNG(NStringT<60>(picture.c_str()));
    if (char const* keep = std::getenv("ZN_KEEP_PICTURES"))
        shot.SavePNG(NStringT<60>((std::string(keep) + "/analyser.png").c_str()));
    ASSERT_GT(field.right - field.left, 100) << "the Sample field is laid out";
    ASSERT_GT(field.bottom - field.top, 20);
    // Inside the field, away from the frame, the marks at its two ends and their names
    // (at the top and the bottom): the middle band of rows.
    int const width = field.right - field.left;
    int const tall = field.bottom - field.top;
    NRectT<int> const inner(field.left + width / 40 + 3, field.top + tall * 3 / 10, field.right - width / 40 - 3,
                            field.top + tall * 7 / 10);
    NRectT<int> const whole(field.left + 2, field.top + 2, field.right - 2, field.bottom - 2);
    std::vector<int> const ink = InkRows(shot, whole, inner);
    int const n = int(ink.size());
    auto const average = [&](double from, double to) {
        int const a = int(from * n), b = int(to * n);
        double sum = 0.0;
        for (int i = a; i < b; ++i)
            sum += ink[size_t(i)];
        return sum / std::max(1, b - a);
    };
    double const middle = average(0.45, 0.55);
    double const start = average(0.0, 0.05);
    double const end = average(0.95, 1.0);
    int const height = inner.bottom - inner.top + 1;
    // Full scale in the middle fills the band; the faded ends only its centre rows.
    EXPECT_GT(middle, 0.9 * height) << "middle " << middle << " of " << height;
    EXPECT_LT(start, 0.5 * height) << start << " of " << height;
    EXPECT_LT(end, 0.5 * height) << end << " of " << height;
    // The fade in rises: a column a quarter of the way in is taller than one at the start.
    EXPECT_GT(average(0.2, 0.25), start + 0.2 * height);
}
