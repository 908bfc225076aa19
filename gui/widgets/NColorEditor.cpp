/*
 * Keeps one edited colour in step across seven channel numbers, the trackers, the HSV field, the
 * hex text and two colour boxes. Most handlers turn their input into an NColor and hand it to
 * SetAndAnnounce, which stores it through SetColorEdited and then raises OnChange. The trackers
 * work on values bound to channelNumbers, so handlers read a new position from that array. Loading
 * a preset, definition or state calls SetColorEdited directly and announces nothing itself. Hue
 * and saturation are stored beside RGBA because black and greys cannot carry them.
 */
#include "gui/widgets/NColorEditor.h"

#include <memory>

#include "base/core/NRandT.h"
#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NStyle.h"
#include "gui/widgets/NColorButton.h"
#include "gui/widgets/NTracker.h"
#include "params/values/NContent.h"

namespace
{
using Key = NStringAndHashT<24>;

Key const kColorKey("color"), kValueKey("value");

uint8_t RandomByte()
{
    // Takes bits 16 to 23 of the draw: 0x12345678 shifted gives 0x1234, and the cast leaves 0x34.
    return uint8_t(NRandT<NRandBase, unsigned int>::Global.Get() >> 16);
}

// The plain value under tag 0, -1 without one.
int TagZero(NControl& c)
{
    // Kind 2 slots are skipped even under tag 0. Zero is a valid result (the hue channel), so
    // callers must test for a negative number, not for zero.
    for (auto const& slot : c.tags.slots)
        if (slot.tag == 0 && slot.kind != 2)
            return int(slot.value);
    return -1;
}

NColor WithHsv(NColor c, int h, int s, int v)
{
    // The casts wrap rather than clamp, so 256 would become 0; callers pass numbers already within
    // 0 to 255. Alpha is not an argument here and travels in c.
    c.SetHSV(uint8_t(h), uint8_t(s), uint8_t(v));
    return c;
}
} // namespace

NColorEditor::~NColorEditor()
{
    // The trackers refer to the channel values: they go first.
    trackers.Clear();
    // The tracker controls were built on the channel values, so the controls must be gone before
    // the loop below deletes those values.
    DestroyControls(0);
    for (Value*& v : channels)
    {
        delete v;
        v = nullptr;
    }
}

NColor NColorEditor::GetChannelColor() const
{
    // The casts lose nothing while the numbers stay within the 0 to 255 range the constructor
    // gives each channel.
    return NColor(uint8_t(channelNumbers[kRed]), uint8_t(channelNumbers[kGreen]), uint8_t(channelNumbers[kBlue]),
                  uint8_t(channelNumbers[kAlpha]));
}

void NColorEditor::SetColorEdited(NTypeStorage<NColor, NColor const&> const& colour, char updateField, char setPrevious)
{
    // Only the first and last case change where the colour lives. A carried value goes through
    // Get, so an editor bound to an outside colour overwrites that colour and stays bound.
    if (colour.IsBound())
        color.pointer = colour.pointer;
    else if (colour.isSet)
        color.Get() = colour.value;
    else
        color.pointer = &color.value;
    color.isSet = true;
    NColor const c = color.Get();

    // The order must match kRed to kAlpha, since the index serves both arrays.
    uint8_t const bytes[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i)
    {
        *channels[i]->value = bytes[i];
        // The number was written through the pointer, past the value object, so its change flag is
        // set by hand.
        channels[i]->changed = true;
    }
    // Black keeps the last hue and saturation, greys the last hue.
    uint8_t h = 0, s = 0, v = 0;
    c.GetHSV(h, s, v);
    *channels[kValue]->value = v;
    // With hue 120 and saturation 200, going to black stores value 0 and leaves 120 and 200 in
    // place. Raising the value tracker afterwards brings back the same hue instead of a grey.
    if (v != 0)
    {
        *channels[kSaturation]->value = s;
        if (s != 0)
            *channels[kHue]->value = h;
    }
    for (int i = kHue; i <= kValue; ++i)
        channels[i]->changed = true;
    // Runs after all seven numbers are written, so no tracker shows a mix of old and new channels.
    for (int i = 0; i < trackers.GetCount(); ++i)
        trackers[i]->Actualise();

    if (updateField != 0 && field != nullptr)
    {
        // These numbers already include any hue or saturation kept from before, so the field's
        // point does not jump to zero on black or grey.
        field->hue = uint8_t(channelNumbers[kHue]);
        field->saturation = uint8_t(channelNumbers[kSaturation]);
        field->value = uint8_t(channelNumbers[kValue]);
        field->value = v;
        if (v != 0)
        {
            field->saturation = s;
            if (s != 0)
                field->hue = h;
        }
        field->FillSelectorBitmap();
        field->FillFieldBitmap();
        field->Invalidate();
    }
    SetHexText(c.GetString());
    if (colorBox != nullptr)
    {
        colorBox->color = c;
        colorBox->Invalidate();
    }
    // LoadDefinition and LoadState ask for this; edits and presets pass 0, so the box keeps a
    // colour the user can return to.
    if (setPrevious != 0 && previousColorBox != nullptr)
    {
        previousColorBox->color = c;
        previousColorBox->Invalidate();
    }
    Invalidate();
}

void NColorEditor::Announce()
{
    OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
}

// Common end of the edit handlers. The colour is stored before the event is raised, so a listener
// reading GetColorEdited gets the new one. Only OnEditorChange passes 0 for updateField.
void NColorEditor::SetAndAnnounce(NColor c, char updateField)
{
    SetColorEdited(NTypeStorage<NColor, NColor const&>(c), updateField, 0);
    Announce();
}

// ---- handlers ----

void NColorEditor::OnRandomize(NOnNotifyParams&)
{
    uint8_t const r = RandomByte(), g = RandomByte(), b = RandomByte();
    SetAndAnnounce(NColor(r, g, b, uint8_t(channelNumbers[kAlpha])), 1);
}

void NColorEditor::OnRandomizeWithAlpha(NOnNotifyParams&)
{
    uint8_t const r = RandomByte(), g = RandomByte(), b = RandomByte(), a = RandomByte();
    SetAndAnnounce(NColor(r, g, b, a), 1);
}

void NColorEditor::OnColorButton(NOnNotifyParams& params)
{
    // One handler serves the whole palette: the colour comes from the button that sent the event,
    // and any other kind of sender is ignored.
    if (auto* const button = dynamic_cast<NColorButton*>(static_cast<NControl*>(params.sender)))
        SetAndAnnounce(button->GetColorValue(), 1);
}

void NColorEditor::OnEditorChange(NOnNotifyParams&)
{
    // The field keeps its own point: rewriting it from the colour would drift by rounding.
    channelNumbers[kHue] = field->hue;
    // Hue and saturation must be stored before SetColorEdited runs, because it leaves them alone
    // for black. Otherwise moving the point along value 0 would leave the trackers at the old hue.
    channelNumbers[kSaturation] = field->saturation;
    channelNumbers[kValue] = field->value;
    // The field has no alpha of its own, so alpha comes from its channel.
    NColor const c =
        WithHsv(NColor(0, 0, 0, uint8_t(channelNumbers[kAlpha])), field->hue, field->saturation, field->value);
    SetAndAnnounce(c, 0);
}

void NColorEditor::OnTrackerChange(NOnNotifyParams&)
{
    // Reads red, green, blue and alpha only; SetColorEdited then derives hue, saturation and value
    // from them.
    SetAndAnnounce(GetChannelColor(), 1);
}

void NColorEditor::OnFixedChange(NOnNotifyParams&)
{
    // Choosing another selector channel changes how the field is drawn, not the colour, so nothing
    // is announced.
    if (channelChoice.current == nullptr || field == nullptr)
        return;
    int const channel = TagZero(*channelChoice.current);
    if (channel < 0 || channel > 2)
        return;
    field->selectorChannel = channel;
    field->FillSelectorBitmap();
    field->FillFieldBitmap();
    field->Invalidate();
}

void NColorEditor::OnHSVTrackerChange(NOnNotifyParams&)
{
    // GetChannelColor matters here only for alpha; its other components are replaced by the HSV
    // numbers.
    SetAndAnnounce(
        WithHsv(GetChannelColor(), channelNumbers[kHue], channelNumbers[kSaturation], channelNumbers[kValue]), 1);
}

void NColorEditor::OnHexChange(NOnNotifyParams&)
{
    // SetColorEdited writes the parsed colour back as text, so the user's spelling is replaced by
    // the GetString form.
    SetAndAnnounce(NColor::ParseString(GetHexText()), 1);
}

void NColorEditor::OnSelectPreviousColor(NOnNotifyParams&)
{
    if (previousColorBox != nullptr)
        SetAndAnnounce(previousColorBox->color, 1);
}

void NColorEditor::OnColorButtonClick(NOnClickParams& params)
{
    NOnNotifyParams n(params.control, 0);
    OnColorButton(n);
}

void NColorEditor::OnPreviousColorClick(NOnClickParams&)
{
    NOnNotifyParams n(previousColorBox, 0);
    OnSelectPreviousColor(n);
}

void NColorEditor::OnRandomizeClick(NOnItemParams<NCaptionButton*>&)
{
    NOnNotifyParams n(this, 0);
    OnRandomize(n);
}

void NColorEditor::OnRandomizeWithAlphaClick(NOnItemParams<NCaptionButton*>&)
{
    NOnNotifyParams n(this, 0);
    OnRandomizeWithAlpha(n);
}

// ---- presets, definition, size and state ----

bool NColorEditor::GetPresetContent(NXmlItem& preset, NContent& content, NControl&)
{
    NColor const c = NColor::ParseString(preset.GetAttribute(kValueKey, NStringT<60>()));
    NStyle* const s = GetWindowStyle();
    int const w = s != nullptr ? s->ConvertStandardX(48) : 48, h = s != nullptr ? s->ConvertStandardY(24) : 24;
    // The content keeps the swatch alive.
    auto swatch = std::make_shared<NBitmap>(NVector2DT<int>(w, h));
    swatch->Fill(c);
    NContentData& data = content.Modify();
    // Set needs the bitmap before the next call moves the pointer away and leaves swatch empty.
    data.Set(*swatch);
    NContentPainter::SetOwnedImage(data, std::move(swatch));
    return true;
}

bool NColorEditor::SavePreset(NXmlItem& preset, int index, NControl& control, char noDialog, NStringT<60> const& name)
{
    // The base goes first; if it declines, the preset gets no colour.
    if (!NPresetBase::SavePreset(preset, index, control, noDialog, name))
        return false;
    preset.SetAttribute(kValueKey, NVariant(GetChannelColor().GetString()));
    return true;
}

bool NColorEditor::LoadPreset(NXmlItem& preset, NControl*)
{
    // Raises no OnChange: Build connects the preset manager's events to OnChangeForward for that.
    SetColorEdited(
        NTypeStorage<NColor, NColor const&>(NColor::ParseString(preset.GetAttribute(kValueKey, NStringT<60>()))), 1, 0);
    return true;
}

void NColorEditor::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
    // GetAttribute is called without a key, so it depends on the HasAttribute call directly before
    // it; keep the two together.
    if (item.HasAttribute(kColorKey))
        SetColorEdited(NTypeStorage<NColor, NColor const&>(NColor::ParseString(item.GetAttribute().GetString())), 1, 1);
}

void NColorEditor::GetMinimalClientAreaSize(int& width, int& height)
{
    NStyle* const s = GetWindowStyle();
    width = s != nullptr ? s->ConvertStandardX(32) : 32;
    height = s != nullptr ? s->ConvertStandardY(32) : 32;
}

bool NColorEditor::SaveState(NXmlItem& item)
{
    NControl::SaveState(item);
    item.SetAttribute(kColorKey, NVariant(GetChannelColor().GetString()));
    return true;
}

void NColorEditor::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
    // Build turns this flag off, so a saved colour is ignored until the flag is switched on,
    // although SaveState writes it regardless.
    if (!HasB(kSaveSubControlState))
        return;
    // Without a saved colour the current one is the default, so it is applied again.
    NColor const c = NColor::ParseString(item.GetAttribute(kColorKey, color.Get().GetString()));
    SetColorEdited(NTypeStorage<NColor, NColor const&>(c), 1, 1);
    if (channelChoice.current != nullptr && field != nullptr)
    {
        // SetColorEdited filled the bitmaps for the old selector channel, so they are filled again
        // once the channel follows the current check box.
        int const channel = TagZero(*channelChoice.current);
        if (channel >= 0 && channel <= 2)
            field->selectorChannel = channel;
        field->FillSelectorBitmap();
        field->FillFieldBitmap();
        field->Invalidate();
    }
}
