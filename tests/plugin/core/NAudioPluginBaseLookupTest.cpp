// Lookups of parameters by identifier. A parameter set up without an ID
// ("~") shows its name in place of one; a real ID comes first, so the rotary's
// "Fast" container, registered before the "Fast" switch, no longer answers
// for it. Stored graphs still reach ID-less parameters by name.

#include <cstdlib>
#include <filesystem>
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
// ID, ahead of it; beside them parameters without ID (one named like a later
// parameter's ID), one whose ID differs from its name and one whose ID is its
// name.
class NLookupPlugin : public NAudioPlugin
{
public:
    NLookupPlugin()
    {
        container.SetGContainer(this, "Fast", 0, 0);
        fast.SetB(this, "Slow/fast switch", "Fast", "Speed", 0, NParameterButtonType::Plain, 0);
        hidden.SetD(this, "Hidden", "~", "No ID");
        loud.SetD(this, "Volume", "~", "No ID, named like the level's ID");
        level.SetD(this, "Level", "Volume", "Output level");
        drive.SetD(this, "Drive", "", "Its name is its ID");
        parameterExtensions.Add(&extension);
        InitializePlugin();
    }
    ~NLookupPlugin() override { Clear(); }
    NParameterGroup container;
    NParameterBool fast;
    NParameterDoubleT<NTestLinear> hidden{0.0, 1.0, 0.5};
    NParameterDoubleT<NTestLinear> loud{0.0, 1.0, 0.5};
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

TEST_F(NAudioPluginBaseLookupTest, RealIDsComeBeforeTheNamesOfParametersWithoutID)
{
    NLookupPlugin p;
    for (NParameter* q : {(NParameter*)&p.container, (NParameter*)&p.hidden, (NParameter*)&p.loud,
                          (NParameter*)&p.extension.gain})
    {
        ASSERT_GE(p.GetParameterIndex(*q), 0);
        EXPECT_FALSE(q->HasID());
    }
    EXPECT_TRUE(p.fast.HasID());
    EXPECT_TRUE(p.drive.HasID());
    struct Case
    {
        char const* id;
        NParameter* expected; // by the map, by the scan and by GetParameterByID
    } const cases[] = {
        // Real IDs, also where a parameter without ID shows the same text
        // (registered before them).
        {"Fast", &p.fast},
        {"FAST", &p.fast},
        {"Volume", &p.level},
        {"Drive", &p.drive},
        {"Band 1 - Level", &p.extension.level},
        // Names of parameters without ID that no ID claims, as stored graphs
        // name a module's switches.
        {"Hidden", &p.hidden},
        {"Band 1 - Gain", &p.extension.gain},
        // "~" itself is nobody's identifier.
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

// As a user runs it: zn-host's "set Fast 1" on the rotary module turns the
// switch on, so the saved state holds it (the container stores nothing).
TEST_F(NAudioPluginBaseLookupTest, ZnHostSetFastMovesTheRotarysSwitch)
{
    // The build's zn-host, beside this test program's folder.
    std::string const tool =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../../tools/zn-host").lexically_normal();
    tooltest::TempFolder folder("zn_rotary_fast");
    tooltest::RunTool({"sox", "-R", "-n", "-r", "48000", "-c", "2", "-b", "32", "-e", "floating-point",
                       folder.File("in.wav"), "synth", "0.1", "noise"});
    // The switch's stored value after a render with the script, "" when not stored.
    auto switchAfter = [&](std::string const& script) {
        tooltest::WriteText(folder.File("script.txt"), script);
        tooltest::ToolResult const run =
            tooltest::CaptureTool({tool, "render", folder.File("in.wav"), folder.File("out.wav"), "--module", "Rotary",
                                   "--script", folder.File("script.txt"), "--state-out", folder.File("state.bin")});
        EXPECT_EQ(run.status, 0) << run.output;
        NXmlItem state;
        state.Load(NStringT<60>(folder.File("state.bin").c_str()));
        NStringAndHashT<24> const key{NStringT<60>("#Fast")};
        return state.HasAttribute(key) ? Utf8(state.GetAttribute().GetString()) : std::string();
    };
    EXPECT_EQ(switchAfter("# nothing\n"), "");
    EXPECT_EQ(switchAfter("0 set Fast 1\n"), "1");
}
