// The product's editor driven by GUI scripts through menus: the script player goes on inside
// the modal loop a right click opens, so a scripted click on a menu row chooses it and a
// scripted Escape closes the menu; a script that ends with the menu open gets its picture
// with the menu over the editor, and the run still ends, the menu closed.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "gui/windows/NHeadlessBackend.h"
#include "plugin/core/NAudioPlugin.h"
#include "testhost/NTestHost.h"
#include "testhost/NTestHostGuiScript.h"
#include "testhost/NTestHostScreenshot.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
NAudioPlugin* gProduct = nullptr;

struct ScriptRun
{
    bool ok = false;
    std::string error;
    std::vector<std::string> trace;
    // As the script left them, read before the picture is written; windows: the visible
    // panels (menus, dialogs, the preset window) over the editor.
    int oversampling = 0;
    std::vector<double> macros;
    int windows = 0;

    int Count(std::string const& what) const
    {
        int n = 0;
        for (std::string const& l : trace)
            n += l.find(what) != std::string::npos ? 1 : 0;
        return n;
    }
};

std::vector<double> Macros(NAudioPlugin& p)
{
    std::vector<double> v;
    for (int i = 0; i < p.multiParameters.GetCount(); ++i)
        v.push_back(p.multiParameters[i]->value.GetParameterEdited());
    return v;
}

struct ModalScripts : ::testing::Test
{
    void SetUp() override
    {
        libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kHeadless);
        NTestHostRegisterModule("probed product", [] { return gProduct = NTestHostCreatePlugin(""); });
        // What the product has before any script.
        ScriptRun const fresh = Play("", "");
        initialMacros = fresh.macros;
        ASSERT_TRUE(fresh.ok) << fresh.error;
        ASSERT_EQ(fresh.oversampling, 1);
        ASSERT_FALSE(initialMacros.empty());
    }
    void TearDown() override { libtest::StopLibrary(); }

    static ScriptRun Play(std::string const& script, std::string const& out)
    {
        ScriptRun r;
        NTestHostScreenshotOptions o = libtest::ScriptRunOptions("probed product", script, out);
        o.beforeSave = [&r](NControl&, std::string&) {
            r.oversampling = gProduct->GetOversamplingFactor();
            r.macros = Macros(*gProduct);
            for (NHeadlessPanel const* p : NHeadlessBackend::Get().panels)
                r.windows += p->visible ? 1 : 0;
            return true;
        };
        r.ok = NTestHostScreenshot(o, r.trace, r.error);
        return r;
    }
    std::vector<double> initialMacros;
};

// The right click on the editor's free area left of the title opens the context menu at the
// pointer; fitted to the screen, its rows lie 23 pixels apart with "Limiter" (macro control 11) at y 9,
// "Oversampling OFF" at 32 and "Oversampling 2x" at 55 of the editor's pixels.
constexpr char kOpenMenu[] = "100 press R 100 60\n150 release R 100 60\n";

// A script from its parts, end to end. Out of line: gcc 12 under the thread sanitizer
// takes string concatenation of these constants for an overread.
[[gnu::noinline]] std::string Joined(std::initializer_list<char const*> parts)
{
    std::string script;
    for (char const* part : parts)
        script += part;
    return script;
}

// The preset window (not modal) opens under the click on the preset's name; its left "New"
// opens the naming dialog, modal, whose "Cancel" lies at 868 204; the window's "Close" at
// 719 246.
constexpr char kOpenPresets[] = "100 press L 825 108\n150 release L 825 108\n";
constexpr char kOpenNaming[] = "400 press L 556 210\n450 release L 556 210\n";

TEST_F(ModalScripts, AClickOnARowChoosesItAndEscapeChangesNothing)
{
    struct Case
    {
        char const* name;
        std::string script;
        int oversampling;
        int macroChanged; // -1: none
        int loops = 1;
        int windows = 0;
    };
    std::vector<Case> const cases = {
        {"Oversampling 2x", Joined({kOpenMenu, "300 press L 150 55\n350 release L 150 55\n"}), 2, -1},
        {"Escape", Joined({kOpenMenu, "300 key escape\n"}), 1, -1},
        // A right click on a knob opens its value menu; Escape closes it.
        {"knob menu, Escape", "100 press R 147 166\n150 release R 147 166\n300 key escape\n", 1, -1},
        // A switch-like macro control in the menu: its row toggles it.
        {"Limiter", Joined({kOpenMenu, "300 press L 150 9\n350 release L 150 9\n"}), 1, 10},
        // A dialog's loop ends by Escape, and the preset window by its own button.
        {"naming dialog, Escape, then Close",
         Joined({kOpenPresets, kOpenNaming, "700 key escape\n900 press L 719 246\n950 release L 719 246\n"}), 1,
         -1, 1, 0},
        {"naming dialog, Cancel", Joined({kOpenPresets, kOpenNaming, "700 press L 868 204\n750 release L 868 204\n"}),
         1, -1, 1, 1},
        {"preset window, Escape", Joined({kOpenPresets, "400 key escape\n"}), 1, -1, 0, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptRun const r = Play(c.script, "");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.Count(" modal start"), c.loops);
        EXPECT_EQ(r.Count(" modal end"), c.loops);
        EXPECT_EQ(r.Count(" escape closes"), 0) << "the script itself closed the menu";
        EXPECT_EQ(r.windows, c.windows);
        EXPECT_EQ(r.oversampling, c.oversampling);
        ASSERT_EQ(r.macros.size(), initialMacros.size());
        for (size_t i = 0; i < r.macros.size(); ++i)
            if (int(i) == c.macroChanged)
                EXPECT_NE(r.macros[i], initialMacros[i]) << "macro control " << i + 1;
            else
                EXPECT_EQ(r.macros[i], initialMacros[i]) << "macro control " << i + 1;
    }
}

// A value menu opened and closed by a click on its "Close" row (the knob's menu opens at the
// pointer, 147 166, one entry high; "Help" follows, as its macro control has help, and
// "Close" is its last row, near y 268).
TEST_F(ModalScripts, TheKnobsValueMenuClosesByItsCloseRow)
{
    ScriptRun const r = Play("100 press R 147 166\n150 release R 147 166\n300 press L 285 268\n350 release L 285 268\n", "");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.Count(" modal end"), 1);
    EXPECT_EQ(r.Count(" escape closes"), 0);
    EXPECT_EQ(r.macros, initialMacros);
}

// Ending with the menu open: the picture shows it over the editor, as a manual's picture of
// a menu is made; then the run closes it itself and ends.
TEST_F(ModalScripts, AScriptEndingWithTheMenuOpenPicturesItAndStillEnds)
{
    std::string const out = testing::TempDir() + "/modal-menu-open.png";
    ScriptRun const r = Play(kOpenMenu, out);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.Count(" modal start"), 1);
    EXPECT_EQ(r.Count(" escape closes modal loop 1"), 1);
    EXPECT_EQ(r.Count(" modal end"), 1);
    EXPECT_EQ(r.oversampling, 1);
    std::string const reference = zntest::SourceDir() + "/tests/testhost/data/context-menu-open.png";
    std::string const difference = tooltest::PictureDifference(out, reference);
    EXPECT_EQ(difference, "") << "kept: " << out;
    // Independently: the menu's light rows over the dark editor (the row under the pointer a
    // shade lighter; the menu's left edge at the pointer's column, 100), the editor's own
    // dark panels beside and below them.
    std::vector<std::pair<int, int>> const points = {{240, 55}, {240, 300}, {99, 300}, {300, 55}, {50, 300}};
    EXPECT_EQ(libtest::ReadPng(out, points),
              "960 540\n253,253,253,255\n251,251,252,255\n43,46,53,255\n43,46,53,255\n43,46,53,255\n");
    if (difference.empty())
        std::remove(out.c_str());
}
} // namespace
