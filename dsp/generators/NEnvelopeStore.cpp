/*
 * Saves envelopes and their points to XML items and loads them back. NEnvelope::Store takes the
 * lock and passes control to a save or a load path, and each point reads or writes its own child
 * item. A plain two-point envelope is saved as a single number, others as attributes plus a list
 * of points. Values equal to their default are mostly left out, so the defaults used for saving
 * and loading have to match. Loading replaces the points, may map them to another range or repair
 * them, and finally merges duplicates.
 */
#include <algorithm>
#include <cmath>

#include "base/core/NLockerT.h"
#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/generators/NEnvelope.h"

namespace
{
constexpr uint32_t kDirectionBits = 3u;

// A finite double attribute, or the default (documents are untrusted: a NaN or infinite
// position would defeat every ordering of the points).
double ReadDouble(NXmlItem& item, NStringAndHashT<24> const& name, double defaultValue)
{
    // HasAttribute also selects the attribute that GetAttribute then returns, so no other lookup
    // on this item may come between the two calls.
    if (!item.HasAttribute(name))
        return defaultValue;
    const double v = item.GetAttribute().GetDouble();
    return std::isfinite(v) ? v : defaultValue;
}

// Leaves out values within 1e-10 of the default, so the matching ReadDouble must name the same
// default. A NaN fails the comparison and is left out too.
void WriteDouble(NXmlItem& item, NStringAndHashT<24> const& name, double value, double defaultValue)
{
    if (std::fabs(value - defaultValue) >= 1e-10)
        item.SetAttribute(name, NVariant(value));
}

inline double Clamp1(double v) { return std::max(-1.0, std::min(1.0, v)); }

// Level codes of the compact two-point form: 0 MinY, 2 MaxY, 1 and 3 the middle.
double LevelOfCode(NEnvelope const& e, int code)
{
    if (code == 0)
        return e.MinY;
    if (code == 2)
        return e.MaxY;
    return (e.MinY + e.MaxY) / 2.0;
}

// Inverse of LevelOfCode with a tolerance of 1e-8; it returns -1 for a level that has no code. The
// middle is always written as 1, although 3 is read as the middle too.
int CodeOfLevel(NEnvelope const& e, double y)
{
    if (std::fabs(y - e.MinY) <= 1e-8)
        return 0;
    if (std::fabs(y - e.MaxY) <= 1e-8)
        return 2;
    if (std::fabs(y - (e.MinY + e.MaxY) / 2.0) <= 1e-8)
        return 1;
    return -1;
}

// The mark is looked up on the root item, so the parent links must be intact all the way up.
bool IsPresetDocument(NXmlItem const* item)
{
    while (item->parent != nullptr)
        item = item->parent;
    return (item->marks & 1u) != 0;
}
} // namespace

void NEnvelopeItem::Store(NXmlStore& store)
{
    NXmlItem& item = *store.GetItem();
    if (store.IsStoring())
    {
        // With locked sides only SmoothX1 is written, and loading copies it to SmoothX2.
        if (flags & kLockSides)
            SmoothX2 = SmoothX1;
        WriteDouble(item, "x", x, 0.0);
        WriteDouble(item, "y", y, 0.0);
        WriteDouble(item, "c", c, 0.0);
        WriteDouble(item, "cx", cx, 0.0);
        // The type is written only when it differs from what loading would derive from c. The
        // threshold matches the one in WriteDouble: a c too small to be written reads back as 0
        // and gives the same default type.
        const int32_t defaultType = std::fabs(c) >= 1e-10 ? NEnvelopeItemType::kMode3 : NEnvelopeItemType::kMode2;
        if (type != defaultType && type >= 0 && type < NEnvelopeItemType::KeywordCount)
            item.SetAttribute("Type", NVariant(NStringT<60>(NEnvelopeItemType::Names[type])));
        // Written even when zero, because loading treats a missing FlagsB as an older form and
        // adds bits of its own.
        item.SetAttribute("FlagsB", NVariant(int8_t(flags)));
        if (smoothingType > 0 && smoothingType < NEnvelopeSmoothingType::KeywordCount)
            item.SetAttribute("SmoothingType", NVariant(NStringT<60>(NEnvelopeSmoothingType::Names[smoothingType])));
        WriteDouble(item, "SmoothX1", SmoothX1, 0.0);
        if (!(flags & kLockSides))
            WriteDouble(item, "SmoothX2", SmoothX2, 0.0);
        return;
    }
    x = ReadDouble(item, "x", 0.0);
    y = ReadDouble(item, "y", 0.0);
    c = Clamp1(ReadDouble(item, "c", 0.0));
    cx = Clamp1(ReadDouble(item, "cx", 0.0));
    if (item.HasAttribute("Type"))
        type = NEnvelopeItemType::ParseString(item.GetAttribute().GetString());
    else
        type = std::fabs(c) >= 1e-10 ? NEnvelopeItemType::kMode3 : NEnvelopeItemType::kMode2;
    // The value is stored signed and cast back, so a flag byte of 200 is written as -56 and read
    // as 200 again.
    if (item.HasAttribute("FlagsB"))
        flags = uint8_t(item.GetAttribute().GetInt8());
    else if (item.HasAttribute("Flags"))
        flags = uint8_t(uint8_t(item.GetAttribute().GetInt32()) | kIntegral);
    else
    {
        // Oldest form: fractional repeat counts stay fractional.
        const int16_t fixed = item.HasAttribute("fixed") ? item.GetAttribute().GetInt16() : int16_t(0);
        flags = uint8_t(uint8_t(fixed) | kLockSides | kProportional);
    }
    smoothingType = item.HasAttribute("SmoothingType")
                        ? NEnvelopeSmoothingType::ParseString(item.GetAttribute().GetString())
                        : NEnvelopeSmoothingType::kMode1;
    SmoothX1 = ReadDouble(item, "SmoothX1", 0.0);
    SmoothX2 = (flags & kLockSides) ? SmoothX1 : ReadDouble(item, "SmoothX2", 0.0);
}

// StoreSave and StoreLoad take no lock themselves and rely on the one held here for the whole
// operation.
void NEnvelope::Store(NXmlStore& store, char repair)
{
    if (store.IsStoring())
    {
        NLockerT<1> guard(synchronizer, true, 0);
        StoreSave(store);
    }
    else
    {
        NLockerT<1> guard(synchronizer, true, 1);
        StoreLoad(store, repair);
    }
}

// Writes the one-number form and returns true, or returns false without writing anything. The
// tests reject envelopes with settings or points that the number cannot express.
bool NEnvelope::SaveCompact(NXmlStore& store)
{
    if ((envelopeFlags & kRangeStored) || GetCount() != 2 || DrawingMode || SnapToGridX || SnapToGridY ||
        OverrideUnitsX || OverrideUnitsY)
        return false;
    NEnvelopeItem const& a = Point(0);
    NEnvelopeItem const& b = Point(1);
    // The negated comparisons also turn away a NaN position.
    if (!(std::fabs(a.x - MinX) <= 1e-8) || !(std::fabs(b.x - MaxX) <= 1e-8) || !a.IsDefault())
        return false;
    if (!(std::fabs(b.SmoothX1) < 1e-10) || !(std::fabs(b.SmoothX2) < 1e-10) ||
        b.smoothingType != NEnvelopeSmoothingType::kMode1 || !(b.flags & NEnvelopeItem::kProportional))
        return false;
    const int start = CodeOfLevel(*this, a.y), end = CodeOfLevel(*this, b.y);
    if (start < 0 || end < 0)
        return false;
    // The start code takes the low two bits and the end code the next two. A rise from MinY to
    // MaxY is 0 + 4 * 2 = 8.
    store.GetItem()->SetAttribute("ENVPRESET", NVariant(int32_t(start + 4 * end)));
    return true;
}

void NEnvelope::StoreSave(NXmlStore& store)
{
    NXmlItem& item = *store.GetItem();
    // Comes before SaveCompact because loading reads it in both forms; when absent it counts as 1.
    if (Assignable == 0)
        item.SetAttribute("Assignable", NVariant(int8_t(0)));
    if (SaveCompact(store))
        return;
    if (DrawingMode)
        item.SetAttribute("DrawingMode", NVariant(int8_t(DrawingMode)));
    if (SnapToGridX)
        item.SetAttribute("SnapToGridX", NVariant(int8_t(SnapToGridX)));
    if (SnapToGridY)
        item.SetAttribute("SnapToGridY", NVariant(int8_t(SnapToGridY)));
    if (OverrideUnitsX)
        item.SetAttribute("OverrideUnitsX", NVariant(int32_t(OverrideUnitsX)));
    if (OverrideUnitsY)
        item.SetAttribute("OverrideUnitsY", NVariant(int32_t(OverrideUnitsY)));
    if (envelopeFlags & kRangeStored)
    {
        WriteDouble(item, "MinX", MinX, 0.0);
        WriteDouble(item, "MinY", MinY, 0.0);
        WriteDouble(item, "MaxX", MaxX, 1.0);
        WriteDouble(item, "MaxY", MaxY, 1.0);
    }
    for (int i = 0; i < GetCount(); ++i)
    {
        NXmlItem* child = new NXmlItem;
        child->name = NStringT<60>("Point");
        child->parent = &item;
        item.children.Append(child);
        // Only the two lowest flag bits are handed on to the child store; other flags of the
        // parent do not reach the points.
        NXmlStore childStore(child, store.flags & kDirectionBits);
        Point(i).Store(childStore);
    }
}

void NEnvelope::StoreLoad(NXmlStore& store, char repair)
{
    NXmlItem& item = *store.GetItem();
    Assignable = item.HasAttribute("Assignable") ? uint8_t(item.GetAttribute().GetInt8()) : uint8_t(1);
    if (item.HasAttribute("ENVPRESET"))
    {
        const int32_t code = item.GetAttribute().GetInt32();
        DeleteAllPoints();
        BumpChangeStamp();
        // The masks reduce any stored number to codes 0 to 3, so LevelOfCode has an answer for
        // each. The number 8 gives start 0 and end 2, a rise from MinY to MaxY.
        AddEnvelopePoints(LevelOfCode(*this, code & 3), LevelOfCode(*this, (code >> 2) & 3));
        OverrideUnitsX = OverrideUnitsY = 0;
        SnapToGridX = SnapToGridY = DrawingMode = 0;
    }
    else
    {
        DrawingMode = item.HasAttribute("DrawingMode") ? uint8_t(item.GetAttribute().GetInt8()) : uint8_t(0);
        SnapToGridX = item.HasAttribute("SnapToGridX") ? uint8_t(item.GetAttribute().GetInt8()) : uint8_t(0);
        SnapToGridY = item.HasAttribute("SnapToGridY") ? uint8_t(item.GetAttribute().GetInt8()) : uint8_t(0);
        OverrideUnitsX = item.HasAttribute("OverrideUnitsX") ? item.GetAttribute().GetInt32() : 0;
        OverrideUnitsY = item.HasAttribute("OverrideUnitsY") ? item.GetAttribute().GetInt32() : 0;
        if (envelopeFlags & kRangeStored)
        {
            MinX = ReadDouble(item, "MinX", 0.0);
            MinY = ReadDouble(item, "MinY", 0.0);
            MaxX = ReadDouble(item, "MaxX", 1.0);
            MaxY = ReadDouble(item, "MaxY", 1.0);
        }
        // Build the new points aside so a failure leaves the old ones in place.
        NList<NEnvelopeItem, 8> loaded;
        NXmlItem::IteratorName it(item, NStringT<60>("Point"));
        while (++it)
        {
            auto* p = new NEnvelopeItem(0.0, 0.0, 0.0);
            // The list receives the point before it is read, so the pointer is not held by this
            // loop alone if reading fails.
            loaded.Add(p);
            NXmlStore childStore(it.GetCurrent(), store.flags & kDirectionBits);
            p->Store(childStore);
        }
        DeleteAllPoints();
        loaded.MoveTo(points);
        // An envelope that stores its range has just taken it from the item, so only one with its
        // own fixed range needs preset points converted.
        if (!(envelopeFlags & kRangeStored) && IsPresetDocument(&item))
            MapPresetRange(store);
    }
    if (repair)
    {
        // Repair comes first so that the snapshot receives the repaired points.
        Repair();
        CopyToSnapshot();
        BumpChangeStamp();
    }
    if (!(envelopeFlags & kSnapshotInUse))
        MergeCoincidentPoints();
    BumpChangeStamp();
}

// Rescales points linearly from the range in the item to the range of this envelope. With 0 to 100
// in the item and 0 to 1 here, x = 25 becomes 0.25. A missing limit falls back to the envelope's
// own, so an item without limits leaves the points where they are.
void NEnvelope::MapPresetRange(NXmlStore& store)
{
    NXmlItem& item = *store.GetItem();
    const double fileMinX = ReadDouble(item, "MinX", MinX), fileMaxX = ReadDouble(item, "MaxX", MaxX);
    const double fileMinY = ReadDouble(item, "MinY", MinY), fileMaxY = ReadDouble(item, "MaxY", MaxY);
    // A preset range with equal ends gives no scale: that axis keeps its values.
    const double widthX = fileMaxX - fileMinX, widthY = fileMaxY - fileMinY;
    // The finite test also skips an axis whose preset width is so small that the scale would
    // overflow.
    const bool mapX = widthX != 0.0 && std::isfinite((MaxX - MinX) / widthX);
    const bool mapY = widthY != 0.0 && std::isfinite((MaxY - MinY) / widthY);
    for (int i = 0; i < GetCount(); ++i)
    {
        NEnvelopeItem& p = Point(i);
        if (mapX)
            p.x = MinX + (p.x - fileMinX) * (MaxX - MinX) / widthX;
        if (mapY)
            p.y = MinY + (p.y - fileMinY) * (MaxY - MinY) / widthY;
    }
}

// Removes the later of two neighbouring points at the same place, provided their fixed bits agree.
// Only neighbours are compared, so equal points further apart both remain.
void NEnvelope::MergeCoincidentPoints()
{
    constexpr uint8_t fixedBits = NEnvelopeItem::kFixedX | NEnvelopeItem::kFixedY;
    int i = 0;
    while (i + 1 < GetCount())
    {
        NEnvelopeItem const& a = Point(i);
        NEnvelopeItem const& b = Point(i + 1);
        if (std::fabs(a.x - b.x) < 1e-10 && std::fabs(a.y - b.y) < 1e-10 && (a.flags & fixedBits) == (b.flags & fixedBits))
            points.Delete(i + 1);
        else
            ++i;
    }
}
