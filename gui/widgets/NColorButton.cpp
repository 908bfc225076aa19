/*
 * Shows a colour as a framed swatch and lets a derived button change it through a modal colour
 * editor. Painting, saving and editing all read the colour through its storage, so a bound button
 * shows and changes the outside colour directly. Changes go through SetColor, which notifies
 * nobody; the select button therefore queues OnChange itself, after each preview and once when the
 * editor has closed.
 */
#include "gui/widgets/NColorButton.h"

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/widgets/NColorEditor.h"
#include "gui/core/NWindowMenu.h"

namespace
{
using Key = NStringAndHashT<24>;

Key const kColorKey("color");

NRectT<int> Shrunk(NRectT<int> const& r, int by)
{
    return NRectT<int>(r.left + by, r.top + by, r.right - by, r.bottom - by);
}

} // namespace

NColorButton::NColorButton(NControl& parent_, NStringT<60> const& id_, NTypeStorage<NColor, NColor const&> colour)
    : NButton(parent_, id_, NContent(NStringT<60>(), NSet<char>(char(24))), ClickHandler())
{
    color.value = NColor(255, 255, 255, 255);
    // An unset storage still shows white, but the flag records that no colour was given.
    color.isSet = colour.isSet;
    if (colour.IsBound())
    {
        // Shown without copying: the button follows the outside colour.
        color.pointer = colour.pointer;
        return;
    }
    if (colour.isSet)
        color.value = colour.value;
    // Points at this button's own value, so that Get() reads and writes the member and not the
    // storage passed in.
    color.pointer = &color.value;
}

void NColorButton::SetColor(NColor colour)
{
    // Raised before the comparison, so setting the colour already shown still marks it as set.
    color.isSet = true;
    if (color.Get() == colour)
        return;
    color.Get() = colour;
    Invalidate();
}

void NColorButton::LoadDefinition(NXmlItem& item)
{
    NButton::LoadDefinition(item);
    if (item.HasAttribute(kColorKey))
        SetColor(NColor::ParseString(item.GetAttribute().GetString()));
}

void NColorButton::GetMinimalClientAreaSize(int& width, int& height)
{
    NStyle* const s = GetWindowStyle();
    width = s != nullptr ? s->ConvertStandardX(32) : 32;
    height = s != nullptr ? s->ConvertStandardY(16) : 16;
}

void NColorButton::Paint(NDrawer& drawer)
{
    // The style's shape colour, also its alpha: a disabled or dimmed look carries over
    // to the swatch, and a colour of alpha 0 is still seen.
    NColor const shape = GetColor(NStdColor::kShape);
    // The frame lies one unit outside the swatch: in a client rectangle from 0 to 32 the frame
    // runs from 4 to 28 and the fill from 5 to 27.
    drawer.Rectangle(Shrunk(clientRect, 4), shape, NColorOp::AlphaBlend);
    NColor const c = color.Get();
    drawer.FillRectangle(Shrunk(clientRect, 5), NColor(c.r, c.g, c.b, shape.a), NColorOp::AlphaBlend);
}

bool NColorButton::SaveState(NXmlItem& item)
{
    // Goes straight to NControl, passing over NButton's own state handling.
    NControl::SaveState(item);
    item.SetAttribute(kColorKey, NVariant(color.Get().GetString()));
    return true;
}

void NColorButton::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
    // Without the key, the text of the present colour is parsed back, so the colour stays and only
    // the set flag is raised.
    SetColor(NColor::ParseString(item.GetAttribute(kColorKey, color.Get().GetString())));
}

void NColorSelectButton::Click(NVector2DT<int> const& at)
{
    NButton::Click(at);
    NColor const before = color.Get();
    // Starts as the old colour, so any end other than kOk restores it: with red before and blue
    // previewed, a cancel sets red again.
    NColor chosen = before;
    {
        NColorEditor editor(NWindowParentOf(*this), NStringT<60>("ColorEditor"), NTypeStorage<NColor, NColor const&>());
        editor.CreateOkCancelButtons(0, nullptr, NContent(), NContent());
        editor.MakeWindow(this, NStringT<60>("Select a color"), 0, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
        editor.controlType = NControlType::kWindow;
        editor.SetCaptionType(NCaptionType::kNormal);
        editor.FirstInitialize();
        editor.SetColorEdited(NTypeStorage<NColor, NColor const&>(before), 1, 1);
        editor.OnChange.Add(this, &NColorSelectButton::OnEditorChange);
        // The colour is read while the editor still exists; the block destroys it before the final
        // SetColor.
        if (editor.DoModal() == NModalValue::kOk)
            chosen = editor.GetChannelColor();
        // Queued previews must not reach a destroyed editor.
        editor.OnChange.Delete(this);
    }
    SetColor(chosen);
    // Queued even when the colour ends as it began, so listeners also hear of a cancelled choice.
    OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
}

void NColorSelectButton::OnEditorChange(NOnNotifyParams& params)
{
    // A sender that is no colour editor leaves the colour alone, though OnChange is still queued.
    if (auto* const editor = dynamic_cast<NColorEditor*>(static_cast<NControl*>(params.sender)))
        SetColor(editor->GetChannelColor());
    OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
}
