// The stored view of a graph editor: limits applied on loading, only values off their
// defaults written, and no item at all for the default view.

#include <gtest/gtest.h>

#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/core/NZoomState.h"

namespace
{
NStringAndHashT<24> Key(char const* name)
{
    return NStringAndHashT<24>(name);
}

// Counts by walking the linked list, so an attribute a test did not expect shows up as well.
int AttributeCount(NXmlItem& item)
{
    int n = 0;
    for (NAttribute* a = item.attributes.first; a != nullptr; a = a->next)
        ++n;
    return n;
}

// The flag 0 makes the store read from root. Returning the state by value lets a test compare it
// after the store is gone.
NZoomState Load(NXmlItem& root)
{
    NZoomState z;
    z.MinX = 0.3; // overwritten by the load, present or not
    NXmlStore store(&root, 0);
    z.Store(store, NStringT<60>("Zoom"));
    return z;
}
} // namespace

TEST(NZoomState, LoadingLimitsEachMaximumAboveItsMinimumAndEachMinimumBelowOne)
{
    // The minimum is limited first and the maximum is then held above it by 1e-10. With 0.5 and
    // 0.2 the maximum rises to 0.5000000001; with 1.0 and 1.0 the minimum drops to 0.9999999999,
    // which leaves room for a maximum of 1.0.
    struct Case
    {
        char const* name;
        double minX, maxX;
        double wantMinX, wantMaxX;
    };
    Case const cases[] = {
        {"MaxX 0.2 below MinX 0.5", 0.5, 0.2, 0.5, 0.5000000001},
        {"MinX 1.0", 1.0, 1.0, 0.9999999999, 1.0},
        {"MaxX above 1", 0.25, 3.0, 0.25, 1.0},
        {"an ordinary window", 0.2, 0.6, 0.2, 0.6},
    };
    for (Case const& c : cases)
    {
        NXmlItem root;
        NXmlItem& zoom = *root.GetSubItem(NStringT<60>("Zoom"));
        zoom.SetAttribute(Key("MinX"), NVariant(c.minX));
        zoom.SetAttribute(Key("MaxX"), NVariant(c.maxX));
        NZoomState const z = Load(root);
        // The tolerance is a thousandth of the 1e-10 gap, so a result without the gap would not
        // pass.
        EXPECT_NEAR(z.MinX, c.wantMinX, 1e-13) << c.name;
        EXPECT_NEAR(z.MaxX, c.wantMaxX, 1e-13) << c.name;
        EXPECT_GT(z.MaxX, z.MinX) << c.name;
        // The item holds no Y attributes, so the Y axis has to come out at its defaults.
        EXPECT_EQ(z.MinY, 0.0) << c.name;
        EXPECT_EQ(z.MaxY, 1.0) << c.name;
    }
}

TEST(NZoomState, AMissingItemLoadsTheDefaults)
{
    NXmlItem root;
    NZoomState const z = Load(root);
    EXPECT_EQ(z.MinX, 0.0);
    EXPECT_EQ(z.MaxX, 1.0);
    EXPECT_EQ(z.LX, 0);
    // The load must look the item up without creating it, unlike the GetSubItem call that builds
    // the items in the test above.
    EXPECT_FALSE(root.HasSubItem(NStringT<60>("Zoom"))) << "loading leaves no empty item behind";
}

TEST(NZoomState, SavingWritesOnlyWhatDiffersFromTheDefaults)
{
    {
        NXmlItem root;
        NZoomState z;
        NXmlStore store(&root, NXmlStore::kStoring);
        z.Store(store, NStringT<60>("Zoom"));
        EXPECT_FALSE(root.HasSubItem(NStringT<60>("Zoom"))) << "the default view leaves no trace";
    }
    {
        NXmlItem root;
        NZoomState z;
        z.MinX = 0.25;
        NXmlStore store(&root, NXmlStore::kStoring);
        z.Store(store, NStringT<60>("Zoom"));
        NXmlItem* const zoom = root.GetExistingSubItem(NStringT<60>("Zoom"));
        ASSERT_NE(zoom, nullptr);
        // One changed field gives exactly one attribute; the fields still at their defaults are
        // left out.
        EXPECT_EQ(AttributeCount(*zoom), 1);
        ASSERT_TRUE(zoom->HasAttribute(Key("MinX")));
        // Reads the attribute that HasAttribute just found. Exact comparison works because 0.25
        // has an exact binary form.
        EXPECT_EQ(zoom->GetAttribute().GetDouble(), 0.25);
    }
    {
        // Locks and a whole window go round; a difference below 1e-10 is not written.
        NXmlItem root;
        NZoomState z;
        z.MinY = 0.1;
        z.MaxY = 0.7;
        // This is off the default of 1 by 1e-12, within the 1e-10 that counts as unchanged, so no
        // MaxX is expected below.
        z.MaxX = 1.0 - 1e-12;
        z.LY = 1;
        NXmlStore store(&root, NXmlStore::kStoring);
        z.Store(store, NStringT<60>("Zoom"));
        NXmlItem* const zoom = root.GetExistingSubItem(NStringT<60>("Zoom"));
        ASSERT_NE(zoom, nullptr);
        // The three are MinY, MaxY and LY.
        EXPECT_EQ(AttributeCount(*zoom), 3);
        EXPECT_FALSE(zoom->HasAttribute(Key("MaxX")));
        EXPECT_FALSE(zoom->HasAttribute(Key("LX")));
        NZoomState const back = Load(root);
        // Neither 0.1 nor 0.7 is exact in binary, so equality here requires that saving and
        // loading lose no digits.
        EXPECT_EQ(back.MinY, 0.1);
        EXPECT_EQ(back.MaxY, 0.7);
        EXPECT_EQ(back.LY, 1);
        EXPECT_EQ(back.LX, 0);
    }
}
