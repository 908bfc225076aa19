// The analyser's display: the builder's editor with its eight spectrum graphs, comparison and
// sonogram; visibility by appearance, source and channel mode; looks, colours and strip
// numbering pushed from the settings; the editors' Y range and dB axis from "ResolutiondB";
// the paint hook under the owner's lock, tried; editors and analysers destroyed in either
// order; and the product's "analyzer" item showing the display in its plain editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/strings/NUnitText.h"
#include "graphics/NFont.h"
#include "gui/analysis/NSpectralAnalyzerDisplay.h"
#include "gui/analysis/NSpectralAnalyzerEditor.h"
#include "gui/custom/NCustomSpectrumAnalyzer.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/widgets/NZoomer.h"
#include "plugin/core/NCustomPluginData.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/gui/analysis/NSpectrumPictureCheck.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/gui/graphs/NGraphPaintRig.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Advanced = NSpectralAnalyzerAdvancedT<float, 1024>;
using Display = NSpectralAnalyzerDisplay;

// The second gain unit is left out of this default, so a test that looks at the Y2 axis has to add
// its bit itself.
constexpr uint8_t kUnits = Advanced::kFeatureFrequencyUnit | Advanced::kFeatureGainUnit | Advanced::kFeatureNoteNames;

// An analyser and the builder's editor under a root control of their own.
struct Scene
{
    // The options are assigned between creating the analyser and building the editor, because the
    // unit callbacks and axis renderers checked below depend on the bits present during the build.
    explicit Scene(uint8_t options = kUnits)
    {
        root.SetA(NControl::kDesktop, true);
        analyzer = std::make_unique<Advanced>();
        analyzer->options = options;
        editor = MakeSpectralAnalyzerEditor(root, *analyzer);
        // Both ends belong to the field, so it is 1024 by 400 pixels, one column for each of the
        // 1024 curve values. The rectangle is assigned directly, so the graphs are told about it
        // by hand through Zoomed.
        editor->FieldRect = NRectT<int>(0, 0, 1023, 399);
        for (NGraph* g : editor->Graphs)
            g->Zoomed(*editor);
    }
    // The editor goes before the analyser, the usual order; tests for other orders empty the
    // pointers themselves. The root control is a member, so it is destroyed after this body and
    // still exists while the editor is deleted.
    ~Scene()
    {
        delete editor;
        analyzer.reset();
    }
    // Callable while the analyser exists and its display is of this type, as the cast result is
    // dereferenced directly. The reference dies with the analyser.
    Display& Shown() { return *dynamic_cast<Display*>(analyzer->GetDisplay()); }

    NControl root;
    std::unique_ptr<Advanced> analyzer;
    // Owned by the scene through a raw pointer. A test that deletes the editor itself must set
    // this to nullptr, or the destructor would delete it a second time.
    NGraphEditor* editor = nullptr;
};

// Reads the flag alone; it does not tell whether the graph has been painted or has a curve.
bool Visible(NGraph const& g)
{
    return g.HasFlag(NGraph::kVisible);
}

// Pins the wiring by address: the graphs hold pointers into the analyser, so a later change of
// decay, slope or gain is seen through them without being copied again.
TEST(SpectrumDisplay, BuilderShowsEightSpectrumGraphsTheComparisonAndTheSonogram)
{
    Scene s;
    Display& d = s.Shown();
    ASSERT_EQ(s.editor->Graphs.size(), 10u);
    int at = 0;
    // Rows are appearances and columns are states, and the editor's list runs along the rows:
    // graph (k, c) sits at 2k + c, so (2, 1) is entry 5. The sonogram and the comparison follow at
    // 8 and 9.
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 2; ++c)
        {
            Display::SpectrumGraph& g = d.graphs[k][c];
            EXPECT_EQ(s.editor->Graphs[at++], &g) << k << c;
            EXPECT_EQ(g.state, c == 0 ? &s.analyzer->first : &s.analyzer->second) << k << c;
            EXPECT_EQ(int(g.type), k) << k << c;
            EXPECT_EQ(g.analyzer, s.analyzer.get()) << k << c;
            EXPECT_EQ(g.decay, &s.analyzer->decay) << k << c;
            EXPECT_EQ(g.slope, &s.analyzer->slope) << k << c;
            EXPECT_EQ(g.gain, &s.analyzer->gain) << k << c;
            EXPECT_EQ(g.deharmonize, &s.analyzer->deharmonize) << k << c;
            EXPECT_EQ(g.smoother, &s.analyzer->smoother) << k << c;
            EXPECT_EQ(g.barType, &s.analyzer->viewType) << k << c;
            EXPECT_EQ(g.maximizedSmoothing, &s.analyzer->maximizedSmoothing) << k << c;
            EXPECT_EQ(g.normalize, &s.analyzer->normalize) << k << c;
            EXPECT_EQ(g.normalizeAbove0, &s.analyzer->normalizeAbove0) << k << c;
            EXPECT_EQ(g.useSharedMaximum, &s.analyzer->usePeakMax) << k << c;
            // The one pointer here that leads into the display instead of the analyser: all eight
            // graphs share a single maximum.
            EXPECT_EQ(g.sharedMaximum, &d.sharedMaximum) << k << c;
            // Horizontal zoom applies to the graphs but vertical zoom does not.
            EXPECT_FALSE(g.HasFlag(NGraph::kFollowZoomY)) << k << c;
            EXPECT_TRUE(g.HasFlag(NGraph::kFollowZoomX)) << k << c;
        }
    EXPECT_EQ(s.editor->Graphs[8], &d.sonogram);
    EXPECT_EQ(s.editor->Graphs[9], &d.comparison);
    EXPECT_FALSE(d.comparison.HasFlag(NGraph::kFollowZoomY));
    EXPECT_EQ(d.comparison.source, s.analyzer->comparison.Data());
    EXPECT_EQ(d.comparison.decay, &s.analyzer->decay);
    EXPECT_EQ(d.sonogram.state, &s.analyzer->first);
    EXPECT_EQ(d.sonogram.analyzer, s.analyzer.get());
    // The sonogram hears the first state.
    ASSERT_EQ(s.analyzer->first.listeners.GetCount(), 1);
    // The cast selects the sonogram's listener base, whose address may differ from that of the
    // whole object, so the two pointers compare correctly.
    EXPECT_EQ(s.analyzer->first.listeners[0], static_cast<Advanced::Listener*>(&d.sonogram));
    EXPECT_EQ(s.analyzer->editorCount.load(), 1);
    EXPECT_EQ(s.editor->AxisRendererX, &d.frequencyAxis);
    EXPECT_EQ(s.editor->AxisRendererY, &d.dBAxis);
    // The X range is kept in log10 of hertz: 20 Hz is about 1.301 and 20000 Hz about 4.301, three
    // decades in all.
    EXPECT_NEAR(s.editor->RangeMinX, std::log10(20.0), 1e-12);
    EXPECT_NEAR(s.editor->RangeMaxX, std::log10(20000.0), 1e-12);
    // The zoom is the analyser's record.
    s.analyzer->zoom.MinX = 0.25;
    // The value written to the analyser's record is read back through the editor, which proves a
    // binding; a copy made during the build would still hold the old number.
    EXPECT_EQ(s.editor->ViewMinX.Get(), 0.25);
}

// Four cases set a single bit and expect just its own axis to react, which would expose two bits
// being mixed up. The remaining two cover no bits and the usual combination.
TEST(SpectrumDisplay, UnitCallbacksFollowFeatureBitsThreeToSix)
{
    struct Case
    {
        char const* name;
        uint8_t options;
        // Expected results for the X, Y and Y2 axes and for the position text with note names.
        bool x, y, y2, notes;
    };
    Case const cases[] = {
        {"none", 0, false, false, false, false},
        {"frequency", Advanced::kFeatureFrequencyUnit, true, false, false, false},
        {"gain", Advanced::kFeatureGainUnit, false, true, false, false},
        {"second gain", Advanced::kFeatureSecondGainUnit, false, false, true, false},
        {"notes", Advanced::kFeatureNoteNames, false, false, false, true},
        {"construction bits", kUnits, true, true, false, true},
    };
    for (Case const& c : cases)
    {
        Scene s(c.options);
        Display& d = s.Shown();
        NGraphEditor& e = *s.editor;
        // Comparing the equality with a bool checks both directions: a clear bit must also leave
        // the callback unset, not merely a set bit install it.
        EXPECT_EQ(e.XUnitCallback == &NGraphEditor::LogFrequencyUnitNameCallback, c.x) << c.name;
        EXPECT_EQ(e.AxisRendererX == &d.frequencyAxis, c.x) << c.name;
        EXPECT_EQ(e.YUnitCallback == &NGraphEditor::GainUnitNameCallback, c.y) << c.name;
        EXPECT_EQ(e.AxisRendererY == &d.dBAxis, c.y) << c.name;
        EXPECT_EQ(e.Y2UnitCallback == &NGraphEditor::GainUnitNameCallback, c.y2) << c.name;
        EXPECT_EQ(e.AxisRendererY2 == &d.dBAxis, c.y2) << c.name;
        EXPECT_EQ(e.PositionCallback == &NGraphEditor::LogFrequencyWithNotePositionNameCallback, c.notes) << c.name;
    }
}

// Column 0 of a row needs the analyser enabled and that row's appearance on. Column 1 needs a
// second curve as well, which comes from left-and-right mode or from source 3. The sonogram and
// the comparison follow their own switches, even with the analyser disabled.
TEST(SpectrumDisplay, VisibilityByAppearanceSourceAndChannelMode)
{
    struct Case
    {
        char const* name;
        bool enabled;
        bool appearances[4];
        NSpectralAnalyzerChannelMode::Enum mode;
        int32_t source;
        bool sonogram, comparison;
        // Graph (k, 0) and (k, 1) for k = 0..3.
        bool first[4], second[4];
    };
    using M = NSpectralAnalyzerChannelMode;
    Case const cases[] = {
        {"appearance 0, one source",
         true,
         {true, false, false, false},
         M::kMix,
         1,
         false,
         false,
         {true, false, false, false},
         {false, false, false, false}},
        {"0 and 2, left and right",
         true,
         {true, false, true, false},
         M::kLeftAndRight,
         1,
         false,
         true,
         {true, false, true, false},
         {true, false, true, false}},
        {"all, left",
         true,
         {true, true, true, true},
         M::kLeft,
         1,
         true,
         false,
         {true, true, true, true},
         {false, false, false, false}},
        {"input and output pair",
         true,
         {true, true, false, false},
         M::kMix,
         3,
         false,
         false,
         {true, true, false, false},
         {true, true, false, false}},
        {"inactive hides all eight",
         false,
         {true, true, true, true},
         M::kLeftAndRight,
         3,
         true,
         true,
         {false, false, false, false},
         {false, false, false, false}},
    };
    for (Case const& c : cases)
    {
        // A new scene for each case keeps flags set by one row of the table from leaking into the
        // next.
        Scene s(kUnits | Advanced::kFeatureInput | Advanced::kFeatureSideChain);
        Advanced& a = *s.analyzer;
        a.enabled = c.enabled;
        for (int k = 0; k < 4; ++k)
            a.appearanceEnabled[k] = c.appearances[k];
        // The chosen and the effective mode are separate fields. No audio is processed here that
        // could bring them into line, so both are set to the case's value.
        a.channelMode = c.mode;
        a.effectiveChannelMode = c.mode;
        a.source = c.source;
        a.sonogramEnabled = c.sonogram;
        a.comparisonEnable = c.comparison;
        Display& d = s.Shown();
        // Turns the settings assigned above into visibility flags, so it has to run before they
        // are checked.
        d.UpdateGraphs();
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(Visible(d.graphs[k][0]), c.first[k]) << c.name << " row " << k;
            EXPECT_EQ(Visible(d.graphs[k][1]), c.second[k]) << c.name << " row " << k;
        }
        EXPECT_EQ(Visible(d.sonogram), c.sonogram) << c.name;
        EXPECT_EQ(Visible(d.comparison), c.comparison) << c.name;
    }
}

// With a single curve, column 0 is drawn in Color1; with two curves, column 0 takes Color0 and
// column 1 takes Color1. Hence the mix case with a and b expects b twice, while left and right
// expects a, then b.
TEST(SpectrumDisplay, AppearancesReachTheGraphsAndAlphaZeroMeansStandardColourOne)
{
    struct Case
    {
        char const* name;
        NSpectralAnalyzerChannelMode::Enum mode;
        NColor color0, color1;
        // Own colours of graphs (0, 0) and (0, 1); alpha 0 means standard colour 1.
        NColor first, second;
    };
    // The colour called none has non-zero red, green and blue, so the cases show that alpha alone
    // selects the standard colour.
    NColor const a(10, 20, 30, 255), b(200, 100, 50, 255), none(1, 2, 3, 0);
    Case const cases[] = {
        {"one curve takes Color1", NSpectralAnalyzerChannelMode::kMix, a, b, b, b},
        {"two curves: Color0, Color1", NSpectralAnalyzerChannelMode::kLeftAndRight, a, b, a, b},
        {"alpha 0 on the single curve", NSpectralAnalyzerChannelMode::kMix, a, none, none, none},
        {"alpha 0 on the first of two", NSpectralAnalyzerChannelMode::kLeftAndRight, none, b, none, b},
    };
    for (Case const& c : cases)
    {
        Scene s;
        Advanced& an = *s.analyzer;
        // Only the effective mode is set, which is enough to decide whether one or two curves get
        // colours.
        an.effectiveChannelMode = c.mode;
        an.alpha = 0.5f;
        an.rainbowEnabled = true;
        an.rainbowAlpha = 0.4f;
        Advanced::NAppearance& ap = an.appearances[0];
        ap.Color0 = c.color0;
        ap.Color1 = c.color1;
        ap.Fill = 0.2f;
        ap.Line = 0.7f;
        ap.LineWidth = 3;
        ap.Peaks = true;
        ap.ShowColorValues = true;
        Display& d = s.Shown();
        // A graph coloured before keeps nothing of it.
        d.graphs[0][0].StdColor = NStdColor::Enum(5);
        // Starts from a standard colour and an opaque own colour that no case expects, so a push
        // that skipped either field would be noticed.
        d.graphs[0][0].OwnColor = NColor(9, 9, 9, 255);
        d.UpdateGraphEditorSettings();
        NColor const got[2] = {d.graphs[0][0].OwnColor, d.graphs[0][1].OwnColor};
        NColor const want[2] = {c.first, c.second};
        for (int col = 0; col < 2; ++col)
        {
            Display::SpectrumGraph& g = d.graphs[0][col];
            // For a transparent result just the alpha and the standard colour number are compared;
            // the other components of the own colour have no bearing on what is drawn.
            if (want[col].a == 0)
            {
                EXPECT_EQ(int(g.OwnColor.a), 0) << c.name << " column " << col;
                EXPECT_EQ(int(g.StdColor), 1) << c.name << " column " << col;
            }
            else
                EXPECT_TRUE(got[col] == want[col]) << c.name << " column " << col;
            EXPECT_FLOAT_EQ(g.AlphaFactor, 0.5f) << c.name;
            EXPECT_FLOAT_EQ(g.fillAlpha, 0.2f) << c.name;
            EXPECT_FLOAT_EQ(g.lineAlpha, 0.7f) << c.name;
            EXPECT_EQ(g.lineWidth, 3) << c.name;
            EXPECT_TRUE(g.rainbow) << c.name;
            EXPECT_FLOAT_EQ(g.rainbowAlpha, 0.4f) << c.name;
            EXPECT_TRUE(g.showColorValues) << c.name;
            // Only the first column labels peaks.
            EXPECT_EQ(*g.peaks, col == 0) << c.name;
        }
        // Painted in standard colour 1 when the colour has alpha 0.
        if (c.first.a == 0)
        {
            // The recorder is given a colour found in none of the cases. Seeing it in the recorded
            // line proves that the graph used the drawer's standard colour and not the red 1,
            // green 2, blue 3 of the transparent one.
            grapheditortest::RecordingDrawer recorder(NRectT<int>(0, 0, 1023, 399));
            recorder.shape = NColor(40, 200, 90, 255);
            d.graphs[0][0].Paint(*s.editor, recorder);
            std::vector<grapheditortest::RecordingDrawer::Call> const line = recorder.Of("line");
            ASSERT_EQ(line.size(), 1u) << c.name;
            // Alpha is not compared, since the alpha factor of 0.5 and line alpha of 0.7 set above
            // are both below 1.
            EXPECT_EQ(int(line[0].first.r), 40) << c.name;
            EXPECT_EQ(int(line[0].first.g), 200) << c.name;
            EXPECT_EQ(int(line[0].first.b), 90) << c.name;
        }
    }
}

// Numbers are handed out along rows, then columns: (0, 0) and (0, 1) get 0 and 1, the filled row 1
// gets none, (2, 0) and (2, 1) get 2 and 3, and the comparison gets 4.
TEST(SpectrumDisplay, ColourStripsAreNumberedOverVisibleGraphsThatShowThemUnfilled)
{
    Scene s;
    Advanced& a = *s.analyzer;
    a.enabled = true;
    // Left and right makes the second column visible, so every row that qualifies uses two
    // numbers.
    a.effectiveChannelMode = NSpectralAnalyzerChannelMode::kLeftAndRight;
    bool const enabled[4] = {true, true, true, false};
    for (int k = 0; k < 4; ++k)
    {
        a.appearanceEnabled[k] = enabled[k];
        a.appearances[k].ShowColorValues = true;
    }
    // Row 1 fills its strip: it takes no number. Row 3 is hidden.
    a.appearances[1].ShowColorValuesFill = true;
    a.comparisonEnable = true;
    // Record 4 belongs to the comparison; records 0 to 3 style the four rows of spectrum graphs.
    a.appearances[4].ShowColorValues = true;
    Display& d = s.Shown();
    // Visibility has to be settled before the settings push, because hidden graphs are passed over
    // in the numbering.
    d.UpdateGraphs();
    // The value -1 is a marker written by the test. A graph that still has it afterwards was given
    // no number by the push.
    for (auto& row : d.graphs)
        for (auto& g : row)
            g.colorStripIndex = -1;
    d.comparison.colorStripIndex = -1;
    d.UpdateGraphEditorSettings();
    EXPECT_EQ(d.graphs[0][0].colorStripIndex, 0);
    EXPECT_EQ(d.graphs[0][1].colorStripIndex, 1);
    EXPECT_EQ(d.graphs[2][1].colorStripIndex, 3);
    EXPECT_EQ(d.graphs[1][0].colorStripIndex, -1);
    EXPECT_EQ(d.graphs[1][1].colorStripIndex, -1);
    EXPECT_EQ(d.graphs[2][0].colorStripIndex, 2);
    EXPECT_EQ(d.graphs[2][1].colorStripIndex, 3);
    EXPECT_EQ(d.graphs[3][0].colorStripIndex, -1);
    // The sonogram is hidden; the comparison comes last.
    EXPECT_EQ(d.comparison.colorStripIndex, 4);
    EXPECT_TRUE(d.comparison.showColorValues);
    // The comparison's record switches its strip off.
    a.appearances[4].ShowColorValues = false;
    // Marked again because the comparison still holds 4 from the first push, which would look the
    // same as a newly assigned 4.
    d.comparison.colorStripIndex = -1;
    d.UpdateGraphEditorSettings();
    EXPECT_FALSE(d.comparison.showColorValues);
    EXPECT_EQ(d.comparison.colorStripIndex, -1);
}

// The resolution is the lowest decibel value shown. One push must carry it to the Y and Y2 ranges,
// the analyser's floor and the axis marks, which have to agree or the marks would not match the
// curves.
TEST(SpectrumDisplay, EditorsYRangeAndDecibelAxisFollowResolution)
{
    struct Case
    {
        char const* name;
        int32_t resolution;
    };
    Case const cases[] = {{"-60 dB", -60}, {"-90 dB", -90}, {"-120 dB", -120}, {"-30 dB (construction)", -30}};
    for (Case const& c : cases)
    {
        // The second gain bit is added so that the editor has a Y2 axis to check as well.
        Scene s(kUnits | Advanced::kFeatureSecondGainUnit);
        Advanced& a = *s.analyzer;
        Display& d = s.Shown();
        a.resolutiondB = c.resolution;
        a.axisColor = NColor(11, 22, 33, 200);
        a.gridColor = NColor(44, 55, 66, 100);
        d.UpdateGraphEditorSettings();
        NGraphEditor& e = *s.editor;
        EXPECT_EQ(e.RangeMinY, double(c.resolution)) << c.name;
        EXPECT_EQ(e.RangeMaxY, 0.0) << c.name;
        EXPECT_EQ(e.RangeMinY2, double(c.resolution)) << c.name;
        EXPECT_EQ(e.RangeMaxY2, 0.0) << c.name;
        EXPECT_EQ(e.AxisRendererY, &d.dBAxis) << c.name;
        EXPECT_EQ(e.AxisRendererY2, &d.dBAxis) << c.name;
        EXPECT_EQ(a.displayFloor, double(c.resolution)) << c.name;
        EXPECT_EQ(d.dBAxisResolution, c.resolution) << c.name;
        EXPECT_TRUE(e.UnitsColor == a.axisColor) << c.name;
        EXPECT_TRUE(e.GridColor == a.gridColor) << c.name;
        // The axis spans the resolution to 0 dB: its ends at 0 and 1, -30 dB where it lies.
        ASSERT_GT(d.dBAxis.list.GetCount(), 1) << c.name;
        // Axis marks are stored as fractions of the range, not in decibels: the first is the
        // resolution and the last is 0 dB.
        EXPECT_NEAR(d.dBAxis.list[0]->value, 0.0, 1e-12) << c.name;
        EXPECT_NEAR(d.dBAxis.list[d.dBAxis.list.GetCount() - 1]->value, 1.0, 1e-12) << c.name;
        // Distance of -30 dB above the floor divided by the whole range. A floor of -60 gives
        // 30/60 = 0.5, -90 gives 60/90 = 0.667, -120 gives 0.75, and -30 gives 0, which is the
        // first mark itself.
        double const at30 = (-30.0 - c.resolution) / double(-c.resolution);
        bool found = false;
        // Searches the list because the index of the -30 dB mark changes with the resolution.
        for (int i = 0; i < d.dBAxis.list.GetCount(); ++i)
            found = found || std::fabs(d.dBAxis.list[i]->value - at30) < 1e-12;
        EXPECT_TRUE(found) << c.name;
    }
    // With no editor attached the floor keeps its value.
    Advanced lone;
    lone.resolutiondB = -90;
    // This analyser does not pass through the editor builder, so the display type is registered
    // explicitly before GetDisplay is called.
    NRegisterSpectralAnalyzerDisplay();
    lone.GetDisplay()->UpdateGraphEditorSettings();
    // The floor stays at -120 although the resolution was set to -90: the push changes it just
    // when an editor is attached.
    EXPECT_EQ(lone.displayFloor, -120.0);
}

// ---- the picture ----

// Harmonics of a tone over a falling floor, shifted per curve.
float Harmonics(int i, double shift)
{
    // Maps the index to a logarithmic frequency scale: 0 gives 20 Hz, 1023 gives 20000 Hz, and the
    // middle lies near 632 Hz.
    double const hz = 20.0 * std::pow(1000.0, i / 1023.0);
    // The floor falls by one and a half decades across the curve, from 1e-4 to about 3.2e-6. It
    // stays above zero, so a logarithm of the value is defined everywhere.
    double v = 1e-4 * std::pow(10.0, -1.5 * i / 1023.0);
    // Each harmonic h is a bell-shaped bump of height 0.5 / h at h times 220 Hz, with a standard
    // deviation of 1/60 octave. The shift is in percent: 3 moves the fundamental from 220 to 226.6
    // Hz, so two curves do not cover each other.
    for (int h = 1; h <= 12; ++h)
        v += (0.5 / h) * std::exp(-0.5 * std::pow(std::log2(hz / (220.0 * h * (1.0 + shift * 0.01))) * 60.0, 2.0));
    return float(v);
}

// Two appearances on two states (left and right) and the comparison, as the display's
// settings style them: colours per column, the first row's labels and the strips stacked.
// Regenerate with ZN_UPDATE_GOLDEN=1 (--gtest_filter='SpectrumDisplay*Golden*'), then look at
// tests/gui/analysis/pictures/spectrum_display.png.
TEST(SpectrumDisplay, GoldenPictureOfTwoAppearancesOnTwoStatesAndTheComparison)
{
    Scene s;
    Advanced& a = *s.analyzer;
    a.enabled = true;
    a.appearanceEnabled[0] = a.appearanceEnabled[2] = true;
    a.effectiveChannelMode = NSpectralAnalyzerChannelMode::kLeftAndRight;
    a.alpha = 0.9f;
    a.rainbowEnabled = false;
    // Set before the push below, which derives the editor's vertical range and the decibel axis
    // from it.
    a.resolutiondB = -90;
    for (int k = 0; k < 4; ++k)
    {
        a.appearances[k].Fill = 0.25f;
        a.appearances[k].Line = 1.0f;
        a.appearances[k].LineWidth = 1;
    }
    a.appearances[0].Peaks = true;
    a.appearances[0].ShowColorValues = a.appearances[2].ShowColorValues = true;
    a.appearances[0].Color0 = NColor(40, 110, 230, 255);
    a.appearances[0].Color1 = NColor(230, 120, 40, 255);
    a.appearances[2].Color0 = NColor(80, 200, 90, 255);
    a.appearances[2].Color1 = NColor(200, 60, 160, 255);
    a.appearances[4].Color0 = NColor(191, 0, 0, 255);
    a.appearances[4].Fill = 0.0f;
    a.comparisonEnable = true;
    // The strips' map, whatever the analyser's default.
    NColor const stops[5] = {NColor(0, 0, 0, 0), NColor(20, 60, 120, 255), NColor(120, 60, 20, 255),
                             NColor(255, 190, 0, 255), NColor(255, 255, 255, 255)};
    for (int i = 0; i < 5; ++i)
        a.colors.stops[i] = stops[i];
    // Visibility first, then the settings, since the strip numbers depend on which graphs are
    // visible.
    Display& d = s.Shown();
    d.UpdateGraphs();
    d.UpdateGraphEditorSettings();
    // Indexed by row and column. Rows 1 and 3 are hidden and skipped by the loop, so their zeros
    // are placeholders.
    double const shifts[4][2] = {{0.0, 3.0}, {0, 0}, {-8.0, 10.0}, {0, 0}};
    // Writes straight into the graphs' own curves. This holds because the test paints the graphs
    // directly and does not run the paint hook, which would fetch curves from the analyser. Row 2
    // is ten times smaller so that it lies apart from row 0.
    for (int k : {0, 2})
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 1024; ++i)
                d.graphs[k][c].values[i] = Harmonics(i, shifts[k][c]) * (k == 0 ? 1.0f : 0.1f);
    // A plain slope from 0.02 down to 0.002, easy to tell from the peaks.
    for (int i = 0; i < 1024; ++i)
        d.comparison.values[i] = 0.02f * std::pow(10.0f, -1.0f * float(i) / 1023.0f);
    // Same size as the scene's field, so a field coordinate is also a pixel coordinate.
    NBitmap bitmap(NVector2DT<int>(1024, 400));
    bitmap.Fill(NColor(12, 12, 16, 255));
    grapheditortest::TestDrawer drawer(&bitmap, true);
    // Paint is called directly, so hidden graphs have to be skipped here. Going through the
    // editor's list keeps its stacking order, with the comparison on top.
    for (NGraph* g : s.editor->Graphs)
        if (Visible(*g))
            g->Paint(*s.editor, drawer);
    // Strips: rows 0 and 2 on both columns, the comparison's last.
    EXPECT_EQ(d.graphs[0][0].colorStripIndex, 0);
    EXPECT_EQ(d.graphs[0][1].colorStripIndex, 1);
    EXPECT_EQ(d.graphs[2][1].colorStripIndex, 3);

    spectrumtest::CheckGolden(bitmap, "spectrum_display.png");
}

// ---- the paint hook ----

TEST(SpectrumDisplay, PaintHookSharesTheLargestValueAndSkipsWhileTheOwnersLockIsBusy)
{
    // Three paints tell the story: the first takes 0.5, the second meets a busy lock and must keep
    // 0.5, and the third takes 0.25 once the lock is free.
    Scene s;
    Advanced& a = *s.analyzer;
    NLock owner;
    a.lock = &owner;
    a.enabled = false; // no spectrum graph shown: the comparison alone
    a.comparisonEnable = true;
    // With no decay the curve can drop from 0.5 to 0.25 within one paint, which the last check
    // relies on.
    a.decay = 0.0;
    // A flat curve stays flat: no slope, no gain (smoothing keeps it).
    a.slope = 0.0;
    a.gain = 0.0;
    Display& d = s.Shown();
    d.UpdateGraphs();
    for (int i = 0; i < 1024; ++i)
        a.comparison[i] = 0.5f;
    // The hook is run through the event itself, so no drawer or bitmap is needed.
    NOnNotifyParams params(s.editor, 0);
    s.editor->OnPaint.ExecuteImmediately(params);
    EXPECT_FLOAT_EQ(d.sharedMaximum, 0.5f);
    EXPECT_FLOAT_EQ(d.comparison.values[300], 0.5f);

    // Another thread holds the owner's lock until the paint returned: the last frame stays.
    for (int i = 0; i < 1024; ++i)
        a.comparison[i] = 0.25f;
    // Two flags fix the order between the threads: held says that the lock is really taken, and
    // release keeps it taken until the second paint is over. Without them the paint might run
    // before or after the lock was busy.
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        owner.Enter(true, 1, false);
        held = true;
        while (!release.load())
            std::this_thread::yield();
        owner.Exit(1);
    });
    while (!held.load())
        std::this_thread::yield();
    // Must return while the lock is still held. A hook that waited for the lock would hang here,
    // because release is set only after this call.
    s.editor->OnPaint.ExecuteImmediately(params);
    EXPECT_FLOAT_EQ(d.sharedMaximum, 0.5f);
    EXPECT_FLOAT_EQ(d.comparison.values[300], 0.5f);
    release = true;
    // Joining makes certain that the lock has been given back before the third paint tries it.
    holder.join();
    s.editor->OnPaint.ExecuteImmediately(params);
    EXPECT_FLOAT_EQ(d.sharedMaximum, 0.25f);
    // The lock was declared after the scene and so is destroyed first; the analyser must not keep
    // a pointer to it while the scene is torn down.
    a.lock = nullptr;
}

// ---- lifetimes (the sanitizer build checks the memory) ----

// Hears the analyser's editor count.
struct CountListener : NEventTarget
{
    // Keeps every reported count in order, so a test can spot an extra or a missing notification
    // as well as a wrong number.
    void OnCount(NOnItemParams<int>& params) { counts.push_back(params.item); }
    std::vector<int> counts;
};

TEST(SpectrumDisplay, AnEditorDeletedBeforeTheAnalyzerLeavesItsList)
{
    Scene s;
    Display& d = s.Shown();
    CountListener heard;
    // Added once the scene's own editor is attached, so the first count heard is 2 and not 1.
    s.analyzer->OnEditorCountChange.Add(&heard, &CountListener::OnCount);
    // A second editor attached through the analyser directly.
    auto* second = new NGraphEditor(s.root, NStringT<60>("second"));
    // Brings the display's graphs into a second editor: one set of ten graphs is then listed in
    // both.
    s.analyzer->ConfigureGraphEditor(second);
    ASSERT_EQ(d.editors.size(), 2u);
    EXPECT_EQ(s.analyzer->editorCount.load(), 2);
    // Attaching again changes nothing.
    s.analyzer->ConfigureGraphEditor(second);
    EXPECT_EQ(d.editors.size(), 2u);
    EXPECT_EQ(second->Graphs.size(), 10u);
    delete second;
    ASSERT_EQ(d.editors.size(), 1u);
    EXPECT_EQ(d.editors[0], s.editor);
    EXPECT_EQ(s.analyzer->editorCount.load(), 1);
    // The settings push and the graphs' destruction touch only the live editor.
    s.analyzer->resolutiondB = -72;
    d.UpdateGraphEditorSettings();
    EXPECT_EQ(s.editor->RangeMinY, -72.0);
    delete s.editor;
    // Stops the scene's destructor from deleting the editor again.
    s.editor = nullptr;
    EXPECT_TRUE(d.editors.empty());
    EXPECT_EQ(s.analyzer->editorCount.load(), 0);
    // With the list empty the push has no editor to write to and must simply return.
    d.UpdateGraphEditorSettings();
    // The counts are those of attaching the second editor, deleting it and deleting the first.
    // Attaching the same editor twice and the settings pushes add nothing.
    EXPECT_EQ(heard.counts, (std::vector<int>{2, 1, 0}));
    s.analyzer.reset();
}

// The reverse order of destruction: an editor that outlives the analyser must let go of every
// pointer into it, yet keep the view the user last saw.
TEST(SpectrumDisplay, AnAnalyzerDestroyedWithAnEditorAttachedLeavesTheEditorUsable)
{
    Scene s;
    NGraphEditor& e = *s.editor;
    // Distinct values, so the checks after the reset can tell that the last zoom was carried over
    // into the editor's own storage.
    s.analyzer->zoom.MinX = 0.1;
    s.analyzer->zoom.MaxX = 0.6;
    s.analyzer->zoom.LX = 1;
    // The address is remembered for comparison alone; after the reset it points to freed memory
    // and must not be read.
    char const* const lockX = &s.analyzer->zoom.LX;
    ASSERT_NE(e.ZoomerX, nullptr);
    ASSERT_EQ(e.ZoomerX->lock.pointer, lockX);
    s.analyzer.reset();
    // The zoom lock leaves the analyser's record too (saving the editor's state reads it).
    EXPECT_NE(e.ZoomerX->lock.pointer, lockX);
    EXPECT_EQ(e.ZoomerX->lock.Get(), 1);
    EXPECT_TRUE(e.Graphs.empty());
    EXPECT_EQ(e.AxisRendererX, nullptr);
    EXPECT_EQ(e.AxisRendererY, nullptr);
    EXPECT_FALSE(e.ViewMinX.IsBound());
    EXPECT_FALSE(e.ViewMaxX.IsBound());
    // Read after the analyser is gone, so these come from the editor's own values, copied when the
    // binding was released.
    EXPECT_EQ(e.ViewMinX.Get(), 0.1);
    EXPECT_EQ(e.ViewMaxX.Get(), 0.6);
    // The paint hook went with the display.
    NOnNotifyParams params(&e, 0);
    // A handler left behind would run here on a destroyed display; that is what the sanitizer
    // would report.
    e.OnPaint.ExecuteImmediately(params);
    // The unbound view must accept writes too, not just return the copied number.
    e.ViewMinX.Get() = 0.2;
    EXPECT_EQ(e.ViewMinX.Get(), 0.2);
}

// No editor takes part: having the display is enough for the sonogram to listen, and just to the
// first state.
TEST(SpectrumDisplay, TheSonogramLeavesTheFirstStateWithTheDisplay)
{
    auto a = std::make_unique<Advanced>();
    NRegisterSpectralAnalyzerDisplay();
    ASSERT_NE(a->GetDisplay(), nullptr);
    EXPECT_EQ(a->first.listeners.GetCount(), 1);
    EXPECT_EQ(a->second.listeners.GetCount(), 0);
    // Destroys the states and the display together, so the sonogram has to leave the listener list
    // while that list still exists.
    a.reset();
}

// ---- the product's "analyzer" item ----

class ProductAnalyzerDisplayTest : public customfixture::EditorFixture
{
protected:
    // The product's definition with one "analyzer" item on tap 1.
    static std::string Definition()
    {
        std::string text = customfixture::ProductDefinitionText();
        size_t const from = text.find("<GUI0 ");
        // The block is replaced from its opening tag through its closing tag; the 7 added below is
        // the length of that closing tag. If either tag is missing, the text is returned
        // unchanged.
        size_t const to = text.find("</GUI0>");
        if (from != std::string::npos && to != std::string::npos)
            text.replace(from, to + 7 - from,
                         R"(<GUI0 Background="frame_bg_a"><control type="analyzer" source="1" pos="20,20" )"
                         R"(size="600,240"/></GUI0>)");
        return text;
    }
};

// Checks the same wiring as the scene tests, but with the editor made by the product's control,
// where the definition file decides what is created.
TEST_F(ProductAnalyzerDisplayTest, AnAnalyzerItemShowsTheBuildersDisplayInItsPlainEditor)
{
    customfixture::Options o;
    o.definition = Definition();
    o.skins = {"frame_bg_a"};
    ASSERT_TRUE(Open(o)) << error;
    auto* control = dynamic_cast<NCustomSpectrumAnalyzer*>(product->customData->analyzers[0]);
    ASSERT_NE(control, nullptr);
    NGraphEditor* e = control->graphEditor;
    ASSERT_NE(e, nullptr);
    auto* d = dynamic_cast<Display*>(control->analyzer.GetDisplay());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(e->Graphs.size(), 10u);
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(e->Graphs[size_t(2 * k + c)], &d->graphs[k][c]);
    EXPECT_EQ(e->Graphs[8], &d->sonogram);
    EXPECT_EQ(e->Graphs[9], &d->comparison);
    ASSERT_EQ(d->editors.size(), 1u);
    EXPECT_EQ(d->editors[0], e);
    EXPECT_EQ(control->analyzer.editorCount.load(), 1);
    // The editor's analyser sets the second gain unit: its Y2 axis is the dB axis.
    EXPECT_EQ(e->AxisRendererY2, &d->dBAxis);
    // The range already matches the resolution here, before this test has pushed any settings
    // itself.
    EXPECT_EQ(e->RangeMinY2, double(control->analyzer.resolutiondB));
    // Still plain: no zoomers, labels or axes.
    EXPECT_FALSE(e->HasOption(NGraphEditor::kShowUnitsX));
    EXPECT_FALSE(e->HasOption(NGraphEditor::kShowAxes));

    // The editor's own paint runs the hook: the comparison fetched its curve and drew it.
    Advanced& a = control->analyzer;
    a.comparisonEnable = true;
    // Decay, normalising, slope and gain would alter the curve on its way to the graph; with them
    // neutral the 0.5 written below must arrive as 0.5.
    a.decay = 0.0;
    a.normalize = false;
    a.slope = 0.0;
    a.gain = 0.0;
    a.appearances[4].Color0 = NColor(255, 0, 0, 255);
    a.appearances[4].Line = 1.0f;
    for (int i = 0; i < 1024; ++i)
        a.comparison[i] = 0.5f;
    d->UpdateGraphs();
    d->UpdateGraphEditorSettings();
    NBitmap bitmap(NVector2DT<int>(e->size.x, e->size.y));
    bitmap.Fill(NColor(0, 0, 0, 255));
    grapheditortest::TestDrawer drawer(&bitmap);
    // Goes through the editor's full paint, unlike the tests that fire the event or paint single
    // graphs, so it shows that the hook runs before the graphs are drawn.
    e->Paint(drawer);
    EXPECT_FLOAT_EQ(d->comparison.values[500], 0.5f);
    // The thresholds also accept red pixels softened by blending. A line across the field puts at
    // least about one red pixel in each column, so the count must exceed the field's width.
    int red = 0;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x)
            red += bitmap.Pixel(x, y).r > 100 && bitmap.Pixel(x, y).g < 60 ? 1 : 0;
    EXPECT_GT(red, e->FieldRect.right - e->FieldRect.left) << "the comparison's line across the field";
}

// The editor's analyser fed a full-scale 3000 Hz sine (sox) in-process through its tap's call:
// the first curve's label names the tone and the note "F#7".
TEST_F(ProductAnalyzerDisplayTest, TheToneFedThroughTheTapShowsItsPeakLabel)
{
    customfixture::Options o;
    o.definition = Definition();
    o.skins = {"frame_bg_a"};
    ASSERT_TRUE(Open(o)) << error;
    auto* control = dynamic_cast<NCustomSpectrumAnalyzer*>(product->customData->analyzers[0]);
    ASSERT_NE(control, nullptr);
    NGraphEditor& e = *control->graphEditor;

    tooltest::TempFolder folder("zn_analyzer_tone");
    std::string const raw = folder.File("tone.f32");
    // Makes one second of mono 32-bit float samples without a header: 48000 samples, 192000 bytes.
    tooltest::RunTool({"sox", "-n", "-r", "48000", "-b", "32", "-e", "floating-point", "-c", "1", "-t", "raw", raw,
                       "synth", "1", "sine", "3000"});
    tooltest::Bytes const bytes = tooltest::ReadFile(raw);
    std::vector<float> tone(bytes.size() / 4);
    std::memcpy(tone.data(), bytes.data(), tone.size() * 4);
    // An empty or short file would otherwise surface later as a puzzling missing label.
    ASSERT_EQ(tone.size(), 48000u);

    // Sets the sample rate before any audio arrives; frequencies can be told from samples only
    // with it.
    control->InitializeAnalysis(nullptr, 48000.0);
    std::vector<float> left(512), right(512);
    // Feeds whole blocks alone: 93 blocks of 512 use 47616 samples, and the last 384 are left out.
    for (size_t at = 0; at + 512 <= tone.size(); at += 512)
    {
        std::copy(tone.begin() + long(at), tone.begin() + long(at + 512), left.begin());
        std::copy(tone.begin() + long(at), tone.begin() + long(at + 512), right.begin());
        // Both channels carry the same tone, and the same pair is passed for all three channel
        // arguments, so the result does not depend on which of them the analyser's source selects.
        float* channels[2] = {left.data(), right.data()};
        control->ProcessAnalysis(channels, channels, channels, 512, 2);
    }
    // The item's place and size from the definition: 600 by 240 pixels from (20, 20), with
    // inclusive ends at 619 and 259.
    e.FieldRect = NRectT<int>(20, 20, 619, 259);
    for (NGraph* g : e.Graphs)
        g->Zoomed(e);
    NOnNotifyParams params(&e, 0);
    // Fetches the analysed curve into the graphs; painting the graph below then works from that
    // curve.
    e.OnPaint.ExecuteImmediately(params);

    class Texts : public grapheditortest::RecordingDrawer
    {
    public:
        // The huge clip rectangle keeps a label from being dropped for lying outside the picture.
        Texts() : RecordingDrawer(NRectT<int>(-100000, -100000, 100000, 100000))
        {
            // The font library is started before the font is loaded, and the destructor clears the
            // font before closing the library.
            NFont::Init();
            texttest::LoadFont(font, grapheditortest::kRoboto, 14);
        }
        ~Texts() override
        {
            font.Clear();
            NFont::Close();
        }
        NFont& GetFont(NStdFont::Enum) override { return font; }
        // Takes the place of drawing: the text is stored and nothing is rendered, so the label can
        // be read back as a string.
        void AlignedTextOutCore(NFont&, NRectT<int>, NStringT<60> const& text, NSet<char>, NColor,
                                NColorOp::Enum) override
        {
            texts.push_back(Utf8(text));
        }
        NFont font;
        std::vector<std::string> texts;
    } recorder;
    auto* d = dynamic_cast<Display*>(control->analyzer.GetDisplay());
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(Visible(d->graphs[0][0]));
    d->graphs[0][0].Paint(e, recorder);
    ASSERT_FALSE(recorder.texts.empty());
    std::string const& t = recorder.texts[0];
    size_t const nl = t.find('\n');
    ASSERT_NE(nl, std::string::npos) << t;
    // The label's first line is turned back into hertz. The 30 Hz allowance covers rounding in the
    // text and the analyser's limited resolution.
    EXPECT_NEAR(NSTRINGTOFREQUENCY(NStringT<60>(t.substr(0, nl).c_str())), 3000.0, 30.0) << t;
    // F#7 is about 2960 Hz and G7 about 3136 Hz, so 3000 Hz is nearest to F#7. The halfway point
    // lies near 3047 Hz, so any frequency the check above accepts leads to the same note.
    EXPECT_EQ(t.substr(nl + 1), "F#7");
}
} // namespace
