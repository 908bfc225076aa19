// The standard buttons and knobs a control makes for itself, and the caption buttons'
// click handler: members of the control that create or read widgets, so they live here.

#include "base/events/NEventParams.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/widgets/NKnob.h"
#include "params/values/NContent.h"

namespace
{
// The control's most recent layout; a grid of the given columns when it has none.
NLayout& LastLayout(NControl& owner, int columnsIfNone)
{
    // The new grid is not kept here: its constructor has to enter it in owner.layouts, because the
    // return below reads the last entry of that list.
    if (owner.layouts.GetCount() == 0)
        new NLayoutGrid(owner, columnsIfNone, 0);
    return *owner.layouts[owner.layouts.GetCount() - 1];
}

// A content that shows anything: an image, rich text or some text.
bool ShowsSomething(NContent const& content)
{
    // Content without data counts as showing nothing, so the button keeps its preset caption.
    NContentData const* const d = content.GetData();
    return d != nullptr && (d->Has(NContentData::hasImage) || d->Has(NContentData::isSTML) || d->text.GetLength() > 0);
}

// texts, values and contents run in parallel with count entries each, and created needs room for
// as many. A defaultIndex outside 0 to count - 1 leaves no default button. Returns the last button
// made, or null when count is 0.
NButton* CreateButtonPair(NControl& owner, char const* const texts[], NModalValue::Enum const values[], int count,
                          int defaultIndex, NContent const* const contents[], NButton** created)
{
    // The layout is made last in the list, filled, then moved to the front, so the
    // buttons take their strip before any other layout of the control.
    NLayout* const strip = new NLayoutBottom(owner);
    NButton* last = nullptr;
    for (int i = 0; i < count; ++i)
    {
        // The strip is the newest layout here, so the LastLayout lookup in CreateModalButton puts
        // the button into it. Moving the strip to the front before this loop could send the
        // buttons into another layout.
        last = owner.CreateModalButton(NContent(texts[i], NSet<char>()), values[i], char(defaultIndex == i));
        if (ShowsSomething(*contents[i]))
            last->SetContent(*contents[i]);
        created[i] = last;
    }
    int const at = owner.layouts.GetCount() - 1;
    if (at > 0 && owner.layouts[at] == strip)
    {
        // The same pointer goes back in at the front, so Delete may only drop the list entry and
        // must not destroy the layout.
        owner.layouts.Delete(at, 1);
        owner.layouts.Insert(0, strip);
    }
    return last;
}

NKnob* MakeKnob(NControl& owner, NStringT<60> const& id, NContent const& label, NValue* value, char ownValue)
{
    auto* const knob = new NKnob(owner, id, value, ownValue);
    knob->SetLabelContent(label);
    return knob;
}
} // namespace

// The button gets an empty id and no click handler; what it stands for is carried by modalValue
// alone. It lands in the control's last layout, or in a new one-column grid.
NButton* NControl::CreateModalButton(NContent const& content, int modalValue, char isDefault)
{
    auto* const button = new NButton(*this, NStringT<60>(), content, NButton::ClickHandler());
    button->minimalClientSize.y = NButton::kPresetMinimalClientHeight;
    button->modalValue = NModalValue::Enum(modalValue);
    if (isDefault != 0)
        button->SetDefault();
    LastLayout(*this, 1).Add(*button);
    return button;
}

// Returns Cancel, the last one made; Ok comes back through okOut, which may be null. A
// defaultIndex of 0 makes Ok the default button, 1 makes it Cancel.
NButton* NControl::CreateOkCancelButtons(int defaultIndex, NButton** okOut, NContent const& okContent,
                                         NContent const& cancelContent)
{
    static char const* const texts[] = {"Ok", "Cancel"};
    static NModalValue::Enum const values[] = {NModalValue::kOk, NModalValue::kCancel};
    NContent const* const contents[] = {&okContent, &cancelContent};
    NButton* created[2] = {nullptr, nullptr};
    NButton* const cancel = CreateButtonPair(*this, texts, values, 2, defaultIndex, contents, created);
    if (okOut != nullptr)
        *okOut = created[0];
    return cancel;
}

// The button answers kOk, and as index 0 it is also the default.
NButton* NControl::CreateCloseButton(NContent const& content)
{
    static char const* const texts[] = {"Close"};
    static NModalValue::Enum const values[] = {NModalValue::kOk};
    NContent const* const contents[] = {&content};
    NButton* created[1] = {nullptr};
    return CreateButtonPair(*this, texts, values, 1, 0, contents, created);
}

// The knob is made but put in no layout; CreateKnobAdd is the variant that also places it.
NKnob* NControl::CreateKnob(NStringT<60> const& knobId, NStringT<60> const& labelText, NValue* value, char ownValue)
{
    return MakeKnob(*this, knobId, NContent(labelText, NSet<char>()), value, ownValue);
}

NKnob* NControl::CreateKnobAdd(NStringT<60> const& knobId, NStringT<60> const& labelText, NValue* value, char ownValue)
{
    NKnob* const knob = CreateKnob(knobId, labelText, value, ownValue);
    LastLayout(*this, 1).Add(*knob);
    return knob;
}

NKnob* NControl::CreateLabelKnob(NContent const& labelContent, NStringT<60> const& knobId, NValue* value, char ownValue)
{
    NKnob* const knob = MakeKnob(*this, knobId, labelContent, value, ownValue);
    NLayout& layout = LastLayout(*this, 2);
    layout.Add(*knob);
    // Two columns wide, to fill a whole row of the two-column grid that LastLayout makes for a
    // control without layouts.
    layout.SetHSpan(*knob, 2, 1);
    return knob;
}

template <>
NLabel& NControl::CreateLabelForControl<NLabel>(NContent const& content, NControl& control)
{
    NLayout& layout = LastLayout(*this, 2);
    // A control "gain" gets a label with the id "gainLabel".
    NStringT<60> labelId = control.id;
    labelId << NStringT<60>("Label");
    auto* const made = new NLabel(*this, labelId, content, 0);
    made->layoutRatio = NVector2DT<int>(0, 0);
    layout.Add(*made);
    control.layoutRatio.x = 100;
    // NControlValue::GetValueName reads this pointer to name the value in its text-entry captions.
    control.label = made;
    layout.Add(control);
    return *made;
}

void NControl::OnCaptionButtonClickHandler(NOnNotifyParams& params)
{
    NControl* const shown = params.GetControl();
    NCaptionButton* const record = shown != nullptr ? NCaptionButton::OfControl(*shown) : nullptr;
    if (record == nullptr)
        return;
    // A control that is no NButton gives a null cast and so counts as not switched, state 0.
    auto const* const button = dynamic_cast<NButton const*>(shown);
    char const state = char(button != nullptr && button->IsSwitched() ? 1 : 0);
    // The record and the caller's storage are updated before OnClick runs, so handlers read the
    // new state from either.
    record->changed = true;
    record->state = state;
    if (record->stateStorage != nullptr)
        *record->stateStorage = state;
    record->OnClick.ExecuteImmediately(NOnItemParams<NCaptionButton*>(this, record));
}
