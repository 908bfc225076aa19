/*
 * Checks which module kinds a modular grid offers, how they are looked up, and what their
 * factories make. Most tests build an initialized rack with MakeRack, find a record in Descriptors
 * or through GetPluginDescriptorByID, and then inspect it or call its Factory. The registrations
 * behind those records are shared by the grids, and a grid takes them over when it is built. A
 * change to the registrations must therefore come before the construction of the grid meant to see
 * it.
 */
#include <string>
#include <typeinfo>

#include "base/core/NException.h"
#include "tests/plugin/modular/NModularTestSupport.h"

namespace
{
class NModuleRegistryTest : public NPluginTest
{
};

// The input bus count is set before InitializePlugin because the names of the input sources follow
// from it: 1 bus gives one name, 2 give two.
std::unique_ptr<NRackPlugin> MakeRack(int inputs = 2)
{
    NPluginCreateParams params;
    auto rack = std::make_unique<NRackPlugin>(params, 6);
    rack->inputBusCount = inputs;
    rack->InitializePlugin();
    return rack;
}

TEST_F(NModuleRegistryTest, HoldsTheTwentyNineKindsInOrder)
{
    struct Row
    {
        char const* name;
        char const* id;
        char const* fullName;
        char const* category;
        int inputs;
        int outputs;
    };
    // Row i is compared with Descriptors[i], so moving a kind fails the test just as changing it
    // does. Cross is the one row whose ID differs from its name, and VolPan has a full name unlike
    // both. Negative counts are compared as stored.
    Row const expected[] = {
        {"Limiter", "Limiter", "Limiter", "Dynamics", 1, 1},
        {"LimiterEx", "LimiterEx", "LimiterEx", "Dynamics", 1, 1},
        {"LimiterMB", "LimiterMB", "LimiterMB", "Dynamics", 2, 1},
        {"BandPass", "BandPass", "BandPass", "EQ & filters", 1, 1},
        {"Comb", "Comb", "Comb", "EQ & filters", 1, 1},
        {"CombMB", "CombMB", "CombMB", "EQ & filters", 2, 1},
        {"Wobbler", "Wobbler", "Wobbler", "EQ & filters", 2, 1},
        {"WobblerEx", "WobblerEx", "WobblerEx", "EQ & filters", 2, 1},
        {"Chorus", "Chorus", "Chorus", "Modulation", 1, 1},
        {"ChorusMB", "ChorusMB", "ChorusMB", "Modulation", 2, 1},
        {"Flanger", "Flanger", "Flanger", "Modulation", 1, 1},
        {"FlangerMB", "FlangerMB", "FlangerMB", "Modulation", 2, 1},
        {"Phaser", "Phaser", "Phaser", "Modulation", 1, 1},
        {"PhaserMB", "PhaserMB", "PhaserMB", "Modulation", 2, 1},
        {"Rotary", "Rotary", "Rotary", "Modulation", 1, 1},
        {"Delay", "Delay", "Delay", "Reverb & delay", 1, 1},
        {"DelayMB", "DelayMB", "DelayMB", "Reverb & delay", 2, 1},
        {"Cross", "Crossover", "Crossover", "Building blocks", 1, -2},
        {"Feedback", "Feedback", "Feedback", "Building blocks", 1, 1},
        {"Mixer", "Mixer", "Mixer", "Building blocks", -1, 1},
        {"Ratio", "Ratio", "Ratio", "Building blocks", 2, 1},
        {"RatioMB", "RatioMB", "RatioMB", "Building blocks", 2, 1},
        {"RatioMulti", "RatioMulti", "RatioMulti", "Building blocks", -1, 1},
        {"Modular", "Modular", "Modular", "Modular", 2, 1},
        {"Modular16", "Modular16", "Modular16", "Modular", 2, 1},
        {"Modular32", "Modular32", "Modular32", "Modular", 2, 1},
        {"ModularEx", "ModularEx", "ModularEx", "Modular", 2, 1},
        {"AGC", "AGC", "AGC", "Utility", 2, 1},
        {"VolPan", "VolPan", "Volume & Panorama", "Utility", 1, 1},
    };
    auto rack = MakeRack();
    // A different size stops the test here, before the loop indexes 29 records.
    ASSERT_EQ(rack->Descriptors.size(), 29u);
    for (size_t i = 0; i < 29; ++i)
    {
        NPluginDescriptor const& d = *rack->Descriptors[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(NTestText(d.Name), expected[i].name);
        EXPECT_EQ(NTestText(d.ID), expected[i].id);
        EXPECT_EQ(NTestText(d.FullName), expected[i].fullName);
        EXPECT_EQ(NTestText(d.Category), expected[i].category);
        EXPECT_EQ(d.DefaultInputCount, expected[i].inputs);
        EXPECT_EQ(d.DefaultOutputCount, expected[i].outputs);
        EXPECT_FALSE(d.DefaultMIDIInput);
        // Compares addresses, so an earlier record that answered to the same ID would fail even
        // with equal contents.
        EXPECT_EQ(rack->GetPluginDescriptorByID(d.ID), &d);
    }
    // "Cross" is found by its name, as its ID is "Crossover". The number is appended to the full
    // name and starts at 1, since the rack holds no modules yet.
    EXPECT_EQ(NTestText(rack->GetUniqueSubPluginFullName(rack->GetPluginDescriptorByID("Cross")->FullName)),
              "Crossover 1");
    EXPECT_EQ(NTestText(rack->GetUniqueSubPluginFullName(rack->GetPluginDescriptorByID("VolPan")->FullName)),
              "Volume & Panorama 1");
}

TEST_F(NModuleRegistryTest, LookupRules)
{
    NPluginCreateParams params;
    NAudioPluginModularBase registry(params);
    // Adds a record and returns a plain pointer for comparison, while the registry keeps
    // ownership. The pointer survives later calls because a growing vector moves its smart
    // pointers, not the records.
    auto add = [&](char const* name, char const* id, char const* full) {
        registry.Descriptors.push_back(std::make_unique<NPluginDescriptor>(
            NStringT<60>(name), NStringT<60>(id), NStringT<60>(full), NStringT<60>(), NTestGainFactory, 1, 1, false));
        return registry.Descriptors.back().get();
    };
    // Alpha stands earlier and has "Shared" as its full name, but looking up "Shared" must give
    // the later record that has it as its ID. Records with an empty ID are found by name.
    NPluginDescriptor* cross = add("Cross", "Crossover", "");
    NPluginDescriptor* alpha = add("Alpha", "", "Shared");
    NPluginDescriptor* shared = add("Later", "Shared", "");
    NPluginDescriptor* renamed = add("Modern", "", "");
    // Legacy names are followed in steps and without regard to case: Old leads to Older, then to
    // modern, which matches Modern. Ping and Pong point at each other, so the lookup has to end
    // with null instead of circling.
    registry.LegacyNames = {{"Ping", "Pong"}, {"Pong", "Ping"}, {"Old", "Older"}, {"Older", "modern"}};
    struct Case
    {
        char const* id;
        NPluginDescriptor* found;
    };
    Case const cases[] = {
        {"Crossover", cross}, {"cross", cross},   {"CROSSOVER", cross}, {"Shared", shared},
        {"alpha", alpha},     {"Old", renamed},   {"Ping", nullptr},    {"Nothing", nullptr},
    };
    for (Case const& c : cases)
        EXPECT_EQ(registry.GetPluginDescriptorByID(NStringT<60>(c.id)), c.found) << c.id;
}

TEST_F(NModuleRegistryTest, EffectModuleFactoriesRaiseNamingTheirKindUntilRegistered)
{
    // Must precede MakeRack, as the rack keeps the factories it was built with.
    NUnregisteredModuleKinds unregistered;
    auto rack = MakeRack();
    int raised = 0;
    for (auto const& d : rack->Descriptors)
    {
        // The four grid kinds are skipped because their factories do make a plug-in, as the next
        // test shows.
        if (NTestText(d->Category) == "Modular")
            continue;
        NPluginCreateParams params;
        try
        {
            d->Factory(params);
            ADD_FAILURE() << NTestText(d->Name) << " made a module";
        }
        catch (NException const& e)
        {
            // Counting the exceptions shows that the loop really reached the factories: 29 kinds
            // less the 4 grids gives 25.
            ++raised;
            EXPECT_NE(NTestText(e.message).find(NTestText(d->Name)), std::string::npos) << NTestText(e.message);
        }
    }
    EXPECT_EQ(raised, 25);
}

TEST_F(NModuleRegistryTest, GridKindsCreateTheirGridFamily)
{
    struct Case
    {
        char const* kind;
        bool zeroLatency;
        int lines;
        bool basic;
        bool zeroLatencyClass;
    };
    // The flag changes the class of the basic grids only. ModularEx is expected to stay an
    // NRackPlugin with 6 lines even when zero latency is asked for.
    Case const cases[] = {
        {"Modular", false, 6, true, false},   {"Modular16", false, 16, true, false},
        {"Modular32", false, 32, true, false}, {"ModularEx", false, 6, false, false},
        {"Modular", true, 6, true, true},     {"Modular16", true, 16, true, true},
        {"Modular32", true, 32, true, true},   {"ModularEx", true, 6, false, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + (c.zeroLatency ? " zero-latency" : ""));
        NPluginCreateParams params;
        NModularPluginWithAllModulesT<NAudioPluginModular> registry(params, c.zeroLatency);
        // The factory returns a reference to a new object, so the caller takes its address and
        // owns it. Being declared after the registry, the grid is destroyed first.
        std::unique_ptr<NAudioPlugin> made(&registry.GetPluginDescriptorByID(NStringT<60>(c.kind))->Factory(params));
        auto* grid = dynamic_cast<NAudioPluginModular*>(made.get());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->LineCount, c.lines);
        EXPECT_EQ(grid->IsBasic(), c.basic);
        // Together with the next check this demands exactly one of the two base classes for each
        // case.
        EXPECT_EQ(dynamic_cast<NRackZeroLatencyPluginWithSideChain*>(grid) != nullptr, c.zeroLatencyClass);
        EXPECT_EQ(dynamic_cast<NRackPlugin*>(grid) != nullptr, !c.zeroLatencyClass);
        if (c.zeroLatencyClass)
        {
            ASSERT_EQ(grid->InputSourceNames.size(), 2u);
            // The zero-latency grid spells this name with a hyphen, while the rack in the next
            // test uses "Sidechain".
            EXPECT_EQ(NTestText(grid->InputSourceNames[1]), "Side-chain");
        }
    }
}

TEST_F(NModuleRegistryTest, RackNamesItsInputSources)
{
    auto one = MakeRack(1);
    ASSERT_EQ(one->InputSourceNames.size(), 1u);
    EXPECT_EQ(NTestText(one->InputSourceNames[0]), "Input");
    auto two = MakeRack(2);
    ASSERT_EQ(two->InputSourceNames.size(), 2u);
    EXPECT_EQ(NTestText(two->InputSourceNames[1]), "Sidechain");
}

TEST_F(NModuleRegistryTest, ANestedFullGridTakesTheSharedCounts)
{
    auto rack = MakeRack();
    // Both counts are set before PutPlugin, which creates the nested grid that has to take them.
    rack->shared->moduleFeatures.modularExMPs = 32;
    rack->shared->moduleFeatures.modularExMods = 1;
    auto* cell = rack->PutPlugin(NVector2DT<int>(0, 5), *rack->GetPluginDescriptorByID("ModularEx"), 0);
    EXPECT_EQ(cell->Plugin->multiParameters.GetCount(), 32);
    EXPECT_EQ(cell->Plugin->GetModulatorCount(), 1);
    EXPECT_EQ(NTestText(cell->FullName), "ModularEx 1");
}

TEST_F(NModuleRegistryTest, TestHostLookupCreatesAKindAsTopLevelPlugin)
{
    NUnregisteredModuleKinds unregistered;
    NPluginCreateParams params;
    std::unique_ptr<NAudioPlugin> grid(NCreateModuleByKind(NStringT<60>("modular16"), params));
    // The lower-case "modular16" must find Modular16. The check also guards the static_cast below,
    // which tests nothing itself.
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(static_cast<NAudioPluginModular*>(grid.get())->LineCount, 16);
    EXPECT_EQ(grid->GetParent(), nullptr);
    // Two failures are told apart: an unknown kind returns null, while a known kind with no
    // registered factory throws.
    EXPECT_EQ(NCreateModuleByKind(NStringT<60>("Reverb"), params), nullptr);
    EXPECT_THROW(NCreateModuleByKind(NStringT<60>("Delay"), params), NException);
}
// Descriptors are immutable: grids built from the same registrations hold the
// same records, and a kind registered later reaches only the grids built after it.
TEST_F(NModuleRegistryTest, GridsShareTheirDescriptorsWhileTheKindsStayAsTheyAre)
{
    NUnregisteredModuleKinds unregistered;
    auto first = MakeRack();
    auto second = MakeRack();
    NPluginCreateParams params;
    // This grid is not initialized here, yet it is searched below, so its records must exist once
    // the constructor has run.
    NRackZeroLatencyPlugin zeroLatency(params, 6);
    ASSERT_EQ(first->Descriptors.size(), second->Descriptors.size());
    for (size_t i = 0; i < first->Descriptors.size(); ++i)
        EXPECT_EQ(first->Descriptors[i].get(), second->Descriptors[i].get()) << i;
    // The zero-latency grid's own factories make its records its own.
    NPluginDescriptor const* plain = first->GetPluginDescriptorByID(NStringT<60>("Modular"));
    NPluginDescriptor const* zero = zeroLatency.GetPluginDescriptorByID(NStringT<60>("Modular"));
    ASSERT_NE(zero, nullptr);
    EXPECT_NE(zero, plain);
    EXPECT_NE(zero->Factory, plain->Factory);

    // The ID and full name are empty, so the lookups below find this kind by its name.
    NRegisterModuleKind(NModuleKind{"Echoes", "", "", "Reverb & delay", NTestGainFactory, nullptr, 1, 1, 0, ""});
    auto third = MakeRack();
    EXPECT_EQ(third->Descriptors.size(), first->Descriptors.size() + 1);
    ASSERT_NE(third->GetPluginDescriptorByID(NStringT<60>("Echoes")), nullptr);
    EXPECT_EQ(first->GetPluginDescriptorByID(NStringT<60>("Echoes")), nullptr);
    EXPECT_EQ(third->GetPluginDescriptorByID(NStringT<60>("Delay")), first->GetPluginDescriptorByID(NStringT<60>("Delay")))
        << "an unchanged kind's record is still the same";
    // The registration outlives the racks, so the test removes it again. Left in place, it would
    // give racks built later in the same process one record too many.
    NUnregisterModuleKind("Echoes");
    auto fourth = MakeRack();
    EXPECT_EQ(fourth->GetPluginDescriptorByID(NStringT<60>("Echoes")), nullptr);
}
} // namespace
