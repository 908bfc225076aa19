/*
 * Writes envelopes and single points to XML items, reads them back and checks both the attributes
 * written and the values restored. Saving and loading run through the same Store call, and the
 * mode given to the NXmlStore decides the direction. A plain two-point envelope becomes one
 * ENVPRESET number; otherwise the points are written as Point children, with attributes left out
 * where loading would restore the same value. The loading tests build items by hand to cover older
 * attributes, preset ranges, coincident points and numbers that are not finite.
 */
#include "dsp/generators/NEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/core/NSynchronizer.h"
#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
void Save(NEnvelope& e, NXmlItem& item)
{
    NXmlStore store(&item, NXmlStore::kStoring);
    e.Store(store, 0);
}

// Mode 0 makes the store read. The repair argument is passed on to the envelope and is off unless
// a test asks for it.
void Load(NEnvelope& e, NXmlItem& item, char repair = 0)
{
    NXmlStore store(&item, 0);
    e.Store(store, repair);
}

int CountChildren(NXmlItem& item, char const* name)
{
    int n = 0;
    NXmlItem::IteratorName it(item, NStringT<60>(name));
    // The iterator starts before the first match, so it is advanced before each count and an item
    // without such children gives 0.
    while (++it)
        ++n;
    return n;
}

int CountAttributes(NXmlItem& item)
{
    int n = 0;
    for (auto* a = item.attributes.first; a != nullptr; a = a->next)
        ++n;
    return n;
}

NXmlItem* AddChild(NXmlItem& parent, char const* name)
{
    auto* child = new NXmlItem;
    child->name = NStringT<60>(name);
    // The parent link matters for loading: an envelope item finds the preset mark on the item
    // above it through this pointer.
    child->parent = &parent;
    parent.children.Append(child);
    return child;
}

NEnvelopeItem LoadPoint(NXmlItem& item)
{
    NEnvelopeItem p(0, 0, 0);
    NXmlStore store(&item, 0);
    p.Store(store);
    return p;
}
} // namespace

TEST(NEnvelopeStore, TwoPointEnvelopesSaveAsOneCode)
{
    // The codes fit start + 4 · end, with 0, 1 and 2 for the bottom, middle and top of the range:
    // 1 to 0 gives 2, 0 to 1 gives 8, and 0.5 to 0.5 gives 1 + 4 = 5.
    struct Row { double start, end; int32_t code; };
    const Row rows[] = {{0, 1, 8}, {1, 0, 2}, {0.5, 0.5, 5}, {0, 0, 0}, {1, 1, 10}};
    for (Row const& r : rows)
    {
        NEnvelope e;
        e.AddEnvelopePoints(r.start, r.end);
        NXmlItem item;
        Save(e, item);
        // HasAttribute also selects what it finds, and GetAttribute without a name then reads that
        // one, so the two calls must stay in this order.
        ASSERT_TRUE(item.HasAttribute("ENVPRESET")) << r.start << " " << r.end;
        EXPECT_EQ(item.GetAttribute().GetType(), NVariant::kInt32);
        EXPECT_EQ(item.GetAttribute().GetInt32(), r.code);
        EXPECT_EQ(CountAttributes(item), 1);
        EXPECT_EQ(CountChildren(item, "Point"), 0);
    }
}

TEST(NEnvelopeStore, CodeFifteenLoadsTwoMiddlePointsAndClearsEditorSettings)
{
    NEnvelope e;
    // With the range starting at -1 its middle is 0, which tells a middle point apart from one at
    // the bottom.
    e.MinY = -1.0;
    e.DrawingMode = 2;
    e.SnapToGridX = e.SnapToGridY = 1;
    e.OverrideUnitsX = e.OverrideUnitsY = 7;
    e.changeStamp = 100;
    NXmlItem item;
    // 15 is 3 + 4 · 3, and a 3 loads as the middle just as a 1 does. Saving two middle points
    // gives 5, so this code is accepted on loading but not written for them.
    item.SetAttribute("ENVPRESET", NVariant(int32_t(15)));
    Load(e, item);
    ASSERT_EQ(e.GetCount(), 2);
    EXPECT_EQ(e.Point(0).y, 0.0);
    EXPECT_EQ(e.Point(1).y, 0.0);
    EXPECT_EQ(e.Point(1).x, 1.0);
    // The short form carries no editor settings, so loading it has to reset them; otherwise the
    // values set above would survive from the envelope's earlier state.
    EXPECT_EQ(e.DrawingMode, 0);
    EXPECT_EQ(e.SnapToGridX + e.SnapToGridY + e.OverrideUnitsX + e.OverrideUnitsY, 0);
    EXPECT_GE(e.changeStamp, 103); // the load's own bumps plus those of the two-point set-up
}

TEST(NEnvelopeStore, EditorSettingsForceTheFullForm)
{
    NEnvelope e;
    e.AddEnvelopePoints(0, 1);
    // The single code has no room for editor settings, so one that is set is enough to switch to
    // the full form, even for two plain points.
    e.DrawingMode = 1;
    NXmlItem item;
    Save(e, item);
    EXPECT_FALSE(item.HasAttribute("ENVPRESET"));
    EXPECT_EQ(CountChildren(item, "Point"), 2);
    ASSERT_TRUE(item.HasAttribute("DrawingMode"));
    EXPECT_EQ(item.GetAttribute().GetType(), NVariant::kInt8);
}

TEST(NEnvelopeStore, PointAttributesOnlyWhereTheyDifferFromTheirDefaults)
{
    NEnvelopeItem p(0.5, 0.0, 0.3);
    // With c at 0.3, Mode 3 needs no Type attribute, whereas Mode 2 with the same c is written out
    // below.
    p.type = NEnvelopeItemType::kMode3;
    NXmlItem item;
    NXmlStore store(&item, NXmlStore::kStoring);
    p.Store(store);
    EXPECT_TRUE(item.HasAttribute("x"));
    EXPECT_EQ(item.GetAttribute().GetDouble(), 0.5);
    EXPECT_TRUE(item.HasAttribute("c"));
    EXPECT_FALSE(item.HasAttribute("y"));
    EXPECT_FALSE(item.HasAttribute("Type"));
    ASSERT_TRUE(item.HasAttribute("FlagsB"));
    EXPECT_EQ(item.GetAttribute().GetType(), NVariant::kInt8);
    // The flags are kept in a signed byte, where 0x8C reads as -116, so the comparison goes
    // through uint8_t.
    EXPECT_EQ(uint8_t(item.GetAttribute().GetInt8()), 0x8C);
    EXPECT_EQ(CountAttributes(item), 3);

    p.type = NEnvelopeItemType::kMode2;
    NXmlItem item2;
    NXmlStore store2(&item2, NXmlStore::kStoring);
    p.Store(store2);
    EXPECT_EQ(ToStdAscii(item2.GetAttribute("Type", NStringT<60>())), "Mode 2");
}

TEST(NEnvelopeStore, OlderFlagFormsAndLenientNames)
{
    struct Row { const char* name; std::vector<std::pair<const char*, NVariant>> attrs; uint8_t flags; int type; double c; };
    // Flags 4 loads as 0x84, with the top bit added, while fixed 1 sets the lowest bit on top of
    // 0x0C and gives 0x0D. A c of 2.5 is limited to 1. Type names match in lower case too, and an
    // unknown or empty name gives type 1 even when c is not zero.
    const std::vector<Row> rows = {
        {"Flags", {{"Flags", NVariant(int32_t(4))}}, 0x84, 1, 0},
        {"fixed", {{"fixed", NVariant(int16_t(1))}}, 0x0D, 1, 0},
        {"neither", {}, 0x0C, 1, 0},
        {"clamped c", {{"c", NVariant(2.5)}, {"FlagsB", NVariant(int8_t(0x8C))}}, 0x8C, 2, 1.0},
        {"stairs", {{"Type", NVariant("stairs")}}, 0x0C, 8, 0},
        {"bogus", {{"Type", NVariant("Bogus")}, {"c", NVariant("0.25")}}, 0x0C, 1, 0.25},
        {"empty type", {{"Type", NVariant("")}, {"c", NVariant(-0.5)}}, 0x0C, 1, -0.5},
    };
    for (Row const& r : rows)
    {
        NXmlItem item;
        for (auto const& a : r.attrs)
            item.SetAttribute(NStringAndHashT<24>(NStringT<60>(a.first)), a.second);
        const NEnvelopeItem p = LoadPoint(item);
        EXPECT_EQ(p.flags, r.flags) << r.name;
        EXPECT_EQ(p.type, r.type) << r.name;
        EXPECT_EQ(p.c, r.c) << r.name;
    }
}

TEST(NEnvelopeStore, LockedSidesStoreOneWidth)
{
    NEnvelopeItem p(0, 0, 0);
    p.SmoothX1 = 0.3;
    p.SmoothX2 = 0.7;
    NXmlItem item;
    NXmlStore store(&item, NXmlStore::kStoring);
    p.Store(store);
    EXPECT_TRUE(item.HasAttribute("SmoothX1"));
    EXPECT_FALSE(item.HasAttribute("SmoothX2"));
    // Saving changes the point itself: a fresh point has its sides locked, so its second width of
    // 0.7 is replaced by the first, 0.3.
    EXPECT_EQ(p.SmoothX2, 0.3);
    item.SetAttribute("SmoothX2", NVariant(0.9)); // ignored while the sides are locked
    const NEnvelopeItem q = LoadPoint(item);
    EXPECT_EQ(q.SmoothX1, 0.3);
    EXPECT_EQ(q.SmoothX2, 0.3);
}

TEST(NEnvelopeStore, CoincidentPointsMergeOnlyWithEqualFixedBits)
{
    // The two flag values differ only in the lowest bit. Points with the same x and y become one
    // when that bit agrees and both stay when it does not.
    for (uint8_t secondFlags : {uint8_t(0x8C), uint8_t(0x8D)})
    {
        NXmlItem item;
        for (int i = 0; i < 2; ++i)
        {
            NXmlItem* p = AddChild(item, "Point");
            p->SetAttribute("x", NVariant(0.5));
            p->SetAttribute("y", NVariant(0.5));
            p->SetAttribute("FlagsB", NVariant(int8_t(i == 0 ? 0x8C : secondFlags)));
        }
        NEnvelope e;
        Load(e, item);
        EXPECT_EQ(e.GetCount(), secondFlags == 0x8C ? 1 : 2);
    }
}

TEST(NEnvelopeStore, PresetRangeIsMappedIntoTheEnvelopesOwn)
{
    for (bool asPreset : {true, false})
    {
        NXmlItem root;
        // The mark on the parent decides whether the range in the item is treated as a preset's
        // and mapped, or the points are taken as they are.
        root.marks = asPreset ? 1 : 0;
        NXmlItem* item = AddChild(root, "Envelope");
        item->SetAttribute("minx", NVariant(0.0));
        item->SetAttribute("maxx", NVariant(2.0));
        NXmlItem* p = AddChild(*item, "Point");
        p->SetAttribute("x", NVariant(1.5));
        p->SetAttribute("y", NVariant(0.25));
        NEnvelope e;
        Load(e, *item);
        ASSERT_EQ(e.GetCount(), 1);
        // As a preset, 1.5 in the range 0 to 2 becomes 0.75 in the envelope's own 0 to 1. The item
        // gives no Y range, so y stays at 0.25 in both cases.
        EXPECT_EQ(e.Point(0).x, asPreset ? 0.75 : 1.5);
        EXPECT_EQ(e.Point(0).y, 0.25);
    }
}

// Fault pinned: a preset range with equal ends divided by zero and turned every point into
// NaN; that axis now keeps its values while the other is still mapped.
TEST(NEnvelopeStore, PresetRangeWithEqualEndsSkipsThatAxis)
{
    NXmlItem root;
    root.marks = 1;
    NXmlItem* item = AddChild(root, "Envelope");
    item->SetAttribute("MinX", NVariant(0.5));
    item->SetAttribute("MaxX", NVariant(0.5));
    item->SetAttribute("MinY", NVariant(0.0));
    item->SetAttribute("MaxY", NVariant(2.0));
    NXmlItem* p = AddChild(*item, "Point");
    p->SetAttribute("x", NVariant(0.5));
    p->SetAttribute("y", NVariant(1.0));
    NEnvelope e;
    Load(e, *item);
    ASSERT_EQ(e.GetCount(), 1);
    EXPECT_EQ(e.Point(0).x, 0.5);
    // The Y range 0 to 2 is still mapped, so 1.0 becomes 0.5, while x is left at 0.5.
    EXPECT_EQ(e.Point(0).y, 0.5);
}

TEST(NEnvelopeStore, UntrustedNumbersCannotPlaceNaNPoints)
{
    NXmlItem item;
    NXmlItem* p = AddChild(item, "Point");
    // Three ways to a number that is not finite: text that parses as NaN, a NaN double and
    // negative infinity. The point has to stay in the envelope with finite values, not be dropped.
    p->SetAttribute("x", NVariant("nan"));
    p->SetAttribute("y", NVariant(std::nan("")));
    p->SetAttribute("c", NVariant(-HUGE_VAL));
    NEnvelope e;
    Load(e, item, 1);
    ASSERT_EQ(e.GetCount(), 1);
    EXPECT_TRUE(std::isfinite(e.Point(0).x));
    EXPECT_TRUE(std::isfinite(e.Point(0).y));
    EXPECT_TRUE(std::isfinite(e.Point(0).c));
}

TEST(NEnvelopeStore, SaveThenLoadIsExact)
{
    NEnvelope a;
    // Both envelopes carry this flag, and under it the test expects the range to come back with
    // the points.
    a.envelopeFlags |= NEnvelope::kRangeStored;
    a.MinX = -2.0;
    a.MaxX = 3.5;
    a.MaxY = 4.0;
    a.DrawingMode = 1;
    a.SnapToGridY = 3;
    a.OverrideUnitsX = 12;
    a.Assignable = 0;
    // -1/3 and 0.1 have no exact binary form, and neither have most of the square roots used for
    // y, so the equality checks below hold only if the store keeps full double precision.
    const double xs[] = {-2.0, -1.0 / 3.0, 0.1, 1.7, 3.5};
    for (int i = 0; i < 5; ++i)
    {
        auto* p = new NEnvelopeItem(xs[i], std::sqrt(double(i + 1)), i * 0.17 - 0.3);
        // Gives the types 0, 3, 6, 9 and 12.
        p->type = i * 3 % 13;
        p->cx = -0.11 * i;
        p->smoothingType = i % 2;
        p->flags = uint8_t(0x80 | (i % 2 ? 0 : NEnvelopeItem::kLockSides) | (i == 0 ? 1 : 0));
        p->SmoothX1 = 0.05 * i;
        // The even points have locked sides and need equal widths, since saving would otherwise
        // overwrite the second one; the odd points get a width of their own.
        p->SmoothX2 = i % 2 ? 0.3 : p->SmoothX1;
        a.points.Add(p);
    }
    NXmlItem item;
    Save(a, item);
    NEnvelope b;
    b.envelopeFlags |= NEnvelope::kRangeStored;
    const int32_t before = b.changeStamp;
    Load(b, item);
    // Loading must move the stamp, or a computer built from this envelope would keep its old
    // segments.
    EXPECT_NE(b.changeStamp, before);
    ASSERT_EQ(b.GetCount(), 5);
    EXPECT_EQ(b.MinX, a.MinX);
    EXPECT_EQ(b.MaxX, a.MaxX);
    EXPECT_EQ(b.MaxY, a.MaxY);
    EXPECT_EQ(b.DrawingMode, 1);
    EXPECT_EQ(b.SnapToGridY, 3);
    EXPECT_EQ(b.OverrideUnitsX, 12);
    EXPECT_EQ(b.Assignable, 0);
    for (int i = 0; i < 5; ++i)
    {
        NEnvelopeItem const& p = a.Point(i);
        NEnvelopeItem const& q = b.Point(i);
        EXPECT_EQ(q.x, p.x) << i;
        EXPECT_EQ(q.y, p.y) << i;
        EXPECT_EQ(q.c, p.c) << i;
        EXPECT_EQ(q.cx, p.cx) << i;
        EXPECT_EQ(q.type, p.type) << i;
        EXPECT_EQ(q.smoothingType, p.smoothingType) << i;
        EXPECT_EQ(q.flags, p.flags) << i;
        EXPECT_EQ(q.SmoothX1, p.SmoothX1) << i;
        EXPECT_EQ(q.SmoothX2, p.SmoothX2) << i;
    }
    NXmlItem again;
    Save(b, again);
    // A second save is compared as a whole, which also covers what the checks above do not name,
    // such as MinY.
    EXPECT_EQ(item.CompareTheEntireXML(again), 0);
}

TEST(NEnvelopeStore, StoreTakesTheSynchronizerByDirection)
{
    struct Lock final : NSynchronizer
    {
        bool Enter(bool wait, int mode, bool) override
        {
            modes.push_back(mode);
            // Stays true only if each call so far asked to wait, so one attempt without waiting is
            // remembered to the end.
            waited = waited && wait;
            return true;
        }
        void Exit(int) override {}
        std::vector<int> modes;
        bool waited = true;
    } lock;
    NEnvelope e;
    e.synchronizer = &lock;
    e.AddEnvelopePoints(0, 1);
    NXmlItem item;
    Save(e, item);
    Load(e, item);
    // One entry for each direction: mode 0 while saving, mode 1 while loading.
    EXPECT_EQ(lock.modes, (std::vector<int>{0, 1}));
    EXPECT_TRUE(lock.waited);
}
