/*
 * Serialises a rich-text document into one string that tests can compare or print. Dump opens the
 * root element and passes it to DumpChildren, which calls DumpItem for each child; DumpItem picks
 * the element by runtime type and goes back into DumpChildren for containers or into DumpWord for
 * paragraphs. The dumping functions append to the same string, so call order is text order. A
 * start tag is left open while attributes are added and closed only afterwards. Defaults come from
 * freshly constructed objects, not from constants repeated here.
 */
#pragma once

// An XML text of an STML document for the tests: one element per item and
// word, with only the fields that differ from a new item of the same class.

#include <cstdio>
#include <string>

#include "gui/core/NSTML.h"
#include "tests/support/NStringTestUtil.h"

namespace stmltest
{
// Makes text fit for element content: the four markup characters become entities, and anything
// outside printable ASCII becomes a decimal reference, so a line feed is written as "&#10;" and
// the output stays on one line.
inline void Escape(std::string& out, NStringT<60> const& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
    {
        unsigned const c = unsigned(text.GetCharacter(i));
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (c < 32 || c >= 127)
            out += "&#" + std::to_string(c) + ";";
        else
            out += char(c);
    }
}

inline std::string Hex(NColor c)
{
    return Narrow(c.GetString());
}

// A percentage of 25 gives "25%", a metric gives its name from the style's table, and any other
// kind gives the bare number.
inline std::string SizeText(NSTMLSize const& s)
{
    if (s.kind == NSTMLSize::kPercent)
        return std::to_string(s.value) + "%";
    if (s.kind == NSTMLSize::kMetric)
        return NStyleMetrics::Names[s.metric];
    return std::to_string(s.value);
}

// Compares all three fields, including the one the kind does not use, so two sizes that print
// alike can still count as different.
inline bool SameSize(NSTMLSize const& a, NSTMLSize const& b)
{
    return a.kind == b.kind && a.value == b.value && a.metric == b.metric;
}

inline bool SameColor(NColor a, NColor b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The leading space lets it follow a tag name or another attribute directly. The value is not
// escaped, so callers pass only text without quotes or markup characters.
inline void Attr(std::string& out, char const* name, std::string const& value)
{
    out += std::string(" ") + name + "=\"" + value + "\"";
}

inline void ItemAttrs(std::string& out, NSTMLItem const& item)
{
    // The baseline is a plain NSTMLItem even when item is of a derived class.
    NSTMLItem const fresh;
    if (item.invert != fresh.invert)
        Attr(out, "invert", std::to_string(item.invert));
    if (item.fillAlpha != fresh.fillAlpha)
        Attr(out, "fillalpha", std::to_string(item.fillAlpha));
    if (!SameColor(item.fillColor, fresh.fillColor))
        Attr(out, "fill", Hex(item.fillColor));
}

template <class T>
void ObjectAttrs(std::string& out, T const& o)
{
    // Built as T itself, so defaults set by the concrete class's constructor are the ones
    // compared; T must be default constructible.
    T const fresh;
    if (!SameSize(o.width, fresh.width))
        Attr(out, "width", SizeText(o.width));
    if (!SameSize(o.height, fresh.height))
        Attr(out, "height", SizeText(o.height));
    if (o.align != fresh.align)
        Attr(out, "align", std::to_string(o.align));
    if (o.valign != fresh.valign)
        Attr(out, "valign", std::to_string(o.valign));
}

inline std::string Number(double v)
{
    char text[32];
    // Six significant digits without trailing zeros: 2.5 stays "2.5" and 10.0 becomes "10". Values
    // differing only beyond that print the same.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Declared ahead because DumpChildren and DumpWord call it and it calls them.
inline void DumpItem(std::string& out, NSTMLItem const& item);

// Expects out to end in an unclosed start tag for the same tag name. It finishes that tag, as "/>"
// when there are no children, otherwise with ">", the children in list order and an end tag.
inline void DumpChildren(std::string& out, char const* tag, NSTMLContainer const& c)
{
    if (c.items.GetCount() == 0)
    {
        out += "/>";
        return;
    }
    out += ">";
    for (NSTMLItem const* child : c.items)
        DumpItem(out, *child);
    out += std::string("</") + tag + ">";
}

inline void DumpWord(std::string& out, NSTMLWord const& w)
{
    NSTMLWord const fresh;
    out += "<w";
    if (w.font != fresh.font)
        Attr(out, "font", std::to_string(w.font));
    if (w.stdColor != fresh.stdColor)
        Attr(out, "stdcolor", std::to_string(w.stdColor));
    if (!SameColor(w.color, fresh.color))
        Attr(out, "color", Hex(w.color));
    if (w.alpha != fresh.alpha)
        Attr(out, "alpha", std::to_string(w.alpha));
    if (w.inverse != fresh.inverse)
        Attr(out, "inverse", std::to_string(w.inverse));
    // Only a word with neither text nor object closes itself; with both, the text comes before the
    // object's element.
    if (w.text.IsEmpty() && w.object == nullptr)
    {
        out += "/>";
        return;
    }
    out += ">";
    Escape(out, w.text);
    if (w.object != nullptr)
        DumpItem(out, *w.object);
    out += "</w>";
}

// The order of the casts matters: cells and rows are containers too, so the plain container test
// must come after both or it would catch them. A class matched by none of the casts is written as
// "<item/>".
inline void DumpItem(std::string& out, NSTMLItem const& item)
{
    if (auto const* p = dynamic_cast<NSTMLParagraph const*>(&item))
    {
        out += "<p";
        if (p->flags.GetValue() != 0)
            Attr(out, "flags", std::to_string(int(p->flags.GetValue())));
        ItemAttrs(out, item);
        out += ">";
        // A paragraph without words still gets a separate end tag, "<p></p>", unlike an empty
        // container.
        for (NSTMLWord const* w : p->words)
            DumpWord(out, *w);
        out += "</p>";
    }
    else if (auto const* img = dynamic_cast<NSTMLImage const*>(&item))
    {
        out += "<img";
        // Kind and value are written even when they equal a new image's; only the size and
        // alignment are filtered against defaults.
        Attr(out, "kind", std::to_string(img->kind));
        Attr(out, "value", std::to_string(img->value));
        ObjectAttrs(out, *img);
        out += "/>";
    }
    else if (auto const* line = dynamic_cast<NSTMLLine const*>(&item))
    {
        NSTMLLine const fresh;
        out += "<hline";
        ObjectAttrs(out, *line);
        if (line->thickness != fresh.thickness)
            Attr(out, "size", std::to_string(line->thickness));
        if (line->color != fresh.color)
            Attr(out, "color", std::to_string(line->color));
        if (line->alpha != fresh.alpha)
            Attr(out, "alpha", std::to_string(line->alpha));
        if (line->hspace != fresh.hspace)
            Attr(out, "hspace", std::to_string(line->hspace));
        if (line->vspace != fresh.vspace)
            Attr(out, "vspace", std::to_string(line->vspace));
        out += "/>";
    }
    else if (auto const* r = dynamic_cast<NSTMLRectangle const*>(&item))
    {
        out += "<rectangle";
        ObjectAttrs(out, *r);
        // Both colours are written unconditionally, so expected strings must include them even
        // where the markup sets none.
        Attr(out, "color", Hex(r->color));
        Attr(out, "bordercolor", Hex(r->borderColor));
        out += "/>";
    }
    else if (auto const* ind = dynamic_cast<NSTMLIndicator const*>(&item))
    {
        out += "<indicator";
        ObjectAttrs(out, *ind);
        Attr(out, "color", Hex(ind->color));
        Attr(out, "bordercolor", Hex(ind->borderColor));
        Attr(out, "value", Number(ind->value));
        Attr(out, "min", Number(ind->min));
        Attr(out, "max", Number(ind->max));
        Attr(out, "middle", Number(ind->middle));
        out += "/>";
    }
    else if (auto const* cell = dynamic_cast<NSTMLTableCell const*>(&item))
    {
        NSTMLTableCell const fresh;
        out += "<td";
        if (!SameSize(cell->width, fresh.width))
            Attr(out, "width", SizeText(cell->width));
        if (cell->padding != fresh.padding)
            Attr(out, "padding", std::to_string(cell->padding));
        if (cell->borderAlpha != fresh.borderAlpha)
            Attr(out, "borderalpha", std::to_string(cell->borderAlpha));
        if (cell->border != fresh.border)
            Attr(out, "border", std::to_string(cell->border));
        if (cell->valign != fresh.valign)
            Attr(out, "valign", std::to_string(cell->valign));
        if (cell->autosize != fresh.autosize)
            Attr(out, "autosize", std::to_string(cell->autosize));
        ItemAttrs(out, item);
        DumpChildren(out, "td", *cell);
    }
    else if (auto const* row = dynamic_cast<NSTMLTableRow const*>(&item))
    {
        NSTMLTableRow const fresh;
        out += "<tr";
        if (!SameSize(row->height, fresh.height))
            Attr(out, "height", SizeText(row->height));
        if (row->padding != fresh.padding)
            Attr(out, "padding", std::to_string(row->padding));
        if (row->borderAlpha != fresh.borderAlpha)
            Attr(out, "borderalpha", std::to_string(row->borderAlpha));
        if (row->border != fresh.border)
            Attr(out, "border", std::to_string(row->border));
        if (row->cellSpaces != fresh.cellSpaces)
            Attr(out, "cellspaces", std::to_string(row->cellSpaces));
        // Cells are nested through the shared path, so a default row with two empty default cells
        // reads "<tr><td/><td/></tr>".
        DumpChildren(out, "tr", *row);
    }
    else if (auto const* c = dynamic_cast<NSTMLContainer const*>(&item))
    {
        out += "<container";
        ItemAttrs(out, item);
        DumpChildren(out, "container", *c);
    }
    else
        out += "<item/>";
}

// The document's items inside one "stml" element.
inline std::string Dump(NSTMLContainer const& document)
{
    // Left without ">" because DumpChildren closes it; an empty document therefore gives
    // "<stml/>".
    std::string out = "<stml";
    DumpChildren(out, "stml", document);
    return out;
}
} // namespace stmltest
