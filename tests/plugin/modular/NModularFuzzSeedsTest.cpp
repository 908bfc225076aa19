// The graph-document fuzz target run over its seeds, their byte-flipped
// variants and a document nested far deeper than any real graph.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/modular_fuzz.cpp"
#include "tests/support/NTestData.h"

namespace
{
// Reads each seed file whole; the directory iterator gives no fixed order, so nothing may depend
// on a seed's index.
std::vector<std::vector<uint8_t>> Seeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    std::filesystem::path const folder = std::filesystem::path(zntest::SourceDir()) / "tests/fuzz/corpus/zn_fuzz_modular";
    for (auto const& entry : std::filesystem::directory_iterator(folder))
    {
        std::ifstream file(entry.path(), std::ios::binary);
        // Stream-buffer iterators keep whitespace bytes, which formatted extraction would skip.
        seeds.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return seeds;
}

TEST(NModularFuzzSeeds, SeedsAndTheirVariantsLoadRunAndSave)
{
    auto const seeds = Seeds();
    // Without this floor an empty folder would let the loops below pass having run nothing.
    ASSERT_GE(seeds.size(), 4u);
    for (auto const& seed : seeds)
    {
        EXPECT_EQ(LLVMFuzzerTestOneInput(seed.data(), seed.size()), 0);
        // One byte changes per variant, at offsets 7, 20, 33 and so on; a seed of seven bytes or
        // fewer gets none.
        for (size_t at = 7; at < seed.size(); at += 13)
        {
            std::vector<uint8_t> variant = seed;
            // XOR with a nonzero mask always changes the byte: '<' (0x3C) becomes 'f' (0x66),
            // which breaks a tag.
            variant[at] = uint8_t(variant[at] ^ 0x5A);
            LLVMFuzzerTestOneInput(variant.data(), variant.size());
        }
    }
}

// Grids nested deeper than any real graph are refused with a load error.
TEST(NModularFuzzSeeds, DeeplyNestedGridsAreRefusedWithALoadError)
{
    std::string doc = "<Doc>";
    // Each level opens three elements, so 60 levels put 180 inside Doc.
    for (int i = 0; i < 60; ++i)
        doc += "<Plugins><Plugin X=\"0\" Y=\"0\" Name=\"Grid\"><PluginSettings>";
    for (int i = 0; i < 60; ++i)
        doc += "</PluginSettings></Plugin></Plugins>";
    doc += "</Doc>";
    // The target's return value tells nothing about the refusal, so the load is repeated below on
    // a grid that can be inspected.
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<uint8_t const*>(doc.data()), doc.size()), 0);

    NMemoryStream in;
    in.Attach(reinterpret_cast<uint8_t*>(doc.data()), static_cast<long long>(doc.size()));
    NXmlItem document;
    document.Load(in);
    // Shows that the parser took the document, so the refusal comes from the grid's load.
    ASSERT_NE(document.GetExistingSubItem("Plugins"), nullptr);
    NPluginCreateParams params;
    NFuzzGrid grid(params);
    grid.InitializePlugin();
    grid.Setup();
    NXmlStore load(&document, 0);
    grid.PerformStoreAndUpdate(load, 0, 0);
    EXPECT_EQ(grid.SubPlugins.size(), 1u) << "the levels above the limit load";
    NBuffer const text = grid.shared->loadErrorText.GetUTF8(0);
    EXPECT_NE(std::string(reinterpret_cast<char const*>(text.data), size_t(text.size)).find("nested too deeply"),
              std::string::npos);
    grid.DestroyPlugin();
}
} // namespace
