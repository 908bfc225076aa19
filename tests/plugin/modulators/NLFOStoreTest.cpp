/*
 * Checks how a modulator's settings and parameters are written to XML and read back, and how they
 * survive in the plug-in's whole state. Save and Load make the same two store calls in the same
 * order and differ in the store's direction flag. Most tests fill an item by hand or by saving,
 * load it into a modulator and look at its fields. The last one saves and loads the plug-in's
 * binary state instead and compares the bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/plugin/modulators/NModulatorTestPlugin.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using NLFO = NAudioPlugin::NLFO;

class NLFOStoreTest : public NPluginTest
{
};

NStringAndHashT<24> Key(char const* key)
{
    return NStringAndHashT<24>{NStringT<60>(key)};
}

// The tests pass a new item for each save, so whatever is found in it afterwards was written by
// that save.
void Save(NLFO& lfo, NXmlItem& item)
{
    NXmlStore store(&item, NXmlStore::kStoring);
    lfo.StoreSettings(store);
    lfo.StoreParameters(store);
}

// Flag 0 makes the store read. Settings come before parameters, as in Save.
void Load(NLFO& lfo, NXmlItem& item)
{
    NXmlStore store(&item, 0);
    lfo.StoreSettings(store);
    lfo.StoreParameters(store);
}
} // namespace

// "Frequency": 0.1 Hz is the document default; loads are clamped to the
// parameter's range and a NaN counts as a missing key.
TEST_F(NLFOStoreTest, FrequencyDefaultAndClamp)
{
    NModulatorTestPlugin plugin;
    plugin.InitializePlugin();
    NLFO& lfo = *plugin.LFOs()[0];
    {
        NXmlItem saved;
        Save(lfo, saved);
        EXPECT_EQ(NTestAttributeText(saved, "Frequency"), "1") << "the initial 1 Hz is written";
        *lfo.Frequency.value.value = 0.1;
        // At 0.1 the value equals the document default and its key is left out, so this item
        // serves as a document without "Frequency".
        NXmlItem again;
        Save(lfo, again);
        EXPECT_EQ(NTestAttributeText(again, "Frequency"), "<none>");
        *lfo.Frequency.value.value = 5.0;
        // The rate was moved to 5 before this load, so the 0.1 found afterwards must come from the
        // missing key and not from the old value.
        Load(lfo, again);
        EXPECT_DOUBLE_EQ(*lfo.Frequency.value.value, 0.1);
        // The load has to reach the processing copy as well as the edited value.
        EXPECT_DOUBLE_EQ(*lfo.Frequency.processing, 0.1);
    }
    struct Case
    {
        double stored;
        double loaded;
    } const cases[] = {
        {0.0, 0.001},   {-4.0, 0.001}, {1e9, 100.0}, {std::numeric_limits<double>::quiet_NaN(), 0.1},
        {-INFINITY, 0.001}, {INFINITY, 100.0}, {2.5, 2.5},
    };
    // Values below the range, minus infinity included, end at 0.001 and those above it at 100. NaN
    // gives the default 0.1 instead of either end, and 2.5 passes unchanged.
    for (Case const& c : cases)
    {
        NXmlItem item;
        item.SetAttribute(Key("Frequency"), NVariant(c.stored));
        Load(lfo, item);
        EXPECT_DOUBLE_EQ(*lfo.Frequency.value.value, c.loaded) << c.stored;
        EXPECT_DOUBLE_EQ(*lfo.Frequency.processing, c.loaded) << c.stored;
    }
}

// "Mode" is read by name ignoring case; "Envelope"/"Enabled" wins over it.
TEST_F(NLFOStoreTest, ModeTextsAndTheOldEnvelopeSwitch)
{
    struct Case
    {
        char const* mode;
        // 1 forces mode 1 even over "Random", and 0 forces mode 0 even over "Pitch", which alone
        // would give 4. With -1 the text decides, and an empty or unknown one gives 0.
        int envelopeEnabled; // -1: absent
        int expected;
    } const cases[] = {
        {"Random", -1, 3}, {"rANDOM", -1, 3}, {"", -1, 0}, {"Wobble", -1, 0},
        {"Random", 1, 1},  {"Pitch", 0, 0},   {"MIDI Envelope", -1, 2},
    };
    for (Case const& c : cases)
    {
        // A new plug-in for each case, so a mode left by the case before cannot pass for the
        // loaded one.
        NModulatorTestPlugin plugin;
        plugin.InitializePlugin();
        NLFO& lfo = *plugin.LFOs()[0];
        NXmlItem item;
        item.SetAttribute(Key("Mode"), NVariant(NStringT<60>(c.mode)));
        // GetSubItem adds the child to the empty item, so the call is skipped altogether when the
        // switch is to be absent.
        if (c.envelopeEnabled >= 0)
            item.GetSubItem(NStringT<60>("Envelope"))->SetAttribute(Key("Enabled"), NVariant(int8_t(c.envelopeEnabled)));
        Load(lfo, item);
        EXPECT_EQ(lfo.Mode, c.expected) << c.mode << " " << c.envelopeEnabled;
    }
}

// The stored form of a fresh modulator and of some settings.
TEST_F(NLFOStoreTest, StoredFormOfSettings)
{
    NModulatorTestPlugin plugin;
    plugin.InitializePlugin();
    NLFO& lfo = *plugin.LFOs()[0];
    NXmlItem fresh;
    Save(lfo, fresh);
    EXPECT_FALSE(fresh.HasSubItem(NStringT<60>("MIDIReset"))) << "a reset processor at its defaults leaves no child";
    EXPECT_TRUE(fresh.HasSubItem(NStringT<60>("Envelope"))) << "audio input: the follower's item stays, empty";
    EXPECT_TRUE(fresh.HasSubItem(NStringT<60>("Signal")));
    EXPECT_TRUE(fresh.HasSubItem(NStringT<60>("Sync")));
    EXPECT_EQ(NTestAttributeText(fresh, "Mode"), "Normal");
    EXPECT_EQ(NTestAttributeText(fresh, "Enabled"), "<none>");

    lfo.resetEnabled = true;
    lfo.SetMode(1);
    // Without targets a load turns the range slots off; start from there.
    lfo.ParameterRangesEnabled = false;
    *lfo.FollowerSettings.BandPassMin.value.value = 1000.0;
    NXmlItem follower;
    Save(lfo, follower);
    ASSERT_TRUE(follower.HasSubItem(NStringT<60>("MIDIReset")));
    NXmlItem* envelope = follower.GetExistingSubItem(NStringT<60>("Envelope"));
    ASSERT_NE(envelope, nullptr);
    // The limit is stored as its base-10 logarithm: 1000 Hz becomes 3.
    EXPECT_EQ(NTestAttributeText(*envelope, "BandPassMin"), "3");
    EXPECT_EQ(NTestAttributeText(*envelope, "BandPassMax"), "<none>") << "the Off end is not written";
    EXPECT_EQ(NTestAttributeText(*envelope, "FollowerMode"), "Logarithmic");

    // Loading it back into a fresh modulator gives the same document.
    NModulatorTestPlugin other;
    other.InitializePlugin();
    // The target is a fresh modulator, so the mode, the reset switch and the band limit can only
    // come from the document.
    Load(*other.LFOs()[0], follower);
    NXmlItem again;
    Save(*other.LFOs()[0], again);
    EXPECT_EQ(again.CompareTheEntireXML(follower), 0);
}

// Stored integers are taken as the parameter layer reads them; the detector
// never sizes a transform outside its limits.
TEST_F(NLFOStoreTest, StoredFFTSizeOutsideItsRangeStaysWithinTheDetectorsLimits)
{
    NModulatorTestPlugin plugin;
    plugin.InitializePlugin();
    NLFO& lfo = *plugin.LFOs()[0];
    NXmlItem item;
    item.SetAttribute(Key("Mode"), NVariant(NStringT<60>("Pitch")));
    item.GetSubItem(NStringT<60>("Pitch"))->SetAttribute(Key("FFTSize"), NVariant(int32_t(20)));
    Load(lfo, item);
    EXPECT_EQ(lfo.Mode, 4);
    EXPECT_EQ(*lfo.PitchSettings.FFTSize.value.value, 14) << "the parameter layer clamps it";
    // At four times 48 kHz, 2^14 would scale to 65536 points. The high rate thus tests the
    // detector's own limit, beyond the clamp on the stored value.
    plugin.sampleRate = 192000.0;
    plugin.Setup();
    // Setup creates the detector, so it is looked at only after that call; the assertion guards
    // the access below.
    ASSERT_TRUE(lfo.PitchSettings.Detector);
    EXPECT_LE(lfo.PitchSettings.Detector->NAudioFFTReader::fftSize, NLFO::kMaxPitchDetectorSize);
}

// A detection mode that names no entry leaves a valid one selected.
TEST_F(NLFOStoreTest, UnknownPitchDetectionModeLeavesAValidEntry)
{
    for (char const* text : {"Spectrum", "Bogus", ""})
    {
        NModulatorTestPlugin plugin;
        plugin.InitializePlugin();
        NLFO& lfo = *plugin.LFOs()[0];
        NXmlItem item;
        item.SetAttribute(Key("Mode"), NVariant(NStringT<60>("Pitch")));
        item.GetSubItem(NStringT<60>("Pitch"))->SetAttribute(Key("PitchDetectionMode"), NVariant(NStringT<60>(text)));
        Load(lfo, item);
        // The three entries have indices 0 to 2. For the unknown and the empty text any of them
        // will do; "Spectrum" must give 1, which shows that the name is really read.
        int const index = *lfo.PitchSettings.PitchDetectionMode.value.value;
        EXPECT_GE(index, 0) << text;
        EXPECT_LE(index, 2) << text;
        // Compares the characters; == on two char pointers would compare addresses.
        if (std::string(text) == "Spectrum")
        {
            EXPECT_EQ(index, 1);
        }
    }
}

// Ranges switch: missing with targets loads on, without targets off.
TEST_F(NLFOStoreTest, ParameterRangesFollowTheTargets)
{
    NModulatorTestPlugin plugin;
    plugin.InitializePlugin();
    NLFO& lfo = *plugin.LFOs()[0];
    // An empty document has neither the switch nor a target, so the ranges must go off.
    NXmlItem none;
    Load(lfo, none);
    EXPECT_FALSE(lfo.ParameterRangesEnabled);
    NXmlItem withTarget;
    // One "Parameter" child makes one target. The switch itself is still missing from the
    // document, so the target alone turns the ranges on.
    withTarget.GetSubItem(NStringT<60>("Parameter"))->SetAttribute(Key("ParameterName"), NVariant(NStringT<60>("T1")));
    Load(lfo, withTarget);
    EXPECT_TRUE(lfo.ParameterRangesEnabled);
    EXPECT_EQ(lfo.items.GetCount(), 1);
}

// The modulators inside the plug-in's state: a save, load and save are
// byte-identical, and settings survive.
TEST_F(NLFOStoreTest, PluginStateRoundTripIsByteIdentical)
{
    NModulatorTestPlugin plugin(1, 3);
    plugin.InitializePlugin();
    plugin.sampleRate = 48000.0;
    plugin.Setup();
    // The three modulators get different modes and settings, so a mix-up of their order in the
    // state would show.
    NLFO& a = *plugin.LFOs()[0];
    a.SetMode(3);
    a.RandomSettings.EachTargetDifferent = true;
    *a.Frequency.value.value = 3.25;
    plugin.AddTarget(a, 1);
    // Takes a ratio, so 1.0 is the switch's on position.
    a.Enabled.SetParameterEdited(1.0);
    NLFO& b = *plugin.LFOs()[1];
    b.SetMode(2);
    b.EnvelopeSettings.ActionOn = 2;
    b.EnvelopeSettings.MIDIChannel = 3;
    plugin.AddTarget(b, 2);
    NLFO& c = *plugin.LFOs()[2];
    c.SetMode(4);
    *c.PitchSettings.Shift.ShiftSemitones.value.value = 7;
    *c.FollowerSettings.BandPassMin.value.value = 1000.0;
    // Every modulator has a target: the range slots stay on through a load.
    plugin.AddTarget(c, 3);
    // Set-up writes the enabled modulators' targets, as it does after a load.
    plugin.Setup();
    NMemoryStream first;
    ASSERT_TRUE(plugin.SaveSettings(first));
    NModulatorTestPlugin other(1, 3);
    other.InitializePlugin();
    // The loader gets its own copy; the stream is still needed for the comparison.
    NBuffer chunk;
    chunk.Allocate(first.GetSize());
    std::memcpy(chunk.data, first.GetData(), size_t(first.GetSize()));
    ASSERT_TRUE(other.LoadSettings(chunk));
    NMemoryStream second;
    ASSERT_TRUE(other.SaveSettings(second));
    // The sizes must agree first, as memcmp reads that many bytes from both streams.
    ASSERT_EQ(first.GetSize(), second.GetSize());
    EXPECT_EQ(std::memcmp(first.GetData(), second.GetData(), size_t(first.GetSize())), 0);
    // Equal bytes alone would not reveal a setting that is missing from both saves, so some are
    // read back from the loaded plug-in.
    EXPECT_EQ(other.LFOs()[0]->Mode, 3);
    EXPECT_DOUBLE_EQ(*other.LFOs()[0]->Frequency.value.value, 3.25);
    EXPECT_TRUE(other.LFOs()[0]->Enabled.GetState());
    EXPECT_EQ(other.LFOs()[1]->EnvelopeSettings.ActionOn, 2);
    EXPECT_EQ(other.LFOs()[1]->EnvelopeSettings.MIDIChannel, 3);
    EXPECT_EQ(*other.LFOs()[2]->PitchSettings.Shift.ShiftSemitones.value.value, 7);
    EXPECT_EQ(other.LFOs()[0]->items.GetCount(), 1);
}
