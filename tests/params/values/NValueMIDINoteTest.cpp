// The MIDI-note value whose negative numbers mean off: its texts, the entries of its
// value menu (entry i is note i), and "Off" reading back as off.
#include <gtest/gtest.h>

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
        {"menu entry 200", [&] { return note.GetAvailableValueContent(200).GetText(); }, "Off"},
        {"menu entry 128", [&] { return note.GetAvailableValueContent(128).GetText(); }, "Off"},
        {"menu entry -1", [&] { return note.GetAvailableValueContent(-1).GetText(); }, "Off"},
        {"menu entry 60", [&] { return note.GetAvailableValueContent(60).GetText(); }, "60 (C4)"},
        {"menu entry 0", [&] { return note.GetAvailableValueContent(0).GetText(); }, "0 (C-1)"},
        {"menu entry 127", [&] { return note.GetAvailableValueContent(127).GetText(); }, "127 (G9)"},
    });
    EXPECT_EQ(note.GetAvailableValueCount(), 129);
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
