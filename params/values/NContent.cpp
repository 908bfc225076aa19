/*
 * Fills, copies and resets the data block behind a content handle, and builds handles from text,
 * images or both. A constructor takes a new block through Fresh and fills it with the Set
 * overloads, which also raise the flags saying what the block holds. Later changes get their block
 * from Modify, while reads use GetData and cope with a handle that has none.
 */
#include "params/values/NContent.h"

#include "base/core/NVariant.h"
#include "base/strings/NStringFormatter.h"

namespace
{
// Null until a reader is registered. The release store pairs with the acquire load, so a thread
// that sees the pointer also sees what was written before its registration.
std::atomic<NContent::DefinitionReader> Reader{nullptr};
}

// Both blocks refer to the same image, but the payload is cloned because each block deletes its
// own. A new field must be added here and in CopyFrom, or copies lose it.
NContentData::NContentData(NContentData const& o)
    : flags(o.flags),
      text(o.text),
      textFlags(o.textFlags),
      opacity(o.opacity),
      textColor(o.textColor),
      color(o.color),
      font(o.font),
      imagePlacement(o.imagePlacement),
      imageOpacity(o.imageOpacity),
      imageColor(o.imageColor),
      imageKind(o.imageKind),
      image(o.image),
      imageIndex(o.imageIndex),
      side(o.side),
      spacing(o.spacing),
      borderX(o.borderX),
      borderY(o.borderY),
      alignment(o.alignment),
      payload(o.payload != nullptr ? o.payload->Clone() : nullptr)
{
}

NContentData::~NContentData()
{
    delete payload;
}

void NContentData::SetDefaults()
{
    flags = NSet<uint16_t>();
    text = NStringT<60>();
    textFlags = NSet<char>(char(8));
    opacity = 255;
    textColor = NStdColor::kText;
    font = NStdFont::Enum(-1);
    imagePlacement = NSet<unsigned char>();
    imageOpacity = 255;
    imageColor = NStdColor::kShape;
    imageKind = kBitmap;
    image = nullptr;
    imageIndex = 0;
    side = NSide::kRight;
    spacing = 0;
    borderX = borderY = 0;
    SetPayload(nullptr);
}

// An empty text raises the flag too: hasText means a text was given, not that it has characters.
void NContentData::Set(NStringT<60> const& value)
{
    text = value;
    SetFlag(hasText);
}

// The void pointer loses its type, so imageKind must change together with image. imageIndex keeps
// its old number, which has no meaning for this kind.
void NContentData::Set(NBitmap& bitmap)
{
    imageKind = kBitmap;
    image = &bitmap;
    SetFlag(hasImage);
}

void NContentData::Set(NAlphaMask& mask, NStdColor::Enum c)
{
    imageKind = kAlphaMask;
    image = &mask;
    imageColor = c;
    SetFlag(hasImage);
}

void NContentData::Set(NStdIcon::Enum icon)
{
    imageKind = kStdIcon;
    image = nullptr;
    imageIndex = int32_t(icon);
    SetFlag(hasImage);
}

void NContentData::Set(NStdBitmap::Enum bitmap)
{
    imageKind = kStdBitmap;
    image = nullptr;
    imageIndex = int32_t(bitmap);
    SetFlag(hasImage);
}

// Sizes of 0 raise both flags as well, which keeps a border set to 0 apart from one never set.
void NContentData::SetBorderSize(int x, int y)
{
    borderX = int16_t(x);
    borderY = int16_t(y);
    SetFlag(borderXSet);
    SetFlag(borderYSet);
}

// The value must not be this block's own text, since SetDefaults empties that before Set reads it.
// Flags end as hasText alone.
void NContentData::ResetToText(NStringT<60> const& value, NSet<char> newTextFlags)
{
    SetDefaults();
    // SetDefaults leaves colour and alignment alone, so both are put back here to match a new
    // block.
    color = NColor(255, 255, 255, 255);
    alignment = NSet<char>(char(NAlignment::kLeftTop));
    Set(value);
    textFlags = newTextFlags;
}

void NContentData::CopyFrom(NContentData const& o)
{
    if (&o == this)
        return;
    flags = o.flags;
    text = o.text;
    textFlags = o.textFlags;
    opacity = o.opacity;
    textColor = o.textColor;
    color = o.color;
    font = o.font;
    imagePlacement = o.imagePlacement;
    imageOpacity = o.imageOpacity;
    imageColor = o.imageColor;
    imageKind = o.imageKind;
    image = o.image;
    imageIndex = o.imageIndex;
    side = o.side;
    spacing = o.spacing;
    borderX = o.borderX;
    borderY = o.borderY;
    alignment = o.alignment;
    SetPayload(o.payload != nullptr ? o.payload->Clone() : nullptr);
}

void NContentData::SetPayload(NContentPayload* p)
{
    // Without this test, passing the payload already held would delete it and keep a dangling
    // pointer.
    if (p == payload)
        return;
    delete payload;
    payload = p;
}

NContent::NContent(NStringT<60> const& contentText, NSet<char> textFlags)
{
    NContentData& d = Fresh(*this);
    d.Set(contentText);
    d.textFlags = textFlags;
}

NContent::NContent(NStringFormatter const& formatter, NSet<char> textFlags) : NContent(formatter.GetString(), textFlags)
{
}

NContent::NContent(char const* contentText, NSet<char> textFlags)
    : NContent(NStringT<60>(contentText != nullptr ? contentText : ""), textFlags)
{
}

NContent::NContent(NBitmap& bitmap, NSet<unsigned char> placement)
{
    NContentData& d = Fresh(*this);
    d.Set(bitmap);
    d.imagePlacement = placement;
}

NContent::NContent(NAlphaMask& mask, NStdColor::Enum color, NSet<unsigned char> placement)
{
    NContentData& d = Fresh(*this);
    d.Set(mask, color);
    d.imagePlacement = placement;
}

NContent::NContent(NStdIcon::Enum icon, NSet<unsigned char> placement)
{
    NContentData& d = Fresh(*this);
    d.Set(icon);
    d.imagePlacement = placement;
}

// The two Set calls add their flags, so flags becomes 1 | 2 = 3.
NContent::NContent(NStringT<60> const& contentText, NStdIcon::Enum icon, NSide::Enum side)
{
    NContentData& d = Fresh(*this);
    d.Set(contentText);
    d.Set(icon);
    d.side = side;
}

NContent::NContent(char const* contentText, NStdIcon::Enum icon, NSide::Enum side)
    : NContent(NStringT<60>(contentText != nullptr ? contentText : ""), icon, side)
{
}

NContent::NContent(char const* contentText, NAlphaMask& mask, NStdColor::Enum color, NSide::Enum side)
{
    NContentData& d = Fresh(*this);
    d.Set(NStringT<60>(contentText != nullptr ? contentText : ""));
    d.Set(mask, color);
    d.side = side;
}

NContent::NContent(NVariant const& value, NSet<char> textFlags) : NContent(value.GetString(), textFlags)
{
}

NContent::NContent(NStdBitmap::Enum bitmap, NSet<unsigned char> placement)
{
    NContentData& d = Fresh(*this);
    d.Set(bitmap);
    d.imagePlacement = placement;
}

NStringT<60> NContent::GetText() const
{
    NContentData const* const d = GetData();
    return d != nullptr ? d->text : NStringT<60>();
}

NSet<char> NContent::GetFlags() const
{
    NContentData const* const d = GetData();
    // No data gives an empty set, whereas a new block starts with 8.
    return d != nullptr ? d->textFlags : NSet<char>();
}

void NContent::SetTextValue(NStringT<60> const& value)
{
    Modify().Set(value);
}

void NContent::LoadDefinition(NXmlItem& item)
{
    NContentData& d = Modify();
    // Loaded once, so the pointer tested is the one called even if another reader is registered
    // meanwhile.
    if (DefinitionReader const r = Reader.load(std::memory_order_acquire))
        r(d, item);
}

// Blanks are needed on both sides: "A # B" becomes "A B", while "A#B" stays.
void NContent::ProcessText(NStringT<60>& text)
{
    text.ReplaceAllT(NStringT<60>(" # "), NStringT<60>(" "), 1);
}

void NContent::SetDefinitionReader(DefinitionReader reader) noexcept
{
    Reader.store(reader, std::memory_order_release);
}
