/*
 * Runs single voices through a grid by hand, in the order allocate, create, process, release,
 * destroy. The grid states how much memory a voice needs and then builds its record in the memory
 * it is given. A record belongs to the grid structure it was built for, so after another compile a
 * new one is needed.
 */
#include <thread>

#include "tests/plugin/modular/NModularTestSupport.h"

namespace
{
class NModularVoiceTest : public NPluginTest
{
};

// Voice record memory of the size the grid asks for.
struct VoiceMemory
{
    // With nullptr, AllocateVoice is used just for the size in bytes. Dividing by 8 and adding 1
    // gives enough 64-bit words, for example 13 words, or 104 bytes, for a size of 100.
    explicit VoiceMemory(NAudioPluginModular& grid) : bytes(size_t(grid.AllocateVoice(nullptr)) / 8 + 1)
    {
        grid.AllocateVoice(Record());
    }
    // The vector frees only raw words, so the record built inside it is destroyed by hand first.
    ~VoiceMemory() { Record()->~NVoiceData(); }
    NVoiceData* Record() { return reinterpret_cast<NVoiceData*>(bytes.data()); }
    std::vector<uint64_t> bytes;
};

TEST_F(NModularVoiceTest, ARecordFromBeforeACompileIsIgnored)
{
    auto grid = MakeTestGrid();
    auto* cell = grid->Put(0, 0, "Gain");
    grid->Start();
    VoiceMemory voice(*grid);
    NVoiceInfo info;
    info.note = 60;
    EXPECT_EQ(grid->CreateVoice(info, voice.Record()), 1);
    // Compiles the grid again with the same module in place; from here on the old record is
    // refused.
    grid->ProcessGrid(0);
    EXPECT_EQ(grid->CreateVoice(info, voice.Record()), 0);
    grid->ReleaseVoice(info, voice.Record());
    EXPECT_EQ(grid->Module(cell).released, 0);
    NTestBuses in(1, 16), out(1, 16);
    out.data[0][0] = 42.0f;
    EXPECT_EQ(grid->ProcessVoice(info, voice.Record(), in.Get(), out.Get(), 16, 1), 3);
    EXPECT_EQ(out.data[0][0], 42.0f) << "a stale record writes nothing";

    VoiceMemory fresh(*grid);
    EXPECT_EQ(grid->CreateVoice(info, fresh.Record()), 1);
    in.data[0][0] = 0.25f;
    EXPECT_EQ(grid->ProcessVoice(info, fresh.Record(), in.Get(), out.Get(), 16, 1), 0);
    EXPECT_FLOAT_EQ(out.data[0][0], 0.25f);
    grid->ReleaseVoice(info, fresh.Record());
    EXPECT_EQ(grid->Module(cell).released, 1);
}

TEST_F(NModularVoiceTest, ChannelAndKeyRangeDecideWhichModulesTakeAVoice)
{
    auto grid = MakeTestGrid();
    auto* cell = grid->Put(0, 0, "Gain");
    cell->MIDIChannel = 3;
    cell->NoteMin = 60;
    cell->NoteMax = 72;
    grid->Start();
    struct Case
    {
        int channel, note;
        bool taken;
    };
    // MIDIChannel counts from 1 and the voice's channel from 0, so 3 accepts voice channel 2. Both
    // ends of the key range belong to it: 60 and 72 pass, 59 and 73 do not.
    Case const cases[] = {{2, 60, true},  {2, 72, true},  {2, 59, false}, {2, 73, false},
                          {3, 66, false}, {0, 66, false}, {2, 66, true}};
    for (Case const& c : cases)
    {
        NVoiceInfo info;
        info.channel = c.channel;
        info.note = c.note;
        EXPECT_EQ(grid->IsVoiceEnabledForModule(0, info, nullptr), c.taken) << c.channel << " " << c.note;
    }
    *cell->Plugin->bypass.state = true;
    NVoiceInfo info;
    info.channel = 2;
    info.note = 66;
    EXPECT_FALSE(grid->IsVoiceEnabledForModule(0, info, nullptr)) << "a bypassed module takes no new voice";
}

TEST_F(NModularVoiceTest, ADecliningModulePassesItsInputThrough)
{
    auto grid = MakeTestGrid();
    auto* cell = grid->Put(0, 0, "Tag");
    grid->Module(cell).acceptVoices = false;
    grid->Start();
    VoiceMemory voice(*grid);
    NVoiceInfo info;
    EXPECT_EQ(grid->CreateVoice(info, voice.Record()), 1) << "a declining module does not fail the voice";
    NTestBuses in(1, 8), out(1, 8);
    in.data[0][2] = 0.75f;
    EXPECT_EQ(grid->ProcessVoice(info, voice.Record(), in.Get(), out.Get(), 8, 1), 0);
    EXPECT_FLOAT_EQ(out.data[0][2], 0.75f) << "no tag: the module did not run";
    grid->ReleaseVoice(info, voice.Record());
    EXPECT_EQ(grid->Module(cell).released, 0);
}

TEST_F(NModularVoiceTest, EmptyGridCopiesSharedBusesAndSilencesTheRest)
{
    auto grid = MakeTestGrid(6, 1, 2);
    grid->Start();
    VoiceMemory voice(*grid);
    NTestBuses in(1, 8), out(2, 8);
    // Filled with 9 so that the zero expected in the second bus must have been written by the
    // grid.
    for (auto& c : out.data)
        std::fill(c.begin(), c.end(), 9.0f);
    in.data[0][1] = 0.5f;
    NVoiceInfo info;
    EXPECT_EQ(grid->ProcessVoice(info, voice.Record(), in.Get(), out.Get(), 8, 0), 0);
    EXPECT_FLOAT_EQ(out.data[0][1], 0.5f);
    EXPECT_FLOAT_EQ(out.data[2][1], 0.0f);
}

// Fault: a build stopped at a module lock counted unbuilt sub-voices, which
// release and destruction then touched.
TEST_F(NModularVoiceTest, ABuildStoppedAtALockedModuleTouchesOnlyWhatItBuilt)
{
    auto grid = MakeTestGrid();
    grid->Put(0, 0, "Gain");
    auto* locked = grid->Put(0, 1, "Gain");
    grid->Module(locked).voiceBytes = 64;
    grid->Start();
    std::atomic<int> stage{0};
    // Another thread holds the module's lock during the build: stage 1 says it is taken, stage 2
    // lets it go. Stage 2 is set only after AllocateVoice returns, so a build that waited for the
    // lock would hang.
    std::thread holder([&] {
        locked->Plugin->processingLock.Enter(true, 1, false);
        stage = 1;
        while (stage.load() != 2)
            std::this_thread::yield();
        locked->Plugin->processingLock.Exit(1);
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    // A non-zero pattern, so that entries left unbuilt cannot pass for empty ones.
    std::vector<uint64_t> bytes(size_t(grid->AllocateVoice(nullptr)) / 8 + 1, 0xDEADBEEFDEADBEEFull);
    auto* record = reinterpret_cast<NAudioPluginModular::NModularVoice*>(bytes.data());
    grid->AllocateVoice(record);
    stage = 2;
    holder.join();
    // A generation one behind the grid's marks the record as stale, so CreateVoice refuses it
    // below. Of the two modules only the first was built, and BuiltCount records that for Release
    // and the destructor.
    EXPECT_EQ(record->Generation, grid->StructureGeneration.load() - 1);
    EXPECT_EQ(record->ModuleCount, 2);
    EXPECT_EQ(record->BuiltCount, 1);
    NVoiceInfo info;
    EXPECT_EQ(grid->CreateVoice(info, record), 0);
    record->Release();
    record->~NModularVoice();
}
} // namespace
