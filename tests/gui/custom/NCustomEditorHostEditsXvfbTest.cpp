// What the host hears of the editor's whole-state edits, through both faces: zn-host embeds
// the product's editor under the program's private Xvfb and plays a script of clicks; its
// log holds every edit and latency the plug-in told it. Random, undo, redo, A/B, paste and a
// preset each tell exactly the values they changed, once each, as closed gestures; an
// oversampling choice is an undo step of its own, and it and its undo and redo each report
// the new latency; a state the host loads is not echoed back.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

namespace
{
struct Face
{
    char const* name;
    char const* option;
    char const* file;
    // The words of the log's edit lines: begin, perform, end.
    char const* begin;
    char const* perform;
    char const* end;
};

void PrintTo(Face const& f, std::ostream* out)
{
    *out << f.name;
}

std::string Product(Face const& f)
{
    return std::filesystem::path(ZN_EDITOR_TEST_BUNDLE).parent_path().string() + "/" + f.file;
}

// One thing the host heard: an edit (begin, perform, end) or a latency it read.
struct Heard
{
    enum Kind { kBegin, kPerform, kEnd, kLatency } kind;
    int index = -1;
    double value = 0.0;
    int64_t ms = 0;
};

std::vector<Heard> ReadLog(Face const& f, std::string const& text)
{
    std::vector<Heard> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
    {
        std::istringstream words(l);
        int64_t ms = 0;
        std::string host;
        if (!(words >> ms >> host) || host != "host")
            continue;
        std::string word;
        words >> word;
        // VST2 lines name the block first.
        if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0])))
            words >> word;
        Heard h;
        h.ms = ms;
        if (word == f.begin)
            h.kind = Heard::kBegin;
        else if (word == f.perform)
            h.kind = Heard::kPerform;
        else if (word == f.end)
            h.kind = Heard::kEnd;
        else if (word == "latency")
            h.kind = Heard::kLatency;
        else
            continue;
        if (h.kind == Heard::kLatency)
            words >> h.value;
        else
            words >> h.index;
        if (h.kind == Heard::kPerform)
            words >> h.value;
        out.push_back(h);
    }
    return out;
}

// A script of the editor's clicks, 960 x 540 at its natural size: the top bar's buttons and
// the context menu's rows (the menu fitted to the screen's top: "Oversampling 4x" at y 78).
// Each use returns the script line of its first press, by which the log tells when it came.
// Uses lie a second apart, so each one's edits are told before the next begins, however
// loaded the machine.
struct Script
{
    std::string text;
    int lines = 0;
    int t = 100;

    int Line(std::string const& what)
    {
        text += std::to_string(t) + " " + what + "\n";
        return ++lines;
    }
    int Click(int x, int y)
    {
        std::string const at = " " + std::to_string(x) + " " + std::to_string(y);
        int const first = Line("press L" + at);
        t += 50;
        Line("release L" + at);
        t += 950;
        return first;
    }
    // The context menu's row; the menu gets a second to open.
    int MenuRow(int y)
    {
        int const first = Line("press R 100 60");
        t += 50;
        Line("release R 100 60");
        t += 950;
        Click(150, y);
        return first;
    }
    // A drag of "Chorus A mix" (host parameter 20).
    int Drag()
    {
        int const first = Line("press L 147 166");
        t += 50;
        Line("move 147 150");
        t += 50;
        Line("release L 147 150");
        t += 900;
        return first;
    }
};
constexpr int kB = 314, kUndo = 375, kRedo = 396, kRandom = 416, kOversampling = 544, kPresetNext = 696;
constexpr int kTop = 108, kCopySettings = 239, kPasteSettings = 262, kOversampling4x = 78;

class HostEdits : public ::testing::TestWithParam<Face>
{
protected:
    void SetUp() override
    {
        if (zntest::kSanitized)
            GTEST_SKIP() << "builds the whole product in zn-host; the release build runs it";
        ASSERT_TRUE(tooltest::XvfbWith({}));
        ASSERT_TRUE(std::filesystem::exists(Product(GetParam()))) << Product(GetParam()) << " is built with the product";
        // The defaults, as the VST3 face lists them to a host (the VST2 listing has no values).
        std::string const bundle = std::filesystem::path(ZN_EDITOR_TEST_BUNDLE).parent_path().string() + "/Zentrave.vst3";
        tooltest::ToolResult const r = tooltest::RunOnXvfb({ZN_HOST_TOOL, "params", "--vst3", bundle});
        ASSERT_EQ(r.status, 0) << r.output;
        std::istringstream in(r.output);
        for (std::string l; std::getline(in, l);)
        {
            std::vector<std::string> fields;
            std::istringstream cells(l);
            for (std::string c; std::getline(cells, c, '\t');)
                fields.push_back(c);
            if (fields.size() >= 5 && fields[0] == "parameter")
                defaults[std::stoi(fields[1])] = std::stod(fields[4]);
        }
        ASSERT_GE(defaults.size(), 135u);
    }

    // The log of one run of the script, each run from a fresh user folder.
    std::vector<Heard> Play(std::string const& script)
    {
        std::string const n = std::to_string(runs++);
        std::string const s = dir.File("s" + n + ".txt");
        std::string const log = dir.File("l" + n + ".log");
        tooltest::WriteText(s, script);
        // Settings, window places and presets of this run only.
        tooltest::ScopedEnv user("TESSARYN_USER_DATA", dir.File("user" + n).c_str());
        tooltest::ScopedEnv home("HOME", Home(runs - 1).c_str());
        tooltest::ScopedEnv config("XDG_CONFIG_HOME", (Home(runs - 1) + "/.config").c_str());
        tooltest::ToolResult const r = tooltest::RunOnXvfb(
            {ZN_HOST_TOOL, "screenshot", dir.File("o.png"), GetParam().option, Product(GetParam()), "--script", s, "--log", log});
        EXPECT_EQ(r.status, 0) << r.output;
        lastLog = tooltest::ReadText(log);
        return ReadLog(GetParam(), lastLog);
    }

    std::string Home(int run) const { return dir.File("home" + std::to_string(run)); }

    // The values told from ms on, as closed gestures of one perform each; fails on any other form.
    std::map<int, double> Batch(std::vector<Heard> const& heard, int64_t from, int64_t to = INT64_MAX)
    {
        std::map<int, double> values;
        for (size_t i = 0; i < heard.size(); ++i)
        {
            Heard const& h = heard[i];
            if (h.ms < from || h.ms >= to || h.kind == Heard::kLatency)
                continue;
            bool const triple = h.kind == Heard::kBegin && i + 2 < heard.size() &&
                                heard[i + 1].kind == Heard::kPerform && heard[i + 1].index == h.index &&
                                heard[i + 2].kind == Heard::kEnd && heard[i + 2].index == h.index;
            EXPECT_TRUE(triple) << "an edit outside begin/perform/end at " << h.ms << " ms, parameter " << h.index;
            if (!triple)
                return values;
            EXPECT_EQ(values.count(h.index), 0u) << "parameter " << h.index << " told twice";
            values[h.index] = heard[i + 1].value;
            i += 2;
        }
        return values;
    }

    // The log's time of the press on script line n; past the end for none.
    int64_t Press(int n) const
    {
        std::string const marker = " event press (line " + std::to_string(n) + ")";
        size_t const at = lastLog.find(marker);
        if (at == std::string::npos)
            return INT64_MAX;
        size_t const start = lastLog.rfind('\n', at);
        return std::stoll(lastLog.substr(start == std::string::npos ? 0 : start + 1));
    }

    void ExpectDefaults(std::map<int, double> const& told, char const* what)
    {
        for (auto const& [index, value] : told)
            EXPECT_NEAR(value, defaults.at(index), 1e-6) << what << ": parameter " << index;
    }

    tooltest::TempFolder dir{"zn_host_edits"};
    tooltest::ScopedEnv software{"LIBGL_ALWAYS_SOFTWARE", "1"};
    tooltest::ScopedEnv forcedGL{"ZN_GL", "force"};
    std::map<int, double> defaults;
    std::string lastLog;
    int runs = 0;
};

// Random, undo, redo: each tells its changed values once, undo the values before random.
TEST_P(HostEdits, RandomUndoAndRedoTellExactlyTheValuesTheyChanged)
{
    Script script;
    int const random = script.Click(kRandom, kTop);
    int const undo = script.Click(kUndo, kTop);
    int const redo = script.Click(kRedo, kTop);
    std::vector<Heard> const heard = Play(script.text);
    std::map<int, double> const drawn = Batch(heard, Press(random), Press(undo));
    std::map<int, double> const back = Batch(heard, Press(undo), Press(redo));
    std::map<int, double> const again = Batch(heard, Press(redo));
    EXPECT_GE(drawn.size(), 100u) << "random moves nearly every public macro control\n" << lastLog;
    // Levels, balances and the ceiling stay where they are during playback.
    for (int const kept : {0 /* Input trim */, 1 /* Input balance */, 13 /* Output level */, 15 /* Balance */,
                           16 /* Output trim */, 18 /* Ceiling */})
        EXPECT_EQ(drawn.count(kept), 0u) << "random moved parameter " << kept;
    for (auto const& [index, value] : drawn)
        EXPECT_NE(value, defaults.at(index)) << "parameter " << index << " told unchanged";
    std::set<int> keys, backKeys;
    for (auto const& kv : drawn)
        keys.insert(kv.first);
    for (auto const& kv : back)
        backKeys.insert(kv.first);
    EXPECT_EQ(backKeys, keys) << "undo tells what random changed";
    ExpectDefaults(back, "undo");
    EXPECT_EQ(again, drawn) << "redo tells random's values again";
}

// A/B brings back the first slot's values, paste the copied settings, a preset its values:
// each only what it changed.
TEST_P(HostEdits, ABPasteAndAPresetTellOnlyWhatTheyChanged)
{
    {
        SCOPED_TRACE("A/B");
        // B's first use copies the values of the moment; back on A the drag changes one, and
        // B brings its value back. The drag's own gesture ends after a second untouched.
        Script script;
        script.Click(kB, kTop);
        script.Click(kB, kTop);
        int const drag = script.Drag();
        script.t += 1000;
        int const toB = script.Click(kB, kTop);
        std::vector<Heard> const heard = Play(script.text);
        EXPECT_TRUE(Batch(heard, 0, Press(drag)).empty()) << lastLog;
        std::map<int, double> const told = Batch(heard, Press(toB));
        ASSERT_EQ(told.size(), 1u) << lastLog;
        ASSERT_EQ(told.count(20), 1u) << lastLog;
        ExpectDefaults(told, "B");
    }
    {
        SCOPED_TRACE("copy, random, paste");
        Script script;
        script.MenuRow(kCopySettings);
        int const random = script.Click(kRandom, kTop);
        int const paste = script.MenuRow(kPasteSettings);
        std::vector<Heard> const heard = Play(script.text);
        std::map<int, double> const drawn = Batch(heard, Press(random), Press(paste));
        std::map<int, double> const pasted = Batch(heard, Press(paste));
        ASSERT_GE(drawn.size(), 100u) << lastLog;
        EXPECT_EQ(pasted.size(), drawn.size()) << "paste tells back each value random changed";
        ExpectDefaults(pasted, "paste");
    }
    {
        SCOPED_TRACE("next preset");
        // The only preset of the folder: input trim and "Chorus A mix" (host parameters 0 and 20).
        std::string const presets = Home(runs) + "/Documents/Tessaryn/Zentrave";
        std::filesystem::create_directories(presets);
        tooltest::WriteText(presets + "/Warm.preset",
                            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preset 1=\"0.25\" 21=\"0.9\"/>\n");
        Script script;
        script.Click(kPresetNext, kTop);
        std::map<int, double> const told = Batch(Play(script.text), 0);
        ASSERT_EQ(told.size(), 2u) << lastLog;
        EXPECT_NEAR(told.at(0), 0.25, 1e-3) << lastLog;
        EXPECT_NEAR(told.at(20), 0.9, 1e-3) << lastLog;
    }
}

// Drag, then 4x from the menu (or 2x from the top bar's switch), undo, redo: the oversampling
// is a step of its own, so undo changes only it and redo brings it back; each change reports
// the latency it makes.
TEST_P(HostEdits, OversamplingIsAnUndoStepAndEveryLatencyChangeIsReported)
{
    for (bool const menu : {true, false})
    {
        SCOPED_TRACE(menu ? "menu" : "switch");
        Script script;
        script.Drag();
        if (menu)
            script.MenuRow(kOversampling4x);
        else
            script.Click(kOversampling, kTop);
        int const undo = script.Click(kUndo, kTop);
        script.Click(kRedo, kTop);
        std::vector<Heard> const heard = Play(script.text);
        std::vector<double> latencies;
        for (Heard const& h : heard)
            if (h.kind == Heard::kLatency)
                latencies.push_back(h.value);
        ASSERT_EQ(latencies.size(), 3u) << lastLog;
        EXPECT_GT(latencies[0], 0.0) << lastLog;
        EXPECT_EQ(latencies[1], 0.0) << "undo goes back to no oversampling\n" << lastLog;
        EXPECT_EQ(latencies[2], latencies[0]) << lastLog;
        // Undo and redo touch no macro control: the drag's value stays.
        for (Heard const& h : heard)
            if (h.ms >= Press(undo) && h.kind == Heard::kPerform)
                ADD_FAILURE() << "undo or redo told parameter " << h.index << "\n" << lastLog;
    }
}

// A drag's gesture ends once, also when the editor closes before the gesture is idle.
TEST_P(HostEdits, AGestureOpenWhenTheEditorClosesEnds)
{
    Script script;
    script.Drag();
    // The script ends, and the editor closes, well inside the gesture's idle second.
    script.t = 300;
    std::vector<Heard> const heard = Play(script.text);
    int begins = 0, performs = 0, ends = 0;
    for (Heard const& h : heard)
    {
        if (h.kind == Heard::kLatency)
            continue;
        EXPECT_EQ(h.index, 20) << lastLog;
        begins += h.kind == Heard::kBegin;
        performs += h.kind == Heard::kPerform;
        ends += h.kind == Heard::kEnd;
    }
    EXPECT_EQ(begins, 1) << lastLog;
    EXPECT_GE(performs, 1) << lastLog;
    EXPECT_EQ(ends, 1) << lastLog;
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().kind, Heard::kEnd) << lastLog;
}

INSTANTIATE_TEST_SUITE_P(Faces, HostEdits,
                         ::testing::Values(Face{"vst3", "--vst3", "Zentrave.vst3", "beginEdit", "performEdit", "endEdit"},
                                           Face{"vst2", "--vst2", "Zentrave.so", "beginEdit", "automate", "endEdit"}),
                         [](auto const& face) { return std::string(face.param.name); });

// A state the host loads is the host's already: nothing goes back to it.
TEST_P(HostEdits, AStateTheHostLoadsIsNotEchoed)
{
    std::string const in = dir.File("in.wav");
    std::string const state = dir.File("state.bin");
    tooltest::ToolResult const sox = tooltest::CaptureTool(
        {"sox", "-n", "-r", "48000", "-c", "2", "-b", "32", "-e", "floating-point", in, "synth", "0.3", "noise"});
    ASSERT_EQ(sox.status, 0) << sox.output;
    tooltest::WriteText(dir.File("save.txt"), "0 set #0 0.9\n0 set #20 0.1\n4096 save " + state + "\n");
    tooltest::WriteText(dir.File("load.txt"), "0 load " + state + "\n");
    Face const& f = GetParam();
    tooltest::ToolResult const saved = tooltest::RunOnXvfb({ZN_HOST_TOOL, "render", in, dir.File("a.wav"), f.option,
                                                            Product(f), "--script", dir.File("save.txt")});
    ASSERT_EQ(saved.status, 0) << saved.output;
    std::string const log = dir.File("load.log");
    tooltest::ToolResult const loaded = tooltest::RunOnXvfb({ZN_HOST_TOOL, "render", in, dir.File("b.wav"), f.option,
                                                             Product(f), "--script", dir.File("load.txt"), "--log", log});
    ASSERT_EQ(loaded.status, 0) << loaded.output;
    std::string const text = tooltest::ReadText(log);
    for (char const* word : {f.begin, f.perform, f.end})
        EXPECT_EQ(text.find(std::string(" ") + word + " "), std::string::npos) << word << "\n" << text;
}
} // namespace
