// The MIDI-note value whose negative numbers mean off: its texts, the entries of its
// value menu (each names the note that choosing it sets), and "Off" reading back as off.
#include <gtest/gtest.h>

#include <string>

#include "params/values/NContent.h"
#include "params/values/NValueMIDINote.h"
#include "tests/params/values/NValueTestSupport.h"

namespace
{
using Storage = NTypeStorage<int, int>;

NStringT<60> At(NValueMIDINoteMinOff& note, int number)
{
    *note.value = number;
    return note.GetText_();
}
} // namespace

TEST(ValueMIDINoteMinOff, ShowsOffBelowZeroAndTheNoteNameOtherwise)
{
    NValueMIDINoteMinOff note(Storage(-1), -1, 127);
    // Note 60 is C4, 69 the A of 440 Hz.
    CheckTextRows({
        {"-1", [&] { return At(note, -1); }, "Off"},
        {"0", [&] { return At(note, 0); }, "0 (C-1)"},
        {"60", [&] { return At(note, 60); }, "60 (C4)"},
        {"61", [&] { return At(note, 61); }, "61 (C#4)"},
        {"69", [&] { return At(note, 69); }, "69 (A4)"},
        {"127", [&] { return At(note, 127); }, "127 (G9)"},
        {"ratio 0 is the minimum", [&] { return note.GetRatioText(0.0); }, "Off"},
        {"ratio 1 is the maximum", [&] { return note.GetRatioText(1.0); }, "127 (G9)"},
    });
}

TEST(ValueMIDINoteMinOff, EachMenuEntryNamesTheNoteChoosingItSets)
{
    struct Case
    {
        int minimum, maximum, entry;
        char const* text;
    };
    Case const cases[] = {
        // From 0 entry i is note i.
        {0, 127, 60, "60 (C4)"},
        {0, 127, 200, "Off"},
        {0, 127, 0, "0 (C-1)"},
        {0, 127, 127, "127 (G9)"},
        {0, 127, -1, "Off"},
        // From -1 the first entry is off; read as note i, entry 61 would say "61 (C#4)"
        // and set 60.
        {-1, 127, 0, "Off"},
        {-1, 127, 61, "60 (C4)"},
        {-1, 127, 128, "127 (G9)"},
        {-1, 127, 200, "Off"},
        {48, 72, 12, "60 (C4)"},
    };
    for (Case const& c : cases)
    {
        NValueMIDINoteMinOff note(Storage(c.minimum), c.minimum, c.maximum);
        std::string const where =
            std::to_string(c.minimum) + ".." + std::to_string(c.maximum) + " entry " + std::to_string(c.entry);
        EXPECT_EQ(Utf8(note.GetAvailableValueContent(c.entry).GetText()), c.text) << where;
        EXPECT_EQ(note.GetAvailableValueCount(), c.maximum - c.minimum + 1) << where;
        if (c.entry < 0 || c.entry >= note.GetAvailableValueCount())
            continue;
        // Choosing the entry sets what it says.
        note.SetAvailableValue(c.entry);
        EXPECT_EQ(Utf8(note.GetText_()), c.text) << where;
    }
}

TEST(ValueMIDINoteMinOff, ReadsItsOwnTextsBack)
{
    struct Case
    {
        char const* text;
        int before;
        int after;
        bool changed;
    };
    Case const cases[] = {
        {"60 (C4)", 0, 60, true}, {"Off", 60, -1, true},   {" off ", 60, -1, true},
        {"Off", -1, -1, false},   {"127", 0, 127, true},   {"300", 0, 127, true},
        {"-7", 60, -1, true},     {"Offset", 60, 0, true}, {"letters", 60, 0, true},
    };
    for (Case const& c : cases)
    {
        NValueMIDINoteMinOff note(Storage(c.before), -1, 127);
        EXPECT_EQ(note.SetText_(Text(c.text)), c.changed) << c.text;
        EXPECT_EQ(note.GetValue(), c.after) << c.text;
        // The text of a value reads back as that value, without changing it.
        NStringT<60> const shown = note.GetText_();
        EXPECT_FALSE(note.SetText_(shown)) << c.text;
        EXPECT_DOUBLE_EQ(note.ParseRatioText(shown), note.GetRatio()) << c.text;
    }
}

TEST(ValueMIDINoteMinOff, OffIsTheLowestNoteWhereTheRangeHasNoOff)
{
    NValueMIDINoteMinOff note(Storage(60), 0, 127);
    EXPECT_TRUE(note.SetText_(Text("Off")));
    EXPECT_EQ(note.GetValue(), 0);
    EXPECT_EQ(Utf8(note.GetText_()), "0 (C-1)");
}
