// The editor's analysis feed on the audio thread: 16 analysis taps of two channels,
// 64 samples each, handed to 16 analysers and 16 tuner views per block; and the block
// skipped while the editor holds the analysers' lock.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/custom/NCustomSpectrumAnalyzer.h"
#include "gui/custom/NPolyTunerViewWithProcessors.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NCustomPluginData.h"

namespace
{
class Plugin : public NAudioPlugin
{
public:
    Plugin()
    {
        sampleRate = 48000.0;
        channelCount = 2;
        InitializePlugin();
    }
};

constexpr int kBlock = 64;

struct Feed
{
    Feed()
    {
        plugin.customData = new NAudioPlugin::NCustomPluginData();
        plugin.CreateAnalysisTaps();
        NAudioPlugin::NCustomPluginData& data = *plugin.customData;
        for (int i = 0; i < NAudioPlugin::kAnalysisTaps; ++i)
        {
            data.analyzers[i] = new NCustomSpectrumAnalyzer();
            data.tuners[i] = new NPolyTunerViewWithProcessors(root, NStringT<60>());
            for (int c = 0; c < 2; ++c)
            {
                buffers.emplace_back(size_t(kBlock), 0.1f * float(c + 1));
                plugin.analysisTaps[i].buffers[c] = buffers.back().data();
            }
        }
        plugin.InitializeCustomAnalyzers(1);
    }
    ~Feed()
    {
        NAudioPlugin::NCustomPluginData& data = *plugin.customData;
        for (int i = 0; i < NAudioPlugin::kAnalysisTaps; ++i)
        {
            delete data.analyzers[i];
            data.analyzers[i] = nullptr;
            delete data.tuners[i];
            data.tuners[i] = nullptr;
        }
    }
    void Block()
    {
        for (int i = 0; i < NAudioPlugin::kAnalysisTaps; ++i)
            plugin.analysisTaps[i].count = kBlock;
        plugin.ProcessCustomAnalyzers();
    }

    NControl root;
    Plugin plugin;
    std::vector<std::vector<float>> buffers;
};

void BM_FeedSixteenTaps(benchmark::State& state)
{
    Feed feed;
    for (auto _ : state)
    {
        feed.Block();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * NAudioPlugin::kAnalysisTaps);
}
BENCHMARK(BM_FeedSixteenTaps);

// The editor holds the lock: the audio side tries it once and keeps its taps.
void BM_FeedSkippedWhileTheEditorHoldsTheLock(benchmark::State& state)
{
    Feed feed;
    NLock& lock = feed.plugin.customData->analyzerLock;
    // The lock is recursive: another thread must hold it.
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread editor([&] {
        lock.Enter(true, 1, false);
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.Exit(1);
    });
    while (!held)
        std::this_thread::yield();
    for (auto _ : state)
    {
        feed.Block();
        benchmark::ClobberMemory();
    }
    release = true;
    editor.join();
}
BENCHMARK(BM_FeedSkippedWhileTheEditorHoldsTheLock);
} // namespace

BENCHMARK_MAIN();
