// Lookups of parameters by identifier. An entry set up without an ID ("~")
// is reached by its index only: its name is no identifier, and the rotary's
// "Fast" container once answered for the "Fast" switch that follows it.

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/test/NTestHost.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// A section of parameters: one with an ID, one without.
class NLookupExtension : public NParameterExt
{
public:
    NLookupExtension()
    {
        level.SetD(nullptr, "Level", "Level", "Band level");
        gain.SetD(nullptr, "Gain", "~", "Band gain");
    }
    void AddParametersToPlugin(NAudioPluginBase& plugin) override
    {
        plugin.AddParameter(level, "Band 1");
        plugin.AddParameter(gain, "Band 1");
    }
    NParameterDoubleT<NTestLinear> level{0.0, 1.0, 0.5};
    NParameterDoubleT<NTestLinear> gain{0.0, 1.0, 0.5};
};

// The rotary's arrangement: a container without ID named like the switch's
// ID, ahead of it; beside them a parameter without ID, one whose ID differs
// from its name and one whose ID is its name.
class NLookupPlugin : public NAudioPlugin
{
public:
    NLookupPlugin()
    {
        container.SetGContainer(this, "Fast", 0, 0);
        fast.SetB(this, "Slow/fast switch", "Fast", "Speed", 0, NParameterButtonType::Plain, 0);
        hidden.SetD(this, "Hidden", "~", "No ID");
        level.SetD(this, "Level", "Volume", "Output level");
        drive.SetD(this, "Drive", "", "Its name is its ID");
        parameterExtensions.Add(&extension);
        InitializePlugin();
    }
    ~NLookupPlugin() override { Clear(); }
    NParameterGroup container;
    NParameterBool fast;
    NParameterDoubleT<NTestLinear> hidden{0.0, 1.0, 0.5};
    NParameterDoubleT<NTestLinear> level{0.0, 1.0, 0.5};
    NParameterDoubleT<NTestLinear> drive{0.0, 1.0, 0.5};
    NLookupExtension extension;
};

class NAudioPluginBaseLookupTest : public NPluginTest
{
};

NParameter* Found(NAudioPlugin& p, int index)
{
    return index >= 0 ? p.GetParameter(index) : nullptr;
}
} // namespace

TEST_F(NAudioPluginBaseLookupTest, EntriesWithoutIDAreFoundByIndexOnly)
{
    NLookupPlugin p;
    ASSERT_GE(p.GetParameterIndex(p.container), 0);
    ASSERT_GE(p.GetParameterIndex(p.hidden), 0);
    ASSERT_GE(p.GetParameterIndex(p.extension.gain), 0);
    EXPECT_FALSE(p.container.HasID());
    EXPECT_FALSE(p.hidden.HasID());
    EXPECT_TRUE(p.fast.HasID());
    struct Case
    {
        char const* id;
        NParameter* expected; // by the map, by the scan and by GetParameterByID
    } const cases[] = {
        {"Fast", &p.fast},
        {"FAST", &p.fast},
        {"Volume", &p.level},
        {"Drive", &p.drive},
        {"Band 1 - Level", &p.extension.level},
        // Entries without ID: not by the name they show, nor by "~".
        {"Hidden", nullptr},
        {"hidden", nullptr},
        {"~", nullptr},
        {"", nullptr},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.id);
        NStringT<60> const id(c.id);
        EXPECT_EQ(Found(p, p.GetParameterByIDIfExists(id)), c.expected);
        EXPECT_EQ(Found(p, p.FindParameterByIDLinear(id)), c.expected);
        EXPECT_EQ(Found(p, p.GetParameterByID(id, nullptr)), c.expected);
    }
    // In a section, only the identifier lookups see the difference: words
    // shared with "Band 1 - Level" still lead GetParameterByID there.
    for (char const* id : {"Band 1 - Gain", "Band 1"})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(p.GetParameterByIDIfExists(NStringT<60>(id)), -1);
        EXPECT_EQ(p.FindParameterByIDLinear(NStringT<60>(id)), -1);
    }
    // The index still reaches them.
    EXPECT_EQ(p.GetParameter(p.GetParameterIndex(p.hidden)), &p.hidden);
}

// The rotary speaker's "Fast" is its slow/fast switch, not the container of
// the same name before it: set through the test host, the switch moves.
TEST_F(NAudioPluginBaseLookupTest, RotarysFastIsTheSwitch)
{
    NTestHost host(NTestHostCreatePlugin("Rotary"));
    ASSERT_NE(host.plugin, nullptr);
    ASSERT_TRUE(host.initialized);
    NAudioPlugin& p = *host.plugin;
    int container = -1, fast = -1;
    for (int i = 0; i < p.GetRegisteredCount(); ++i)
    {
        NParameter* q = p.GetParameter(i);
        if (Utf8(q->GetParameterName(0)) == "Fast" && !q->HasID())
            container = i;
        if (q->HasID() && Utf8(NStringT<60>(q->GetID())) == "Fast")
            fast = i;
    }
    ASSERT_GE(container, 0) << "the rotary's container";
    ASSERT_GE(fast, 0) << "the rotary's switch";
    EXPECT_EQ(Utf8(p.GetParameter(fast)->GetParameterName(0)), "Slow/fast switch");
    EXPECT_EQ(host.ResolveParameter("Fast"), fast);
    EXPECT_EQ(p.GetParameterByID(NStringT<60>("Fast"), nullptr), fast);

    NTestHostAudio in;
    in.rate = 48000.0;
    in.channels = {zntest::Noise(4800, 1), zntest::Noise(4800, 2)};
    std::vector<NTestHostEvent> events;
    std::string error;
    ASSERT_TRUE(NTestHostParseScript("0 set Fast 1\n", events, error)) << error;
    NTestHostOptions options;
    NTestHostAudio out;
    ASSERT_TRUE(host.Render(in, events, options, out, error)) << error;
    EXPECT_EQ(p.GetParameter(fast)->GetParameterEdited(), 1.0);
    EXPECT_EQ(p.GetParameter(container)->GetParameterEdited(), 0.0);
}

// As a user runs it: zn-host's "set Fast 1" on the rotary module plays the
// same as setting the switch by its index, and not as leaving it alone.
TEST_F(NAudioPluginBaseLookupTest, ZnHostSetFastMovesTheRotarysSwitch)
{
    // The build's zn-host, beside this test program's folder.
    std::string const tool =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../../tools/zn-host").lexically_normal();
    tooltest::ToolResult const params = tooltest::CaptureTool({tool, "params", "--module", "Rotary"});
    ASSERT_EQ(params.status, 0) << params.output;
    // "index identifier name value host" lines: the switch's index.
    std::string index;
    std::istringstream lines(params.output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("\tFast\tSlow/fast switch\t") != std::string::npos)
            index = line.substr(0, line.find('\t'));
    ASSERT_FALSE(index.empty()) << params.output;

    tooltest::TempFolder folder("zn_rotary_fast");
    tooltest::RunTool({"sox", "-R", "-n", "-r", "48000", "-c", "2", "-b", "32", "-e", "floating-point",
                       folder.File("in.wav"), "synth", "0.3", "noise"});
    auto render = [&](std::string const& name, std::string const& script) {
        std::vector<std::string> argv = {tool, "render", folder.File("in.wav"), folder.File(name), "--module", "Rotary"};
        if (!script.empty())
        {
            tooltest::WriteText(folder.File(name + ".txt"), script);
            argv.push_back("--script");
            argv.push_back(folder.File(name + ".txt"));
        }
        tooltest::ToolResult const run = tooltest::CaptureTool(argv);
        EXPECT_EQ(run.status, 0) << run.output;
        return tooltest::ReadFile(folder.File(name));
    };
    tooltest::Bytes const plain = render("plain.wav", "");
    tooltest::Bytes const byName = render("name.wav", "0 set Fast 1\n");
    tooltest::Bytes const byIndex = render("index.wav", "0 set #" + index + " 1\n");
    ASSERT_FALSE(plain.empty());
    EXPECT_TRUE(byName == byIndex) << "\"Fast\" is the switch";
    EXPECT_FALSE(byName == plain) << "the switch moved";
}
