/*
 * Checks which parameters each modulator registers with its plug-in, in what order, and under what
 * names and versions. The plug-in's registry is read back entry by entry, reduced to name, version
 * and a set marker, and compared by position with a list built from one table. The nested shape
 * and envelope sets count as one marker each, so their place is checked but not their content. A
 * second test switches the range slots on and off and looks for their proxies after each update.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/plugin/modulators/NModulatorTestPlugin.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using NLFO = NAudioPlugin::NLFO;

class NLFORegistrationTest : public NPluginTest
{
};

// The registration table: row, section under "Modulators - Mod n", display
// name, version (least, or fixed), audio input needed.
struct Row
{
    // Position in the registration order. Numbers 11 and 42 are absent from the table because
    // those places belong to the two nested sets.
    int row;
    // An empty text puts the parameter directly under the modulator's own section.
    char const* section;
    char const* name;
    // A lower bound unless fixed is set: with a modulator version of 90000, a row with 75 is
    // expected as 90000, while one with 110000 stays at 110000.
    int version;
    // Takes the row's version as it stands, whatever the modulator's version is.
    bool fixed;
    // Such a row is left out of the expected list when the plug-in has no audio input.
    bool audio;
};

// The order of the rows is the expected order of registration, since the comparison goes by
// position. A parameter added to or moved in the modulator needs the same change here.
Row const kTable[] = {
    {4, "", "Frequency", 0, false, false},
    {5, "", "Synchronization", 110000, false, false},
    {6, "", "Length", 75, false, false},
    {7, "", "Type", 75, false, false},
    {8, "", "Phase", 75, false, false},
    {9, "", "Count", 100200, false, false},
    {10, "", "MIDI reset parameter", 120000, true, false},
    {12, "", "Side-chain", 120000, false, true},
    {13, "Follower", "LFO modulation", 10, false, true},
    {14, "Follower", "Attack", 5, false, true},
    {15, "Follower", "Release", 5, false, true},
    {16, "Follower", "Hold", 62, false, true},
    {17, "Follower", "RMS length", 62, false, true},
    {18, "Follower", "Delay", 100300, false, true},
    {19, "Follower", "Phase", 5, false, true},
    {20, "Follower", "Interval size", 5, false, true},
    {21, "Follower", "Threshold", 5, false, true},
    {22, "Follower", "Level min", 9, false, true},
    {23, "Follower", "Level max", 9, false, true},
    {24, "Follower", "Bandpass min", 6, false, true},
    {25, "Follower", "Bandpass max", 6, false, true},
    {26, "Follower", "Bandpass Q", 6, false, true},
    {27, "", "Pitch modulation", 90000, false, true},
    {28, "", "Transient modulation", 90000, false, true},
    {29, "Envelope", "LFO modulation", 10, false, false},
    {30, "Envelope", "Trigger", 140000, false, false},
    {31, "Envelope", "Threshold on", 5, false, true},
    {32, "Envelope", "Threshold off", 5, false, true},
    {33, "Envelope", "Detector Attack", 90000, false, true},
    {34, "Envelope", "Detector Release", 90000, false, true},
    {35, "Envelope", "Detector Hold", 90000, false, true},
    {36, "Envelope", "RMS length", 5, false, true},
    {37, "Envelope", "Bandpass min", 90000, false, true},
    {38, "Envelope", "Bandpass max", 90000, false, true},
    {39, "Envelope", "Bandpass Q", 90000, false, true},
    {40, "Envelope", "Phase", 5, false, false},
    {41, "Envelope", "Interval size", 5, false, false},
    {43, "Randomizer", "LFO modulation", 10, false, false},
    {44, "Randomizer", "Speed", 10, false, false},
    {45, "Randomizer", "Smoothness", 10, false, false},
    {46, "Randomizer", "Phase", 10, false, false},
    {47, "Randomizer", "Interval size", 10, false, false},
    {48, "Pitch", "LFO modulation", 50, false, true},
    {49, "Pitch", "Shift octaves", 50, false, true},
    {50, "Pitch", "Shift semitones", 50, false, true},
    {51, "Pitch", "Shift cents", 50, false, true},
    {52, "Pitch", "Min frequency", 50, false, true},
    {53, "Pitch", "Max frequency", 50, false, true},
    {54, "Pitch", "Min recognized frequency", 54, false, true},
    {55, "Pitch", "Max recognized frequency", 54, false, true},
    {56, "Pitch", "Pitch detection mode", 160500, true, true},
    {57, "Pitch", "Stabilization", 55, false, true},
    {58, "Pitch", "Speed", 74, false, true},
    {59, "Pitch", "Threshold", 51, false, true},
    {60, "Pitch", "Detection accuracy", 51, false, true},
    {61, "Pitch", "FFT size", 150000, false, true},
    {62, "Pitch", "Auto-tune speed", 50, false, true},
    {63, "Pitch", "Auto-tune depth", 50, false, true},
};

// Used for both the actual and the expected list. A set's marker has an empty name and version 0,
// and its row number alone tells which set it is.
struct Registered
{
    std::string name;
    int version;
    int row; // 11 shape set, 42 envelope set, else 0
};

// The entries of one modulator in registry order, the two sets marked.
std::vector<Registered> EntriesOf(NAudioPlugin& plugin, NLFO& lfo)
{
    // Index counts from 0 but the section names from 1, so modulator 0 is "Mod 1".
    std::string const section = "Modulators - Mod " + std::to_string(lfo.Index + 1);
    std::vector<Registered> out;
    // Envelope entries are recognized by address: a parameter whose object lies within the bytes
    // of ADSRParameters belongs to the set, whatever its name or section.
    char const* const adsrBegin = reinterpret_cast<char const*>(&lfo.EnvelopeSettings.ADSRParameters);
    char const* const adsrEnd = adsrBegin + sizeof(lfo.EnvelopeSettings.ADSRParameters);
    for (int i = 0; i < plugin.GetRegisteredCount(); ++i)
    {
        NAudioPluginBase::NAutomationEntry* e = plugin.GetEntry(i);
        std::string const s = Utf8(e->GetSection());
        // The separator is part of the prefix because "Modulators - Mod 10" also begins with
        // "Modulators - Mod 1". Without it the first modulator would collect the tenth one's
        // entries.
        if (s != section && s.rfind(section + " - ", 0) != 0)
            continue;
        char const* const at = reinterpret_cast<char const*>(e->parameter);
        int row = 0;
        if (s == section + " - Shape" || s.rfind(section + " - Shape - ", 0) == 0)
            row = 11;
        else if (at >= adsrBegin && at < adsrEnd)
            row = 42;
        out.push_back({Utf8(e->GetName()), e->parameter->version, row});
    }
    return out;
}

// Builds the list for one modulator: the Enabled switch, the range slots if asked for, then the
// table rows with the two markers in their places. The index counts from 0 and v is the
// modulator's own version.
std::vector<Registered> Expected(int index, int v, bool audio, bool ranges)
{
    std::string const section = "Modulators - Mod " + std::to_string(index + 1);
    std::vector<Registered> out;
    out.push_back({section + " - Enabled", v, 0});
    char const* const fields[3] = {"Value", "MaxValue", "Range"};
    for (int r = 1; ranges && r <= 8; ++r)
        for (int f = 0; f < 3; ++f)
        {
            // For v = 0 the first slot's three fields have versions 0, 3 and 0, and those of slots
            // 2 to 8 have 71. For v = 90000 all are 90000.
            int const version = r == 1 ? (f == 1 ? std::max(v, 3) : v) : std::max(v, 71);
            out.push_back({section + " - Parameter " + std::to_string(r) + " " + fields[f], version, 0});
        }
    for (Row const& r : kTable)
    {
        if (r.audio && !audio)
            continue;
        // The shape set's place is just before row 12. That row needs audio, so without audio the
        // loop skips it before getting here and the marker is inserted afterwards.
        if (r.row == 12)
            out.push_back({"", 0, 11});
        // Row 43 needs no audio, so the envelope marker is added in both cases.
        if (r.row == 43)
            out.push_back({"", 0, 42});
        std::string const where = *r.section != 0 ? section + " - " + r.section : section;
        out.push_back({where + " - " + r.name, r.fixed ? r.version : std::max(v, r.version), 0});
    }
    if (!audio)
    {
        // Without audio the shape set comes after row 10 and before row 29.
        auto it = std::find_if(out.begin(), out.end(), [&](Registered const& e) {
            return e.name == section + " - Envelope - LFO modulation";
        });
        // Inserts before the found entry. Rows 12 to 28 all need audio and are gone here, which
        // leaves row 10 directly in front of the marker.
        out.insert(it, {"", 0, 11});
    }
    return out;
}

// Collapses each set's run of entries into one marker.
std::vector<Registered> Collapse(std::vector<Registered> const& in)
{
    std::vector<Registered> out;
    for (Registered const& e : in)
    {
        // Compares with the last entry kept, so only an unbroken run becomes one marker. A set
        // split by a foreign entry gives two markers and fails the comparison.
        if (e.row != 0 && !out.empty() && out.back().row == e.row)
            continue;
        // Drops name and version, as the expected markers have none.
        if (e.row != 0)
            out.push_back({"", 0, e.row});
        else
            out.push_back(e);
    }
    return out;
}
} // namespace

TEST_F(NLFORegistrationTest, RegistrationFollowsTheTable)
{
    struct Case
    {
        int inputs;
        // Index of the first modulator with version 90000: INT_MAX means none, 0 means all, and 5
        // means modulators 5 to 9 of the ten.
        int versionLimit;
    } const cases[] = {{1, INT_MAX}, {0, INT_MAX}, {1, 0}, {2, 5}};
    for (Case const& c : cases)
    {
        NModulatorTestPlugin plugin(c.inputs, 10);
        // Has to be set before InitializePlugin, where the modulators get their versions and
        // register.
        plugin.modulatorVersionLimit = c.versionLimit;
        plugin.InitializePlugin();
        ASSERT_EQ(plugin.LFOs().GetCount(), 10);
        for (int k = 0; k < 10; ++k)
        {
            NLFO& lfo = *plugin.LFOs()[k];
            int const v = k >= c.versionLimit ? 90000 : 0;
            EXPECT_EQ(lfo.ParameterVersion, v);
            std::vector<Registered> const actual = Collapse(EntriesOf(plugin, lfo));
            std::vector<Registered> const expected = Expected(k, v, c.inputs != 0, false);
            // Stops here when the lengths differ, as the loop below indexes both lists with one
            // counter.
            ASSERT_EQ(actual.size(), expected.size()) << "modulator " << k << ", inputs " << c.inputs;
            for (size_t i = 0; i < actual.size(); ++i)
            {
                EXPECT_EQ(actual[i].row, expected[i].row) << i;
                EXPECT_EQ(actual[i].name, expected[i].name) << i;
                EXPECT_EQ(actual[i].version, expected[i].version) << actual[i].name;
            }
        }
        // Count alone is offered to the host by the registration; Modify is absent.
        NLFO& first = *plugin.LFOs()[0];
        EXPECT_TRUE(first.Sync.count.HasFlag(NParameterFlags::HostVisible));
        // A negative index means the parameter is not registered.
        EXPECT_LT(plugin.GetParameterIndex(first.Sync.modify), 0);
        EXPECT_FALSE(first.Enabled.HasFlag(NParameterFlags::ForwardTouch));
    }
}

// The range slots follow ParameterRangesEnabled through the plug-in's update.
TEST_F(NLFORegistrationTest, RangeSlotsFollowTheirSwitch)
{
    NModulatorTestPlugin plugin(1, 2);
    plugin.InitializePlugin();
    // A fresh modulator has none; its settings switch them on.
    EXPECT_EQ(plugin.LFOs()[1]->GetRangeProxy(0, 0), nullptr);
    plugin.LFOs()[0]->ParameterRangesEnabled = true;
    plugin.LFOs()[1]->ParameterRangesEnabled = true;
    // The plug-in's own rebuild reaches the modulators' sets.
    EXPECT_TRUE(plugin.UpdateParameterSet());
    EXPECT_NE(plugin.LFOs()[1]->GetRangeProxy(0, 0), nullptr);
    // Switches off one of the two, so the update has to remove this modulator's slots and leave
    // the other's alone.
    plugin.LFOs()[1]->ParameterRangesEnabled = false;
    EXPECT_TRUE(plugin.UpdateLFOParameterSets());
    EXPECT_EQ(plugin.LFOs()[1]->GetRangeProxy(0, 0), nullptr);
    EXPECT_NE(plugin.LFOs()[0]->GetRangeProxy(0, 0), nullptr);
}
