// Lookups of parameters by identifier. A parameter set up without an ID
// ("~") shows its name in place of one; a real ID comes first, so the rotary's
// "Fast" container, registered before the "Fast" switch, no longer answers
// for it. Stored graphs still reach ID-less parameters by name.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/core/NHashMapBaseT.h"
#include "testhost/NTestHost.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NCountingAllocator.h"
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
// Sections as a graph makes them: one too long for a short string, an
// accented one, one that ends in the joint already, and none.
class NSectionsExtension : public NParameterExt
{
public:
    NSectionsExtension()
    {
        longFrequency.SetD(nullptr, N("Fréquence"), N("Fréquence"), "Band frequency");
        frequency.SetD(nullptr, N("Fréquence"), N("Fréquence"), "Frequency");
        gain.SetD(nullptr, "Gain", "Gain", "Gain");
        secondGain.SetD(nullptr, "Second gain", "Gain", "The same ID again");
        level.SetD(nullptr, "Niveau", "~", "No ID");
        mix.SetD(nullptr, "Mix", "Mix", "Mix");
        rate.SetD(nullptr, "LFO Rate", "LFO Rate", "Rate");
        bare.SetD(nullptr, N("Tonalité"), "~", "No section, no ID");
    }
    static NStringT<4> N(char const* utf8) { return NStringT<4>(Text(utf8)); }
    void AddParametersToPlugin(NAudioPluginBase& plugin) override
    {
        plugin.AddParameter(longFrequency, kLongSection);
        plugin.AddParameter(frequency, Text("Égaliseur"));
        plugin.AddParameter(gain, Text("Égaliseur"));
        plugin.AddParameter(secondGain, Text("Égaliseur"));
        plugin.AddParameter(level, Text("Égaliseur"));
        plugin.AddParameter(mix, "Group - ");
        plugin.AddParameter(rate, "Modulation");
        plugin.AddParameter(bare, NStringT<60>());
    }
    static constexpr char const* kLongSection = "Chain slot 12 - Equalizer band three - Dynamic section";
    NParameterDoubleT<NTestLinear> longFrequency{0.0, 1.0, 0.5};
    NParameterDoubleT<NTestLinear> frequency{0.0, 1.0, 0.5};
    NParameterDoubleT<NTestLinear> gain{0.0, 1.0, 0.5};
    NParameterDoubleT<NTestLinear> secondGain{0.0, 1.0, 0.5};
    NParameterDoubleT<NTestLinear> level{0.0, 1.0, 0.5};
    NParameterDoubleT<NTestLinear> mix{0.0, 1.0, 0.5};
    NParameterDoubleT<NTestLinear> rate{0.0, 1.0, 0.5};
    NParameterDoubleT<NTestLinear> bare{0.0, 1.0, 0.5};
};

class NSectionsPlugin : public NAudioPlugin
{
public:
    NSectionsPlugin()
    {
        parameterExtensions.Add(&extension);
        InitializePlugin();
    }
    ~NSectionsPlugin() override { Clear(); }
    NSectionsExtension extension;
};

// The lookups as they were written first, joining and folding whole strings:
// what the in-place forms must answer for every text.
NStringT<60> ReferenceKey(NStringT<60> text)
{
    text.RemoveDiacritics();
    text.LowerCase();
    return text;
}

int ReferenceMapLookup(NAudioPluginBase const& p, NStringT<60> const& id)
{
    NStringT<60> const key = ReferenceKey(id);
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int i = 0; i < p.GetRegisteredCount(); ++i)
        {
            NAudioPluginBase::NAutomationEntry const& e = *p.GetEntry(i);
            if (e.parameter->HasID() != (pass == 0))
                continue;
            NStringT<60> const candidate = ReferenceKey(e.GetIdentifier());
            if (NHashMapHash(candidate) == NHashMapHash(key) && NHashMapCompare(candidate, key) == 0)
                return i;
        }
    }
    return -1;
}

int ReferenceScan(NAudioPluginBase const& p, NStringT<60> const& id)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int i = 0; i < p.GetRegisteredCount(); ++i)
        {
            NAudioPluginBase::NAutomationEntry const& e = *p.GetEntry(i);
            NStringT<60> const candidate = e.GetIdentifier();
            if (e.parameter->HasID() == (pass == 0) && candidate.GetLength() == id.GetLength() &&
                NStringT<60>::CompareStrings(candidate, 0, id, 0, id.GetLength()) == 0)
                return i;
        }
    }
    return -1;
}

// The text with every letter's case turned over.
NStringT<60> Flipped(NStringT<60> const& text)
{
    std::vector<uint16_t> units;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        uint16_t c = text[i];
        if (c >= 'a' && c <= 'z')
            c = uint16_t(c - 32);
        else if (c >= 'A' && c <= 'Z')
            c = uint16_t(c + 32);
        units.push_back(c);
    }
    return AppendedUnits(units);
}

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
    std::string const tool = zntest::BuildPath("tools/zn-host");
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

// Every rule of the lookups, against the string-joining form: accents and
// case folded, the section's joint, duplicates (the first one wins), texts
// longer than a short string, names of parameters without ID, misses.
TEST_F(NAudioPluginBaseLookupTest, InPlaceLookupsAnswerAsTheJoinedIdentifiers)
{
    NSectionsPlugin p;
    NSectionsExtension& x = p.extension;
    std::string const longFrequency = std::string(NSectionsExtension::kLongSection) + " - Fréquence";
    struct Case
    {
        std::string id;
        NParameter* expected;
    } const cases[] = {
        {longFrequency, &x.longFrequency},
        {"chain slot 12 - equalizer band three - dynamic section - FREQUENCE", &x.longFrequency},
        {std::string(NSectionsExtension::kLongSection) + " - Fréquenc", nullptr},
        {std::string(NSectionsExtension::kLongSection) + " - Fréquences", nullptr},
        {"Égaliseur - Fréquence", &x.frequency},
        {"Egaliseur - Frequence", &x.frequency},
        {"ÉGALISEUR - FRÈQUENCE", &x.frequency},
        {"Égaliseur-Fréquence", nullptr},
        {"Égaliseur - Gain", &x.gain},
        {"egaliseur - GAIN", &x.gain},
        {"Égaliseur - Niveau", &x.level},
        {"Égaliseur - ~", nullptr},
        {"Égaliseur", nullptr},
        {"Group - Mix", &x.mix},
        {"Group -  - Mix", nullptr},
        {"Modulation - LFO Rate", &x.rate},
        {"MODULATION - lfo rate", &x.rate},
        {"LFO Rate", nullptr},
        {"Tonalité", &x.bare},
        {"TONALITE", &x.bare},
        {"Gain", nullptr},
        {"Missing", nullptr},
        {"", nullptr},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.id);
        NStringT<60> const id = Text(c.id);
        int const byMap = p.GetParameterByIDIfExists(id);
        int const byScan = p.FindParameterByIDLinear(id);
        EXPECT_EQ(byMap, ReferenceMapLookup(p, id));
        EXPECT_EQ(byScan, ReferenceScan(p, id));
        EXPECT_EQ(Found(p, byMap), c.expected);
        EXPECT_EQ(Found(p, byScan), c.expected);
        if (c.expected == nullptr)
            continue;
        NStringT<60> found;
        EXPECT_EQ(p.GetParameterByID(id, &found), byMap);
        EXPECT_EQ(Utf8(found), Utf8(p.GetEntry(byMap)->GetIdentifier()));
    }
}

// A whole module's registry: each identifier, with its case turned over and
// with its accents removed, finds what the joining form finds, and the
// identifier reported back is the entry's own.
TEST_F(NAudioPluginBaseLookupTest, EveryIdentifierOfAModuleAnswersAsTheJoinedForm)
{
    NTestHost host(NTestHostCreatePlugin("Rotary"));
    ASSERT_NE(host.plugin, nullptr);
    NAudioPlugin& p = *host.plugin;
    ASSERT_GT(p.GetRegisteredCount(), 20);
    for (int i = 0; i < p.GetRegisteredCount(); ++i)
    {
        NStringT<60> const id = p.GetEntry(i)->GetIdentifier();
        SCOPED_TRACE(Utf8(id));
        NStringT<60> plain(id);
        plain.RemoveDiacritics();
        for (NStringT<60> const& text : {id, Flipped(id), plain})
        {
            int const byMap = p.GetParameterByIDIfExists(text);
            EXPECT_EQ(byMap, ReferenceMapLookup(p, text));
            EXPECT_EQ(p.FindParameterByIDLinear(text), ReferenceScan(p, text));
            ASSERT_GE(byMap, 0);
            NStringT<60> found;
            EXPECT_EQ(p.GetParameterByID(text, &found), byMap);
            EXPECT_EQ(Utf8(found), Utf8(p.GetEntry(byMap)->GetIdentifier()));
        }
    }
}

// Once the map stands, lookups of any text (hits, misses, long and accented
// ones) and of exact identifiers with the found text back make no heap call.
TEST_F(NAudioPluginBaseLookupTest, LookupsAllocateNothing)
{
    NSectionsPlugin p;
    std::vector<NStringT<60>> texts;
    for (int i = 0; i < p.GetRegisteredCount(); ++i)
    {
        texts.push_back(p.GetEntry(i)->GetIdentifier());
        texts.push_back(Flipped(texts.back()));
    }
    texts.push_back(Text("Egaliseur - FREQUENCE"));
    texts.push_back(Text(std::string(NSectionsExtension::kLongSection) + " - missing"));
    texts.push_back(Text("Missing"));
    ASSERT_GT(texts[0].GetLength(), 59) << "the long identifier leaves the short string";
    p.GetParameterByIDIfExists(texts[0]);
    // Texts without a word: no close match to look for either.
    std::vector<NStringT<60>> const wordless = {Text("-"), Text(" - "), Text("  -   - "), Text(" ")};
    NStringT<60> found;
    int hits = 0;
    zntest::AllocationScope scope;
    for (NStringT<60> const& text : wordless)
        hits += p.GetParameterByID(text, &found) >= 0 ? 1 : 0;
    for (NStringT<60> const& text : texts)
    {
        hits += p.GetParameterByIDIfExists(text) >= 0 ? 1 : 0;
        hits += p.FindParameterByIDLinear(text) >= 0 ? 1 : 0;
    }
    for (int i = 0; i < p.GetRegisteredCount(); ++i)
        hits += p.GetParameterByID(texts[size_t(2 * i)], &found) >= 0 ? 1 : 0;
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_EQ(hits, 5 * p.GetRegisteredCount() + 2);
}
