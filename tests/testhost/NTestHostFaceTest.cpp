/*
 * Renders one input and one event script through a VST3 face, a VST2 face and the plug-in called
 * directly, then compares the audio bit for bit. The render helpers attach a new
 * NFaceWitnessPlugin, load a state if given, render, and save the state if asked, in that order;
 * other tests put the whole product or the built library in its place. With events in play, a face
 * must be compared with a direct render under its own rules, because VST3 and VST2 rules give
 * different output for the same script. Several checks expect a difference, so a script or state
 * that had no effect cannot pass unnoticed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/core/NRandT.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "modules/registry/NModules.h"
#include "testhost/NTestHost.h"
#include "testhost/NTestHostFace.h"
#include "testhost/NTestHostVST2.h"
#include "testhost/NTestHostVST3.h"
#include "tests/support/NFaceBlock.h"
#include "tests/support/NFacePluginSupport.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NTestData.h"

// Declared by hand for the last test, which attaches this entry point without loading a library.
// With C linkage the name carries no parameter types, so the linker would not notice if this
// signature and the definition drifted apart.
extern "C" Vst2::AEffect* NVST2PluginMainFace(Vst2::audioMasterCallback master);

namespace
{

// Builds the script as text and parses it, so the parser is part of what the tests run. Offsets
// are cut down to whole frames: 0.011 s at 44100 Hz is 485.1, so frame 485.
std::vector<NTestHostEvent> Script(double rate)
{
    // Offsets scale with the rate so every rate sees the same musical script.
    auto at = [rate](double seconds) { return (long long)(seconds * rate); };
    std::string text;
    text += std::to_string(at(0.0)) + " tempo 97\n";
    text += std::to_string(at(0.0)) + " play on\n";
    // Two sets of #0 on neighbouring frames, 485 and 486 at 44100 Hz: a face that keeps one value
    // per block, or rounds offsets, would lose the first or move it.
    text += std::to_string(at(0.011)) + " set #0 0.25\n";
    text += std::to_string(at(0.011) + 1) + " set #0 0.75\n";
    // Two MIDI messages share this frame, a note on and a controller, so their order within one
    // offset counts too.
    text += std::to_string(at(0.013)) + " midi 90 3C 64\n";
    text += std::to_string(at(0.013)) + " midi B0 07 50\n";
    text += std::to_string(at(0.02)) + " set #0 0.5\n";
    text += std::to_string(at(0.027)) + " midi E0 11 42\n";
    text += std::to_string(at(0.031)) + " tempo 133.5\n";
    text += std::to_string(at(0.035)) + " midi 80 3C 20\n";
    text += std::to_string(at(0.035)) + " midi D0 33 00\n";
    text += std::to_string(at(0.041)) + " play off\n";
    text += std::to_string(at(0.044)) + " set #0 1\n";
    text += std::to_string(at(0.047)) + " play on\n";
    // Last change of #0, one frame before 0.05 s (frame 2204 at 44100 Hz). It is the value a state
    // saved after the render holds, which StateCrossesFacesAndRendersTheSame relies on.
    text += std::to_string(at(0.05) - 1) + " set #0 0.125\n";
    std::vector<NTestHostEvent> events;
    std::string error;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one. After a failure the helpers here carry on and return
    // what they have.
    EXPECT_TRUE(NTestHostParseScript(text, events, error)) << error;
    return events;
}

using zntest::SameBits;

// Renders through a new VST3 face. The plug-in is handed to the face and not deleted here. Both
// pointers are optional: a null load starts from the default state, a null state skips saving.
NTestHostAudio RenderVST3(NTestHostAudio const& in, std::vector<NTestHostEvent> const& events,
                          NTestHostOptions const& options, std::vector<uint8_t>* state = nullptr,
                          std::vector<uint8_t> const* load = nullptr)
{
    NTestHostAudio out;
    NTestHostVST3 face;
    std::string error;
    EXPECT_TRUE(zntest::AttachVST3(face, new NFaceWitnessPlugin, error)) << error;
    // Loading comes before the render, so the loaded state shapes the output from the first frame.
    if (load != nullptr)
    {
        EXPECT_TRUE(face.LoadState(*load, error)) << error;
    }
    EXPECT_TRUE(NTestHostRenderFace(face, in, events, options, out, error)) << error;
    // Saved after the render, so the bytes include what the script's events did to the plug-in.
    if (state != nullptr)
    {
        EXPECT_TRUE(face.SaveState(*state, error)) << error;
    }
    return out;
}

// Same steps as RenderVST3, so the two results can be compared; attaching to VST2 also needs the
// four-character identifier.
NTestHostAudio RenderVST2(NTestHostAudio const& in, std::vector<NTestHostEvent> const& events,
                          NTestHostOptions const& options, std::vector<uint8_t>* state = nullptr,
                          std::vector<uint8_t> const* load = nullptr)
{
    NTestHostVST2 face;
    std::string error;
    EXPECT_TRUE(zntest::AttachVST2(face, new NFaceWitnessPlugin, error, Vst2::ZnFourCC('Z', 'e', 'n', 't'))) << error;
    if (load != nullptr)
    {
        EXPECT_TRUE(face.LoadState(*load, error)) << error;
    }
    NTestHostAudio out;
    EXPECT_TRUE(NTestHostRenderFace(face, in, events, options, out, error)) << error;
    if (state != nullptr)
    {
        EXPECT_TRUE(face.SaveState(*state, error)) << error;
    }
    return out;
}

// Adds nothing to NPluginTest; it gives these tests a suite name of their own.
class NTestHostFaceTest : public NPluginTest
{
};

// Five plans: four with one fixed size, from single frames to 4096, and one of 64 mixed sizes.
// Output that depends on where blocks are cut shows up as a mismatch in one of them.
std::vector<std::vector<int>> BlockPlans()
{
    // Reseeding the global generator on each call makes the mixed plan the same for every rate and
    // every run, so a failure can be repeated.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(31);
    std::vector<int> varying;
    // Sizes run from 1 to 700 and are never 0: a draw of 699 gives 700, a draw of 700 gives 1.
    for (int i = 0; i < 64; ++i)
        varying.push_back(1 + int(NRandT<NRandBase, unsigned int>::Global.Get() % 700u));
    return {{1}, {64}, {511}, {4096}, varying};
}

} // namespace

// One script through each face is bit for bit the plug-in called directly
// with the same core calls, at every block plan and rate.
TEST_F(NTestHostFaceTest, FacesRenderBitIdenticalToTheDirectCalls)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        NTestHostAudio const in = NFaceInput(rate);
        std::vector<NTestHostEvent> const events = Script(rate);
        for (std::vector<int> const& plan : BlockPlans())
        {
            // The trace names the plan by its first size and its length, as the fixed plans have
            // length 1 and the mixed one 64.
            SCOPED_TRACE("rate " + std::to_string(rate) + " first block " + std::to_string(plan[0]) + " of " +
                         std::to_string(plan.size()));
            NTestHostOptions options;
            options.blocks = plan;
            options.tailSeconds = 0.01;
            NTestHostAudio const direct3 = NFaceRenderDirect(NTestHostDirectFace::Rules::VST3, in, events, options);
            NTestHostAudio const vst3 = RenderVST3(in, events, options);
            EXPECT_TRUE(SameBits(direct3, vst3));
            NTestHostAudio const direct2 = NFaceRenderDirect(NTestHostDirectFace::Rules::VST2, in, events, options);
            NTestHostAudio const vst2 = RenderVST2(in, events, options);
            EXPECT_TRUE(SameBits(direct2, vst2));
            // The faces' rules differ, and the comparison sees it.
            EXPECT_FALSE(SameBits(direct3, direct2));
            // The script reaches the output: automation and MIDI change it.
            EXPECT_FALSE(SameBits(direct3, NFaceRenderDirect(NTestHostDirectFace::Rules::VST3, in, {}, options)));
        }
    }
}

// The product itself: macro controls automated at sample offsets (the echo's
// macro among them), notes and transport, through each face and directly
// under that face's rules.
TEST_F(NTestHostFaceTest, TheProductRendersBitIdenticalThroughEachFace)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    NRegisterModules();
    // Called once for each render, so no render starts from a plug-in that an earlier one has
    // already changed. CreatePlugin returns a reference, hence the address.
    auto product = [] {
        NPluginCreateParams params(NStringT<60>("Zentrave"), NStringT<60>());
        return &NAudioPlugin::CreatePlugin(params);
    };
    // Long enough for the echo to come back; #0/#1 drive the gain and the
    // panorama, #34/#40 the echo, at offsets inside host blocks.
    NTestHostAudio const in = NFaceInput(48000.0, 0.8);
    auto parse = [](std::string const& text) {
        std::vector<NTestHostEvent> events;
        std::string error;
        EXPECT_TRUE(NTestHostParseScript(text, events, error)) << error;
        return events;
    };
    // Kept apart from the other events so it can also be rendered alone below. With blocks of 64
    // and then 511 frames, frame 300 falls 236 frames into the second block.
    std::string const echo = "300 set #34 0.2\n1500 set #34 0.8\n3001 set #40 0.7\n";
    // The echo lines are appended after the line for frame 20000 although theirs are frames 300 to
    // 3001: script text need not be in time order.
    std::vector<NTestHostEvent> const events =
        parse("0 tempo 120\n0 play on\n301 set #0 0.9\n700 midi 90 3C 64\n2222 set #1 0.3\n9000 midi 80 3C 00\n"
              "20000 play off\n" + echo);
    NTestHostOptions options;
    options.blocks = {64, 511, 7};
    options.tailSeconds = 0.01;
    std::string error;
    // Renders the product without a plug-in format in between. The face is declared after the host
    // it was built on, so it is destroyed first.
    auto direct = [&](NTestHostDirectFace::Rules rules, std::vector<NTestHostEvent> const& script) {
        NTestHost host(product());
        NTestHostDirectFace face(host, rules);
        NTestHostAudio out;
        EXPECT_TRUE(NTestHostRenderFace(face, in, script, options, out, error)) << error;
        return out;
    };
    NTestHostAudio vst3;
    {
        // The inner scope ends the face before the direct render creates its own product; only the
        // audio is kept.
        NTestHostVST3 face;
        ASSERT_TRUE(zntest::AttachVST3(face, product(), error)) << error;
        ASSERT_TRUE(NTestHostRenderFace(face, in, events, options, vst3, error)) << error;
    }
    NTestHostAudio const direct3 = direct(NTestHostDirectFace::Rules::VST3, events);
    EXPECT_TRUE(SameBits(direct3, vst3));
    NTestHostAudio vst2;
    {
        NTestHostVST2 face;
        NPluginCreateParams params(NStringT<60>("Zentrave"), NStringT<60>());
        ASSERT_TRUE(
            zntest::AttachVST2(face, &NAudioPlugin::CreatePlugin(params), error, Vst2::ZnFourCC('Z', 'e', 'n', 't')))
            << error;
        ASSERT_TRUE(NTestHostRenderFace(face, in, events, options, vst2, error)) << error;
    }
    EXPECT_TRUE(SameBits(direct(NTestHostDirectFace::Rules::VST2, events), vst2));
    // The automation reaches the output: the echo's controls on their own
    // change it, and the gain and panorama change it again.
    NTestHostAudio const echoOnly = direct(NTestHostDirectFace::Rules::VST3, parse(echo));
    // Without this check, an echo that ignored #34 and #40 would still render identically
    // everywhere and pass.
    EXPECT_FALSE(SameBits(echoOnly, direct(NTestHostDirectFace::Rules::VST3, {})));
    EXPECT_FALSE(SameBits(echoOnly, direct3));
}

// State saved through either face loads through the other and directly and
// renders the same.
TEST_F(NTestHostFaceTest, StateCrossesFacesAndRendersTheSame)
{
    NTestHostAudio const in = NFaceInput(48000.0);
    std::vector<NTestHostEvent> const events = Script(48000.0);
    NTestHostOptions options;
    options.blocks = {256};
    std::vector<uint8_t> from3, from2;
    // Only the saved state matters here; the returned audio is dropped.
    RenderVST3(in, events, options, &from3);
    RenderVST2(in, events, options, &from2);
    // Two empty states would compare equal, so emptiness is ruled out first.
    ASSERT_FALSE(from3.empty());
    // Both faces saved the same plug-in state (level 0.125).
    EXPECT_EQ(from3, from2);

    // A plain render with no events, after loading the state each way.
    std::vector<NTestHostEvent> const none;
    // Crossed on purpose: the VST3 face loads what the VST2 face saved, and the other way round.
    NTestHostAudio const by3 = RenderVST3(in, none, options, nullptr, &from2);
    NTestHostAudio const by2 = RenderVST2(in, none, options, nullptr, &from3);
    NTestHost host(new NFaceWitnessPlugin);
    // With no events to place, one direct render under the Plain rules serves as the reference for
    // both faces.
    NTestHostDirectFace direct(host, NTestHostDirectFace::Rules::Plain);
    std::string error;
    // Started by hand because the state is loaded before the render call; rate and block size
    // match the input and options.
    ASSERT_TRUE(direct.Start(48000.0, 2, 256, false, error)) << error;
    ASSERT_TRUE(direct.LoadState(from3, error)) << error;
    NTestHostAudio byDirect;
    ASSERT_TRUE(NTestHostRenderFace(direct, in, none, options, byDirect, error)) << error;
    EXPECT_TRUE(SameBits(by3, by2));
    EXPECT_TRUE(SameBits(by3, byDirect));
    // And it is not the default state's output.
    EXPECT_FALSE(SameBits(by3, RenderVST3(in, none, options)));
}

// The built library through its entry points: what each face announces.
TEST_F(NTestHostFaceTest, BuiltLibraryAnnouncesThroughBothFaces)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    std::string error;
    NTestHostVST3 vst3;
    ASSERT_TRUE(vst3.Load(ZN_PLUGIN_BUNDLE_LIBRARY, error)) << error;
    ASSERT_TRUE(vst3.Start(48000.0, 2, 512, false, error)) << error;
    std::string const a3 = vst3.Announcement();
    for (char const* line : {"name\tZentrave\n", "vendor\tTessaryn\n", "category\tFx\n", "version\t1.8\n",
                             "sdk\tVST 3.6.5\n", "inputs\t2\n", "outputs\t2\n"})
        EXPECT_NE(a3.find(line), std::string::npos) << line << " in\n" << a3;
    // The face logs its calls in order, and a VST3 module on Linux must be entered before anything
    // else is asked of it.
    EXPECT_EQ(vst3.calls.front(), "ModuleEntry");

    NTestHostVST2 vst2;
    ASSERT_TRUE(vst2.Load(ZN_PLUGIN_BUNDLE_LIBRARY, error)) << error;
    ASSERT_TRUE(vst2.Start(48000.0, 2, 512, false, error)) << error;
    std::string const a2 = vst2.Announcement();
    // The id is the identifier Zent read as one number: 0x5A656E74, the bytes of Z, e, n and t
    // with the first one highest.
    for (char const* line : {"name\tZentrave\n", "vendor\tTessaryn\n", "id\t1516596852\n", "category\tEffect\n",
                             "inputs\t2\n", "outputs\t2\n", "editor\t1\n"})
        EXPECT_NE(a2.find(line), std::string::npos) << line << " in\n" << a2;
    // The VST3 count is the VST2 count plus the 131 fixed identifiers.
    auto count = [](std::string const& text) {
        // Skips the 11 characters of the key and its tab; atoi stops at the line's end. A missing
        // line gives -1, and if both were missing, -1 against 130 would still fail.
        size_t const at = text.find("parameters\t");
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 11);
    };
    EXPECT_EQ(count(a3), count(a2) + 131);

    // Both render the same file the same way as the plug-in directly.
    NTestHostAudio const in = NFaceInput(48000.0);
    NTestHostOptions options;
    // Below the 512 frames both faces were started with.
    options.blocks = {333};
    NTestHostAudio out3, out2, direct;
    ASSERT_TRUE(NTestHostRenderFace(vst3, in, {}, options, out3, error)) << error;
    ASSERT_TRUE(NTestHostRenderFace(vst2, in, {}, options, out2, error)) << error;
    NTestHost host(NTestHostCreatePlugin(""));
    NTestHostDirectFace face(host, NTestHostDirectFace::Rules::Plain);
    ASSERT_TRUE(NTestHostRenderFace(face, in, {}, options, direct, error)) << error;
    EXPECT_TRUE(SameBits(out3, direct));
    EXPECT_TRUE(SameBits(out2, direct));
}

// The faces refuse verbs that have no host call, with the script line.
TEST_F(NTestHostFaceTest, VerbsWithoutAHostCallAreRefused)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    std::vector<NTestHostEvent> events;
    std::string error;
    // The script itself is valid, so parsing succeeds; the refusal has to come from the render.
    ASSERT_TRUE(NTestHostParseScript("10 panic\n", events, error));
    NTestHostAudio const in = NFaceInput(48000.0);
    NTestHostOptions options;
    NTestHostVST2 vst2;
    ASSERT_TRUE(vst2.AttachEffect(
        [](void* master) { return NVST2PluginMainFace(reinterpret_cast<Vst2::audioMasterCallback>(master)); }, error))
        << error;
    NTestHostAudio out;
    EXPECT_FALSE(NTestHostRenderFace(vst2, in, events, options, out, error));
    // The message names the script line although the render gets only events, so each event has to
    // carry its line number.
    EXPECT_EQ(error, "line 1: panic has no VST2 host call");
}
