// Where the analyser's feed goes: the real source by feature bits, the input, output and
// side-chain calls into the two states, the channel modes, the gate, the processors a set-up
// leaves, the busy processing lock, no allocation after set-up, and non-finite input. The
// routing is read from each state's stage-0 buffer: its fill count and its first sample.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "plugin/multiband/NSpectralAnalyzerAdvancedT.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using Analyzer = NSpectralAnalyzerAdvancedT<float, 1024>;
using State = Analyzer::State;

// With both bits set the stored source is used unchanged for 0 to 5, so a test with kBoth can name
// a route directly by its index.
constexpr uint8_t kBoth = Analyzer::kFeatureInput | Analyzer::kFeatureSideChain;
// A default set-up gives stage 0 a buffer of 4096 samples, so one block of 64 cannot complete a
// frame. The fill count then reads back as the number of samples fed: 0 for no feed, 64 for one.
constexpr int kBlock = 64;

// ---- the real source ----

TEST(SpectralAnalyzerRouting, TheRealSourceFollowsTheFeatureBits)
{
    struct Case
    {
        char const* what;
        uint8_t options;
        // Indexed by the stored source: expected[s] is the real source that GetRealSource must
        // give for source s under these options.
        int expected[6];
    };
    // Real sources are 0 input, 1 output, 2 side-chain, 3 input and output, 4 input and
    // side-chain, 5 output and side-chain. A missing bit shortens the menu and renumbers it. With
    // the input alone a stored 2 means 3, and everything above it stays at 3. With the side-chain
    // alone 0, 1, 2 mean 1, 2, 5, and the rest fall back to the output. With neither bit it is the
    // output, and the unit bits do not count as either.
    Case const cases[] = {
        {"both bits", kBoth, {0, 1, 2, 3, 4, 5}},
        {"only input", Analyzer::kFeatureInput, {0, 1, 3, 3, 3, 3}},
        {"only side-chain", Analyzer::kFeatureSideChain, {1, 2, 5, 1, 1, 1}},
        {"neither", 0, {1, 1, 1, 1, 1, 1}},
        {"neither, unit bits only", Analyzer::kFeatureFrequencyUnit | Analyzer::kFeatureGainUnit, {1, 1, 1, 1, 1, 1}},
    };
    for (Case const& c : cases)
        for (int s = 0; s < 6; ++s)
        {
            // No set-up runs here: the real source follows from options and source alone.
            Analyzer a;
            a.options = c.options;
            a.source = s;
            EXPECT_EQ(a.GetRealSource(), c.expected[s]) << c.what << ", source " << s;
        }
    // Indices outside the menu name no source where a table would be read.
    for (int const s : {-1, 6, 1000})
    {
        Analyzer a;
        a.options = Analyzer::kFeatureInput;
        a.source = s;
        // With a reduced menu an index outside 0 to 5 must come out negative, including 6 and
        // 1000, which must not be taken as the last entry the way a stored 5 is.
        EXPECT_LT(a.GetRealSource(), 0) << s;
        a.options = kBoth;
        // With both bits the index may pass through unchanged, so 6 may come back as 6. What
        // counts is that the result is no source in 0 to 5; the "above 5" routing rows then expect
        // such a source to feed nothing.
        EXPECT_TRUE(a.GetRealSource() < 0 || a.GetRealSource() > 5) << s;
    }
}

// Blocks of constant samples that tell the sources apart.
struct Signals
{
    // Channel 0 holds 0.125 on the input, 0.5 on the side-chain and -0.25 on the output; channel 1
    // holds 0.25, 0.625 and -0.5. The first sample in a state therefore tells which source reached
    // it, and a mean of channels can be worked out by hand.
    explicit Signals(int channels, int n = kBlock)
    {
        for (int c = 0; c < channels; ++c)
        {
            in.emplace_back(size_t(n), 0.125f * float(c + 1));
            side.emplace_back(size_t(n), 0.5f + 0.125f * float(c));
            out.emplace_back(size_t(n), -0.25f * float(c + 1));
        }
        for (int c = 0; c < channels; ++c)
        {
            inPointers.push_back(in[size_t(c)].data());
            sidePointers.push_back(side[size_t(c)].data());
            outPointers.push_back(out[size_t(c)].data());
        }
    }
    std::vector<std::vector<float>> in, side, out;
    // These point into the vectors above, so a Signals must live as long as the calls that use it.
    // A copy would still point into the buffers of the object it was copied from.
    std::vector<float*> inPointers, sidePointers, outPointers;
};

// Stage 0 is enough to see a feed, whether the analyser runs one stage or five.
int Fill(State const& s)
{
    return s.buffers[0].fill;
}

// The first sample the state got; NaN when it got none.
double First(State const& s)
{
    // NaN compares unequal to everything and fails a nearness check, so a state that got nothing
    // can't pass for one that holds the expected value.
    return s.buffers[0].fill > 0 ? double(s.buffers[0].samples[0]) : std::numeric_limits<double>::quiet_NaN();
}

// An analyser set up at 48 kHz whose gate is open.
void Prepare(Analyzer& a, uint8_t options, int source, NSpectralAnalyzerChannelMode::Enum mode)
{
    a.options = options;
    a.source = source;
    a.channelMode = mode;
    // This has to be set before Initialize. No editor is attached here, and a set-up with neither
    // an editor nor alwaysRun leaves the states unbuilt, so every later feed would be dropped. The
    // output calls also need the analyser enabled, which is left at its construction value.
    a.alwaysRun = true;
    a.Initialize(48000.0, 1);
}

// What a state is expected to hold: nothing, or kBlock samples starting with that value.
struct Expect
{
    // When this is false the value in first is ignored.
    bool fed;
    double first;
};

constexpr Expect kNone{false, 0.0};

void Check(State const& s, Expect e, char const* which)
{
    // The value is compared only for a state that should be fed. An empty one has no first sample,
    // and First would give NaN.
    if (!e.fed)
    {
        EXPECT_EQ(Fill(s), 0) << which;
        return;
    }
    EXPECT_EQ(Fill(s), kBlock) << which;
    EXPECT_NEAR(First(s), e.first, 1e-7) << which;
}

// ---- Process, ProcessInput and ProcessOutput ----

enum class Call
{
    // Process does the work of both halves at once. For source 3 the Input call fills the first
    // state, the Output call fills the second, and Process fills both from one call.
    Process,
    Input,
    Output,
};

struct RouteCase
{
    char const* what;
    uint8_t options;
    int source;
    Call call;
    // Expected contents of the analyser's two states. A single source goes to the first; a pair
    // source gives each of its members a state of its own.
    Expect first;
    Expect second;
};

// A pair source keeps each member in its own state whichever call delivers it. With source 5
// ProcessInput puts the side-chain into the second state and leaves the first empty for the output
// that ProcessOutput brings. With source 4 both members arrive through ProcessInput, so
// ProcessOutput feeds nothing.
TEST(SpectralAnalyzerRouting, EachCallFeedsTheSourcesItsRealSourceNames)
{
    // Mono blocks: input 0.125, side-chain 0.5, output -0.25.
    Expect const in{true, 0.125}, side{true, 0.5}, out{true, -0.25};
    // The rows go through each source with all three calls. The last three store a source whose
    // meaning the options change: with the input bit alone, 2 becomes real source 3, so Process
    // must deliver input and output instead of the side-chain.
    RouteCase const cases[] = {
        {"neither bit, Process", 0, 0, Call::Process, out, kNone},
        {"neither bit, ProcessInput", 0, 0, Call::Input, kNone, kNone},
        {"neither bit, ProcessOutput", 0, 4, Call::Output, out, kNone},
        {"0, Process", kBoth, 0, Call::Process, in, kNone},
        {"0, ProcessInput", kBoth, 0, Call::Input, in, kNone},
        {"0, ProcessOutput", kBoth, 0, Call::Output, kNone, kNone},
        {"1, Process", kBoth, 1, Call::Process, out, kNone},
        {"1, ProcessInput", kBoth, 1, Call::Input, kNone, kNone},
        {"1, ProcessOutput", kBoth, 1, Call::Output, out, kNone},
        {"2, Process", kBoth, 2, Call::Process, side, kNone},
        {"2, ProcessInput", kBoth, 2, Call::Input, side, kNone},
        {"2, ProcessOutput", kBoth, 2, Call::Output, kNone, kNone},
        {"3, Process", kBoth, 3, Call::Process, in, out},
        {"3, ProcessInput", kBoth, 3, Call::Input, in, kNone},
        {"3, ProcessOutput", kBoth, 3, Call::Output, kNone, out},
        {"4, Process", kBoth, 4, Call::Process, in, side},
        {"4, ProcessInput", kBoth, 4, Call::Input, in, side},
        {"4, ProcessOutput", kBoth, 4, Call::Output, kNone, kNone},
        {"5, Process", kBoth, 5, Call::Process, out, side},
        {"5, ProcessInput", kBoth, 5, Call::Input, kNone, side},
        {"5, ProcessOutput", kBoth, 5, Call::Output, out, kNone},
        {"above 5, Process", kBoth, 6, Call::Process, kNone, kNone},
        {"above 5, ProcessInput", kBoth, 6, Call::Input, kNone, kNone},
        {"above 5, ProcessOutput", kBoth, 6, Call::Output, kNone, kNone},
        {"only input, source 2 is input and output", Analyzer::kFeatureInput, 2, Call::Process, in, out},
        {"only input, source 5 falls back to input and output", Analyzer::kFeatureInput, 5, Call::Process, in, out},
        {"only side-chain, source 2 is output and side-chain", Analyzer::kFeatureSideChain, 2, Call::Process, out,
         side},
    };
    for (RouteCase const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Fill counts add up over calls, so each row needs an analyser of its own.
        Analyzer a;
        // Mixing a single channel gives that channel itself, so the expected values are the plain
        // source levels.
        Prepare(a, c.options, c.source, NSpectralAnalyzerChannelMode::kMix);
        Signals s(1);
        switch (c.call)
        {
        case Call::Process:
            a.Process(s.inPointers.data(), s.sidePointers.data(), s.outPointers.data(), kBlock, 1);
            break;
        case Call::Input: a.ProcessInput(s.inPointers.data(), s.sidePointers.data(), kBlock, 1); break;
        case Call::Output: a.ProcessOutput(s.outPointers.data(), kBlock, 1); break;
        }
        Check(a.first, c.first, "first state");
        Check(a.second, c.second, "second state");
    }
}

// ---- channel modes ----

struct ChannelCase
{
    char const* what;
    NSpectralAnalyzerChannelMode::Enum mode;
    int source;
    int channels;
    // What the two states hold after one Process call. For a single source the second state is
    // used when left and right are split.
    Expect first;
    Expect second;
};

TEST(SpectralAnalyzerRouting, ChannelModesPickMixOrSplitTheChannels)
{
    using M = NSpectralAnalyzerChannelMode;
    // Channel c of the input is 0.125 (c + 1), of the output -0.25 (c + 1).
    ChannelCase const cases[] = {
        {"Right with a mono block feeds channel 0", M::kRight, 0, 1, {true, 0.125}, kNone},
        {"Left of a pair", M::kLeft, 0, 2, {true, 0.125}, kNone},
        {"Right of a pair", M::kRight, 0, 2, {true, 0.25}, kNone},
        {"Mix of two is their mean", M::kMix, 0, 2, {true, 0.1875}, kNone},
        {"Mix of three is their sum over 3", M::kMix, 0, 3, {true, 0.25}, kNone},
        {"Left and right with one source fills both states", M::kLeftAndRight, 0, 2, {true, 0.125}, {true, 0.25}},
        {"Left and right with a pair source mixes each", M::kLeftAndRight, 3, 2, {true, 0.1875}, {true, -0.375}},
        {"Left and right of a mono block", M::kLeftAndRight, 0, 1, {true, 0.125}, kNone},
        {"an unknown mode feeds nothing", M::Enum(7), 0, 2, kNone, kNone},
    };
    for (ChannelCase const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Analyzer a;
        Prepare(a, kBoth, c.source, c.mode);
        Signals s(c.channels);
        // The same channel count sizes the signals and goes into the call, so the pointer arrays
        // are as long as the analyser is told.
        a.Process(s.inPointers.data(), s.sidePointers.data(), s.outPointers.data(), kBlock, c.channels);
        Check(a.first, c.first, "first state");
        Check(a.second, c.second, "second state");
    }
}

// Each unusable input has to drop the whole block. In the mix, one null pointer among three stops
// the feed altogether; the two good channels are not mixed alone.
TEST(SpectralAnalyzerRouting, NoChannelOrANullPointerFeedsNothing)
{
    struct Case
    {
        char const* what;
        NSpectralAnalyzerChannelMode::Enum mode;
        int channels;
        // Index of the channel pointer replaced by null, or -1 to leave all of them valid.
        int nullAt;
        bool nullArray;
        int n;
    };
    using M = NSpectralAnalyzerChannelMode;
    Case const cases[] = {
        {"no channel", M::kMix, 0, -1, false, kBlock},
        {"negative channel count", M::kMix, -2, -1, false, kBlock},
        {"no array", M::kMix, 2, -1, true, kBlock},
        {"mono null", M::kLeft, 1, 0, false, kBlock},
        {"left null", M::kLeft, 2, 0, false, kBlock},
        {"right null", M::kRight, 2, 1, false, kBlock},
        {"one of three null in the mix", M::kMix, 3, 2, false, kBlock},
        {"no samples", M::kMix, 2, -1, false, 0},
        {"negative samples", M::kMix, 2, -1, false, -5},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Analyzer a;
        Prepare(a, kBoth, 0, c.mode);
        // Three channels exist whatever count the row passes, so nullAt is in range and the bad
        // counts reach only the call under test.
        Signals s(3);
        if (c.nullAt >= 0)
            s.inPointers[size_t(c.nullAt)] = nullptr;
        // ProcessChannels takes a single array of channel pointers, so these guards are tried
        // without a choice between input, side-chain and output.
        a.ProcessChannels(c.nullArray ? nullptr : s.inPointers.data(), c.n, c.channels, -1);
        EXPECT_EQ(Fill(a.first), 0);
        EXPECT_EQ(Fill(a.second), 0);
    }
}

// ---- the gate ----

struct GateCase
{
    char const* what;
    bool enabled;
    bool sonogram;
    bool alwaysRun;
    // The number of attached editors, stored in editorCount before the set-up.
    int editors;
    bool freeze;
    Call call;
    // Whether the call should leave one block in the states.
    bool fed;
};

// The normal feed needs an attached editor and no freeze. alwaysRun lifts both conditions and even
// opens the input while the analyser is off. The output is stricter: with enabled off, alwaysRun
// does not open it, but the sonogram with an editor does.
TEST(SpectralAnalyzerRouting, TheGateNeedsAnEditorAndNoFreezeUnlessEnabledWhenHidden)
{
    GateCase const cases[] = {
        {"an editor attached", true, false, false, 1, false, Call::Input, true},
        {"no editor attached", true, false, false, 0, false, Call::Input, false},
        {"no editor, enabled when hidden", true, false, true, 0, false, Call::Input, true},
        {"Freeze without EnableWhenHidden", true, false, false, 1, true, Call::Input, false},
        {"Freeze without EnableWhenHidden, Process", true, false, false, 1, true, Call::Process, false},
        {"Freeze without EnableWhenHidden, output", true, false, false, 1, true, Call::Output, false},
        {"Freeze with EnableWhenHidden", true, false, true, 1, true, Call::Input, true},
        {"off: input opened by EnableWhenHidden", false, false, true, 0, false, Call::Input, true},
        {"off: output needs more than EnableWhenHidden", false, false, true, 0, false, Call::Output, false},
        {"off with the sonogram: output", false, true, false, 1, false, Call::Output, true},
        {"on: output", true, false, false, 1, false, Call::Output, true},
        {"on: output with no editor", true, false, false, 0, false, Call::Output, false},
        {"off, all closed", false, false, false, 1, false, Call::Input, false},
    };
    for (GateCase const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Analyzer a;
        // Source 3: input into the first state, output into the second.
        a.options = kBoth;
        a.source = 3;
        a.enabled = c.enabled;
        a.sonogramEnabled = c.sonogram;
        // This is the setting stored as EnableWhenHidden, which the row names refer to.
        a.alwaysRun = c.alwaysRun;
        a.freeze = c.freeze;
        // The editors are attached when the set-up runs (without one it leaves the states
        // for the first editor).
        a.editorCount.store(c.editors);
        a.Initialize(48000.0, 1);
        Signals s(1);
        switch (c.call)
        {
        case Call::Process:
            a.Process(s.inPointers.data(), s.sidePointers.data(), s.outPointers.data(), kBlock, 1);
            break;
        case Call::Input: a.ProcessInput(s.inPointers.data(), s.sidePointers.data(), kBlock, 1); break;
        case Call::Output: a.ProcessOutput(s.outPointers.data(), kBlock, 1); break;
        }
        // Source 3 splits its two members over the states, so one Input or Output call leaves 64
        // samples in one of them and the sum is 64. The one Process row expects a closed gate, so
        // its sum is 0, not 128.
        EXPECT_EQ(Fill(a.first) + Fill(a.second), c.fed ? kBlock : 0);
    }
}

// Nothing reads or fills the states while no editor is attached (the feed is closed), so a
// set-up without one leaves them for the first editor: they cost nothing until then, the feed
// stays shut while they wait, and once built they are the states an attached editor's set-up
// builds, fed alike.
TEST(SpectralAnalyzerRouting, WithoutAnEditorASetUpLeavesTheStatesForTheFirstOne)
{
    auto setUp = [](Analyzer& a, int editors) {
        // alwaysRun stays untouched in both analysers, so the editor count alone decides whether
        // Initialize builds the states.
        a.options = kBoth;
        a.source = 3;
        a.editorCount.store(editors);
        a.Initialize(48000.0, 1);
    };
    Analyzer eager;
    setUp(eager, 1);
    Analyzer lazy;
    setUp(lazy, 0);
    // The eager analyser is the reference for everything below, so the test stops here if its
    // states were not built.
    ASSERT_TRUE(eager.first.IsInitialized());
    EXPECT_FALSE(lazy.first.IsInitialized()) << "left for the first editor";
    EXPECT_FALSE(lazy.second.IsInitialized());

    Signals s(1);
    // Raising the count alone builds nothing. The gate's editor condition is now met, yet both
    // feed calls must drop their blocks because the states do not exist.
    lazy.editorCount.store(1);
    lazy.ProcessInput(s.inPointers.data(), s.sidePointers.data(), kBlock, 1);
    lazy.ProcessOutput(s.outPointers.data(), kBlock, 1);
    EXPECT_EQ(Fill(lazy.first) + Fill(lazy.second), 0) << "the feed waits for the states";

    // This is the step that builds the deferred states. It needs no second Initialize, and must
    // use the sizes the set-up settled on.
    lazy.PrepareStates();
    for (int k = 0; k < 2; ++k)
    {
        State const& l = k == 0 ? lazy.first : lazy.second;
        State const& e = k == 0 ? eager.first : eager.second;
        EXPECT_EQ(l.buffers[0].samples.GetCount(), e.buffers[0].samples.GetCount()) << k;
    }
    // Both analysers get the same two blocks. Source 3 sends the input to the first state and the
    // output to the second.
    for (Analyzer* a : {&eager, &lazy})
    {
        a->ProcessInput(s.inPointers.data(), s.sidePointers.data(), kBlock, 1);
        a->ProcessOutput(s.outPointers.data(), kBlock, 1);
    }
    EXPECT_EQ(Fill(lazy.first), Fill(eager.first));
    EXPECT_EQ(Fill(lazy.second), Fill(eager.second));
    // The equalities above would hold for two empty analysers as well. The total of 2 * 64 = 128
    // shows that both states were really fed.
    EXPECT_EQ(Fill(lazy.first) + Fill(lazy.second), 2 * kBlock);
    EXPECT_EQ(First(lazy.first), First(eager.first));
    EXPECT_EQ(First(lazy.second), First(eager.second));
}

// ---- the processors a set-up leaves ----

TEST(SpectralAnalyzerRouting, AppearancesAndTheSonogramDecideWhichProcessorsExist)
{
    struct Case
    {
        char const* what;
        // Switches for the four processor types; the index is the same as in processors[k].
        bool appearances[4];
        bool sonogram;
        bool superResolution;
        // Which types must exist in each stage that is in use.
        bool expected[4];
    };
    // The sonogram needs type 0 even when no appearance asks for it, so it alone brings that
    // processor into being. Otherwise each type follows its own switch.
    Case const cases[] = {
        {"all four off, sonogram off", {false, false, false, false}, false, false, {false, false, false, false}},
        {"the sonogram alone", {false, false, false, false}, true, false, {true, false, false, false}},
        {"the sonogram alone, five stages", {false, false, false, false}, true, true, {true, false, false, false}},
        {"appearances 1 and 3", {false, true, false, true}, false, false, {false, true, false, true}},
        {"all four", {true, true, true, true}, false, true, {true, true, true, true}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Analyzer a;
        // All four flags are written, so the result doesn't depend on which appearances are on at
        // construction.
        for (int k = 0; k < 4; ++k)
            a.appearanceEnabled[k] = c.appearances[k];
        a.sonogramEnabled = c.sonogram;
        a.superResolution = c.superResolution;
        // Stands in for an editor, so that Initialize builds the states.
        a.alwaysRun = true;
        a.Initialize(48000.0, 1);
        // Super resolution runs five stages, everything else one. The stages above that count must
        // hold no processor of any type.
        int const stages = c.superResolution ? 5 : 1;
        // Both states must be built alike: 2 states by 5 stages by 4 types gives 40 checks per
        // row.
        for (State const* s : {&a.first, &a.second})
            for (int stage = 0; stage < 5; ++stage)
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(s->stages[stage].processors[k] != nullptr, stage < stages && c.expected[k])
                        << "stage " << stage << " type " << k;
    }
}

// ---- the busy processing lock ----

TEST(SpectralAnalyzerRouting, ABusyProcessingLockSkipsTheBlockWithoutWaiting)
{
    Analyzer a;
    Prepare(a, kBoth, 3, NSpectralAnalyzerChannelMode::kMix);
    // The handshake between the threads: 0 at the start, 1 once the lock is held, 2 once the feed
    // calls are done and it may be released.
    std::atomic<int> step{0};
    // The other thread holds the lock until the feed calls have returned.
    std::thread holder([&] {
        a.processingLock.Enter(true, 1, false);
        step.store(1);
        // The holder leaves only at step 2, which is stored after the feed calls return. A feed
        // call that waited for the lock would therefore hang this test.
        while (step.load() != 2)
            std::this_thread::yield();
        a.processingLock.Exit(1);
    });
    // Without this wait the feed calls could run before the lock is taken, and would then fill the
    // states.
    while (step.load() != 1)
        std::this_thread::yield();
    Signals s(2);
    // Four feed calls meet the held lock. Each counts as one skipped block, Process included,
    // although source 3 makes it serve two states.
    a.Process(s.inPointers.data(), s.sidePointers.data(), s.outPointers.data(), kBlock, 2);
    a.ProcessInput(s.inPointers.data(), s.sidePointers.data(), kBlock, 2);
    a.ProcessOutput(s.outPointers.data(), kBlock, 2);
    a.ProcessChannels(s.inPointers.data(), kBlock, 2, -1);
    // Both results are read while the lock is still held and checked after the join, so they
    // describe the busy period alone.
    int const fillWhileBusy = Fill(a.first) + Fill(a.second);
    int64_t const skipped = a.skippedBlocks.load();
    step.store(2);
    holder.join();
    EXPECT_EQ(fillWhileBusy, 0);
    EXPECT_EQ(skipped, 4);
    // After the release the same call works again. A fill of exactly one block also shows that
    // nothing from the skipped calls was kept for later.
    a.ProcessInput(s.inPointers.data(), s.sidePointers.data(), kBlock, 2);
    EXPECT_EQ(Fill(a.first), kBlock);
    EXPECT_EQ(a.skippedBlocks.load(), 4);
}

// ---- real time ----

TEST(SpectralAnalyzerRouting, TheFeedAllocatesNothingAfterSetUp)
{
    using M = NSpectralAnalyzerChannelMode;
    struct Case
    {
        char const* what;
        double rate;
        int32_t fftSizePow;
        int32_t overlapPow;
        int source;
        M::Enum mode;
        int channels;
        bool superResolution;
        bool sonogram;
    };
    // The rows vary rate, transform size, overlap, source, channel mode and stage count together.
    // With five stages the size is 2048, so the stored power of 12 has no effect in those rows.
    Case const cases[] = {
        {"48 kHz, input and output, mix of two", 48000.0, 12, 2, 3, M::kMix, 2, false, false},
        {"44.1 kHz, output, left and right, sonogram", 44100.0, 11, 1, 1, M::kLeftAndRight, 2, false, true},
        {"96 kHz, input and side-chain, mix of three, five stages", 96000.0, 12, 3, 4, M::kMix, 3, true, false},
        {"192 kHz, side-chain, mono, 2^14", 192000.0, 14, 2, 2, M::kRight, 1, false, false},
        {"192 kHz, five stages, two states, sonogram", 192000.0, 12, 3, 5, M::kMix, 2, true, true},
        {"352.8 kHz, 2^8, overlap 4", 352800.0, 8, 4, 3, M::kLeft, 2, false, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Analyzer a;
        // All four processor types are switched on, so the counted calls run each type's work.
        for (bool& e : a.appearanceEnabled)
            e = true;
        a.superResolution = c.superResolution;
        a.sonogramEnabled = c.sonogram;
        a.fftSizePow = c.fftSizePow;
        a.overlapPow = c.overlapPow;
        a.options = kBoth;
        a.source = c.source;
        a.channelMode = c.mode;
        a.alwaysRun = true;
        a.Initialize(c.rate, 1);
        // Blocks longer than the mix's stack piece, and odd ones.
        std::vector<int> const blocks = {4096, 1, 3000, 513, 2048, 1025};
        // The buffers match the longest block; shorter blocks read the start of the same samples.
        Signals s(c.channels, 4096);
        for (int n : blocks)
            a.Process(s.inPointers.data(), s.sidePointers.data(), s.outPointers.data(), n, c.channels);
        // Counting begins here, after the signals and block list exist and after one pass over the
        // blocks. The blocks add up to 10683 samples and are fed twice in each of 8 rounds, so
        // even the 2^14 transform completes frames while allocations are counted.
        zntest::AllocationScope scope;
        for (int round = 0; round < 8; ++round)
            for (int n : blocks)
            {
                a.Process(s.inPointers.data(), s.sidePointers.data(), s.outPointers.data(), n, c.channels);
                a.ProcessInput(s.inPointers.data(), s.sidePointers.data(), n, c.channels);
                a.ProcessOutput(s.outPointers.data(), n, c.channels);
            }
        EXPECT_EQ(scope.Count(), 0);
        // A skipped block would allocate nothing either. Zero skips show that the count above
        // belongs to blocks that were processed.
        EXPECT_EQ(a.skippedBlocks.load(), 0);
    }
}

TEST(SpectralAnalyzerRouting, NonFiniteInputNeverReachesTheStates)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const inf = std::numeric_limits<float>::infinity();
    using M = NSpectralAnalyzerChannelMode;
    struct Case
    {
        char const* what;
        M::Enum mode;
        int channels;
    };
    // Single channels, the two-channel mean, the wider mix and the split are all tried, so the
    // cleaning has to hold in each mode and not in one shared case.
    Case const cases[] = {
        {"mono", M::kLeft, 1},
        {"left", M::kLeft, 2},
        {"mix of two", M::kMix, 2},
        {"mix of three", M::kMix, 3},
        {"left and right", M::kLeftAndRight, 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Analyzer a;
        Prepare(a, kBoth, 0, c.mode);
        int const n = 3000;
        std::vector<std::vector<float>> channels(size_t(c.channels), std::vector<float>(size_t(n)));
        std::vector<float*> pointers;
        for (int ch = 0; ch < c.channels; ++ch)
        {
            // The first match wins: index 0 is NaN, 11 is +inf, 13 is -inf, and 77, a multiple of
            // both 7 and 11, is NaN. The other samples are a sine of amplitude 0.5.
            for (int i = 0; i < n; ++i)
                channels[size_t(ch)][size_t(i)] =
                    i % 7 == 0 ? nan : (i % 11 == 0 ? inf : (i % 13 == 0 ? -inf : 0.5f * std::sin(0.01f * float(i))));
            pointers.push_back(channels[size_t(ch)].data());
        }
        // The largest finite samples too: their mix must not overflow.
        channels[0][1] = std::numeric_limits<float>::max();
        // Two maxima at the same index would add up to infinity in float, so a plain sum followed
        // by a division would let a non-finite value through.
        if (c.channels > 1)
            channels[1][1] = std::numeric_limits<float>::max();
        // Four rounds of 3000 give 12000 samples, more than the default 4096, so at least one
        // frame is completed and analysed.
        for (int round = 0; round < 4; ++round)
            a.ProcessInput(pointers.data(), pointers.data(), n, c.channels);
        for (State const* s : {&a.first, &a.second})
            for (int stage = 0; stage < 5; ++stage)
            {
                auto const& samples = s->buffers[stage].samples;
                for (int i = 0; i < samples.GetCount(); ++i)
                    ASSERT_TRUE(std::isfinite(samples[i])) << "stage " << stage << " sample " << i;
            }
        // Empty or untouched buffers would pass the loop above, so this makes sure samples
        // arrived.
        EXPECT_GT(Fill(a.first), 0);
        // Frames were analysed from the cleaned samples: what a reader gets is finite.
        Analyzer::Spectrum result;
        a.GetResults(a.first, result, NSpectralAnalyzerBlockProcessorType::kAverage, 0.0);
        for (int i = 0; i < 1024; ++i)
            ASSERT_TRUE(std::isfinite(result[i])) << "point " << i;
    }
}
// ---- set-up ----

TEST(SpectralAnalyzerRouting, ASetUpTakesTheSizeAndWindowFromTheSettings)
{
    struct Case
    {
        char const* what;
        int32_t fftSizePow;
        bool superResolution;
        NSignalWindowType::Enum windowType;
        int size;
    };
    // The size is 2 to the power, with the power held in 8 to 15: 30 gives 2^15 = 32768 and 3
    // gives 2^8 = 256. Five stages ignore the power and take 2048.
    Case const cases[] = {
        {"defaults", 12, false, NSignalWindowType::kHann, 4096},
        {"2^10, Blackman", 10, false, NSignalWindowType::kBlackman, 1024},
        {"five stages take 2048 whatever the power", 14, true, NSignalWindowType::kKaiser, 2048},
        {"a power beyond 15 is limited", 30, false, NSignalWindowType::kHann, 32768},
        {"a power below 8 is limited", 3, false, NSignalWindowType::kRectangular, 256},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Analyzer a;
        a.fftSizePow = c.fftSizePow;
        a.superResolution = c.superResolution;
        a.windowType = c.windowType;
        // With an editor attached the set-up builds the states, so the first state's buffer length
        // can be checked below.
        a.editorCount.store(1);
        a.Initialize(48000.0, 1);
        EXPECT_EQ(a.fft.size, c.size);
        EXPECT_EQ(a.window.type, c.windowType);
        EXPECT_EQ(a.window.size, c.size);
        EXPECT_EQ(a.first.buffers[0].samples.GetCount(), c.size);
        // A second set-up with another window rebuilds it at the same length.
        a.windowType = NSignalWindowType::kHamming;
        a.Initialize(48000.0, 1);
        EXPECT_EQ(a.window.type, NSignalWindowType::kHamming);
        ASSERT_EQ(a.window.size, c.size);
        // A window built on its own serves as the reference. The normalisation is one over the sum
        // of the window's values, so it has to be renewed together with the window even though the
        // length stays the same.
        NSignalWindow<float> hamming;
        hamming.Initialize(c.size, NSignalWindowType::kHamming, 0);
        EXPECT_EQ(a.window.values, hamming.values);
        EXPECT_FLOAT_EQ(a.normalization, 1.0f / hamming.sum);
    }
}

// ---- the display side ----

// Counts what the analyser asks of its display.
class CountingDisplay : public Analyzer::Display
{
public:
    explicit CountingDisplay(Analyzer& owner) : analyzer(owner) {}
    // The count is static because the object is gone by the time a test reads it.
    ~CountingDisplay() override { ++destroyed; }
    void ConfigureGraphEditor(NGraphEditor&) override {}
    void DetachGraphEditor(NGraphEditor&) override {}
    void UpdateGraphs() override
    {
        ++graphs;
        // The flags the graphs are shown by are already set.
        activeSeen = analyzer.active;
    }
    void UpdateGraphEditorSettings() override
    {
        ++settings;
        // Keeps the floor as it stood at the moment of the call, which shows whether the analyser
        // set it before telling the display.
        floorSeen = analyzer.displayFloor;
    }

    // Held by reference, so the analyser has to outlive its display.
    Analyzer& analyzer;
    int graphs = 0;
    int settings = 0;
    bool activeSeen = false;
    double floorSeen = 0.0;
    static inline int destroyed = 0;
};

// A plain function, so its address fits the CreateDisplay hook. The analyser takes over the new
// object: the next test finds it destroyed once, after the analyser's scope ends.
Analyzer::Display* MakeCountingDisplay(Analyzer& a)
{
    return new CountingDisplay(a);
}

TEST(SpectralAnalyzerRouting, ASetUpPushesTheFloorToAttachedEditorsAndTellsTheDisplay)
{
    struct Case
    {
        char const* what;
        double rate;
        int editors;
        bool enabled;
        int graphs;
        // The expected displayFloor after the set-up; it starts at -120.
        double floor;
    };
    // The floor changes to resolutiondB only when an editor is attached; being switched off does
    // not prevent it. At a rate of 0.5 the set-up does nothing, so the display hears nothing and
    // the floor stays.
    Case const cases[] = {
        {"no editor: the floor stays", 48000.0, 0, true, 1, -120.0},
        {"an editor: the floor is ResolutiondB", 48000.0, 1, true, 1, -90.0},
        {"off, with an editor", 44100.0, 2, false, 1, -90.0},
        {"no rate: nothing", 0.5, 1, true, 0, -120.0},
    };
    // The hook is static and shared by all analysers, so its old value is kept and put back at the
    // end for other tests.
    auto* const was = Analyzer::CreateDisplay;
    Analyzer::CreateDisplay = &MakeCountingDisplay;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        CountingDisplay::destroyed = 0;
        {
            Analyzer a;
            a.resolutiondB = -90;
            a.enabled = c.enabled;
            a.editorCount.store(c.editors);
            a.Initialize(c.rate, 1);
            // The cast is valid because the hook installed above makes nothing but CountingDisplay
            // objects.
            auto* d = static_cast<CountingDisplay*>(a.GetDisplay());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->graphs, c.graphs);
            EXPECT_EQ(d->settings, c.graphs);
            EXPECT_DOUBLE_EQ(a.displayFloor, c.floor);
            // Without a call the recorded values are still their initial false and 0.0 and say
            // nothing.
            if (c.graphs > 0)
            {
                EXPECT_EQ(d->activeSeen, c.enabled);
                EXPECT_DOUBLE_EQ(d->floorSeen, c.floor);
            }
            // Settings pushed again alone reach the display too.
            a.UpdateGraphEditorSettings();
            EXPECT_EQ(d->settings, c.graphs + 1);
        }
        // Checked after the inner scope has destroyed the analyser, which must delete its display
        // exactly once.
        EXPECT_EQ(CountingDisplay::destroyed, 1);
    }
    Analyzer::CreateDisplay = was;
    // Without a display side nothing is made and a set-up still runs.
    Analyzer plain;
    plain.Initialize(48000.0, 1);
    // The check for no display holds only if no other code had installed a hook before this test.
    if (was == nullptr)
    {
        EXPECT_EQ(plain.GetDisplay(), nullptr);
    }
}
// The display side costs nothing until an editor asks for it: a set-up makes none, the first
// request makes one that learns the set-up's graphs and looks, and an analyser whose feed runs
// without an editor (its sonogram must listen from the start) makes it at set-up.
TEST(SpectralAnalyzerRouting, TheDisplayIsMadeWhenFirstAskedUnlessTheFeedRunsWithoutAnEditor)
{
    // Static, so the lambda can count without capturing. A lambda with a capture would not convert
    // to the plain function pointer of the hook.
    static int made = 0;
    auto* const was = Analyzer::CreateDisplay;
    Analyzer::CreateDisplay = [](Analyzer& owner) -> Analyzer::Display* {
        ++made;
        return MakeCountingDisplay(owner);
    };
    for (bool const alwaysRun : {false, true})
    {
        SCOPED_TRACE(alwaysRun ? "always run" : "run with editors");
        Analyzer a;
        a.enabled = true;
        a.alwaysRun = alwaysRun;
        // Reset just before the set-up, so the next check sees what Initialize itself made.
        made = 0;
        a.Initialize(48000.0, 1);
        EXPECT_EQ(made, alwaysRun ? 1 : 0) << "made at set-up only for a feed without editors";
        auto* d = static_cast<CountingDisplay*>(a.GetDisplay());
        ASSERT_NE(d, nullptr);
        // At least once, since a display made during the set-up and one made on request may be
        // told at different moments.
        EXPECT_GE(d->graphs, 1) << "told of the graphs";
        EXPECT_GE(d->settings, 1) << "told of the looks";
        EXPECT_TRUE(d->activeSeen);
        // A second request must return the same object and leave the count at one.
        EXPECT_EQ(a.GetDisplay(), d);
        EXPECT_EQ(made, 1) << "made once";
    }
    Analyzer::CreateDisplay = was;
}
} // namespace
