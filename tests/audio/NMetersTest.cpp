#include <gtest/gtest.h>

#include <string>

#include "audio/NMeters.h"
#include "base/core/NException.h"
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
