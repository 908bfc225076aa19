// A chain whose modules are all off passes its input without walking its
// pipeline: the product renders the same bits as with every block's whole
// walk, with chains switched on and off mid-render, for any block split.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "modules/registry/NModules.h"
#include "params/access/NMultiParameter.h"
#include "plugin/modular/NAudioPluginModular.h"
#include "tests/plugin/product/NProductInstance.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{
using Cell = NAudioPluginModular::NModularSubPlugin;

// The switches cut the render into three stretches: samples 0 to 1535 with the chains off, 1536 to
// 4095 with them on and 4096 to 6143 with them off again.
constexpr int kFrames = 6144;
// Where the switches move, the same samples for every split.
constexpr int kSwitchOn = 1536;
constexpr int kSwitchOff = 4096;

// The top grid's chains that are on but run nothing.
std::vector<NAudioPluginModular*> IdleChains(NCustomPlugin& p)
{
    // The pointers are borrowed from the product and last no longer than it does. A cell counts as
    // idle when it is switched on itself while its chain has an empty processor list; cells
    // holding something other than a modular chain are dropped by the dynamic cast.
    std::vector<NAudioPluginModular*> chains;
    for (NAudioPluginWithFX::NSubPlugin* s : p.SubPlugins)
        if (auto* chain = dynamic_cast<NAudioPluginModular*>(s->Plugin))
            if (static_cast<Cell*>(s)->EnabledParameter.GetState() && chain->Processors.empty())
                chains.push_back(chain);
    return chains;
}

// The product's public macro controls that switch a cell of the chain.
std::vector<int> SwitchesOf(NCustomPlugin& p, NAudioPluginModular& chain)
{
    // A macro control matches when one of its items resolves to the very address of a cell's
    // enabling parameter. A control with several such items is still listed once.
    std::vector<int> found;
    for (int i = 0; i < p.multiParameters.GetCount(); ++i)
    {
        NMultiParameter const& mp = *p.multiParameters[i];
        for (int k = 0; k < mp.items.GetCount(); ++k)
        {
            NMultiParameterItem const& item = *mp.items[k];
            for (NAudioPluginWithFX::NSubPlugin* s : chain.SubPlugins)
                if (item.plugin != nullptr &&
                    item.plugin->GetAccessParameter(item.parameterIndex) == &static_cast<Cell*>(s)->EnabledParameter &&
                    std::find(found.begin(), found.end(), i) == found.end())
                    found.push_back(i);
        }
    }
    return found;
}

// What one whole render leaves behind for the comparisons.
struct Render
{
    zntest::Channels out;
    // Summed over the processing calls alone; building the product and moving the switches are not
    // counted.
    int64_t allocations = 0;
    // Whether the first idle chain ran modules after the switch and none after it went off.
    bool ranWhileOn = false;
    bool idleAfter = false;
};

// The walk flag is static, so it is set before the product is made and cleared at the end, and two
// renders must not overlap. The block sizes are used in turn and start over when the list runs
// out, so the list must not be empty.
Render RenderProduct(bool wholeWalk, std::vector<int> const& sizes)
{
    NAudioPlugin::fullWalkForTesting.store(wholeWalk);
    NRegisterModules();
    auto p = producttest::MakeDefaultProduct();
    std::vector<NAudioPluginModular*> const chains = IdleChains(*p);
    EXPECT_FALSE(chains.empty()) << "the default graph has a chain with every module off";
    std::vector<int> switches;
    for (NAudioPluginModular* chain : chains)
        for (int i : SwitchesOf(*p, *chain))
            switches.push_back(i);
    EXPECT_FALSE(switches.empty()) << "a macro control switches an idle chain's module";
    // Every render asks for the same noise with the same two numbers, because the outputs are
    // compared with each other.
    std::vector<float> left = zntest::Noise(kFrames, 21), right = zntest::Noise(kFrames, 22);
    Render r;
    r.out.assign(2, std::vector<float>(kFrames));
    NMIDIState midi;
    // Writes both the edited and the processing value, and runs between two blocks, so the next
    // block starts with the new setting.
    auto flip = [&](double v) {
        for (int i : switches)
        {
            NMultiParameter& mp = *p->multiParameters[i];
            mp.value.SetParameterEdited(v);
            mp.value.SetParameterProcessing(v);
        }
    };
    size_t next = 0;
    for (int done = 0; done < kFrames;)
    {
        // An equality test is enough only because the loop further down ends a block exactly on
        // each switch point; a block reaching across would skip the flip.
        if (done == kSwitchOn)
            flip(1.0);
        if (done == kSwitchOff)
            flip(0.0);
        int n = std::min(sizes[next++ % sizes.size()], kFrames - done);
        // A single size of 6144 becomes blocks of 1536, 2560 and 2048. With 1, 7, 64, 200, 13 the
        // block starting at 1497 would take 200 samples and is cut to 39, ending at 1536.
        for (int edge : {kSwitchOn, kSwitchOff})
            if (done < edge && done + n > edge)
                n = edge - done;
        float* in[2] = {left.data() + done, right.data() + done};
        float* out[2] = {r.out[0].data() + done, r.out[1].data() + done};
        {
            zntest::AllocationScope scope;
            p->Full_Process(in, out, n, midi);
            r.allocations += scope.Count();
        }
        done += n;
        // The position has already moved on, so a value above 1536 and up to 4096 means the block
        // just rendered lay in the switched-on stretch.
        if (done > kSwitchOn && done <= kSwitchOff && !chains.empty() && !chains[0]->Processors.empty())
            r.ranWhileOn = true;
    }
    r.idleAfter = !chains.empty() && chains[0]->Processors.empty();
    // Put back for whatever runs later in the same process.
    NAudioPlugin::fullWalkForTesting.store(false);
    return r;
}
} // namespace

TEST(NCustomPluginIdleLevelTest, IdleChainsRenderAsTheWholeWalkThroughSwitchesAndAnySplit)
{
    // Here "whole" means the largest blocks, not the whole walk: the flag is false, so this is the
    // skipping render that the other splits must match.
    Render const whole = RenderProduct(false, {kFrames});
    EXPECT_TRUE(whole.ranWhileOn) << "the switched chain ran its modules";
    EXPECT_TRUE(whole.idleAfter) << "switched off again, the chain runs nothing";
    // Two silent outputs would also be equal, so the left channel must carry a signal before the
    // comparisons mean anything.
    float peak = 0.0f;
    for (float x : whole.out[0])
        peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.01f);
    for (std::vector<int> const& sizes : std::vector<std::vector<int>>{{128}, {32}, {512}, {1, 7, 64, 200, 13}})
    {
        SCOPED_TRACE(sizes.size() == 1 ? std::to_string(sizes[0]) : std::string("varying"));
        Render const skipped = RenderProduct(false, sizes);
        Render const walked = RenderProduct(true, sizes);
        zntest::ExpectSameChannels(skipped.out, walked.out, "skipped against walked");
        zntest::ExpectSameChannels(skipped.out, whole.out, "split against whole");
        EXPECT_EQ(skipped.allocations, 0);
        EXPECT_TRUE(skipped.ranWhileOn && skipped.idleAfter);
    }
}
