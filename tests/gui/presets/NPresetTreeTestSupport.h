#pragma once

// Preset trees for the identity and merge tests: written as text XML, packed by hand in the
// stored form (a plain NBX document of the whole preset, zlib-compressed into the value), and
// read back as a one-line outline.

#include <string>
#include <vector>

#include "base/core/NVariant.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "tests/support/NStringTestUtil.h"

namespace presettreetest
{
// Replaces item by the text XML document (attribute values are texts).
inline void Load(NXmlItem& item, std::string const& xml)
{
    std::string copy = xml;
    NMemoryStream in;
    in.Attach(copy.data(), static_cast<long long>(copy.size()));
    item.LoadXML(in);
}

// The plain NBX bytes of an item as a document.
inline std::string PlainNBX(NXmlItem const& item)
{
    NMemoryStream out;
    item.SaveNBX(out, 0);
    return std::string(reinterpret_cast<char const*>(out.GetData()), static_cast<size_t>(out.GetSize()));
}

// Brings one preset into its packed form: the whole item as a plain NBX document, compressed
// into the value; outside stay "name", "info", "compressed" (8-bit 1), "Favourite" and
// "ExchangeIndex", in that order.
inline void Pack(NXmlItem& preset)
{
    std::string const body = PlainNBX(preset);
    NXmlItem packed;
    packed.name = preset.name;
    for (char const* kept : {"name", "info", "compressed", "Favourite", "ExchangeIndex"})
    {
        if (std::string(kept) == "compressed")
            packed.SetAttribute("compressed", NVariant(static_cast<int8_t>(1)));
        else if (preset.HasAttribute(NStringT<60>(kept)))
            packed.SetAttribute(NStringT<60>(kept), preset.GetAttribute());
    }
    packed.value.SetBuffer(body.data(), static_cast<long long>(body.size()), 1);
    preset = packed;
}

// The first child with that name attribute ("name" for presets, "Name" for folders), or null.
inline NXmlItem* Child(NXmlItem& parent, char const* attribute, std::string const& value)
{
    for (NXmlItem* c = parent.children.first; c != nullptr; c = c->next)
        if (c->HasAttribute(NStringT<60>(attribute)) && Utf8(c->GetAttribute().GetString()) == value)
            return c;
    return nullptr;
}

// Presets by name and folders as Name{...}, in document order, separated by spaces.
inline std::string Outline(NXmlItem const& folder)
{
    std::string out;
    for (NXmlItem const* c = folder.children.first; c != nullptr; c = c->next)
    {
        if (!out.empty())
            out += ' ';
        if (NXmlItem::NamesMatch(c->name, NStringT<60>("Directory")))
            out += Utf8(c->GetAttribute("Name", NStringT<60>())) + "{" + Outline(*c) + "}";
        else
            out += Utf8(c->GetAttribute("name", NStringT<60>()));
    }
    return out;
}

// The "name" of every preset of a navigation list, "-" for a nameless one.
template <class List>
std::vector<std::string> Names(List const& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(Utf8(list[i]->GetAttribute("name", NStringT<60>("-"))));
    return names;
}
} // namespace presettreetest
