// The spectrum analyser's display: a full paint of the builder's editor field, 1000 x 400,
// through the software drawer: the paint hook (every shown graph fetches and prepares its
// frame), then four appearances on two states (left and right), the comparison curve and the
// sonogram, with peak labels, colour strips, fill and line, after half a second of two chords
// fed. "Frames" paints given spectra without the fetch; "Hook" is the fetch and preparation
// alone. "Running" feeds one hop of the chords between paints (outside the timing), so every
// paint fetches fresh frames and the sonogram renders its new line and scrolls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "gui/analysis/NSpectralAnalyzerDisplay.h"
#include "gui/analysis/NSpectralAnalyzerEditor.h"
#include "gui/core/NControl.h"
#include "gui/graphs/framework/NGraphEditor.h"

namespace
{
using Advanced = NSpectralAnalyzerAdvancedT<float, 1024>;
constexpr int kColumns = 1000;
constexpr int kRows = 400;

class Drawer : public NDrawerToNBitmap
{
public:
    explicit Drawer(NBitmap* b) : NDrawerToNBitmap(b)
    {
        NFont::Init();
        std::ifstream file("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        NMemoryStream stream;
        stream.Write(bytes.data(), (long long)bytes.size());
        stream.Seek(0, NStream::FromBeginning);
        if (!bytes.empty())
            font.LoadFile(stream, 0, 0, 14, 0);
    }
    ~Drawer() override
    {
        font.Clear();
        NFont::Close();
    }
    NColor GetColor(NStdColor::Enum) override { return NColor(230, 200, 60, 255); }
    NFont& GetFont(NStdFont::Enum) override { return font; }
    NFont font;
};

struct Scene
{
    Scene() : bitmap(NVector2DT<int>(kColumns, kRows)), drawer(&bitmap)
    {
        root.SetA(NControl::kDesktop, true);
        analyzer = std::make_unique<Advanced>();
        analyzer->options = Advanced::kFeatureFrequencyUnit | Advanced::kFeatureGainUnit | Advanced::kFeatureNoteNames;
        analyzer->enabled = true;
        for (bool& e : analyzer->appearanceEnabled)
            e = true;
        for (int k = 0; k < 4; ++k)
        {
            analyzer->appearances[k].Peaks = k == 0;
            analyzer->appearances[k].ShowColorValues = k < 2;
            analyzer->appearances[k].Color0 = NColor(uint8_t(40 * k), 80, 200, 255);
            analyzer->appearances[k].Color1 = NColor(200, uint8_t(40 * k), 80, 255);
            analyzer->appearances[k].Fill = 0.3f;
        }
        analyzer->appearances[4].Color0 = NColor(191, 0, 0, 255);
        analyzer->channelMode = NSpectralAnalyzerChannelMode::kLeftAndRight;
        analyzer->effectiveChannelMode = NSpectralAnalyzerChannelMode::kLeftAndRight;
        analyzer->comparisonEnable = true;
        analyzer->sonogramEnabled = true;
        analyzer->resolutiondB = -90;
        for (int i = 0; i < 1024; ++i)
            analyzer->comparison[i] = Tone(i, 0.3);
        editor = MakeSpectralAnalyzerEditor(root, *analyzer);
        Feed();
        editor->FieldRect = NRectT<int>(0, 0, kColumns - 1, kRows - 1);
        display = dynamic_cast<NSpectralAnalyzerDisplay*>(analyzer->GetDisplay());
        display->UpdateGraphs();
        display->UpdateGraphEditorSettings();
        for (NGraph* g : editor->Graphs)
            g->Zoomed(*editor);
    }
    ~Scene()
    {
        delete editor;
        analyzer.reset();
    }
    // Half a second of two chords at 48 kHz, left and right, so the fetch reads real frames.
    void Feed()
    {
        analyzer->Initialize(48000.0, 1);
        FeedBlocks(47);
    }
    // The chords continued, in blocks of 512.
    void FeedBlocks(int blocks)
    {
        std::vector<float> left(512), right(512);
        for (int block = 0; block < blocks; ++block, ++fed)
        {
            for (int i = 0; i < 512; ++i)
            {
                double const t = double(fed * 512 + i) / 48000.0;
                seed = seed * 1664525u + 1013904223u;
                float const noise = float(int32_t(seed >> 8) - (1 << 23)) * (1e-3f / float(1 << 23));
                left[size_t(i)] =
                    float(0.3 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * 3000 * t)) + noise;
                right[size_t(i)] =
                    float(0.3 * std::sin(2 * M_PI * 330 * t) + 0.1 * std::sin(2 * M_PI * 9000 * t)) + noise;
            }
            float* channels[2] = {left.data(), right.data()};
            analyzer->ProcessOutput(channels, 512, 2);
        }
    }
    // Harmonics of 220 Hz over a falling floor.
    static float Tone(int i, double shift)
    {
        double const hz = 20.0 * std::pow(1000.0, i / 1023.0);
        double v = 1e-4 * std::pow(10.0, -1.5 * i / 1023.0);
        for (int h = 1; h <= 12; ++h)
            v += (0.5 / h) * std::exp(-0.5 * std::pow(std::log2(hz / (220.0 * h * (1.0 + shift * 0.01))) * 60.0, 2.0));
        return float(v);
    }
    void PaintGraphs()
    {
        bitmap.Fill(NColor(10, 10, 14, 255));
        for (NGraph* g : editor->Graphs)
            if (g->HasFlag(NGraph::kVisible))
                g->Paint(*editor, drawer);
    }

    NControl root;
    std::unique_ptr<Advanced> analyzer;
    NGraphEditor* editor = nullptr;
    NSpectralAnalyzerDisplay* display = nullptr;
    NBitmap bitmap;
    Drawer drawer;
    int64_t fed = 0;
    uint32_t seed = 68;
};

// The hook's fetch and preparation, then every visible graph painted.
void BM_FullPaint(benchmark::State& state)
{
    Scene s;
    NOnNotifyParams params(s.editor, 0);
    for (auto _ : state)
    {
        s.editor->OnPaint.ExecuteImmediately(params);
        s.PaintGraphs();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond);

// The same paint with the analyser running: a hop (1024 samples, one frame of each state and
// one sonogram line) fed before each paint, untimed.
void BM_FullPaintRunning(benchmark::State& state)
{
    Scene s;
    NOnNotifyParams params(s.editor, 0);
    // The first paint makes the sonogram's ring and pool.
    s.editor->OnPaint.ExecuteImmediately(params);
    s.PaintGraphs();
    int64_t lines = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        int32_t const at = s.display->sonogram.writePosition;
        s.FeedBlocks(2);
        state.ResumeTiming();
        s.editor->OnPaint.ExecuteImmediately(params);
        s.PaintGraphs();
        benchmark::ClobberMemory();
        lines += s.display->sonogram.writePosition != at ? 1 : 0;
    }
    state.counters["sonogram lines per paint"] = double(lines) / double(state.iterations());
}
BENCHMARK(BM_FullPaintRunning)->Unit(benchmark::kMillisecond);

// Given frames (a tone on every curve, so labels and strips are drawn), painted only.
void BM_PaintFrames(benchmark::State& state)
{
    Scene s;
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 1024; ++i)
                s.display->graphs[k][c].values[i] = Scene::Tone(i, 0.5 * k + c);
    for (int i = 0; i < 1024; ++i)
        s.display->comparison.values[i] = s.analyzer->comparison[i];
    for (auto _ : state)
    {
        s.PaintGraphs();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintFrames)->Unit(benchmark::kMillisecond);

void BM_Hook(benchmark::State& state)
{
    Scene s;
    for (auto _ : state)
    {
        s.display->ComputePeakMax();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Hook)->Unit(benchmark::kMicrosecond);
} // namespace
