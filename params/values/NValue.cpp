/*
 * Gives value types their shared behaviour on top of the few operations each must supply. Text and
 * content calls end in GetText_, SetText_ or GetRatioText, and menu entries are turned into
 * ratios, so they follow whatever curve the type's SetRatio and GetRatioText apply.
 */
#include "params/values/NValue.h"

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/values/NContent.h"

namespace
{
constexpr char kValueContentFlags = 24;
}

NValue::NValue() = default;

NValue::NValue(NStringT<60> const& attributeName) : NStorable(attributeName) {}

NValue::~NValue()
{
    SetCompanion(nullptr, false);
}

NStringT<60> NValue::GetString() const
{
    return GetText();
}

void NValue::ParseString(NStringT<60> const& text)
{
    SetText_(text);
    EnsureRange();
}

void NValue::Store(NXmlStore& store)
{
    NStorable::Store(store);
    EnsureRange();
}

void NValue::LoadDefinition(NXmlItem& item)
{
    static NStringAndHashT<24> const kId("id");
    // GetAttribute takes no key and relies on the HasAttribute call just before it. Without an
    // "id" the name stays.
    if (item.HasAttribute(kId))
        name = item.GetAttribute().GetString();
}

NCharFilter::Interface const& NValue::GetCharFilter() const
{
    return NCharFilter::All;
}

NStringT<60> NValue::GetText() const
{
    return GetText_();
}

NContent NValue::GetContent() const
{
    return NContent(GetText(), NSet<char>(kValueContentFlags));
}

void NValue::CustomizeTextEditor(NEditTextDialog&) {}

bool NValue::SetTime(double)
{
    return false;
}

double NValue::ConvertRatio(double fraction) const
{
    return fraction;
}

double NValue::ConvertRatioBack(double ratio) const
{
    return ratio;
}

// Empty is the identity for an in-place buffer. A type that overrides ConvertRatioBack needs
// matching array forms.
void NValue::ConvertRatioBackArray(float*, int) const {}

void NValue::ConvertRatioBackArray(double*, int) const {}

double NValue::ValueToRatio(double) const
{
    return 0.0;
}

double NValue::GetRatioVisual() const
{
    return GetRatio();
}

NContent NValue::GetRatioContent(double ratio) const
{
    return NContent(GetRatioText(ratio), NSet<char>(kValueContentFlags));
}

double NValue::GetOrigin() const
{
    return 0.0;
}

NContent NValue::GetAvailableValueContent(int index) const
{
    return GetRatioContent(AvailableValueRatio(index, GetAvailableValueCount()));
}

// With 5 entries, index 3 sets ratio 3 / 4 = 0.75.
bool NValue::SetAvailableValue(int index)
{
    return SetRatio(AvailableValueRatio(index, GetAvailableValueCount()));
}

int NValue::GetOptimalColumnCount() const
{
    return 0;
}

void NValue::SetCompanion(NValueCompanion* object, bool owned)
{
    // Passing the companion already held deletes nothing and only updates its ownership; a
    // borrowed one is never deleted here.
    if (ownsCompanion && companion != object)
        delete companion;
    companion = object;
    ownsCompanion = owned && object != nullptr;
}
