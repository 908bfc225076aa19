/*
 * Moves a plug-in's macro controls and checks what they do to one gain parameter. A helper ties
 * the first control to the gain over 0..1; the tests then change the control's edited and
 * processing values together and drive it through its own Process or through the plug-in's
 * per-block entry points, ProcessMultiParameters and PrepareMultiParameterPart. Results are read
 * back from the gain and from the state the controls share in the plug-in: the flags for moving
 * controls and for a refused write, the clock and the set of moving controls. The plug-in has to
 * be initialised before the helper runs, since that creates the controls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

#include "tests/plugin/core/NGainTestPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
class NAudioPluginMultiParametersTest : public NPluginTest
{
};

// The first macro control moving the plug-in's gain over 0..1, at 0.
NMultiParameter& FirstControlOnGain(NGainTestPlugin& plugin)
{
    NMultiParameter& mp = *plugin.multiParameters[0];
    auto* item = new NMultiParameterItem(&plugin);
    // The name goes in before the association is updated, because it is what ties the item to the
    // plug-in's gain parameter.
    item->ParameterName = NStringT<60>("Gain");
    item->UpdateParameterAssociation();
    *item->Value.value.value = 0.0;
    *item->MaxValue.value.value = 1.0;
    // The item joins the control with its range already set, and the control prepares its
    // parameters only once the item is in its list.
    mp.items.Add(item);
    mp.PrepareParameters();
    mp.value.SetParameterEdited(0.0);
    mp.value.SetParameterProcessing(0.0);
    // This run writes the control's 0 through to the gain, so the tests start from a known gain of
    // 0 whatever the parameter's own default is.
    mp.Process(false, true);
    return mp;
}

TEST_F(NAudioPluginMultiParametersTest, CreatedControlsAreNumberedAndReadable)
{
    NGainTestPlugin plugin;
    plugin.InitializePlugin();
    ASSERT_EQ(plugin.multiParameters.GetCount(), plugin.multiParameterCount);
    // The test writes to control 1 below, so one control would not do.
    ASSERT_GE(plugin.multiParameters.GetCount(), 2);
    for (int i = 0; i < plugin.multiParameters.GetCount(); ++i)
    {
        EXPECT_EQ(plugin.multiParameters[i]->Index, i);
        // Indices count from 0 and names from 1: the control with index 0 is "Param 1".
        EXPECT_EQ(Utf8(NStringT<60>(plugin.multiParameters[i]->value.GetID())), "Param " + std::to_string(i + 1));
    }
    plugin.multiParameters[1]->value.SetParameterEdited(0.25);
    EXPECT_DOUBLE_EQ(plugin.GetMacroControlValue(1), 0.25);
    // One below the first index and one past the last both read as 0.0 instead of reaching outside
    // the array.
    EXPECT_DOUBLE_EQ(plugin.GetMacroControlValue(-1), 0.0);
    EXPECT_DOUBLE_EQ(plugin.GetMacroControlValue(plugin.multiParameters.GetCount()), 0.0);
}

// The per-block step moves a smoothing control at the processing rate and
// allocates nothing.
TEST_F(NAudioPluginMultiParametersTest, BlocksMoveSmoothingWithoutAllocating)
{
    NGainTestPlugin plugin;
    plugin.InitializePlugin();
    plugin.sampleRate = 48000.0;
    plugin.Setup();
    NMultiParameter& mp = FirstControlOnGain(plugin);
    ASSERT_DOUBLE_EQ(plugin.gain.GetEdited(), 0.0);
    *mp.Speed.value.value = 0.5;
    *mp.Speed.processing = 0.5;
    // Set up a second time now that the control has a speed; the next line checks that it runs at
    // the processing rate, which the block count at the end relies on.
    plugin.Setup();
    EXPECT_DOUBLE_EQ(mp.sampleRate, plugin.processingSampleRate);
    mp.value.SetParameterEdited(1.0);
    mp.value.SetParameterProcessing(1.0);
    mp.Process(false, false);
    // At a processing rate of 48000, half a second is 24000 samples, or 100 blocks of 240. The
    // 1e-9 in the expected count keeps a rounding error from making ceil ask for a 101st. The cap
    // of 1000 ends the loop if the gain never arrives.
    int blocks = 0;
    {
        zntest::AllocationScope scope;
        while (plugin.gain.GetEdited() < 1.0 && blocks < 1000)
        {
            plugin.ProcessMultiParameters(240);
            ++blocks;
        }
        EXPECT_EQ(scope.Count(), 0);
    }
    // Half a second at the processing rate, in 240-sample blocks.
    EXPECT_EQ(blocks, int(std::ceil(0.5 * plugin.processingSampleRate / 240.0 - 1e-9)));
}

// Without smoothing no control is asked per block; a write the plug-in's lock
// refused (another thread reads) signals the plug-in, and the next block, by
// either path, writes it and takes the signal.
TEST_F(NAudioPluginMultiParametersTest, RefusedWriteIsRetriedByTheNextBlock)
{
    // The two rounds differ only in who retries the write: PrepareMultiParameterPart first, then
    // ProcessMultiParameters.
    for (bool sleeping : {false, true})
    {
        NGainTestPlugin plugin;
        plugin.InitializePlugin();
        plugin.sampleRate = 48000.0;
        plugin.Setup();
        NMultiParameter& mp = FirstControlOnGain(plugin);
        plugin.Setup();
        ASSERT_FALSE(plugin.anyMultiParameterProcessing.load());
        ASSERT_FALSE(plugin.multiParameterWritePending.load());

        // The handshake between the threads: 1 means the reader is in the lock, 2 asks it to
        // leave, 3 says it has left.
        std::atomic<int> stage{0};
        std::thread reader([&] {
            ASSERT_TRUE(plugin.processingLock.Enter(true, 0, false));
            stage = 1;
            while (stage.load() != 2)
                std::this_thread::yield();
            plugin.processingLock.Exit(0);
            stage = 3;
        });
        while (stage.load() != 1)
            std::this_thread::yield();
        // This thread takes a shared entry too, as a running block would. Two shared entries go
        // together, but the control's write is refused while the other thread has one. The entry
        // is kept until after the retry.
        ASSERT_TRUE(plugin.processingLock.Enter(false, 0, false));
        mp.value.SetParameterEdited(1.0);
        mp.value.SetParameterProcessing(1.0);
        EXPECT_FALSE(mp.Process(false, false)) << sleeping;
        EXPECT_TRUE(plugin.multiParameterWritePending.load()) << sleeping;
        stage = 2;
        // Without this wait the retry could meet the reader still inside the lock and be refused
        // again.
        while (stage.load() != 3)
            std::this_thread::yield();
        reader.join();
        // The reader's leaving writes nothing by itself; the gain stays at 0 until the next block.
        EXPECT_DOUBLE_EQ(plugin.gain.GetEdited(), 0.0) << sleeping;
        if (sleeping)
            plugin.ProcessMultiParameters(64);
        else
            EXPECT_EQ(plugin.PrepareMultiParameterPart(0, 64), 64);
        plugin.processingLock.Exit(0);
        EXPECT_DOUBLE_EQ(plugin.gain.GetEdited(), 1.0) << sleeping;
        EXPECT_FALSE(plugin.multiParameterWritePending.load()) << sleeping;
        EXPECT_FALSE(mp.HasPendingWrite()) << sleeping;
    }
}
// A meter with a target stays among the moving controls and takes its
// target's level at every part without cutting the block; no longer a
// meter, it leaves the set once at rest.
TEST_F(NAudioPluginMultiParametersTest, AMeterFollowsItsTargetEveryPartAndLeavesTheSetAsAnotherMode)
{
    NGainTestPlugin plugin;
    plugin.InitializePlugin();
    plugin.sampleRate = 48000.0;
    plugin.Setup();
    NMultiParameter& mp = FirstControlOnGain(plugin);
    mp.Mode = NMultiParameterMode::kMeter;
    // The mode was assigned directly, so the plug-in's flag has to be worked out again before it
    // counts the meter.
    plugin.UpdateAnyMultiParameterProcessing();
    ASSERT_TRUE(plugin.anyMultiParameterProcessing.load());
    mp.MarkMoving();
    int position = 0;
    // The levels go up and down and touch both ends, so a control that only rose, or kept its last
    // value, would fail.
    for (double level : {0.25, 0.75, 0.0, 1.0, 0.5})
    {
        *plugin.gain.value.value = level;
        EXPECT_EQ(plugin.PrepareMultiParameterPart(position, position + 64), position + 64)
            << "a meter never cuts a block";
        // The test advances the clock itself, in step with the position, as each part prepared
        // here is 64 samples long.
        plugin.multiParameterClock += 64;
        position += 64;
        EXPECT_TRUE(plugin.movingMultiParameters.IsMarked(mp.Index)) << level;
        EXPECT_DOUBLE_EQ(mp.value.GetProcessing(), level);
        EXPECT_DOUBLE_EQ(mp.value.GetEdited(), level);
    }
    mp.Mode = NMultiParameterMode::kNormal;
    // With the smoothed value equal to the processing value the control has nowhere left to move,
    // so the next part may drop it from the set.
    mp.SmoothedValue = mp.value.GetProcessing();
    plugin.PrepareMultiParameterPart(position, position + 64);
    EXPECT_FALSE(plugin.movingMultiParameters.IsMarked(mp.Index));
}
} // namespace
