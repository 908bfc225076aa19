// The module registry creates the building-block kinds with their counts.
#include <memory>

#include "modules/registry/NModules.h"
#include "plugin/modular/NRackPlugin.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NStringTestUtil.h"

// Looks up each kind in a rack's registry, compares its descriptor with the table, then builds the
// module to check its basic flag.
TEST(NBuildingBlockRegistryTest, KindsAreCreatedWithTheirCategoriesAndCounts)
{
    NRegisterModules();
    struct
    {
        char const* kind;
        char const* category;
        int inputs;
        // Counts are compared as stored, so the negative entries are expected literally.
        int outputs;
    } const rows[] = {
        {"BandPass", "EQ & filters", 1, 1}, {"Comb", "EQ & filters", 1, 1},
        {"Cross", "Building blocks", 1, -2}, {"Feedback", "Building blocks", 1, 1},
        {"Mixer", "Building blocks", -1, 1}, {"Ratio", "Building blocks", 2, 1},
        {"AGC", "Utility", 2, 1},           {"VolPan", "Utility", 1, 1},
        {"CombMB", "EQ & filters", 2, 1},   {"RatioMB", "Building blocks", 2, 1},
        {"RatioMulti", "Building blocks", -1, 1},
    };
    NPluginCreateParams params;
    // The creator returns a reference whose address the unique_ptr takes over; registry below only
    // borrows that object.
    std::unique_ptr<NAudioPlugin> rack(&NRackPluginBasicInterface(params));
    auto* registry = dynamic_cast<NAudioPluginModularBase*>(rack.get());
    ASSERT_NE(registry, nullptr);
    int checked = 0;
    for (auto const& row : rows)
    {
        SCOPED_TRACE(row.kind);
        NPluginDescriptor* d = registry->GetPluginDescriptorByID(NStringT<60>(row.kind));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Utf8(d->Category), row.category);
        EXPECT_EQ(d->DefaultInputCount, row.inputs);
        EXPECT_EQ(d->DefaultOutputCount, row.outputs);
        std::unique_ptr<NAudioPlugin> module(&d->Factory(params));
        // The search is case-sensitive: CombMB and RatioMB contain "MB" and must not be basic,
        // while RatioMulti does not and must be.
        EXPECT_EQ(module->IsBasic(), std::string(row.kind).find("MB") == std::string::npos);
        ++checked;
    }
    // Must change together with the table whenever a row is added or removed.
    EXPECT_EQ(checked, 11);
    // Needs no null check, because the loop has already asserted that Cross and VolPan are found.
    EXPECT_EQ(Utf8(registry->GetPluginDescriptorByID(NStringT<60>("Cross"))->FullName), "Crossover");
    EXPECT_EQ(Utf8(registry->GetPluginDescriptorByID(NStringT<60>("VolPan"))->FullName), "Volume & Panorama");
}
