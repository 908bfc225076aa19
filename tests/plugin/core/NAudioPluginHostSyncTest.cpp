/*
 * Covers the host sync parameters from set-up to storage: their names and ids, the note rate
 * derived from them, the synced length in samples, and saving and loading. The order in use is
 * options and suffix first, then InitParameters, then edits, then Update, which turns the settings
 * into noteFactor; ProcessNoPhase works from that factor and not from the parameters. The simple
 * form folds length and type into one list but ends in the same factor.
 */
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/core/NAudioPluginHostSync.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
class NSyncOwner : public NAudioPlugin
{
public:
    // Calls Clear while the object is still an NSyncOwner, before the base destructor starts.
    ~NSyncOwner() override { Clear(); }
};

// Ratio of an entry of a list with n entries.
double EntryRatio(int entry, int n)
{
    return n > 1 ? double(entry) / double(n - 1) : 0.0;
}

class NAudioPluginHostSyncTest : public NPluginTest
{
};
} // namespace

TEST_F(NAudioPluginHostSyncTest, ParametersCarryTheirNamesKeysAndHelp)
{
    NSyncOwner owner;
    NAudioPluginHostSync sync;
    sync.InitParameters(&owner);
    EXPECT_EQ(Utf8(sync.enabled.name), "Synchronization");
    EXPECT_EQ(Utf8(sync.enabled.id), "sync");
    EXPECT_EQ(Utf8(sync.enabled.shortName), "Sync");
    EXPECT_EQ(Utf8(sync.enabled.helpText),
              "<name>Synchronization panel</name> contains parameters for the to-host synchronization.");
    EXPECT_FALSE(sync.IsEnabled());
    EXPECT_EQ(Utf8(sync.length.id), "synclength__");
    EXPECT_EQ(sync.length.value.count, 15);
    EXPECT_EQ(sync.length.value.defaultIndex, 9);
    // Each entry halves the one before: 128 whole notes at 0, one whole note at 7, a quarter at 9
    // and 1 / 128 at 14.
    EXPECT_EQ(Utf8(sync.length.value.GetEntryText(0)), "128");
    EXPECT_EQ(Utf8(sync.length.value.GetEntryText(9)), "1 / 4");
    EXPECT_EQ(Utf8(sync.length.value.GetEntryText(14)), "1 / 128");
    EXPECT_EQ(Utf8(sync.type.id), "synctype");
    EXPECT_EQ(Utf8(sync.type.value.GetEntryText(2)), "Dotted");
    EXPECT_EQ(Utf8(sync.phase.id), "syncphase");
    EXPECT_EQ(Utf8(sync.count.id), "synccount");
    EXPECT_EQ(sync.count.version, 160900);
    EXPECT_EQ(sync.count.value.minimum, 1);
    EXPECT_EQ(sync.count.value.maximum, 64);
    // Modify is off by default: not in the plug-in's list.
    EXPECT_EQ(owner.FindParameter(sync.modify), -1);
    EXPECT_GE(owner.FindParameter(sync.phase), 0);

    NAudioPluginHostSync second;
    second.keySuffix = "2";
    // Assigned, not or-ed, so the default phase option is dropped; the last check of this test
    // relies on that. The suffix and the options are in place before InitParameters, whose ids and
    // parameter list reflect them.
    second.options = NAudioPluginHostSync::kCount | NAudioPluginHostSync::kModify | NAudioPluginHostSync::kHalfLengthNames;
    second.InitParameters(&owner);
    EXPECT_EQ(Utf8(second.enabled.name), "Synchronization 2");
    EXPECT_EQ(Utf8(second.enabled.id), "sync2");
    EXPECT_EQ(Utf8(second.length.id), "synclength__2");
    // The same entry 9 reads 1 / 4 without kHalfLengthNames; only the shown text is compared here,
    // not the rate.
    EXPECT_EQ(Utf8(second.length.value.GetEntryText(9)), "1 / 8");
    EXPECT_EQ(Utf8(second.length.value.GetEntryText(14)), "1 / 256");
    EXPECT_EQ(Utf8(second.modify.id), "syncmodify2");
    EXPECT_EQ(second.modify.version, 110300);
    EXPECT_EQ(second.count.version, 110300);
    EXPECT_EQ(owner.FindParameter(second.phase), -1) << "Phase only with its option";
}

TEST_F(NAudioPluginHostSyncTest, UpdateDerivesTheNoteRate)
{
    struct Case
    {
        int length;
        int type;
        int count;
        double modify;
        double expected;
    };
    // The factor counts cycles per whole note: 2^length / 128, times the type's factor, divided by
    // count and by modify. Entry 9 gives 512 / 128 = 4; triplets make it 6, a count of 2 makes it
    // 2, and a modify of 1.5 makes it about 2.667.
    Case const cases[] = {
        {9, NAudioPluginHostSyncBase::Straight, 1, 1.0, 4.0},
        {9, NAudioPluginHostSyncBase::Triplets, 1, 1.0, 6.0},
        {9, NAudioPluginHostSyncBase::Dotted, 1, 1.0, 4.0 * 1.3333333333333333},
        {9, NAudioPluginHostSyncBase::Tuplets, 1, 1.0, 5.0},
        {9, NAudioPluginHostSyncBase::Straight, 2, 1.0, 2.0},
        {9, NAudioPluginHostSyncBase::Straight, 1, 1.5, 4.0 / 1.5},
        {0, NAudioPluginHostSyncBase::Straight, 1, 1.0, 1.0 / 128},
        {14, NAudioPluginHostSyncBase::Straight, 1, 1.0, 128.0},
        {7, NAudioPluginHostSyncBase::Dotted, 4, 0.5, 1.3333333333333333 / 4 / 0.5},
    };
    for (Case const& c : cases)
    {
        NAudioPluginHostSync sync;
        sync.options |= NAudioPluginHostSync::kModify;
        sync.InitParameters(nullptr);
        // -1 marks a rate that has not been worked out yet; InitParameters alone does not set it.
        EXPECT_EQ(sync.noteFactor, -1.0);
        sync.length.SetParameterEdited(EntryRatio(c.length, 15));
        sync.type.SetParameterEdited(EntryRatio(c.type, 4));
        *sync.count.value.value = c.count;
        *sync.modify.value.value = c.modify;
        // Count and modify were written straight into their storage, and the new rate is read only
        // after this call.
        sync.Update();
        EXPECT_DOUBLE_EQ(sync.noteFactor, c.expected) << c.length << " " << c.type << " " << c.count << " " << c.modify;
    }
}

TEST_F(NAudioPluginHostSyncTest, SimpleFormHasFourEntriesPerNoteValue)
{
    struct Case
    {
        int entry;
        int count;
        double expected;
    };
    // An entry is 4 * length + variant: 36 is 4 * 9 + 0, a straight quarter, and 59 is 4 * 14 + 3,
    // the shortest note at 1.5 times its rate, 192. Within a group of four the rate rises from
    // entry to entry.
    Case const cases[] = {{36, 1, 4.0}, {37, 1, 5.0}, {38, 1, 4.0 * 1.3333333333333333}, {39, 1, 6.0},
                          {36, 2, 2.0}, {0, 1, 1.0 / 128}, {59, 1, 128.0 * 1.5}};
    for (Case const& c : cases)
    {
        NAudioPluginHostSyncSimple sync;
        sync.InitParameters(nullptr);
        EXPECT_EQ(sync.length.value.defaultIndex, NAudioPluginHostSyncSimple::kDefaultEntry);
        sync.length.SetParameterEdited(EntryRatio(c.entry, NAudioPluginHostSyncSimple::kEntries));
        *sync.count.value.value = c.count;
        sync.Update();
        EXPECT_DOUBLE_EQ(sync.noteFactor, c.expected) << c.entry;
    }
}

// Mends the synced length: a zero or non-finite tempo gives 0 and a length
// beyond the 32-bit range saturates instead of overflowing.
TEST_F(NAudioPluginHostSyncTest, ProcessNoPhaseGivesSamplesAndFallsBackOnBadTempos)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        char const* name;
        bool on;
        int length;
        int count;
        double modify;
        double tempo;
        double rate;
        int expected;
    };
    // The length is rate * 240 / (tempo * noteFactor), as a whole note has four beats. A quarter
    // at 120 bpm gives 48000 * 240 / 480 = 24000, and at 7 bpm 411428.57 is cut to 411428. The
    // longest note at 1 bpm takes 30720 samples per Hz of rate: 69905 Hz gives 2147481600, just
    // under INT_MAX, and one Hz more goes past it.
    Case const cases[] = {
        {"quarter at 120", true, 9, 1, 1.0, 120.0, 48000.0, 24000},
        {"quarter at 120, 44.1 kHz", true, 9, 1, 1.0, 120.0, 44100.0, 22050},
        {"eighth at 90", true, 10, 1, 1.0, 90.0, 48000.0, 16000},
        {"truncates toward zero", true, 9, 1, 1.0, 7.0, 48000.0, 411428},
        {"off", false, 9, 1, 1.0, 120.0, 48000.0, 0},
        {"no tempo", true, 9, 1, 1.0, -1.0, 48000.0, 0},
        {"NaN tempo", true, 9, 1, 1.0, nan, 48000.0, 0},
        {"zero tempo", true, 9, 1, 1.0, 0.0, 48000.0, 0},
        {"infinite tempo", true, 9, 1, 1.0, inf, 48000.0, 0},
        {"128 wholes, count 64, modify 0.5, slow", true, 0, 64, 0.5, 1.0, 192000.0, INT_MAX},
        {"just inside the range", true, 0, 1, 1.0, 1.0, 69905.0, 2147481600},
        {"just beyond the range", true, 0, 1, 1.0, 1.0, 69906.0, INT_MAX},
    };
    for (Case const& c : cases)
    {
        NAudioPluginHostSync sync;
        sync.options |= NAudioPluginHostSync::kModify;
        sync.InitParameters(nullptr);
        sync.enabled.SetParameterEdited(c.on ? 1.0 : 0.0);
        sync.length.SetParameterEdited(EntryRatio(c.length, 15));
        *sync.count.value.value = c.count;
        *sync.modify.value.value = c.modify;
        sync.Update();
        NMIDIState state;
        state.tempo = c.tempo;
        EXPECT_EQ(sync.ProcessNoPhase(state, c.rate), c.expected) << c.name;
    }
    // Sync is on and the tempo is valid, so only the missing Update can explain the 0.
    NAudioPluginHostSync never;
    never.enabled.SetParameterEdited(1.0);
    NMIDIState state;
    state.tempo = 120.0;
    EXPECT_EQ(never.ProcessNoPhase(state, 48000.0), 0) << "before the first Update";
}

TEST_F(NAudioPluginHostSyncTest, StoreWritesOnlyChangedSettingsUnderTheirKeys)
{
    NAudioPluginHostSync sync;
    sync.options |= NAudioPluginHostSync::kModify;
    sync.InitParameters(nullptr);
    // Untouched settings must leave no attribute at all, so an item without a key means the
    // default.
    NXmlItem untouched;
    {
        NXmlStore save(&untouched, NXmlStore::kStoring);
        sync.Store(save);
    }
    for (char const* key : {"Enabled", "Length", "Type", "Phase", "Count", "Modify"})
        EXPECT_EQ(NTestAttributeText(untouched, key), "<none>") << key;

    sync.enabled.SetParameterEdited(1.0);
    sync.length.SetParameterEdited(EntryRatio(3, 15));
    sync.type.SetParameterEdited(EntryRatio(2, 4));
    *sync.count.value.value = 5;
    *sync.modify.value.value = 1.25;
    // The inner block ends the store's life before the item is read back.
    NXmlItem item;
    {
        NXmlStore save(&item, NXmlStore::kStoring);
        sync.Store(save);
    }
    NAudioPluginHostSync loaded;
    loaded.options |= NAudioPluginHostSync::kModify;
    loaded.InitParameters(nullptr);
    {
        // The same Store method loads when kStoring is absent from the flags, so one list of keys
        // serves both directions.
        NXmlStore load(&item, 0);
        loaded.Store(load);
    }
    EXPECT_TRUE(loaded.IsEnabled());
    // The raw entry index must survive the round trip; it was set as the ratio 3 / 14. Update is
    // not called on the loaded object, so its noteFactor is not part of this check.
    EXPECT_EQ(*loaded.length.value.value, 3);
    EXPECT_EQ(*loaded.type.value.value, 2);
    EXPECT_EQ(*loaded.count.value.value, 5);
    EXPECT_DOUBLE_EQ(*loaded.modify.value.value, 1.25);
}
