/*
 * Renders constants, impulses and noise through a multiband module and checks its block
 * processing: gains, pans, mutes, bypass and dry/wet mix, then the rules for running on the audio
 * thread. A typical test builds the module with MakeMB, writes parameters directly, picks the
 * split with SetCrossover and compares samples with values worked out by hand or with a second
 * module. Later tests call Full_Process or ProcessBasicPlugin themselves, to count allocations
 * around single blocks or to hold a lock from another thread meanwhile. Work a block cannot do
 * without waiting or allocating stays marked as pending until a later call completes it.
 */
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "base/core/NRandT.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/plugin/multiband/NMultibandTestSupport.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{
using Type = NAudioPluginMB::NCrossoverType;

class NAudioPluginMBProcess : public NPluginTest
{
};

// Writes the edited value, the value in processing and the previous one together. With previous
// equal to processing the next block has nothing to ramp, so tests can compare samples from the
// first one on. Writing only the processing value starts a ramp, which
// RampingLevelControlIsAppliedPerSample uses on purpose.
template <class P>
void SetValue(P& p, double v)
{
    *p.value.value = v;
    *p.processing = v;
    p.previous = v;
}

// Sets the gain inside the band's own plug-in, a linear factor. It is separate from the module's
// bandGains, which are in dB: 2.0 here doubles the signal, while 6.0 there multiplies it by about
// 1.995.
void SetBandGain(NTestGainBand& band, double g)
{
    *band.gain.value.value = g;
    band.gain.InitializeByEdited();
}

// Holds a lock from another thread until released.
class NOtherThreadHolds
{
public:
    // Returns only once the other thread has the lock, so code after the declaration can count on
    // it being taken. The lock is captured by reference and must outlive this object.
    NOtherThreadHolds(NSynchronizer& lock, int mode)
        : thread([this, &lock, mode] {
              lock.Enter(true, mode, false);
              held = true;
              while (!release)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              // The thread that entered the lock also leaves it, with the same mode; the
              // destructor merely raises the flag.
              lock.Exit(mode);
          })
    {
        while (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~NOtherThreadHolds()
    {
        // The flag must be set before the join, or the thread would sleep in its loop for good.
        // When the destructor returns the lock is free again, so the end of the enclosing scope is
        // the moment of release.
        release = true;
        thread.join();
    }

private:
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    // Declared last because members are initialised in declaration order: the thread reads both
    // flags as soon as it starts, so they must already exist.
    std::thread thread;
};

// Largest magnitude from index from onwards; an empty range gives 0. A NaN sample leaves the
// result as it was, since std::max keeps its first argument when the comparison is false, so this
// cannot serve to detect NaN.
double Peak(std::vector<float> const& x, size_t from = 0)
{
    double m = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        m = std::max(m, std::fabs(double(x[i])));
    return m;
}
} // namespace

// On the threshold between two level bands both bands are 6 dB down.
TEST_F(NAudioPluginMBProcess, LevelBandsMeetAtMinusSixDecibels)
{
    // Measures one band at a time by muting the other, so the output is that band's gain alone on
    // an input of 1.
    for (int band = 0; band < 2; ++band)
    {
        auto mb = MakeMB({6, 0, 0, 2});
        // Level control 0.5 is 20 log10(0.25) dB; the limit at position 0.5 is the same level.
        SetValue(*mb->bandLimits[0], 3.0 * (0.5 + 0.4336766652213271));
        SetValue(mb->levelValue, 0.5);
        SetCrossover(*mb, Type::Level);
        *mb->bandMutes[size_t(1 - band)]->state = true;
        auto const y = Render(*mb, Constant(2, 256, 1.0f));
        // The expected value is 0.5012. The tolerance of 1e-4 is tight enough to tell 6 dB from an
        // exact half, which would be off by 0.0012.
        EXPECT_NEAR(y[0][100], std::pow(10.0, -6.0 / 20.0), 1e-4) << band;
    }
}

// A moving level control gives every sample its own band gain through the level engine.
TEST_F(NAudioPluginMBProcess, RampingLevelControlIsAppliedPerSample)
{
    auto mb = MakeMB({6, 0, 0, 2});
    SetValue(*mb->bandLimits[0], 3.0 * (0.5 + 0.4336766652213271));
    SetValue(mb->levelValue, 0.5);
    SetCrossover(*mb, Type::Level);
    *mb->bandMutes[1]->state = true;
    // Settles the module at control 0.5. The block length of 256 matters in the second render too:
    // the whole ramp then falls into one block.
    Render(*mb, Constant(2, 256, 1.0f), 256);
    *mb->levelValue.processing = 1.0;
    // Only the processing value was moved, so previous still holds 0.5 and the control runs from
    // 0.5 towards 1.0 during this block, by 0.5/256 a sample.
    auto const y = Render(*mb, Constant(2, 256, 1.0f), 256);
    // Sample 0 still has the old control value: 0.5 squared is 0.25, or -12.04 dB.
    EXPECT_NEAR(y[0][0], mb->level.Gain(0, 20.0 * std::log10(0.25)), 1e-4);
    // The last sample is one step short of the target: 0.5 + 255 * 0.5 / 256 = 0.998, squared
    // 0.996, or about -0.034 dB. The product is formed in float before the logarithm, and the
    // level engine's own Gain gives the reference.
    EXPECT_NEAR(y[0][255], mb->level.Gain(0, 20.0 * std::log10(double(float(0.5 + 255 * 0.5 / 256) * float(0.5 + 255 * 0.5 / 256)))), 1e-4);
    // Band 0 is the one left audible and lies below the limit, so a rising level can only turn it
    // down. The 1e-7 allows for rounding; a gain held for the whole block would pass here but fail
    // the drop of 0.1 below.
    for (size_t i = 1; i < 256; ++i)
        ASSERT_LE(y[0][i], y[0][i - 1] + 1e-7f) << i;
    EXPECT_LT(y[0][255], y[0][0] - 0.1f);
}

TEST_F(NAudioPluginMBProcess, BandPanoramaMovesOneSideIntoTheOther)
{
    // Unequal channels, 1.0 and 0.5, show that a full pan adds the signals: the receiving side
    // holds 1.5 and the other is silent. With a single band no other band can fill the emptied
    // side.
    for (double pan : {1.0, -1.0})
    {
        auto mb = MakeMB({6, 0, 0, 1});
        SetValue(*mb->bandPans[0], pan);
        std::vector<std::vector<float>> x = {std::vector<float>(64, 1.0f), std::vector<float>(64, 0.5f)};
        auto const y = Render(*mb, x);
        if (pan > 0)
        {
            EXPECT_FLOAT_EQ(y[0][10], 0.0f);
            EXPECT_FLOAT_EQ(y[1][10], 1.5f);
        }
        else
        {
            EXPECT_FLOAT_EQ(y[0][10], 1.5f);
            EXPECT_FLOAT_EQ(y[1][10], 0.0f);
        }
    }
}

TEST_F(NAudioPluginMBProcess, PanoramaSharesFurtherChannelsAmongTheBands)
{
    NMBOptions o;
    o.channels = 4;
    for (bool solo : {false, true})
    {
        auto mb = MakeMB(o);
        SetCrossover(*mb, Type::Panorama);
        if (solo)
        {
            *mb->bandMutes[1]->state = true;
            *mb->bandMutes[2]->state = true;
        }
        auto const y = Render(*mb, Constant(4, 256, 1.0f));
        // Channels 2 and 3 have no place in the panorama, so the three bands carry a third of them
        // each. Together they give 1; with bands 1 and 2 muted only the first third is left.
        float const share = solo ? 1.0f / 3.0f : 1.0f;
        EXPECT_NEAR(y[2][200], share, 1e-6);
        EXPECT_NEAR(y[3][200], share, 1e-6);
        if (!solo)
        {
            EXPECT_NEAR(y[0][200], 1.0f, 1e-5);
            EXPECT_NEAR(y[1][200], 1.0f, 1e-5);
        }
    }
}

// At 0 % wet with both switches the bands' gains and the input gain are faded out with the wet
// signal: the output is the unprocessed band sum.
TEST_F(NAudioPluginMBProcess, DryMixLeavesTheBandSignalsUnprocessed)
{
    // With the second switch off one 6 dB gain survives at 0 % wet, so 0.25 becomes 0.25 * 1.995 =
    // 0.499. The other gains must still vanish: had they all applied, the output would be near 4.
    for (char mbInput : {char(1), char(0)})
    {
        auto mb = MakeMB<NTestGainBand>();
        for (int i = 0; i < 3; ++i)
        {
            SetBandGain(mb->Band(i), 2.0);
            SetValue(*mb->bandGains[size_t(i)], 6.0);
        }
        SetValue(mb->inputGain, 6.0);
        SetValue(mb->outputGain, 6.0);
        SetValue(mb->dryWet, 0.0);
        mb->dryWetAffectsInputGain = 1;
        mb->mbDryWetAffectsInputGain = mbInput;
        SetCrossover(*mb, Type::Analog, NCrossoverGeneralizedType::k6dBOctA);
        auto const y = Render(*mb, Constant(2, 512, 0.25f));
        double const want = mbInput != 0 ? 0.25 : 0.25 * std::pow(10.0, 6.0 / 20.0);
        EXPECT_NEAR(y[0][400], want, 1e-5) << int(mbInput);
    }
}

TEST_F(NAudioPluginMBProcess, PinnedWetWins)
{
    struct Row
    {
        char pinned0, pinned1;
        float want;
    };
    // Shows which pin decides at 0 % wet. With wetPinned1 set the band's gain of 2 is heard in
    // full, 0.25 * 2 = 0.5, whatever wetPinned0 holds; wetPinned0 alone leaves the dry 0.25.
    for (Row row : {Row{1, 1, 0.5f}, Row{1, 0, 0.25f}, Row{0, 1, 0.5f}})
    {
        auto mb = MakeMB<NTestGainBand>({6, 0, 0, 1});
        SetBandGain(mb->Band(0), 2.0);
        SetValue(mb->dryWet, 0.0);
        mb->wetPinned0 = row.pinned0;
        mb->wetPinned1 = row.pinned1;
        auto const y = Render(*mb, Constant(2, 64, 0.25f));
        EXPECT_FLOAT_EQ(y[0][32], row.want) << int(row.pinned0) << int(row.pinned1);
    }
}

TEST_F(NAudioPluginMBProcess, OneBandMuteAndBypass)
{
    auto mb = MakeMB<NTestGainBand>({6, 0, 0, 1});
    SetBandGain(mb->Band(0), 3.0);
    SetValue(*mb->bandGains[0], 6.0);
    *mb->bandMutes[0]->state = true;
    // Mute has to give exact silence, hence the comparison with 0.0 and no tolerance.
    EXPECT_EQ(Peak(Render(*mb, Constant(2, 64, 0.25f))[0]), 0.0);
    *mb->bandMutes[0]->state = false;
    *mb->bandBypasses[0]->state = true;
    auto const y = Render(*mb, Constant(2, 64, 0.25f));
    // Bypass skips the band's plug-in but not the module's gain for that band: 0.25 * 1.995 =
    // 0.499. With the plug-in's factor of 3 it would be about 1.5.
    EXPECT_NEAR(y[1][10], 0.25 * std::pow(10.0, 6.0 / 20.0), 1e-6);
}

TEST_F(NAudioPluginMBProcess, SerialAppliesTheInputGainOnceAndIgnoresMute)
{
    auto mb = MakeMB<NTestGainBand>();
    for (int i = 0; i < 3; ++i)
        SetBandGain(mb->Band(i), 2.0);
    SetValue(mb->inputGain, 6.0);
    *mb->bandMutes[1]->state = true;
    *mb->bandBypasses[2]->state = true;
    SetCrossover(*mb, Type::Serial);
    auto const y = Render(*mb, Constant(2, 64, 0.125f));
    // Bands 0 and 1 each double the signal, the muted one included, and bypassed band 2 passes it
    // on: 0.125 * 1.995 * 4 = 0.998. Applying the input gain again at a later band would double
    // this once more.
    EXPECT_NEAR(y[0][10], 0.125 * std::pow(10.0, 6.0 / 20.0) * 4.0, 1e-6);
}

// A channel the module leaves unprocessed gets the phase of the analog band sum.
TEST_F(NAudioPluginMBProcess, UnprocessedChannelFollowsTheAnalogPhase)
{
    for (int mode : {int(NCrossoverGeneralizedType::k24dBOct), int(NCrossoverGeneralizedType::k6dBOctA)})
    {
        auto mb = MakeMB(NMBOptions(), false);
        // Set before Setup, which MakeMB was told to leave out, so that the set-up already knows
        // that channel 1 stays unprocessed.
        mb->processedChannelCount = 1;
        mb->Setup();
        SetCrossover(*mb, Type::Analog, mode);
        auto io = Impulse(2, 2048);
        float* p[2] = {io[0].data(), io[1].data()};
        NMIDIState midi;
        for (int at = 0; at < 2048; at += 256)
        {
            float* part[2] = {p[0] + at, p[1] + at};
            mb->Full_Process(part, part, 256, midi);
        }
        // Both channels get the same impulse and the bands change nothing, so channel 0 holds the
        // bare band sum. An impulse response shows the phase in full: a missing or different
        // all-pass on channel 1 would move its samples.
        for (size_t i = 0; i < 2048; ++i)
            ASSERT_NEAR(io[1][i], io[0][i], 1e-5) << "mode " << mode << " sample " << i;
    }
}

TEST_F(NAudioPluginMBProcess, SameOutputForAnySplit)
{
    // Fixes the global generator's start, so that whatever draws from it repeats from run to run.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(2101);
    zntest::Channels const input = {zntest::Noise(3000, 1), zntest::Noise(3000, 2)};
    for (int type : {int(Type::Analog), int(Type::LinearPhase), int(Type::Level), int(Type::Panorama),
                     int(Type::Parallel), int(Type::Serial), int(Type::Spectrum)})
    {
        SCOPED_TRACE(type);
        zntest::ExpectSameForAnySplit(
            [type]() -> zntest::InPlaceProcessor {
                // The factory builds a new module whenever it is called, so no filter state passes
                // from one split to another. The shared_ptr keeps the module alive inside the
                // returned lambda and lets that lambda be copied, which a captured unique_ptr
                // would not.
                std::shared_ptr<NTestMB<NTestGainBand>> mb(MakeMB<NTestGainBand>().release());
                SetCrossover(*mb, type);
                SetValue(*mb->bandGains[1], -3.0);
                SetValue(*mb->bandPans[2], 0.3);
                // A partial mix makes dry and wet audible together, so a misalignment between them
                // that depends on the block length would change the result.
                SetValue(mb->dryWet, 0.7);
                return [mb](float* const* io, int channels, int n) {
                    // A mono caller has no second pointer, so both entries then name the same
                    // buffer.
                    float* p[2] = {io[0], channels > 1 ? io[1] : io[0]};
                    NMIDIState midi;
                    mb->Full_Process(p, p, n, midi);
                };
            },
            input);
    }
}

TEST_F(NAudioPluginMBProcess, NonFiniteInputNeverEscapes)
{
    for (int type : {int(Type::Analog), int(Type::Level), int(Type::Spectrum)})
    {
        auto mb = MakeMB();
        SetCrossover(*mb, type);
        auto x = Constant(2, 1024, 0.1f);
        // With blocks of 128 the NaN falls into the first block and the infinity into the third.
        // Checking the output to the end also covers later blocks, where a filter or transform
        // that kept the bad value would go on giving it out.
        x[0][5] = std::numeric_limits<float>::quiet_NaN();
        x[1][300] = std::numeric_limits<float>::infinity();
        auto const y = Render(*mb, x, 128);
        for (auto const& c : y)
            for (float v : c)
                ASSERT_TRUE(std::isfinite(v)) << type;
    }
}

// Blocks allocate nothing: across blocks, after band-count and type changes within an engine
// kind made on the main thread, with bypass toggles and a band limit rebuilt at a block start.
TEST_F(NAudioPluginMBProcess, BlocksNeverAllocate)
{
    NMBOptions o;
    o.set = NAudioPluginMB::BandLatencyCompensation;
    auto mb = MakeMB<NTestGainBand>(o);
    auto x = Constant(2, 512, 0.1f);
    std::vector<std::vector<float>> y(2, std::vector<float>(512));
    float* in[2] = {x[0].data(), x[1].data()};
    float* out[2] = {y[0].data(), y[1].data()};
    NMIDIState midi;
    NOnNotifyParams notify(nullptr, 0);
    auto blocks = [&](char const* what) {
        // Runs before counting starts, so what the preceding change still causes in its first
        // block is not charged to the steady state.
        mb->Full_Process(in, out, 512, midi); // first block after a main-thread change
        // A band limit moves (main thread); the rebuild waits for the next block start.
        SetValue(*mb->bandLimits[0], 2.5 + 0.01 * mb->activeCrossoverType);
        mb->OnCrossoverChange(notify);
        zntest::AllocationScope scope;
        // The lengths are 512, 475, 438 and 401. The first of these blocks meets the pending
        // rebuild, so the rebuild is counted too.
        for (int i = 0; i < 4; ++i)
            mb->Full_Process(in, out, 512 - 37 * i, midi);
        *mb->bandBypasses[1]->state = !mb->bandBypasses[1]->GetState();
        mb->Full_Process(in, out, 100, midi);
        mb->SetBypass(1);
        mb->Full_Process(in, out, 300, midi);
        mb->SetBypass(0);
        mb->Full_Process(in, out, 300, midi);
        mb->Full_Process(in, out, 64, midi);
        EXPECT_EQ(scope.Count(), 0) << what << " " << mb->activeCrossoverType;
        // Proves that the rebuild took place inside the counted blocks; were it still pending, a
        // count of 0 would say nothing about it.
        EXPECT_EQ(mb->crossoverReinitPending.load(), 0);
        // Queued events run only after the count has been read, since they belong to the main
        // thread and may allocate.
        NEventProcessor::Global.ExecuteEvents();
    };
    blocks("analog 24 dB");
    *mb->analogMode.value.value = NCrossoverGeneralizedType::k48dBOct;
    mb->OnCrossoverTypeChange(notify);
    blocks("analog 48 dB");
    mb->bandCount = 5;
    mb->Setup();
    blocks("five bands");
    for (int type : {int(Type::Level), int(Type::Panorama), int(Type::Parallel), int(Type::Serial),
                     int(Type::LinearPhase), int(Type::Hybrid), int(Type::Spectrum)})
    {
        SetCrossover(*mb, type);
        blocks("type");
    }
}

// The rebuild at a block start never waits: while another thread reads the module, the block
// keeps the old crossover and the next block rebuilds.
TEST_F(NAudioPluginMBProcess, BlockRebuildOnlyTriesTheLock)
{
    auto mb = MakeMB();
    SetCrossover(*mb, Type::Panorama);
    double const before = mb->panorama.first[0];
    SetValue(*mb->bandLimits[0], 3.0);
    // Marks the rebuild by hand, so the test depends only on what the block does with the mark.
    mb->crossoverReinitPending = 1;
    auto x = Constant(2, 64, 0.1f);
    float* io[2] = {x[0].data(), x[1].data()};
    {
        // Mode 0 is the reading side. The reader lets go only at the end of this scope, after the
        // block has returned, so a block that waited for the lock would hang the test instead of
        // failing an expectation.
        NOtherThreadHolds reader(mb->processingLock, 0);
        mb->ProcessBasicPlugin(io, io, 64);
        EXPECT_EQ(mb->crossoverReinitPending.load(), 1);
        EXPECT_EQ(mb->panorama.first[0], before);
    }
    // The reader's destructor has joined by now and the lock is free, so this block can rebuild:
    // the mark clears and the panorama limit takes its new value.
    mb->ProcessBasicPlugin(io, io, 64);
    EXPECT_EQ(mb->crossoverReinitPending.load(), 0);
    EXPECT_NE(mb->panorama.first[0], before);
}

// The band-limit displays switch without waiting on the audio thread; a missed switch is done
// at the next block.
TEST_F(NAudioPluginMBProcess, DisplaySwitchInABlockOnlyTries)
{
    auto mb = MakeMB();
    SetCrossover(*mb, Type::Level);
    NAudioPluginMB::BandLimitParameter& l = *mb->bandLimits[0];
    // Clearing the proxy makes this limit look as if it had not been switched yet, which gives the
    // next block something to do.
    l.proxy = nullptr;
    auto x = Constant(2, 64, 0.1f);
    float* io[2] = {x[0].data(), x[1].data()};
    {
        NOtherThreadHolds display(*l.proxyLock, 1);
        mb->ProcessBasicPlugin(io, io, 64);
        EXPECT_EQ(l.proxy, nullptr);
        EXPECT_TRUE(mb->IsDisplaySwitchPending());
        // The second limit's lock is free, so it shows the level display although the first one is
        // held up.
        EXPECT_EQ(mb->bandLimits[1]->proxy, &mb->levelDisplay);
    }
    mb->ProcessBasicPlugin(io, io, 64);
    EXPECT_EQ(l.proxy, &mb->levelDisplay);
    EXPECT_FALSE(mb->IsDisplaySwitchPending());
}

// A band latency beyond what the alignment lines hold is prepared on the main thread; blocks
// keep the old alignment meanwhile and never allocate.
TEST_F(NAudioPluginMBProcess, AlignmentGrowthIsPreparedOffTheAudioThread)
{
    NMBOptions o;
    o.set = NAudioPluginMB::BandLatencyCompensation;
    auto mb = MakeMB(o);
    SetCrossover(*mb, Type::Analog, NCrossoverGeneralizedType::k6dBOctA);
    EXPECT_EQ(mb->preparedDelayLength, 0);
    mb->Band(1).latency = 64;
    // Changes the band's latency without telling the module, as the notification is sent by hand
    // further down. The block in between therefore meets a need of 64 samples with no line
    // prepared for it.
    mb->Band(1).Setup();
    auto x = Impulse(2, 256);
    std::vector<std::vector<float>> y(2, std::vector<float>(256));
    float* in[2] = {x[0].data(), x[1].data()};
    float* out[2] = {y[0].data(), y[1].data()};
    NMIDIState midi;
    {
        zntest::AllocationScope scope;
        mb->Full_Process(in, out, 256, midi);
        EXPECT_EQ(scope.Count(), 0);
    }
    // The block neither grew the lines nor aligned anything; it only noted the length it lacks for
    // the main thread to pick up.
    EXPECT_EQ(mb->alignGroups, 0);
    EXPECT_EQ(mb->delayGrowthNeeded.load(), 64);

    // Stands in for the main thread hearing of the new latency; its handler makes the lines long
    // enough.
    mb->Band(1).OnLatencyChange.ExecuteImmediately(NOnNotifyParams(&mb->Band(1), 0));
    EXPECT_GE(mb->preparedDelayLength, 64);
    {
        zntest::AllocationScope scope;
        mb->Full_Process(in, out, 256, midi);
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_EQ(mb->alignGroups, 3);
    // A band waits for the difference to the slowest one: band 0 for 64 - 0 = 64 samples, band 1,
    // the slow one, for 64 - 64 = 0. The lines of one band follow those of the previous at a
    // distance of lineStride.
    EXPECT_EQ(mb->alignDelays[0].requestedCount, 64);
    EXPECT_EQ(mb->alignDelays[size_t(mb->lineStride)].requestedCount, 0);
}

// The module's own queue takes the host's MIDI; its bands and master keep none.
TEST_F(NAudioPluginMBProcess, OnlyTheModuleKeepsAMIDIQueue)
{
    size_t const full = size_t(NMIDIQueue::kOrdinaryLimit + NMIDIQueue::kNoteOffReserve) * sizeof(NMIDIQueue::Event);
    auto mb = MakeMB();
    EXPECT_EQ(mb->midiQueue.GetStorageBytes(), full);
    // Goes through all six bands the module owns, not just the three in use.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(mb->Band(i).midiQueue.GetStorageBytes(), 0u) << "band " << i;
    // A note-on for key 60 with velocity 100 on the first MIDI channel.
    char const note[4] = {char(0x90), 60, 100, 0};
    std::vector<std::vector<float>> buffers(2, std::vector<float>(256, 0.25f));
    float* io[2] = {buffers[0].data(), buffers[1].data()};
    NMIDIState midi;
    // Opened before the event is scheduled, so queuing it must not allocate either.
    zntest::AllocationScope scope;
    mb->ScheduleMIDIEvent(17, note);
    EXPECT_EQ(mb->midiQueue.GetCount(), 1);
    for (int b = 0; b < 8; ++b)
        mb->Full_Process(io, io, 256, midi);
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_EQ(mb->midiQueue.GetCount(), 0) << "the block delivered it";
}

// The block scratch follows the oversampling factor through the set-up its change brings:
// raised, oversampled blocks run without allocating and as a module set up at that factor
// does; lowered again, the smaller layout renders as a module that never changed, also with
// channels the module does not process.
TEST_F(NAudioPluginMBProcess, OversamplingChangesRenderAsAFreshSetUp)
{
    NRandT<NRandBase, unsigned int>::Global.SetSeed(2102);
    zntest::Channels const noise = {zntest::Noise(2048, 1), zntest::Noise(2048, 2)};
    struct Layout
    {
        int channels;
        int processed;
    };
    for (Layout const layout : {Layout{1, 1}, Layout{2, 2}, Layout{2, 1}})
        for (int type : {int(Type::Analog), int(Type::LinearPhase), int(Type::Spectrum)})
        {
            int const channels = layout.channels;
            SCOPED_TRACE(::testing::Message() << channels << " channel(s), " << layout.processed << " processed, type "
                                              << type);
            NMBOptions o;
            o.channels = channels;
            // Builds the reference at its factor from the start. The factor and the processed
            // channel count come before Setup because the layout follows from them.
            auto fresh = [&](int factor) {
                auto mb = MakeMB<NTestGainBand>(o, false);
                mb->processedChannelCount = layout.processed;
                mb->SetOversamplingFactor(factor);
                mb->Setup();
                SetCrossover(*mb, type);
                SetValue(*mb->bandGains[1], -3.0);
                return mb;
            };
            auto changed = fresh(1);
            std::vector<std::vector<float>> const input(noise.begin(), noise.begin() + channels);
            // Leaves used filter and delay state behind, so the comparisons below also show that
            // the later set-up clears it.
            Render(*changed, input, 512);
            // Goes up to 8, then back to 1 on the same module, which covers both a growing and a
            // shrinking layout. At 8 a block of 512 stands for 4096 oversampled samples a channel.
            for (int factor : {8, 1})
            {
                changed->SetOversamplingFactor(factor);
                changed->SetupAndUpdateLatency();
                // If the factor were refused, both modules could agree at the wrong factor and the
                // comparison would prove nothing.
                ASSERT_EQ(changed->GetOversamplingFactor(), factor);
                auto reference = fresh(factor);
                std::vector<std::vector<float>> a = input, b = input;
                std::vector<float*> pa, pb;
                for (int c = 0; c < channels; ++c)
                {
                    pa.push_back(a[size_t(c)].data());
                    pb.push_back(b[size_t(c)].data());
                }
                NMIDIState midi;
                for (int at = 0; at < 2048; at += 512)
                {
                    std::vector<float*> qa, qb;
                    for (int c = 0; c < channels; ++c)
                    {
                        qa.push_back(pa[size_t(c)] + at);
                        qb.push_back(pb[size_t(c)] + at);
                    }
                    zntest::AllocationScope scope;
                    changed->Full_Process(qa.data(), qa.data(), 512, midi);
                    // Read before the reference runs, so only the changed module's block is
                    // counted.
                    EXPECT_EQ(scope.Count(), 0) << "factor " << factor;
                    reference->Full_Process(qb.data(), qb.data(), 512, midi);
                }
                for (int c = 0; c < channels; ++c)
                    for (size_t i = 0; i < 2048; ++i)
                        ASSERT_EQ(a[size_t(c)][i], b[size_t(c)][i]) << "factor " << factor << " sample " << i;
            }
        }
}
