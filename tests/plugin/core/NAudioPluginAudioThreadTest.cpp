/*
 * Checks what the plugin core does at block time: its calls allocate nothing, the product's output
 * does not depend on how the input is cut into blocks, and the process-wide tempo can be read
 * while blocks write it. MakeProduct supplies a ready pass-through product to the first two tests.
 * Setup that may allocate comes before the counting scope opens. The tempo test puts the global
 * value back, since it outlives the test.
 */
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "plugin/core/NAudioPluginHostSync.h"
#include "plugin/product/NCustomPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{
class NCountingPlugin : public NAudioPlugin
{
public:
    void AnyChangeNotify() override { ++notified; }
    int notified = 0;
};

// The product over an empty graph and without a ceiling: it passes its input
// through, so the core's own block path is what is measured.
std::unique_ptr<NCustomPlugin> MakeProduct()
{
    NXmlItem definition;
    definition.Load(NStringT<60>(zntest::SourceFile("resources/definition.xml").c_str()));
    definition.DeleteAttribute(NStringAndHashT<24>(NStringT<60>("CeilingParam")));
    NXmlItem graph;
    graph.name = "Zentravesettings";
    graph.GetSubItem(NStringT<60>("Plugins"));
    NCustomPlugin::Documents documents;
    documents.definition = &definition;
    // Both documents are passed by address and live only until this function returns;
    // InitializePlugin and Setup run while they still exist.
    documents.graph = &graph;
    NPluginCreateParams params("Zentrave", NStringT<60>());
    auto plugin = std::make_unique<NCustomPlugin>(params, &documents);
    plugin->InitializePlugin();
    plugin->Setup();
    return plugin;
}

class NAudioPluginAudioThreadTest : public NPluginTest
{
};
} // namespace

TEST_F(NAudioPluginAudioThreadTest, BlockTimeCallsAllocateNothing)
{
    NCountingPlugin plugin;
    plugin.InitializePlugin();
    NAudioPluginHostSync sync;
    sync.InitParameters(nullptr);
    sync.enabled.SetParameterEdited(1.0);
    sync.Update();
    // Pending events run now, so their work does not fall inside the counted blocks.
    NEventProcessor::Global.ExecuteEvents();
    std::unique_ptr<NCustomPlugin> product = MakeProduct();
    std::vector<float> left = zntest::Noise(256, 3), right = zntest::Noise(256, 4);
    std::vector<float> outLeft(256), outRight(256);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    NMIDIState state;
    state.tempo = 133.0;
    NOnNotifyParams request;
    int sum = 0;
    double ceiling = 0.0;
    bool bypassed = false;
    {
        // Only allocations made while this scope is open count. The loop therefore gathers results
        // in plain locals, and the checks on them wait until after it.
        zntest::AllocationScope scope;
        for (int block = 0; block < 100; ++block)
        {
            plugin.OnRequestAnyChangeNotify(request);
            plugin.SetParametersChanged();
            plugin.ProcessVoicesBefore(256);
            sum += sync.ProcessNoPhase(state, 48000.0);
            ceiling += plugin.GetCeiling();
            // The short circuit skips IsBypassed once it has returned true, which the final check
            // would report anyway.
            bypassed = bypassed || plugin.IsBypassed();
            product->ProcessBasicPlugin(in, out, 256);
        }
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_EQ(plugin.notified - 1, 100) << "one notification per block (and one from initialisation)";
    // One call gives 48000 * 240 / 532 = 21654.1 samples, cut to 21654. The cast comes before the
    // multiplication by 100 because each block's result is already a whole number.
    EXPECT_EQ(sum, 100 * int(48000.0 * 240.0 / (4.0 * 133.0)));
    EXPECT_EQ(ceiling, -100.0);
    EXPECT_FALSE(bypassed);
    EXPECT_EQ(outLeft, left);
}

TEST_F(NAudioPluginAudioThreadTest, ProductPassesInputThroughForAnyBlockSplit)
{
    zntest::Channels const input = {zntest::Noise(1000, 11), zntest::Noise(1000, 12)};
    // A factory is passed rather than a finished processor, so that a render can start from a
    // fresh plugin with no state left from another split.
    zntest::ExpectSameForAnySplit(
        [] {
            std::shared_ptr<NCustomPlugin> plugin(MakeProduct());
            // Capturing the shared pointer by value keeps the plugin alive for as long as the
            // processor, which outlives the factory call.
            return zntest::InPlaceProcessor([plugin](float* const* io, int channels, int n) {
                plugin->channelCount = channels;
                // The same pointers serve as input and output, so the samples are overwritten in
                // place.
                plugin->ProcessBasicPlugin(const_cast<float**>(io), const_cast<float**>(io), n);
            });
        },
        input);
    // And the output is the input itself.
    zntest::Channels const once = zntest::RenderInBlocks(
        [] {
            std::shared_ptr<NCustomPlugin> plugin(MakeProduct());
            return zntest::InPlaceProcessor([plugin](float* const* io, int, int n) {
                plugin->ProcessBasicPlugin(const_cast<float**>(io), const_cast<float**>(io), n);
            });
        },
        input, {7});
    // 1000 is not a multiple of 7 (142 * 7 = 994), so the render also has a remainder of six
    // samples to handle.
    EXPECT_EQ(once, input);
}

// The process-wide tempo is written by the audio thread and read by others
// (the editor's tempo display): a reader on another thread sees only tempos
// a block set, and the thread sanitizer finds no race between the two.
TEST_F(NAudioPluginAudioThreadTest, GlobalTempoIsSharedWithoutARace)
{
    NAudioPlugin plugin;
    NMIDIState state;
    std::atomic<bool> done{false};
    std::atomic<int> foreign{0};
    std::thread reader([&] {
        while (!done.load())
        {
            // Relaxed order is enough because only the number itself is shared; no other data is
            // published through it.
            double const bpm = NMIDIState::GlobalTempo.load(std::memory_order_relaxed);
            // 120 is accepted because the reader may run before the first block has stored a
            // tempo. After that the values run from 60 to 1059.
            if (bpm != 120.0 && (bpm < 60.0 || bpm > 60.0 + 999.0))
                foreign.fetch_add(1);
        }
    });
    for (int block = 0; block < 1000; ++block)
    {
        state.tempo = 60.0 + block;
        plugin.Full_Process_MIDIState(state);
    }
    done.store(true);
    reader.join();
    // The reader only counts bad values, and the check is made here once it has been joined.
    EXPECT_EQ(foreign.load(), 0);
    EXPECT_EQ(NMIDIState::GlobalTempo.load(std::memory_order_relaxed), 60.0 + 999.0);
    // A block without a tempo leaves the last one.
    state.tempo = -1.0;
    plugin.Full_Process_MIDIState(state);
    EXPECT_EQ(NMIDIState::GlobalTempo.load(std::memory_order_relaxed), 60.0 + 999.0);
    // Restores the 120 that the reader above accepts as the starting value, so a later run in the
    // same process finds it again.
    NMIDIState::GlobalTempo.store(120.0, std::memory_order_relaxed);
}
