// The product editor's bank pads, menus, meters and title switches over the product's
// default graph, used through the editor's window as a person would, and heard through the
// test host: chain A's character pad dragged into "Wild" gives the chain's modules that
// bank's settings and, with the chorus on, changes the sound; the chains pad dragged into
// "A" renders what the bank's blend ratios set by the host render; the echo menu's right
// arrow lengthens the tape echo; the meters fill with noise and empty again with silence;
// chain A's title switch turns the chain off and greys its pad and menu; the compare slots
// and a custom preset keep the pads' blends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomMenu.h"
#include "gui/custom/NCustomMeter.h"
#include "gui/custom/NCustomXYPad.h"
#include "params/values/NValue.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NToolTestSupport.h"

namespace nproducteditorbankstest
{
// Macro controls, 1-based as the definition numbers them.
constexpr int kChains = 12, kCharacterA = 117, kCharacterAY = 118, kEchoA = 119, kTitleA = 116, kChorusA = 20;
constexpr int kInputMeter = 136, kOutputMeter = 137;

std::string Prefix(int chain, int slot)
{
    return "ModularEx " + std::to_string(chain) + " - ModularEx " + std::to_string(slot) + " - ";
}

using Audio = std::vector<std::vector<float>>;

class ProductEditorBanksTest : public customfixture::EditorFixture
{
protected:
    // At factor 2 the window's pixels are the definition's.
    bool OpenProduct()
    {
        customfixture::Options o;
        o.graph = customfixture::ReadText(zntest::SourceFile("resources/default-graph.xml"));
        o.dpiFactor = 2.0;
        return Open(o);
    }
    NMultiParameter& Macro(int n) { return *product->multiParameters[n - 1]; }
    double Target(std::string const& id)
    {
        int const index = product->GetParameterByIDIfExists(NStringT<60>(id.c_str()));
        return index < 0 ? -1.0 : product->GetParameter(index)->GetParameterEdited();
    }
    void Click(int x, int y)
    {
        Send(NSystemEventParams::kLeftDown, x, y);
        Send(NSystemEventParams::kLeftUp, x, y);
        Flush();
    }
    // A press at the point, moves in steps of 4 pixels to the offset, a release there.
    void Drag(int x, int y, int dx, int dy)
    {
        using E = NSystemEventParams;
        Send(E::kLeftDown, x, y);
        int const steps = std::max(std::abs(dx), std::abs(dy)) / 4 + 1;
        for (int i = 1; i <= steps; ++i)
            Send(E::kMouseMove, x + dx * i / steps, y + dy * i / steps);
        Send(E::kLeftUp, x + dx, y + dy);
        Flush();
    }
    // The first placed control of type C bound to the macro control.
    template <class C>
    C* ControlOf(int n)
    {
        NMultiParameter& mp = Macro(n);
        for (int i = 0; i < mp.Editor().ActiveControls.GetCount(); ++i)
            if (auto* c = dynamic_cast<C*>(static_cast<NControl*>(mp.Editor().ActiveControls[i])))
                return c;
        return nullptr;
    }
    // The centre of a pad's field in the window.
    NVector2DT<int> FieldCentre(NCustomXYPad& pad)
    {
        NRectT<int> const f = pad.GetFieldRect();
        return {pad.originInWindow.x + (f.left + f.right) / 2, pad.originInWindow.y + (f.top + f.bottom) / 2};
    }
    Audio Render(Audio const& input, std::vector<NTestHostEvent> const& events = {})
    {
        NTestHostAudio in;
        in.channels = input;
        NTestHostAudio out;
        std::string why;
        EXPECT_TRUE(host->Render(in, events, NTestHostOptions(), out, why)) << why;
        return out.channels;
    }
    // The pixels of the rectangle within 40 of the colour in every channel.
    int Near(customfixture::Pixels const& p, int left, int top, int width, int height, NColor colour)
    {
        int n = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
            {
                NColor const c = p.At(x, y);
                n += std::abs(c.r - colour.r) < 40 && std::abs(c.g - colour.g) < 40 && std::abs(c.b - colour.b) < 40;
            }
        return n;
    }
    // The pixels of the rectangle at least that bright in some channel.
    int Lit(customfixture::Pixels const& p, int left, int top, int width, int height, int floor)
    {
        int n = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
            {
                NColor const c = p.At(x, y);
                n += std::max({c.r, c.g, c.b}) >= floor ? 1 : 0;
            }
        return n;
    }
};

double MaxDifference(Audio const& a, Audio const& b, size_t from)
{
    double d = 0.0;
    for (size_t c = 0; c < a.size() && c < b.size(); ++c)
        for (size_t i = from; i < a[c].size() && i < b[c].size(); ++i)
            d = std::max(d, double(std::fabs(a[c][i] - b[c][i])));
    return d;
}

// The pad is circular with its three banks at its corners; 80 right and 46 down from the
// field's centre lands next to "Wild" (screen ratios 0.933, 0.75), one ratio a 200 pixels.
TEST_F(ProductEditorBanksTest, ChainAsPadDraggedIntoWildGivesTheChainWildsSettingsAndChangesTheSound)
{
    if (zntest::kSanitized)
        GTEST_SKIP() << "renders the whole default graph; the release build runs it";
    ASSERT_TRUE(OpenProduct()) << error;
    NCustomXYPad* const pad = ControlOf<NCustomXYPad>(kCharacterA);
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(pad->GetCornerCount(), 3);
    Audio const input = zntest::PlanarNoise(2, 48000 / 2, 5, 0.25f);
    // The chorus on, by its switch in the editor, so that the chain's character is heard.
    Click(40 + 24, 310 + 24);
    ASSERT_EQ(Macro(kChorusA).value.GetParameterEdited(), 1.0);
    Audio const before = Render(input);

    NVector2DT<int> const c = FieldCentre(*pad);
    Drag(c.x, c.y, 80, 46);
    EXPECT_NEAR(Macro(kCharacterA).value.GetParameterEdited(), 0.9, 0.02);
    EXPECT_NEAR(Macro(kCharacterAY).value.GetParameterEdited(), 0.27, 0.02);
    Audio const after = Render(input);
    struct Row
    {
        int slot;
        char const* target;
        double wild;
    };
    for (Row const& row : {Row{1, "Chorus 1 - rate", 0.45}, Row{2, "Flanger 1 - Feedback", 0.75},
                           Row{3, "Phaser 1 - rate", 0.75}, Row{4, "CombMB 1 - Band 1 - Feedback", 0.7},
                           Row{5, "Wobbler 1 - F1", 0.668}})
        EXPECT_NEAR(Target(Prefix(1, row.slot) + row.target), row.wild, 0.01) << row.target;
    EXPECT_GT(MaxDifference(after, before, 4800), 0.01) << "the faster chorus is heard";
}

// 96 right of the chains pad's centre lands next to "A", whose blend ratios (0, 0.5, 0) take
// chain A from each blend: the output is what those ratios give when the host sets them, and
// differs from the four chains together.
TEST_F(ProductEditorBanksTest, TheChainsPadDraggedIntoARendersChainAsBlend)
{
    if (zntest::kSanitized)
        GTEST_SKIP() << "renders the whole default graph; the release build runs it";
    ASSERT_TRUE(OpenProduct()) << error;
    NCustomXYPad* const pad = ControlOf<NCustomXYPad>(kChains);
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(pad->GetCornerCount(), 5);
    Audio const input = zntest::PlanarNoise(2, 48000 / 2, 9, 0.25f);
    Audio const all = Render(input);
    NVector2DT<int> const c = FieldCentre(*pad);
    Drag(c.x, c.y, 96, 0);
    Audio const padded = Render(input);
    double const r1 = Target("Ratio 1 - Ratio"), r2 = Target("Ratio 2 - Ratio"), r3 = Target("Ratio 3 - Ratio");
    EXPECT_NEAR(r1, 0.0, 0.01);
    EXPECT_NEAR(r2, 0.5, 0.01);
    EXPECT_NEAR(r3, 0.0, 0.01);
    EXPECT_GT(MaxDifference(padded, all, 4800), 0.01);

    // A fresh product with the same ratios set on the blends themselves.
    ASSERT_TRUE(OpenProduct()) << error;
    for (auto [id, ratio] : {std::pair{"Ratio 1 - Ratio", r1}, std::pair{"Ratio 2 - Ratio", r2},
                             std::pair{"Ratio 3 - Ratio", r3}})
    {
        NParameter* const p = product->GetParameter(product->GetParameterByIDIfExists(NStringT<60>(id)));
        ASSERT_NE(p, nullptr) << id;
        p->SetParameterEdited(ratio);
        p->SetParameterProcessing(ratio);
    }
    Audio const direct = Render(input);
    EXPECT_LT(MaxDifference(padded, direct, 4800), 1e-5);
}

// The compare buttons keep the pad's blend per slot: the first switch to B (40 x 40 at
// 608,196) finds A's settings there, so B keeps the settings before the drag made in A (at
// 560,196); each slot brings its own back, with its banks' ratios in the blends.
TEST_F(ProductEditorBanksTest, TheCompareSlotsKeepEachTheirOwnBlendOfTheChainsPad)
{
    ASSERT_TRUE(OpenProduct()) << error;
    Click(608 + 20, 196 + 20);
    Click(560 + 20, 196 + 20);
    NCustomXYPad* const pad = ControlOf<NCustomXYPad>(kChains);
    ASSERT_NE(pad, nullptr);
    NVector2DT<int> const c = FieldCentre(*pad);
    Drag(c.x, c.y, 96, 0);
    double const dragged = Macro(kChains).value.GetParameterEdited();
    ASSERT_GT(dragged, 0.9);
    Render(zntest::PlanarNoise(2, 4096, 3, 0.1f));
    double const towardsA = Target("Ratio 1 - Ratio");
    EXPECT_LT(towardsA, 0.02);
    Click(608 + 20, 196 + 20);
    EXPECT_DOUBLE_EQ(Macro(kChains).value.GetParameterEdited(), 0.5) << "slot B";
    Render(zntest::PlanarNoise(2, 4096, 3, 0.1f));
    EXPECT_NEAR(Target("Ratio 1 - Ratio"), 0.5, 1e-9);
    Click(560 + 20, 196 + 20);
    EXPECT_DOUBLE_EQ(Macro(kChains).value.GetParameterEdited(), dragged) << "slot A";
    Render(zntest::PlanarNoise(2, 4096, 3, 0.1f));
    EXPECT_NEAR(Target("Ratio 1 - Ratio"), towardsA, 1e-9);
}

// A custom preset keeps the blend: saved after the drag, loaded over other settings, it
// brings the pad's two macro controls and the blends' ratios back.
TEST_F(ProductEditorBanksTest, ACustomPresetKeepsTheChainsPadsBlend)
{
    ASSERT_TRUE(OpenProduct()) << error;
    NCustomXYPad* const pad = ControlOf<NCustomXYPad>(kChains);
    ASSERT_NE(pad, nullptr);
    NVector2DT<int> const c = FieldCentre(*pad);
    Drag(c.x, c.y, 60, -40);
    double const x = Macro(kChains).value.GetParameterEdited(), y = Macro(kChains + 1).value.GetParameterEdited();
    Render(zntest::PlanarNoise(2, 4096, 3, 0.1f));
    double const r1 = Target("Ratio 1 - Ratio"), r2 = Target("Ratio 2 - Ratio"), r3 = Target("Ratio 3 - Ratio");
    NXmlItem preset;
    product->CustomSavePreset(preset, NStringT<60>());
    for (int n : {kChains, kChains + 1})
    {
        Macro(n).value.SetParameterProcessing(0.5);
        Macro(n).value.SetParameterEdited(0.5);
    }
    Render(zntest::PlanarNoise(2, 4096, 3, 0.1f));
    ASSERT_NEAR(Target("Ratio 1 - Ratio"), 0.5, 1e-9);
    product->CustomLoadPreset(preset, NStringT<60>());
    EXPECT_DOUBLE_EQ(Macro(kChains).value.GetParameterEdited(), x);
    EXPECT_DOUBLE_EQ(Macro(kChains + 1).value.GetParameterEdited(), y);
    Render(zntest::PlanarNoise(2, 4096, 3, 0.1f));
    EXPECT_NEAR(Target("Ratio 1 - Ratio"), r1, 1e-9);
    EXPECT_NEAR(Target("Ratio 2 - Ratio"), r2, 1e-9);
    EXPECT_NEAR(Target("Ratio 3 - Ratio"), r3, 1e-9);
}

// The right arrow zone (the last 32 pixels of 336,526, 136 x 40) steps "Medium" to "Long":
// the tape echo's time becomes Long's once a block has run.
TEST_F(ProductEditorBanksTest, TheEchoMenusRightArrowGivesTheTapeEchoLongsTime)
{
    ASSERT_TRUE(OpenProduct()) << error;
    NCustomMenu* const menu = ControlOf<NCustomMenu>(kEchoA);
    ASSERT_NE(menu, nullptr);
    std::string const time = Prefix(1, 11) + "Delay 1 - delay";
    EXPECT_NEAR(Target(time), 0.440056, 1e-6);
    Click(336 + 136 - 8, 526 + 20);
    EXPECT_DOUBLE_EQ(Macro(kEchoA).value.GetParameterEdited(), 0.75);
    Render(zntest::PlanarNoise(2, 48000, 2, 0.1f));
    EXPECT_NEAR(Target(time), 0.6, 1e-9);
}

// The input and output meters (224 x 12 at 248,968 and 224 x 10 at 1192,964) light up with
// noise and go dark again with silence.
TEST_F(ProductEditorBanksTest, TheMetersFillWithNoiseAndEmptyWithSilence)
{
    if (zntest::kSanitized)
        GTEST_SKIP() << "renders the whole default graph; the release build runs it";
    ASSERT_TRUE(OpenProduct()) << error;
    ASSERT_NE(ControlOf<NCustomMeter>(kInputMeter), nullptr);
    ASSERT_NE(ControlOf<NCustomMeter>(kOutputMeter), nullptr);
    int const quietIn = Lit(Picture(), 248, 968, 224, 12, 120);
    int const quietOut = Lit(Picture(), 1192, 964, 224, 10, 120);
    Render(zntest::PlanarNoise(2, 48000 / 2, 4, 0.5f));
    customfixture::Pixels const loud = Picture();
    EXPECT_GT(Macro(kInputMeter).value.GetParameterEdited(), 0.8) << "noise near -6 dBFS on -80..0 dB";
    EXPECT_GT(Lit(loud, 248, 968, 224, 12, 120), quietIn + 224 * 12 / 2);
    EXPECT_GT(Lit(loud, 1192, 964, 224, 10, 120), quietOut + 224 * 10 / 3);
    // The level meters fall back at about 10 dB a second: lower after two seconds of silence,
    // at the foot after eight.
    double const level = Macro(kInputMeter).value.GetParameterEdited();
    Render(Audio(2, std::vector<float>(48000 * 2, 0.0f)));
    EXPECT_LT(Macro(kInputMeter).value.GetParameterEdited(), level - 0.15);
    Render(Audio(2, std::vector<float>(48000 * 6, 0.0f)));
    customfixture::Pixels const silent = Picture();
    EXPECT_LT(Macro(kInputMeter).value.GetParameterEdited(), 0.05);
    EXPECT_LE(Lit(silent, 248, 968, 224, 12, 120), quietIn + 224 * 12 / 10);
    EXPECT_LE(Lit(silent, 1192, 964, 224, 10, 120), quietOut + 224 * 10 / 10);
}

// Chain A's title switch (48 x 48 at 440,275) turns the chain off: its pad and its echo menu
// are disabled and drawn fainter, and turning it on again brings them back.
TEST_F(ProductEditorBanksTest, ChainAsTitleSwitchTurnsTheChainOffAndGreysItsPadAndMenu)
{
    ASSERT_TRUE(OpenProduct()) << error;
    NCustomXYPad* const pad = ControlOf<NCustomXYPad>(kCharacterA);
    NCustomMenu* const menu = ControlOf<NCustomMenu>(kEchoA);
    ASSERT_TRUE(pad != nullptr && menu != nullptr);
    EXPECT_TRUE(pad->IsEnabled());
    EXPECT_TRUE(menu->IsEnabled());
    NColor const blue(0x2A, 0x9D, 0xF4, 0xFF);
    int const bluePad = Near(Picture(), 336, 324, 136, 136, blue);
    int const litMenu = Lit(Picture(), 336, 526, 136, 40, 150);
    Click(440 + 24, 275 + 24);
    EXPECT_EQ(Macro(kTitleA).value.GetParameterEdited(), 0.0);
    // The editor lays out its controls again: look them up anew.
    NCustomXYPad* const offPad = ControlOf<NCustomXYPad>(kCharacterA);
    NCustomMenu* const offMenu = ControlOf<NCustomMenu>(kEchoA);
    ASSERT_TRUE(offPad != nullptr && offMenu != nullptr);
    EXPECT_FALSE(offPad->IsEnabled());
    EXPECT_FALSE(offMenu->IsEnabled());
    customfixture::Pixels const off = Picture();
    EXPECT_LT(Near(off, 336, 324, 136, 136, blue), bluePad / 2) << "the handle drawn faint";
    EXPECT_LT(Lit(off, 336, 526, 136, 40, 150), litMenu / 2);
    Render(zntest::PlanarNoise(2, 1024, 1, 0.1f));
    EXPECT_EQ(Target("ModularEx 1 - Enabled"), 0.0);

    Click(440 + 24, 275 + 24);
    NCustomXYPad* const onPad = ControlOf<NCustomXYPad>(kCharacterA);
    ASSERT_NE(onPad, nullptr);
    EXPECT_TRUE(onPad->IsEnabled());
    EXPECT_EQ(Near(Picture(), 336, 324, 136, 136, blue), bluePad);
}
// A meter asks to be repainted only when its bar moves: its level told again unchanged, or
// moved far less than a pixel, marks nothing in the window; a move by a tenth marks the
// input meter's own rectangle, and the output meter stays as it is.
TEST_F(ProductEditorBanksTest, AMeterRepaintsItsOwnRectangleOnlyWhenItsBarMoves)
{
    ASSERT_TRUE(OpenProduct()) << error;
    NCustomMeter* const in = ControlOf<NCustomMeter>(kInputMeter);
    NCustomMeter* const out = ControlOf<NCustomMeter>(kOutputMeter);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    NValue& level = *Macro(kInputMeter).value.GetValue();
    NControl& window = *in->GetTopLevel();
    double const start = level.GetRatio();
    struct Case
    {
        char const* name;
        double ratio;
        bool marks;
    };
    Case const cases[] = {
        {"told again unchanged", start, false},
        {"moved by a millionth", start + 1e-6, false},
        {"moved by a tenth", start + 0.1, true},
        {"told that again", start + 0.1, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Everything painted: nothing is marked.
        Picture();
        window.Update();
        ASSERT_EQ(window.systemInvalidSet, 0);
        // As the audio thread's level reaches the editor: the value set, its change queued.
        level.SetRatio(c.ratio);
        Macro(kInputMeter).value.QueueChange();
        Flush();
        EXPECT_EQ(window.systemInvalidSet != 0, c.marks);
        EXPECT_EQ(out->pendingRepaintSet, 0);
        if (c.marks && !window.HasA(NControl::kFullRepaint))
        {
            NVector2DT<int> const o = in->originInWindow;
            NRectT<int> const own(in->hitRect.left + o.x, in->hitRect.top + o.y, in->hitRect.right + o.x + 1,
                                  in->hitRect.bottom + o.y + 1);
            EXPECT_EQ(window.systemInvalid, own) << "the window system's rectangle, right and bottom exclusive";
        }
    }
}
} // namespace nproducteditorbankstest
