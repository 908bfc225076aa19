#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "tests/plugin/modular/NModularTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
class NModularDeferredSetupTest : public NPluginTest
{
};

// A module kind with a line of its own: a set-up sizes it silent, a release
// frees it, and every block leaves its input in it.
class NLineModule : public NAudioPlugin
{
public:
    NLineModule() { SetBasic(true); }
    ~NLineModule() override { Clear(); }
    void SetupBasicPlugin() override
    {
        NAudioPlugin::SetupBasicPlugin();
        line.assign(size_t(4096), 0.0f);
    }
    void ReleaseAudioStorage() override
    {
        std::vector<float>().swap(line);
        NAudioPlugin::ReleaseAudioStorage();
    }
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        for (int i = 0; i < n; ++i)
        {
            out[0][i] = out[1][i] = line[size_t(i)];
            line[size_t(i)] = in[0][i];
        }
    }
    std::vector<float> line;
};

NAudioPlugin& NLineFactory(NPluginCreateParams&)
{
    return *new NLineModule();
}

void AddLineKind(NAudioPluginModular& grid)
{
    grid.Descriptors.push_back(std::make_unique<NPluginDescriptor>(NStringT<60>("Line"), NStringT<60>(), NStringT<60>(),
                                                                   NStringT<60>("Test"), NLineFactory, 1, 1, false));
}

NLineModule& LineOf(NAudioPluginModular::NModularSubPlugin* cell)
{
    return *static_cast<NLineModule*>(cell->Plugin);
}

// Whether a module holds audio storage: its pipeline or its line.
bool HoldsStorage(NLineModule& m)
{
    return m.PipelineFitsBuses() || !m.line.empty();
}

bool Silent(NLineModule& m)
{
    return std::all_of(m.line.begin(), m.line.end(), [](float v) { return v == 0.0f; });
}

void Switch(NTestGrid& grid, NAudioPluginModular::NModularSubPlugin* cell, bool on)
{
    cell->EnabledParameter.SetParameterEdited(on ? 1.0 : 0.0);
    grid.ProcessGridAndUpdate();
}

int64_t AllocationsOfBlocks(NTestGrid& grid, int blocks, float level)
{
    NTestBuses in(1, 256), out(1, 256);
    for (auto& c : in.data)
        std::fill(c.begin(), c.end(), level);
    zntest::AllocationScope scope;
    for (int b = 0; b < blocks; ++b)
        grid.ProcessBasicPlugin(in.Get(), out.Get(), 256);
    return scope.Count();
}

std::unique_ptr<NTestGrid> MakeLineGrid()
{
    auto grid = MakeTestGrid();
    AddLineKind(*grid);
    return grid;
}
} // namespace

// A module no audio path reaches takes no storage at its set-up; the rebuild
// that enables it sets it up before any block reaches it, the one that takes
// it out frees it, and it comes back from a fresh set-up.
TEST_F(NModularDeferredSetupTest, EnablingReservesBeforeTheBlocksAndDisablingReleases)
{
    auto grid = MakeLineGrid();
    auto* on = grid->Put(0, 0, "Line");
    auto* off = grid->Put(1, 0, "Line");
    off->EnabledParameter.SetParameterEdited(0.0);
    grid->Start(256);
    EXPECT_FALSE(LineOf(on).IsSetupDeferred());
    EXPECT_TRUE(HoldsStorage(LineOf(on)));
    EXPECT_TRUE(LineOf(off).IsSetupDeferred());
    EXPECT_FALSE(HoldsStorage(LineOf(off)));

    Switch(*grid, off, true);
    EXPECT_FALSE(LineOf(off).IsSetupDeferred());
    EXPECT_TRUE(HoldsStorage(LineOf(off)));
    EXPECT_EQ(AllocationsOfBlocks(*grid, 40, 0.5f), 0) << "the rebuild reserved what the blocks need";
    EXPECT_FALSE(Silent(LineOf(off))) << "the blocks reached the enabled module";

    Switch(*grid, off, false);
    EXPECT_TRUE(LineOf(off).IsSetupDeferred());
    EXPECT_FALSE(HoldsStorage(LineOf(off)));
    EXPECT_TRUE(HoldsStorage(LineOf(on))) << "the enabled module keeps its storage";
    EXPECT_EQ(AllocationsOfBlocks(*grid, 4, 0.5f), 0);

    Switch(*grid, off, true);
    EXPECT_TRUE(HoldsStorage(LineOf(off)));
    EXPECT_TRUE(Silent(LineOf(off))) << "a re-enabled module starts without its old tail";
}

// Whatever asks a module no audio path reaches for a set-up, the set-up stays
// left out, and the module's settings still arrive.
TEST_F(NModularDeferredSetupTest, SetUpsOfAnUnreachableModuleStayDeferred)
{
    struct Case
    {
        char const* name;
        std::function<void(NTestGrid&, NLineModule&)> request;
    };
    Case const cases[] = {
        {"its own set-up", [](NTestGrid&, NLineModule& d) { d.Setup(); }},
        {"panic", [](NTestGrid&, NLineModule& d) { d.Panic(); }},
        {"oversampling change",
         [](NTestGrid&, NLineModule& d) {
             d.SetOversamplingFactor(2);
             d.SetupAndUpdateLatency();
         }},
        {"state load",
         [](NTestGrid&, NLineModule& d) {
             NXmlItem item;
             NXmlStore save(&item, NXmlStore::kStoring);
             d.PerformStoreAndUpdate(save, 1, 0);
             NXmlStore load(&item, 0u);
             d.PerformStoreAndUpdate(load, 1, 0);
         }},
        {"sample-rate change of the grid",
         [](NTestGrid& g, NLineModule&) {
             g.sampleRate = 96000.0;
             g.Setup();
         }},
        {"rebuild of the grid", [](NTestGrid& g, NLineModule&) { g.ProcessGridAndUpdate(); }},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto grid = MakeLineGrid();
        grid->Put(0, 0, "Gain");
        auto* off = grid->Put(1, 0, "Line");
        off->EnabledParameter.SetParameterEdited(0.0);
        grid->Start(256);
        c.request(*grid, LineOf(off));
        EXPECT_TRUE(LineOf(off).IsSetupDeferred());
        EXPECT_FALSE(HoldsStorage(LineOf(off)));
        EXPECT_EQ(LineOf(off).sampleRate, grid->processingSampleRate) << "the rates still reach it";
        Switch(*grid, off, true);
        EXPECT_TRUE(HoldsStorage(LineOf(off)));
        EXPECT_EQ(AllocationsOfBlocks(*grid, 8, 0.25f), 0);
    }
}

// A grid inside a disabled cell, and the modules in its enabled cells, stay
// unset until the outer cell is enabled; then the nested grid's own set-up
// sets up its modules.
TEST_F(NModularDeferredSetupTest, ANestedGridInADisabledCellStaysUnsetUntilReached)
{
    auto grid = MakeLineGrid();
    auto* outer = grid->Put(0, 0, "Grid");
    auto& nested = static_cast<NTestGrid&>(*outer->Plugin);
    AddLineKind(nested);
    auto* inner = nested.Put(0, 0, "Line");
    outer->EnabledParameter.SetParameterEdited(0.0);
    grid->Start(256);
    EXPECT_TRUE(nested.IsSetupDeferred());
    EXPECT_TRUE(nested.TempBuffers.records.empty());
    EXPECT_TRUE(LineOf(inner).IsSetupDeferred());
    EXPECT_FALSE(HoldsStorage(LineOf(inner)));

    Switch(*grid, outer, true);
    EXPECT_FALSE(nested.IsSetupDeferred());
    EXPECT_FALSE(nested.TempBuffers.records.empty());
    EXPECT_TRUE(HoldsStorage(LineOf(inner)));
    EXPECT_EQ(AllocationsOfBlocks(*grid, 8, 0.5f), 0);

    Switch(*grid, outer, false);
    EXPECT_TRUE(nested.TempBuffers.records.empty());
    EXPECT_TRUE(LineOf(inner).IsSetupDeferred());
    EXPECT_FALSE(HoldsStorage(LineOf(inner)));
}

// A module keeps a MIDI queue only while its cell takes MIDI: the rebuild that
// turns the input on sizes the queue, so the note-offs the cell queues in a
// block land without allocating; the grid's own queue, fed by the host, stays.
TEST_F(NModularDeferredSetupTest, AModuleQueuesMIDIOnlyWhileItsCellTakesIt)
{
    size_t const full = size_t(NMIDIQueue::kOrdinaryLimit + NMIDIQueue::kNoteOffReserve) * sizeof(NMIDIQueue::Event);
    auto grid = MakeLineGrid();
    auto* cell = grid->Put(0, 0, "Line");
    grid->Start(256);
    NAudioPlugin& module = *cell->Plugin;
    EXPECT_EQ(grid->midiQueue.GetStorageBytes(), full);
    EXPECT_EQ(module.midiQueue.GetStorageBytes(), 0u);

    cell->EnableMIDIInput = true;
    cell->TNoteOff = true;
    grid->ProcessGridAndUpdate();
    EXPECT_EQ(module.midiQueue.GetStorageBytes(), full);
    NMIDINoteParams off;
    off.noteOn = false;
    off.key = 64;
    off.velocity = 0.5;
    off.channel = 0;
    {
        zntest::AllocationScope scope;
        EXPECT_FALSE(cell->ProcessNote(off, 0));
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_EQ(AllocationsOfBlocks(*grid, 20, 0.5f), 0);
    ASSERT_EQ(module.midiQueue.GetCount(), 1) << "the note-off waits a second, past these blocks";
    EXPECT_EQ(module.midiQueue[0].bytes[0], 0x80);

    cell->EnableMIDIInput = false;
    grid->ProcessGridAndUpdate();
    grid->Start(256);
    EXPECT_EQ(module.midiQueue.GetStorageBytes(), 0u) << "the next set-up keeps no queue";
    EXPECT_EQ(grid->midiQueue.GetStorageBytes(), full);
}
