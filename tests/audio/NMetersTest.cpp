#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "audio/NMeters.h"
#include "base/core/NException.h"
#include "base/locks/NLock.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
NStringAndHashT<24> Key(char const* key)
{
    return NStringAndHashT<24>{NStringT<60>(key)};
}

bool IsEmpty(NXmlItem const& item)
{
    return item.attributes.first == nullptr && item.children.first == nullptr;
}
} // namespace

// The eight display keys of a meter set: written only away from their
// defaults, read back, missing keys giving the defaults.
TEST(NMeters, StoreWritesTheEightKeysAwayFromTheirDefaults)
{
    NMeters fresh;
    NXmlItem empty;
    NXmlStore save(&empty, NXmlStore::kStoring);
    fresh.Store(save);
    EXPECT_TRUE(IsEmpty(empty)) << "defaults write nothing";

    NMeters m;
    m.featureBits = 3;
    m.hasModeControl = true;
    m.SecondsPerPixel = 0.01;
    m.DetectSecondsPerPixel = true;
    m.TempoSyncValue = 4;
    m.mode = 1;
    m.Enabled = false;
    m.TimeGraphStatic = false;
    m.ProcessHiddenGraphs = true;
    m.Guide[2] = 0.5;
    NXmlItem item;
    NXmlStore store(&item, NXmlStore::kStoring);
    m.Store(store);
    for (char const* key : {"SecondsPerPixel", "DetectSecondsPerPixel", "TempoSyncValue", "Mode", "Enabled",
                            "TimeGraphStatic", "ProcessHiddenGraphs", "Guide2"})
        EXPECT_TRUE(item.HasAttribute(Key(key))) << key;
    EXPECT_FALSE(item.HasAttribute(Key("Guide0")));

    NMeters back;
    back.featureBits = 3;
    back.hasModeControl = true;
    NXmlStore load(&item, 0);
    back.Store(load);
    EXPECT_DOUBLE_EQ(back.SecondsPerPixel, 0.01);
    EXPECT_TRUE(back.DetectSecondsPerPixel);
    EXPECT_EQ(back.TempoSyncValue, 4);
    EXPECT_EQ(back.mode, 1);
    EXPECT_FALSE(back.Enabled);
    EXPECT_FALSE(back.TimeGraphStatic);
    EXPECT_TRUE(back.ProcessHiddenGraphs);
    EXPECT_DOUBLE_EQ(back.Guide[2], 0.5);
    EXPECT_DOUBLE_EQ(back.Guide[0], 1.0);

    // Keys of an absent feature are neither read nor written.
    NMeters plain;
    NXmlStore again(&item, 0);
    plain.Store(again);
    EXPECT_FALSE(plain.DetectSecondsPerPixel);
    EXPECT_EQ(plain.mode, 0);

    // Missing "Enabled" and "TimeGraphStatic" turn both on.
    NXmlItem none;
    NXmlStore loadNone(&none, 0);
    back.Store(loadNone);
    EXPECT_TRUE(back.Enabled);
    EXPECT_TRUE(back.TimeGraphStatic);
}

// A guide in a sub-item takes its required "value"; without it the load fails
// with the system's message.
TEST(NMeters, GuideSubItemsNeedTheirValue)
{
    NXmlItem item;
    item.GetSubItem(NStringT<60>("Guide1"))->SetAttribute(Key("value"), NVariant(0.25));
    NMeters m;
    NXmlStore load(&item, 0);
    m.Store(load);
    EXPECT_DOUBLE_EQ(m.Guide[1], 0.25);
    NXmlItem broken;
    broken.GetSubItem(NStringT<60>("Guide3"));
    NXmlStore loadBroken(&broken, 0);
    try
    {
        m.Store(loadBroken);
        FAIL() << "a guide without its value must not load";
    }
    catch (NException const& e)
    {
        EXPECT_NE(Utf8(e.message).find("Could not find required attribute"), std::string::npos) << Utf8(e.message);
    }
}

// Initialising caps the channels and derives the pixel length.
TEST(NMeters, InitializeCapsChannelsAndSizesPixels)
{
    NMeters m;
    m.Initialize(12, 48000.0);
    EXPECT_EQ(m.channelCount, 8);
    EXPECT_EQ(m.samplesPerPixel, 240);
    m.Initialize(1, 44100.0);
    EXPECT_EQ(m.channelCount, 1);
    EXPECT_EQ(m.samplesPerPixel, 220) << "0.005 s at 44.1 kHz, truncated";
    m.Initialize(2, 0.0);
    EXPECT_EQ(m.samplesPerPixel, 1);
    EXPECT_FALSE(m.IsMeterVisible()) << "nothing is shown before the editor builds the meters";
}

// The gain-reduction view takes a block only while the set is shown, keeps the
// deepest finite gain per channel, skips null buffers and channels beyond the
// set's, and gives up at once on a busy lock.
TEST(NMeters, GainReductionViewFeedsOnlyWhatIsShown)
{
    NMeters m;
    m.Initialize(2, 48000.0);
    NMeters::NViewGainReduction view(m);
    float a[4] = {1.0f, 0.5f, std::nanf(""), 0.75f};
    float b[4] = {0.9f, -1.0f, 0.8f, 1.0f};
    float c[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    float* buffers[3] = {a, b, c};

    EXPECT_TRUE(view.TryFeed(buffers, 4, 3));
    EXPECT_EQ(view.samplesFed, 0u) << "nothing shown before the editor builds the meters";

    m.created = true;
    EXPECT_TRUE(view.TryFeed(buffers, 4, 3));
    EXPECT_EQ(view.samplesFed, 4u);
    EXPECT_FLOAT_EQ(view.gain[0], 0.5f) << "NaN skipped";
    EXPECT_FLOAT_EQ(view.gain[1], 0.8f) << "a negative gain skipped";
    EXPECT_FLOAT_EQ(view.gain[2], 1.0f) << "the set shows two channels";

    float* none[2] = {nullptr, c};
    EXPECT_TRUE(view.TryFeed(none, 4, 2));
    EXPECT_FLOAT_EQ(view.gain[0], 0.5f);
    EXPECT_FLOAT_EQ(view.gain[1], 0.1f);

    NLock lock;
    m.lock = &lock;
    std::atomic<int> stage{0};
    std::thread holder([&] {
        lock.Enter(true, 1, false);
        stage.store(1);
        while (stage.load() != 2)
            std::this_thread::yield();
        lock.Exit(1);
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    EXPECT_FALSE(view.TryFeed(buffers, 4, 2)) << "a busy lock is not waited for";
    stage.store(2);
    holder.join();
    EXPECT_EQ(view.samplesFed, 8u);
    EXPECT_TRUE(view.TryFeed(buffers, 4, 2));
    EXPECT_EQ(view.samplesFed, 12u);
    view.Clear();
    EXPECT_FLOAT_EQ(view.gain[1], 1.0f);
}
