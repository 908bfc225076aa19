// The piano panel of a MIDI note's typed-value window, opened as a user opens it (a
// Shift-click on a value control) in the base style on the headless window system: the
// key of the field's note, what a key click writes, and that confirming stores it.
#include <gtest/gtest.h>

#include <string>

#include "base/xml/NXmlItem.h"
#include "params/values/NValueMIDINote.h"
#include "tests/gui/loader/NValuePanelTestSupport.h"

namespace midinotepianotest
{
using paneltest::FieldText;
using paneltest::FindPanel;

class MIDINotePiano : public paneltest::PanelsRegistered
{
};
} // namespace midinotepianotest

using namespace midinotepianotest;

TEST_F(MIDINotePiano, TheFieldsNoteSelectsItsKey)
{
    struct Case
    {
        int note;         // the value's when the window opens
        char const* text; // then restored into the field
        int key;          // selected after the restore
    };
    Case const cases[] = {
        {60, "72 (C5)", 72},
        {-1, "60 (C4)", 60},
        {60, "Off", 0},
        {60, "300", 127},
        {60, "-5", 0},
        {60, " 64", 0},
        {60, "127", 127},
        {60, "", 0},
        // Past 64 bits the digits still mean a note above the keyboard, not a wrapped one.
        {60, "18446744073709551617", 127},
    };
    for (Case const& c : cases)
    {
        dialogtest::Desk desk;
        NEditTextDialog* const w =
            paneltest::OpenByShiftClick(desk, new NValueMIDINoteMinOff(NTypeStorage<int, int>(c.note), -1, 127));
        ASSERT_NE(w, nullptr) << c.text;
        auto* const panel = FindPanel<NValueMIDINoteTextEditorPiano>(*w);
        ASSERT_NE(panel, nullptr) << "a MIDI note always gets its piano";
        EXPECT_EQ(Narrow(panel->id), "NoteToFrequency");
        EXPECT_EQ(&panel->dialog, w);
        ASSERT_NE(panel->piano, nullptr);
        EXPECT_EQ(Narrow(panel->piano->id), "Piano");
        EXPECT_NE(panel->piano->zoomer, nullptr);
        EXPECT_TRUE(panel->piano->HasFlag(NPiano::kEnsureSelectedVisible));
        EXPECT_FALSE(panel->piano->HasB(NControl::kEnableSaveState));
        // The value's text opened the window: "Off" for -1 selects key 0.
        EXPECT_EQ(FieldText(*w), c.note < 0 ? "Off" : "60 (C4)");
        EXPECT_EQ(panel->piano->selectedKey.Get(), c.note < 0 ? 0 : c.note);
        w->editor->SetText(Text(c.text));
        NXmlItem state;
        panel->LoadState(state);
        EXPECT_EQ(panel->piano->selectedKey.Get(), c.key) << c.text;
        // Nothing but the panel and its piano: no tuning row.
        EXPECT_EQ(w->GetExtensionArea().GetSubControlCount(), 1);
    }
}

TEST_F(MIDINotePiano, AKeyWritesItsNoteAndConfirmingStoresIt)
{
    dialogtest::Desk desk;
    int note = 60;
    NEditTextDialog* const w =
        paneltest::OpenByShiftClick(desk, new NValueMIDINoteMinOff(NTypeStorage<int, int>(&note), -1, 127));
    ASSERT_NE(w, nullptr);
    auto* const panel = FindPanel<NValueMIDINoteTextEditorPiano>(*w);
    ASSERT_NE(panel, nullptr);
    paneltest::Paint(*w);
    for (auto const& [key, text] :
         {std::pair{64, "64 (E4)"}, std::pair{61, "61 (C#4)"}, std::pair{60, "60 (C4)"}, std::pair{66, "66 (F#4)"}})
    {
        NVector2DT<int> const at = paneltest::KeyPoint(*panel->piano, key);
        ASSERT_GE(at.x, 0) << "key " << key << " is on screen";
        paneltest::ClickAt(desk, *w, at);
        EXPECT_EQ(FieldText(*w), text);
        EXPECT_EQ(panel->piano->selectedKey.Get(), key);
    }
    dialogtest::Key(*w, dialogtest::kEnter);
    EXPECT_EQ(note, 66);
}
