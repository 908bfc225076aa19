// Every generator of committed tables and reference data, run in its check
// mode: the committed file must be exactly what the generator writes from the
// repository's own inputs (Python's Unicode database and codecs, numpy and
// scipy of Debian's /usr/bin/python3, the committed keyword reference).
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// One row of the table: a script to run and the text that explains its failure.
struct Generator
{
    // Bare file name inside scripts/gen. It has to start with "gen_" and end with ".py", because
    // the test name is cut from it by position and NamesEveryGenerator compares it with the names
    // on disk.
    char const* script;
    // Used only in the failure message, so wildcards and remarks are fine here.
    char const* writes;
};

// Rows may stand in any order, since the directory test compares sets. A script listed twice would
// give two tests the same name, which GoogleTest refuses.
Generator const kGenerators[] = {
    {"gen_codepages.py", "base/encodings/NEncodingTables.cpp"},
    {"gen_custom_test_skins.py", "tests/gui/custom/data/ (editor test skins and expected pictures)"},
    {"gen_default_graph.py", "resources/default-graph.xml"},
    {"gen_diacritics.py", "base/strings/NCharDiacritics.cpp"},
    {"gen_dynamics_reference.py", "tests/dsp/dynamics/data/dynamics_reference.txt"},
    {"gen_equalizer_reference.py", "tests/dsp/eq/data/equalizer_reference.txt"},
    {"gen_keywords.py", "base/keywords/*Keywords.{h,cpp}, tests/base/keywords/NKeywordTablesTest.cpp"},
    {"gen_fft_reference.py", "tests/dsp/spectral/data/fft_reference.txt"},
    {"gen_file_icons.py", "graphics/NFileIconData.cpp"},
    {"gen_filter_reference.py", "tests/dsp/filters/data/filter_reference.txt"},
    {"gen_fir_design_reference.py", "tests/dsp/filters/data/fir_design_reference.txt"},
    {"gen_generalized_filter_reference.py", "tests/dsp/filters/generalized/data/generalized_reference.txt"},
    {"gen_oscillator_reference.py", "tests/dsp/generators/data/oscillator_reference.txt"},
    {"gen_oscillator_shape_masks.py", "resources/images/OscShape*.mask"},
    {"gen_oversampler.py", "dsp/oversampling/NOversamplerCoefficients.cpp"},
    {"gen_pipeline_oversampling_reference.py", "tests/plugin/core/data/pipeline_oversampling_reference.txt"},
    {"gen_pitch_reference.py", "tests/dsp/spectral/data/autocorrelation_lags.txt"},
    {"gen_product_images.py", "resources/images/ (50 NIMG images, files.cmake)"},
    {"gen_rotary_data.py", "resources/rotary/ (cabinet responses, simulator banks, files.cmake)"},
    {"gen_saturation_amp.py", "tests/dsp/dynamics/data/amp_reference.txt"},
    {"gen_style_resources.py", "gui/styles/base/NStyleResourceData.cpp, resources/style/, resources/styles/"},
    {"gen_windows_reference.py", "tests/dsp/spectral/data/windows_reference.txt"},
    {"gen_windows_sinc.py", "dsp/delay/NSincCoefficients.cpp"},
};

// GoogleTest finds this by argument-dependent lookup and prints the script name for a parameter
// instead of the raw bytes of the struct.
void PrintTo(Generator const& g, std::ostream* out)
{
    *out << g.script;
}

class GeneratedFiles : public ::testing::TestWithParam<Generator>
{
};

TEST_P(GeneratedFiles, CommittedFilesAreWhatTheGeneratorWrites)
{
    Generator const& g = GetParam();
    std::string const script = zntest::SourceDir() + "/scripts/gen/" + g.script;
    // The script runs as its own process. Its exit status alone decides the result; the captured
    // output only explains a failure.
    tooltest::ToolResult const r = tooltest::CaptureTool({tooltest::kPython, script, "--check"});
    EXPECT_EQ(r.status, 0) << g.writes << ":\n" << r.output;
}

INSTANTIATE_TEST_SUITE_P(Generators, GeneratedFiles, ::testing::ValuesIn(kGenerators), [](auto const& test) {
    std::string name = test.param.script;
    // Drops four characters in front and three behind: "gen_fft_reference.py" has 20, so 13 are
    // kept from index 4, giving "fft_reference". GoogleTest accepts only letters, digits and
    // underscores here, so a script name with a hyphen would not work.
    name = name.substr(4, name.size() - 7); // "gen_" ... ".py"
    return name;
});

// A generator added to scripts/gen is checked here too.
TEST(GeneratedFilesList, NamesEveryGenerator)
{
    std::set<std::string> onDisk;
    for (auto const& entry : std::filesystem::directory_iterator(zntest::SourceDir() + "/scripts/gen"))
    {
        std::string const name = entry.path().filename().string();
        // rfind with position 0 can match only at the start, so this is a prefix test; scripts
        // without the prefix need no row.
        if (name.rfind("gen_", 0) == 0 && entry.path().extension() == ".py")
            onDisk.insert(name);
    }
    std::set<std::string> listed;
    for (Generator const& g : kGenerators)
        listed.insert(g.script);
    // Fails in both directions: for a script without a row and for a row whose script is gone.
    EXPECT_EQ(onDisk, listed);
}
} // namespace
