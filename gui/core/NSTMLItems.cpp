/*
 * Fills the fields of rich-text items from mark-up attributes and makes deep copies of item trees.
 * Each ProcessAttributes walks the linked attribute list, matches names through Named and stores
 * the converted value; unknown names are passed over and a repeated name leaves its last value.
 * Handlers that call a base handler walk the same list a second time, so the names of both may be
 * mixed in any order. Duplicate picks the copy constructor of the real type, which for containers
 * and paragraphs copies the children in turn. Lengths stay as a kind with a value or metric,
 * because pixels depend on the drawer that is present at layout.
 */
#include "gui/core/NSTML.h"

#include "gui/core/NSTMLNumbers.h"

namespace
{
// The handlers below compare names through this one helper, so how names match is decided in
// NXmlItem::NamesMatch alone.
bool Named(NAttribute const& a, char const* name)
{
    return NXmlItem::NamesMatch(NStringT<60>(a.name.GetString()), NStringT<60>(name));
}

// An item whose Duplicate returns null is left out, so the copy can hold fewer items than the
// source; the order of the rest is kept.
void DuplicateItems(NList<NSTMLItem, 0> const& from, NList<NSTMLItem, 0>& to)
{
    for (NSTMLItem* item : from)
        if (NSTMLItem* copy = item->Duplicate())
            to.Add(copy);
}
} // namespace

// The first character decides: a digit starts a number, anything else is looked up as a metric
// name. Resetting the three fields first means a reused object keeps nothing from an earlier
// parse. Empty text ends as absolute 0, which object and row layout treat as no size given.
void NSTMLSize::ParseString(NStringT<60> const& text)
{
    kind = kAbsolute;
    value = 0;
    metric = NStyleMetrics::kXSpaceInNContent;
    if (text.IsEmpty())
        return;
    uint32_t const first = uint32_t(text.GetCharacter(0));
    if (first >= '0' && first <= '9')
    {
        // A percent sign anywhere in the text turns the number into a share: "50" is kAbsolute and
        // "50%" is kPercent. Decimal is handed the text with the sign still in it.
        value = NSTMLNumbers::Decimal(text);
        for (int i = 0; i < text.GetLength(); ++i)
            if (text.GetCharacter(i) == '%')
                kind = kPercent;
        return;
    }
    kind = kMetric;
    metric = NStyleMetrics::ParseString(text);
}

NSTMLItem* NSTMLItem::Duplicate() const
{
    // The base has nothing to copy itself into, so a type that does not override this vanishes
    // when its container is duplicated.
    return nullptr;
}
void NSTMLItem::ProcessAttributes(NAttributeList& attributes)
{
    for (NAttribute* a = attributes.first; a != nullptr; a = a->next)
    {
        NStringT<60> const value = a->value.GetString();
        // Stored as 0 or 1 whatever number was written; InvertRect tests this field before the
        // fills, so it wins over them.
        if (Named(*a, "invert"))
            invert = NSTMLNumbers::Decimal(value) != 0 ? 1 : 0;
        else if (Named(*a, "fillalpha"))
            fillAlpha = NSTMLNumbers::HexByte(value);
        else if (Named(*a, "fill"))
            fillColor = NColor::ParseString(value);
    }
}

NSTMLContainer::NSTMLContainer(NSTMLContainer const& other) : NSTMLItem(other)
{
    DuplicateItems(other.items, items);
}

NSTMLItem* NSTMLContainer::Duplicate() const
{
    return new NSTMLContainer(*this);
}

// A derived object type needs its own override: inheriting this one would copy just the
// NSTMLObject part.
NSTMLItem* NSTMLObject::Duplicate() const
{
    return new NSTMLObject(*this);
}

void NSTMLObject::ProcessAttributes(NAttributeList& attributes)
{
    for (NAttribute* a = attributes.first; a != nullptr; a = a->next)
    {
        NStringT<60> const value = a->value.GetString();
        if (Named(*a, "width"))
            width.ParseString(value);
        else if (Named(*a, "height"))
            height.ParseString(value);
        else if (Named(*a, "align"))
            align = NHorizontalObjectLayout::ParseString(value);
        else if (Named(*a, "valign"))
            valign = NVerticalObjectLayout::ParseString(value);
    }
}

// The destructor deletes the object, so a copied word must get its own; sharing the pointer would
// delete it twice. The cast relies on an object's Duplicate returning an NSTMLObject.
NSTMLWord::NSTMLWord(NSTMLWord const& other)
    : object(other.object != nullptr ? static_cast<NSTMLObject*>(other.object->Duplicate()) : nullptr),
      text(other.text),
      font(other.font),
      stdColor(other.stdColor),
      color(other.color),
      alpha(other.alpha),
      inverse(other.inverse)
{
}

NSTMLWord::~NSTMLWord()
{
    delete object;
}

NSTMLParagraph::NSTMLParagraph(NSTMLParagraph const& other) : NSTMLItem(other), flags(other.flags)
{
    for (NSTMLWord* word : other.words)
        words.Add(new NSTMLWord(*word));
}

NSTMLItem* NSTMLParagraph::Duplicate() const
{
    return new NSTMLParagraph(*this);
}

void NSTMLParagraph::ProcessAttributes(NAttributeList& attributes)
{
    for (NAttribute* a = attributes.first; a != nullptr; a = a->next)
    {
        if (!Named(*a, "singleline"))
            continue;
        // The set is rebuilt from its integer value with one bit switched on or off, so the other
        // flags survive and "singleline" with 0 clears an earlier setting.
        int const bits = flags.GetValue();
        bool const on = NSTMLNumbers::Decimal(a->value.GetString()) != 0;
        flags = NSet<char>(char(on ? (bits | 16) : (bits & ~16)));
    }
    NSTMLItem::ProcessAttributes(attributes);
}

NSTMLItem* NSTMLImage::Duplicate() const
{
    return new NSTMLImage(*this);
}

void NSTMLImage::ProcessAttributes(NAttributeList& attributes)
{
    // The base pass takes size and alignment; the second walk takes the attributes that choose the
    // picture. If several of those are present, the last one in the list decides both kind and
    // value.
    NSTMLObject::ProcessAttributes(attributes);
    for (NAttribute* a = attributes.first; a != nullptr; a = a->next)
    {
        NStringT<60> const text = a->value.GetString();
        if (Named(*a, "id"))
        {
            // Packs up to four characters into the key, the first in the lowest byte: "AB" gives
            // 0x41 | 0x42 << 8 = 0x4241. Later characters are ignored, so "logo" and "logos" name
            // the same image.
            kind = kTable;
            value = 0;
            for (int i = 0; i < 4 && i < text.GetLength(); ++i)
                value |= (uint32_t(text.GetCharacter(i)) & 0xFFu) << (8 * i);
        }
        else if (Named(*a, "number"))
        {
            // Shares the key space with "id": number 65 and id "A" both look up key 65.
            kind = kTable;
            value = uint32_t(NSTMLNumbers::Decimal(text));
        }
        else if (Named(*a, "icon"))
        {
            kind = kStdIcon;
            value = uint32_t(NStdIcon::ParseString(text));
        }
        else if (Named(*a, "bitmap"))
        {
            kind = kStdBitmap;
            value = uint32_t(NStdBitmap::ParseString(text));
        }
    }
}

NSTMLLine::NSTMLLine() noexcept
{
    // A line fills the width it is given unless a "width" attribute, read by the base handler,
    // replaces this.
    width.kind = NSTMLSize::kPercent, width.value = 100;
}

NSTMLItem* NSTMLLine::Duplicate() const
{
    return new NSTMLLine(*this);
}

void NSTMLLine::ProcessAttributes(NAttributeList& attributes)
{
    NSTMLObject::ProcessAttributes(attributes);
    for (NAttribute* a = attributes.first; a != nullptr; a = a->next)
    {
        NStringT<60> const text = a->value.GetString();
        if (Named(*a, "size"))
            thickness = NSTMLNumbers::Decimal(text);
        else if (Named(*a, "color"))
            color = NStdColor::ParseString(text);
        else if (Named(*a, "alpha"))
            alpha = uint8_t(NSTMLNumbers::Decimal(text));
        else if (Named(*a, "hspace"))
            hspace = NSTMLNumbers::Decimal(text);
        else if (Named(*a, "vspace"))
            vspace = NSTMLNumbers::Decimal(text);
    }
}

NSTMLItem* NSTMLRectangle::Duplicate() const
{
    return new NSTMLRectangle(*this);
}

void NSTMLRectangle::ProcessAttributes(NAttributeList& attributes)
{
    NSTMLObject::ProcessAttributes(attributes);
    for (NAttribute* a = attributes.first; a != nullptr; a = a->next)
    {
        if (Named(*a, "color"))
            color = NColor::ParseString(a->value.GetString());
        else if (Named(*a, "bordercolor"))
            borderColor = NColor::ParseString(a->value.GetString());
    }
}

NSTMLItem* NSTMLIndicator::Duplicate() const
{
    return new NSTMLIndicator(*this);
}

void NSTMLIndicator::ProcessAttributes(NAttributeList& attributes)
{
    NSTMLObject::ProcessAttributes(attributes);
    for (NAttribute* a = attributes.first; a != nullptr; a = a->next)
    {
        NStringT<60> const text = a->value.GetString();
        if (Named(*a, "color"))
            color = NColor::ParseString(text);
        else if (Named(*a, "bordercolor"))
            borderColor = NColor::ParseString(text);
        else if (Named(*a, "value"))
            value = text.GetDouble();
        else if (Named(*a, "min"))
            min = text.GetDouble();
        else if (Named(*a, "max"))
            max = text.GetDouble();
        else if (Named(*a, "middle"))
            middle = text.GetDouble();
    }
}

NSTMLItem* NSTMLTableCell::Duplicate() const
{
    return new NSTMLTableCell(*this);
}

// A nonzero autosize makes the row measure this cell by its contents, whatever width was parsed.
// The fill and invert attributes are left to the base call at the end.
void NSTMLTableCell::ProcessAttributes(NAttributeList& attributes)
{
    for (NAttribute* a = attributes.first; a != nullptr; a = a->next)
    {
        NStringT<60> const text = a->value.GetString();
        if (Named(*a, "width"))
            width.ParseString(text);
        else if (Named(*a, "valign"))
            valign = NVerticalObjectLayout::ParseString(text);
        else if (Named(*a, "padding"))
            padding = int16_t(NSTMLNumbers::Decimal(text));
        else if (Named(*a, "border"))
            border = int16_t(NSTMLNumbers::Decimal(text));
        else if (Named(*a, "autosize"))
            autosize = uint8_t(NSTMLNumbers::Decimal(text));
        else if (Named(*a, "borderalpha"))
            borderAlpha = NSTMLNumbers::HexByte(text);
    }
    NSTMLItem::ProcessAttributes(attributes);
}

NSTMLItem* NSTMLTableRow::Duplicate() const
{
    return new NSTMLTableRow(*this);
}

void NSTMLTableRow::ProcessAttributes(NAttributeList& attributes)
{
    for (NAttribute* a = attributes.first; a != nullptr; a = a->next)
    {
        NStringT<60> const text = a->value.GetString();
        if (Named(*a, "height"))
            height.ParseString(text);
        else if (Named(*a, "padding"))
            padding = int16_t(NSTMLNumbers::Decimal(text));
        else if (Named(*a, "border"))
            border = int16_t(NSTMLNumbers::Decimal(text));
        else if (Named(*a, "cellspaces"))
            cellSpaces = int16_t(NSTMLNumbers::Decimal(text));
        else if (Named(*a, "borderalpha"))
            borderAlpha = NSTMLNumbers::HexByte(text);
    }
}
