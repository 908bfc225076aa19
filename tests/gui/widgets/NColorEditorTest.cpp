// The colour editor and its HSV field: the state after construction, the palette, the
// hex field, the HSV rules of setting a colour, picking in the field and the strip,
// randomising, window state and presets, and a drag step that allocates nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/NRandT.h"
#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "system/presets/NPresetManager.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/widgets/NColorButton.h"
#include "gui/widgets/NColorEditor.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NTracker.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using widgettest::Place;
using E = NSystemEventParams;
using Key = NStringAndHashT<24>;
using ColorStorage = NTypeStorage<NColor, NColor const&>;

// Gives eight hex digits in the order red, green, blue, alpha, so a failed comparison prints
// readable text: NColor(10, 20, 30, 40) becomes 0A141E28.
std::string Hex(NColor c)
{
    return Narrow(c.GetString());
}

// Counts the notifications that reach it. Those of the editor and the field are queued, so the
// count moves only once the queue has been run.
struct ChangeCount : NEventTarget
{
    ~ChangeCount() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

// The editor's own caption buttons only: a store that an earlier test registered for the
// whole program (the library's start) is held off while the editor is built and used.
struct WithoutPresetStore
{
    // The default initialiser of previous runs before this body, so it reads the registered
    // backend before the body replaces it with null. The destructor can then put that same backend
    // back.
    WithoutPresetStore() { NPresetManager::RegisterStoreBackend(nullptr); }
    ~WithoutPresetStore() { NPresetManager::RegisterStoreBackend(previous); }
    NPresetStoreBackend* previous = NPresetManager::GetStoreBackend();
};

// Order of construction matters here: the window of the base comes first, then withoutStore, then
// the editor. An editor built before withoutStore could pick up a store left by an earlier test
// and gain caption buttons that the tests do not count. The editor is a child of the window, and
// the fixture keeps only a plain pointer to it.
class ColorEditorTest : public widgettest::WindowFixture
{
protected:
    WithoutPresetStore withoutStore;
    ColorEditorTest() : editor(new NColorEditor(*window, NStringT<60>("editor"), ColorStorage()))
    {
        editor->OnChange.Add(&changes, &ChangeCount::On);
    }
    // Runs the queued events: the field's change reaches the editor, the editor's its owner.
    void Flush() { NEventProcessor::Global.ExecuteEvents(); }
    // Reads the number behind a channel. Tests also write channelNumbers directly and then call a
    // change handler, which stands in for a user moving the tracker.
    int Channel(int i) const { return editor->channelNumbers[i]; }

    NColorEditor* editor;
    ChangeCount changes;
};

// The start values are set one by one and not derived from each other. White would convert to
// saturation 0 and value 255, yet the channels all read 255 and the field stands at 0, 128, 128.
// They agree only after a colour has been set.
TEST_F(ColorEditorTest, StartsWithEveryChannelFullTheFieldAtMidGreyOfHueZeroAndAnEmptyHexField)
{
    for (int i = 0; i < NColorEditor::kChannelCount; ++i)
    {
        EXPECT_EQ(Channel(i), 255) << i;
        EXPECT_EQ(editor->channels[i]->minimum, 0);
        EXPECT_EQ(editor->channels[i]->maximum, 255);
        EXPECT_EQ(editor->channels[i]->defaultValue, 128);
    }
    EXPECT_EQ(editor->field->hue, 0);
    EXPECT_EQ(editor->field->saturation, 128);
    EXPECT_EQ(editor->field->value, 128);
    EXPECT_EQ(editor->field->selectorChannel, 0);
    EXPECT_EQ(Narrow(editor->GetHexText()), "");
    ASSERT_NE(editor->hexEdit, nullptr);
    ASSERT_NE(editor->hexEdit->label, nullptr);
    EXPECT_EQ(Narrow(editor->hexEdit->label->id), "hexLabel");
    EXPECT_NE(static_cast<NEdit*>(editor->hexEdit)->keyboardButton, nullptr);
    EXPECT_EQ(Hex(editor->colorBox->color), "FFFFFFFF");
    EXPECT_EQ(Hex(editor->previousColorBox->color), "FFFFFFFF");
    EXPECT_FALSE(editor->HasB(NControl::kSaveSubControlState));
    EXPECT_FALSE(editor->HasA(NControl::kTabStop));
    EXPECT_EQ(editor->trackers.GetCount(), 7);
    // Exactly one HSV box is checked: the hue's.
    ASSERT_NE(editor->channelChoice.current, nullptr);
    EXPECT_EQ(Narrow(editor->channelChoice.current->id), "Huelabel");
    // With no store registered, just the editor's own two random buttons are there.
    EXPECT_EQ(editor->captionButtons.GetCount(), 2);
}

TEST_F(ColorEditorTest, TwoRandomCaptionButtonsEachStartAGroupAndTheTrackersAndBoxesAreSetUp)
{
    ASSERT_EQ(editor->captionButtons.GetCount(), 2);
    char const* const ids[] = {"Random", "RandomizeWithAlpha"};
    for (int i = 0; i < 2; ++i)
    {
        NCaptionButton* const b = editor->captionButtons[i];
        EXPECT_EQ(Narrow(b->name), ids[i]);
        EXPECT_NE(b->flags & NCaptionButton::kNewGroup, 0u);
        EXPECT_NE(Narrow(b->help).find("Random</name> button generates a random color"), std::string::npos);
    }
    // A fixed seed makes the random colour the same on every run, so the check that it differs
    // from 01020304 cannot fail by chance.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(99);
    editor->SetColorEdited(ColorStorage(NColor(1, 2, 3, 4)), 1, 0);
    // The click handler runs at once, so the colour can be read on the next line. The editor's own
    // OnChange is still queued; it is counted after the Flush at the end, and the earlier
    // SetColorEdited adds nothing to that count.
    editor->captionButtons[0]->OnClick.ExecuteImmediately(NOnItemParams<NCaptionButton*>(editor, nullptr));
    EXPECT_NE(Hex(editor->GetColorEdited()), "01020304");
    EXPECT_EQ(editor->GetColorEdited().a, 4);
    char const* const names[] = {"Red", "Green", "Blue", "Alpha", "Hue", "Saturation", "Value"};
    for (int i = 0; i < 7; ++i)
    {
        NTracker* const t = editor->trackers[i];
        EXPECT_EQ(Narrow(t->id), names[i]);
        EXPECT_EQ(t->GetValue(), editor->channels[i]) << names[i];
        EXPECT_EQ(t->minimalClientSize.x, 64);
        EXPECT_TRUE(t->HasA(NControl::kUseParentHelp));
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(editor->channelChoice.members[i]->layoutRatio.x, 0);
    EXPECT_EQ(Narrow(editor->field->id), "field");
    EXPECT_EQ(editor->field->controlType, NControlType::kNobackground);
    int w = 0, h = 0;
    editor->field->GetMinimalClientAreaSize(w, h);
    // The height gives one row to each value from 0 to 255. Across, columns 0 to 255 do the same
    // for the point, and the channel strip takes columns 264 to 311.
    EXPECT_EQ(w, 312);
    EXPECT_EQ(h, 256);
    EXPECT_EQ(Narrow(editor->colorBox->id), "ColorBox");
    EXPECT_EQ(Narrow(editor->previousColorBox->id), "ColorBoxPrevious");
    Flush();
    EXPECT_EQ(changes.count, 1);
}

// A preset store that notes which caption buttons it was asked for, and on which owner.
class ButtonStore : public NPresetStoreBackend
{
public:
    void OnInitialize(NPresetManager& m) override { names.push_back(Narrow(m.FileBaseName)); }
    void OnDestroy(NPresetManager&) override {}
    int Randomize(NPresetManager&) override { return 0; }
    NCaptionButton* CreateCaptionButton(NPresetManager&, NControl& owner, int showName, char simple, char random,
                                        char navigation) override
    {
        // The four digits are showName, simple, random and navigation in that order, so "presets
        // 1011" means name shown, not simple, with random and with navigation.
        calls.push_back("presets " + std::to_string(showName) + std::to_string(int(simple)) +
                        std::to_string(int(random)) + std::to_string(int(navigation)));
        owners.push_back(&owner);
        // Handing back no button is a valid answer, so the editor has to be built without one.
        return nullptr;
    }
    void CreateCaptionButtonsCopyPaste(NPresetManager&, NControl& owner) override
    {
        calls.push_back("copy paste");
        owners.push_back(&owner);
    }
    std::vector<std::string> names, calls;
    std::vector<NControl*> owners;
};

// The "ncolor" store gives the editor its presets button (name shown, not simple, random and
// navigation) and copy and paste; a preset it loads or a random merge reaches the editor's
// OnChange once, queued. Without a store the editor is built all the same.
TEST_F(ColorEditorTest, ThePresetStoreGivesItsCaptionButtonsAndItsChangesReachOnChange)
{
    ButtonStore store;
    // The fixture has switched the store off, so it is registered just for the construction of
    // this second editor and taken off again straight after. The store is a local object and must
    // not stay registered once the test ends.
    NPresetManager::RegisterStoreBackend(&store);
    auto* const stored = new NColorEditor(*window, NStringT<60>("stored"), ColorStorage());
    NPresetManager::RegisterStoreBackend(nullptr);
    EXPECT_EQ(store.names, (std::vector<std::string>{"ncolor"}));
    EXPECT_EQ(store.calls, (std::vector<std::string>{"presets 1011", "copy paste"}));
    EXPECT_EQ(store.owners, (std::vector<NControl*>{stored, stored}));

    ChangeCount seen;
    stored->OnChange.Add(&seen, &ChangeCount::On);
    NOnNotifyParams loaded(&stored->presetManager, 0);
    // The preset manager's event is raised directly, as if a preset had been loaded. The editor
    // passes it on through the queue, so the count is still 0 on the next line and becomes 1 after
    // the Flush.
    stored->presetManager.OnPresetLoaded.ExecuteImmediately(loaded);
    EXPECT_EQ(seen.count, 0) << "queued, not run at once";
    Flush();
    EXPECT_EQ(seen.count, 1);
    stored->presetManager.OnRandomized.ExecuteImmediately(loaded);
    Flush();
    EXPECT_EQ(seen.count, 2);
    EXPECT_EQ(changes.count, 0) << "the other editor hears nothing";
}

TEST_F(ColorEditorTest, APaletteOfNineGreysAndFourRowsOfTenHuesASpacerAndTenPaleHues)
{
    std::vector<NColorButton*> buttons;
    std::vector<int> spacers;
    // Walks the children in creation order. For each spacer it notes how many colour buttons came
    // before it, which pins the spacer's place in the row without looking at coordinates.
    for (int i = 0; i < editor->GetSubControlCount(); ++i)
    {
        NControl* const c = editor->GetSubControl(i);
        if (auto* const b = dynamic_cast<NColorButton*>(c))
            buttons.push_back(b);
        else if (dynamic_cast<NSpacer*>(c) != nullptr)
            spacers.push_back(int(buttons.size()));
    }
    // Nine greys plus four rows of twenty cells make 89 buttons.
    ASSERT_EQ(buttons.size(), 9u + 80u);
    // Each grey is k * 255 / 8 rounded down: k = 1 gives 31.875, so 31, and k = 8 gives exactly
    // 255.
    int const greys[] = {0, 31, 63, 95, 127, 159, 191, 223, 255};
    for (int k = 0; k < 9; ++k)
    {
        NColor const c = buttons[k]->GetColorValue();
        EXPECT_EQ(Hex(c), Hex(NColor(uint8_t(greys[k]), uint8_t(greys[k]), uint8_t(greys[k]), 255))) << k;
    }
    // A spacer after the first ten cells of every row.
    EXPECT_EQ(spacers, (std::vector<int>{19, 39, 59, 79}));
    // The values are 255 * (4 - row) / 4 rounded down, so row 1 gives 191. The hues are i * 255 /
    // 10 rounded down, so i = 3 gives 76. Both must be cut off and not rounded, or the hex texts
    // differ by one.
    int const values[] = {255, 191, 127, 63};
    int const hues[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229};
    for (int row = 0; row < 4; ++row)
        for (int half = 0; half < 2; ++half)
            for (int i = 0; i < 10; ++i)
            {
                NColor expected(0, 0, 0, 255);
                expected.SetHSV(uint8_t(hues[i]), uint8_t(half == 0 ? 255 : 127), uint8_t(values[row]));
                // Skips the nine greys, then twenty cells a row and ten a half. The last cell, row
                // 3, half 1, i 9, is 9 + 60 + 10 + 9 = 88, the final button.
                NColorButton* const b = buttons[9 + row * 20 + half * 10 + i];
                EXPECT_EQ(Hex(b->GetColorValue()), Hex(expected)) << row << " " << half << " " << i;
                EXPECT_EQ(b->minimalClientSize.y, 32);
            }
    // The grid has 21 columns: ten cells, the spacer, ten cells.
    ASSERT_EQ(editor->layouts.GetCount(), 7);
    EXPECT_NE(dynamic_cast<NLayoutTop*>(editor->layouts[0]), nullptr);
    EXPECT_NE(dynamic_cast<NLayoutGrid*>(editor->layouts[1]), nullptr);
}

// The previous colour box takes its colour from SetColorEdited when the last argument is 1. A
// palette click changes the edited colour and leaves that box alone, so clicking the box brings
// the old colour back. Only the two clicks are announced, which makes the final count 2.
TEST_F(ColorEditorTest, ThePaletteButtonsAndThePreviousColourBoxSetTheColour)
{
    editor->SetColorEdited(ColorStorage(NColor(1, 2, 3, 255)), 1, 1);
    NColorButton* red = nullptr;
    for (int i = 0; i < editor->GetSubControlCount() && red == nullptr; ++i)
        if (auto* const b = dynamic_cast<NColorButton*>(editor->GetSubControl(i)))
            if (b->GetColorValue() == NColor(255, 0, 0, 255))
                red = b;
    ASSERT_NE(red, nullptr);
    red->OnClick.ExecuteImmediately(NOnClickParams(red, NVector2DT<int>()));
    EXPECT_EQ(Hex(editor->GetColorEdited()), "FF0000FF");
    EXPECT_EQ(Hex(editor->previousColorBox->color), "010203FF");
    editor->previousColorBox->OnLeftClick.ExecuteImmediately(NOnClickParams(editor->previousColorBox, {}));
    EXPECT_EQ(Hex(editor->GetColorEdited()), "010203FF");
    Flush();
    EXPECT_EQ(changes.count, 2);
}

struct HexCase
{
    char const* text;
    char const* colour;
};

TEST_F(ColorEditorTest, TheHexFieldAppliesTypedTextOnlyOnEnter)
{
    auto& hex = static_cast<NEdit&>(*editor->hexEdit);
    // Placed as the editor's layouts would, so the field can take the focus.
    Place(*editor, 0, 0, 300, 200);
    Place(hex, 10, 10, 120, 24);
    // The cases cover how text turns into a colour. Six digits get alpha FF, eight digits bring
    // their own alpha, and empty text is opaque black. Reading stops at the first character that
    // is not a hex digit: "12x" is the number 12, so blue 12 with alpha FF. "00ff00zz" has eight
    // characters, so its number 00ff00 fills all four bytes from the right and gives 0000FF00.
    for (HexCase const& c : {HexCase{"FF0000", "FF0000FF"}, HexCase{"FF000080", "FF000080"}, HexCase{"", "000000FF"},
                             HexCase{"12x", "000012FF"}, HexCase{"00ff00zz", "0000FF00"}})
    {
        // The start colour has alpha 40, so a result that kept the old alpha would end in 28 and
        // be noticed.
        editor->SetColorEdited(ColorStorage(NColor(10, 20, 30, 40)), 1, 0);
        hex.SetText(NStringT<60>());
        hex.SetFocus();
        for (char const* p = c.text; *p != 0; ++p)
        {
            NSystemEventParams e;
            e.control = window;
            e.type = E::kCharacter;
            e.character = int32_t(*p);
            // The characters are sent to the window and not to the field. They reach the field
            // because it holds the focus, which is why SetFocus comes before the loop.
            window->EventDispatcher(e);
        }
        EXPECT_EQ(Narrow(hex.GetText()), c.text);
        // Runs anything that typing might have queued, so the next check proves that no delayed
        // change is on its way.
        Flush();
        // Typing is not taken.
        EXPECT_EQ(Hex(editor->GetColorEdited()), "0A141E28") << c.text;
        // Key 13 is Enter. Both the press and the release are sent, as a real key stroke would do.
        Send(E::kKeyDown, 0, 0, 0, 13);
        Send(E::kKeyUp, 0, 0, 0, 13);
        Flush();
        EXPECT_EQ(Hex(editor->GetColorEdited()), c.colour) << c.text;
        EXPECT_EQ(Hex(editor->GetChannelColor()), c.colour) << c.text;
        // The field shows the text of the colour it took.
        EXPECT_EQ(Narrow(editor->GetHexText()), c.colour) << c.text;
    }
}

// Black has no hue or saturation of its own and grey has no hue, so a plain conversion would set
// them to 0 and the user would lose the place in the field. The editor keeps the last known
// numbers instead. Green's hue of 120 degrees is 120 * 255 / 360 = 85 on the byte scale, and it
// survives both black and grey.
TEST_F(ColorEditorTest, BlackAfterAColourKeepsHueAndSaturationAndGreyKeepsTheHue)
{
    editor->SetColorEdited(ColorStorage(NColor(0, 255, 0, 255)), 1, 0);
    EXPECT_EQ(Channel(NColorEditor::kHue), 85);
    EXPECT_EQ(Channel(NColorEditor::kSaturation), 255);
    EXPECT_EQ(Channel(NColorEditor::kValue), 255);
    editor->SetColorEdited(ColorStorage(NColor(0, 0, 0, 255)), 1, 0);
    EXPECT_EQ(Channel(NColorEditor::kHue), 85);
    EXPECT_EQ(Channel(NColorEditor::kSaturation), 255);
    EXPECT_EQ(Channel(NColorEditor::kValue), 0);
    EXPECT_EQ(editor->field->hue, 85);
    EXPECT_EQ(editor->field->saturation, 255);
    EXPECT_EQ(editor->field->value, 0);
    editor->SetColorEdited(ColorStorage(NColor(100, 100, 100, 7)), 1, 0);
    EXPECT_EQ(Channel(NColorEditor::kHue), 85);
    EXPECT_EQ(Channel(NColorEditor::kSaturation), 0);
    EXPECT_EQ(Channel(NColorEditor::kValue), 100);
    EXPECT_EQ(Channel(NColorEditor::kAlpha), 7);
    EXPECT_EQ(editor->field->hue, 85);
    EXPECT_EQ(editor->field->saturation, 0);
}

TEST_F(ColorEditorTest, AnOutsideColourIsEditedInPlace)
{
    NColor outside(1, 2, 3, 4);
    // The storage is given an address here, not a colour, so the editor works on the test's own
    // variable. Moving red to 200 therefore shows up in outside as C8, and the other three bytes
    // stay as they were.
    editor->SetColorEdited(ColorStorage(&outside), 1, 1);
    EXPECT_EQ(Hex(editor->GetChannelColor()), "01020304");
    editor->channelNumbers[NColorEditor::kRed] = 200;
    NOnNotifyParams p(editor->trackers[0], 0);
    editor->OnTrackerChange(p);
    EXPECT_EQ(Hex(outside), "C8020304");
}

TEST_F(ColorEditorTest, TheHsvTrackersKeepAlphaAndTheCheckBoxesChooseTheStripWithoutAnnouncing)
{
    editor->SetColorEdited(ColorStorage(NColor(0, 0, 0, 77)), 1, 0);
    editor->channelNumbers[NColorEditor::kHue] = 0;
    editor->channelNumbers[NColorEditor::kSaturation] = 255;
    // Hue 0 at full saturation and value is pure red. The alpha of 77, hex 4D, is not part of HSV
    // and has to be carried over from the old colour.
    editor->channelNumbers[NColorEditor::kValue] = 255;
    NOnNotifyParams p(editor, 0);
    editor->OnHSVTrackerChange(p);
    EXPECT_EQ(Hex(editor->GetColorEdited()), "FF00004D");
    Flush();
    EXPECT_EQ(changes.count, 1);

    // The hue, channel 0, is chosen at the start, so beginning with 2 makes each click a real
    // change of choice. Choosing another strip changes the view and not the colour, so the count
    // stays at 1.
    for (int channel : {2, 1, 0})
    {
        NCheckBox* const box = editor->channelChoice.members[channel];
        box->Click(NVector2DT<int>());
        EXPECT_EQ(editor->field->selectorChannel, channel);
    }
    Flush();
    EXPECT_EQ(changes.count, 1);
}

// The field alone, placed in the window, with the left button held or not.
class ColorFieldTest : public widgettest::WindowFixture
{
protected:
    ColorFieldTest() : field(new NColorEditorField(*window, NStringT<60>("field")))
    {
        // The field sits at the window's origin in its minimal size, so the mouse positions sent
        // to the window are also positions in the field.
        Place(*field, 0, 0, 312, 256);
        field->OnChange.Add(&changes, &ChangeCount::On);
    }
    // This body runs before the members are destroyed, so events still in the queue find the
    // counter alive.
    ~ColorFieldTest() override { NEventProcessor::Global.ExecuteEvents(); }
    NColorEditorField* field;
    ChangeCount changes;
};

TEST_F(ColorFieldTest, APressAtOrRightOfColumn264SetsTheStripChannelNeverThePoint)
{
    // Rows count from the bottom, so row 55 gives 255 - 55 = 200. The columns tested run from the
    // first of the strip, 264, to the last of the field, 311.
    for (int x : {264, 270, 290, 311})
    {
        field->hue = 0, field->saturation = 128, field->value = 128;
        Send(E::kLeftDown, x, 55, 1);
        Send(E::kLeftUp, x, 55, 0);
        EXPECT_EQ(field->hue, 200) << x;
        EXPECT_EQ(field->saturation, 128) << x;
        EXPECT_EQ(field->value, 128) << x;
    }
    // Left of it the point moves; a drag out of the field is clamped to its edges.
    Send(E::kLeftDown, 100, 100, 1);
    // Column 263 is still left of the strip but beyond 255, so saturation stops at 255. Row 300
    // lies below the field, so value stops at 0.
    Send(E::kMouseMove, 263, 300, 1);
    Send(E::kLeftUp, 263, 300, 0);
    EXPECT_EQ(field->hue, 200);
    EXPECT_EQ(field->saturation, 255);
    EXPECT_EQ(field->value, 0);
    NEventProcessor::Global.ExecuteEvents();
    // Four presses in the strip, one press on the point and one move make six. The releases
    // announce nothing, and queued changes are not merged into one.
    EXPECT_EQ(changes.count, 6);
}

// The chosen channel goes on the strip and the other two on the axes. With saturation chosen, hue
// runs across and value upwards; with value chosen, hue runs across and saturation upwards.
TEST_F(ColorFieldTest, TheOtherChannelsAlongTheAxes)
{
    field->selectorChannel = 1;
    Send(E::kLeftDown, 40, 255 - 90, 1);
    EXPECT_EQ(field->hue, 40);
    EXPECT_EQ(field->value, 90);
    // The drag began on the point and now lies over the strip. The column of the current event
    // decides what is set, not the column of the press.
    Send(E::kMouseMove, 280, 255 - 33, 1);
    EXPECT_EQ(field->saturation, 33);
    Send(E::kLeftUp, 280, 255 - 33, 0);
    field->selectorChannel = 2;
    Send(E::kLeftDown, 12, 255 - 7, 1);
    EXPECT_EQ(field->hue, 12);
    EXPECT_EQ(field->saturation, 7);
    Send(E::kLeftUp, 12, 255 - 7, 0);
}

TEST_F(ColorFieldTest, MovesWithoutTheButtonChangeNothing)
{
    Send(E::kMouseMove, 30, 40, 0);
    Send(E::kMouseMove, 280, 40, 0);
    EXPECT_EQ(field->hue, 0);
    EXPECT_EQ(field->saturation, 128);
    EXPECT_EQ(field->value, 128);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(changes.count, 0);
}

TEST_F(ColorFieldTest, ADragStepAllocatesNothingAfterTheFirst)
{
    // One press, one move on the point and one on the strip are run before counting starts, so
    // whatever is set up on first use is already there.
    Send(E::kLeftDown, 10, 10, 1);
    Send(E::kMouseMove, 11, 11, 1);
    NEventProcessor::Global.ExecuteEvents();
    Send(E::kMouseMove, 270, 12, 1);
    NEventProcessor::Global.ExecuteEvents();
    int64_t allocations = 0;
    {
        zntest::AllocationScope scope;
        for (int i = 0; i < 20; ++i)
        {
            Send(E::kMouseMove, 12 + i, 20 + i, 1);
            Send(E::kMouseMove, 270, 30 + i, 1);
            // The queue is emptied in each round, so it never holds more than the events of two
            // moves.
            NEventProcessor::Global.ExecuteEvents();
        }
        // The count is read inside the scope and checked outside it, so what the test macro
        // allocates is not counted.
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    Send(E::kLeftUp, 270, 40, 0);
}

// Bytes hold little detail in a dark colour: at value 3 the channels can only be 0 to 3, so
// converting the colour back would not reliably give hue 10 and saturation 201. The editor
// therefore leaves the field's numbers alone when the change came from the field; otherwise the
// point could jump during a drag.
TEST_F(ColorEditorTest, TheFieldDrivesTheColourWithoutBeingRewritten)
{
    editor->SetColorEdited(ColorStorage(NColor(0, 0, 0, 99)), 1, 0);
    editor->field->hue = 10, editor->field->saturation = 201, editor->field->value = 3;
    NOnNotifyParams p(editor->field, 0);
    editor->OnEditorChange(p);
    NColor expected(0, 0, 0, 99);
    expected.SetHSV(uint8_t(10), uint8_t(201), uint8_t(3));
    EXPECT_EQ(Hex(editor->GetColorEdited()), Hex(expected));
    EXPECT_EQ(editor->field->hue, 10);
    EXPECT_EQ(editor->field->saturation, 201);
    EXPECT_EQ(editor->field->value, 3);
    // The channels follow the colour that was built.
    uint8_t h = 0, sat = 0, v = 0;
    expected.GetHSV(h, sat, v);
    EXPECT_EQ(Channel(NColorEditor::kValue), v);
}

TEST_F(ColorEditorTest, RandomisingKeepsAlphaUnlessWithAlpha)
{
    uint64_t const seed = 12345;
    // A second generator with the same seed foretells what the global one will give, as long as
    // both are asked equally often and in the same order.
    NRandT<NRandBase, unsigned int> expected(seed);
    NRandT<NRandBase, unsigned int>::Global.SetSeed(seed);
    editor->SetColorEdited(ColorStorage(NColor(1, 2, 3, 44)), 1, 0);
    NOnNotifyParams p(editor, 0);
    editor->OnRandomize(p);
    // Each initialiser is finished before the next begins, so the draws come in the order red,
    // green, blue. Written as arguments of one call, their order would not be fixed.
    uint8_t const r = uint8_t(expected.Get() >> 16), g = uint8_t(expected.Get() >> 16),
                  b = uint8_t(expected.Get() >> 16);
    EXPECT_EQ(Hex(editor->GetColorEdited()), Hex(NColor(r, g, b, 44)));
    editor->OnRandomizeWithAlpha(p);
    uint8_t const r2 = uint8_t(expected.Get() >> 16), g2 = uint8_t(expected.Get() >> 16),
                  b2 = uint8_t(expected.Get() >> 16), a2 = uint8_t(expected.Get() >> 16);
    // If the drawn alpha happened to be 44, the next check could not tell a new alpha from a kept
    // one.
    ASSERT_NE(a2, 44);
    EXPECT_EQ(Hex(editor->GetColorEdited()), Hex(NColor(r2, g2, b2, a2)));
    Flush();
    EXPECT_EQ(changes.count, 2);
}

TEST_F(ColorEditorTest, AStoredStateIsIgnoredWhileSubControlStateIsOff)
{
    NXmlItem state;
    // Window state and definitions store the colour under "color", while presets use "value".
    state.SetAttribute(Key("color"), NVariant("11223344"));
    editor->LoadState(state);
    EXPECT_EQ(Hex(editor->GetColorEdited()), "FFFFFFFF");
    EXPECT_EQ(Channel(NColorEditor::kRed), 255);

    editor->SetB(NControl::kSaveSubControlState, true);
    editor->LoadState(state);
    EXPECT_EQ(Hex(editor->GetColorEdited()), "11223344");
    EXPECT_EQ(Hex(editor->previousColorBox->color), "11223344");

    NXmlItem saved;
    editor->SaveState(saved);
    EXPECT_EQ(Narrow(saved.GetAttribute(Key("color"), NStringT<60>())), "11223344");
    Flush();
    // Loading a state sets the colour without telling the owner.
    EXPECT_EQ(changes.count, 0);
}

TEST_F(ColorEditorTest, ADefinitionSetsBothColourBoxesAndPresetsCarryTheValue)
{
    NXmlItem definition;
    definition.SetAttribute(Key("color"), NVariant("80402010"));
    editor->LoadDefinition(definition);
    EXPECT_EQ(Hex(editor->GetColorEdited()), "80402010");
    EXPECT_EQ(Hex(editor->previousColorBox->color), "80402010");

    NXmlItem preset;
    EXPECT_TRUE(editor->SavePreset(preset, 0, *editor, 1, NStringT<60>()));
    EXPECT_EQ(Narrow(preset.GetAttribute(Key("value"), NStringT<60>())), "80402010");
    NXmlItem empty;
    // A preset with no value reads as empty text, which gives opaque black just as in the hex
    // field. The previous colour box keeps its colour, unlike after a definition.
    editor->LoadPreset(empty, nullptr);
    EXPECT_EQ(Hex(editor->GetColorEdited()), "000000FF");
    EXPECT_EQ(Hex(editor->previousColorBox->color), "80402010");
    EXPECT_TRUE(editor->IsPresetContentNeedData());

    NContent swatch;
    editor->GetPresetContent(preset, swatch, *editor);
    ASSERT_NE(swatch.GetData(), nullptr);
    auto* const image = static_cast<NBitmap*>(swatch.GetData()->image);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 48);
    EXPECT_EQ(image->GetHeight(), 24);
    // The last pixel of the 48 by 24 image shows that the colour reaches the far corner and that
    // its alpha of 10 hex is kept.
    EXPECT_EQ(Hex(image->Pixel(47, 23)), "80402010");
}
} // namespace
