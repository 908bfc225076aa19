// The follower's and the envelope's meter sets, fed by the modulator on the audio thread:
// the level as a constant signal, the output mapped to 0..1 and the detector's input as a
// waveform band; only while shown, never waiting for their lock, never allocating.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cmath>
#include <thread>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "tests/audio/NMetersTestSupport.h"
#include "tests/plugin/modulators/NModulatorTestPlugin.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using NLFO = NAudioPlugin::NLFO;

// Gives a meter group its three views with a fake GUI in place of a window. Each view runs
// CreateObjects before AddObjects hands it to Meters2. The tests read the views' source, meter and
// timeGraph pointers afterwards, so this has to come first.
template <class Group>
void BuildMeters(Group& group)
{
    group.Meters2.gui = std::make_unique<meterstest::FakeGUI>();
    group.Meters2.created = true;
    group.LogView.CreateObjects(NStringT<60>("Level"), NStringT<60>("Level"));
    group.LinearView.CreateObjects(NStringT<60>("Output"), NStringT<60>("Output"));
    group.WaveformView.CreateObjects(NStringT<60>("Input"), NStringT<60>("Input"));
    group.LogView.AddObjects(group.Meters2);
    group.LinearView.AddObjects(group.Meters2);
    group.WaveformView.AddObjects(group.Meters2);
}

// Writes the plain value, not a 0..1 ratio, into the parameter's storage. InitializeByEdited must
// follow the write, or it would work from the previous value.
template <class P>
void SetValue(P& p, double v)
{
    *p.value.value = v;
    p.InitializeByEdited();
}

// A stereo block of two constant signals. It owns the samples and hands out pointers into its own
// vectors, so it must outlive the call that uses them. Get fills the pointers anew each time,
// which keeps them right for a copied object too.
struct Input
{
    Input(int n, float a, float b) : left(size_t(n), a), right(size_t(n), b) {}
    float** Get()
    {
        pointers[0] = left.data();
        pointers[1] = right.data();
        return pointers;
    }
    std::vector<float> left, right;
    float* pointers[2] = {};
};

// A follower and its twin, which only runs the detector to give the raw level.
struct Rig
{
    Rig()
    {
        plugin.InitializePlugin();
        // Both modulators get the same mode, attack and release; otherwise the twin's level would
        // be no measure for the metered one.
        for (int k = 0; k < 2; ++k)
        {
            NLFO& m = *plugin.LFOs()[k];
            m.SetMode(1);
            SetValue(m.FollowerSettings.Attack, 0.001);
            SetValue(m.FollowerSettings.Release, 0.05);
        }
        BuildMeters(lfo().FollowerSettings);
        plugin.sampleRate = 48000.0;
        plugin.Setup();
        plugin.AddTarget(lfo(), 1);
    }
    NLFO& lfo() { return *plugin.LFOs()[0]; }
    NLFO& twin() { return *plugin.LFOs()[1]; }
    // Must be called once for each block given to lfo(), with the same samples, because attack and
    // release carry the detector's state from block to block.
    double Raw(Input& in, int n)
    {
        auto& f = twin().FollowerSettings;
        twin().ProcessDetector(in.Get(), n, 2, false, *f.BandPassMin.value.value, *f.BandPassMax.value.value,
                               *f.BandPassQ.value.value, false);
        return twin().FollowerLevel;
    }
    // Declared before the plug-in so that it is constructed first and destroyed last.
    meterstest::FakeServices services;
    NModulatorTestPlugin plugin{1, 2};
};
} // namespace

TEST(NLFOMeters, FollowerFeedsItsThreeViews)
{
    Rig r;
    auto& f = r.lfo().FollowerSettings;
    // The set shares the modulator's own lock, the one the busy-lock test below holds from another
    // thread.
    ASSERT_EQ(f.Meters2.lock, &r.lfo().metersLock);
    ASSERT_EQ(f.Meters2.channelCount, 1);
    for (int block = 0; block < 12; ++block)
    {
        // Runs from 0.05 up to 0.49. The second channel is half as large and negative, so a
        // waveform fed from it or from a mix would not match the amplitude.
        float const amplitude = float(0.05 + 0.04 * block);
        Input in(256, amplitude, -amplitude * 0.5f);
        r.lfo().Process(in.Get(), 256, 2);
        double const raw = r.Raw(in, 256);
        double const out = r.lfo().LastValue;
        // The level view gets the square root of the raw level: 0.25 would show as 0.5. The
        // expected value goes through float first, as a tolerance of 1e-12 is finer than float
        // rounding.
        EXPECT_NEAR(f.LogView.source->GetValue(), double(float(std::sqrt(raw))), 1e-12) << block;
        // Maps -1..1 to 0..1: -1 gives 0, 0 gives 0.5 and 1 gives 1.
        EXPECT_NEAR(f.LinearView.source->GetValue(), double(float(out * 0.5 + 0.5)), 1e-12) << block;
        EXPECT_FLOAT_EQ(float(f.WaveformView.source->GetTopValue()), amplitude) << "the input's first channel";
        // For a constant block both edges of the band lie on the same value.
        EXPECT_FLOAT_EQ(float(f.WaveformView.source->GetValue()), amplitude);
    }
    EXPECT_EQ(r.lfo().EnvelopeSettings.Meters2.sources.GetCount(), 0) << "the envelope's set is its own";
}

TEST(NLFOMeters, NothingShownNothingFed)
{
    Rig r;
    auto& f = r.lfo().FollowerSettings;
    // Cleared before the first block, so the sources still hold their initial 0 unless something
    // feeds them.
    f.Meters2.Enabled = false;
    Input in(256, 0.5f, 0.5f);
    r.lfo().Process(in.Get(), 256, 2);
    EXPECT_DOUBLE_EQ(f.LogView.source->GetMaxValue(), 0.0);
    EXPECT_DOUBLE_EQ(f.WaveformView.source->GetTopValue(), 0.0);
}

// A held meter lock skips the block's metering but not the modulation; nothing allocates.
TEST(NLFOMeters, BusyLockSkipsTheBlockAndNothingAllocates)
{
    Rig r;
    // Gets the same two blocks with its lock free, so the follower levels can be compared exactly.
    Rig reference;
    auto& f = r.lfo().FollowerSettings;
    Input warm(256, 0.2f, 0.2f);
    r.lfo().Process(warm.Get(), 256, 2);
    reference.lfo().Process(warm.Get(), 256, 2);
    std::atomic<int> stage{0};
    // The lock is held by a second thread, so the thread calling Process does not own it. Stage
    // goes from 0 to 1 once the lock is held, and 2 tells the holder to let go.
    std::thread holder([&] {
        r.lfo().metersLock.Enter(true, 1, false);
        stage.store(1);
        while (stage.load() != 2)
            std::this_thread::yield();
        r.lfo().metersLock.Exit(1);
    });
    // Without this wait Process could run before the lock is taken.
    while (stage.load() != 1)
        std::this_thread::yield();
    Input loud(256, 0.9f, 0.9f);
    int64_t allocations = 0;
    {
        // The scope encloses the Process calls alone; the input's vectors were allocated before
        // it.
        zntest::AllocationScope scope;
        r.lfo().Process(loud.Get(), 256, 2);
        reference.lfo().Process(loud.Get(), 256, 2);
        allocations = scope.Count();
    }
    EXPECT_FLOAT_EQ(float(f.WaveformView.source->GetTopValue()), 0.2f) << "the busy block was skipped";
    EXPECT_EQ(r.lfo().FollowerLevel, reference.lfo().FollowerLevel) << "the modulation went on";
    // Must come before the join, as the holder spins until it sees 2. The second count then runs
    // with the lock free and so covers the metering itself.
    stage.store(2);
    holder.join();
    {
        zntest::AllocationScope scope;
        for (int block = 0; block < 20; ++block)
            r.lfo().Process(loud.Get(), 256, 2);
        allocations += scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_FLOAT_EQ(float(f.WaveformView.source->GetTopValue()), 0.9f);
}

// The meter settings of a built follower go through the plug-in's state byte for byte into a
// plug-in whose containers have no GUI (kept whole there), and the built one reads them back.
TEST(NLFOMeters, StateRoundTripWithMetersBuilt)
{
    Rig r;
    auto& f = r.lfo().FollowerSettings;
    f.Meters2.SecondsPerPixel = 0.01;
    f.Meters2.Guide[0] = 0.5;
    f.LogView.meter->DisplayMaximum = true;
    f.WaveformView.timeGraph->visible = false;
    Input in(256, 0.3f, 0.3f);
    for (int block = 0; block < 4; ++block)
        r.lfo().Process(in.Get(), 256, 2);
    NMemoryStream first;
    ASSERT_TRUE(r.plugin.SaveSettings(first));

    // Copies the saved bytes into a new buffer for each load, so the stream stays whole for the
    // second load and the comparison.
    auto load = [&](NModulatorTestPlugin& target) {
        NBuffer chunk;
        chunk.Allocate(first.GetSize());
        std::memcpy(chunk.data, first.GetData(), size_t(first.GetSize()));
        return target.LoadSettings(chunk);
    };
    NModulatorTestPlugin other(1, 2);
    other.InitializePlugin();
    ASSERT_TRUE(load(other));
    // With no views to take the settings they stay pending, and the next save has to write them
    // out again unchanged.
    EXPECT_TRUE(other.LFOs()[0]->FollowerSettings.Meters2.loadPending);
    NMemoryStream second;
    ASSERT_TRUE(other.SaveSettings(second));
    ASSERT_EQ(first.GetSize(), second.GetSize());
    EXPECT_EQ(std::memcmp(first.GetData(), second.GetData(), size_t(first.GetSize())), 0);

    // Here the views exist before the load, so the values can be read from the meter and the time
    // graph directly.
    Rig back;
    ASSERT_TRUE(load(back.plugin));
    auto& g = back.lfo().FollowerSettings;
    EXPECT_DOUBLE_EQ(g.Meters2.SecondsPerPixel, 0.01);
    EXPECT_DOUBLE_EQ(g.Meters2.Guide[0], 0.5);
    EXPECT_TRUE(g.LogView.meter->DisplayMaximum);
    EXPECT_FALSE(g.WaveformView.timeGraph->visible);
}
