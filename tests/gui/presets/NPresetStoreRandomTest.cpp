// The randomiser against an independent Python model of the generator, the choice rules and the
// random tree merge (tests/gui/presets/randomiser_model.py) on store files written as text XML;
// the pass counts, the rules for small and steered stores, the owner that fails to load and the
// caption button that shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/NRandT.h"
#include "base/events/NEventProcessor.h"
#include "dsp/generators/NADSR.h"
#include "gui/menus/NMessageWindows.h"
#include "params/values/NContent.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/gui/presets/NPresetWindowTestSupport.h"
#include "tests/gui/presets/NPresetTreeTestSupport.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/support/NTestData.h"

namespace presetrandomtest
{
using Key = NStringAndHashT<24>;
using Generator = NRandT<NRandBase, unsigned int>;

// The test owner, keeping what it was given to load and the marks its document carried.
class RandomOwner : public presettest::TestOwner
{
public:
    bool LoadPreset(NXmlItem& preset, NControl* control) override
    {
        NXmlItem const* root = &preset;
        while (root->parent != nullptr)
            root = root->parent;
        marks.push_back(root->marks & 3);
        last = preset;
        return TestOwner::LoadPreset(preset, control);
    }
    NXmlItem last;
    std::vector<int> marks;
};

struct Senders : NEventTarget
{
    ~Senders() override { Clear(); }
    void On(NOnNotifyParams& p) { seen.push_back(p.sender); }
    std::vector<void*> seen;
};

// The same canonical form the model prints: name[attributes](value){children}.
std::string Dump(NXmlItem const& item)
{
    std::string out = Utf8(item.name) + "[";
    bool first = true;
    for (NAttribute const* a = item.attributes.first; a != nullptr; a = a->next)
    {
        if (!first)
            out += ";";
        first = false;
        out += Utf8(a->name.GetString()) + "=" + Utf8(a->value.GetString());
    }
    out += "](" + Utf8(item.value.GetString()) + "){";
    for (NXmlItem const* c = item.children.first; c != nullptr; c = c->next)
        out += Dump(*c);
    return out + "}";
}

// The value of key=... in a model line (up to the next blank; "result" runs to the end).
std::string Field(std::string const& line, std::string const& key)
{
    size_t const tail = line.find(" result=");
    if (key == "result")
        return tail == std::string::npos ? "<missing result>" : line.substr(tail + 8);
    std::istringstream header(line.substr(0, tail));
    for (std::string token; header >> token;)
        if (token.rfind(key + "=", 0) == 0)
            return token.substr(key.size() + 1);
    return "<missing " + key + ">";
}

// Draws a generator must make to get from one state to another (-1 beyond limit).
int DrawsBetween(uint64_t from, uint64_t to, int limit = 100000)
{
    Generator g(0);
    g.SetSeed(from);
    for (int i = 0; i <= limit; ++i)
    {
        if (g.GetState() == to)
            return i;
        g.Get();
    }
    return -1;
}

// A window for the manager's control, the recording owner and a manager bound to a store file
// of this test's own.
class RandomTest : public presettest::PresetStoreTest
{
protected:
    void SetUp() override
    {
        PresetStoreTest::SetUp();
        window = presettest::MakeShownWindow(desktop, wm);
        wm.system.modalBody = [this](NControl& m) {
            if (auto* box = dynamic_cast<NMessageWindow*>(&m))
            {
                boxes.push_back(Utf8(box->content.GetText()));
                kinds.push_back(int(box->kind));
            }
            m.EndModal(NModalValue::kOk);
        };
        Bind();
        manager.OnPresetLoaded.Add(&loaded, &Senders::On);
        manager.OnRandomized.Add(&randomized, &Senders::On);
    }
    void TearDown() override
    {
        NEventProcessor::Global.ExecuteEvents();
        delete window;
        window = nullptr;
        NEventProcessor::Global.ExecuteEvents();
        PresetStoreTest::TearDown();
    }

    std::string Store() const { return user + "/Tests.presets"; }
    void Bind() { manager.Initialize(owner, NStringT<60>("Tests"), window, Text(Store())); }
    void Rebind()
    {
        manager.Initialize(owner, NStringT<60>("Other"), window, NStringT<60>());
        Bind();
    }
    void WriteStore(std::string const& rootAttributes, std::string const& body)
    {
        tooltest::WriteText(Store(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Testspresets" + rootAttributes +
                                         ">" + body + "</Testspresets>\n");
        Rebind();
    }
    // What the model says for each seed, one line each.
    std::vector<std::string> Model(std::vector<uint64_t> const& seeds, std::string const& suffix)
    {
        std::vector<std::string> argv = {
            "/usr/bin/python3", zntest::SourceDir() + "/tests/gui/presets/randomiser_model.py", Store(), suffix};
        for (uint64_t s : seeds)
            argv.push_back(std::to_string(s));
        tooltest::ToolResult const r = tooltest::CaptureTool(argv);
        EXPECT_EQ(r.status, 0) << r.output;
        std::vector<std::string> lines;
        std::istringstream in(r.output);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // One randomisation from a known generator state, with the current preset set beforehand.
    struct Run
    {
        int answer = 0;
        uint64_t after = 0;
        int draws = 0;
        bool postProcessed = false;
        bool loaded = false;
        std::string result;
    };
    Run Randomize(uint64_t seed)
    {
        manager.CurrentState->CurrentPresetID = NStringT<60>("Somewhere~Old");
        manager.CurrentState->CurrentPresetName = NStringT<60>("Old");
        int const loadsBefore = owner.loads;
        int const postBefore = owner.randomized;
        size_t const eventsBefore = randomized.seen.size();
        Generator::Global.SetSeed(seed);
        Run run;
        run.answer = manager.Randomize();
        run.after = Generator::Global.GetState();
        run.draws = DrawsBetween(seed, run.after);
        run.postProcessed = owner.randomized != postBefore;
        run.loaded = owner.loads != loadsBefore;
        run.result = run.loaded ? Dump(owner.last) : "-";
        EXPECT_EQ(manager.CurrentState->CurrentPresetID.GetLength(), 0) << "no preset is current afterwards";
        EXPECT_EQ(manager.CurrentState->CurrentPresetName.GetLength(), 0);
        EXPECT_EQ(randomized.seen.size(), eventsBefore + 1) << "OnRandomized once";
        if (!randomized.seen.empty())
        {
            EXPECT_EQ(randomized.seen.back(), &manager);
        }
        return run;
    }
    static std::string Hex(uint64_t state)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%012llx", static_cast<unsigned long long>(state));
        return text;
    }

    guitest::ScriptedWindowManager wm;
    NControl desktop;
    NControl* window = nullptr;
    RandomOwner owner;
    NPresetManager manager;
    Senders loaded, randomized;
    std::vector<std::string> boxes;
    std::vector<int> kinds;
};

// A named (so packed) preset with structure for the merge to work on: repeated and nested
// children, one child of its own, and an attribute only it has ("is_<tag>", which no merge can
// overwrite, so the first one in a result names the base).
std::string Preset(std::string const& tag, int k, bool named = true, std::string const& extra = "")
{
    std::string const n = std::to_string(k);
    std::string out = "<preset ";
    if (named)
        out += "name=\"" + tag + "\" ";
    out +=
        "tag=\"" + tag + "\" v=\"" + tag + "\" n=\"" + n + "\" is_" + tag + "=\"1\" level=\"" + n + "\"" + extra + ">";
    out += "<Osc wave=\"" + n + "\" gain=\"" + std::to_string(k * 2) + "\"/>";
    out += "<Osc wave=\"" + std::to_string(k + 10) + "\"/>";
    if (k % 2 == 0)
        out += "<Osc wave=\"" + std::to_string(k + 20) + "\" extra=\"" + n + "\"/>";
    out += "<Env a=\"" + n + "\"><Stage t=\"" + n + "\"/><Stage t=\"" + std::to_string(k + 1) + "\"/></Env>";
    out += "<Only" + tag + " x=\"" + n + "\"/>";
    return out + "</preset>";
}

std::string Presets(std::string const& prefix, int count, int from, bool named = true)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += Preset(prefix + std::to_string(i + 1), from + i, named);
    return out;
}

struct Fixture
{
    char const* what;
    char const* suffix;
    std::string root;
    std::string body;
};

// Each fixture under many seeds: the same folder, sub-folder, base, merged presets, loaded
// document, answer and generator state as the model.
TEST_F(RandomTest, ChoicesAndMergedDocumentMatchTheModel)
{
    Fixture const fixtures[] = {
        {"ordinary folder with weighted sub-folders", "", " SharedAttribute0=\"ROOT\"",
         Preset("T1", 1) + "<Directory Name=\"Randomizer\" SharedAttribute0=\"R\">" +
             "<Directory Name=\"Pads\" Probability=\"10\" SharedAttribute0=\"R/Pads\">" + Presets("P", 4, 2) +
             "</Directory>" +
             "<Directory Name=\"Bass\" Probability=\"30\" AllowPostProcessing=\"0\" SharedAttribute0=\"R/Bass\">" +
             Presets("B", 3, 7) + "<Directory Name=\"Deep\">" + Presets("D", 2, 11) + "</Directory>" +
             "<Directory Name=\"Air\">" + Presets("A", 2, 14) + "</Directory></Directory>" +
             "<Directory Name=\"Keys\" SharedAttribute0=\"R/Keys\">" + Presets("K", 6, 17) + "</Directory>" +
             "</Directory>"},
        {"multi folder only", "", " SharedAttribute0=\"ROOT\"",
         Presets("T", 2, 1) + "<Directory Name=\"Randomizer Multi\" SharedAttribute0=\"M\">" + Presets("M", 7, 3) +
             "</Directory>"},
        {"both folders, zero weights and a weight suffix", "X", " SharedAttribute0=\"ROOT\"",
         "<Directory Name=\"Randomizer\" SharedAttribute0=\"R\" Iterations=\"2\">" + Presets("R", 4, 1) +
             "</Directory>" + "<Directory Name=\"Randomizer Multi\" SharedAttribute0=\"M\">" +
             "<Directory Name=\"First\" ProbabilityX=\"0\" Probability=\"50\" SharedAttribute0=\"M/First\">" +
             Presets("F", 5, 6) + "</Directory>" +
             "<Directory Name=\"Second\" ProbabilityX=\"0\" SharedAttribute0=\"M/Second\">" + Presets("S", 3, 12) +
             "</Directory></Directory>"},
        {"whole tree with a lower-case randomizer folder and weighted base", "", " SharedAttribute0=\"ROOT\"",
         Preset("W1", 1, false, " Probability=\"5\"") + Preset("W2", 2, false, " Probability=\"60\"") +
             Preset("W3", 3, false) + "<Directory Name=\"randomizer\" SharedAttribute0=\"lower\">" +
             Preset("L1", 4, false, " Probability=\"0\"") + Preset("L2", 5, false, " Probability=\"30\"") +
             "</Directory>"},
        {"weights on later candidates alone are ignored", "", " SharedAttribute0=\"ROOT\" Iterations=\"1\"",
         Preset("U1", 1, false) + Preset("U2", 2, false, " Probability=\"1000000\"") +
             Preset("U3", 3, false, " Probability=\"0\"")},
    };
    std::vector<uint64_t> seeds;
    for (uint64_t i = 0; i < 24; ++i)
        seeds.push_back((i * 0x9E3779B97F4Aull + 12345) & ((1ull << 48) - 1));
    for (Fixture const& f : fixtures)
    {
        SCOPED_TRACE(f.what);
        WriteStore(f.root, f.body);
        manager.WeightSuffix = Text(f.suffix);
        std::vector<std::string> const model = Model(seeds, f.suffix);
        ASSERT_EQ(model.size(), seeds.size());
        std::vector<std::string> folders, bases;
        for (size_t i = 0; i < seeds.size(); ++i)
        {
            std::string const& line = model[i];
            SCOPED_TRACE(line);
            Run const run = Randomize(seeds[i]);
            EXPECT_EQ(std::to_string(run.answer), Field(line, "answer"));
            EXPECT_EQ(Hex(run.after), Field(line, "state"));
            EXPECT_EQ(run.postProcessed, Field(line, "post") == "1");
            EXPECT_EQ(run.result, Field(line, "result"));
            ASSERT_TRUE(run.loaded);
            EXPECT_EQ(Utf8(owner.last.GetAttribute(Key("SharedAttribute0"), NStringT<60>())), Field(line, "folder"))
                << "the source folder's shared attribute";
            // The base's own marker comes first among the markers: merged ones are appended.
            std::string base = "?";
            for (NAttribute const* a = owner.last.attributes.first; a != nullptr && base == "?"; a = a->next)
                if (Utf8(a->name.GetString()).rfind("is_", 0) == 0)
                    base = Utf8(a->name.GetString()).substr(3);
            EXPECT_EQ(base, Field(line, "base"));
            NXmlItem* const active = owner.last.GetExistingSubItem(NStringT<60>("ActivePreset"));
            ASSERT_NE(active, nullptr);
            EXPECT_EQ(Utf8(active->GetAttribute(Key("Edit"), NStringT<60>())), "1");
            ASSERT_TRUE(active->HasAttribute(Key("Edit")));
            EXPECT_EQ(active->GetAttribute().GetType(), int(NVariant::kInt8)) << "an 8-bit integer";
            EXPECT_EQ(owner.marks.back(), 3) << "preset and randomised marks while the owner loads";
            ASSERT_FALSE(loaded.seen.empty());
            EXPECT_EQ(loaded.seen.back(), window) << "OnPresetLoaded from the control";
            folders.push_back(Field(line, "folder"));
            bases.push_back(Field(line, "base"));
        }
        // The seeds reach more than one choice, so the comparison covers the coin and weights.
        std::sort(folders.begin(), folders.end());
        std::sort(bases.begin(), bases.end());
        EXPECT_GT(std::unique(bases.begin(), bases.end()) - bases.begin(), 1);
        if (std::string(f.what).find("sub-folders") != std::string::npos ||
            std::string(f.what).find("both") != std::string::npos)
        {
            EXPECT_GT(std::unique(folders.begin(), folders.end()) - folders.begin(), 1);
        }
    }
}

// Passes without "Iterations" by the candidates left after the base, counted from the draws:
// nameless presets with one attribute cost one draw for the pick, one for the merged item and
// one for its attribute, after the one draw for the base.
TEST_F(RandomTest, PassCountsFollowTheTable)
{
    struct Case
    {
        int m;
        int ordinary;
        int multi;
    } const cases[] = {{1, 1, 1},  {2, 1, 2},  {3, 1, 3},   {5, 1, 3},   {10, 2, 5},
                       {20, 3, 8}, {50, 4, 8}, {100, 6, 8}, {130, 7, 8}, {32, 4, 8}};
    for (Case const& c : cases)
    {
        std::string presets;
        for (int i = 0; i <= c.m; ++i)
            presets += "<preset v=\"" + std::to_string(i) + "\"/>";
        for (bool multi : {false, true})
        {
            SCOPED_TRACE(std::to_string(c.m) + (multi ? " multi" : " ordinary"));
            WriteStore("", multi ? "<Directory Name=\"Randomizer Multi\">" + presets + "</Directory>" : presets);
            Run const run = Randomize(777 + c.m);
            EXPECT_EQ((run.draws - 1) % 3, 0) << run.draws;
            EXPECT_EQ((run.draws - 1) / 3, multi ? c.multi : c.ordinary);
            int const n = c.m + 1;
            EXPECT_EQ(run.answer, multi ? n * n : n);
        }
    }
}

// The rules for small and steered stores, through the draws taken, the answer, the owner's
// post-processing and whether anything was loaded.
TEST_F(RandomTest, SmallAndSteeredStoresFollowTheRules)
{
    struct Case
    {
        char const* what;
        char const* root;
        char const* body;
        int answer;
        int draws;
        bool post;
        bool loaded;
        char const* document; // the loaded document's own attributes, or null
    } const cases[] = {
        {"no presets", "", "", 0, 0, true, false, nullptr},
        {"one preset", "", "<preset name=\"Only\" v=\"o\"/>", 1, 0, true, false, nullptr},
        {"one preset in a sub-folder that forbids post-processing", "",
         "<Directory Name=\"Randomizer\"><Directory Name=\"S\" AllowPostProcessing=\"0\"><preset v=\"s\"/>"
         "</Directory></Directory>",
         1, 2, false, false, nullptr},
        {"Merge 0 loads the base alone", " Merge=\"0\"",
         "<preset v=\"a\" t=\"A\"/><preset v=\"b\" t=\"B\"/><preset v=\"c\" t=\"C\"/>", 3, 1, true, true, nullptr},
        {"Iterations 0 merges nothing", " Iterations=\"0\"", "<preset v=\"a\"/><preset v=\"b\"/><preset v=\"c\"/>", 3,
         1, true, true, nullptr},
        {"Iterations beyond the candidates merges each once", " Iterations=\"50\"",
         "<preset v=\"a\"/><preset v=\"b\"/><preset v=\"c\"/><preset v=\"d\"/><preset v=\"e\"/>", 5, 13, true, true,
         nullptr},
        {"negative Iterations merges nothing", " Iterations=\"-3\"", "<preset v=\"a\"/><preset v=\"b\"/>", 2, 1, true,
         true, nullptr},
        {"lower-case randomizer is an ordinary folder", "",
         "<preset v=\"a\"/><Directory Name=\"randomizer\"><preset v=\"r1\"/><preset v=\"r2\"/></Directory>", 3, 4, true,
         true, nullptr},
        {"a folder coin only with the ordinary folder", "",
         "<Directory Name=\"Randomizer\"><preset v=\"r1\"/><preset v=\"r2\"/></Directory><preset v=\"x\"/>", 2, 5, true,
         true, nullptr},
        {"weights summing below 1 take no draw", "",
         "<Directory Name=\"Randomizer Multi\"><Directory Name=\"A\" Probability=\"-5\"><preset v=\"a\"/></Directory>"
         "<Directory Name=\"B\" Probability=\"2\"><preset v=\"b\"/></Directory></Directory>",
         1, 0, true, false, nullptr},
        {"huge weights do not overflow", "",
         "<Directory Name=\"Randomizer Multi\"><Directory Name=\"A\" Probability=\"2147483647\"><preset v=\"a\"/>"
         "</Directory><Directory Name=\"B\" Probability=\"2147483647\"><preset v=\"b\"/></Directory></Directory>",
         1, 1, true, false, nullptr},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteStore(c.root, c.body);
        size_t const loadedBefore = loaded.seen.size();
        Run const run = Randomize(4242);
        EXPECT_EQ(run.answer, c.answer);
        EXPECT_EQ(run.draws, c.draws);
        EXPECT_EQ(run.postProcessed, c.post);
        EXPECT_EQ(run.loaded, c.loaded);
        EXPECT_EQ(loaded.seen.size(), loadedBefore + 1) << "accepted, so OnPresetLoaded";
        if (std::string(c.what).rfind("Merge 0", 0) == 0)
        {
            // The base alone: its attributes as stored and the edit mark, nothing of the others.
            std::string const base = run.result.substr(0, 15);
            EXPECT_TRUE(base == "preset[v=a;t=A]" || base == "preset[v=b;t=B]" || base == "preset[v=c;t=C]")
                << run.result;
            EXPECT_EQ(run.result.substr(15), "(){ActivePreset[Edit=1](){}}");
        }
    }
}

// An owner that raises while loading: no success reported, yet the settings are no longer a
// stored preset and the owner's post-processing and OnRandomized still run. The caption button
// shows the owner's message on the control that was clicked.
TEST_F(RandomTest, AnOwnerThatFailsToLoadIsNotAcceptedAndTheButtonShowsWhy)
{
    WriteStore("", "<preset name=\"A\" v=\"a\"/><preset name=\"B\" v=\"b\"/><preset name=\"C\" v=\"c\"/>");
    owner.throwOnLoad = true;
    size_t const loadedBefore = loaded.seen.size();
    Run const run = Randomize(99);
    EXPECT_EQ(run.answer, 0);
    EXPECT_TRUE(run.loaded) << "the owner was asked";
    EXPECT_TRUE(run.postProcessed);
    EXPECT_EQ(loaded.seen.size(), loadedBefore) << "no OnPresetLoaded";
    EXPECT_TRUE(boxes.empty()) << "Randomize itself shows nothing";

    NControl* const button = new NControl(*window, "b");
    NOnNotifyParams click(button, 0);
    manager.CurrentState->CurrentPresetID = NStringT<60>("A");
    manager.OnRandomizeHandler(click);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The owner could not load.");
    EXPECT_EQ(kinds[0], int(NMessageWindow::kError));
    EXPECT_EQ(manager.CurrentState->CurrentPresetID.GetLength(), 0);

    // An owner that simply declines is no error to show.
    owner.throwOnLoad = false;
    manager.OnRandomizeHandler(click);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(owner.value.GetLength(), 1) << "the merged settings arrived";
}

// A preset whose packed body is damaged: the error leaves Randomize before anything is cleared
// or raised; the caption button shows it instead of letting it escape the click.
TEST_F(RandomTest, ADamagedPresetBodyLeavesTheCurrentPresetAlone)
{
    WriteStore("",
               "<preset name=\"A\" compressed=\"1\">zzzz</preset><preset name=\"B\" compressed=\"1\">yyyy</preset>");
    manager.CurrentState->CurrentPresetID = NStringT<60>("A");
    Generator::Global.SetSeed(5);
    bool raised = false;
    try
    {
        manager.Randomize();
    }
    catch (NException const&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(Utf8(manager.CurrentState->CurrentPresetID), "A");
    EXPECT_TRUE(randomized.seen.empty());
    EXPECT_EQ(owner.randomized, 0);

    NOnNotifyParams click(window, 0);
    manager.OnRandomizeHandler(click);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Utf8(manager.CurrentState->CurrentPresetID), "A");
}
// The envelope's randomise button (OnRandomizeHandler) on a store of two envelope presets: each
// setting comes from one of them, and the envelope's own draw afterwards (the last one taken)
// keeps the tremolo only on a multiple of 3.
TEST_F(RandomTest, TheEnvelopesRandomButtonMergesItsStoredPresets)
{
    NADSR envelope;
    NPresetManager& presets = envelope.GetPresetManager();
    presets.Initialize(envelope, NStringT<60>("NADSR"), nullptr, Text(user + "/EnvelopeTest.presets"));
    NControl& control = *window;
    double const attacks[2] = {0.25, 0.5}, sustains[2] = {0.75, 0.25}, tremolos[2] = {0.5, 0.25};
    for (int i = 0; i < 2; ++i)
    {
        envelope.Settings.Attack = attacks[i];
        envelope.Settings.Sustain = sustains[i];
        envelope.Settings.Tremolo = tremolos[i];
        presets.AddNamedPreset(control, NStringT<60>(i == 0 ? "Slow" : "Soft"), 0, 1);
    }
    auto either = [](double v, double const(&pair)[2]) { return v == pair[0] || v == pair[1]; };
    int kept = 0, cleared = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        envelope.Settings = NADSR::ParameterSet();
        presets.CurrentState->CurrentPresetID = NStringT<60>("Slow");
        Generator::Global.SetSeed(seed * 7919);
        NOnNotifyParams click(window, 0);
        presets.OnRandomizeHandler(click);
        EXPECT_TRUE(either(envelope.Settings.Attack, attacks)) << envelope.Settings.Attack;
        EXPECT_TRUE(either(envelope.Settings.Sustain, sustains)) << envelope.Settings.Sustain;
        EXPECT_EQ(presets.CurrentState->CurrentPresetID.GetLength(), 0);

        int const draws = DrawsBetween(seed * 7919, Generator::Global.GetState());
        ASSERT_GT(draws, 0);
        Generator replay(0);
        replay.SetSeed(seed * 7919);
        uint32_t last = 0;
        for (int d = 0; d < draws; ++d)
            last = replay.Get();
        if (last % 3 != 0)
        {
            EXPECT_EQ(envelope.Settings.Tremolo, 0.0);
            ++cleared;
        }
        else
        {
            EXPECT_TRUE(either(envelope.Settings.Tremolo, tremolos)) << envelope.Settings.Tremolo;
            ++kept;
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(cleared, 0);
    EXPECT_TRUE(boxes.empty());
}
} // namespace presetrandomtest
