/*
 * Tests the cells of the modular grid: how a cell derives its line masks, which notes and
 * controllers it lets through, and how it handles names, banks, undo steps and tear-down. The
 * fixture swaps the MIDI hooks for lambdas that log to file-level lists and read a clock the test
 * sets by hand, so timing is exact. Tests place modules with Put and then call the cell directly
 * or work through the grid. The bank test also links the grid under an owner plug-in whose macro
 * controls the cell applies again.
 */
#include <cmath>

#include "base/core/NRandT.h"
#include "tests/plugin/core/NGainTestPlugin.h"
#include "tests/plugin/modular/NModularTestSupport.h"

namespace
{
struct Played
{
    bool noteOn;
    double velocity;
    int key;
};
// The lists and the clock live at file level so that the hook lambdas can reach them without a
// capture.
std::vector<Played> played;
std::vector<std::pair<int, std::vector<int>>> scheduled;
int64_t nowMs = 0;

class NModularCellTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        // The lists outlast the fixture object, so entries from an earlier test have to be dropped
        // first.
        played.clear();
        scheduled.clear();
        NModularMIDIHooks::PerformNote = [](NAudioPlugin&, NMIDINoteParams const& n) {
            played.push_back({n.noteOn, n.velocity, n.key});
        };
        // The four bytes are copied into a vector because the hook receives them only as a
        // pointer.
        NModularMIDIHooks::ScheduleMIDIEvent = [](NAudioPlugin&, int offset, uint8_t const b[4]) {
            scheduled.push_back({offset, {b[0], b[1], b[2], b[3]}});
        };
        NModularMIDIHooks::NowMilliseconds = [] { return nowMs; };
    }
    void TearDown() override
    {
        // The original hooks return before the base TearDown runs the event queue, so events left
        // over from a test do not write to the logs.
        NModularMIDIHooks::PerformNote = perform;
        NModularMIDIHooks::ScheduleMIDIEvent = schedule;
        NModularMIDIHooks::NowMilliseconds = clock;
        NPluginTest::TearDown();
    }
    // These initialisers run when the fixture is constructed, before SetUp replaces the hooks, and
    // so hold the originals.
    decltype(NModularMIDIHooks::PerformNote) perform = NModularMIDIHooks::PerformNote;
    decltype(NModularMIDIHooks::ScheduleMIDIEvent) schedule = NModularMIDIHooks::ScheduleMIDIEvent;
    decltype(NModularMIDIHooks::NowMilliseconds) clock = NModularMIDIHooks::NowMilliseconds;
};

NMIDINoteParams Note(bool on, int key, double velocity)
{
    NMIDINoteParams n;
    n.noteOn = on;
    n.key = int8_t(key);
    n.velocity = velocity;
    n.channel = 0;
    return n;
}

TEST_F(NModularCellTest, InitializeDerivesMasksAndIndexes)
{
    struct Case
    {
        char const* name;
        char const* kind;
        int column;
        uint64_t maskIn;
        std::vector<int> inputIndex;
        uint64_t expectedIn;
        uint64_t expectedOut;
        std::vector<int> expectedInputs;
        std::vector<int> expectedOutputs;
    };
    // Mask 0x16 has bits 1, 2 and 4 set, which become the three inputs of "Mix". For input 1, -1
    // repeats the line of input 0 and adds no bit, while -2 selects the cell's own column and adds
    // bit 3. For input 0, -1 is the own column, as "Split" shows. In column 5 of a six-column grid
    // its second output wraps to column 0.
    Case const cases[] = {
        {"variable inputs from the mask", "Mix", 0, (1u << 1) | (1u << 2) | (1u << 4), {}, 0x16, 0x1, {1, 2, 4}, {0}},
        {"input 1 follows input 0", "Sum", 3, 0, {5, -1}, 1u << 5, 1u << 3, {5, -1}, {3}},
        {"input 1 on the own column", "Sum", 3, 0, {5, -2}, (1u << 5) | (1u << 3), 1u << 3, {5, -2}, {3}},
        {"outputs wrap to column 0", "Split", 5, 0, {}, 1u << 5, (1u << 5) | 1u, {-1}, {5, 0}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto grid = MakeTestGrid(6);
        auto* cell = grid->Put(c.column, 0, c.kind);
        cell->MaskIn = c.maskIn;
        for (size_t i = 0; i < c.inputIndex.size(); ++i)
            cell->InputIndex[i] = c.inputIndex[i];
        cell->Initialize(c.column);
        // Initialize writes MaskIn as well as reading it: the "Sum" rows go in with 0 and come out
        // with the mask of their input lines.
        EXPECT_EQ(cell->MaskIn, c.expectedIn);
        EXPECT_EQ(cell->MaskOut, c.expectedOut);
        EXPECT_EQ(cell->InputCount, int(c.expectedInputs.size()));
        for (size_t i = 0; i < c.expectedInputs.size(); ++i)
            EXPECT_EQ(cell->InputIndex[i], c.expectedInputs[i]);
        for (size_t o = 0; o < c.expectedOutputs.size(); ++o)
            EXPECT_EQ(cell->OutputIndex[o], c.expectedOutputs[o]);
        EXPECT_EQ(cell->Plugin->outputBusCount, int(c.expectedOutputs.size()));
    }
}

TEST_F(NModularCellTest, NoteOffTriggersTakeTheirVelocityFromTheHeldLength)
{
    struct Case
    {
        double incPerSec;
        int64_t heldMs;
        double velocity;
    };
    // A falling velocity starts at 1: 1 - 0.1 * 2 s = 0.8. A rising one starts at 0: 0.2 * 1 s =
    // 0.2, and 0.5 * 3 s = 1.5 is limited to 1.
    Case const cases[] = {{-0.1, 2000, 0.8}, {0.5, 3000, 1.0}, {0.2, 1000, 0.2}};
    for (Case const& c : cases)
    {
        played.clear();
        scheduled.clear();
        auto grid = MakeTestGrid();
        auto* cell = grid->Put(0, 0, "Gain");
        // The rate is needed to turn the length of the triggered note into a sample offset; 48000
        // samples below are one second.
        cell->Plugin->processingSampleRate = 48000.0;
        cell->TNoteOff = true;
        cell->TVOBy = NAudioPluginModular::Length;
        cell->TVOIncPerSec = c.incPerSec;
        // The clock is set before the note-on, which fixes the start of the held length; the
        // note-off then reads it heldMs later.
        nowMs = 10000;
        NMIDINoteParams on = Note(true, 64, 0.9);
        EXPECT_TRUE(cell->ProcessNote(on, 0));
        nowMs += c.heldMs;
        NMIDINoteParams off = Note(false, 64, 0.0);
        EXPECT_FALSE(cell->ProcessNote(off, 0)) << "the note-off itself does not reach the module";
        ASSERT_EQ(played.size(), 1u);
        EXPECT_TRUE(played[0].noteOn);
        EXPECT_NEAR(played[0].velocity, c.velocity, 1e-12);
        ASSERT_EQ(scheduled.size(), 1u);
        EXPECT_EQ(scheduled[0].first, 48000);
        // The triggered note gets its own note-off: status 0x80 on the first channel, the same
        // key, and the velocity scaled to 127, so 0.8 gives 101.6 and is rounded to 102.
        EXPECT_EQ(scheduled[0].second, (std::vector<int>{0x80, 64, int(std::lrint(c.velocity * 127)), 1}));
    }
}

TEST_F(NModularCellTest, ControllerTriggersOnlyOnAChangeOfSide)
{
    auto grid = MakeTestGrid();
    auto* cell = grid->Put(0, 0, "Gain");
    cell->TCCOn = true;
    // The value 0.6 crosses to the upper side and plays a note-on, 0.7 stays there and plays
    // nothing, and 0.3 crosses back and plays the note-off. The controller itself is passed on
    // each time.
    for (double v : {0.6, 0.7, 0.3})
        EXPECT_TRUE(cell->ProcessMIDIController(0, 0.0, 0, 66, v));
    EXPECT_TRUE(cell->ProcessMIDIController(0, 0.0, 0, 12, 0.9)) << "another controller";
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(played[0].noteOn);
    EXPECT_FALSE(played[1].noteOn);
    EXPECT_EQ(played[0].key, 60);
}

TEST_F(NModularCellTest, ProbabilityDrawsFromTheFortyEightBitGenerator)
{
    auto grid = MakeTestGrid();
    auto* cell = grid->Put(0, 0, "Gain");
    // The generator is global and may have been used by earlier tests, so it is seeded here to
    // make the draws repeatable.
    auto& rng = NRandT<NRandBase, unsigned int>::Global;
    rng.SetSeed(0x1234ABCDull);
    for (int i = 0; i < 5; ++i)
    {
        NMIDINoteParams n = Note(true, 60, 1.0);
        EXPECT_TRUE(cell->ProcessNote(n, 0));
    }
    EXPECT_EQ(rng.GetState(), 0x1234ABCDull) << "probability 1 draws nothing";

    cell->TProbability = 0.5;
    uint64_t state = 0x1234ABCDull;
    int passed = 0;
    for (int i = 0; i < 64; ++i)
    {
        // Recomputes the generator beside the cell, one step per note. If the cell drew twice or
        // skipped a draw for one note, the two sequences would part and the later comparisons
        // would fail.
        state = (state * 25214903917ull + 11ull) & ((1ull << 48) - 1);
        uint32_t u = uint32_t(state >> 16);
        // The scale below is 1 / (2^32 - 1), so the largest draw would come out as 1; mapping it
        // to 0 keeps the result under 1.
        if (u == 4294967295u)
            u = 0;
        bool const expected = double(u) * 2.3283064370807974e-10 <= 0.5;
        // Note-ons and note-offs alternate because both have to draw.
        NMIDINoteParams n = Note(i % 2 == 0, 60, 1.0);
        bool const got = cell->ProcessNote(n, 0);
        EXPECT_EQ(got, expected) << i;
        passed += got ? 1 : 0;
    }
    // Wide bounds that only rule out a result that is nearly always the same, which the comparison
    // per note would not reveal by itself.
    EXPECT_GT(passed, 10);
    EXPECT_LT(passed, 54);
}

TEST_F(NModularCellTest, UniqueNamesFillTheLowestGap)
{
    auto grid = MakeTestGrid();
    auto* a = grid->Put(0, 0, "Gain");
    auto* b = grid->Put(1, 0, "Gain");
    a->FullName = "Delay 1";
    b->FullName = "Delay 3";
    // The numbers 1 and 3 are taken, so 2 fills the gap. Next, "delay 1" in lower case still
    // blocks 1. Last, "Other 2" has a different base name and blocks nothing, so 1 is free again.
    EXPECT_EQ(NTestText(grid->GetUniqueSubPluginFullName("Delay")), "Delay 2");
    a->FullName = "delay 1";
    b->FullName = "Other";
    EXPECT_EQ(NTestText(grid->GetUniqueSubPluginFullName("Delay")), "Delay 2");
    a->FullName = "Other 2";
    EXPECT_EQ(NTestText(grid->GetUniqueSubPluginFullName("Delay")), "Delay 1");

    auto fresh = MakeTestGrid();
    fresh->Put(0, 0, "Gain");
    // Placing a module on an occupied cell replaces the first one, and the name "Gain 1" must be
    // free again by then.
    auto* replacement = fresh->Put(0, 0, "Gain");
    EXPECT_EQ(NTestText(replacement->FullName), "Gain 1") << "the replaced module is gone before naming";
    EXPECT_EQ(fresh->SubPlugins.size(), 1u);
    // The lookup ignores case, and an unknown name throws instead of returning null.
    EXPECT_EQ(fresh->GetPluginByID("GAIN 1"), replacement);
    EXPECT_THROW(fresh->GetPluginByID("Gain 2"), NException);
}

TEST_F(NModularCellTest, LoadErrorsAreSeparatedByAnEmptyLineUnderTheFirstCaption)
{
    auto grid = MakeTestGrid();
    grid->AddLoadErrorMessage("A", "First");
    grid->AddLoadErrorMessage("B", "Second");
    // Each text is appended after an empty line, while the caption is set once and the second one
    // is dropped.
    EXPECT_EQ(NTestText(grid->shared->loadErrorText), "A\n\nB");
    EXPECT_EQ(NTestText(grid->shared->loadErrorCaption), "First");
}

// Fault: an exception from a module's tear-down ended the program.
TEST_F(NModularCellTest, AFailingModuleTearDownIsReportedAndTheRestGoesOn)
{
    // The recorder has to exist before the tear-down starts, since it collects the reports made
    // during it.
    NReportRecorder recorder;
    auto grid = MakeTestGrid();
    // The failing modules stand on both sides of a normal one. Two reports and an empty list show
    // that the loop went on after each exception.
    grid->Module(grid->Put(0, 0, "Gain")).failDestroy = true;
    grid->Put(1, 0, "Tag");
    grid->Module(grid->Put(2, 0, "Gain")).failDestroy = true;
    EXPECT_NO_THROW(grid->DestroyPlugin());
    EXPECT_TRUE(grid->SubPlugins.empty());
    std::string const report = "SYSTEM EXCEPTION! NAudioPluginWithFX::NSubPlugin::~NSubPlugin";
    EXPECT_EQ(recorder.reports, (std::vector<std::string>{report, report}));
}

TEST_F(NModularCellTest, BankRangeNeverEmpties)
{
    auto grid = MakeTestGrid();
    auto* cell = grid->Put(0, 0, "Gain");
    cell->UpdateBanks(1);
    EXPECT_EQ(cell->BankParameter.value.maximum, 1);
    EXPECT_EQ(cell->CurrentBank, 0);
    cell->BankCount = 5;
    cell->CurrentBank = 9;
    // Five banks are numbered 0 to 4, so the maximum becomes 4, the current bank drops from 9 to
    // 4, and the bank list grows to the count.
    cell->UpdateBanks(1);
    EXPECT_EQ(cell->BankParameter.value.maximum, 4);
    EXPECT_EQ(cell->CurrentBank, 4);
    EXPECT_EQ(cell->Banks.size(), 5u);
}
} // namespace

namespace
{
TEST_F(NModularCellTest, UserPlacementsTakeOneUndoStepEachUnlessNested)
{
    auto grid = MakeTestGrid();
    grid->Start();
    int const before = grid->GetUndoStepCount();
    grid->PutPlugin(NVector2DT<int>(0, 0), grid->Kind("Gain"), 1);
    EXPECT_EQ(grid->GetUndoStepCount(), before + 1);
    EXPECT_EQ(grid->GetProcessorCount(), 1) << "a user placement compiles at once";
    // The guard is a counter, so outer steps can nest; each increment needs its decrement, or
    // later placements would add no undo step.
    ++grid->undoStoreGuard;
    grid->PutPlugin(NVector2DT<int>(1, 0), grid->Kind("Tag"), 1);
    grid->PutPlugin(NVector2DT<int>(2, 0), grid->Kind("Tag"), 1);
    --grid->undoStoreGuard;
    EXPECT_EQ(grid->GetUndoStepCount(), before + 1) << "inside an outer step no snapshot is added";
    // The guard holds back only the snapshots: both modules are compiled along with the first.
    EXPECT_EQ(grid->GetProcessorCount(), 3);
    // This counter has to return to zero, which shows that each placement closed what it opened.
    EXPECT_EQ(grid->automationInProgress.load(), 0);
}
} // namespace


namespace
{
// After a bank load the listed macro controls of the plug-in BankUpdateLevel
// levels up are applied again; numbers that name no control, and controls
// that drive other controls, are skipped.
TEST_F(NModularCellTest, BankLoadAppliesTheListedMacroControlsAgain)
{
    // The owner is declared before the grid that will point to it, so it is destroyed later.
    NGainTestPlugin owner;
    // The count is set first because InitializePlugin creates the controls from it.
    owner.multiParameterCount = 3;
    owner.InitializePlugin();
    ASSERT_EQ(owner.multiParameters.GetCount(), 3);
    for (int k = 0; k < 3; ++k)
    {
        // Control k + 1 sets "Gain" to (k + 1) / 10 whatever its value.
        auto* item = new NMultiParameterItem(&owner);
        item->ParameterName = NStringT<60>("Gain");
        // The item finds its target by name, so the association is updated after the name is set.
        item->UpdateParameterAssociation();
        *item->Value.value.value = 0.1 * (k + 1);
        *item->MaxValue.value.value = 0.1 * (k + 1);
        owner.multiParameters[k]->items.Add(item);
        owner.multiParameters[k]->PrepareParameters();
    }
    auto grid = MakeTestGrid();
    NTestSetParent(*grid, &owner);
    auto* cell = grid->Put(0, 0, "Gain");
    struct Case
    {
        char const* list;
        int level;
        bool thirdControlsMPs;
        double gain;
    };
    // Numbers in the list start at 1 and may have spaces around them. In "2,x,7" only 2 names a
    // control, giving 0.2. In "1,3" the third control drives others and is skipped; otherwise it
    // would overwrite 0.1 with 0.3. Level 9 goes past the top and stops at the owner, while level
    // 0 does not reach it, so the gain stays at 0.5.
    Case const cases[] = {
        {"2,x,7", 1, false, 0.2},
        {" 3 , 0,-1", 1, false, 0.3},
        {"1,3", 1, true, 0.1},
        {"2", 9, false, 0.2},
        {"2", 0, false, 0.5},
        {"", 1, false, 0.5},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.list);
        // Puts back a value that no control writes, so that a row that applies nothing is told
        // apart from one that repeats the result of the row before.
        owner.gain.SetParameterEdited(0.5);
        owner.multiParameters[2]->ControlsMPs = c.thirdControlsMPs;
        cell->BankUpdateMP = NStringT<60>(c.list);
        cell->BankUpdateLevel = c.level;
        cell->LoadBank();
        EXPECT_NEAR(owner.gain.GetEdited(), c.gain, 1e-9);
    }
    // The grid goes while the owner its parent link refers to is still intact.
    grid.reset();
}
} // namespace

namespace
{
// Several listeners write to one shared log, which therefore records the order of delivery across
// plug-ins. The log is held by reference and must outlive them.
struct NOrderListener : NEventTarget
{
    NOrderListener(std::vector<std::string>& log_, char const* name_) : log(log_), name(name_) {}
    ~NOrderListener() override { Clear(); }
    void On(NOnNotifyParams&) { log.push_back(name); }
    std::vector<std::string>& log;
    std::string name;
};

// A forced rebuild of the grid's parameter set rebuilds each module's set
// first, then the grid's own, which lists the modules' parameters.
TEST_F(NModularCellTest, RecursiveParameterSetRebuildTakesTheModulesFirst)
{
    auto grid = MakeTestGrid();
    auto* a = grid->Put(0, 0, "Gain");
    auto* b = grid->Put(1, 0, "Tag");
    std::vector<std::string> log;
    NOrderListener onA(log, "Gain 1"), onB(log, "Tag 1"), onGrid(log, "grid");
    a->Plugin->OnParameterSetChange.Add(&onA, &NOrderListener::On);
    b->Plugin->OnParameterSetChange.Add(&onB, &NOrderListener::On);
    grid->OnParameterSetChange.Add(&onGrid, &NOrderListener::On);
    grid->UpdateParameterSetRecursive();
    // No ExecuteEvents call comes before this check, so the notifications must have arrived by the
    // time the rebuild returns.
    EXPECT_EQ(log, (std::vector<std::string>{"Gain 1", "Tag 1", "grid"}));
    // The grid lists a module's parameter under the module's name. That entry can only be current
    // if the module's set was rebuilt before the grid's.
    EXPECT_GE(grid->GetParameterByIDIfExists(NStringT<60>("Gain 1 - Gain")), 0);
}
} // namespace
