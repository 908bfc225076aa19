// Building the colour editor: caption buttons, preset manager, palette, field, trackers,
// hex field and colour boxes, in the order the layouts place them.
#include "base/xml/NXmlItem.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/widgets/NColorButton.h"
#include "gui/widgets/NColorEditor.h"
#include "gui/widgets/NTracker.h"
#include "params/values/NContent.h"

namespace
{
constexpr uint8_t kHelpCaptionButton = 8;

NContent Text(char const* text)
{
    return NContent(NStringT<60>(text), NSet<char>(char(24)));
}

NCaptionButton* CaptionButton(char const* id, char const* text, char const* help)
{
    // The button is attached to nothing yet; the caller has to pass it to AddUserCaptionButton.
    auto* const b = new NCaptionButton(NStringT<60>(id), Text(text), 0, NTypeStorage<char, char>());
    b->help = NStringT<60>(help);
    b->flags |= NCaptionButton::kNewGroup;
    return b;
}

// A plain value under tag 0 in the first free slot.
void SetTagZero(NControl& c, int value)
{
    // Tag -1 marks a free slot. Kind 0 matters because TagZero skips kind 2. If every slot is
    // taken, nothing is stored.
    for (auto& slot : c.tags.slots)
        if (slot.tag == -1)
        {
            slot.tag = 0;
            slot.kind = 0;
            slot.value = value;
            return;
        }
}
} // namespace

NColorEditor::NColorEditor(NControl& parent_, NStringT<60> const& id_,
                           NTypeStorage<NColor, NColor const&> const& colour)
    : NPanel(parent_, id_, 1)
{
    // The channels must exist before Build, which hands them to the trackers. The editor owns them
    // and deletes them in its destructor.
    for (int i = 0; i < kChannelCount; ++i)
    {
        // Bound to the array element, so a tracker's change and a direct write to channelNumbers
        // reach the same integer.
        channels[i] = new Value(NTypeStorage<int, int>(&channelNumbers[i]), 0, 255);
        channels[i]->OnRangeChanged();
        channels[i]->defaultValue = 128;
        channelNumbers[i] = 255;
    }
    color.value = NColor(255, 255, 255, 255);
    color.isSet = colour.isSet;
    // Only the address is kept, so the outside colour must outlive the editor, which writes to it
    // but does not delete it.
    if (colour.IsBound())
        color.pointer = colour.pointer;
    else
    {
        if (colour.isSet)
            color.value = colour.value;
        // The pointer refers to the editor's own member, so Get works without an outside colour,
        // but the object must stay at its address.
        color.pointer = &color.value;
    }
    Build(color.Get());
}

void NColorEditor::Build(NColor given)
{
    // LoadState reads the saved colour only while this is on.
    SetB(kSaveSubControlState, false);
    SetA(kTabStop, false);
    standardCaptionButtons = uint8_t(standardCaptionButtons & ~kHelpCaptionButton);

    NCaptionButton* const random =
        CaptionButton("Random", "Random",
                      "<name><img icon=randomize> Random</name> button generates a random color, it does not change "
                      "the alpha channel.");
    random->OnClick.Add(this, &NColorEditor::OnRandomizeClick);
    AddUserCaptionButton(random);
    NCaptionButton* const withAlpha =
        CaptionButton("RandomizeWithAlpha", "Random with alpha",
                      "<name><img icon=randomize> Random</name> button generates a random color, it modifies alpha "
                      "channel as well as all color components.");
    withAlpha->OnClick.Add(this, &NColorEditor::OnRandomizeWithAlphaClick);
    AddUserCaptionButton(withAlpha);

    // Without a registered preset store the manager keeps only its state and adds no buttons.
    presetManager.Initialize(*this, NStringT<60>("ncolor"), nullptr, NStringT<60>());
    presetManager.CreateCaptionButton(*this, 1, 0, 1, 1);
    presetManager.CreateCaptionButtonsCopyPaste(*this);
    // LoadPreset changes the colour silently, so these two connections are what lets listeners
    // hear of a loaded or randomized preset.
    presetManager.OnPresetLoaded.AddAvoidDuplicates(static_cast<NControl*>(this), &NControl::OnChangeForward);
    presetManager.OnRandomized.AddAvoidDuplicates(static_cast<NControl*>(this), &NControl::OnChangeForward);

    // Each button carries its own colour, which OnColorButton reads back from the sender; the
    // buttons therefore need no id.
    auto palette = [this](NLayout& layout, NColor c) {
        auto* const b = new NColorButton(*this, NStringT<60>(), NTypeStorage<NColor, NColor const&>(c));
        b->minimalClientSize.y = 32;
        b->SetShowBackground(0);
        b->OnClick.Add(this, &NColorEditor::OnColorButtonClick);
        layout.Add(*b);
    };
    auto* const greys = new NLayoutTop(*this);
    for (int k = 0; k <= 8; ++k)
    {
        // Nine greys from black to white: k = 1 gives 255 >> 3 = 31, k = 4 gives 127 and k = 8
        // gives exactly 255.
        auto const g = uint8_t((255 * k) >> 3);
        palette(*greys, NColor(g, g, g, 255));
    }
    // Each row has ten saturated colours, a spacer and ten paler ones, which makes 21 cells.
    // Changing any of these counts means changing the column number too.
    auto* const grid = new NLayoutGrid(*this, 21, 0);
    for (int n = 4; n >= 1; --n)
    {
        // Rows run from bright to dark: 255, 191, 127, 63. Black is left out because the greys
        // already have it.
        int const v = (255 * n) >> 2;
        for (int half = 0; half < 2; ++half)
        {
            // The spacer fills the eleventh cell. Without it a row would have only 20 cells and
            // the next row would start in its last column.
            if (half == 1)
            {
                auto* const spacer = new NSpacer(*this, NStringT<60>());
                spacer->controlType = NControlType::kEmpty;
                spacer->minimalClientSize = NVector2DT<int>(20, 1);
                spacer->layoutRatio = NVector2DT<int>(0, 0);
                grid->Add(*spacer);
            }
            int const s = half == 0 ? 255 : 127;
            for (int i = 0; i < 10; ++i)
            {
                NColor c(0, 0, 0, 255);
                // Hues step 0, 25, 51 up to 229; stopping short of 255 avoids a second red at the
                // end.
                c.SetHSV(uint8_t(255 * i / 10), uint8_t(s), uint8_t(v));
                palette(*grid, c);
            }
        }
    }

    new NLayoutOccupyBorder(*this, 0, 10, 0, 0);

    // Must come before the check boxes, which read its selectorChannel to decide which one starts
    // checked.
    field = new NColorEditorField(*this, NStringT<60>("field"));
    (new NLayoutLeft(*this))->Add(*field);
    field->OnChange.Add(this, &NColorEditor::OnEditorChange);

    // Two columns: a label or check box, then its tracker.
    auto* const values = new NLayoutGrid(*this, 2, 0);
    char const* const rgba[] = {"Red", "Green", "Blue", "Alpha"};
    auto tracker = [this, values](char const* name, int channel) {
        // The tracker edits the channel's value object directly. Adding it to the trackers list is
        // what makes SetColorEdited refresh it.
        auto* const t = new NTracker(*this, NStringT<60>(name), channels[channel], 0, nullptr, 0);
        t->minimalClientSize.x = 64;
        t->SetA(kUseParentHelp, true);
        values->Add(*t);
        trackers.Add(t);
        return t;
    };
    for (int i = 0; i < 4; ++i)
    {
        NStringT<60> labelId(rgba[i]);
        labelId << NStringT<60>("label");
        values->Add(*new NLabel(*this, labelId, Text(rgba[i])));
        tracker(rgba[i], i)->OnChange.Add(this, &NColorEditor::OnTrackerChange);
    }
    char const* const hsv[] = {"Hue", "Saturation", "Value"};
    // The index is the field's selector number, and kHue + i is the channel: Saturation has i = 1,
    // so its box gets tag 1 and its tracker channel 5.
    for (int i = 0; i < 3; ++i)
    {
        NStringT<60> boxId(hsv[i]);
        boxId << NStringT<60>("label");
        auto* const box = new NCheckBox(*this, boxId, Text(hsv[i]),
                                        NTypeStorage<char, char>(char(i == field->selectorChannel ? 1 : 0)));
        channelChoice.Add(*box);
        SetTagZero(*box, i);
        box->layoutRatio.x = 0;
        box->OnChange.Add(this, &NColorEditor::OnFixedChange);
        values->Add(*box);
        tracker(hsv[i], kHue + i)->OnChange.Add(this, &NColorEditor::OnHSVTrackerChange);
    }
    // Has to run while the two-column grid is the newest layout, so that the label and edit field
    // form its last row; after the next layout is created they would land there.
    CreateHexField();

    new NLayoutOccupyBorder(*this, 10, 10, 10, 10);

    auto* const boxes = new NLayoutHorizontal(*this);
    colorBox = new NColorBox(*this, NStringT<60>("ColorBox"));
    previousColorBox = new NColorBox(*this, NStringT<60>("ColorBoxPrevious"));
    // Both boxes start with the same colour; they part at the first edit, which updates only
    // colorBox.
    for (NColorBox* box : {colorBox, previousColorBox})
    {
        box->color = given;
        box->layoutBorder = NVector2DT<int>(0, 0);
        boxes->Add(*box);
    }
    // Only this box reacts to clicks, which make its colour the edited one again.
    previousColorBox->boxFlags |= NColorBox::kClickable;
    previousColorBox->SetA(NColorBox::kPassive, false);
    previousColorBox->OnLeftClick.Add(this, &NColorEditor::OnPreviousColorClick);
}
