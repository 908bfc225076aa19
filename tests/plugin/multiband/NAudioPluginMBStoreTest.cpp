/*
 * Saves and loads multiband module settings as XML items and checks what is written, how old or
 * odd documents are read, and how load failures are reported. Save and Load both go through the
 * module's one Store method; the flag given to NXmlStore sets the direction. Tests look at the
 * item through Attributes, Children and Text, or edit it with SetAttribute before loading it.
 * Failures are thrown from inside Store by small test classes and are expected as text in the
 * module's shared loadErrorText.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/plugin/multiband/NMultibandTestSupport.h"

namespace
{
using Type = NAudioPluginMB::NCrossoverType;

class NAudioPluginMBStore : public NPluginTest
{
};

// A band whose state fails to load when asked to.
class NFailingBand : public NTestPassBand
{
public:
    explicit NFailingBand(NPluginCreateParams& params) : NTestPassBand(params) {}
    // Throws only while loading, so the same object can first save a good document. Otherwise it
    // goes straight to the core's Store.
    void Store(NXmlStore& store) override
    {
        if (store.IsLoading() && failLoad)
            throw NException(NStringT<60>(), NStringT<60>("Band state is damaged."), 1);
        NAudioPlugin::Store(store);
    }
    bool failLoad = false;
};

// Returned as a set, so comparisons ignore the order in which attributes were written.
std::set<std::string> Attributes(NXmlItem const& item)
{
    std::set<std::string> names;
    for (NAttribute const* a = item.attributes.first; a != nullptr; a = a->next)
        names.insert(Narrow(a->name.GetString()));
    return names;
}

std::set<std::string> Children(NXmlItem const& item)
{
    std::set<std::string> names;
    for (NXmlItem const* c = item.children.first; c != nullptr; c = c->next)
        names.insert(Narrow(c->name));
    return names;
}

// A missing attribute reads as "<absent>", which keeps it apart from one stored with empty text.
std::string Text(NXmlItem& item, char const* key)
{
    return Narrow(item.GetAttribute(NStringAndHashT<24>(NStringT<60>(key)), NStringT<60>("<absent>")));
}

void Save(NAudioPluginMB& mb, NXmlItem& item)
{
    NXmlStore store(&item, NXmlStore::kStoring);
    mb.Store(store);
}

// Loading can also change the item: an outdated type name is replaced by its current one, so an
// item is not necessarily the same after this call.
void Load(NAudioPluginMB& mb, NXmlItem& item)
{
    NXmlStore store(&item, 0);
    mb.Store(store);
}

void SetAttribute(NXmlItem& item, char const* key, NVariant const& v)
{
    item.SetAttribute(NStringAndHashT<24>(NStringT<60>(key)), v);
}

// Serialises the whole item tree to its binary form, so that two modules can be compared without
// naming single settings. The result is a copy and outlives the stream.
std::vector<unsigned char> Bytes(NAudioPluginMB& mb)
{
    NXmlItem item;
    item.name = NStringT<60>("settings");
    Save(mb, item);
    NMemoryStream stream;
    item.SaveNBX(stream, 0);
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetSize());
}
} // namespace

TEST_F(NAudioPluginMBStore, FreshModuleWritesOnlyWhatDiffers)
{
    auto mb = MakeMB();
    NXmlItem item;
    Save(*mb, item);
    // What the plug-in core writes on its own.
    NXmlItem core;
    // The qualified call below skips the module's override and collects only what the core stores.
    // Adding these names to the expected ones keeps the test valid when the core's own set
    // changes.
    NXmlStore coreStore(&core, NXmlStore::kStoring);
    mb->NAudioPlugin::Store(coreStore);

    // Three bands have two limits between them, hence Limit0 and Limit1 and no third.
    std::set<std::string> expected = {"CrossoverMode", "CrossoverType", "Link",
                                      "BandCount",     "Limit0",        "Limit1",
                                      "DryWetAffectsInputGain", "MBDryWetAffectsOutputGain"};
    for (std::string const& a : Attributes(core))
        expected.insert(a);
    EXPECT_EQ(Attributes(item), expected);
    std::set<std::string> children = {"CrossoverAnalyzer2", "band0", "band1", "band2"};
    for (std::string const& c : Children(core))
        children.insert(c);
    EXPECT_EQ(Children(item), children);
    EXPECT_EQ(Text(item, "CrossoverMode"), "24dB/oct");
    EXPECT_EQ(Text(item, "CrossoverType"), "Analog");
    EXPECT_EQ(Text(item, "Link"), "0");
    EXPECT_EQ(Text(item, "BandCount"), "3");
    EXPECT_EQ(Text(item, "DryWetAffectsInputGain"), "1");
    EXPECT_EQ(Text(item, "MBDryWetAffectsOutputGain"), "1");
    EXPECT_NEAR(std::stod(Text(item, "Limit1")), std::log10(2000.0), 1e-9);

    // Two bands: one limit and two band items, whatever the other bands hold.
    mb->bandCount = 2;
    *mb->bandGains[4]->value.value = 3.0;
    // Band 4 is outside the two bands in use, so its gain of 3 dB must not be written although it
    // differs from the default.
    NXmlItem two;
    Save(*mb, two);
    EXPECT_EQ(Attributes(two).count("Limit1"), 0u);
    EXPECT_EQ(Attributes(two).count("Gain4"), 0u);
    EXPECT_EQ(Children(two).count("band2"), 0u);
    EXPECT_EQ(Children(two).count("band1"), 1u);
}

TEST_F(NAudioPluginMBStore, LegacyAndOddTypeNames)
{
    struct Row
    {
        char const* name;
        std::vector<std::pair<char const*, int>> flags;
        char const* typeText; // null: no "CrossoverType"
        int type;
    };
    // Without a type text the old flags decide, and their order matters: the disabled flag wins
    // over the level flag, and the fixed-Q flag turns linear phase into Hybrid. With a text, case
    // is ignored, and an empty or unknown name falls back to Analog.
    std::vector<Row> const rows = {
        {"disabled flag", {{"CrossoverDisabled", 1}, {"CrossoverLevel", 1}}, nullptr, Type::Parallel},
        {"fixed-Q linear phase", {{"LinearPhaseCrossover", 1}, {"LinearPhaseCrossoverFixedQ", 1}}, nullptr, Type::Hybrid},
        {"linear phase", {{"LinearPhaseCrossover", 1}}, nullptr, Type::LinearPhase},
        {"level flag", {{"CrossoverLevel", 1}}, nullptr, Type::Level},
        {"no flags", {}, nullptr, Type::Analog},
        {"old disabled name", {}, "Disabled", Type::Parallel},
        {"lower case", {}, "hybrid", Type::Hybrid},
        {"reserved any case", {}, "reserved 2", 11},
        {"empty", {}, "", Type::Analog},
        {"unknown", {}, "Wobbly", Type::Analog},
    };
    for (Row const& row : rows)
    {
        auto mb = MakeMB();
        *mb->crossoverType.value.value = Type::Serial;
        // The module starts at Serial, which no row expects, so a load that left the type alone
        // would fail in every row.
        NXmlItem item;
        for (auto const& f : row.flags)
            SetAttribute(item, f.first, NVariant(int8_t(f.second)));
        if (row.typeText != nullptr)
            SetAttribute(item, "CrossoverType", NVariant(NStringT<60>(row.typeText)));
        // A band item makes this a multiband document; settings without one can be taken for those
        // of a single-band module, as SingleBandDocumentLoadsIntoTheFirstBand shows.
        item.GetSubItem(NStringT<60>("band0"));
        Load(*mb, item);
        EXPECT_EQ(mb->crossoverType.GetIndex(), row.type) << row.name;
        if (row.typeText != nullptr && std::string(row.typeText) == "Disabled")
        {
            // The load has written the current name back into the item in place of the old one.
            EXPECT_EQ(Text(item, "CrossoverType"), "Parallel");
        }
    }
    auto mb = MakeMB();
    NXmlItem item;
    SetAttribute(item, "CrossoverMode", NVariant(NStringT<60>("")));
    Load(*mb, item);
    EXPECT_EQ(mb->analogMode.GetIndex(), int(NCrossoverGeneralizedType::k24dBOct));
    // Overwrites the empty text in the same item; the upper-case spelling must still be
    // recognised.
    SetAttribute(item, "CrossoverMode", NVariant(NStringT<60>("48DB/OCT")));
    Load(*mb, item);
    EXPECT_EQ(mb->analogMode.GetIndex(), int(NCrossoverGeneralizedType::k48dBOct));
}

TEST_F(NAudioPluginMBStore, BandCountIsLimitedAndSwitchesTakeTheirAbsentValues)
{
    // The stored count is clamped to 1..6, the six bands the module owns: 9 becomes 6, 0 and -3
    // become 1, and 4 stays.
    for (auto [stored, want] : {std::pair<int, int>{9, 6}, {0, 1}, {-3, 1}, {4, 4}})
    {
        auto mb = MakeMB();
        NXmlItem item;
        SetAttribute(item, "BandCount", NVariant(int32_t(stored)));
        item.GetSubItem(NStringT<60>("band0"));
        Load(*mb, item);
        EXPECT_EQ(mb->bandCount, want) << stored;
        // An absent switch does not simply take the fresh module's value. A fresh module stores 1
        // for this one and the next, yet a document without them loads as 0, while the two
        // switches after them load as 1.
        EXPECT_EQ(mb->dryWetAffectsInputGain, 0);
        EXPECT_EQ(mb->mbDryWetAffectsOutputGain, 0);
        EXPECT_EQ(mb->dryWetAffectsInputPan, 1);
        EXPECT_EQ(mb->filterSideChain, 1);
    }
}

// A single-band module's settings load into band 0.
TEST_F(NAudioPluginMBStore, SingleBandDocumentLoadsIntoTheFirstBand)
{
    NPluginCreateParams params;
    NTestGainBand single(params);
    single.InitializePlugin();
    *single.gain.value.value = 3.0;
    NXmlItem item;
    NXmlStore save(&item, NXmlStore::kStoring);
    // Stores only the core's part, which gives a document with no band items and no band count.
    single.NAudioPlugin::Store(save);

    auto mb = MakeMB<NTestGainBand>();
    Load(*mb, item);
    EXPECT_EQ(mb->bandCount, 1);
    EXPECT_DOUBLE_EQ(mb->Band(0).gain.GetEdited(), 3.0);
    // The other bands keep their default gain of 1; the single band's value goes to band 0 alone.
    EXPECT_DOUBLE_EQ(mb->Band(1).gain.GetEdited(), 1.0);
}

TEST_F(NAudioPluginMBStore, RoundTripIsByteIdentical)
{
    auto mb = MakeMB<NTestGainBand>();
    // Four bands are needed for the settings that follow: gain 3 and limit 2 belong to the last
    // band and the last limit and would not be stored with fewer.
    mb->bandCount = 4;
    *mb->crossoverType.value.value = Type::Panorama;
    *mb->analogMode.value.value = NCrossoverGeneralizedType::k96dBOct;
    *mb->bandGains[3]->value.value = -4.5;
    *mb->bandPans[1]->value.value = 0.25;
    *mb->bandMutes[2]->state = true;
    *mb->bandLimits[2]->value.value = 3.5;
    *mb->dryWet.value.value = 0.6;
    *mb->levelSlope.value.value = 0.8;
    *mb->Band(2).gain.value.value = 2.5;
    mb->linkBands = 1;
    mb->wetPinned0 = 1;
    mb->filterSideChain = 0;
    std::vector<unsigned char> const first = Bytes(*mb);

    auto copy = MakeMB<NTestGainBand>();
    NXmlItem item;
    NMemoryStream in;
    in.Write(first.data(), (long long)first.size());
    // Writing leaves the position at the end, so the stream is rewound before the item is read
    // from it.
    in.Seek(0, NStream::FromBeginning);
    item.Load(in);
    Load(*copy, item);
    // Equal bytes alone would not reveal a setting that is never written, as both sides would lack
    // it. These two checks read the loaded values directly.
    EXPECT_EQ(copy->bandCount, 4);
    EXPECT_DOUBLE_EQ(copy->Band(2).gain.GetEdited(), 2.5);
    EXPECT_EQ(Bytes(*copy), first);
}

// A band or master whose state fails to load no longer goes unnoticed: the message reaches the
// load errors, and the core's own state still loads.
TEST_F(NAudioPluginMBStore, FailedBandOrMasterLoadIsReported)
{
    for (bool master : {false, true})
    {
        NPluginCreateParams params;
        NTestMB<NFailingBand> mb(params);
        // The master has to be in place before InitializePlugin, so that it is set up along with
        // the bands.
        if (master)
            mb.masterPlugin = std::make_unique<NFailingBand>(params);
        mb.InitializePlugin();
        NXmlItem item;
        Save(mb, item);
        // Added after saving, so the document differs from the module in this one core setting. A
        // bypassed module afterwards proves that the core's state was loaded in spite of the
        // failure.
        SetAttribute(item, "Bypass", NVariant(int8_t(1)));
        if (master)
            static_cast<NFailingBand&>(*mb.masterPlugin).failLoad = true;
        else
            mb.Band(1).failLoad = true;
        Load(mb, item);
        EXPECT_NE(Narrow(mb.shared->loadErrorText).find("Band state is damaged."), std::string::npos) << master;
        EXPECT_TRUE(mb.IsBypassed()) << master;
    }
}

// The module's own part of the state failing to load is reported the same way.
TEST_F(NAudioPluginMBStore, FailedOwnStateLoadIsReported)
{
    class NFailingOwnState : public NTestMB<NTestPassBand>
    {
    public:
        using NTestMB<NTestPassBand>::NTestMB;
        // Throws only when loading, so the Save below still works and the failure comes from the
        // module's own part, not from a band.
        void StoreGUISettings(NXmlStore& store) override
        {
            if (store.IsLoading())
                throw NException(NStringT<60>(), NStringT<60>("Editor state is damaged."), 1);
        }
    };
    NPluginCreateParams params;
    NFailingOwnState mb(params);
    mb.InitializePlugin();
    NXmlItem item;
    Save(mb, item);
    // The exception must end inside the module's Store and reach the caller only as text.
    EXPECT_NO_THROW(Load(mb, item));
    EXPECT_EQ(Narrow(mb.shared->loadErrorText), "Editor state is damaged.");
}

// Inside a tree the module keeps what other modules noted while loading.
TEST_F(NAudioPluginMBStore, NestedModuleKeepsEarlierLoadErrors)
{
    auto mb = MakeMB();
    NPluginCreateParams params;
    NTestPassBand root(params);
    // With a parent set the module is no longer the root of its tree, so its load must not clear
    // the error text that the tree shares.
    NTestSetParent(*mb, &root);
    mb->shared->loadErrorText = NStringT<60>("Earlier problem");
    NXmlItem item;
    item.GetSubItem(NStringT<60>("band0"));
    Load(*mb, item);
    EXPECT_EQ(Narrow(mb->shared->loadErrorText), "Earlier problem");
    // Without a parent the module is the root again, and its next load starts by clearing the
    // text. Detaching also matters for clean-up: root is declared after mb and so destroyed first,
    // and mb must not keep a pointer to it.
    NTestSetParent(*mb, nullptr);
    Load(*mb, item);
    EXPECT_EQ(Narrow(mb->shared->loadErrorText), "");
}
