// The tuner settings record: what an empty store loads, what saving writes, the mode's name,
// a stored harmonic count at and past its limits, values that would break the arithmetic,
// and a byte-identical round trip.

#include "dsp/spectral/NTunerSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "base/keywords/NModuleKeywords.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
NStringAndHashT<24> Key(char const* name)
{
    return NStringAndHashT<24>(NStringT<60>(name));
}

// Flag 0 makes the store load; the same Store method serves both directions, so the keys read and
// written come from one place.
void Load(NTunerSettings& s, NXmlItem& item)
{
    NXmlStore loading(&item, 0);
    s.Store(loading);
}

void Save(NTunerSettings& s, NXmlItem& item)
{
    NXmlStore saving(&item, NXmlStore::kStoring);
    s.Store(saving);
}

// Walks the item's linked attribute list. A set makes the comparison independent of the order in
// which the keys were written.
std::set<std::string> Names(NXmlItem const& item)
{
    std::set<std::string> names;
    for (NAttribute const* a = item.attributes.first; a != nullptr; a = a->next)
        names.insert(Narrow(a->name.GetString()));
    return names;
}

// Every field but the notes, as text, to compare two records.
std::string Describe(NTunerSettings const& s)
{
    // std::to_string prints doubles with six decimals, so two records give the same text when they
    // agree to that precision. Finer differences need a direct comparison of the field or of the
    // saved bytes.
    std::string t = std::to_string(s.BaseFrequency) + " " + std::to_string(s.HighAccuracy) + " " +
                    std::to_string(s.MinFrequency) + " " + std::to_string(s.MaxFrequency) + " " +
                    std::to_string(s.Stabilization) + " " + std::to_string(s.PitchDetectionMode) + " " +
                    std::to_string(s.LevelThreshold.load()) + " " + std::to_string(s.MinAverageLevel.load()) + " " +
                    std::to_string(s.HarmonicCount.load()) + " " + std::to_string(s.MaxHarmonicDeviation.load()) + " " +
                    std::to_string(s.TunerEnabled.load()) + " " + std::to_string(s.PolyTunerEnabled.load());
    // The note slots are part of the text as well, so one changed slot is enough to make two
    // records differ.
    for (int32_t n : s.Note)
        t += " " + std::to_string(n);
    return t;
}
} // namespace

TEST(NTunerSettings, AStoreWithoutTunerKeysLoadsTheDefaults)
{
    NTunerSettings s;
    // Everything off its default first, so every field must be set by the load.
    s.BaseFrequency = 415.0;
    s.HighAccuracy = true;
    s.MinFrequency = 1.0;
    s.MaxFrequency = 2.0;
    s.Stabilization = 3.0;
    s.PitchDetectionMode = 2;
    for (int32_t& n : s.Note)
        n = 1;
    s.LevelThreshold = 0.5;
    s.MinAverageLevel = 0.5;
    s.HarmonicCount = 9;
    s.MaxHarmonicDeviation = 0.5;
    s.TunerEnabled = false;
    s.PolyTunerEnabled = false;
    NXmlItem item;
    // An unrelated attribute keeps the item from being empty while none of the tuner's own keys is
    // present.
    item.SetAttribute(Key("Other"), NVariant(int32_t(3)));
    Load(s, item);
    EXPECT_EQ(s.BaseFrequency, 440.0);
    EXPECT_FALSE(s.HighAccuracy) << "a record stored without the switch used the large FFT";
    EXPECT_EQ(s.MinFrequency, 20.0);
    EXPECT_EQ(s.MaxFrequency, 1000.0);
    EXPECT_EQ(s.Stabilization, 0.1);
    EXPECT_EQ(s.PitchDetectionMode, NPitchDetectionMode::kRobust);
    int32_t const notes[8] = {-1, 40, 45, 50, 55, 59, 64, -1};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(s.Note[k], notes[k]) << k;
    // -30 dB as an amplitude ratio is 10^-1.5, about 0.0316. The loaded default is a 15-digit
    // constant, so its last bits may differ from what pow returns, hence the tolerance.
    EXPECT_NEAR(s.LevelThreshold.load(), std::pow(10.0, -30.0 / 20.0), 1e-15);
    EXPECT_EQ(s.MinAverageLevel.load(), 0.01);
    EXPECT_EQ(s.HarmonicCount.load(), 4);
    EXPECT_EQ(s.MaxHarmonicDeviation.load(), 0.05);
    EXPECT_TRUE(s.TunerEnabled.load());
    EXPECT_TRUE(s.PolyTunerEnabled.load());
    // A new record differs in one field: it starts with high accuracy on.
    NTunerSettings fresh;
    EXPECT_TRUE(fresh.HighAccuracy);
    // Levels the one intended difference; after this the texts must match, which ties the
    // constructor's defaults to those of the load.
    fresh.HighAccuracy = false;
    EXPECT_EQ(Describe(fresh), Describe(s));
}

TEST(NTunerSettings, SavingDefaultsWritesOnlyTheAlwaysWrittenKeys)
{
    NTunerSettings s;
    NXmlItem item;
    Save(s, item);
    // These five are written even at their defaults. The other fields are left out, and a load
    // then restores them from its own defaults.
    EXPECT_EQ(Names(item), (std::set<std::string>{"HighAccuracy", "PitchDetectionMode", "HarmonicCount", "TunerEnabled",
                                                  "PolyTunerEnabled"}));
    // HasAttribute also selects the attribute that the argument-less GetAttribute returns, so each
    // lookup has to come right before the reads that depend on it.
    ASSERT_TRUE(item.HasAttribute(Key("HighAccuracy")));
    // The switch is stored as an 8-bit integer, while the harmonic count below takes 32 bits.
    EXPECT_EQ(item.GetAttribute().GetType(), NVariant::kInt8);
    EXPECT_EQ(item.GetAttribute().GetInt8(), 1);
    ASSERT_TRUE(item.HasAttribute(Key("PitchDetectionMode")));
    EXPECT_EQ(Narrow(item.GetAttribute().GetString()), "Robust");
    ASSERT_TRUE(item.HasAttribute(Key("HarmonicCount")));
    EXPECT_EQ(item.GetAttribute().GetType(), NVariant::kInt32);
    EXPECT_EQ(item.GetAttribute().GetInt32(), 4);
    // Values off their defaults are written, by 1e-10 or more.
    s.BaseFrequency = 440.0 + 1e-11;
    s.Stabilization = 0.1 + 2e-10;
    s.Note[7] = 66;
    NXmlItem more;
    Save(s, more);
    EXPECT_EQ(Names(more).count("BaseFrequency"), 0u);
    EXPECT_EQ(Names(more).count("Stabilization"), 1u);
    EXPECT_EQ(Names(more).count("Note7"), 1u);
    // The five fixed keys plus Stabilization and Note7.
    EXPECT_EQ(Names(more).size(), 7u);
}

TEST(NTunerSettings, TheModeIsStoredByName)
{
    struct Case
    {
        char const* text;
        int32_t mode;
    };
    // Matching ignores case but needs the whole name: "LOUDEST FREQUENCY" gives 2, while the
    // fragment "loudest", the empty text and an unknown name all give 0.
    Case const cases[] = {{"Robust", 0},  {"Spectrum", 1},          {"Loudest frequency", 2},
                          {"loudest", 0}, {"LOUDEST FREQUENCY", 2}, {"", 0},
                          {"Bells", 0}};
    for (Case const& c : cases)
    {
        NXmlItem item;
        item.SetAttribute(Key("PitchDetectionMode"), NVariant(NStringT<60>(c.text)));
        NTunerSettings s;
        // Starts away from 0, so an unknown name has to reset the mode and cannot pass by leaving
        // the field alone.
        s.PitchDetectionMode = 1;
        Load(s, item);
        EXPECT_EQ(s.PitchDetectionMode, c.mode) << c.text;
    }
    // Saving an out-of-range mode writes the nearest name.
    NTunerSettings s;
    s.PitchDetectionMode = 9;
    NXmlItem item;
    Save(s, item);
    ASSERT_TRUE(item.HasAttribute(Key("PitchDetectionMode")));
    EXPECT_EQ(Narrow(item.GetAttribute().GetString()), "Loudest frequency");
}

// A stored count indexes arrays of 12: it is clamped to 1..11 however it is stored.
TEST(NTunerSettings, AStoredHarmonicCountIsClamped)
{
    struct Case
    {
        NVariant stored;
        int32_t loaded;
    };
    // The limit must hold for each stored type: 32-bit and 64-bit integers, text and a double. The
    // text 99999999999 does not fit 32 bits either, so it has to be limited before it is narrowed.
    Case const cases[] = {
        {NVariant(int32_t(0)), 1},
        {NVariant(int32_t(1)), 1},
        {NVariant(int32_t(11)), 11},
        {NVariant(int32_t(12)), 11},
        {NVariant(int32_t(-7)), 1},
        {NVariant(int64_t(4294967297LL)), 11}, // would wrap to 1 as 32 bits
        {NVariant(int64_t(std::numeric_limits<int64_t>::max())), 11},
        {NVariant(NStringT<60>("99999999999")), 11},
        {NVariant(5.0), 5},
    };
    for (Case const& c : cases)
    {
        NXmlItem item;
        item.SetAttribute(Key("HarmonicCount"), c.stored);
        // A new record starts with a count of 4, which no case expects, so a load that left the
        // field alone would fail each of them.
        NTunerSettings s;
        Load(s, item);
        EXPECT_EQ(s.HarmonicCount.load(), c.loaded) << Narrow(c.stored.GetString());
    }
}

// Values that would break the note arithmetic load their defaults; notes outside MIDI's range
// are clamped (any negative is an unused slot).
TEST(NTunerSettings, UnusableStoredValuesFallBackToTheirDefaults)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    NXmlItem item;
    // The base frequency divides the detected one inside a logarithm, so zero has no usable
    // result. NaN and the infinities matter because a plain range comparison does not reliably
    // catch them: every ordered comparison with NaN is false.
    item.SetAttribute(Key("BaseFrequency"), NVariant(0.0));
    item.SetAttribute(Key("MinFrequency"), NVariant(nan));
    item.SetAttribute(Key("MaxFrequency"), NVariant(-inf));
    item.SetAttribute(Key("Stabilization"), NVariant(inf));
    item.SetAttribute(Key("LevelThreshold"), NVariant(nan));
    item.SetAttribute(Key("Note1"), NVariant(int32_t(-40)));
    // 2^40 has only zeros in its low 32 bits; narrowed first it would load as note 0, but clamped
    // first it gives 127.
    item.SetAttribute(Key("Note2"), NVariant(int64_t(1) << 40));
    item.SetAttribute(Key("Note3"), NVariant(int32_t(127)));
    NTunerSettings s;
    Load(s, item);
    EXPECT_EQ(s.BaseFrequency, 440.0);
    EXPECT_EQ(s.MinFrequency, 20.0);
    EXPECT_EQ(s.MaxFrequency, 1000.0);
    EXPECT_EQ(s.Stabilization, 0.1);
    EXPECT_EQ(s.LevelThreshold.load(), 0.0316227766016838);
    EXPECT_EQ(s.Note[1], -1);
    EXPECT_EQ(s.Note[2], 127);
    EXPECT_EQ(s.Note[3], 127);
    // Finite and not zero, so this covers the sign alone: a negative base would hand the logarithm
    // a negative ratio.
    item.SetAttribute(Key("BaseFrequency"), NVariant(-432.0));
    Load(s, item);
    EXPECT_EQ(s.BaseFrequency, 440.0);
}

TEST(NTunerSettings, ARecordRoundTripsByteIdentically)
{
    NTunerSettings s;
    s.BaseFrequency = 432.5;
    s.HighAccuracy = false;
    s.MinFrequency = 30.0;
    s.MaxFrequency = 1500.0;
    s.Stabilization = 0.25;
    s.PitchDetectionMode = 1;
    // Note[6] keeps its default of 64, so its key is left out of the saved item and the load must
    // supply the value. Note[4] goes the other way: an unused slot whose default is 55, so its -1
    // has to be stored.
    int32_t const notes[8] = {28, 33, 38, 43, -1, 60, 64, 71};
    std::copy(notes, notes + 8, s.Note);
    s.LevelThreshold = 0.002;
    s.MinAverageLevel = 0.03;
    s.SetHarmonicCount(6);
    s.MaxHarmonicDeviation = 0.04;
    s.TunerEnabled = false;
    s.PolyTunerEnabled = true;
    NXmlItem first;
    Save(s, first);
    NTunerSettings t;
    Load(t, first);
    EXPECT_EQ(Describe(t), Describe(s));
    NXmlItem second;
    // Saving the loaded record again is the stricter check: the streams are compared byte for
    // byte, where Describe rounds to six decimals.
    Save(t, second);
    NMemoryStream a, b;
    first.SaveNBX(a, 0);
    second.SaveNBX(b, 0);
    // Without this, two empty streams would compare as equal and the test would prove nothing.
    ASSERT_GT(a.GetSize(), 0);
    ASSERT_EQ(a.GetSize(), b.GetSize());
    EXPECT_EQ(std::memcmp(a.GetData(), b.GetData(), size_t(a.GetSize())), 0);
}

TEST(NTunerSettings, ThePresetCallsRunTheStore)
{
    NTunerSettings s;
    s.BaseFrequency = 450.0;
    s.SetHarmonicCount(7);
    NXmlItem preset;
    NXmlStore saving(&preset, NXmlStore::kStoring);
    // The preset is filled by Store directly, so LoadPreset succeeds only if it reads the same
    // keys that Store writes.
    s.Store(saving);
    NTunerSettings t;
    ASSERT_TRUE(t.LoadPreset(preset, nullptr));
    EXPECT_EQ(t.BaseFrequency, 450.0);
    EXPECT_EQ(t.HarmonicCount.load(), 7);
}
