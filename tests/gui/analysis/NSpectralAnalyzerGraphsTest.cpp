// The analyser's spectrum graphs fed known spectra: the curve's rows against numpy's dB
// mapping, the peak labels (frequency, note, count, places, alphas), bars, normalisation and
// the decay hold, and a golden picture of labels, strip and fill.
//
// Regenerate the golden pictures after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='SpectrumGraph*Golden*'
// which rewrites tests/gui/analysis/pictures/*.png; look at them before committing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/strings/NUnitText.h"
#include "graphics/NBitmap.h"
#include "graphics/NFont.h"
#include "gui/analysis/NSpectralAnalyzerGraphs.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/gui/analysis/NSpectrumPictureCheck.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/gui/graphs/NGraphPaintRig.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using G = NSpectralAnalyzerGraphs;
using Graph = G::GraphStateConstantT<G::GraphFunctionBase>;
using Engine = NSpectralAnalyzerT<float, 1024>;

// 1024 columns, so one column is one point of the grid (a linear read at whole points).
constexpr int kLeft = 10, kTop = 10, kRight = 1033, kBottom = 409;
// The bitmap leaves ten pixels of margin on the far sides as well: 1033 + 10 + 1 = 1044 wide and
// 409 + 10 + 1 = 420 high, the 1 because the field's right and bottom are inclusive.
constexpr int kWidth = 1044, kHeight = 420;
NColor const kField(12, 12, 16, 255);

// The grid point of a frequency.
double PointOf(double hz)
{
    // The grid runs over three decades from 20 Hz at point 0 to 20 kHz at point 1023, evenly in
    // the logarithm. 3000 Hz gives 1023 * log10(150) / 3 = 742.05, so its peak lies at point 742.
    // The result is fractional and is not clamped.
    return 1023.0 * std::log10(hz / 20.0) / 3.0;
}

// A spectrum at -100 dB with Gaussian bumps of the given linear heights at grid points.
std::vector<float> Bumps(std::vector<std::pair<double, double>> const& peaks, double width = 2.0)
{
    std::vector<float> s(1024, 1e-5f);
    // Bumps are added to the floor value and to one another, so peaks placed close together would
    // raise each other. A fractional centre falls between two points: 440 Hz lies at 457.77, and
    // point 458 then holds a little less than the given height.
    for (int i = 0; i < 1024; ++i)
        for (auto const& [at, height] : peaks)
            s[i] += float(height * std::exp(-0.5 * std::pow((i - at) / width, 2.0)));
    return s;
}

// A graph over a plain engine (no post-processing), its editor with the field above.
struct Scene
{
    // The graph gets raw pointers to the engine, to the spectrum's storage and to normalizeAbove0,
    // all members of this object, so a Scene must stay where it was built and not be copied. The
    // fill is switched off so that pixels near a row can only come from the line.
    explicit Scene(double floorDb = -60.0) : rig(NRectT<int>(kLeft, kTop, kRight, kBottom))
    {
        engine.displayFloor = floorDb;
        graph.analyzer = &engine;
        graph.source = spectrum.data();
        graph.normalizeAbove0 = &normalizeAbove0;
        graph.fillAlpha = 0.0f;
        graph.Zoomed(rig.editor);
    }
    // The vector is copied, so a temporary from Bumps may be passed. The copy can move the
    // storage, which is why the source pointer is set again each time; assigning to spectrum alone
    // could leave the graph reading freed memory.
    void Set(std::vector<float> const& s) { spectrum = s, graph.source = spectrum.data(); }
    void Paint(NDrawer& drawer)
    {
        // ProcessSource takes the source into the graph's values and Paint draws those values, so
        // the order matters: painting first would show the previous frame.
        graph.ProcessSource();
        graph.Paint(rig.editor, drawer);
    }
    // The spectrum as the frame, without the post-processing of a fetch: what a picture
    // shows depends on the painting alone.
    void PaintFrame(NDrawer& drawer)
    {
        for (int i = 0; i < 1024; ++i)
            graph.values[i] = spectrum[i];
        graph.Paint(rig.editor, drawer);
    }

    Engine engine;
    grapheditortest::Rig rig;
    std::vector<float> spectrum = std::vector<float>(1024, 1e-5f);
    bool normalizeAbove0 = false;
    // Declared last so that it is destroyed first, while the engine, the rig and the spectrum it
    // points to still exist.
    Graph graph;
};

// Records the graph's calls, its texts, rectangles and pen points; a real font for the boxes.
class LabelRecorder : public grapheditortest::RecordingDrawer
{
public:
    struct Text
    {
        std::string text;
        NColor color;
        NRectT<int> rect;
    };
    // Boxes are sized from the text, so the recorder needs a loaded font with real metrics. Init
    // has to come before the load, and the destructor undoes both.
    LabelRecorder() : RecordingDrawer(NRectT<int>(-100000, -100000, 100000, 100000))
    {
        NFont::Init();
        texttest::LoadFont(font, grapheditortest::kRoboto, 14);
    }
    ~LabelRecorder() override
    {
        // The font is a member, so its own destructor runs only after this body, when Close has
        // already been called. Clearing it here releases it while the font system is still up.
        font.Clear();
        NFont::Close();
    }
    NFont& GetFont(NStdFont::Enum) override { return font; }
    void AlignedTextOutCore(NFont&, NRectT<int> r, NStringT<60> const& text, NSet<char>, NColor color,
                            NColorOp::Enum) override
    {
        // Texts are kept in the order drawn, which lets Labels pair the k-th text with the k-th
        // dot. The rectangle is the text's own, two pixels inside the label's box on each side.
        texts.push_back({Utf8(text), color, r});
    }
    void FillRectangle(NRectT<int> r, NColor color, NColorOp::Enum) override { rects.push_back({r, color}); }
    void LineTo(NVector2DT<int> const& p, NLineParams const& params) override
    {
        // Only the labels' leaders arrive here; the curve is read from the recorded "line" call
        // with its list of points. One label therefore leaves exactly three pen points: the box's
        // side, the elbow and the peak.
        pen.push_back(p);
        penColor = params.color;
    }

    NFont font;
    std::vector<Text> texts;
    std::vector<std::pair<NRectT<int>, NColor>> rects;
    std::vector<NVector2DT<int>> pen;
    NColor penColor;
};

std::vector<double> Numbers(std::string const& line)
{
    // Reading stops at the end or at the first token that is not a number, so a damaged or cut
    // line gives a shorter vector. The caller's check for 1024 values catches that.
    std::vector<double> v;
    std::istringstream in(line);
    double x = 0.0;
    while (in >> x)
        v.push_back(x);
    return v;
}

// ---- the curve ----

// numpy draws the spectrum (seeded noise and a tone at the 3000 Hz point) and maps it:
// rows = bottom + (top - bottom) * clip((dB - floor) / -floor, 0, 1).
TEST(SpectrumGraph, CurveRowOfEveryColumnIsNumpysDecibelMapping)
{
    struct Case
    {
        char const* name;
        double floorDb;
    };
    Case const cases[] = {{"floor -60", -60.0}, {"floor -90", -90.0}, {"floor -120", -120.0}};
    for (Case const& c : cases)
    {
        // The seed is fixed, so each run draws the same spectrum: noise between -120 and -30 dB
        // with a tone of 0.5 on top. It is cast to float32 before the decibels are taken, so numpy
        // maps the very values the graph receives. A bare 0.5 is -6.02 dB; with floor -60 its row
        // is 409 - 399 * (1 - 6.02 / 60) = 50.03. Noise below the floor is clipped to row 409.
        std::string const script = R"(import sys
import numpy as np
floor, top, bottom = float(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
rng = np.random.default_rng(68)
i = np.arange(1024)
s = 10 ** rng.uniform(-6, -1.5, 1024) + 0.5 * np.exp(-0.5 * ((i - 742) / 2.0) ** 2)
s = s.astype(np.float32)
db = 20 * np.log10(np.maximum(s.astype(np.float64), 1e-10))
rows = bottom + (top - bottom) * np.clip((db - floor) / -floor, 0, 1)
print(' '.join(repr(float(v)) for v in s))
print(' '.join(repr(float(v)) for v in rows))
)";
        tooltest::ToolResult const r =
            tooltest::RunPython(script, {std::to_string(c.floorDb), std::to_string(kTop), std::to_string(kBottom)});
        ASSERT_EQ(r.status, 0) << r.output;
        std::istringstream lines(r.output);
        std::string a, b;
        // The script prints the spectrum first and the rows second, and the two reads must keep
        // that order.
        std::getline(lines, a);
        std::getline(lines, b);
        std::vector<double> const s = Numbers(a), rows = Numbers(b);
        ASSERT_EQ(s.size(), 1024u);
        ASSERT_EQ(rows.size(), 1024u);

        Scene scene(c.floorDb);
        std::vector<float> spectrum(s.begin(), s.end());
        scene.Set(spectrum);
        LabelRecorder recorder;
        scene.Paint(recorder);
        std::vector<grapheditortest::RecordingDrawer::Call> const line = recorder.Of("line");
        ASSERT_EQ(line.size(), 1u) << c.name;
        // The field is 1024 columns wide and the view is unzoomed, so each column reads one whole
        // grid point and can be compared with numpy's value of the same index without
        // interpolation.
        ASSERT_EQ(line[0].points.size(), 1024u) << c.name;
        int worst = 0;
        for (int x = 0; x < 1024; ++x)
        {
            EXPECT_EQ(line[0].points[x].x, double(kLeft + x)) << c.name;
            double const dy = std::fabs(line[0].points[x].y - rows[x]);
            if (dy > 1.0)
                ++worst;
            EXPECT_LE(dy, 1.0) << c.name << " column " << x;
        }
        EXPECT_EQ(worst, 0) << c.name;

        // The pixels: in every column the software drawer put the line within a row of it.
        grapheditortest::Canvas canvas(kWidth, kHeight);
        canvas.bitmap.Fill(kField);
        // This paints the frame a second time without a new ProcessSource; the values are still
        // those of the recorded paint above.
        scene.graph.Paint(scene.rig.editor, canvas.drawer);
        int missed = 0;
        for (int x = 0; x < 1024; ++x)
        {
            int const want = int(std::lround(rows[x]));
            bool hit = false;
            // The search covers the rounded row and one on each side, cut to the field: a point at
            // the floor looks at rows 408 and 409 only. A pixel that differs from the field's
            // colour counts as the line, which holds because the scene has no fill.
            for (int y = std::max(kTop, want - 1); y <= std::min(kBottom, want + 1); ++y)
            {
                NColor const p = canvas.At(kLeft + x, y);
                hit = hit || p.r != kField.r || p.g != kField.g || p.b != kField.b;
            }
            missed += hit ? 0 : 1;
        }
        EXPECT_EQ(missed, 0) << c.name;
    }
}

// ---- peak labels ----

struct Label
{
    double hz;
    std::string note;
    int alpha;
    int x;
};

// The labels as painted: text, mark alpha (of the dot drawn with it) and peak column.
std::vector<Label> Labels(Scene& scene)
{
    LabelRecorder recorder;
    scene.graph.peaksStorage = true;
    scene.Paint(recorder);
    std::vector<Label> labels;
    std::vector<grapheditortest::RecordingDrawer::Call> const dots = recorder.Of("dot");
    // Each label is one text and one dot, drawn in the same order. The loop below stops at the
    // shorter list, so a mismatch is reported here without reading past an end.
    EXPECT_EQ(dots.size(), recorder.texts.size());
    for (size_t k = 0; k < recorder.texts.size() && k < dots.size(); ++k)
    {
        std::string const& t = recorder.texts[k].text;
        // The text is the frequency, then a newline and the note. Without a newline, find returns
        // npos, substr takes the whole text as the frequency and the note stays empty.
        size_t const nl = t.find('\n');
        Label l;
        l.hz = NSTRINGTOFREQUENCY(NStringT<60>(t.substr(0, nl).c_str()));
        l.note = nl == std::string::npos ? std::string() : t.substr(nl + 1);
        l.alpha = dots[k].first.a;
        l.x = int(dots[k].points[0].x);
        // The text and the mark share the alpha.
        EXPECT_EQ(int(recorder.texts[k].color.a), l.alpha);
        labels.push_back(l);
    }
    return labels;
}

TEST(SpectrumGraph, PeakLabelsNameFrequencyAndNote)
{
    struct Case
    {
        char const* name;
        double hz;
        char const* note;
    };
    Case const cases[] = {{"3000 Hz", 3000.0, "F#7"}, {"440 Hz", 440.0, "A4"}, {"100 Hz", 100.0, "G2"}};
    for (Case const& c : cases)
    {
        Scene scene;
        scene.Set(Bumps({{PointOf(c.hz), 0.5}}));
        std::vector<Label> const labels = Labels(scene);
        ASSERT_EQ(labels.size(), 1u) << c.name;
        // One grid step is a factor of 1000^(1/1023), about 0.68 percent, so the nearest whole
        // point is at most about 0.34 percent off. 440 Hz reads as 440.7 Hz at point 458, well
        // within the one percent allowed.
        EXPECT_NEAR(labels[0].hz, c.hz, 0.01 * c.hz) << c.name;
        EXPECT_EQ(labels[0].note, c.note) << c.name;
        EXPECT_EQ(labels[0].alpha, 255) << c.name;
        // The dot sits on the peak's column.
        double const column = kLeft + PointOf(c.hz) * (kRight - kLeft) / 1023.0;
        // The field spans 1023 steps for 1023 grid steps, so the scale is 1 and 3000 Hz belongs at
        // column 10 + 742.05 = 752.05.
        EXPECT_NEAR(labels[0].x, column, 1.5) << c.name;
    }
}

// The places by value: alphas 255, 224, 193, 162, drawn smallest first; equal peaks keep
// index order; a fifth peak has no label.
TEST(SpectrumGraph, AtMostFourLabelsByValueWithFallingAlphas)
{
    struct Case
    {
        char const* name;
        std::vector<std::pair<double, double>> peaks;
        // Indices into peaks of places 0, 1, 2, 3.
        std::vector<int> places;
    };
    // The places are positions in the list of peaks, largest first. In the first case 0.5, 0.3,
    // 0.2 and 0.1 stand at positions 1, 2, 4 and 0, and 0.05 at position 3 is left out. The peaks
    // are 150 points or more apart, so bumps of width 2 do not disturb each other's height.
    Case const cases[] = {
        {"by value", {{200, 0.1}, {350, 0.5}, {500, 0.3}, {650, 0.05}, {800, 0.2}}, {1, 2, 4, 0}},
        {"equal keep index order", {{200, 0.3}, {350, 0.3}, {500, 0.3}, {650, 0.3}, {800, 0.3}}, {0, 1, 2, 3}},
        {"two", {{300, 0.2}, {700, 0.4}}, {1, 0}},
    };
    int const alphas[4] = {255, 224, 193, 162};
    for (Case const& c : cases)
    {
        Scene scene;
        scene.Set(Bumps(c.peaks));
        std::vector<Label> labels = Labels(scene);
        ASSERT_EQ(labels.size(), c.places.size()) << c.name;
        // Drawn from the last place to the first: the largest on top.
        std::reverse(labels.begin(), labels.end());
        for (size_t k = 0; k < labels.size(); ++k)
        {
            double const at = c.peaks[c.places[k]].first;
            // The inverse of PointOf: point 350 is 20 * 1000^(350 / 1023), about 212.5 Hz.
            double const hz = 20.0 * std::pow(1000.0, at / 1023.0);
            EXPECT_NEAR(labels[k].hz, hz, 0.01 * hz) << c.name << " place " << k;
            EXPECT_EQ(labels[k].alpha, alphas[k]) << c.name << " place " << k;
        }
    }
}

TEST(SpectrumGraph, EdgesPlateausAndSilenceHaveNoLabels)
{
    struct Case
    {
        char const* name;
        std::vector<float> spectrum;
    };
    // Points 0 and 1 are equal here, as are 1022 and 1023, so these pairs are plateaus as well as
    // edges. The lone points below test the edge rule by itself: point 1 rises above both its
    // neighbours and still gets no label.
    std::vector<float> edges(1024, 1e-5f);
    for (int i : {0, 1, 1022, 1023})
        edges[i] = 0.5f;
    std::vector<float> lone0(1024, 1e-5f), lone1(1024, 1e-5f), lone1022(1024, 1e-5f);
    lone0[0] = 0.5f;
    lone1[1] = 0.5f;
    lone1022[1022] = 0.5f;
    std::vector<float> plateau(1024, 1e-5f);
    // Neither of the two points is above both its neighbours, so a run of equal values yields no
    // peak, however far it stands above the rest.
    plateau[500] = plateau[501] = 0.5f;
    std::vector<float> wide(1024, 1e-5f);
    for (int i = 400; i < 420; ++i)
        wide[i] = 0.25f;
    // Everything at or below the floor: display units 0.
    std::vector<float> silent(1024, 1e-4f);
    std::vector<float> zero(1024, 0.0f);
    Case const cases[] = {
        {"points 0, 1, 1022, 1023", edges}, {"point 0", lone0},     {"point 1", lone1},       {"point 1022", lone1022},
        {"plateau of two", plateau},        {"wide plateau", wide}, {"at the floor", silent}, {"zeros", zero},
    };
    for (Case const& c : cases)
    {
        Scene scene;
        scene.Set(c.spectrum);
        EXPECT_TRUE(Labels(scene).empty()) << c.name;
    }
}

TEST(SpectrumGraph, LabelMarksContrastTheGraphColourAndFollowItsAlpha)
{
    struct Case
    {
        char const* name;
        NColor own;
        float opacity;
        int mark;
        int alpha;
    };
    Case const cases[] = {
        {"dark colour: white marks", NColor(0, 52, 127, 255), 1.0f, 255, 255},
        {"bright colour: black marks", NColor(250, 240, 200, 255), 1.0f, 0, 255},
        // Graph alpha (255 * (1 + 127)) >> 8 = 127; the first place (128 * 255) >> 8.
        {"half opacity", NColor(0, 52, 127, 255), 0.5f, 255, 127},
    };
    for (Case const& c : cases)
    {
        Scene scene;
        scene.graph.OwnColor = c.own;
        scene.graph.AlphaFactor = c.opacity;
        scene.Set(Bumps({{500, 0.5}}));
        LabelRecorder recorder;
        scene.graph.peaksStorage = true;
        scene.Paint(recorder);
        std::vector<grapheditortest::RecordingDrawer::Call> const dots = recorder.Of("dot");
        ASSERT_EQ(dots.size(), 1u) << c.name;
        EXPECT_EQ(int(dots[0].first.r), c.mark) << c.name;
        EXPECT_EQ(int(dots[0].first.a), c.alpha) << c.name;
        EXPECT_EQ(dots[0].number, 2) << c.name;
        ASSERT_EQ(recorder.texts.size(), 1u) << c.name;
        // The text takes the opposite shade of the mark: white marks carry black text, 255 - 255 =
        // 0, and black marks white text.
        EXPECT_EQ(int(recorder.texts[0].color.r), 255 - c.mark) << c.name;
        // The leader: from the box's side to the peak, the elbow half way.
        ASSERT_EQ(recorder.pen.size(), 3u) << c.name;
        EXPECT_EQ(recorder.pen[2].x, int(dots[0].points[0].x)) << c.name;
        EXPECT_EQ(recorder.pen[1].x, (recorder.pen[0].x + recorder.pen[2].x) / 2) << c.name;
        EXPECT_EQ(recorder.pen[1].y, recorder.pen[0].y) << c.name;
        NRectT<int> const box = recorder.texts[0].rect;
        // The leader starts on the box's edge, and the recorded rectangle is the text's, two
        // pixels further in. Either side is accepted here; which side is right for which peak is
        // checked in the test of the boxes.
        EXPECT_TRUE(recorder.pen[0].x == box.left - 2 || recorder.pen[0].x == box.right + 2) << c.name;
    }
}

// The box is the editor's GetRectInField at 20 pixels above the peak with both offsets: right
// of the peak, or left of it near the right edge, below it near the top; the leader starts at
// the box's side nearer the peak, half way down.
TEST(SpectrumGraph, LabelBoxesAreTheEditorsRectInFieldAboveThePeak)
{
    struct Case
    {
        char const* name;
        double point;
        double height;
        bool boxRightOfPeak;
    };
    // A height of 0.05 is -26 dB, row 183, with room above it. Point 1015 is column 1025, only 8
    // pixels from the field's right edge, so the box must go left. A height of 0.9 is -0.9 dB, row
    // 16; 20 pixels higher would be row -4, above the field's top at 10, so the box cannot stay
    // above the peak.
    Case const cases[] = {
        {"middle", 500, 0.05, true},
        {"near the right edge", 1015, 0.05, false},
        {"loud, near the top", 300, 0.9, true},
    };
    for (Case const& c : cases)
    {
        Scene scene;
        scene.Set(Bumps({{c.point, c.height}}));
        LabelRecorder recorder;
        scene.graph.peaksStorage = true;
        scene.Paint(recorder);
        std::vector<grapheditortest::RecordingDrawer::Call> const dots = recorder.Of("dot");
        ASSERT_EQ(dots.size(), 1u) << c.name;
        ASSERT_EQ(recorder.texts.size(), 1u) << c.name;
        NVector2DT<int> const peak(int(dots[0].points[0].x), int(dots[0].points[0].y));
        NRectT<int> const inner = recorder.texts[0].rect;
        NRectT<int> const box(inner.left - 2, inner.top - 2, inner.right + 2, inner.bottom + 2);
        NVector2DT<int> const size = recorder.font.GetTextSize(NStringT<60>(recorder.texts[0].text.c_str()));
        // Rectangles include their right and bottom edges, hence the + 1. The 4 is the two pixels
        // of padding on both sides.
        EXPECT_EQ(box.right - box.left + 1, size.x + 4) << c.name;
        EXPECT_EQ(box.bottom - box.top + 1, size.y + 4) << c.name;
        NRectT<int> const want = scene.rig.editor.GetRectInField(NVector2DT<int>(peak.x, peak.y - 20),
                                                                 NVector2DT<int>(size.x + 4, size.y + 4), 1, 1);
        EXPECT_EQ(box, want) << c.name;
        EXPECT_EQ(box.left > peak.x, c.boxRightOfPeak) << c.name;
        ASSERT_EQ(recorder.pen.size(), 3u) << c.name;
        EXPECT_EQ(recorder.pen[0].x, c.boxRightOfPeak ? box.left : box.right) << c.name;
        EXPECT_EQ(recorder.pen[0].y, (box.top + box.bottom) / 2) << c.name;
    }
}

// Points per pixel = visible X span × 1024 / columns picks how the curve reads between points.
TEST(SpectrumGraph, PointsPerPixelChooseTheInterpolator)
{
    using I = Engine::Interpolator;
    struct Case
    {
        char const* name;
        int columns;
        double minX, maxX;
        double (I::*function)(double) const noexcept;
        int halfWindow;
    };
    // Half a span over 1024 columns gives 0.5 * 1024 / 1024 = 0.5 points per pixel, and three
    // quarters over 256 gives 3. The window case has a half width of p / 2: 1024 / 128 = 8 gives
    // 4, and 0.75 * 1024 / 128 = 6 gives 3. The values -1 and 0 stand for the linear read and the
    // two-point maximum.
    Case const cases[] = {
        {"p = 1, linear", 1024, 0.0, 1.0, &I::GetValue_Interpolated, -1},
        {"p = 0.5, linear", 1024, 0.25, 0.75, &I::GetValue_Interpolated, -1},
        {"p = 3, two-point maximum", 256, 0.0, 0.75, &I::GetValue_Max, 0},
        {"p = 2", 512, 0.0, 1.0, &I::GetValue_Max, 0},
        {"p = 8, window", 128, 0.0, 1.0, &I::GetValue_ArrayMax, 4},
        {"p = 6 zoomed", 128, 0.25, 1.0, &I::GetValue_ArrayMax, 3},
    };
    for (Case const& c : cases)
    {
        Scene scene;
        scene.rig.editor.FieldRect = NRectT<int>(0, 0, c.columns - 1, 99);
        scene.rig.editor.ViewMinX.Get() = c.minX;
        scene.rig.editor.ViewMaxX.Get() = c.maxX;
        // The field and the view were changed behind the graph's back, after the scene's
        // constructor had already called Zoomed, so the graph is told again before the choice is
        // read.
        scene.graph.Zoomed(scene.rig.editor);
        scene.graph.PrepareDisplayValues(scene.rig.editor);
        EXPECT_TRUE(scene.graph.function == c.function) << c.name;
        EXPECT_EQ(scene.graph.halfWindow, c.halfWindow) << c.name;
    }
}

// ---- bars, strips, normalisation, decay ----

TEST(SpectrumGraph, ViewTypesDrawBarsWithoutPeaksOrStrips)
{
    struct Case
    {
        char const* name;
        int32_t viewType;
        size_t bars;
    };
    Case const cases[] = {{"curve", 0, 0}, {"30 bars", 1, 30}, {"10 bars", 2, 10}, {"unknown type", 7, 0}};
    for (Case const& c : cases)
    {
        Scene scene;
        // The graph keeps a pointer to the view type, so it gets a local that outlives the paint
        // and can be written to; the case itself is const.
        int32_t viewType = c.viewType;
        scene.graph.barType = &viewType;
        scene.graph.showColorValues = true;
        scene.graph.peaksStorage = true;
        scene.Set(Bumps({{300, 0.4}, {700, 0.2}}));
        LabelRecorder recorder;
        scene.Paint(recorder);
        EXPECT_EQ(recorder.Of("bar").size(), c.bars) << c.name;
        bool const curve = c.bars == 0;
        EXPECT_EQ(recorder.Of("dot").size(), curve ? 2u : 0u) << c.name;
        EXPECT_EQ(recorder.rects.empty(), !curve) << c.name << ": the strip";
        EXPECT_EQ(recorder.Of("line").size(), curve ? 1u : 0u) << c.name;
        // Right edges are inclusive, so a step of 2 leaves one empty column between bars. Thirty
        // bars share 1024 - 29 = 995 columns, which does not divide evenly, so widths may differ
        // by bar; the test fixes the gaps and the two outer edges instead of a width.
        std::vector<grapheditortest::RecordingDrawer::Call> const bars = recorder.Of("bar");
        for (size_t j = 1; j < bars.size(); ++j)
            EXPECT_EQ(bars[j].rect.left, bars[j - 1].rect.right + 2) << c.name << " bar " << j;
        if (!bars.empty())
        {
            EXPECT_EQ(bars.front().rect.left, kLeft) << c.name;
            EXPECT_EQ(bars.back().rect.right, kRight) << c.name;
            EXPECT_EQ(bars.front().rect.bottom, kBottom) << c.name;
        }
    }
}

TEST(SpectrumGraph, ColourStripsStackByIndexAndFillHalvesTheAlpha)
{
    struct Case
    {
        char const* name;
        int index;
        bool fill;
        int top, bottom, alpha;
    };
    // Graph alpha 255; the map's last stop is opaque: (255 * 256) >> 8.
    Case const cases[] = {
        {"index 0", 0, false, kBottom - 10, kBottom, 255},
        {"index 2", 2, false, kBottom - 30, kBottom - 20, 255},
        {"fill", 0, true, kTop - 1, kBottom, 127},
    };
    for (Case const& c : cases)
    {
        Scene scene;
        scene.graph.showColorValues = !c.fill;
        scene.graph.showColorValuesFill = c.fill;
        scene.graph.colorStripIndex = c.index;
        std::vector<float> loud(1024, 1.0f);
        scene.Set(loud);
        LabelRecorder recorder;
        scene.Paint(recorder);
        ASSERT_EQ(recorder.rects.size(), size_t(kRight - kLeft + 1)) << c.name;
        for (size_t x = 0; x < recorder.rects.size(); ++x)
        {
            NRectT<int> const r = recorder.rects[x].first;
            EXPECT_EQ(r.left, kLeft + int(x)) << c.name;
            EXPECT_EQ(r.right, r.left) << c.name;
            EXPECT_EQ(r.top, c.top) << c.name;
            EXPECT_EQ(r.bottom, c.bottom) << c.name;
        }
        NColor const top = scene.engine.colors.GetColor(1.0);
        // Adding 1 to the map's alpha makes an opaque colour neutral: (127 * 256) >> 8 = 127,
        // where a factor of 255 would give 126.
        EXPECT_EQ(int(recorder.rects[0].second.a), (c.alpha * (top.a + 1)) >> 8) << c.name;
    }
}

TEST(SpectrumGraph, NormalisationPutsTheLoudestPointAtZeroDecibels)
{
    struct Case
    {
        char const* name;
        bool normalize, above0, useShared;
        float peak, shared;
        // The factor the values were multiplied by.
        double factor;
    };
    // The factor is 1 over the maximum in use: 1 / 0.25 = 4 for the graph's own, 1 / 0.5 = 2 for
    // the shared one, which leaves this graph's peak at 0.5. With above 0 only, a maximum below 1
    // is left alone and 4.0 is brought down by 0.25. For silence the divisor stops at 1e-4, so
    // 1e-6 grows by 10000 to 0.01 and not to full scale.
    Case const cases[] = {
        {"off", false, false, true, 0.25f, 1.0f, 1.0},
        {"normalize, own maximum", true, false, false, 0.25f, 0.5f, 4.0},
        {"normalize, shared maximum", true, false, true, 0.25f, 0.5f, 2.0},
        {"above 0 only, quiet", false, true, false, 0.25f, 1.0f, 1.0},
        {"above 0 only, loud", false, true, false, 4.0f, 1.0f, 0.25},
        {"silent input", true, false, false, 1e-6f, 1.0f, 10000.0},
    };
    for (Case const& c : cases)
    {
        Scene scene;
        bool normalize = c.normalize, useShared = c.useShared;
        float shared = c.shared;
        scene.normalizeAbove0 = c.above0;
        scene.graph.normalize = &normalize;
        scene.graph.useSharedMaximum = &useShared;
        scene.graph.sharedMaximum = &shared;
        // The rest of the spectrum lies at one hundredth of the peak, so checking points 600 and
        // 10 shows that one common factor was applied to loud and quiet points alike.
        std::vector<float> s(1024, c.peak * 0.01f);
        s[600] = c.peak;
        scene.Set(s);
        scene.graph.ProcessSource();
        // The scaling happens in this step and not in ProcessSource; calling it directly tests the
        // values without drawing.
        scene.graph.ProcessBeforePainting();
        EXPECT_NEAR(scene.graph.values[600], c.peak * c.factor, 1e-6 * c.peak * c.factor) << c.name;
        EXPECT_NEAR(scene.graph.values[10], c.peak * 0.01 * c.factor, 1e-6 * c.peak * c.factor) << c.name;
    }
    // A second paint of the same frame (no fetch between: the hook found the lock busy, or
    // another editor paints) scales nothing again.
    {
        Scene twice;
        bool normalize = true, useShared = true;
        float shared = 0.5f;
        twice.graph.normalize = &normalize;
        twice.graph.useSharedMaximum = &useShared;
        twice.graph.sharedMaximum = &shared;
        // Scaled once, 0.25 / 0.5 gives 0.5. Scaling the same frame again would give 1.0, so the
        // repeated check of 0.5 tells the two apart.
        twice.Set(std::vector<float>(1024, 0.25f));
        twice.graph.ProcessSource();
        LabelRecorder recorder;
        twice.graph.Paint(twice.rig.editor, recorder);
        EXPECT_FLOAT_EQ(twice.graph.values[10], 0.5f);
        twice.graph.Paint(twice.rig.editor, recorder);
        EXPECT_FLOAT_EQ(twice.graph.values[10], 0.5f);
        // A fresh frame is scaled again.
        twice.graph.ProcessSource();
        twice.graph.Paint(twice.rig.editor, recorder);
        EXPECT_FLOAT_EQ(twice.graph.values[10], 0.5f);
    }
    // Painted: the loudest point's row is the field's top.
    Scene scene;
    bool normalize = true;
    scene.graph.normalize = &normalize;
    scene.Set(Bumps({{600, 0.05}}));
    LabelRecorder recorder;
    scene.Paint(recorder);
    std::vector<grapheditortest::RecordingDrawer::Call> const line = recorder.Of("line");
    ASSERT_EQ(line.size(), 1u);
    // Without normalisation 0.05 would be drawn at row 183; divided by its own maximum it is 0 dB,
    // row 10.
    EXPECT_NEAR(line[0].points[600].y, double(kTop), 1e-3);
}

TEST(SpectrumGraph, DecayHoldsPeaksFallingBySquareRootPerPaint)
{
    struct Case
    {
        char const* name;
        double decay;
    };
    // Each fetch keeps the larger of the new value and the held one times the root of the decay.
    // With 0.25 the frames 0.8, 0.1, 0.3 show 0.8, then max(0.4, 0.1) = 0.4, then max(0.2, 0.3) =
    // 0.3. With 1 they stay at 0.8, and with 0 they show 0.8, 0.1, 0.3.
    Case const cases[] = {{"0 shows each frame", 0.0}, {"0.25 halves", 0.25}, {"1 never falls", 1.0}};
    for (Case const& c : cases)
    {
        Scene scene;
        double decay = c.decay;
        scene.graph.decay = &decay;
        std::vector<float> frames[3] = {std::vector<float>(1024, 0.8f), std::vector<float>(1024, 0.1f),
                                        std::vector<float>(1024, 0.3f)};
        double hold = 0.0;
        for (std::vector<float> const& f : frames)
        {
            scene.Set(f);
            // The hold lives in the graph's values, which Set does not touch, so it carries over
            // from frame to frame. The returned maximum is that of the held values, not of the new
            // frame.
            float const max = scene.graph.ProcessSource();
            hold = std::max(hold * std::sqrt(c.decay), double(f[0]));
            EXPECT_NEAR(scene.graph.values[512], hold, 1e-6) << c.name;
            EXPECT_NEAR(max, hold, 1e-6) << c.name;
        }
    }
}

TEST(SpectrumGraph, WithoutAnAnalyzerTheFloorIsMinusEightyAndNoLabelsOrStrip)
{
    Scene scene;
    scene.graph.analyzer = nullptr;
    scene.graph.peaksStorage = true;
    scene.graph.showColorValues = true;
    std::vector<float> s(1024, 0.01f); // -40 dB: half way down to -80
    // This point stands clear of its neighbours, so that the absence of a dot comes from the
    // missing analyser and not from a flat curve.
    s[500] = 0.5f;
    scene.Set(s);
    LabelRecorder recorder;
    scene.Paint(recorder);
    EXPECT_TRUE(recorder.Of("dot").empty());
    EXPECT_TRUE(recorder.rects.empty());
    std::vector<grapheditortest::RecordingDrawer::Call> const line = recorder.Of("line");
    ASSERT_EQ(line.size(), 1u);
    // Column 100 is away from the raised point: -40 dB over a floor of -80 is half the height, row
    // 409 - 399 * 0.5 = 209.5.
    EXPECT_NEAR(line[0].points[100].y, kBottom + (kTop - kBottom) * 0.5, 1e-3);
}

// ---- pictures ----

// Five tones, four labelled, over a filled curve. (The strip's colours are the colour map's,
// checked where the map is.)
TEST(SpectrumGraph, GoldenPictureOfLabelsAndFill)
{
    Scene scene;
    scene.graph.OwnColor = NColor(0, 52, 127, 255);
    scene.graph.fillAlpha = 0.6f;
    scene.graph.lineWidth = 1;
    scene.graph.showColorValues = false;
    // The fifth and smallest tone, 0.02 at 15 kHz, is the one that goes without a label.
    scene.Set(Bumps({{PointOf(60.0), 0.05},
                     {PointOf(440.0), 0.5},
                     {PointOf(3000.0), 0.25},
                     {PointOf(9000.0), 0.1},
                     {PointOf(15000.0), 0.02}},
                    4.0));
    NBitmap bitmap(NVector2DT<int>(kWidth, kHeight));
    bitmap.Fill(NColor(30, 30, 36, 255));
    grapheditortest::TestDrawer drawer(&bitmap, true);
    drawer.FillRectangle(scene.rig.editor.FieldRect, kField, NColorOp::AlphaBlend);
    scene.graph.peaksStorage = true;
    scene.PaintFrame(drawer);
    spectrumtest::CheckGolden(bitmap, "spectrum_labels.png");
}

TEST(SpectrumGraph, GoldenPictureOfRainbowBars)
{
    Scene scene;
    int32_t viewType = 1;
    scene.graph.barType = &viewType;
    scene.graph.rainbow = true;
    scene.graph.rainbowAlpha = 0.8f;
    std::vector<float> s(1024);
    // The level falls by 50 dB from left to right with a slow ripple, so the bars differ in
    // height. The lowest dip, near point 950, is about -58 dB, just above the scene's floor of
    // -60, so no part of the input is cut off.
    for (int i = 0; i < 1024; ++i)
        s[i] = float(0.5 * std::pow(10.0, -2.5 * i / 1023.0) * (1.0 + 0.5 * std::sin(i / 40.0)));
    scene.Set(s);
    NBitmap bitmap(NVector2DT<int>(kWidth, kHeight));
    bitmap.Fill(kField);
    grapheditortest::TestDrawer drawer(&bitmap, false);
    scene.PaintFrame(drawer);
    spectrumtest::CheckGolden(bitmap, "spectrum_rainbow_bars.png");
}
} // namespace
