/*
 * Reads and writes a list of frequency ranges and its display settings as XML, with
 * store.IsStoring() choosing the direction inside the routines. The list's Store takes the lock
 * first, then makes or walks one "Item" child per range and hands each to the item's own Store
 * through a child NXmlStore. Frequencies and the row height are left out of the tree at their
 * default, so the loading branch has to supply the same value that the storing branch skips.
 */
#include "dsp/eq/NFrequencyAreas.h"

#include <cmath>
#include <cstdio>

#include "base/core/NLockerT.h"
#include "base/xml/NXmlStore.h"
#include "dsp/dynamics/NDynamicsStoreHelpers.h"
#include "dsp/eq/NEqualizerBase.h"

namespace
{

// A frequency value in its storable form: child element name, attribute "value" as text,
// left out at the default; forced into 20 Hz .. 20 kHz.
void StoreFrequency(NXmlStore& store, char const* name, double& value)
{
    // Equals the initial Min and Max of an item, so a range left at its default loads back
    // unchanged although no value was written for it.
    const double def = 2.6434526764861874;
    NXmlItem* item = store.GetItem()->GetSubItem(NStringT<60>(name));
    const NStringAndHashT<24> key("value");
    if (store.IsStoring())
    {
        if (std::fabs(value - def) >= 1e-10)
        {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", value);
            item->SetAttribute(key, NVariant(NStringT<60>(text)));
        }
        return;
    }
    // GetAttribute takes no key and relies on the HasAttribute test before it, so no other lookup
    // may come between the two.
    value = item->HasAttribute(key) ? item->GetAttribute().GetDouble() : def;
    // Negated so that NaN, which fails every ordered comparison, also becomes the minimum.
    if (!(value >= MINEQFREQUENCYLOG))
        value = MINEQFREQUENCYLOG;
    if (value > MAXEQFREQUENCYLOG)
        value = MAXEQFREQUENCYLOG;
}

void StoreIntIfPresent(NXmlStore& store, char const* key, int32_t& value)
{
    NDynamicsStore::StoreIntAlways(store, key, value);
}

} // namespace

NXmlItem* NFrequencyAreas::AppendChild(NXmlItem& parent, NStringT<60> const& name)
{
    NXmlItem* child = new NXmlItem;
    child->name = name;
    child->parent = &parent;
    parent.children.Append(child);
    return child;
}

// displayRow is not stored, so an item loaded by the list starts with its initial 0.
void NFrequencyAreas::Item::Store(NXmlStore& store)
{
    StoreFrequency(store, "Min", Min);
    StoreFrequency(store, "Max", Max);
    NXmlItem* item = store.GetItem();
    const NStringAndHashT<24> colorKey("Color"), enabledKey("Enabled"), nameKey("Name");
    if (store.IsStoring())
    {
        item->SetAttribute(colorKey, NVariant(color.GetString()));
        item->SetAttribute(enabledKey, NVariant(check));
    }
    else
    {
        // No colour text is transparent black here, as the equaliser's stored areas expect
        // (the colour parser reads an empty text as opaque black).
        NStringT<60> const text = item->HasAttribute(colorKey) ? item->GetAttribute().GetString() : NStringT<60>();
        color = text.IsEmpty() ? NColor() : NColor::ParseString(text);
        check = item->HasAttribute(enabledKey) ? item->GetAttribute().GetInt32() : 1;
    }
    StoreIntIfPresent(store, "Row", Row);
    StoreIntIfPresent(store, "Height", Height);
    // A missing name keeps the one the item already has, "Undefined" for an item the list has just
    // made.
    if (store.IsStoring())
        item->SetAttribute(nameKey, NVariant(name));
    else if (item->HasAttribute(nameKey))
        name = item->GetAttribute().GetString();
}

void NFrequencyAreas::Store(NXmlStore& store)
{
    using namespace NDynamicsStore;
    NLockerT<1> locker(lock, true, 0);
    NXmlItem* item = store.GetItem();
    const NStringT<60> itemName("Item");
    if (store.IsStoring())
    {
        for (auto& a : items)
        {
            NXmlStore child(NFrequencyAreas::AppendChild(*item, itemName), store.flags & 3u);
            a->Store(child);
        }
    }
    else
    {
        items.clear();
        NXmlItem::IteratorName it(*item, itemName);
        while (++it)
        {
            // The item joins the list after its own load has returned; if that throws, the
            // unique_ptr frees it and no half-read item stays behind.
            auto a = std::make_unique<Item>();
            NXmlStore child(it.GetCurrent(), store.flags & 3u);
            a->Store(child);
            items.push_back(std::move(a));
        }
    }
    const NStringAndHashT<24> rowKey("RowHeight");
    if (store.IsStoring())
    {
        if (RowHeight != 20)
            item->SetAttribute(rowKey, NVariant(RowHeight));
    }
    else
        RowHeight = item->HasAttribute(rowKey) ? item->GetAttribute().GetInt32() : 20;
    StoreFlag(store, "FromTop", FromTop, false);
    StoreFlag(store, "InvertRows", InvertRows, false);
    StoreFlag(store, "MaximizeRows", MaximizeRows, false);
    StoreDouble(store, "Alpha", Alpha, 0.5);
    StoreDouble(store, "BorderAlpha", BorderAlpha, 1.0);
}
