#include <algorithm>
#include <bit>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "base/events/NEventSynchronizer.h"
#include "tests/plugin/modular/NModularTestSupport.h"
#include "tests/support/NEventLockHolder.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{
class NModularGridTest : public NPluginTest
{
};

// One block of n samples through the grid: bus b of the input holds
// impulse[b] at sample 0 and level[b] everywhere else.
std::vector<float> RunBlock(NTestGrid& grid, int n, std::vector<float> const& level, std::vector<float> const& impulse,
                            int buses = 1)
{
    NTestBuses in(buses, n), out(grid.outputBusCount, n);
    for (int b = 0; b < buses; ++b)
        for (int k = 0; k < 2; ++k)
        {
            std::fill(in.data[size_t(b * 2 + k)].begin(), in.data[size_t(b * 2 + k)].end(), level[size_t(b)]);
            in.data[size_t(b * 2 + k)][0] += impulse[size_t(b)];
        }
    for (auto& c : out.data)
        std::fill(c.begin(), c.end(), 99.0f);
    grid.ProcessBasicPlugin(in.Get(), out.Get(), n);
    EXPECT_EQ(out.data[0], out.data[1]) << "both channels take the same path";
    return out.data[0];
}

struct Placement
{
    int x, y;
    char const* kind;
    int input0 = -1;
    int input1 = -1;
    bool steal0 = false;
};

struct GridCase
{
    char const* name;
    std::vector<Placement> cells;
    uint64_t outputs;   // enabled line outputs
    int buses;
    std::vector<float> level;
    std::vector<float> impulse;
    int latency;
    // Expected output: constant part, then the impulse's samples.
    float constant;
    std::vector<std::pair<int, float>> peaks;
};

TEST_F(NModularGridTest, SmallGridsGiveTheirComputedOutputAndLatency)
{
    GridCase const cases[] = {
        {"no module passes the input", {}, ~0ull, 1, {0.0f}, {1.0f}, 0, 0.0f, {{0, 1.0f}}},
        {"latency 64 beside latency 0 aligns the row",
         {{0, 0, "Late64"}, {1, 0, "Gain"}}, ~0ull, 1, {0.0f}, {1.0f}, 64, 0.0f, {{64, 2.0f}}},
        {"an untouched line is delayed with the row and counted once",
         {{1, 0, "Late64"}}, ~0ull, 1, {0.0f}, {1.0f}, 64, 0.0f, {{64, 2.0f}}},
        {"two rows with latency add up",
         {{0, 0, "Late64"}, {1, 0, "Gain"}, {0, 3, "Late64"}}, ~0ull, 1, {0.0f}, {1.0f}, 128, 0.0f, {{128, 2.0f}}},
        {"a row reads the lines from before the row (writer first)",
         {{2, 0, "Tag"}, {3, 0, "Sum", 3, 2}}, 3ull << 2, 1, {1.0f}, {0.0f}, 0, 3.5f, {}},
        {"a row reads the lines from before the row (reader first)",
         {{1, 0, "Sum", 1, 2}, {2, 0, "Tag"}}, 3ull << 1, 1, {1.0f}, {0.0f}, 0, 3.5f, {}},
        {"a stolen line stays out of the output",
         {{1, 0, "Tag"}, {0, 1, "Gain", 1, -1, true}}, ~0ull, 1, {1.0f}, {0.0f}, 0, 1.5f, {}},
        {"a module on line 4 reads the side-chain",
         {{4, 0, "Gain"}}, ~0ull, 2, {1.0f, 2.0f}, {0.0f, 0.0f}, 0, 3.0f, {}},
        {"a module on line 2 reads the main input",
         {{2, 0, "Gain"}}, ~0ull, 2, {1.0f, 2.0f}, {0.0f, 0.0f}, 0, 2.0f, {}},
        {"a generator feeds the output beside the dry input",
         {{1, 0, "Gen"}}, ~0ull, 1, {0.25f}, {0.0f}, 0, 1.25f, {}},
    };
    for (GridCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto grid = MakeTestGrid(6, c.buses, 1);
        for (int x = 0; x < 6; ++x)
            grid->LineOutputs[size_t(x)].Enabled = ((c.outputs >> x) & 1u) != 0;
        for (Placement const& p : c.cells)
        {
            auto* cell = grid->Put(p.x, p.y, p.kind);
            cell->InputIndex[0] = p.input0;
            cell->InputIndex[1] = p.input1;
            cell->InputSteal[0] = p.steal0 ? 1 : 0;
        }
        grid->Start(512);
        EXPECT_EQ(grid->GetLatency(), c.latency);
        std::vector<float> const y = RunBlock(*grid, 256, c.level, c.impulse, c.buses);
        std::vector<float> expected(y.size(), c.constant);
        for (auto const& [at, v] : c.peaks)
            expected[size_t(at)] += v;
        for (size_t i = 0; i < y.size(); ++i)
            ASSERT_NEAR(y[i], expected[i], 1e-6) << "sample " << i;
    }
}

TEST_F(NModularGridTest, AllModulesDisabledCopiesTheInputWithoutLatency)
{
    auto grid = MakeTestGrid();
    grid->Put(0, 0, "Late64")->EnabledParameter.SetParameterEdited(0.0);
    grid->Put(1, 2, "Tag")->EnabledParameter.SetParameterEdited(0.0);
    grid->Start();
    EXPECT_EQ(grid->GetLatency(), 0);
    std::vector<float> const y = RunBlock(*grid, 64, {0.0f}, {1.0f});
    EXPECT_FLOAT_EQ(y[0], 1.0f);
    EXPECT_FLOAT_EQ(y[1], 0.0f);
}

TEST_F(NModularGridTest, AModuleWhoseOutputReachesNothingIsNotRun)
{
    auto grid = MakeTestGrid();
    grid->LineOutputs[1].Enabled = false;
    auto* unheard = grid->Put(1, 0, "Gain");
    auto* heard = grid->Put(2, 0, "Tag");
    auto* overwritten = grid->Put(3, 0, "Tag");
    grid->Put(3, 1, "Gain")->InputIndex[0] = 2;
    grid->Start();
    RunBlock(*grid, 64, {1.0f}, {0.0f});
    EXPECT_EQ(grid->Module(unheard).blocks, 0);
    EXPECT_EQ(grid->Module(overwritten).blocks, 0) << "row 1 writes line 3 again without reading it";
    EXPECT_EQ(grid->Module(heard).blocks, 1);
    EXPECT_EQ(grid->GetProcessorCount(), 2);
}

TEST_F(NModularGridTest, MetersHoldPeaksAndFallAtTheirRates)
{
    auto grid = MakeTestGrid();
    grid->FXOptions |= NAudioPluginWithFX::FXOptionMeters;
    auto* cell = grid->Put(0, 0, "Gain");
    grid->Start();
    RunBlock(*grid, 64, {0.0f}, {0.5f});
    EXPECT_NEAR(cell->MeterOut.GetEdited(), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(cell->MeterOutDB.GetEdited(), 20.0 * std::log10(0.5), 1e-6);
    RunBlock(*grid, 100, {0.0f}, {0.0f});
    double const decay = cell->Plugin->GetMeterDecayFactor();
    double const fall = cell->Plugin->GetMeterFallRate();
    EXPECT_NEAR(cell->MeterOut.GetEdited(), std::sqrt(0.5) * std::pow(decay, 100.0), 1e-9);
    EXPECT_NEAR(cell->MeterOutDB.GetEdited(), 20.0 * std::log10(0.5) - 100 * fall, 1e-6);
    EXPECT_NEAR(cell->MeterInDB.GetEdited(), 20.0 * std::log10(0.5) - 100 * fall, 1e-6);
}

// Counts the change events a meter delivered.
struct MeterListener : NEventTarget
{
    ~MeterListener() override { Clear(); }
    void OnChange(NOnNotifyParams&) { ++count; }
    int count = 0;
};

// Every meter a cell moves in a block: the in and out meters through the
// grid, the gain reduction and level detector as the module reports them.
TEST_F(NModularGridTest, MeterChangesReachListenersAndWithoutOneNeverWaitForTheEventLock)
{
    auto grid = MakeTestGrid();
    grid->FXOptions |= NAudioPluginWithFX::FXOptionMeters;
    auto* cell = grid->Put(0, 0, "Gain");
    grid->Start();
    NParameter* const meters[] = {&cell->MeterIn,  &cell->MeterInDB,          &cell->MeterOut,
                                  &cell->MeterOutDB, &cell->MeterGainReduction, &cell->MeterLevelDetector};
    struct Step
    {
        float level;
        double gain;
    };
    // Each step moves every meter: rising peaks, then falls the meters follow.
    Step const steps[] = {{0.5f, 0.5}, {0.75f, 0.25}, {0.0f, 1.0}, {0.125f, 0.9}};
    auto run = [&](Step const& step, double (&readings)[6]) {
        for (int k = 0; k < 6; ++k)
            readings[k] = meters[k]->GetParameterEdited();
        RunBlock(*grid, 64, {step.level}, {0.0f});
        cell->UpdateGainReduction(step.gain, 64);
        cell->UpdateLevelDetector(step.level, 64);
    };

    // The event lock is real only once the globals are up.
    char const was = NGlobalsInitialized.exchange(1);
    zntest::EventLockHolder eventLock;
    int moved = 0;
    for (Step const& step : steps)
    {
        double before[6];
        run(step, before);
        for (int k = 0; k < 6; ++k)
            moved += meters[k]->GetParameterEdited() != before[k] ? 1 : 0;
    }
    bool const finishedWhileHeld = eventLock.Release();
    EXPECT_TRUE(finishedWhileHeld) << "a meter waited for the event lock with nobody listening";
    EXPECT_EQ(moved, 6 * 4) << "every meter moved in every block";

    // Listened to, each change is queued once until delivered.
    MeterListener listeners[6];
    for (int k = 0; k < 6; ++k)
        meters[k]->OnChange.Add(&listeners[k], &MeterListener::OnChange);
    for (Step const& step : steps)
    {
        double before[6];
        run(step, before);
        run(step, before);
        NEventProcessor::Global.ExecuteEvents();
    }
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(listeners[k].count, 4) << meters[k]->GetParameterEdited();
    NGlobalsInitialized.store(was);
}

// A column of modules, each reading what the one above wrote: a module's
// input meter takes the peak the output meter above measured, and each
// output meter measures what its own module wrote, in place or not.
// A column of gains in rows 0.., each adding its tag, with the meters on; started.
template <size_t N>
void PutMeteredGainColumn(NTestGrid& grid, float const (&tags)[N], NAudioPluginModular::NModularSubPlugin* (&cells)[N])
{
    grid.FXOptions |= NAudioPluginWithFX::FXOptionMeters;
    for (size_t row = 0; row < N; ++row)
    {
        cells[row] = grid.Put(0, int(row), "Gain");
        grid.Module(cells[row]).tag = tags[row];
    }
    grid.Start();
}

TEST_F(NModularGridTest, MetersOfAColumnMeasureEachModulesOwnInputAndOutput)
{
    auto grid = MakeTestGrid();
    float const tags[] = {0.0f, -0.25f, 0.5f};
    NAudioPluginModular::NModularSubPlugin* cells[3];
    PutMeteredGainColumn(*grid, tags, cells);
    double const decay = cells[0]->Plugin->GetMeterDecayFactor();
    double const fall = cells[0]->Plugin->GetMeterFallRate();
    struct Meter
    {
        double level = 0.0;
        double db = -80.0;
        void Take(double peak, int n, double decayFactor, double fallRate)
        {
            level = std::max(level * std::pow(decayFactor, double(n)), std::sqrt(peak));
            db = std::clamp(std::max(db - fallRate * n, 20.0 * std::log10(std::max(peak, 1e-10))), -80.0, 0.0);
        }
    };
    Meter in[3], out[3];
    struct Block
    {
        int n;
        float level;
    };
    for (Block const block : {Block{64, 0.5f}, Block{100, 0.0f}, Block{37, 0.125f}})
    {
        RunBlock(*grid, block.n, {block.level}, {0.0f});
        double x = block.level;
        for (int row = 0; row < 3; ++row)
        {
            in[row].Take(std::fabs(x), block.n, decay, fall);
            x = float(x) + tags[row];
            out[row].Take(std::fabs(x), block.n, decay, fall);
            EXPECT_NEAR(cells[row]->MeterIn.GetEdited(), in[row].level, 1e-7) << row;
            EXPECT_NEAR(cells[row]->MeterInDB.GetEdited(), in[row].db, 1e-5) << row;
            EXPECT_NEAR(cells[row]->MeterOut.GetEdited(), out[row].level, 1e-7) << row;
            EXPECT_NEAR(cells[row]->MeterOutDB.GetEdited(), out[row].db, 1e-5) << row;
        }
    }
}

// The meters of a column read exactly what the plain recurrence gives, a
// logarithm taken every block: levels just below and above the last reading,
// silence, repeats and any block length, through the column's shared peaks.
TEST_F(NModularGridTest, MeterReadingsEqualTheRecurrenceWithALogarithmEveryBlock)
{
    auto grid = MakeTestGrid();
    float const tags[] = {0.0f, -0.0625f};
    NAudioPluginModular::NModularSubPlugin* cells[2];
    PutMeteredGainColumn(*grid, tags, cells);
    double const decay = cells[0]->Plugin->GetMeterDecayFactor();
    double const fall = cells[0]->Plugin->GetMeterFallRate();
    struct Meter
    {
        NAudioPluginModular::NModularSubPlugin* cell;
        bool input;
        double level = 0.0;
        double db = -80.0;
        void Take(double peak, int n, double decayFactor, double fallRate)
        {
            auto& levelMeter = input ? cell->MeterIn : cell->MeterOut;
            auto& dbMeter = input ? cell->MeterInDB : cell->MeterOutDB;
            double const fallenLevel = level * std::pow(decayFactor, double(n));
            double const root = std::sqrt(peak);
            level = std::clamp(fallenLevel > root ? fallenLevel : root, levelMeter.Minimum(), levelMeter.Maximum());
            double const fallen = db - fallRate * double(n);
            double const decibels = std::log(peak > 1e-10 ? peak : 1e-10) * 8.685889638065037;
            db = std::clamp(fallen > decibels ? fallen : decibels, dbMeter.Minimum(), dbMeter.Maximum());
        }
    };
    Meter meters[4] = {{cells[0], true}, {cells[0], false}, {cells[1], true}, {cells[1], false}};
    uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / 9007199254740992.0;
    };
    int const lengths[] = {1, 7, 37, 64, 128};
    double const nearby[] = {-3e-6, -1e-6, -4e-7, -1e-7, 0.0, 1e-7, 4e-7, 1e-6};
    float level = 0.5f;
    for (int block = 0; block < 3000; ++block)
    {
        int const n = lengths[int(next() * 5.0)];
        double const pick = next();
        if (pick < 0.3)
        {
            // About where the output meter falls to in this block, within the logarithm's margin or past it.
            double const fallen = std::exp((meters[1].db - fall * double(n)) / 8.685889638065037);
            level = float(fallen * (1.0 + nearby[int(next() * 8.0)]));
        }
        else if (pick < 0.5)
            level = float(double(level) * (1.0 + nearby[int(next() * 8.0)]));
        else if (pick < 0.7)
            level = float(std::pow(10.0, -6.0 * next()));
        else if (pick < 0.8)
            level = 0.0f;
        else if (pick < 0.85)
            level = 1e-12f;
        RunBlock(*grid, n, {level}, {0.0f});
        double x = level;
        for (int row = 0; row < 2; ++row)
        {
            meters[row * 2].Take(std::fabs(x), n, decay, fall);
            x = float(x) + tags[row];
            meters[row * 2 + 1].Take(std::fabs(x), n, decay, fall);
        }
        for (Meter const& m : meters)
        {
            ASSERT_EQ(m.input ? m.cell->MeterIn.GetEdited() : m.cell->MeterOut.GetEdited(), m.level)
                << "block " << block << (m.input ? " in" : " out");
            ASSERT_EQ(m.input ? m.cell->MeterInDB.GetEdited() : m.cell->MeterOutDB.GetEdited(), m.db)
                << "block " << block << (m.input ? " in" : " out");
        }
    }
}

// A module's output meter reads the peak its output scan found only where
// that scan left the samples as they were: a block the limit held, one with
// NaN or infinity, a muted module and a block in parts are measured from what
// left the module, which the host receives here.
TEST_F(NModularGridTest, OutputMetersShowTheLoudestSampleThatLeftTheModule)
{
    float const inf = std::numeric_limits<float>::infinity();
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        char const* name;
        float level, impulse;
        bool mute;
        int maxBlock, n;
    };
    Case const cases[] = {
        {"within the limit", 0.25f, -0.75f, false, 512, 64}, {"held at the limit", 0.5f, 3e5f, false, 512, 64},
        {"NaN leaves as silence", 0.5f, nan, false, 512, 64}, {"infinity leaves as silence", 0.5f, inf, false, 512, 64},
        {"muted", 0.5f, 0.25f, true, 512, 64},                {"a block in parts", 0.125f, 0.75f, false, 64, 100},
    };
    for (Case const& c : cases)
    {
        auto grid = MakeTestGrid();
        grid->FXOptions |= NAudioPluginWithFX::FXOptionMeters;
        auto* cell = grid->Put(0, 0, "Gain");
        cell->Mute = c.mute;
        grid->Start(c.maxBlock);
        std::vector<float> const out = RunBlock(*grid, c.n, {c.level}, {0.0f});
        // The impulse at the block's end: a block in parts has it in its last part.
        NTestBuses in(1, c.n), host(1, c.n);
        for (auto& channel : in.data)
        {
            std::fill(channel.begin(), channel.end(), c.level);
            channel[size_t(c.n - 1)] = c.impulse;
        }
        double const before = cell->MeterOut.GetEdited();
        double const beforeDB = cell->MeterOutDB.GetEdited();
        grid->ProcessBasicPlugin(in.Get(), host.Get(), c.n);
        float peak = 0.0f;
        for (auto const& channel : host.data)
            for (float const x : channel)
            {
                ASSERT_TRUE(std::isfinite(x)) << c.name;
                peak = std::max(peak, std::fabs(x));
            }
        double const decay = cell->Plugin->GetMeterDecayFactor();
        double const fall = cell->Plugin->GetMeterFallRate();
        // The level shows at most full scale.
        EXPECT_NEAR(cell->MeterOut.GetEdited(),
                    std::min(1.0, std::max(before * std::pow(decay, double(c.n)), std::sqrt(double(peak)))), 1e-7)
            << c.name;
        EXPECT_NEAR(cell->MeterOutDB.GetEdited(),
                    std::clamp(std::max(beforeDB - fall * c.n, 20.0 * std::log10(std::max(double(peak), 1e-10))), -80.0,
                               0.0),
                    1e-5)
            << c.name;
        EXPECT_EQ(out.size(), size_t(c.n));
    }
}

// A grid without meters (every nested one) measures nothing while it runs,
// nor keeps a peak for later: switched on, its first block is measured as
// if the meters had always run on silence before it.
TEST_F(NModularGridTest, MetersSwitchedOffMeasureNothingAndStartFreshWhenOn)
{
    auto grid = MakeTestGrid();
    NAudioPluginModular::NModularSubPlugin* cells[2] = {grid->Put(0, 0, "Gain"), grid->Put(0, 1, "Gain")};
    grid->Module(cells[1]).tag = 0.25f;
    grid->Start();
    for (int i = 0; i < 3; ++i)
        RunBlock(*grid, 64, {0.5f}, {0.0f});
    for (auto* cell : cells)
    {
        EXPECT_EQ(cell->MeterIn.GetEdited(), 0.0);
        EXPECT_EQ(cell->MeterOut.GetEdited(), 0.0);
        EXPECT_EQ(cell->MeterInDB.GetEdited(), -80.0);
        EXPECT_EQ(cell->MeterOutDB.GetEdited(), -80.0);
    }
    grid->FXOptions |= NAudioPluginWithFX::FXOptionMeters;
    // The same pointers and length as the blocks before: no peak of theirs may serve.
    RunBlock(*grid, 64, {0.125f}, {0.0f});
    double const peaks[2][2] = {{0.125, 0.125}, {0.125, 0.375}};
    for (int row = 0; row < 2; ++row)
    {
        EXPECT_NEAR(cells[row]->MeterIn.GetEdited(), std::sqrt(peaks[row][0]), 1e-7) << row;
        EXPECT_NEAR(cells[row]->MeterOut.GetEdited(), std::sqrt(peaks[row][1]), 1e-7) << row;
        EXPECT_NEAR(cells[row]->MeterInDB.GetEdited(), 20.0 * std::log10(peaks[row][0]), 1e-5) << row;
        EXPECT_NEAR(cells[row]->MeterOutDB.GetEdited(), 20.0 * std::log10(peaks[row][1]), 1e-5) << row;
    }
    grid->FXOptions &= uint8_t(~NAudioPluginWithFX::FXOptionMeters);
    double const held = cells[1]->MeterOut.GetEdited();
    RunBlock(*grid, 64, {0.0f}, {0.0f});
    EXPECT_EQ(cells[1]->MeterOut.GetEdited(), held) << "switched off, a meter neither falls nor rises";
}

TEST_F(NModularGridTest, AModuleLatencyChangeRecompilesTheCompensation)
{
    auto grid = MakeTestGrid();
    auto* cell = grid->Put(0, 0, "Late64");
    grid->Put(1, 0, "Gain");
    grid->Start();
    ASSERT_EQ(grid->GetLatency(), 64);
    grid->Module(cell).latency = 32;
    cell->Plugin->Setup();
    cell->Plugin->OnLatencyChange.ExecuteImmediately(NOnNotifyParams(cell->Plugin, 0));
    EXPECT_EQ(grid->GetLatency(), 32);
    std::vector<float> const y = RunBlock(*grid, 128, {0.0f}, {1.0f});
    EXPECT_FLOAT_EQ(y[32], 2.0f);
}

TEST_F(NModularGridTest, EveryCompileAdvancesTheGeneration)
{
    auto grid = MakeTestGrid();
    grid->Put(0, 0, "Gain");
    grid->Start();
    int32_t const before = grid->StructureGeneration.load();
    grid->ProcessGrid(0);
    grid->UpdateLatencyCompensation();
    EXPECT_EQ(grid->StructureGeneration.load(), before + 2);
}

// Fault: a bypassed module with "DWB" that ends a row with latency skipped
// the row's compensation, misaligning the other lines.
TEST_F(NModularGridTest, BypassedDWBModuleKeepsTheRowCompensated)
{
    auto grid = MakeTestGrid();
    grid->Put(0, 0, "Late64");
    auto* last = grid->Put(1, 0, "Gain");
    last->DWB = true;
    grid->Start();
    ASSERT_EQ(grid->GetLatency(), 64);
    *last->Plugin->bypass.state = true;
    std::vector<float> const y = RunBlock(*grid, 256, {0.0f}, {1.0f});
    // Line 0 still arrives at the reported latency; line 1 is skipped entirely.
    EXPECT_NEAR(y[64], 1.0f, 1e-6);
    for (size_t i = 0; i < y.size(); ++i)
    {
        if (i != 64)
        {
            ASSERT_NEAR(y[i], 0.0f, 1e-6) << i;
        }
    }
}

// Fault: a feedback channel of 16 or more indexed past the 16 channels.
TEST_F(NModularGridTest, FeedbackChannelBeyondTheSixteenSendsNothing)
{
    auto grid = MakeTestGrid();
    auto* sender = grid->Put(0, 0, "Gain");
    grid->Start();
    for (int channel : {15, 16, 1000, -2})
    {
        sender->FeedbackChannel = channel;
        RunBlock(*grid, 64, {0.5f}, {0.0f});
    }
    auto const& sent = grid->shared->feedback->channels[15];
    EXPECT_EQ(sent.sendLength, 64);
    EXPECT_FLOAT_EQ(sent.sendBuffers[0][3], 0.5f);
}

TEST_F(NModularGridTest, ANestedGridSendsIntoTheTreesFeedbackChannels)
{
    auto grid = MakeTestGrid();
    auto& nested = static_cast<NTestGrid&>(*grid->Put(0, 0, "Grid")->Plugin);
    nested.Put(0, 0, "Tag")->FeedbackChannel = 5;
    grid->Start();
    RunBlock(*grid, 48, {1.0f}, {0.0f});
    auto const& channel = grid->shared->feedback->channels[5];
    EXPECT_EQ(channel.sendLength, 48);
    EXPECT_FLOAT_EQ(channel.sendBuffers[0][9], 1.5f);
}

TEST_F(NModularGridTest, TwoSendersIntoOneChannelKeepTheSecond)
{
    auto grid = MakeTestGrid();
    auto* a = grid->Put(0, 0, "Gain");
    auto* b = grid->Put(1, 0, "Tag");
    a->FeedbackChannel = 2;
    b->FeedbackChannel = 2;
    b->FeedbackGain = 2.0;
    grid->Start();
    RunBlock(*grid, 32, {1.0f}, {0.0f});
    EXPECT_FLOAT_EQ(grid->shared->feedback->channels[2].sendBuffers[0][5], 3.0f) << "(1 + 0.5) x 2";
}

// Fault: with several output buses a direct binding named a bus that does
// not exist; lines beyond the buses now add into bus line mod O.
TEST_F(NModularGridTest, LinesBeyondTheOutputBusesAddIntoLineModBuses)
{
    auto grid = MakeTestGrid(6, 1, 2);
    grid->Put(0, 0, "Gain");
    grid->Put(1, 0, "Tag");
    grid->Put(2, 0, "Tag");
    grid->Put(3, 0, "Gain");
    grid->Start();
    NTestBuses in(1, 16), out(2, 16);
    for (auto& c : in.data)
        std::fill(c.begin(), c.end(), 1.0f);
    grid->ProcessBasicPlugin(in.Get(), out.Get(), 16);
    EXPECT_FLOAT_EQ(out.data[0][7], 1.0f + 1.5f) << "lines 0 and 2";
    EXPECT_FLOAT_EQ(out.data[2][7], 1.5f + 1.0f) << "lines 1 and 3";
}

// Fault: a host that processes in place hands one buffer as input and
// output; a module bound straight to the output destroyed the input a later
// module still read.
TEST_F(NModularGridTest, InPlaceHostBuffersGiveTheSameOutputAsSeparateOnes)
{
    auto make = [] {
        auto grid = MakeTestGrid();
        grid->Put(0, 0, "Tag");  // last writer of line 0: bound to the output
        grid->Put(1, 0, "Gain"); // reads line 1, which still carries the host input
        grid->LineOutputs[1].Enabled = true;
        grid->Start();
        return grid;
    };
    auto separate = make();
    auto inPlace = make();
    std::vector<float> const x = zntest::Noise(128, 7);
    NTestBuses in(1, 128), out(1, 128), shared(1, 128);
    for (int k = 0; k < 2; ++k)
    {
        in.data[size_t(k)] = x;
        shared.data[size_t(k)] = x;
    }
    in.pointers = {in.data[0].data(), in.data[1].data()};
    shared.pointers = {shared.data[0].data(), shared.data[1].data()};
    separate->ProcessBasicPlugin(in.Get(), out.Get(), 128);
    inPlace->ProcessBasicPlugin(shared.Get(), shared.Get(), 128);
    for (int i = 0; i < 128; ++i)
        ASSERT_FLOAT_EQ(shared.data[0][size_t(i)], out.data[0][size_t(i)]) << i;
    EXPECT_FLOAT_EQ(out.data[0][3], 2.0f * x[3] + 0.5f);
    // The same through the grid's whole pipeline, which hands the host's
    // buffers on as they are.
    auto piped = make();
    NTestBuses host(1, 128);
    host.data[0] = x;
    host.data[1] = x;
    host.pointers = {host.data[0].data(), host.data[1].data()};
    NMIDIState state;
    piped->Full_Process(host.Get(), host.Get(), 128, state);
    for (int i = 0; i < 128; ++i)
        ASSERT_FLOAT_EQ(host.data[0][size_t(i)], out.data[0][size_t(i)]) << i;
}

// Fault: an input bus the caller leaves null (the side-chain of a host or
// pipeline that hands over the main bus only) was read through a null pointer.
TEST_F(NModularGridTest, AnAbsentSideChainReadsSilence)
{
    auto grid = MakeTestGrid(6, 2, 1);
    grid->Put(4, 0, "Tag");
    grid->Put(1, 1, "Late64");
    grid->Start();
    NTestBuses in(2, 128), out(1, 128);
    for (auto& c : in.data)
        std::fill(c.begin(), c.end(), 1.0f);
    in.pointers[2] = nullptr;
    in.pointers[3] = nullptr;
    grid->ProcessBasicPlugin(in.Get(), out.Get(), 128);
    // Every line arrives after the 64 samples of row 1: the dry line 0, the
    // delayed line 1 and the tag written over the silent side-chain.
    EXPECT_FLOAT_EQ(out.data[0][10], 0.0f);
    EXPECT_FLOAT_EQ(out.data[0][100], 1.0f + 1.0f + 0.5f);
    NMIDIState state;
    grid->Full_Process(in.Get(), out.Get(), 128, state);
}

TEST_F(NModularGridTest, LatencyUpdateGivesUpWhileAnotherThreadHoldsTheLock)
{
    auto grid = MakeTestGrid();
    grid->Put(0, 0, "Late64");
    grid->Start();
    int32_t const generation = grid->StructureGeneration.load();
    std::atomic<int> stage{0};
    std::thread holder([&] {
        grid->processingLock.Enter(true, 1, false);
        stage = 1;
        while (stage.load() != 2)
            std::this_thread::yield();
        grid->processingLock.Exit(1);
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    EXPECT_FALSE(grid->UpdateLatencyCompensation());
    EXPECT_EQ(grid->StructureGeneration.load(), generation);
    stage = 2;
    holder.join();
    EXPECT_TRUE(grid->UpdateLatencyCompensation());
    EXPECT_EQ(grid->StructureGeneration.load(), generation + 1);
}

TEST_F(NModularGridTest, BlocksAllocateNothing)
{
    auto grid = MakeTestGrid();
    grid->Put(0, 0, "Late64");
    grid->Put(1, 0, "Tag")->FeedbackChannel = 1;
    grid->Put(0, 2, "Sum");
    grid->FXOptions |= NAudioPluginWithFX::FXOptionMeters;
    grid->Start(256);
    NTestBuses in(1, 256), out(1, 256);
    NMIDIState state;
    grid->ProcessBasicPlugin(in.Get(), out.Get(), 256);
    grid->Full_Process(in.Get(), out.Get(), 256, state);
    zntest::AllocationScope scope;
    for (int n : {256, 1, 77, 128})
    {
        grid->ProcessBasicPlugin(in.Get(), out.Get(), n);
        grid->Full_Process(in.Get(), out.Get(), n, state);
    }
    grid->ProcessBasicPlugin(in.Get(), in.Get(), 64);
    EXPECT_EQ(scope.Count(), 0);
}

TEST_F(NModularGridTest, OutputIsTheSameForAnyBlockSplit)
{
    auto make = [] {
        auto grid = std::shared_ptr<NTestGrid>(MakeTestGrid().release());
        grid->Put(0, 0, "Late64");
        grid->Put(1, 0, "Tag");
        grid->Put(2, 1, "Sum");
        grid->Put(0, 3, "Late64");
        grid->Start(512);
        return std::function<void(float* const*, int, int)>([grid](float* const* io, int, int n) {
            float* ptrs[2] = {io[0], io[1]};
            grid->ProcessBasicPlugin(ptrs, ptrs, n);
        });
    };
    zntest::ExpectSameForAnySplit(make, {zntest::Noise(700, 1), zntest::Noise(700, 2)});
}

// A nested grid tells its owner's meters the peak of what it hands on: the
// peak a scan of its output buffers finds, block for block, whether its last
// module wrote them, a mute or the row's alignment came after, or nothing ran.
TEST_F(NModularGridTest, ANestedGridReportsThePeakOfWhatItHandsOn)
{
    struct Case
    {
        char const* name;
        std::vector<Placement> cells;
        float level;
        bool muteLast;
        int maxBlock, n;
    };
    Case const cases[] = {
        {"one module", {{0, 0, "Gain"}}, 0.25f, false, 512, 64},
        {"two modules in a row", {{0, 0, "Gain"}, {1, 0, "Tag"}}, 0.25f, false, 512, 64},
        {"held at the limit", {{0, 0, "Gain"}}, 3e5f, false, 512, 64},
        {"the module muted", {{0, 0, "Gain"}}, 0.25f, true, 512, 64},
        {"the last of two modules muted", {{0, 0, "Gain"}, {1, 0, "Tag"}}, 0.25f, true, 512, 64},
        {"a row aligned to another's latency", {{0, 0, "Late64"}, {1, 0, "Gain"}}, 0.25f, false, 512, 64},
        {"a generator beside the dry input", {{1, 0, "Gen"}}, 0.25f, false, 512, 64},
        {"no module", {}, 0.5f, false, 512, 64},
        {"silence", {{0, 0, "Gain"}}, 0.0f, false, 512, 64},
        {"a block at the set-up size", {{0, 0, "Gain"}, {1, 0, "Tag"}}, 0.25f, false, 32, 32},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto grid = MakeTestGrid();
        auto* outer = grid->Put(0, 0, "Grid");
        auto& nested = static_cast<NTestGrid&>(*outer->Plugin);
        NAudioPluginModular::NModularSubPlugin* last = nullptr;
        for (Placement const& placement : c.cells)
            last = nested.Put(placement.x, placement.y, placement.kind);
        if (c.muteLast && last != nullptr)
            last->Mute = true;
        grid->Start(c.maxBlock);
        NAudioPluginModular::Processor const* processor = nullptr;
        for (auto const* p : grid->Processors)
            if (p->Cell == outer)
                processor = p;
        ASSERT_NE(processor, nullptr);
        NTestBuses in(1, c.n), out(1, c.n);
        NMIDIState midi;
        for (int block = 0; block < 4; ++block)
        {
            for (int k = 0; k < 2; ++k)
                for (int i = 0; i < c.n; ++i)
                    in.data[size_t(k)][size_t(i)] = c.level * float((i * 37 + block * 11 + k * 5) % 17 - 8) / 8.0f;
            grid->Full_Process(in.Get(), out.Get(), c.n, midi);
            // What a scan finds: every sample within the limit, and their
            // largest magnitude unless a denormal hides it.
            uint32_t top = 0;
            bool denormal = false;
            for (int k = 0; k < 2; ++k)
                for (int i = 0; i < c.n; ++i)
                {
                    float const x = processor->OutputPointers[size_t(k)][i];
                    ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= NAudioPlugin::kOutputLimit) << block << " " << i;
                    top = std::max(top, std::bit_cast<uint32_t>(std::fabs(x)));
                    denormal = denormal || (x != 0.0f && std::fabs(x) < std::numeric_limits<float>::min());
                }
            NAudioPlugin::ScannedPeak const& scan = nested.GetScannedPeak();
            bool const known = !denormal && c.n <= c.maxBlock;
            ASSERT_EQ(scan.count, known ? 2 : 0) << block;
            if (!known)
                continue;
            EXPECT_EQ(scan.n, c.n) << block;
            EXPECT_EQ(scan.channels[0], processor->OutputPointers[0]) << block;
            EXPECT_EQ(scan.channels[1], processor->OutputPointers[1]) << block;
            EXPECT_EQ(std::bit_cast<uint32_t>(scan.peak), top) << block;
        }
    }
}
} // namespace

namespace
{
// Rooms for points go to the module's own entries that the grid offers to the
// host, and to nothing else in the graph but the grid's reserve.
TEST_F(NModularGridTest, OnlyTheModuleEntriesTheHostReachesHoldRooms)
{
    size_t const live = NAutomationSchedule::GetLiveRoomCount();
    auto grid = MakeTestGrid();
    auto* cell = grid->Put(0, 0, "Gain");
    grid->Start(64);
    grid->RequestUpdateParameterSet(1);
    int rooms = 0, reachable = 0, inModule = 0;
    for (int i = 0; i < grid->GetRegisteredCount(); ++i)
    {
        NAudioPluginBase::NAutomationEntry& entry = *grid->GetEntry(i);
        NAudioPluginBase* owner = nullptr;
        NAudioPluginBase::NAutomationEntry* target = grid->PointTargetOf(entry, owner);
        bool const reaches = i < grid->GetParameterCount() && !entry.parameter->HasFlag(NParameterFlags::Discrete);
        EXPECT_EQ(target->GetSchedule().HasRoom(), reaches) << NTestText(grid->GetParameterID(i));
        if (target != &entry)
        {
            EXPECT_FALSE(entry.GetSchedule().HasRoom()) << NTestText(grid->GetParameterID(i));
        }
        rooms += target->GetSchedule().HasRoom() ? 1 : 0;
        inModule += target->GetSchedule().HasRoom() && owner == cell->Plugin ? 1 : 0;
        reachable += reaches ? 1 : 0;
    }
    EXPECT_GT(inModule, 0);
    EXPECT_EQ(rooms, reachable);
    EXPECT_EQ(cell->Plugin->GetRoomCount(), inModule) << "in the module's own entries";
    EXPECT_EQ(cell->Plugin->pointRoomReserve.GetAvailable(), 0) << "the top level's reserve serves the module";
    EXPECT_EQ(grid->pointRoomReserve.GetAvailable(), NAutomationRoomReserve::kSize);
    EXPECT_EQ(NAutomationSchedule::GetLiveRoomCount(), live + size_t(rooms) + NAutomationRoomReserve::kSize);
}

// Host automation of a module's parameter reaches the module inside the grid
// at its sample offset, whatever the host's block boundaries.
TEST_F(NModularGridTest, HostAutomationOfAModuleParameterLandsAtItsOffset)
{
    auto run = [](std::vector<int> const& blocks, int offsetInTotal) {
        auto grid = MakeTestGrid();
        grid->Put(0, 0, "Gain");
        grid->Start(64);
        grid->RequestUpdateParameterSet(1);
        int const index = grid->GetParameterByIDIfExists(NStringT<60>("Gain 1 - Gain"));
        EXPECT_GE(index, 0);
        EXPECT_LT(index, grid->GetParameterCount()) << "offered to the host";
        EXPECT_FALSE(grid->GetEntry(index)->GetSchedule().HasRoom()) << "points wait in the module's own entry";
        std::vector<float> result;
        NMIDIState state;
        int done = 0;
        for (int n : blocks)
        {
            NTestBuses in(1, n), out(1, n);
            for (auto& c : in.data)
                std::fill(c.begin(), c.end(), 1.0f);
            if (offsetInTotal >= done && offsetInTotal < done + n)
                grid->ProcessHostAutomationRequest(offsetInTotal - done, index, 0.5);
            grid->Full_Process(in.Get(), out.Get(), n, state);
            result.insert(result.end(), out.data[0].begin(), out.data[0].end());
            done += n;
        }
        return result;
    };
    std::vector<float> const whole = run({64}, 17);
    ASSERT_EQ(whole.size(), 64u);
    for (int i = 0; i < 17; ++i)
        EXPECT_FLOAT_EQ(whole[size_t(i)], 1.0f) << i;
    for (int i = 17; i < 64; ++i)
        EXPECT_FLOAT_EQ(whole[size_t(i)], 2.0f) << i;
    for (auto const& blocks : {std::vector<int>{10, 54}, std::vector<int>{17, 47}, std::vector<int>{30, 1, 33}})
    {
        std::vector<float> const split = run(blocks, 17);
        for (size_t i = 0; i < 64; ++i)
            ASSERT_FLOAT_EQ(split[i], whole[i]) << i;
    }
}

// Switches moved while a block runs (the thread reads the grid's lock) and
// outside one. A cell whose switch something drives in blocks is compiled in
// by the grid's next block, without allocation and with its row compensated;
// the queued notification then has nothing left to do. A cell nothing drives
// waits for that notification, as before; a switch moved on the main thread
// is compiled at once.
TEST_F(NModularGridTest, SwitchesMovedInABlockAreCompiledByTheNextBlock)
{
    auto grid = MakeTestGrid();
    auto* driven = grid->Put(0, 1, "Late64");
    grid->Put(1, 1, "Gain");
    auto* plain = grid->Put(0, 2, "Gain");
    driven->EnabledParameter.SetParameterEdited(0.0);
    plain->EnabledParameter.SetParameterEdited(0.0);
    driven->EnabledParameter.SetFlag(NParameterFlags::Modulated, true);
    grid->Start(128);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_TRUE(driven->AudioSwitchable);
    EXPECT_FALSE(plain->AudioSwitchable);
    ASSERT_EQ(grid->GetLatency(), 0);
    grid->OnLatencyChange.Add(static_cast<NAudioPlugin*>(grid.get()), &NAudioPlugin::OnLatencyChangeHandler);

    NTestBuses in(1, 128), out(1, 128);
    auto block = [&](int64_t* allocations) {
        for (auto& c : in.data)
        {
            std::fill(c.begin(), c.end(), 0.0f);
            c[0] = 1.0f;
        }
        zntest::AllocationScope scope;
        grid->ProcessBasicPlugin(in.Get(), out.Get(), 128);
        if (allocations != nullptr)
            *allocations = scope.Count();
        return out.data[0];
    };
    auto moveInBlock = [&](NParameterBool& p, double v) {
        ASSERT_TRUE(grid->processingLock.Enter(false, 0, false));
        p.SetParameterEdited(v);
        grid->processingLock.Exit(0);
    };
    block(nullptr);
    grid->pendingLatencyReport = -1;
    moveInBlock(driven->EnabledParameter, 1.0);
    moveInBlock(plain->EnabledParameter, 1.0);
    EXPECT_TRUE(grid->HasBlockRebuildPending());
    int64_t allocations = -1;
    std::vector<float> y = block(&allocations);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(grid->Module(driven).blocks, 1);
    EXPECT_EQ(grid->Module(plain).blocks, 0) << "nothing drives it in blocks: the main thread compiles it";
    EXPECT_EQ(grid->GetLatency(), 64);
    EXPECT_FLOAT_EQ(y[0], 0.0f);
    EXPECT_FLOAT_EQ(y[64], 2.0f) << "the row's other line is delayed with the new module";
    EXPECT_EQ(grid->pendingLatencyReport, -1) << "reported by the heartbeat, not in the block";
    grid->ProcessUpdate();
    EXPECT_NE(grid->pendingLatencyReport, -1);

    NEventProcessor::Global.ExecuteEvents();
    block(nullptr);
    EXPECT_EQ(grid->Module(plain).blocks, 1);
    EXPECT_EQ(grid->Module(driven).blocks, 2);
    int32_t const generation = grid->StructureGeneration.load();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(grid->StructureGeneration.load(), generation) << "nothing left to compile";

    // On the main thread the rebuild runs at once.
    driven->EnabledParameter.SetParameterEdited(0.0);
    EXPECT_EQ(grid->GetLatency(), 0);
    EXPECT_FALSE(grid->HasBlockRebuildPending());
    y = block(nullptr);
    EXPECT_EQ(grid->Module(driven).blocks, 2);
    EXPECT_FLOAT_EQ(y[0], 2.0f);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(grid->StructureGeneration.load(), generation + 1);
}
} // namespace
