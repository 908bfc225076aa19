/*
 * Feeds seeded noise to the analyzer engine and watches what comes out through counting processors
 * placed in the state's stages. The usual order is engine, then state, then counters, then
 * samples: the state is sized from the engine's FFT size, and Count looks at the stage buffers
 * that this sizing creates. Skips are read from state.skippedFrames, allocations from a counting
 * scope, and listener calls from a vector that the listeners share. The state owns the counters,
 * so the raw pointers kept by a test are valid only while the state lives and the slot is not
 * refilled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dsp/spectral/analyzer/NSpectralAnalyzerT.h"
#include "tests/support/NCountingAllocator.h"

// The feed's real-time contract and the listener protocol: a busy state skips the frame's
// analysis without waiting, the feed allocates nothing after set-up, and listeners and states
// forget each other when either goes away.

namespace
{
using Analyzer = NSpectralAnalyzerT<float, 1024>;

// Counts frames and keeps the last one, in storage sized before the feed starts.
class FrameCounter : public Analyzer::BlockProcessor
{
public:
    // The storage is sized here so that Process can copy into it without growing it; a counter
    // that allocated would spoil the allocation test.
    explicit FrameCounter(int bins) : last(size_t(bins), 0.0f) {}
    void Initialize(int, int, double) override {}
    void Reset(char) override {}
    void Process(Analyzer::FloatList& frame) override
    {
        ++frames;
        // The shorter of the two lengths bounds the copy, so a frame longer than last is cut. A
        // shorter frame would leave the tail of the previous one in place.
        std::copy(frame.begin(), frame.begin() + std::min<long>(frame.GetCount(), long(last.size())), last.begin());
    }
    void Get(Analyzer::FloatList&) override {}

    int frames = 0;
    std::vector<float> last;
};

// Values lie in -1 to 1. A given seed yields the same sequence each time within a build, so a test
// can feed one signal to several states or repeat a run.
std::vector<float> Noise(size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (auto& v : x)
        v = u(random);
    return x;
}

// Puts a counter into every initialised stage of the state; returns stage 0's.
FrameCounter* Count(Analyzer::State& state, int fftSize, FrameCounter** perStage = nullptr)
{
    // Stays null when stage 0 has no buffer, which happens if the state was not initialised before
    // the call.
    FrameCounter* first = nullptr;
    for (int k = 0; k < Analyzer::kStages; ++k)
    {
        // Without multiStage only stage 0 has a buffer. The other stages are passed over, and
        // their entries in perStage keep whatever the caller put there.
        if (state.buffers[k].samples.GetCount() < 1)
            continue;
        // A frame holds fftSize / 2 bins, for instance 2048 for an FFT of 4096.
        auto counter = std::make_unique<FrameCounter>(fftSize / 2);
        // The raw pointer has to be taken before the move below, which leaves counter empty.
        if (perStage != nullptr)
            perStage[k] = counter.get();
        if (k == 0)
            first = counter.get();
        // Only slot 0 is replaced, and what it held before is destroyed. The other slots keep the
        // processors that InitializeState gave them.
        state.stages[k].processors[0] = std::move(counter);
    }
    return first;
}

// Fields not set here keep the defaults of StateSettings.
Analyzer::StateSettings Settings(double overlap, bool multiStage)
{
    Analyzer::StateSettings s;
    s.overlap = overlap;
    s.multiStage = multiStage;
    return s;
}

// ---- the state's lock ----

// Holds a state's lock on its own thread from Hold() until Release().
class LockHolder
{
public:
    explicit LockHolder(NLock& lock_) : lock(lock_) {}
    // Releasing here lets a test end the hold by leaving the scope, also when a failed assertion
    // returns early. Destroying a thread that is still joinable would terminate the program.
    ~LockHolder() { Release(); }
    void Hold()
    {
        std::promise<void> held;
        auto heldFuture = held.get_future();
        thread = std::thread([this, &held] {
            // The lock is entered and left on this same thread, so the feed on the test's thread
            // meets a lock that another thread owns.
            lock.Enter(true, 1, false);
            held.set_value();
            // The thread parks here with the lock held. A promise hands out its future once, so a
            // LockHolder can be held once in its life.
            release.get_future().wait();
            lock.Exit(1);
        });
        // Hold returns only after the thread has the lock. Without this wait the test could feed
        // the state before the thread had run, and no frame would be skipped.
        heldFuture.wait();
    }
    void Release()
    {
        // False when Hold was never called or Release has already run. This makes a second Release
        // harmless, where setting the promise twice would throw.
        if (thread.joinable())
        {
            release.set_value();
            thread.join();
        }
    }

private:
    NLock& lock;
    std::promise<void> release;
    std::thread thread;
};

TEST(NSpectralAnalyzerFeed, ABusyStateSkipsTheFrameWithoutWaitingAndKeepsTheTimeBase)
{
    // One full window of 4096 and three hops of 1024: overlap 0.75 keeps 3072 samples, so a new
    // frame is due after each further 1024.
    auto const x = Noise(4096 + 3 * 1024, 7);
    Analyzer engine;
    engine.Initialize(48000, 4096, 20000, 0.0);

    // Reference: the same samples with the lock free all along.
    Analyzer::State unlocked;
    engine.InitializeState(unlocked, Settings(0.75, false));
    FrameCounter* unlockedFrames = Count(unlocked, 4096);
    engine.ProcessSamples(unlocked, x.data(), int(x.size()));
    // The frames end at samples 4096, 5120, 6144 and 7168, which makes four.
    ASSERT_EQ(unlockedFrames->frames, 4);

    Analyzer::State state;
    engine.InitializeState(state, Settings(0.75, false));
    FrameCounter* frames = Count(state, 4096);
    {
        LockHolder holder(state.lock);
        holder.Hold();
        // Returns although the lock is held until after it returned.
        engine.ProcessSamples(state, x.data(), 4096);
        EXPECT_EQ(state.skippedFrames.load(), 1);
        EXPECT_EQ(frames->frames, 0);
        // The skipped frame still uses up its hop: fill drops from 4096 to 3072 as it would after
        // an analysed frame. If the buffer stayed full or were emptied, the later frames would
        // start at other samples.
        EXPECT_EQ(state.buffers[0].fill, state.kept);
    }
    // These 3072 samples complete three more frames, one per hop, because 3072 samples were kept
    // across the skip.
    engine.ProcessSamples(state, x.data() + 4096, int(x.size()) - 4096);
    EXPECT_EQ(state.skippedFrames.load(), 1);
    ASSERT_EQ(frames->frames, 3);
    // The last frame lies where it lies without the skip.
    for (size_t i = 0; i < frames->last.size(); ++i)
        ASSERT_EQ(frames->last[i], unlockedFrames->last[i]) << "bin " << i;
}

TEST(NSpectralAnalyzerFeed, ABusyStateStillFeedsItsDeeperStages)
{
    // Four seconds, because stage 4 runs at 3000 Hz and needs 2048 samples, about 0.7 s of input,
    // before its first frame.
    auto const x = Noise(48000 * 4, 11);
    Analyzer engine;
    engine.Initialize(48000, 2048, 20000, 0.0);
    Analyzer::State unlocked;
    Analyzer::State state;
    // Cleared to null so that a stage without a counter would be noticed instead of read through a
    // wild pointer.
    FrameCounter* unlockedStages[Analyzer::kStages] = {};
    FrameCounter* stages[Analyzer::kStages] = {};
    engine.InitializeState(unlocked, Settings(0.75, true));
    engine.InitializeState(state, Settings(0.75, true));
    Count(unlocked, 2048, unlockedStages);
    Count(state, 2048, stages);
    // The lock is held for the first two seconds, long enough for stage 4 to receive more than one
    // window of samples in that time.
    size_t const half = x.size() / 2;
    engine.ProcessSamples(unlocked, x.data(), int(x.size()));
    {
        LockHolder holder(state.lock);
        holder.Hold();
        engine.ProcessSamples(state, x.data(), int(half));
    }
    int64_t const skipped = state.skippedFrames.load();
    EXPECT_GT(skipped, 0);
    engine.ProcessSamples(state, x.data() + half, int(x.size() - half));
    // The count stands still once the lock is free, so the skips belong to the held half alone.
    EXPECT_EQ(state.skippedFrames.load(), skipped);
    for (int k = 0; k < Analyzer::kStages; ++k)
    {
        SCOPED_TRACE(k);
        ASSERT_GT(stages[k]->frames, 0);
        // Exact equality holds only if the deeper stages received the same samples at the same
        // positions while the lock was held. A single lost sample would shift their later frames.
        for (size_t i = 0; i < stages[k]->last.size(); ++i)
            ASSERT_EQ(stages[k]->last[i], unlockedStages[k]->last[i]) << "bin " << i;
    }
}

// ---- feeds that do nothing ----

TEST(NSpectralAnalyzerFeed, NullEmptyAndUninitialisedFeedsDoNothing)
{
    auto const x = Noise(8192, 3);
    Analyzer engine;
    Analyzer::State state;
    // Before the engine knows its rate.
    engine.ProcessSamples(state, x.data(), int(x.size()));
    EXPECT_FALSE(state.IsInitialized());

    engine.Initialize(48000, 4096, 20000, 0.0);
    {
        // An uninitialised state would need allocation: the feed skips it and counts.
        zntest::AllocationScope scope;
        engine.ProcessSamples(state, x.data(), int(x.size()));
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_FALSE(state.IsInitialized());
    // One and not two: the feed made before the engine was initialised is not counted as a skip,
    // only the one after it.
    EXPECT_EQ(state.skippedFrames.load(), 1);

    engine.InitializeState(state, Settings(0.75, false));
    // A null pointer with a positive length, a length of zero and a negative length must each
    // leave the buffer empty.
    engine.ProcessSamples(state, nullptr, 4096);
    engine.ProcessSamples(state, x.data(), 0);
    engine.ProcessSamples(state, x.data(), -5);
    EXPECT_EQ(state.buffers[0].fill, 0);

    // After a new FFT size the state must be set up again before it is fed.
    engine.Initialize(48000, 2048, 20000, 0.0);
    engine.ProcessSamples(state, x.data(), 4096);
    EXPECT_EQ(state.buffers[0].fill, 0);
    // The earlier skip plus this one. The state was sized for 4096 and the engine now works with
    // 2048, so the feed is refused, while the three empty feeds above added nothing.
    EXPECT_EQ(state.skippedFrames.load(), 2);
}

TEST(NSpectralAnalyzerFeed, OverlapNearOneStillDrains)
{
    auto const x = Noise(8192, 5);
    Analyzer engine;
    engine.Initialize(48000, 256, 20000, 0.0);
    // 1.0 and 5.0 would keep a whole window or more and leave no hop, -1.0 would keep a negative
    // count, and NaN fails any comparison used to clamp it.
    for (double overlap : {1.0, 0.999, 5.0, -1.0, double(NAN)})
    {
        SCOPED_TRACE(overlap);
        Analyzer::State state;
        engine.InitializeState(state, Settings(overlap, false));
        // At most 256 - 4 samples are kept, so the hop is never under 4. For 0.999 the product is
        // 255.7, cut to 255 and then down to a multiple of four, 252.
        EXPECT_LE(state.kept, 252);
        EXPECT_GE(state.kept, 0);
        FrameCounter* frames = Count(state, 256);
        engine.ProcessSamples(state, x.data(), int(x.size()));
        EXPECT_GT(frames->frames, 0);
    }
}

// ---- no allocation after set-up ----

struct AllocationCase
{
    double rate;
    int fftSize;
    // The overlap is 1 - 2^-overlapPow: 0 gives no overlap, 1 gives 0.5, 2 gives 0.75 and 3 gives
    // 0.875.
    int overlapPow;
    bool multiStage;
    // How many states one engine feeds in turn; at most 2, the size of the arrays in the test.
    int states;
};

TEST(NSpectralAnalyzerFeed, FeedAllocatesNothingAfterSetUp)
{
    // The loops build 160 single-stage cases and 24 with stages, the latter at FFT size 2048 only.
    std::vector<AllocationCase> cases;
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (int pow : {11, 12, 13, 14, 15})
            for (int overlapPow : {0, 1, 2, 3})
                for (int states : {1, 2})
                    cases.push_back({rate, 1 << pow, overlapPow, false, states});
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (int overlapPow : {1, 2, 3})
            for (int states : {1, 2})
                cases.push_back({rate, 2048, overlapPow, true, states});

    // Enough for the largest FFT even when the input is decimated: 192000 samples at 192 kHz leave
    // 96000, against a window of 32768.
    auto const x = Noise(192000, 13);
    // Powers of two mixed with 37 and 2001, so that block ends fall at odd places within a hop and
    // on the decimation grid.
    int const splits[] = {32, 256, 1024, 4096, 37, 2001};
    for (auto const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, N " << c.fftSize << ", overlap 2^-" << c.overlapPow
                                        << (c.multiStage ? ", stages" : "") << ", states " << c.states);
        Analyzer engine;
        engine.Initialize(c.rate, c.fftSize, 20000, 0.0);
        engine.peakDetection = 0.5;
        Analyzer::State states[2];
        FrameCounter* counters[2] = {};
        for (int s = 0; s < c.states; ++s)
        {
            engine.InitializeState(states[s], Settings(1.0 - 1.0 / double(1 << c.overlapPow), c.multiStage));
            // Making the counters allocates, so it has to happen before the scope below opens.
            counters[s] = Count(states[s], c.fftSize);
        }
        // Copied out of the scope so that the expectation runs after counting has ended.
        int64_t allocations = 0;
        {
            zntest::AllocationScope scope;
            size_t pos = 0;
            for (size_t j = 0; pos < x.size(); ++j)
            {
                int const n = std::min(splits[j % std::size(splits)], int(x.size() - pos));
                for (int s = 0; s < c.states; ++s)
                    engine.ProcessSamples(states[s], x.data() + pos, n);
                pos += size_t(n);
            }
            allocations = scope.Count();
        }
        EXPECT_EQ(allocations, 0);
        // Without this check a feed that skipped its frames would pass as free of allocations.
        for (int s = 0; s < c.states; ++s)
            EXPECT_GT(counters[s]->frames, 0) << "state " << s;
    }
}

// ---- listeners ----

class OrderListener : public Analyzer::Listener
{
public:
    OrderListener(std::vector<int>& heard_, int name_) : heard(heard_), name(name_) {}
    // The listeners of a test append to one vector, so it records the order of the calls across
    // them.
    void BlockProcessed(Analyzer::State&) override { heard.push_back(name); }

private:
    std::vector<int>& heard;
    int name;
};

TEST(NSpectralAnalyzerFeed, ListenersHearEachStageZeroFrameInListOrder)
{
    auto const x = Noise(48000 * 2, 17);
    Analyzer engine;
    engine.Initialize(48000, 2048, 20000, 0.0);
    Analyzer::State state;
    engine.InitializeState(state, Settings(0.75, true));
    FrameCounter* stages[Analyzer::kStages] = {};
    Count(state, 2048, stages);
    std::vector<int> heard;
    // Two seconds give 184 frames of stage 0 and so 552 entries; the vector does not grow during
    // the feed.
    heard.reserve(4096);
    OrderListener a(heard, 1);
    OrderListener b(heard, 2);
    OrderListener c(heard, 3);
    // Registered as b, a, c, so the expected names 2, 1, 3 follow neither construction order nor
    // the numbers themselves.
    state.RegisterListener(b);
    state.RegisterListener(a);
    state.RegisterListener(c);
    engine.ProcessSamples(state, x.data(), int(x.size()));
    int const frames = stages[0]->frames;
    ASSERT_GT(frames, 10);
    // Stage 4 must have made frames of its own; otherwise the count below could not show that the
    // listeners are spared them.
    ASSERT_GT(stages[4]->frames, 0);
    // Only stage-0 frames are told, each to b, a, c in that order.
    ASSERT_EQ(heard.size(), size_t(3 * frames));
    for (size_t i = 0; i < heard.size(); i += 3)
    {
        ASSERT_EQ(heard[i], 2);
        ASSERT_EQ(heard[i + 1], 1);
        ASSERT_EQ(heard[i + 2], 3);
    }
}

TEST(NSpectralAnalyzerFeed, ListenersAndStatesForgetEachOtherWhenDestroyed)
{
    std::vector<int> heard;
    auto first = std::make_unique<Analyzer::State>();
    auto second = std::make_unique<Analyzer::State>();
    auto shared = std::make_unique<OrderListener>(heard, 1);
    OrderListener other(heard, 2);
    first->RegisterListener(*shared);
    first->RegisterListener(other);
    second->RegisterListener(*shared);
    // The link is kept on both sides: the listener lists its states and each state lists its
    // listeners. Either destructor needs its own list to reach the other side.
    ASSERT_EQ(shared->registeredWith.GetCount(), 2);
    ASSERT_EQ(first->listeners.GetCount(), 2);

    // The listener goes first, and both states must drop it, or their next frame would call a dead
    // object. The remaining listener moves up to index 0.
    shared.reset();
    ASSERT_EQ(first->listeners.GetCount(), 1);
    EXPECT_EQ(first->listeners[0], &other);
    EXPECT_EQ(second->listeners.GetCount(), 0);

    // Now the state goes first, while its listener lives on and must not keep a pointer to it.
    first.reset();
    EXPECT_EQ(other.registeredWith.GetCount(), 0);

    // The state left standing still hears nothing of the destroyed ones.
    OrderListener late(heard, 3);
    second->RegisterListener(late);
    second.reset();
    EXPECT_EQ(late.registeredWith.GetCount(), 0);
}

TEST(NSpectralAnalyzerFeed, ADestroyedListenerIsNoLongerTold)
{
    auto const x = Noise(4096 * 3, 19);
    Analyzer engine;
    engine.Initialize(48000, 4096, 20000, 0.0);
    Analyzer::State state;
    // With no overlap the hop is the whole window, so each block of 4096 samples makes exactly one
    // frame.
    engine.InitializeState(state, Settings(0.0, false));
    std::vector<int> heard;
    OrderListener stays(heard, 1);
    auto goes = std::make_unique<OrderListener>(heard, 2);
    state.RegisterListener(*goes);
    state.RegisterListener(stays);
    engine.ProcessSamples(state, x.data(), 4096);
    ASSERT_EQ(heard, (std::vector<int>{2, 1}));
    goes.reset();
    engine.ProcessSamples(state, x.data() + 4096, 4096);
    // The second frame adds a single 1. The listener destroyed between the feeds was registered
    // first, so its removal also must not disturb the one behind it.
    EXPECT_EQ(heard, (std::vector<int>{2, 1, 1}));
}

// ---- state set-up ----

TEST(NSpectralAnalyzerFeed, StateSetUpSizesStagesAndProcessors)
{
    Analyzer engine;
    engine.Initialize(48000, 4096, 20000, 0.0);
    Analyzer::State state;
    Analyzer::StateSettings settings;
    settings.overlap = 0.75;
    settings.multiStage = false;
    settings.averageLength = 0.3;
    engine.InitializeState(state, settings);
    EXPECT_TRUE(state.IsInitialized());
    // 0.75 of 4096.
    EXPECT_EQ(state.kept, 3072);
    EXPECT_DOUBLE_EQ(state.averageLength, 0.3);
    EXPECT_EQ(state.buffers[0].samples.GetCount(), 4096);
    for (int k = 1; k < Analyzer::kStages; ++k)
        EXPECT_EQ(state.buffers[k].samples.GetCount(), 0) << k;
    EXPECT_EQ(state.magnitudes.GetCount(), 2048);
    EXPECT_EQ(state.readMagnitudes.GetCount(), 2048);

    settings.multiStage = true;
    // The same state is set up again with a smaller FFT and more stages, so its lists must shrink
    // as well as appear. The engine comes first because the state takes its sizes from it.
    engine.Initialize(48000, 2048, 20000, 0.0);
    engine.InitializeState(state, settings);
    for (int k = 0; k < Analyzer::kStages; ++k)
        EXPECT_EQ(state.buffers[k].samples.GetCount(), 2048) << k;
    EXPECT_EQ(state.magnitudes.GetCount(), 1024);
    EXPECT_EQ(state.readMagnitudes.GetCount(), 1024);
    EXPECT_EQ(engine.deharmonizeCopy.GetCount(), 1024);

    // Clearing a stage frees its buffer and its processors.
    state.stages[3].processors[2] = std::make_unique<FrameCounter>(8);
    state.ClearStage(3);
    EXPECT_EQ(state.buffers[3].samples.GetCount(), 0);
    EXPECT_EQ(state.stages[3].processors[2], nullptr);
}

// Records the arguments each stage's processors were set up with.
class SetUpRecorder : public Analyzer::BlockProcessor
{
public:
    void Initialize(int blocks_, int fftSize_, double frameRate_) override
    {
        blocks = blocks_;
        fftSize = fftSize_;
        frameRate = frameRate_;
    }
    void Reset(char logAveraging_) override
    {
        ++resets;
        logAveraging = logAveraging_;
    }
    void Process(Analyzer::FloatList&) override {}
    void Get(Analyzer::FloatList&) override {}
    // The starting values of -1 cannot come from a real set-up, so a processor that was passed
    // over is recognised.
    int blocks = -1;
    int fftSize = -1;
    double frameRate = -1.0;
    int resets = 0;
    char logAveraging = -1;
};

TEST(NSpectralAnalyzerFeed, ProcessorsGetTheirStagesBlocksAndFrameRates)
{
    Analyzer engine;
    engine.Initialize(48000, 2048, 20000, 0.0);
    Analyzer::State state;
    SetUpRecorder* recorders[Analyzer::kStages] = {};
    // Unlike the counters, the recorders go in before InitializeState, because the call under test
    // is the one that passes them their arguments.
    for (int k = 0; k < Analyzer::kStages; ++k)
    {
        auto r = std::make_unique<SetUpRecorder>();
        recorders[k] = r.get();
        state.stages[k].processors[1] = std::move(r);
    }
    Analyzer::StateSettings settings;
    settings.overlap = 0.75;
    settings.multiStage = true;
    settings.averageLength = 0.3;
    settings.logAveraging = false;
    engine.InitializeState(state, settings);
    // hop 512: 93.75 frames per second at stage 0, halving with each stage.
    int const blocks[Analyzer::kStages] = {28, 14, 7, 3, 1};
    for (int k = 0; k < Analyzer::kStages; ++k)
    {
        SCOPED_TRACE(k);
        ASSERT_EQ(state.stages[k].processors[1].get(), recorders[k]) << "an existing processor is kept";
        EXPECT_EQ(recorders[k]->blocks, blocks[k]);
        EXPECT_EQ(recorders[k]->fftSize, 2048);
        EXPECT_DOUBLE_EQ(recorders[k]->frameRate, 48000.0 / (1 << k) / 512.0);
    }
    engine.ResetState(state);
    for (int k = 0; k < Analyzer::kStages; ++k)
    {
        // Exactly one reset, so InitializeState did not cause one itself. The logAveraging setting
        // reaches the processors through ResetState.
        EXPECT_EQ(recorders[k]->resets, 1) << k;
        EXPECT_EQ(recorders[k]->logAveraging, 0) << k;
    }

    // A disabled type loses its processors.
    settings.enable[1] = false;
    // The recorders are destroyed in this call, so their pointers must not be read after it; the
    // loop looks at the slots alone.
    engine.InitializeState(state, settings);
    for (int k = 0; k < Analyzer::kStages; ++k)
        EXPECT_EQ(state.stages[k].processors[1], nullptr) << k;
}
} // namespace
