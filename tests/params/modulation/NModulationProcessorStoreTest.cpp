/*
 * Sends the settings of a modulation processor through XML and checks what is written, what
 * loading restores and how it treats documents with gaps or bad values. Saving leaves out settings
 * at their defaults, and loading resets what the document does not mention, so the two sets of
 * defaults have to agree. The processor's own settings are attributes of the top item, while rows
 * are child items R0, R1 and so on, with one numbered attribute per slot, such as src0 or op1.
 * Sources are stored by name and resolved through the manager, so an index need not mean the same
 * source in another setup.
 */
#include <gtest/gtest.h>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "tests/params/modulation/NModulationTestSupport.h"

namespace
{

// One Store method serves both directions, so a setting added to it is saved and loaded in the
// same place; the flag passed here picks writing.
void Save(NModulationProcessor& p, NXmlItem& item)
{
    NXmlStore store(&item, NXmlStore::kStoring);
    p.Store(store);
}

void Load(NModulationProcessor& p, NXmlItem& item)
{
    NXmlStore store(&item, 0);
    p.Store(store);
}

void Set(NXmlItem& item, char const* key, NVariant const& v)
{
    item.SetAttribute(NStringAndHashT<24>(NStringT<60>(key)), v);
}

TEST(NModulationProcessorStore, ConstructedStateSavesNothing)
{
    NModulationFixture f;
    NXmlItem item;
    Save(f.P(), item);
    // A new processor is all defaults, so neither an attribute nor a row item may appear. A
    // default that differs between constructor and Store would show up here.
    EXPECT_EQ(item.attributes.first, nullptr);
    EXPECT_EQ(item.children.first, nullptr);
}

TEST(NModulationProcessorStore, SettingsRoundTrip)
{
    NModulationFixture f;
    // Each pair is a source index and an amount: slot 0 takes source 1 at -0.5, slot 1 takes
    // source 2 at 0.25.
    f.Row(0, {{1, -0.5}, {2, 0.25}});
    f.Row(1, {{0, 1.0}});
    // Only slot 1 gets an operation other than the default, so op1 is written and op0 is not.
    f.Slot(0, 1).op = NModulationProcessorOp::kMax;
    f.Slot(0, 1).invert = true;
    f.P().data->UpAndDown[1] = true;
    f.P().circular = true;
    f.P().enabled = false;
    f.P().domain = NModulationProcessorDomain::kLinearFrequency;
    *f.P().data->Depth.value.value = -0.3;
    *f.P().data->AnalogDrift.value.value = 0.2;
    NXmlItem item;
    Save(f.P(), item);
    EXPECT_EQ(NTestAttribute(item, "Enabled"), "0");
    EXPECT_EQ(NTestAttribute(item, "Domain"), "Linear frequency");
    EXPECT_EQ(NTestAttribute(item, "Count"), "2");
    NXmlItem* r0 = item.GetExistingSubItem(NStringT<60>("R0"));
    ASSERT_NE(r0, nullptr);
    EXPECT_EQ(NTestAttribute(*r0, "src0"), "LFO 1");
    EXPECT_EQ(NTestAttribute(*r0, "op1"), "Max");
    EXPECT_EQ(NTestAttribute(*r0, "op0"), "<none>");
    EXPECT_EQ(NTestAttribute(*item.GetExistingSubItem(NStringT<60>("R1")), "x0"), "<none>") << "amount 1 is the default";

    // Loads into a second, untouched fixture, so the values checked below can come only from the
    // document.
    NModulationFixture g;
    Load(g.P(), item);
    EXPECT_FALSE(g.P().enabled);
    EXPECT_TRUE(g.P().circular);
    EXPECT_EQ(g.P().domain, 1);
    EXPECT_EQ(g.P().GetRowCount(), 2);
    EXPECT_EQ(g.P().GetItemCount(0), 2);
    EXPECT_EQ(g.P().GetItemCount(1), 1);
    EXPECT_EQ(g.Slot(0, 0).source, 1);
    EXPECT_DOUBLE_EQ(g.Slot(0, 0).amount.GetEdited(), -0.5) << "slot 1 keeps its bipolar range";
    // Reads the processing value where the line above reads the edited one: loading has to set
    // both, or the sound would lag behind what is displayed.
    EXPECT_DOUBLE_EQ(g.Slot(0, 1).amount.GetProcessing(), 0.25);
    EXPECT_EQ(g.Slot(0, 1).op, NModulationProcessorOp::kMax);
    EXPECT_TRUE(g.Slot(0, 1).invert);
    EXPECT_TRUE(g.P().data->UpAndDown[1]);
    EXPECT_DOUBLE_EQ(g.P().data->Depth.GetProcessing(), -0.3);
    EXPECT_DOUBLE_EQ(g.P().data->AnalogDrift.GetEdited(), 0.2);
    NXmlItem again;
    Save(g.P(), again);
    EXPECT_EQ(NTestAttribute(again, "Count"), "2");
    // Compares the stored texts of the amount, so writing and reading -0.5 must not change its
    // written form.
    EXPECT_EQ(NTestAttribute(*again.GetExistingSubItem(NStringT<60>("R0")), "x0"), NTestAttribute(*r0, "x0"));
}

TEST(NModulationProcessorStore, LoadingFillsTheDefaults)
{
    NModulationFixture f;
    // Puts settings in place first, so that the checks show an empty document clears them and does
    // not merely leave a new processor alone.
    f.Row(2, {{1, 0.5}, {1, 0.5}});
    f.P().circular = true;
    NXmlItem empty;
    Load(f.P(), empty);
    EXPECT_TRUE(f.P().enabled);
    EXPECT_FALSE(f.P().circular);
    EXPECT_EQ(f.P().domain, 0);
    EXPECT_EQ(f.P().GetRowCount(), 0);
    // Looks at all 16 slots, including those outside the row and item counts: -1 means no source,
    // and the amount goes back to 1.
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(f.Slot(r, i).source, -1);
            EXPECT_EQ(f.Slot(r, i).amount.GetEdited(), 1.0);
        }

    // Names: "add" is Add, "Plus" is Mul; the source fallback and the
    // unknown-name default; row 1 is read from an empty item made by the lookup.
    NXmlItem item;
    // Two rows are announced but only R0 is created below. Loading looks up R1 with a call that
    // creates it, so reading can add items to the document.
    Set(item, "Count", NVariant(int32_t(2)));
    Set(item, "Domain", NVariant("Sideways"));
    NXmlItem* r0 = item.GetSubItem(NStringT<60>("R0"));
    Set(*r0, "Count", NVariant(int32_t(3)));
    Set(*r0, "src0", NVariant("Note velocity"));
    // The manager reports -1 for an unknown name, but a slot within the count turns that into
    // source 0. Slot 2 has no src2 at all and ends the same way.
    Set(*r0, "src1", NVariant("Nothing"));
    Set(*r0, "op1", NVariant("add"));
    // "Plus" is not a known operation name and falls back to Mul, while "add" is matched without
    // regard to case.
    Set(*r0, "op2", NVariant("Plus"));
    Load(f.P(), item);
    EXPECT_EQ(f.P().domain, 0);
    EXPECT_EQ(f.Slot(0, 0).source, 2);
    EXPECT_EQ(f.Slot(0, 1).source, 0);
    EXPECT_EQ(f.Slot(0, 2).source, 0) << "a missing name loads as Env 1";
    EXPECT_EQ(f.Slot(0, 1).op, NModulationProcessorOp::kAdd);
    EXPECT_EQ(f.Slot(0, 2).op, NModulationProcessorOp::kMul);
    EXPECT_EQ(f.P().GetItemCount(1), 0);
    EXPECT_FALSE(f.P().data->UpAndDown[1]);
    EXPECT_NE(item.GetExistingSubItem(NStringT<60>("R1")), nullptr);
}

// Regression: row and slot counts above 4 from a document indexed past the
// four rows and slots. They are limited to 0..4 on load.
TEST(NModulationProcessorStore, CountsFromDocumentsAreLimited)
{
    struct Case
    {
        int rows;
        int items;
        int expectedRows;
        int expectedItems;
    };
    // Values above 4 become 4 and negative ones 0; 2147483647 is the largest 32-bit integer, which
    // would overflow if anything were added before limiting. Rows and items are limited
    // separately, so {2, -1} keeps two rows without slots.
    for (Case c : {Case{9, 50, 4, 4}, Case{-3, 2, 0, 0}, Case{2, -1, 2, 0}, Case{2147483647, 2147483647, 4, 4}})
    {
        NModulationFixture f;
        NXmlItem item;
        Set(item, "Count", NVariant(int32_t(c.rows)));
        for (int r = 0; r < 4; ++r)
            Set(*item.GetSubItem(NStringT<60>("R") << NStringT<60>(std::to_string(r).c_str())), "Count",
                NVariant(int32_t(c.items)));
        Load(f.P(), item);
        EXPECT_EQ(f.P().GetRowCount(), c.expectedRows);
        for (int r = 0; r < c.expectedRows; ++r)
            EXPECT_EQ(f.P().GetItemCount(r), c.expectedItems);
        std::vector<float> out(8);
        // Nothing is compared here. The call runs the audio path over the loaded counts, which
        // must stay inside the four rows and slots.
        f.P().GenerateModulationValues(&f.voice, out.data(), 8);
    }
}

TEST(NModulationProcessorStore, SlotCurvesFollowTheirItems)
{
    NModulationFixture f;
    f.Row(0, {{0, 1.0}});
    // Creates the curve without switching it on, so its presence and its enabled flag are tested
    // apart.
    f.Slot(0, 0).CreateTransformation();
    NXmlItem item;
    Save(f.P(), item);
    NXmlItem* curve = item.GetExistingSubItem(NStringT<60>("R0"))->GetExistingSubItem(NStringT<60>("Transformation0"));
    ASSERT_NE(curve, nullptr) << "a disabled curve is still saved";
    EXPECT_EQ(NTestAttribute(*curve, "Enabled"), "<none>");
    NModulationFixture g;
    Load(g.P(), item);
    EXPECT_NE(g.Slot(0, 0).transformation, nullptr);
    EXPECT_FALSE(g.Slot(0, 0).transformationEnabled);
    // Removes the curve from the document and loads into the same g, which still has one from the
    // first load. The slot has to drop it; keeping it would mix two documents.
    item.GetExistingSubItem(NStringT<60>("R0"))->GetExistingSubItem(NStringT<60>("Transformation0"))->Delete();
    Load(g.P(), item);
    EXPECT_EQ(g.Slot(0, 0).transformation, nullptr);
}

} // namespace
