/*
 * Sends whole blocks through a probe plug-in and checks the samples that come out together with
 * what the probe noted on the way: its sub-blocks, its MIDI events and how often each form of
 * processing ran. Automation points and MIDI events are queued first and take effect in the next
 * block, where they cut it into sub-blocks. The tests cover latency, sleep, bypass, busy locks,
 * nesting and the limits on the output. Processing is mostly in place, so a test that needs its
 * input afterwards keeps a copy. Parameter and bypass changes queue events on the global event
 * processor, which the tests run by hand.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "base/core/NException.h"
#include "dsp/oversampling/NOversampler.h"
#include "plugin/core/NAudioPluginInterface.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/core/NMIDIQueue.h"
#include "tests/plugin/core/NPipelineTestSupport.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{
class NAudioPluginProcessTest : public NPluginTest
{
};

// One full-scale sample at index `at` in every channel, zeros elsewhere; `at` has to be below
// length.
std::vector<std::vector<float>> Impulse(int channels, int length, int at = 0)
{
    std::vector<std::vector<float>> io(size_t(channels), std::vector<float>(size_t(length), 0.0f));
    for (auto& ch : io)
        ch[size_t(at)] = 1.0f;
    return io;
}

// The comparison is strict, so the first of several equal peaks wins. An empty vector gives 0, the
// same as a peak at the first sample.
int ArgMaxAbs(std::vector<float> const& x)
{
    int best = 0;
    for (int i = 1; i < int(x.size()); ++i)
        if (std::fabs(x[size_t(i)]) > std::fabs(x[size_t(best)]))
            best = i;
    return best;
}

// Holds a plug-in's processing lock exclusively on another thread while alive.
class NBusyHolder
{
public:
    // The constructor returns only once the other thread is inside the lock, so whatever follows
    // the declaration meets it busy. The second argument of Enter, 1, asks for the exclusive
    // entry, and Exit gets the same 1.
    explicit NBusyHolder(NRWLock& lock) : thread([this, &lock] {
        lock.Enter(true, 1, false);
        held = true;
        while (!release)
            std::this_thread::yield();
        lock.Exit(1);
    })
    {
        while (!held)
            std::this_thread::yield();
    }
    // The join means the lock has been given back when the destructor returns. The lock itself has
    // to outlive the holder.
    ~NBusyHolder()
    {
        release = true;
        thread.join();
    }

private:
    // Both flags are declared before the thread: members are initialised in that order, and the
    // thread's function uses the flags as soon as it starts.
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread thread;
};
} // namespace

TEST_F(NAudioPluginProcessTest, AnImpulseComesOutExactlyAtTheFullLatency)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (int factor : {1, 2, 4, 8})
        {
            NPipePlugin p(rate, factor);
            ASSERT_EQ(p.oversamplingFactor, factor);
            int const latency = p.GetFull_Latency();
            // The probe is made without a latency of its own, so the whole delay is the
            // oversampler's.
            EXPECT_EQ(latency, NOversampler::LatencyFor(factor));
            // The 300 samples beyond the latency keep the peak and the filters' ringing after it
            // inside the buffer.
            auto io = Impulse(2, latency + 300);
            NRunBlocks(p, io, {64});
            for (auto const& ch : io)
            {
                EXPECT_EQ(ArgMaxAbs(ch), latency) << rate << " x" << factor;
                // The oversampling filters may shift the height of the peak a little, so only its
                // position has to be exact.
                EXPECT_NEAR(ch[size_t(latency)], 1.0, 0.05) << rate << " x" << factor;
            }
        }
}

TEST_F(NAudioPluginProcessTest, OwnLatencyAndTailAreScaledByTheFactorAndAddTheOversamplers)
{
    // Own latency and tail are given at the high rate. At factor 2, 64 samples become 32 host
    // samples and a tail of 1000 becomes 500; the oversampler's latency is added to both.
    NPipePlugin p(48000.0, 2, 64, 1000);
    EXPECT_EQ(p.GetFull_Latency(), 32 + NOversampler::LatencyFor(2));
    EXPECT_EQ(p.GetFull_TailSamples(), 500 + NOversampler::LatencyFor(2));
    auto io = Impulse(2, 400);
    NRunBlocks(p, io, {37});
    EXPECT_EQ(ArgMaxAbs(io[0]), p.GetFull_Latency());
    // A tail of -1 is a marker and not a length: it comes back as it is, neither divided by the
    // factor nor lengthened.
    p.tailSamples = -1;
    EXPECT_EQ(p.GetFull_TailSamples(), -1);
    p.reportLatency = false;
    EXPECT_EQ(p.GetLatencyToReportToDAW(), 0);
    p.reportLatency = true;
    EXPECT_EQ(p.GetLatencyToReportToDAW(), p.GetFull_Latency());
}

TEST_F(NAudioPluginProcessTest, OversamplingFactorsRoundDownToPowersOfTwoWithinTheMaximum)
{
    // Asking for 3 gives 2, the next power of two below. Asking for 16 under a maximum of 8 gives
    // 8, and asking for 0 gives 1, the smallest factor.
    struct Case
    {
        int maximum, asked, expected;
    } const cases[] = {{8, 3, 2}, {8, 8, 8}, {8, 16, 8}, {4, 8, 4}, {8, 0, 1}, {1, 8, 1}};
    for (Case const& c : cases)
    {
        NPipePlugin p(48000.0, 1);
        p.maxOversamplingFactor = c.maximum;
        p.SetOversamplingFactor(c.asked);
        EXPECT_EQ(p.oversamplingFactor, c.expected) << c.asked;
    }
}

TEST_F(NAudioPluginProcessTest, TheOversamplingParameterSetsTheFactorAndSchedulesALatencyReport)
{
    NPipePlugin p(48000.0, 1);
    ASSERT_GE(p.GetParameterIndex(p.oversamplingParameter), 0);
    // Takes reports already waiting from the construction, so that the one found below belongs to
    // the parameter change.
    while (p.TakeLatencyReportDue())
    {
    }
    p.oversamplingParameter.SetParameterEdited(1.0); // "8x"
    // The factor follows the parameter through a queued event, so it is checked only after the
    // queue has run.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(p.oversamplingFactor, 8);
    EXPECT_EQ(p.GetFull_Latency(), NOversampler::LatencyFor(8));
    EXPECT_TRUE(p.TakeLatencyReportDue());
    // Taking a report also clears it, so one change is reported once.
    EXPECT_FALSE(p.TakeLatencyReportDue());

    // A change with a sender waits a quarter second of audio.
    NOnNotifyParams fromModule(&p, 0);
    // A quarter second at 48000 is 12000 samples. After 11999 the report is one sample short, and
    // the single-sample block that follows makes it due.
    p.OnLatencyChangeHandler(fromModule);
    auto io = Impulse(2, 11999);
    NRunBlocks(p, io, {500});
    EXPECT_FALSE(p.TakeLatencyReportDue());
    auto more = Impulse(2, 1);
    EXPECT_EQ(p.pendingLatencyReport, 1);
    NRunBlocks(p, more, {1});
    EXPECT_TRUE(p.TakeLatencyReportDue());

    p.oversamplingParameters = false;
    NPipePlugin q(48000.0, 1);
    q.oversamplingParameters = false;
    // The flag is turned off before this call, so the oversampling parameter is not registered and
    // its index is negative.
    q.InitializePlugin();
    EXPECT_LT(q.GetParameterIndex(q.oversamplingParameter), 0);
}

// Either lock held elsewhere makes a block busy: the block never waits for
// the data lock's writers either.
TEST_F(NAudioPluginProcessTest, BusyLockPassesTheInputDelayedByTheFullLatencyOrSilence)
{
    // The four cases pair a lock with an output: 0 and 1 hold the processing lock, 2 and 3 the
    // data lock, and the odd ones ask for silence.
    for (int busyCase = 0; busyCase < 4; ++busyCase)
    {
        bool const dataBusy = busyCase >= 2;
        bool const silent = (busyCase & 1) != 0;
        NGlobalSwitchScope switches(false, silent);
        NPipePlugin p(48000.0, 2);
        // With a gain of 0.25, output the module had processed could not pass for the plain
        // delayed input.
        p.level.SetParameterProcessing(0.25);
        int const latency = p.GetFull_Latency();
        std::vector<float> x = zntest::Noise(600, 11);
        std::vector<std::vector<float>> io = {x, x};
        int64_t const callsBefore = p.basicCalls;
        {
            NBusyHolder busy(dataBusy ? p.dataLock : p.processingLock);
            // The data lock's writer holds the processing lock too: the
            // block's one tried entry is what keeps it out.
            EXPECT_NE(p.processingLock.writer.load(), 0u);
            NRunBlocks(p, io, {64, 13});
        }
        // The module was not called at all while the lock was held; the output came from the busy
        // path alone.
        EXPECT_EQ(p.basicCalls, callsBefore);
        for (int i = 0; i < 600; ++i)
        {
            // The delay line starts empty, so the first `latency` samples are zero and the sample
            // at index `latency` is x[0].
            float const expected = silent || i < latency ? 0.0f : x[size_t(i - latency)];
            ASSERT_EQ(io[0][size_t(i)], expected) << i;
            ASSERT_EQ(io[1][size_t(i)], expected) << i;
        }
    }
}

TEST_F(NAudioPluginProcessTest, SleepStopsProcessingAfterTwoSecondsPlusTheDetectionSamples)
{
    NGlobalSwitchScope switches(true, false);
    for (double rate : {44100.0, 48000.0})
        for (int tail : {0, 72008})
            for (int block : {1, 64})
            {
                NPipePlugin p(rate, 1, 0, tail);
                // Sleep needs two seconds of quiet plus the tail, rounded up to whole blocks. At
                // 44100 with no tail and blocks of 64 that is 88200 samples, or 1378.125 blocks,
                // so the module runs 1379 times.
                int64_t const quiet = int64_t(2 * rate) + tail;
                int64_t const expected = (quiet + block - 1) / block;
                std::vector<std::vector<float>> io(2, std::vector<float>(size_t(block), 0.0f));
                NMIDIState state;
                float* ptr[2] = {io[0].data(), io[1].data()};
                // The 50 blocks beyond the expected count have to land in spaceCalls while
                // basicCalls stands still.
                int64_t const blocks = expected + 50;
                for (int64_t b = 0; b < blocks; ++b)
                    p.Full_Process(ptr, ptr, block, state);
                EXPECT_EQ(p.basicCalls, expected) << rate << " tail " << tail << " block " << block;
                EXPECT_EQ(p.spaceCalls, 50) << rate << " tail " << tail << " block " << block;
                EXPECT_TRUE(p.IsAsleep());
            }
}

TEST_F(NAudioPluginProcessTest, AsleepOutputsAreZeroAndTheThresholdSampleWakesItInItsBlock)
{
    NGlobalSwitchScope switches(true, false);
    NPipePlugin p(48000.0, 1, 0, 0);
    // Two seconds at 48000 are 96000 samples; one more block of 64 is enough to find the plug-in
    // asleep.
    std::vector<std::vector<float>> io(2, std::vector<float>(96000 + 64, 0.0f));
    NRunBlocks(p, io, {64});
    ASSERT_TRUE(p.IsAsleep());
    // Below the threshold stays asleep; the output stays zero.
    std::vector<std::vector<float>> quiet(2, std::vector<float>(64, 0.9e-8f));
    NRunBlocks(p, quiet, {64});
    EXPECT_TRUE(p.IsAsleep());
    // Processing is in place, so a zero here means the sleeping plug-in cleared the buffer: left
    // alone, it would still hold 0.9e-8.
    EXPECT_EQ(quiet[0][10], 0.0f);
    int64_t const calls = p.basicCalls;
    std::vector<std::vector<float>> wake(2, std::vector<float>(64, 0.0f));
    // A single sample exactly at the threshold, in the second channel and in the middle of the
    // block: every channel is searched and reaching the threshold is enough.
    wake[1][40] = 1e-8f;
    NRunBlocks(p, wake, {64});
    EXPECT_EQ(p.basicCalls, calls + 1);
    // The sample comes out in the block that brought it, so waking up loses no audio.
    EXPECT_EQ(wake[1][40], 1e-8f);
    EXPECT_FALSE(p.IsAsleep());
}

TEST_F(NAudioPluginProcessTest, ANestedPluginSleepsOnlyWithItsSecondSleepFlag)
{
    NGlobalSwitchScope switches(true, false);
    for (bool second : {false, true})
    {
        NAudioPlugin owner;
        NPipePlugin p(48000.0, 1, 0, 0);
        NTestSetParent(p, &owner);
        p.sleepWithParent = second;
        // The 6400 samples after the two seconds are 100 blocks. A plug-in that falls asleep stops
        // at 1500 calls, one that stays awake reaches 1600.
        std::vector<std::vector<float>> io(2, std::vector<float>(96000 + 6400, 0.0f));
        NRunBlocks(p, io, {64});
        EXPECT_EQ(p.IsAsleep(), second);
        EXPECT_EQ(p.basicCalls, second ? 96000 / 64 : (96000 + 6400) / 64);
        NTestSetParent(p, nullptr);
    }
}

TEST_F(NAudioPluginProcessTest, SwitchedPointsCutTheBlockAndStartSubBlocksAtTheirValues)
{
    NPipePlugin p(48000.0, 1);
    int const index = p.GetParameterIndex(p.level);
    ASSERT_GE(index, 0);
    // A point at offset 0 makes no cut but sets the value the first part starts with. The points
    // at 17 and 63 cut the 64 samples into 17, 46 and 1.
    p.ProcessHostAutomationRequest(0, index, 0.2);
    p.ProcessHostAutomationRequest(17, index, 0.5);
    p.ProcessHostAutomationRequest(63, index, 0.9);
    // A MIDI event at an offset that already cuts makes no second cut.
    char const note[4] = {char(0x90), 60, 100, 0};
    p.ScheduleMIDIEvent(17, note);
    std::vector<std::vector<float>> io(2, std::vector<float>(64, 1.0f));
    NRunBlocks(p, io, {64});
    ASSERT_EQ(p.subCount, 3);
    int const lengths[] = {17, 46, 1};
    double const values[] = {0.2, 0.5, 0.9};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(p.subBlocks[i].n, lengths[i]);
        EXPECT_DOUBLE_EQ(p.subBlocks[i].level, values[i]);
    }
    ASSERT_EQ(p.midiCount, 1);
    EXPECT_EQ(p.midiLog[0].offset, 17);
    // The input is all ones, so each output sample is the level in force there: sample 16 is the
    // last at 0.2 and sample 17 the first at 0.5.
    EXPECT_EQ(io[0][16], 0.2f);
    EXPECT_EQ(io[0][17], 0.5f);
    EXPECT_EQ(io[0][63], 0.9f);
}

// Points waiting when processing is set up again (the host resumes the plug-in after
// edits made while it was off) used to be dropped: the parameter's processing value stayed
// behind its edited one for good. The last point of each now holds; stale MIDI still goes.
TEST_F(NAudioPluginProcessTest, PointsWaitingAtASetUpApplyTheirLastValue)
{
    NPipePlugin p(48000.0, 1);
    int const level = p.GetParameterIndex(p.level);
    int const smooth = p.GetParameterIndex(p.smooth);
    ASSERT_GE(level, 0);
    ASSERT_GE(smooth, 0);
    // Two points for one parameter and one for the other: the later offset has to win for the
    // level, and each parameter keeps its own last value.
    p.ProcessHostAutomationRequest(3, level, 0.3);
    p.ProcessHostAutomationRequest(40, level, 0.7);
    p.ProcessHostAutomationRequest(9, smooth, 0.25);
    char const note[4] = {char(0x90), 60, 100, 0};
    p.ScheduleMIDIEvent(5, note);
    p.Setup();
    EXPECT_DOUBLE_EQ(p.level.GetParameterProcessing(), 0.7);
    EXPECT_DOUBLE_EQ(p.smooth.GetParameterProcessing(), 0.25);
    std::vector<std::vector<float>> io(2, std::vector<float>(64, 1.0f));
    NRunBlocks(p, io, {64});
    EXPECT_EQ(p.subCount, 1) << "nothing left to cut the block";
    EXPECT_DOUBLE_EQ(p.subBlocks[0].level, 0.7);
    EXPECT_EQ(p.midiCount, 0);
    // The value holds from the very first sample, with no trace of the earlier 0.3.
    EXPECT_EQ(io[0][0], 0.7f);
}

// A point of a parameter without the sub-block switch once applied from the
// start of the sub-block holding it: the change came early by up to a block,
// so the sound depended on how the host cut its blocks.
TEST_F(NAudioPluginProcessTest, UnswitchedPointsCutTheBlockAtTheirOffsetsToo)
{
    NPipePlugin p(48000.0, 2);
    int const smooth = p.GetParameterIndex(p.smooth);
    int const level = p.GetParameterIndex(p.level);
    p.ProcessHostAutomationRequest(10, smooth, 0.3);
    p.ProcessHostAutomationRequest(20, smooth, 0.6);
    p.ProcessHostAutomationRequest(40, level, 0.5);
    std::vector<std::vector<float>> io(2, std::vector<float>(64, 1.0f));
    NRunBlocks(p, io, {64});
    // Oversampled by 2: the cuts at host samples 10, 20 and 40 are at 20, 40 and 80.
    ASSERT_EQ(p.subCount, 4);
    // The 64 host samples are 128 at factor 2. Cuts at 20, 40 and 80 leave parts of 20, 20, 40 and
    // 48.
    int const lengths[] = {20, 20, 40, 48};
    double const smooths[] = {0.0, 0.3, 0.6, 0.6};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(p.subBlocks[i].n, lengths[i]) << i;
        // The first part runs at the parameter's starting value, which no point has set, so it is
        // not compared.
        if (i > 0)
        {
            EXPECT_DOUBLE_EQ(p.subBlocks[i].smooth, smooths[i]) << i;
        }
    }
    // The level's point at host sample 40 belongs to the last part alone; the part before it must
    // not hear it early.
    EXPECT_NE(p.subBlocks[2].level, 0.5);
    EXPECT_DOUBLE_EQ(p.subBlocks[3].level, 0.5);
    EXPECT_GE(p.minimumN, 1);
}

TEST_F(NAudioPluginProcessTest, SplitsNeverPassFewerThanOneSampleAndEmptyBlocksReturnAtOnce)
{
    NPipePlugin p(48000.0, 1);
    int const level = p.GetParameterIndex(p.level);
    NMIDIState state;
    std::vector<float> a(64, 1.0f), b(64, 1.0f);
    float* ptr[2] = {a.data(), b.data()};
    // A length of zero or less returns before any part is run, which the count of 0 below
    // confirms.
    p.Full_Process(ptr, ptr, 0, state);
    p.Full_Process(ptr, ptr, -5, state);
    EXPECT_EQ(p.subCount, 0);
    char const cc[4] = {char(0xB0), 7, 100, 0};
    // Repeated offsets cut once, 0 cuts nothing, and 70 lies beyond the 64 samples. What is left
    // are cuts at 1, 5 and 63, which make four parts.
    for (int offset : {0, 0, 1, 1, 5, 63, 63, 70})
    {
        p.ScheduleMIDIEvent(offset, cc);
        p.ProcessHostAutomationRequest(offset, level, 0.01 * (offset + 1));
    }
    p.Full_Process(ptr, ptr, 64, state);
    EXPECT_GE(p.minimumN, 1);
    int sum = 0;
    for (int i = 0; i < p.subCount; ++i)
        sum += p.subBlocks[i].n;
    EXPECT_EQ(sum, 64);
    EXPECT_EQ(p.subCount, 4); // 0-1, 1-5, 5-63, 63-64
    // The event past the block arrives at the start of the next.
    p.Full_Process(ptr, ptr, 64, state);
    // Offset 70 was counted from the start of the first block, so in the second it is 70 - 64 = 6.
    EXPECT_EQ(p.midiLog[p.midiCount - 1].offset, 6);
}

TEST_F(NAudioPluginProcessTest, OutputIsTheSameForAnyHostBlockSplit)
{
    for (int factor : {1, 4})
    {
        // Each call makes a new plug-in, so no split inherits state from another. The returned
        // function shares ownership and keeps it alive as long as it is needed.
        auto make = [factor]() -> zntest::InPlaceProcessor {
            auto p = std::make_shared<NPipePlugin>(48000.0, factor, 8);
            p->mode = NPipePlugin::OnePole;
            return [p](float* const* io, int channels, int n) {
                float* ptr[8];
                for (int c = 0; c < channels; ++c)
                    ptr[c] = io[c];
                NMIDIState state;
                p->Full_Process(ptr, ptr, n, state);
            };
        };
        zntest::ExpectSameForAnySplit(make, {zntest::Noise(4096, 5), zntest::Noise(4096, 6)});
    }
}

// Mended: an infinity left as the output limit (or the ceiling), a loud
// sample; it becomes silence as a NaN does. Finite samples are only held
// within the limit and the ceiling.
TEST_F(NAudioPluginProcessTest, NonFiniteAndHugeOutputsAreMadeSafe)
{
    struct Row
    {
        double ceiling;
        float huge, untouched;
    };
    // The module writes NaN, +Inf and 2e5 at the block's start; 0.5 elsewhere.
    Row const rows[] = {
        {-1.0, 100000.0f, 0.5f},
        {0.25, 0.25f, 0.25f},
    };
    for (Row const& r : rows)
    {
        NPipePlugin p(48000.0, 1);
        p.mode = NPipePlugin::WriteSpecials;
        // A negative ceiling in the table means the feature is off; the output is then held by the
        // general limit of 100000 alone.
        p.ceilingFeature = r.ceiling >= 0.0;
        p.ceilingValue = r.ceiling;
        std::vector<std::vector<float>> io(2, std::vector<float>(8, 0.5f));
        NRunBlocks(p, io, {8});
        EXPECT_EQ(io[0][0], 0.0f) << "NaN, ceiling " << r.ceiling;
        EXPECT_EQ(io[1][0], 0.0f) << "+Inf, ceiling " << r.ceiling;
        // Without the ceiling 2e5 is held at 100000. With it the sample ends at 0.25, and so does
        // the ordinary 0.5 checked on the next line.
        EXPECT_EQ(io[1][1], r.huge) << "2e5, ceiling " << r.ceiling;
        EXPECT_EQ(io[0][1], r.untouched) << "0.5, ceiling " << r.ceiling;
    }
}

TEST_F(NAudioPluginProcessTest, TheCeilingClampsAfterOversamplingAndUnprocessedChannelsPassThrough)
{
    NPipePlugin p(48000.0, 1, 0, 0, 3);
    // Three channels come in but only two are processed, so the third has to return unchanged,
    // although it goes above the ceiling too.
    p.processedChannelCount = 2;
    p.ceilingFeature = true;
    p.ceilingValue = 0.25;
    p.level.SetParameterProcessing(0.0);
    std::vector<std::vector<float>> io(3, std::vector<float>(32, 0.0f));
    for (int i = 0; i < 32; ++i)
        io[0][size_t(i)] = io[1][size_t(i)] = io[2][size_t(i)] = 0.01f * float(i) * (i % 2 ? -1.0f : 1.0f);
    // The copy is taken before the run, because io is overwritten in place.
    std::vector<float> const third = io[2];
    p.level.SetParameterProcessing(1.0);
    NRunBlocks(p, io, {32});
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_LE(std::fabs(io[0][size_t(i)]), 0.25f);
        EXPECT_EQ(io[2][size_t(i)], third[size_t(i)]);
    }
    // Sample 31 is odd and therefore negative, -0.31; the clamp keeps the sign and gives -0.25.
    EXPECT_EQ(io[0][31], -0.25f);
}

namespace
{
// Keeps every bypass state the plug-in sends to its host, in order, so a test can check both the
// number and the values.
struct NBypassInterface : NAudioPluginInterface
{
    void SendBypassAutomation(char on) override { sent.push_back(on); }
    std::vector<char> sent;
};
} // namespace

TEST_F(NAudioPluginProcessTest, BypassFadesToTheLatencyMatchedInputAndBack)
{
    NPipePlugin p(48000.0, 1, 40);
    NBypassInterface host;
    p.hostInterface = &host;
    // At half level the processed signal and the dry one differ, so the comparisons below tell
    // which of them is heard.
    p.level.SetParameterProcessing(0.5);
    int const latency = p.GetFull_Latency();
    std::vector<float> x = zntest::Noise(4000, 21);
    std::vector<std::vector<float>> io = {x, x};
    p.SetBypass(1);
    NEventProcessor::Global.ExecuteEvents();
    NRunBlocks(p, io, {100});
    // Samples before the end of the fade are a mix of both signals and are left out; from there on
    // the output must equal the delayed input exactly.
    int const fade = int(std::lround(p.bypassFadeTime * 48000.0));
    for (int i = fade; i < 4000; ++i)
        ASSERT_EQ(io[0][size_t(i)], i < latency ? 0.0f : x[size_t(i - latency)]) << i;
    p.SetBypass(0);
    NEventProcessor::Global.ExecuteEvents();
    std::vector<std::vector<float>> back = {x, x};
    NRunBlocks(p, back, {100});
    // After the fade only the plug-in is heard.
    double wetError = 0.0;
    int worst = 0;
    // Starts after the fade, the latency and 100 samples more, where nothing of the dry signal
    // should be left.
    for (int i = fade + latency + 100; i < 4000; ++i)
    {
        double const e = std::fabs(back[0][size_t(i)] - 0.5 * x[size_t(i - latency)]);
        if (e > wetError)
        {
            // The index of the largest error is kept only so that a failure can name the sample.
            wetError = e;
            worst = i;
        }
    }
    EXPECT_EQ(wetError, 0.0) << worst;
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[0], 1);
    EXPECT_EQ(host.sent[1], 0);
    // The host is declared after the plug-in and so destroyed first; the pointer must not be left
    // behind for the plug-in's own destruction.
    p.hostInterface = nullptr;
}

TEST_F(NAudioPluginProcessTest, TheMIDIQueueNeverDropsANoteOff)
{
    // Regression: a queue overflow used to empty the whole queue, note-offs too.
    NMIDIQueue q;
    q.Prepare();
    uint8_t const off[4] = {0x80, 0, 0, 0};
    // Each controller's offset is its own number, so the offsets that survive tell which events
    // were dropped. Every twentieth step adds a note-off, 3000 / 20 = 150 in all, spread over
    // channels and notes.
    for (int i = 0; i < 3000; ++i)
    {
        uint8_t const cc[4] = {0xB1, 7, uint8_t(i & 127), 0};
        q.Add(i, cc);
        if (i % 20 == 0)
        {
            uint8_t note[4] = {uint8_t(0x80 | (i / 20) % 16), uint8_t((i / 20) % 128), 0, 0};
            q.Add(i, note);
        }
    }
    int noteOffs = 0, ordinary = 0, firstOrdinary = -1;
    for (int i = 0; i < q.GetCount(); ++i)
    {
        if (NMIDIQueue::IsNoteOff(q[i].bytes))
            ++noteOffs;
        else
        {
            if (firstOrdinary < 0)
                firstOrdinary = q[i].offset;
            ++ordinary;
        }
        if (i > 0)
        {
            // The queue has to stay in order of offset even after events were dropped from it.
            EXPECT_LE(q[i - 1].offset, q[i].offset);
        }
    }
    EXPECT_EQ(noteOffs, 150);
    EXPECT_EQ(ordinary, NMIDIQueue::kOrdinaryLimit);
    // The oldest ordinary events give way: what remains are the last kOrdinaryLimit controllers,
    // and the first of them has the offset 3000 - kOrdinaryLimit.
    EXPECT_EQ(firstOrdinary, 3000 - NMIDIQueue::kOrdinaryLimit);
    // Note-on with velocity 0 counts as a note-off.
    uint8_t const zeroOn[4] = {0x90, 1, 0, 0};
    EXPECT_TRUE(NMIDIQueue::IsNoteOff(zeroOn));
    // Even with the ordinary events at their limit, a further note-off is still accepted.
    EXPECT_TRUE(q.Add(5000, off));
}

namespace
{
struct NCountingAnalyzer : NCustomAnalyzer
{
    // Adds up samples and not calls, so the test sees whether the whole tap arrived.
    void ProcessAnalysis(float* const*, float* const*, float* const*, int n, int) override { samples += n; }
    int samples = 0;
};
} // namespace

TEST_F(NAudioPluginProcessTest, AnalyserFeedSkipsTheBlockWhileTheEditorHoldsItsLock)
{
    // Regression: the feed used to wait for the editor's lock on the audio thread.
    NPipePlugin p(48000.0, 1);
    p.customData = new NAudioPlugin::NCustomPluginData();
    p.CreateAnalysisTaps();
    NCountingAnalyzer analyzer;
    // The analyser sits in slot 3 because it is fed from tap 3, which is filled below. It is put
    // in place before the initialisation.
    p.customData->analyzers[3] = &analyzer;
    p.InitializeCustomAnalyzers(0);
    ASSERT_TRUE(p.customData->analyzersReady);
    std::vector<float> tap(32, 0.5f);
    // The tap is pointed at the test's own buffer and told that 32 samples are waiting, as if a
    // block had filled it.
    p.analysisTaps[3].buffers[0] = tap.data();
    p.analysisTaps[3].count = 32;
    std::vector<std::vector<float>> io(2, std::vector<float>(16, 0.0f));
    {
        std::atomic<bool> held{false}, release{false};
        std::thread editor([&] {
            p.customData->analyzerLock.Enter(true, 1, false);
            held = true;
            while (!release)
                std::this_thread::yield();
            p.customData->analyzerLock.Exit(1);
        });
        while (!held)
            std::this_thread::yield();
        // The editor lets go only after this call returns, so a feed that waited for the lock
        // would never come back.
        NRunBlocks(p, io, {16});
        release = true;
        editor.join();
    }
    EXPECT_EQ(analyzer.samples, 0);
    // The skipped samples stay counted in the tap; the next block with the lock free delivers all
    // 32 and empties it.
    EXPECT_EQ(p.analysisTaps[3].count, 32);
    NRunBlocks(p, io, {16});
    EXPECT_EQ(analyzer.samples, 32);
    EXPECT_EQ(p.analysisTaps[3].count, 0);
    // The analyser is a local declared after the plug-in and is destroyed before it, so the slot
    // is emptied first.
    p.customData->analyzers[3] = nullptr;
}

TEST_F(NAudioPluginProcessTest, SynchronizedModulatorsShareTheFirstPhaseAndStep)
{
    NPhaseSyncData data;
    data.BeginBlock();
    double phaseA = 0.3, stepA = 0.001;
    // The steps differ by only 1e-12, close enough to count as the same speed. The second
    // modulator then takes over both the phase and the step of the first.
    double phaseB = 0.9, stepB = 0.001 + 1e-12;
    NAudioPlugin::SynchronizePhase(data, 2, phaseA, stepA, 64);
    NAudioPlugin::SynchronizePhase(data, 2, phaseB, stepB, 64);
    EXPECT_DOUBLE_EQ(phaseA, 0.3);
    EXPECT_DOUBLE_EQ(phaseB, 0.3);
    EXPECT_DOUBLE_EQ(stepB, 0.001);
    // Next blocks: the group's phase moved on by the previous block's step x count.
    int previousCount = 64;
    for (int count : {100, 7})
    {
        // After 64 samples at 0.001 the phase 0.3 has become 0.364; after the 100 samples of the
        // next block it is 0.464. Subtracting the floor keeps it within one cycle.
        double const moved = phaseA + stepA * previousCount;
        double const expected = moved - std::floor(moved);
        data.BeginBlock();
        // The caller's own phase of 0 has to give way to the group's, which has moved on since the
        // previous block.
        double p1 = 0.0, s1 = 0.001;
        NAudioPlugin::SynchronizePhase(data, 2, p1, s1, count);
        EXPECT_NEAR(p1, expected, 1e-12) << count;
        double p2 = 0.5, s2 = 0.001;
        NAudioPlugin::SynchronizePhase(data, 2, p2, s2, count);
        EXPECT_DOUBLE_EQ(p2, p1);
        phaseA = p1;
        previousCount = count;
    }
    // A member whose step differs publishes it when it comes first.
    data.BeginBlock();
    double p3 = 0.0, s3 = 0.01;
    NAudioPlugin::SynchronizePhase(data, 2, p3, s3, 100);
    EXPECT_DOUBLE_EQ(s3, 0.01);
    data.BeginBlock();
    // 100 samples at a step of 0.01 are one whole cycle, so the phase comes round to where p3 was.
    double p4 = 0.0, s4 = 0.01;
    NAudioPlugin::SynchronizePhase(data, 2, p4, s4, 100);
    EXPECT_NEAR(p4, std::fmod(p3 + 0.01 * 100, 1.0), 1e-12);
}

namespace
{
// A voice that leaves a mark: 7 in the last sample of the first channel and 3 as its result. Both
// show that it really ran, and throwIt makes it fail instead.
class NVoicePlugin : public NPipePlugin
{
public:
    NVoicePlugin() : NPipePlugin(48000.0, 1) {}
    int ProcessVoice(NVoiceInfo const&, NVoiceData*, float**, float** out, int n, char) override
    {
        if (throwIt)
            throw NException(NStringT<60>("test"), NStringT<60>("voice failed"), 0);
        out[0][n - 1] = 7.0f;
        return 3;
    }
    bool throwIt = false;
};
} // namespace

TEST_F(NAudioPluginProcessTest, VoiceProcessingClearsOnABusyLockAndCatchesFailures)
{
    NVoicePlugin p;
    NVoiceInfo info;
    std::vector<float> a(16, 1.0f), b(16, 1.0f);
    float* ptr[2] = {a.data(), b.data()};
    EXPECT_EQ(p.Full_ProcessVoice(info, nullptr, ptr, ptr, 16, 0), 3);
    EXPECT_EQ(a[15], 7.0f);
    // Either lock held elsewhere: the voice's block neither waits nor sounds.
    for (NRWLock* lock : {&p.processingLock, &p.dataLock})
    {
        // Filled with ones again, so the zeros checked below can only come from the call clearing
        // the buffers.
        std::fill(a.begin(), a.end(), 1.0f);
        std::fill(b.begin(), b.end(), 1.0f);
        // Declared first, so a hung block is let go before it is waited for.
        std::future<int> block;
        NBusyHolder busy(*lock);
        // The voice runs on a thread of its own with a time limit, so one that waited for the lock
        // fails the test instead of hanging it.
        block = std::async(std::launch::async, [&] { return p.Full_ProcessVoice(info, nullptr, ptr, ptr, 16, 0); });
        ASSERT_EQ(block.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(block.get(), 0);
        EXPECT_EQ(a[15], 0.0f);
        EXPECT_EQ(b[0], 0.0f);
        // The host's no-lock flag runs the voice anyway.
        EXPECT_EQ(p.Full_ProcessVoice(info, nullptr, ptr, ptr, 16, 1), 3);
    }
    // Released: the entries were given back, the block runs.
    EXPECT_EQ(p.Full_ProcessVoice(info, nullptr, ptr, ptr, 16, 0), 3);
    // An exclusive entry tried without waiting succeeds only if none of the voice calls left an
    // entry behind.
    EXPECT_TRUE(p.dataLock.Enter(false, 1, false));
    p.dataLock.Exit(1);
    p.throwIt = true;
    // The exception stops inside Full_ProcessVoice and the caller sees the result 0.
    EXPECT_EQ(p.Full_ProcessVoice(info, nullptr, ptr, ptr, 16, 0), 0);
    p.DefaultInstrumentSettings();
    EXPECT_EQ(p.modulationInterval, 16);
}

namespace
{
// Runs a nested plug-in for each of its own sub-blocks, as a grid does.
class NOwnerPlugin : public NPipePlugin
{
public:
    NOwnerPlugin() : NPipePlugin(48000.0, 1) {}
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        // The owner's own processing comes first, so the nested plug-in works in place on its
        // output. It gets the length of the current part, not that of the host's block.
        NPipePlugin::ProcessBasicPlugin(in, out, n);
        if (nested != nullptr)
            nested->Full_Process(out, out, n, midiState);
    }
    // Not owned. While it is null the class behaves as a plain NPipePlugin.
    NAudioPlugin* nested = nullptr;
};
} // namespace

TEST_F(NAudioPluginProcessTest, NestedPointsLandAtTheirSampleInsideTheOwnersSubBlocks)
{
    NOwnerPlugin owner;
    NPipePlugin sub(48000.0, 1);
    NTestSetParent(sub, &owner);
    owner.nested = &sub;
    // The nested parameters join the owner's list before InitializeParameters runs; after that the
    // owner has an index for them and can take points for them.
    owner.AddSubPluginParameters(sub, "Sub", 0);
    owner.InitializeParameters(0);
    int const ownLevel = owner.GetParameterIndex(owner.level);
    int const subLevel = owner.GetParameterIndex(sub.level);
    ASSERT_GE(subLevel, 0);
    owner.ProcessHostAutomationRequest(30, ownLevel, 0.8);
    owner.ProcessHostAutomationRequest(40, subLevel, 0.5);
    std::vector<std::vector<float>> io(2, std::vector<float>(64, 1.0f));
    NRunBlocks(owner, io, {64});
    ASSERT_EQ(owner.subCount, 2);
    EXPECT_EQ(owner.subBlocks[0].n, 30);
    ASSERT_EQ(sub.subCount, 3);
    // The owner is cut at 30 only, so it runs the nested plug-in for 30 and then 34 samples. The
    // point at 40 lies 10 samples into the second run and divides it into 10 and 24.
    int const lengths[] = {30, 10, 24};
    double const levels[] = {1.0, 1.0, 0.5};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sub.subBlocks[i].n, lengths[i]) << i;
        EXPECT_DOUBLE_EQ(sub.subBlocks[i].level, levels[i]) << i;
    }
    // At sample 39 the owner's 0.8 meets the nested level 1.0; at 40 the nested level falls to 0.5
    // and the product to 0.4.
    EXPECT_FLOAT_EQ(io[0][39], 0.8f);
    EXPECT_FLOAT_EQ(io[0][40], 0.4f);
    NTestSetParent(sub, nullptr);
    owner.nested = nullptr;
}

TEST_F(NAudioPluginProcessTest, MidSideSwitchProcessesSumAndDifference)
{
    NPipePlugin p(48000.0, 1);
    p.midSideProcessing = true;
    p.mode = NPipePlugin::Record;
    std::vector<std::vector<float>> io = {std::vector<float>(16, 0.75f), std::vector<float>(16, 0.25f)};
    p.generated = [](int64_t) { return 0.5f; };
    NRunBlocks(p, io, {16});
    // The plug-in saw mid = 0.5 (side 0.25) and wrote mid 0.5: back to L/R.
    ASSERT_GE(p.recording.size(), 16u);
    // The mid of 0.75 and 0.25 is their half sum, 0.5; without the switch the recording would hold
    // the left channel's 0.75. The side, 0.25, gives 0.5 + 0.25 and 0.5 - 0.25 on the way back.
    EXPECT_FLOAT_EQ(p.recording[3], 0.5f);
    EXPECT_FLOAT_EQ(io[0][3], 0.75f);
    EXPECT_FLOAT_EQ(io[1][3], 0.25f);
}

TEST_F(NAudioPluginProcessTest, BlockTimeAllocatesNothingWithAutomationMIDIOversamplingBypassAndSleep)
{
    NGlobalSwitchScope switches(true, false);
    NPipePlugin p(48000.0, 8, 0, 0);
    int const level = p.GetParameterIndex(p.level);
    std::vector<std::vector<float>> loud = {zntest::Noise(256, 1), zntest::Noise(256, 2)};
    std::vector<std::vector<float>> quiet(2, std::vector<float>(256, 0.0f));
    char const note[4] = {char(0x90), 64, 90, 0};
    char const off[4] = {char(0x80), 64, 0, 0};
    auto run = [&](std::vector<std::vector<float>>& signal, int blocks) {
        for (int b = 0; b < blocks; ++b)
        {
            // Eight points per block, at offsets 0 to 210, so every block is cut several times;
            // the values alternate within a block and from block to block.
            for (int k = 0; k < 8; ++k)
                p.ScheduleAutomationEvent(*p.GetEntry(level), k * 30, 0.1 * (k % 2) + 0.5 * (b % 2), 0.0);
            p.ScheduleMIDIEvent(b % 200, note);
            p.ScheduleMIDIEvent(b % 200 + 20, off);
            float* ptr[2] = {signal[0].data(), signal[1].data()};
            NMIDIState state;
            p.Full_Process(ptr, ptr, 256, state);
        }
    };
    run(loud, 4); // warm-up
    {
        zntest::AllocationScope scope;
        run(loud, 20);
        // Silence until asleep, then a loud block wakes it.
        for (int b = 0; b < 400; ++b)
        {
            float* ptr[2] = {quiet[0].data(), quiet[1].data()};
            NMIDIState state;
            // The buffers are processed in place, so they are cleared each time to make sure the
            // input is silence. The 400 blocks are 102400 samples, more than the two seconds sleep
            // needs.
            std::fill(quiet[0].begin(), quiet[0].end(), 0.0f);
            std::fill(quiet[1].begin(), quiet[1].end(), 0.0f);
            p.Full_Process(ptr, ptr, 256, state);
        }
        EXPECT_TRUE(p.IsAsleep());
        run(loud, 2);
        EXPECT_FALSE(p.IsAsleep());
        EXPECT_EQ(scope.Count(), 0);
    }
    p.SetBypass(1);
    {
        zntest::AllocationScope scope;
        for (int b = 0; b < 10; ++b)
        {
            float* ptr[2] = {loud[0].data(), loud[1].data()};
            NMIDIState state;
            p.Full_Process(ptr, ptr, 256, state);
        }
        EXPECT_EQ(scope.Count(), 0);
    }
    // The ten blocks, 2560 samples, cover the whole fade, so the count above includes the blocks
    // that mix as well as those fully bypassed.
    EXPECT_EQ(p.bypassMix, 1.0);
    NEventProcessor::Global.ExecuteEvents();
}

TEST_F(NAudioPluginProcessTest, AutomaticGainControlBringsTheOutputBackToTheInputsLoudness)
{
    for (bool on : {false, true})
    {
        NPipePlugin p(48000.0, 1);
        p.automaticGainControl = on;
        p.Setup();
        p.level.SetParameterProcessing(0.25);
        // Four seconds of noise, of which only the last half second is measured, so that the gain
        // control has time to settle.
        int const total = 48000 * 4;
        std::vector<float> x = zntest::Noise(total, 17);
        for (float& v : x)
            v *= 0.3f;
        std::vector<std::vector<float>> io = {x, x};
        NRunBlocks(p, io, {512});
        double in = 0.0, out = 0.0;
        for (int i = total - 24000; i < total; ++i)
        {
            in += double(x[size_t(i)]) * x[size_t(i)];
            out += double(io[0][size_t(i)]) * io[0][size_t(i)];
        }
        // The sums are of squares, hence 10 and not 20 before the logarithm. A gain of 0.25 is
        // about -12 dB, which is what must remain when the control is off.
        double const change = 10.0 * std::log10(out / in);
        if (on)
            EXPECT_NEAR(change, 0.0, 0.5);
        else
            EXPECT_NEAR(change, 20.0 * std::log10(0.25), 0.01);
    }
}

namespace
{
// An owner that runs a nested plug-in for each of its sub-blocks, as a grid
// does, and notes the nested plug-in's level after each run.
class NRecordingOwner : public NPipePlugin
{
public:
    NRecordingOwner() : NPipePlugin(48000.0, 1) {}
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        NPipePlugin::ProcessBasicPlugin(in, out, n);
        // There is no null check, so nested has to be set before the first block.
        nested->Full_Process(out, out, n, midiState);
        // Read right after the nested run, so it is the last value that took effect in this part.
        // The cast needs nested to be an NPipePlugin, and runs beyond the 64 slots are not noted.
        if (runs < kRuns)
            levels[runs++] = *static_cast<NPipePlugin*>(nested)->level.processing;
    }
    NAudioPlugin* nested = nullptr;
    static constexpr int kRuns = 64;
    double levels[kRuns] = {};
    int runs = 0;
};
} // namespace

// An oversampled plug-in, fully bypassed, nested in an owner whose block a
// point at 60 cuts in two: its level points at 20 and 90 land in their
// parts (the level after each part is the last point before its end), the
// block plays the input delayed by the plug-in's full latency, and once
// running again it sounds at the last point's level.
TEST_F(NAudioPluginProcessTest, PointsInsideAnOversampledBypassedBlockLandAtTheirSample)
{
    constexpr int kBlock = 128;
    for (int factor : {2, 4})
    {
        NRecordingOwner owner;
        NPipePlugin sub(48000.0, factor, 8);
        NTestSetParent(sub, &owner);
        owner.nested = &sub;
        owner.AddSubPluginParameters(sub, "Sub", 0);
        owner.InitializeParameters(0);
        // Stands alone, never bypassed and at 0.7 from the start: what the nested plug-in has to
        // sound like once it is running again.
        NPipePlugin reference(48000.0, factor, 8);
        reference.level.SetParameterProcessing(0.7);
        // The owner's smooth parameter serves only to cut its block at 60; the nested plug-in's
        // sound does not depend on it.
        int const cut = owner.GetParameterIndex(owner.smooth);
        int const level = owner.GetParameterIndex(sub.level);
        ASSERT_GE(level, 0);
        int const latency = sub.GetFull_Latency();
        // The own latency of 8 is 8 / factor host samples; anything above it shows that the
        // oversampler's delay is part of the match.
        ASSERT_GT(latency, 8 / factor);

        // Of the 24 blocks the first eight play the bypass, block 8 carries the points and the
        // other fifteen run with the bypass off.
        std::vector<float> const x = zntest::Noise(24 * kBlock, 31);
        std::vector<std::vector<float>> io = {x, x};
        std::vector<std::vector<float>> heard = {x, x};
        sub.SetBypass(1);
        NEventProcessor::Global.ExecuteEvents();
        NMIDIState state;
        auto run = [&state](NAudioPlugin& p, std::vector<std::vector<float>>& y, int block) {
            float* ptr[2] = {y[0].data() + block * kBlock, y[1].data() + block * kBlock};
            p.Full_Process(ptr, ptr, kBlock, state);
        };
        for (int b = 0; b < 8; ++b)
            run(owner, io, b);
        // Counting starts again, so the two parts of the next block land in levels[0] and
        // levels[1].
        owner.runs = 0;
        owner.ProcessHostAutomationRequest(20, level, 0.3);
        owner.ProcessHostAutomationRequest(60, cut, 0.5);
        owner.ProcessHostAutomationRequest(90, level, 0.7);
        run(owner, io, 8);
        ASSERT_EQ(owner.runs, 2) << "factor " << factor;
        EXPECT_DOUBLE_EQ(owner.levels[0], 0.3) << "factor " << factor << ": after the part [0, 60)";
        EXPECT_DOUBLE_EQ(owner.levels[1], 0.7) << "factor " << factor << ": after the part [60, 128)";
        int const fade = int(std::lround(sub.bypassFadeTime * 48000.0));
        for (int i = fade; i < 9 * kBlock; ++i)
            ASSERT_EQ(io[0][size_t(i)], i < latency ? 0.0f : x[size_t(i - latency)])
                << "factor " << factor << ", bypassed, frame " << i;

        sub.SetBypass(0);
        NEventProcessor::Global.ExecuteEvents();
        for (int b = 9; b < 24; ++b)
            run(owner, io, b);
        for (int b = 0; b < 24; ++b)
            run(reference, heard, b);
        // The comparison waits for the fade and twice the latency after the bypass is switched
        // off, so that samples from the bypassed stretch have passed through.
        for (int i = 9 * kBlock + fade + 2 * latency; i < 24 * kBlock; ++i)
            ASSERT_NEAR(io[0][size_t(i)], heard[0][size_t(i)], 1e-6)
                << "factor " << factor << ", running again, frame " << i;
        NTestSetParent(sub, nullptr);
        owner.nested = nullptr;
    }
}

// ---- the neutral form of a nested pipeline ----

namespace
{
// One row of a switch table, applied just before the given block is run. The ceiling state is
// always set; the bypass only when it is not negative.
struct NNeutralSwitch
{
    int block;
    bool ceilingOn;
    int bypass; // -1 leaves the switch, else its new state
};

// Two nested pipes fed the same noise: one always under a ceiling no sample
// reaches (never neutral), the other neutral except where the table says.
// Around every switch, after a bypass fade into the latency-matched dry
// signal and back, the two stay sample for sample the same, and so do
// their clocks.
void RunNeutralAgainstAlwaysFull(int latency, std::vector<NNeutralSwitch> const& switches, int blocks, int n)
{
    // Both plug-ins get the same parent, since the neutral form is only for nested ones.
    NOwnerPlugin owner;
    NPipePlugin neutral(48000.0, 1, latency), full(48000.0, 1, latency);
    NTestSetParent(neutral, &owner);
    NTestSetParent(full, &owner);
    for (NPipePlugin* p : {&neutral, &full})
        p->level.SetParameterProcessing(0.5);
    // The ceiling changes no sample, but having the feature on keeps this plug-in in the whole
    // pipeline throughout.
    full.ceilingFeature = true;
    full.ceilingValue = 1e30;
    std::vector<float> x = zntest::Noise(blocks * n, 33);
    std::vector<float> a(static_cast<size_t>(n)), b = a, c = a, d = a;
    NMIDIState midi;
    size_t next = 0;
    for (int block = 0; block < blocks; ++block)
    {
        // The index only moves forward, so rows have to be in order of their blocks: one naming an
        // earlier block would hold up all that follow. Several rows for one block are applied in
        // turn.
        for (; next < switches.size() && switches[next].block == block; ++next)
        {
            neutral.ceilingFeature = switches[next].ceilingOn;
            neutral.ceilingValue = 1e30;
            // The bypass is switched on both plug-ins and the ceiling on one alone, so the form of
            // processing is the only difference between them.
            if (switches[next].bypass >= 0)
                for (NPipePlugin* p : {&neutral, &full})
                {
                    p->bypass.SetParameterProcessing(switches[next].bypass);
                }
        }
        // Both channels read the same noise, and the outputs go to separate buffers, so the second
        // plug-in still finds the input untouched.
        float* in[2] = {x.data() + size_t(block) * size_t(n), x.data() + size_t(block) * size_t(n)};
        float* outNeutral[2] = {a.data(), b.data()};
        float* outFull[2] = {c.data(), d.data()};
        neutral.Full_Process(in, outNeutral, n, midi);
        full.Full_Process(in, outFull, n, midi);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ(a[size_t(i)], c[size_t(i)]) << "block " << block << " sample " << i;
            ASSERT_EQ(b[size_t(i)], d[size_t(i)]) << "block " << block << " sample " << i;
        }
        // The neutral form has to move the clocks on as well, or modulation would be out of step
        // after the next switch.
        ASSERT_EQ(neutral.lfoClock, full.lfoClock) << block;
        ASSERT_EQ(neutral.multiParameterClock, full.multiParameterClock) << block;
        ASSERT_EQ(neutral.bypassMix, full.bypassMix) << block;
    }
    EXPECT_EQ(full.neutralRuns, 0);
    // Each block counts in exactly one of the two forms. The last check makes sure the neutral one
    // was used at all; otherwise the comparison would prove nothing.
    EXPECT_EQ(neutral.neutralRuns + neutral.pipelineRuns, blocks);
    EXPECT_GT(neutral.neutralRuns, 0);
    NTestSetParent(neutral, nullptr);
    NTestSetParent(full, nullptr);
}
} // namespace

TEST_F(NAudioPluginProcessTest, ANeutralNestedPipelineMatchesItsWholeFormAroundEverySwitch)
{
    struct Case
    {
        char const* name;
        int latency;
        int n;
        std::vector<NNeutralSwitch> switches;
    };
    Case const cases[] = {
        // The stage leaves neutral and comes back.
        {"ceiling on and off", 0, 64, {{10, true, -1}, {14, false, -1}}},
        // A bypass fade after a neutral stretch reads the dry history the
        // neutral blocks wrote, at the latency.
        {"bypass after neutral", 40, 64, {{20, false, 1}, {40, false, 0}}},
        {"bypass, odd blocks", 33, 37, {{5, false, 1}, {9, false, 0}, {30, true, 1}, {31, false, 0}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The last switch in the table is at block 40, so the 80 blocks leave a long stretch to
        // show a difference that appears late.
        RunNeutralAgainstAlwaysFull(c.latency, c.switches, 80, c.n);
    }
}

TEST_F(NAudioPluginProcessTest, OnlyNestedOnePartBlocksOfANeutralStageRunTheNeutralForm)
{
    NOwnerPlugin owner;
    NPipePlugin top(48000.0, 1), nested(48000.0, 1);
    NTestSetParent(nested, &owner);
    std::vector<std::vector<float>> io(2, std::vector<float>(2048, 0.25f));
    NRunBlocks(top, io, {128});
    // A plug-in without a parent never takes the neutral form, even with nothing switched on.
    EXPECT_EQ(top.neutralRuns, 0);
    NRunBlocks(nested, io, {128});
    // All 2048 / 128 = 16 blocks of the nested plug-in take the neutral form.
    EXPECT_EQ(nested.neutralRuns, 16);
    // Blocks above the set-up size run in parts through the whole pipeline.
    int64_t const before = nested.pipelineRuns;
    NRunBlocks(nested, io, {1024});
    // 2048 samples in blocks of 1024 are two calls; pipelineRuns goes up once for each, however
    // many parts it is run in.
    EXPECT_EQ(nested.pipelineRuns - before, 2);
    EXPECT_EQ(nested.neutralRuns, 16);
    NTestSetParent(nested, nullptr);
}
