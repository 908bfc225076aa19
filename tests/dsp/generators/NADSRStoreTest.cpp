/*
 * Checks that an envelope's settings survive being written to XML items and read back. One Store
 * method serves both directions, and the mode given to the NXmlStore picks which, so Save and Load
 * differ in that argument alone. Values at their defaults are not written as attributes, which
 * makes an absent attribute mean the default on loading. The later tests cover what loading
 * resets, what it leaves alone, and how a preset load behaves when the lock is refused.
 */
#include <gtest/gtest.h>

#include "base/core/NException.h"
#include "base/core/NSynchronizer.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/generators/NADSR.h"

namespace
{

void Save(NADSR& a, NXmlItem& item)
{
    NXmlStore store(&item, NXmlStore::kStoring);
    a.Store(store);
}

void Load(NADSR& a, NXmlItem& item)
{
    NXmlStore store(&item, 0);
    a.Store(store);
}

// Puts an attribute in without a save, so a test can load text in a spelling of its own choosing.
void Set(NXmlItem& item, char const* key, NVariant const& v)
{
    item.SetAttribute(NStringAndHashT<24>(NStringT<60>(key)), v);
}

TEST(NADSRStore, DefaultsWriteNothing)
{
    NADSR a;
    a.SampleRate = 48000.0;
    NXmlItem item;
    Save(a, item);
    EXPECT_EQ(item.attributes.first, nullptr);
    // The only possible child is the oscillator's own (kept only when it wrote something).
    if (item.children.first != nullptr)
    {
        // "TremoloShape" has 12 characters; the lookup below then confirms the name itself.
        EXPECT_EQ(item.children.first->name.GetLength(), 12);
        EXPECT_EQ(item.children.first->next, nullptr);
        EXPECT_NE(item.GetExistingSubItem(NStringT<60>("TremoloShape")), nullptr);
    }
}

TEST(NADSRStore, RoundTripAndLoadDefaults)
{
    NADSR a;
    a.SampleRate = 48000.0;
    a.Settings.Attack = 0.2;
    a.Settings.Hold = 0.1;
    a.Settings.Sustain = 0.25;
    a.Settings.TremoloRate = 1.5;
    a.ImmediateRelease = false;
    a.TremoloBySustain = true;
    a.TempoSync = 16;
    a.ADSRTempoSync = 3;
    NXmlItem item;
    Save(a, item);
    NADSR b;
    b.SampleRate = 48000.0;
    Load(b, item);
    EXPECT_EQ(b.Settings.Attack, 0.2);
    EXPECT_EQ(b.Settings.Hold, 0.1);
    EXPECT_EQ(b.Processing.Sustain, 0.25) << "settings reach processing";
    EXPECT_EQ(b.Settings.TremoloRate, 1.5);
    EXPECT_FALSE(b.ImmediateRelease);
    EXPECT_TRUE(b.TremoloBySustain);
    EXPECT_EQ(b.TempoSync, 16);
    EXPECT_EQ(b.ADSRTempoSync, 3);

    NXmlItem empty;
    // b still holds the values loaded above, so this shows that an absent attribute resets its
    // setting instead of leaving it as it was.
    Load(b, empty);
    NADSR::ParameterSet const d;
    for (int i = 0; i < NADSR::ParameterSet::kFieldCount; ++i)
        EXPECT_EQ(b.Settings.Field(i), d.Field(i)) << i;
    EXPECT_TRUE(b.ImmediateRelease) << "absent means set";
    EXPECT_EQ(b.TempoSync, 0);
}

TEST(NADSRStore, SyncNamesLoadCaseInsensitively)
{
    struct Case
    {
        char const* text;
        int index;
    };
    // Letter case does not matter for "1/4 T", and "Dotted" ends at 0 just as "off" does.
    for (Case c : {Case{"1/4 t", 16}, Case{"1/4 T", 16}, Case{"Dotted", 0}, Case{"", 0}, Case{"off", 0}, Case{"32", 1}})
    {
        NADSR a;
        NXmlItem item;
        Set(item, "TempoSync", NVariant(c.text));
        Load(a, item);
        EXPECT_EQ(a.TempoSync, c.index) << c.text;
    }
}

TEST(NADSRStore, CustomShapeKeepsTheStageGroup)
{
    NADSR a;
    a.CustomShape = true;
    a.Settings.Delay = 0.3;
    NXmlItem item;
    Save(a, item);
    EXPECT_FALSE(item.HasAttribute(NStringAndHashT<24>(NStringT<60>("Delay"))));
    EXPECT_NE(item.GetExistingSubItem(NStringT<60>("EnvelopeAttack")), nullptr);
    NADSR b;
    // Differs from the saved envelope's 0.3, so the check below can tell an untouched value from a
    // loaded one.
    b.Settings.Delay = 0.7;
    // Changes the drawn release first, so that the two points found after loading must come from
    // the item.
    b.EnvelopeRelease.AddEnvelopePoints(0.2, 0.2);
    Load(b, item);
    EXPECT_TRUE(b.CustomShape);
    EXPECT_EQ(b.Settings.Delay, 0.7) << "the stage group is not read";
    EXPECT_EQ(b.EnvelopeRelease.GetCount(), 2);
    EXPECT_EQ(b.EnvelopeRelease.Point(0).y, 1.0);

    NADSR c;
    c.EnvelopeRelease.AddEnvelopePoints(0.2, 0.2);
    NXmlItem plain;
    Load(c, plain);
    EXPECT_EQ(c.EnvelopeRelease.Point(0).y, 1.0) << "loading without CustomShape resets the drawn envelopes";
    EXPECT_EQ(c.EnvelopeAttack.GetCount(), 3);
}

// Regression: a preset load reported success when it failed. The envelope
// keeps its previous settings and the failure reaches the caller.
TEST(NADSRStore, FailedPresetLoadIsReportedAndUndone)
{
    class Refusing : public NSynchronizer
    {
    public:
        // A refused Enter is what makes LoadPreset throw here.
        bool Enter(bool, int, bool) override { return false; }
        void Exit(int) override {}
    } refusing;
    NADSR a;
    a.SampleRate = 48000.0;
    a.Settings.Attack = 0.2;
    NXmlItem preset;
    Set(preset, "Attack", NVariant(0.9));
    Set(preset, "Sustain", NVariant(0.1));
    a.Synchronizer = &refusing;
    EXPECT_THROW(a.LoadPreset(preset, nullptr), NException);
    // 0.2 is neither the preset's 0.9 nor the default, which rules out both a partial load and a
    // plain reset.
    EXPECT_EQ(a.Settings.Attack, 0.2);
    EXPECT_EQ(a.Settings.Sustain, 0.5);
    // With no synchronizer the same preset loads, so the failure above came from the refused lock
    // and not from the item.
    a.Synchronizer = nullptr;
    a.LoadPreset(preset, nullptr);
    EXPECT_EQ(a.Settings.Attack, 0.9);
}

} // namespace
