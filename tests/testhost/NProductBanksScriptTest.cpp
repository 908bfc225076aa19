// The product editor's bank controls driven by GUI scripts, as a person would use them: a
// drag on chain A's character pad into its "Wild" corner moves both of the pad's macro
// controls and no other; a drag on the chains pad into its "A" corner moves the chains'
// blend; chain A's echo menu steps with its arrow zones, the wheel and the arrow keys, and
// its list, opened by a click, picks "Short" (the picture of the open list is committed);
// the rotary menu's "Fast" switches it to its second bank. The rotary menu's targets are the
// rotary speakers' slow/fast switches, and the host's chunk brings the banks' blend and
// their settings in the modules back in a new product. What the controls do to the sound is
// the editor tests' (tests/gui/custom/NProductEditorBanksTest.cpp): they render.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <utility>
#include <string>
#include <vector>

#include "gui/windows/NHeadlessBackend.h"
#include "plugin/core/NAudioPlugin.h"
#include "testhost/NTestHost.h"
#include "testhost/NTestHostGuiScript.h"
#include "testhost/NTestHostScreenshot.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace nproductbanksscripttest
{
NAudioPlugin* gProduct = nullptr;

// Macro controls, 1-based as the definition numbers them.
constexpr int kChains = 12, kChainsY = 13, kCharacterA = 117, kCharacterAY = 118, kEchoA = 119, kRotary = 133;

std::string Prefix(int chain, int slot)
{
    return "ModularEx " + std::to_string(chain) + " - ModularEx " + std::to_string(slot) + " - ";
}

// The targets the bank macro controls move: chain A's character settings, its tape echo's
// time, the chains' blend and the rotary speakers' speed switches.
std::vector<std::string> Watched()
{
    std::vector<std::string> ids = {Prefix(1, 1) + "Chorus 1 - rate",
                                    Prefix(1, 2) + "Flanger 1 - Feedback",
                                    Prefix(1, 3) + "Phaser 1 - rate",
                                    Prefix(1, 4) + "CombMB 1 - Band 1 - Feedback",
                                    Prefix(1, 5) + "Wobbler 1 - F1",
                                    Prefix(1, 11) + "Delay 1 - delay",
                                    "Ratio 1 - Ratio",
                                    "Ratio 2 - Ratio",
                                    "Ratio 3 - Ratio"};
    for (int chain = 1; chain <= 4; ++chain)
        for (int slot : {6, 12})
            ids.push_back(Prefix(chain, slot) + "Rotary 1 - Fast");
    return ids;
}

double Edited(NAudioPlugin& p, std::string const& id)
{
    int const index = p.GetParameterByIDIfExists(NStringT<60>(id.c_str()));
    return index < 0 ? -1.0 : p.GetParameter(index)->GetParameterEdited();
}

struct ScriptRun
{
    bool ok = false;
    std::string error;
    std::vector<std::string> trace;
    std::vector<double> macros;

    double Macro(int n) const { return macros.at(size_t(n - 1)); }
};

struct BankScripts : ::testing::Test
{
    void SetUp() override
    {
        libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kHeadless);
        NTestHostRegisterModule("banks product", [] { return gProduct = NTestHostCreatePlugin(""); });
        fresh = Play("", "");
        ASSERT_TRUE(fresh.ok) << fresh.error;
    }
    void TearDown() override { libtest::StopLibrary(); }

    static ScriptRun Play(std::string const& script, std::string const& out)
    {
        ScriptRun r;
        NTestHostScreenshotOptions o = libtest::ScriptRunOptions("banks product", script, out);
        o.beforeSave = [&r](NControl&, std::string&) {
            for (int i = 0; i < gProduct->multiParameters.GetCount(); ++i)
                r.macros.push_back(gProduct->multiParameters[i]->value.GetParameterEdited());
            return true;
        };
        r.ok = NTestHostScreenshot(o, r.trace, r.error);
        return r;
    }

    ScriptRun fresh;
};

// A drag from a point in steps of 4 pixels to the offset, 30 ms apart.
std::string Drag(int x, int y, int dx, int dy)
{
    std::string s = "100 press L " + std::to_string(x) + " " + std::to_string(y) + "\n";
    int const steps = std::max(std::abs(dx), std::abs(dy)) / 4 + 1;
    int t = 100;
    for (int i = 1; i <= steps; ++i)
    {
        t += 30;
        s += std::to_string(t) + " move " + std::to_string(x + dx * i / steps) + " " +
             std::to_string(y + dy * i / steps) + "\n";
    }
    s += std::to_string(t + 30) + " release L " + std::to_string(x + dx) + " " + std::to_string(y + dy) + "\n";
    return s;
}

// Chain A's character pad: 136 x 136 at 336,324 of the definition, 68 x 68 at 168,162 in
// the editor at factor 1; its field is inset by half the 14-pixel handle, so its centre is
// at 202,196. A drag moves the point one ratio per 200 pixels (the pad is smaller), upward
// raising the second macro control. "Wild", the third corner, lies right of and below the
// centre, at screen ratios 0.933, 0.75: 80 right and 46 down end next to it.
TEST_F(BankScripts, DraggingChainAsPadIntoWildMovesBothOfItsMacrosAndNoOther)
{
    EXPECT_DOUBLE_EQ(fresh.Macro(kCharacterA), 0.5);
    EXPECT_DOUBLE_EQ(fresh.Macro(kCharacterAY), 0.5);
    ScriptRun const r = Play(Drag(202, 196, 80, 46), "");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NEAR(r.Macro(kCharacterA), 0.5 + 80.0 / 200.0, 0.02);
    EXPECT_NEAR(r.Macro(kCharacterAY), 0.5 - 46.0 / 200.0, 0.02);
    // Every other macro control stays.
    for (int n = 1; n <= int(r.macros.size()); ++n)
    {
        if (n != kCharacterA && n != kCharacterAY)
        {
            EXPECT_EQ(r.Macro(n), fresh.Macro(n)) << "macro control " << n;
        }
    }
}

// The chains pad: 108 x 108 at 800,962, so 54 x 54 at 400,481 at factor 1 and its field's
// centre at 427,508. Its first corner, "A", is straight right of the centre: 96 right ends
// next to it.
TEST_F(BankScripts, DraggingTheChainsPadTowardsAMovesItsFirstMacroControl)
{
    ScriptRun const r = Play(Drag(427, 508, 96, 0), "");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NEAR(r.Macro(kChains), 0.5 + 96.0 / 200.0, 0.02);
    EXPECT_NEAR(r.Macro(kChainsY), 0.5, 1e-9);
}

// Chain A's echo menu: 136 x 40 at 336,526, so 68 x 20 at 168,263 at factor 1, with 16-pixel
// arrow zones at each end. Its banks are Slap, Short, Medium (the default), Long and Huge,
// and each sets the tape echo's time.
TEST_F(BankScripts, TheEchoMenuStepsWithItsArrowsTheWheelAndTheKeysAndItsListPicksShort)
{
    EXPECT_DOUBLE_EQ(fresh.Macro(kEchoA), 0.5);
    struct Case
    {
        char const* name;
        std::string script;
        int bank;
    };
    Case const cases[] = {
        {"the right arrow", "100 press L 230 273\n150 release L 230 273\n", 3},
        {"the left arrow twice", "100 press L 172 273\n150 release L 172 273\n300 press L 172 273\n"
                                 "350 release L 172 273\n",
         0},
        {"the wheel up", "100 move 202 273\n200 wheel 202 273 1\n", 3},
        {"the down arrow key over it", "100 press L 230 273\n150 release L 230 273\n300 key down\n", 2},
        // A click between the zones opens the list at the pointer, rows 19 pixels apart
        // from "Slap" at 286: "Short" is the second.
        {"the list's second entry", "100 press L 202 273\n150 release L 202 273\n400 press L 230 305\n"
                                    "450 release L 230 305\n",
         1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptRun const r = Play(c.script, "");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_NEAR(r.Macro(kEchoA), c.bank / 4.0, 1e-9);
    }
}

// The open list over the editor, as the committed picture shows it.
TEST_F(BankScripts, TheEchoMenusOpenListIsTheCommittedPicture)
{
    std::string const out = testing::TempDir() + "/echo-menu-open.png";
    ScriptRun const r = Play("100 press L 202 273\n150 release L 202 273\n", out);
    ASSERT_TRUE(r.ok) << r.error;
    std::string const reference = zntest::SourceDir() + "/tests/testhost/data/echo-menu-open.png";
    std::string const difference = tooltest::PictureDifference(out, reference);
    EXPECT_EQ(difference, "") << "kept: " << out;
    if (difference.empty())
        std::remove(out.c_str());
}

// The rotary menu: 180 x 36 at 520,1030, so 90 x 18 at 260,515, its right zone from x 334:
// a click there picks "Fast", the second of its two banks.
TEST_F(BankScripts, TheRotaryMenusRightArrowPicksFast)
{
    EXPECT_DOUBLE_EQ(fresh.Macro(kRotary), 0.0);
    ScriptRun const r = Play("100 press L 344 524\n150 release L 344 524\n", "");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_DOUBLE_EQ(r.Macro(kRotary), 1.0);
}

// The identifier the rotary menu's targets name belongs to the slow/fast switch, not to the
// container of the same name.
TEST_F(BankScripts, TheRotaryTargetsAreTheSlowFastSwitches)
{
    NAudioPlugin* p = NTestHostCreatePlugin("");
    ASSERT_NE(p, nullptr);
    NTestHost host(p);
    int const index = p->GetParameterByIDIfExists(NStringT<60>((Prefix(1, 6) + "Rotary 1 - Fast").c_str()));
    ASSERT_GE(index, 0);
    NStringT<60> const name = p->GetEntry(index)->GetName();
    std::string text;
    for (int i = 0; i < name.GetLength(); ++i)
        text += char(name.GetCharacter(i).value);
    EXPECT_EQ(text, Prefix(1, 6) + "Rotary 1 - Slow/fast switch");
}

// The host's chunk keeps the pads' blend: a new product loading it has the same macro
// controls and the same bank settings in its modules.
TEST_F(BankScripts, TheChunkBringsThePadsBlendBack)
{
    NAudioPlugin* a = NTestHostCreatePlugin("");
    NTestHost first(a);
    // Set by the host's automation at the first sample; a second lets the smoothed moves end.
    std::vector<NTestHostEvent> events;
    for (auto [n, ratio] : {std::pair{kChains, 0.9}, std::pair{kCharacterAY, 0.2}, std::pair{kEchoA, 1.0}})
    {
        NTestHostEvent e;
        e.verb = NTestHostEvent::Verb::Set;
        e.target = "#" + std::to_string(a->GetParameterIndex(a->multiParameters[n - 1]->value));
        e.number = ratio;
        events.push_back(e);
    }
    NTestHostAudio in;
    in.channels = zntest::PlanarNoise(2, 48000, 3, 0.1f);
    NTestHostAudio out;
    std::string why;
    ASSERT_TRUE(first.Render(in, events, NTestHostOptions(), out, why)) << why;
    tooltest::TempFolder dir("zn_banks_chunk");
    ASSERT_TRUE(first.SaveState(dir.File("state.bin"), why)) << why;
    NAudioPlugin* b = NTestHostCreatePlugin("");
    NTestHost second(b);
    ASSERT_TRUE(second.LoadState(dir.File("state.bin"), why)) << why;
    for (int n : {kChains, kChainsY, kCharacterA, kCharacterAY, kEchoA})
        EXPECT_EQ(b->multiParameters[n - 1]->value.GetParameterEdited(),
                  a->multiParameters[n - 1]->value.GetParameterEdited())
            << "macro control " << n;
    for (std::string const& id : Watched())
        EXPECT_NEAR(Edited(*b, id), Edited(*a, id), 1e-9) << id;
    EXPECT_NEAR(Edited(*b, Prefix(1, 11) + "Delay 1 - delay"), 0.8, 1e-9) << "Huge";
    EXPECT_LT(Edited(*b, "Ratio 1 - Ratio"), 0.2) << "towards A";
}
} // namespace nproductbanksscripttest
