#pragma once

// What the analyser's end-to-end tests share: the sox tone, numpy's display mapping of a
// spectrum, the post-processed result a graph shows computed from the engine's parts, the
// curve's rows and label checks, the product definition with one "analyzer" item on tap 1,
// and the feed of that tap as the plug-in's core makes it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/strings/NUnitText.h"
#include "graphics/NFont.h"
#include "gui/analysis/NSpectralAnalyzerDisplay.h"
#include "gui/custom/NCustomSpectrumAnalyzer.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NCustomPluginData.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/gui/graphs/NGraphPaintRig.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace spectrume2e
{
using Advanced = NSpectralAnalyzerAdvancedT<float, 1024>;
using Display = NSpectralAnalyzerDisplay;
using Spectrum = Advanced::Spectrum;

constexpr double kRate = 48000.0;

// A full-scale sine of sox, mono float32.
inline std::vector<float> SoxSine(double hz, double seconds)
{
    tooltest::TempFolder folder("zn_analyzer_e2e_tone");
    std::string const raw = folder.File("tone.f32");
    tooltest::RunTool({"sox", "-R", "-n", "-r", std::to_string(int(kRate)), "-b", "32", "-e", "floating-point", "-c",
                       "1", "-t", "raw", raw, "synth", std::to_string(seconds), "sine", std::to_string(hz)});
    tooltest::Bytes const bytes = tooltest::ReadFile(raw);
    std::vector<float> tone(bytes.size() / 4);
    std::memcpy(tone.data(), bytes.data(), tone.size() * 4);
    return tone;
}

inline std::vector<double> Numbers(std::string const& line)
{
    std::vector<double> v;
    std::istringstream in(line);
    for (double x = 0.0; in >> x;)
        v.push_back(x);
    return v;
}

// numpy's display mapping of a spectrum: level (dB - floor) / -floor clipped to 0..1, and the
// pixel row of each column in a field from top to bottom. A column reads the grid at its
// place: between the two points around it up to a point per column, their larger up to three,
// the largest within half the points per column around it beyond.
struct Mapped
{
    std::vector<double> level, rows;
};
inline Mapped NumpyMapping(Spectrum const& s, double floorDb, int top, int bottom, int columns = 1024)
{
    std::string const script = R"(import sys
import numpy as np
floor, top, bottom, columns = float(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
s = np.array([float(v) for v in sys.stdin.read().split()], dtype=np.float64)
assert s.size == 1024, s.size
db = 20 * np.log10(np.maximum(s, 1e-10))
level = np.clip((db - floor) / -floor, 0, 1)
p = np.arange(columns) * 1023.0 / (columns - 1)
i = np.minimum(np.floor(p).astype(int), 1022)
per = 1024.0 / columns
if per <= 1:
    shown = level[i] + (p - i) * (level[i + 1] - level[i])
elif per <= 3:
    shown = np.maximum(level[i], level[i + 1])
else:
    h = int(per) // 2
    shown = np.array([level[max(0, k - h):min(k + h, 1023) + 1].max() for k in i])
rows = bottom + (top - bottom) * shown
print(' '.join(repr(float(v)) for v in level))
print(' '.join(repr(float(v)) for v in rows))
)";
    tooltest::TempFolder folder("zn_analyzer_e2e_map");
    std::string const values = folder.File("values.txt");
    std::ostringstream out;
    out.precision(9);
    for (int i = 0; i < Spectrum::kPoints; ++i)
        out << s[i] << ' ';
    tooltest::WriteText(values, out.str());
    std::string const py = folder.File("map.py");
    tooltest::WriteText(py, script);
    tooltest::ToolResult const r =
        tooltest::CaptureTool({"/bin/sh", "-c",
                               "/usr/bin/python3 " + py + " " + std::to_string(floorDb) + " " + std::to_string(top) +
                                   " " + std::to_string(bottom) + " " + std::to_string(columns) + " < " + values});
    Mapped m;
    EXPECT_EQ(r.status, 0) << r.output;
    std::istringstream lines(r.output);
    std::string a, b;
    std::getline(lines, a);
    std::getline(lines, b);
    m.level = Numbers(a);
    m.rows = Numbers(b);
    return m;
}

// Feeds the tone as the owner does, both channels, in blocks of n.
inline void Feed(Advanced& a, std::vector<float> const& tone, int n)
{
    std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
    for (size_t at = 0; at + size_t(n) <= tone.size(); at += size_t(n))
    {
        std::copy(tone.begin() + long(at), tone.begin() + long(at) + n, left.begin());
        std::copy(tone.begin() + long(at), tone.begin() + long(at) + n, right.begin());
        float* channels[2] = {left.data(), right.data()};
        a.ProcessInput(channels, channels, n, 2);
        a.ProcessOutput(channels, n, 2);
    }
}

// What the first graph shows, computed from the engine's parts: its results, the owner's
// post-processing, the pre-processing (slope, gain, smoothing) over the analyser's settings,
// and the normalisation by the largest value the shown graphs share.
inline Spectrum PostProcessed(Advanced& a, Advanced::State& state, float sharedMaximum, bool* normalizedBy = nullptr)
{
    Spectrum s;
    s.Clear();
    a.GetResults(state, s, NSpectralAnalyzerBlockProcessorType::kAverage, a.deharmonize);
    a.PostProcessResults(s);
    Advanced::PostProcessor pre;
    pre.slope = &a.slope;
    pre.gain = &a.gain;
    pre.deharmonize = &a.deharmonize;
    pre.smoother = &a.smoother;
    pre.barType = &a.viewType;
    pre.maximizedSmoothing = &a.maximizedSmoothing;
    pre.ProcessResultPre(s);
    float m = sharedMaximum;
    if (m < 0.0f)
        for (int i = 0; i < Spectrum::kPoints; ++i)
            m = std::max(m, s[i]);
    bool const scale = a.normalize || (a.normalizeAbove0 && m > 1.0f);
    if (scale)
    {
        float const k = 1.0f / std::max(m, 0.0001f);
        for (int i = 0; i < Spectrum::kPoints; ++i)
            s[i] *= k;
    }
    if (normalizedBy != nullptr)
        *normalizedBy = scale;
    return s;
}

// Records texts (a real font for the label boxes) and the pen's lines.
class Recorder : public grapheditortest::RecordingDrawer
{
public:
    Recorder() : RecordingDrawer(NRectT<int>(-100000, -100000, 100000, 100000))
    {
        NFont::Init();
        texttest::LoadFont(font, grapheditortest::kRoboto, 14);
    }
    ~Recorder() override
    {
        font.Clear();
        NFont::Close();
    }
    NFont& GetFont(NStdFont::Enum) override { return font; }
    void AlignedTextOutCore(NFont&, NRectT<int>, NStringT<60> const& text, NSet<char>, NColor, NColorOp::Enum) override
    {
        texts.push_back(Utf8(text));
    }
    NFont font;
    std::vector<std::string> texts;
};

// The first label's frequency and note.
inline void ExpectToneLabel(std::vector<std::string> const& texts, char const* name)
{
    ASSERT_FALSE(texts.empty()) << name;
    std::string const& t = texts[0];
    size_t const nl = t.find('\n');
    ASSERT_NE(nl, std::string::npos) << name << ": " << t;
    EXPECT_NEAR(NSTRINGTOFREQUENCY(NStringT<60>(t.substr(0, nl).c_str())), 3000.0, 30.0) << name << ": " << t;
    EXPECT_EQ(t.substr(nl + 1), "F#7") << name;
}

// The curve's line points and its drawn pixels against numpy's rows, in every column of the
// editor's field.
inline void ExpectCurveRows(Display::SpectrumGraph& g, NGraphEditor& e, std::vector<double> const& rows,
                            char const* name)
{
    NRectT<int> const f = e.FieldRect;
    int const columns = f.right - f.left + 1;
    ASSERT_EQ(int(rows.size()), columns) << name;
    Recorder recorder;
    g.Paint(e, recorder);
    std::vector<grapheditortest::RecordingDrawer::Call> const line = recorder.Of("line");
    ASSERT_EQ(line.size(), 1u) << name;
    ASSERT_EQ(int(line[0].points.size()), columns) << name;
    int off = 0;
    for (int x = 0; x < columns; ++x)
    {
        EXPECT_EQ(line[0].points[size_t(x)].x, double(f.left + x)) << name;
        if (std::fabs(line[0].points[size_t(x)].y - rows[size_t(x)]) > 1.0 && ++off <= 5)
            ADD_FAILURE() << name << ": column " << x << " at row " << line[0].points[size_t(x)].y << ", numpy "
                          << rows[size_t(x)];
    }
    EXPECT_EQ(off, 0) << name;

    NColor const backdrop = grapheditortest::kBackdrop;
    grapheditortest::Canvas canvas(f.right + 1, f.bottom + 1);
    g.Paint(e, canvas.drawer);
    int missed = 0;
    for (int x = 0; x < columns; ++x)
    {
        int const want = int(std::lround(rows[size_t(x)]));
        bool hit = false;
        for (int y = std::max(f.top, want - 1); y <= std::min(f.bottom, want + 1); ++y)
        {
            NColor const p = canvas.At(f.left + x, y);
            hit = hit || p.r != backdrop.r || p.g != backdrop.g || p.b != backdrop.b;
        }
        if (!hit && ++missed <= 5)
            ADD_FAILURE() << name << ": nothing drawn near row " << want << " in column " << x;
    }
    EXPECT_EQ(missed, 0) << name;
}

// The product's definition with one "analyzer" item on tap 1 over the big background.
inline std::string AnalyzerDefinition()
{
    std::string text = customfixture::ProductDefinitionText();
    size_t const from = text.find("<GUI0 ");
    size_t const to = text.find("</GUI0>");
    if (from != std::string::npos && to != std::string::npos)
        text.replace(from, to + 7 - from,
                     R"(<GUI0 Background="frame_bg_big"><control type="analyzer" source="1" pos="40,40" )"
                     R"(size="1840,800"/></GUI0>)");
    return text;
}

// The product's analysers made for the tone's rate, as a host's rate change has them.
inline void AtToneRate(NAudioPlugin& product)
{
    product.sampleRate = kRate;
    product.processingSampleRate = kRate;
    product.InitializeCustomAnalyzers(1);
}

// The tone through tap 1 in blocks of 512 on both channels, each block consumed by the
// plug-in's custom-analyser pass.
inline void FeedTapOne(NAudioPlugin& product, std::vector<float> const& tone)
{
    product.CreateAnalysisTaps();
    std::vector<float> left(512), right(512);
    NAudioPlugin::NAnalysisTap& tap = product.analysisTaps[0];
    tap.buffers[0] = left.data();
    tap.buffers[1] = right.data();
    for (size_t at = 0; at + 512 <= tone.size(); at += 512)
    {
        std::copy(tone.begin() + long(at), tone.begin() + long(at + 512), left.begin());
        std::copy(tone.begin() + long(at), tone.begin() + long(at + 512), right.begin());
        tap.count = 512;
        product.ProcessCustomAnalyzers();
        EXPECT_EQ(tap.count, 0);
    }
    tap.buffers[0] = tap.buffers[1] = nullptr;
}

// The first curve of the product's analyser on tap 1 against numpy, column by column, and
// its label; after a paint of the editor.
inline void ExpectProductCurve(NCustomSpectrumAnalyzer& control, char const* name)
{
    NGraphEditor& e = *control.graphEditor;
    auto* d = dynamic_cast<Display*>(control.analyzer.GetDisplay());
    ASSERT_NE(d, nullptr) << name;
    Advanced& a = control.analyzer;
    Display::SpectrumGraph& g = d->graphs[0][0];
    ASSERT_TRUE(g.HasFlag(NGraph::kVisible)) << name;
    Spectrum const want = PostProcessed(a, a.first, d->sharedMaximum);
    int const columns = e.FieldRect.right - e.FieldRect.left + 1;
    Mapped const m = NumpyMapping(want, a.displayFloor, e.FieldRect.top, e.FieldRect.bottom, columns);
    ExpectCurveRows(g, e, m.rows, name);
    Recorder labels;
    g.Paint(e, labels);
    ExpectToneLabel(labels.texts, name);
}
} // namespace spectrume2e
