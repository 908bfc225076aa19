#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/core/NMIDIControllers.h"
#include "plugin/modulators/NLFO.h"
#include "tests/plugin/core/NMacroTestPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

// The per-part work of the macro controls looks only at the controls in the
// plug-in's moving set: every writer of a control's value puts it there, and
// it leaves once it has arrived.

namespace
{
class NMovingMacroControlsTest : public NPluginTest
{
public:
    void SetUp() override
    {
        NPluginTest::SetUp();
        Make();
    }
    // A fresh plug-in whose control 0 smooths over 2400 samples for the whole
    // range, so the per-part work runs and a move spans several blocks.
    void Make()
    {
        owned = std::make_unique<NMacroTestPlugin>();
        NMacroTestPlugin& p = *owned;
        p.modulatorCount = 1;
        p.midiControllerCount = 1;
        p.InitializePlugin();
        p.sampleRate = 48000.0;
        p.Setup();
        NMultiParameter& mp = Mp(0);
        p.AddTarget(mp, 0);
        *mp.Speed.value.value = 0.05;
        *mp.Speed.processing = 0.05;
        p.Setup();
        Blocks(2, 512);
    }
    NMultiParameter& Mp(int i) { return *owned->multiParameters[i]; }
    void Blocks(int count, int n)
    {
        left.assign(size_t(n), 0.0f);
        right.assign(size_t(n), 0.0f);
        float* io[2] = {left.data(), right.data()};
        NMIDIState state;
        for (int k = 0; k < count; ++k)
            owned->Full_Process(io, io, n, state);
    }
    // Control visits of the per-part work over count blocks.
    int64_t VisitsOver(int count, int n)
    {
        int64_t const before = owned->multiParameterVisits;
        Blocks(count, n);
        return owned->multiParameterVisits - before;
    }

    std::unique_ptr<NMacroTestPlugin> owned;
    std::vector<float> left, right;
};

TEST_F(NMovingMacroControlsTest, AtRestTheSetIsEmptyAndBlocksVisitNoControl)
{
    NMacroTestPlugin& plugin = *owned;
    ASSERT_TRUE(plugin.anyMultiParameterProcessing.load()) << "the per-part work runs";
    EXPECT_EQ(plugin.movingMultiParameters.GetSize(), plugin.multiParameters.GetCount());
    EXPECT_EQ(plugin.movingMultiParameters.GetMarkedCount(), 0);
    EXPECT_EQ(VisitsOver(10, 512), 0);
    EXPECT_DOUBLE_EQ(plugin.Target(0), 0.0);
}

// Each writer of a control's value marks it; the blocks step it to its new
// value (at once or smoothed) and drop it from the set once it arrived.
TEST_F(NMovingMacroControlsTest, EveryWriterMarksTheControlUntilItArrives)
{
    using Write = std::function<void(NMovingMacroControlsTest&, NMultiParameter&)>;
    struct Case
    {
        char const* name;
        Write write;
        // Whether the write leaves the smoothing to the blocks (else the
        // control jumps to its value and the next part finds it at rest).
        bool smooths;
        // Whether the control is marked before the block (host points are
        // applied inside it).
        bool markedBefore;
    };
    Case const cases[] = {
        {"host automation in a block",
         [](NMovingMacroControlsTest& t, NMultiParameter& mp) {
             int const index = t.owned->GetParameterIndex(mp.value);
             ASSERT_GE(index, 0);
             t.owned->ProcessHostAutomationRequest(0, index, 1.0);
         },
         true, false},
        {"learnt MIDI controller",
         [](NMovingMacroControlsTest& t, NMultiParameter& mp) {
             NMIDIControllers* learnt = t.owned->GetMIDIControllers();
             ASSERT_NE(learnt, nullptr);
             ASSERT_TRUE(learnt->Learn({0, 20, t.owned->GetParameterIndex(mp.value)}));
             t.owned->ProcessMIDIController(0, 0.0, 0, 20, 1.0);
         },
         true, false},
        {"editor on the main thread",
         [](NMovingMacroControlsTest&, NMultiParameter& mp) {
             mp.value.SetParameterEdited(1.0);
             mp.value.NotifyChanged(1, 1, 0);
         },
         true, true},
        {"modulator",
         [](NMovingMacroControlsTest& t, NMultiParameter&) {
             NAudioPlugin::NLFO& lfo = *t.owned->LFOs()[0];
             auto* target = new NAudioPlugin::NLFOParameter(t.owned.get());
             target->ParameterName = NStringT<60>("Param 1");
             target->UpdateParameterAssociation();
             // A modulator at its top for the whole range: the value 1.
             *target->Value.value.value = 1.0;
             *target->MaxValue.value.value = 1.0;
             lfo.items.Add(target);
             lfo.PrepareParameters();
             lfo.Process(nullptr, 0, 2);
             lfo.items.Clear();
             lfo.PrepareParameters();
         },
         true, true},
        {"state load",
         [](NMovingMacroControlsTest& t, NMultiParameter& mp) {
             NMacroTestPlugin::Edit(mp, 1.0);
             t.Blocks(10, 512);
             NXmlItem saved;
             {
                 NXmlStore store(&saved, NXmlStore::kStoring);
                 t.owned->PerformStoreAndUpdate(store, 0, 0);
             }
             NMacroTestPlugin::Edit(mp, 0.0);
             t.Blocks(10, 512);
             ASSERT_DOUBLE_EQ(t.owned->Target(0), 0.0);
             ASSERT_EQ(t.owned->movingMultiParameters.GetMarkedCount(), 0);
             NXmlStore store(&saved, 0);
             t.owned->PerformStoreAndUpdate(store, 0, 0);
         },
         false, true},
    };
    for (Case const& c : cases)
    {
        Make();
        NMacroTestPlugin& plugin = *owned;
        NMultiParameter& mp = Mp(0);
        ASSERT_EQ(plugin.movingMultiParameters.GetMarkedCount(), 0) << c.name;
        c.write(*this, mp);
        if (c.markedBefore)
        {
            EXPECT_TRUE(plugin.movingMultiParameters.IsMarked(0)) << c.name;
        }
        EXPECT_GT(VisitsOver(1, 512), 0) << c.name << ": processed in the block";
        if (c.smooths)
        {
            EXPECT_GT(plugin.Target(0), 0.0) << c.name;
            EXPECT_LT(plugin.Target(0), 1.0) << c.name;
            EXPECT_TRUE(plugin.movingMultiParameters.IsMarked(0)) << c.name << ": still moving";
            Blocks(5, 512);
        }
        EXPECT_DOUBLE_EQ(plugin.Target(0), 1.0) << c.name << ": arrived";
        Blocks(1, 512);
        EXPECT_FALSE(plugin.movingMultiParameters.IsMarked(0)) << c.name << ": dropped once at rest";
        EXPECT_EQ(plugin.movingMultiParameters.GetMarkedCount(), 0) << c.name;
        EXPECT_EQ(VisitsOver(3, 512), 0) << c.name;
    }
}

// A control moved by another control's work comes later in the order and is
// stepped in the same part, as a pass over every control would.
TEST_F(NMovingMacroControlsTest, AControlMarkedByAnEarlierOneIsSteppedInTheSamePart)
{
    NMacroTestPlugin& plugin = *owned;
    NMultiParameter& driver = Mp(0);
    NMultiParameter& driven = Mp(1);
    plugin.AddNamedTarget(driver, "Param 2");
    plugin.AddTarget(driven, 1);
    *driven.Speed.value.value = 0.05;
    *driven.Speed.processing = 0.05;
    plugin.Setup();
    Blocks(4, 512);
    ASSERT_EQ(plugin.movingMultiParameters.GetMarkedCount(), 0);
    ASSERT_DOUBLE_EQ(plugin.Target(1), 0.0);
    NMacroTestPlugin::Edit(driver, 1.0);
    EXPECT_FALSE(plugin.movingMultiParameters.IsMarked(1)) << "the driver has not moved it yet";
    Blocks(1, 32);
    EXPECT_GT(plugin.Target(1), 0.0) << "stepped in the part that moved it";
    Blocks(30, 512);
    EXPECT_DOUBLE_EQ(plugin.Target(0), 1.0);
    EXPECT_DOUBLE_EQ(plugin.Target(1), 1.0);
    EXPECT_EQ(plugin.movingMultiParameters.GetMarkedCount(), 0);
}

// 200 blocks with controls moved between them allocate nothing.
TEST_F(NMovingMacroControlsTest, BlocksWithControlsMovedBetweenThemAllocateNothing)
{
    NMacroTestPlugin& plugin = *owned;
    plugin.AddTarget(Mp(1), 1);
    plugin.AddTarget(Mp(2), 2);
    plugin.Setup();
    Blocks(2, 256);
    zntest::AllocationScope scope;
    for (int k = 0; k < 200; ++k)
    {
        NMacroTestPlugin::Edit(Mp(k % 3), (k % 7) / 6.0);
        Blocks(1, 256);
    }
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_GT(plugin.multiParameterVisits, 0);
}
} // namespace
