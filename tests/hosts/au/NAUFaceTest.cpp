/*
 * Renders noise and timed events through the Audio Unit face and checks the samples bit for bit
 * against the same kind of plug-in driven directly under the face's rules. Script supplies the
 * events and RenderAU runs one whole pass: attach, optional state load, render, optional state
 * save. The tests reuse it for the witness plug-in, registry modules and the full product, handing
 * over a new plug-in for each render so that nothing carries over from an earlier one. The
 * remaining tests drive the host's calls themselves, to cover the built library, state exchange
 * with the other faces, parameter access from a second thread, gestures and bus layouts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/NSanitizerBudget.h"
#include "base/core/NRandT.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "modules/registry/NModules.h"
#include "testhost/NTestHost.h"
#include "testhost/NTestHostAU.h"
#include "testhost/NTestHostFace.h"
#include "testhost/NTestHostVST2.h"
#include "testhost/NTestHostVST3.h"
#include "tests/hosts/au/NAUTestSupport.h"
#include "tests/support/NFaceBlock.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NTestData.h"

using namespace zn::audiotoolbox;

namespace
{

// Times are given in seconds and turned into sample positions, so the same musical script lands on
// different offsets, and in different blocks, at each rate.
std::vector<NTestHostEvent> Script(double rate)
{
    // The cast drops the fraction: 0.011 s at 44100 is 485.1 and becomes sample 485.
    auto at = [rate](double seconds) { return (long long)(seconds * rate); };
    std::string text;
    text += std::to_string(at(0.0)) + " tempo 97\n";
    text += std::to_string(at(0.0)) + " play on\n";
    text += std::to_string(at(0.011)) + " set #0 0.25\n";
    // One sample after the previous change, 485 and then 486 at 44100, so a face that merges
    // neighbouring changes or moves them to the block start gives other samples than the direct
    // call.
    text += std::to_string(at(0.011) + 1) + " set #0 0.75\n";
    // A note-on and a controller change share this sample, which also puts the order of events
    // within one sample under test. The note-off and channel pressure at 0.035 s do the same.
    text += std::to_string(at(0.013)) + " midi 90 3C 64\n";
    text += std::to_string(at(0.013)) + " midi B0 07 50\n";
    text += std::to_string(at(0.02)) + " set #0 0.5\n";
    // Pitch bend sends its low seven bits first: 42 hex times 128 plus 11 hex is 8465, a little
    // above the centre of 8192.
    text += std::to_string(at(0.027)) + " midi E0 11 42\n";
    text += std::to_string(at(0.031)) + " tempo 133.5\n";
    text += std::to_string(at(0.035)) + " midi 80 3C 20\n";
    text += std::to_string(at(0.035)) + " midi D0 33 00\n";
    text += std::to_string(at(0.041)) + " play off\n";
    text += std::to_string(at(0.044)) + " set #0 1\n";
    text += std::to_string(at(0.047)) + " play on\n";
    text += std::to_string(at(0.05) - 1) + " set #0 0.125\n";
    return zntest::ModuleScript(text);
}

using zntest::SameBits;

// Gives back the rendered audio and, on request, the state left afterwards. A null plugin means a
// new NFaceWitnessPlugin; a given one is handed to the face and not deleted here. The checks are
// EXPECT because GoogleTest's ASSERT macros need a function that returns void, so after a failure
// the pass still runs on and returns whatever out holds.
NTestHostAudio RenderAU(NTestHostAudio const& in, std::vector<NTestHostEvent> const& events,
                        NTestHostOptions const& options, NTestHostAU::Way way, std::vector<uint8_t>* state = nullptr,
                        std::vector<uint8_t> const* load = nullptr, NAudioPlugin* plugin = nullptr)
{
    NTestHostAU face;
    std::string error;
    EXPECT_TRUE(face.AttachPlugin(plugin ? plugin : new NFaceWitnessPlugin, way, error)) << error;
    NTestHostAudio out;
    // Loading comes before the first block, so the whole render is heard with the loaded values.
    if (load)
    {
        EXPECT_TRUE(face.LoadState(*load, error)) << error;
    }
    EXPECT_TRUE(NTestHostRenderFace(face, in, events, options, out, error)) << error;
    // Saving comes after the render, so the state holds the values the events left behind and not
    // the defaults.
    if (state)
    {
        EXPECT_TRUE(face.SaveState(*state, error)) << error;
    }
    return out;
}

class NAUFaceTest : public NPluginTest
{
};

} // namespace

// The script through the Audio Unit face, opened either way, is bit for bit
// the plug-in called directly with the same core calls (changes at their
// sample offsets), at every block plan and rate.
TEST_F(NAUFaceTest, RendersBitIdenticalToTheDirectCalls)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        NTestHostAudio const in = NFaceInput(rate);
        std::vector<NTestHostEvent> const events = Script(rate);
        for (std::vector<int> const& plan : NFaceBlockPlans(32, 64, 700u))
        {
            SCOPED_TRACE("rate " + std::to_string(rate) + " first block " + std::to_string(plan[0]) + " of " +
                         std::to_string(plan.size()));
            NTestHostOptions options;
            options.blocks = plan;
            options.tailSeconds = 0.01;
            // One direct render serves as the reference for both ways of opening, which also shows
            // that the two ways agree with each other.
            NTestHostAudio const direct = NFaceRenderDirect(NTestHostDirectFace::Rules::AU, in, events, options);
            EXPECT_TRUE(SameBits(direct, RenderAU(in, events, options, NTestHostAU::Way::Factory)));
            EXPECT_TRUE(SameBits(direct, RenderAU(in, events, options, NTestHostAU::Way::ComponentManager)));
            // The script reaches the output.
            EXPECT_FALSE(SameBits(direct, NFaceRenderDirect(NTestHostDirectFace::Rules::AU, in, {}, options)));
        }
    }
}

// The built library through its Audio Unit entries, either way, renders
// what the plug-in renders directly, and announces the component.
TEST_F(NAUFaceTest, BuiltLibraryThroughBothEntries)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    NTestHostAudio const in = NFaceInput(48000.0);
    NTestHostOptions options;
    options.blocks = {333};
    NTestHost host(NTestHostCreatePlugin(""));
    // Plain rules are enough here, since the event list is empty and the rules differ only in how
    // events are handled.
    NTestHostDirectFace direct(host, NTestHostDirectFace::Rules::Plain);
    NTestHostAudio expected;
    std::string error;
    ASSERT_TRUE(NTestHostRenderFace(direct, in, {}, options, expected, error)) << error;
    for (NTestHostAU::Way way : {NTestHostAU::Way::Factory, NTestHostAU::Way::ComponentManager})
    {
        NTestHostAU au;
        ASSERT_TRUE(au.Load(ZN_PLUGIN_BUNDLE_LIBRARY, way, error)) << error;
        ASSERT_TRUE(au.Start(48000.0, 2, 512, false, error)) << error;
        std::string const a = au.Announcement();
        // The type, subtype and manufacturer are four-character codes printed as decimal integers.
        // The closing newline in each pattern keeps a value from matching as the start of a longer
        // one: "inputs\t1\n" is not found in a line that says 12.
        for (char const* line : {"version\t67584\n", "type\t1635085670\n", "subtype\t1516596852\n",
                                 "manufacturer\t1416853870\n", "inputs\t1\n", "outputs\t1\n",
                                 "configurations\t1/1 1/2 2/2\n"})
            EXPECT_NE(a.find(line), std::string::npos) << line << " in\n" << a;
        NTestHostAudio out;
        ASSERT_TRUE(NTestHostRenderFace(au, in, {}, options, out, error)) << error;
        EXPECT_TRUE(SameBits(out, expected));
        // Both ways give the same sound, so the first entry of the call log is what proves that
        // the requested way was really taken.
        EXPECT_EQ(au.calls.front(), way == NTestHostAU::Way::Factory ? "0 open factory" : "0 open component-manager");
    }
}

// State saved as the "data" entry loads through every other face and
// directly, and theirs loads through the Audio Unit face.
TEST_F(NAUFaceTest, StateCrossesEveryFace)
{
    NTestHostAudio const in = NFaceInput(48000.0);
    std::vector<NTestHostEvent> const events = Script(48000.0);
    NTestHostOptions options;
    options.blocks = {256};
    std::vector<uint8_t> fromAU;
    // Only the state matters here, so the audio is dropped. The script has moved parameter 0,
    // which gives the state something other than defaults to carry.
    RenderAU(in, events, options, NTestHostAU::Way::Factory, &fromAU);
    ASSERT_FALSE(fromAU.empty());

    // With no events in the later renders, a difference between two of them can come only from the
    // loaded state.
    std::vector<NTestHostEvent> const none;
    NTestHostAudio const byAU = RenderAU(in, none, options, NTestHostAU::Way::ComponentManager, nullptr, &fromAU);
    // Guards the comparisons below: if the state changed nothing audible, they would pass even for
    // a face that ignored the load.
    EXPECT_FALSE(SameBits(byAU, RenderAU(in, none, options, NTestHostAU::Way::Factory)));

    // VST3, VST2 and directly.
    std::string error;
    NTestHostAudio by3, by2, byDirect;
    // Saved after a render without events, so it should still equal what was loaded; the end of
    // the test relies on that.
    std::vector<uint8_t> from3;
    {
        NTestHostVST3 face;
        ASSERT_TRUE(zntest::AttachVST3(face, new NFaceWitnessPlugin, error)) << error;
        ASSERT_TRUE(face.LoadState(fromAU, error)) << error;
        ASSERT_TRUE(NTestHostRenderFace(face, in, none, options, by3, error)) << error;
        ASSERT_TRUE(face.SaveState(from3, error)) << error;
    }
    NTestHostVST2 face2;
    ASSERT_TRUE(zntest::AttachVST2(face2, new NFaceWitnessPlugin, error)) << error;
    ASSERT_TRUE(face2.LoadState(fromAU, error)) << error;
    ASSERT_TRUE(NTestHostRenderFace(face2, in, none, options, by2, error)) << error;
    NTestHost host(new NFaceWitnessPlugin);
    NTestHostDirectFace direct(host, NTestHostDirectFace::Rules::Plain);
    ASSERT_TRUE(direct.Start(48000.0, 2, 256, false, error)) << error;
    ASSERT_TRUE(direct.LoadState(fromAU, error)) << error;
    ASSERT_TRUE(NTestHostRenderFace(direct, in, none, options, byDirect, error)) << error;
    // Without events the faces' rules agree: the same sound everywhere.
    EXPECT_TRUE(SameBits(byAU, by2));
    EXPECT_TRUE(SameBits(byAU, byDirect));

    // And back: the VST3 state loads through the Audio Unit face and saves
    // the same bytes.
    std::vector<uint8_t> again;
    // Loads the VST3 bytes and saves again. Equality with both from3 and fromAU shows that the two
    // faces write the same format, not just one that each can read.
    RenderAU(in, none, options, NTestHostAU::Way::Factory, &again, &from3);
    EXPECT_EQ(again, from3);
    EXPECT_EQ(again, fromAU);
}

// Validator rows: open and close cold and warm, rates and block plans,
// fuzzed values, a second thread reading and writing parameters while the
// unit renders, and the bus layouts.
TEST_F(NAUFaceTest, ValidatorRows)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    std::string error;
    // Cold and warm: open, close, open again in the same process, both ways.
    for (int round = 0; round < 2; ++round)
        for (NTestHostAU::Way way : {NTestHostAU::Way::Factory, NTestHostAU::Way::ComponentManager})
        {
            NTestHostAU au;
            ASSERT_TRUE(au.Load(ZN_PLUGIN_BUNDLE_LIBRARY, way, error)) << error;
            ASSERT_TRUE(au.Start(44100.0, 2, 64, false, error)) << error;
            au.Close();
        }

    // Rates and block plans, with a finite tail reaching silence.
    class NTailPlugin : public NFacePlugin
    {
    public:
        // Counted in samples, while the host announces the tail in seconds, so the expected text
        // depends on the rate.
        int GetTailSamples() override { return 64; }
    };
    for (double rate : zntest::BudgetRates({44100.0, 48000.0, 88200.0, 96000.0, 192000.0}))
        for (std::vector<int> const& plan : NFaceBlockPlans(32, 64, 700u))
        {
            NTestHostAudio const in = NFaceInput(rate);
            NTestHostOptions options;
            options.blocks = plan;
            // Longer than the plug-in's 64 samples at every rate in the list: about 220 samples at
            // 44100, the lowest.
            options.tailSeconds = 0.005;
            NTestHostAudio out;
            NTestHostAU au;
            ASSERT_TRUE(au.AttachPlugin(new NTailPlugin, NTestHostAU::Way::Factory, error)) << error;
            ASSERT_TRUE(NTestHostRenderFace(au, in, {}, options, out, error)) << error;
            // Six characters leave four decimals: 64 / 48000 prints as 0.001333 and is cut to
            // 0.0013. The match is on a prefix, so further digits in the announcement do no harm.
            EXPECT_NE(au.Announcement().find("tail\t" + std::to_string(64.0 / rate).substr(0, 6)), std::string::npos)
                << au.Announcement();
            for (auto const& channel : out.channels)
                for (float x : channel)
                    ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 4.0f);
        }

    // Fuzzed values: every read comes back in 0..1, every block stays finite.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(77);
    // Both ends of the range, a value beyond each end, then NaN and infinity. The random values
    // added below are seeded, so a failure repeats.
    std::vector<float> values{0.0f, 1.0f, -0.2f, 1.5f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity()};
    // Dividing by the largest 32-bit value gives 0..1, and times 3 minus 1 stretches that to
    // -1..2: a draw of 0 becomes -1 and the largest draw becomes 2. Values thus fall below, inside
    // and above the legal range.
    for (int i = 0; i < 8; ++i)
        values.push_back(float(double(NRandT<NRandBase, unsigned int>::Global.Get()) / 4294967295.0 * 3.0 - 1.0));
    NTestHostAU au;
    ASSERT_TRUE(au.Load(ZN_PLUGIN_BUNDLE_LIBRARY, NTestHostAU::Way::Factory, error)) << error;
    ASSERT_TRUE(au.Start(48000.0, 2, 512, false, error)) << error;
    UInt32 size = 0;
    uint8_t writable = 0;
    ASSERT_EQ(AudioUnitGetPropertyInfo(au.Unit(), kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size,
                                       &writable),
              noErr);
    // The parameter list is an array of 32-bit ids, so its byte size over 4 is the count: 40 bytes
    // would mean 10 parameters. The loops below use 0 to count - 1 as the ids themselves.
    int const count = int(size / 4);
    ASSERT_GT(count, 0);
    std::vector<float> l = zntest::Noise(512, 5), r = zntest::Noise(512, 6);
    // The same buffers serve as input and output, so each block processes the result of the one
    // before, and a value that makes the plug-in unstable has many blocks in which to show it.
    float* channels[2] = {l.data(), r.data()};
    NTestHostTransport transport;
    transport.rate = 48000.0;
    for (float v : values)
        for (int p = 0; p < count; ++p)
        {
            // The remainder keeps the offset inside the 512-sample block while spreading the
            // changes over it: parameter 39 lands on 507 and parameter 40 on 8.
            ASSERT_EQ(AudioUnitSetParameter(au.Unit(), UInt32(p), kAudioUnitScope_Global, 0, v, UInt32(p * 13 % 512)),
                      noErr);
            // Starts outside the legal range, so a read that reports success without writing a
            // value still fails the check. A NaN fails too, as both comparisons are false for it.
            AudioUnitParameterValue back = -1.0f;
            ASSERT_EQ(AudioUnitGetParameter(au.Unit(), UInt32(p), kAudioUnitScope_Global, 0, &back), noErr);
            EXPECT_TRUE(back >= 0.0f && back <= 1.0f) << back;
            AudioUnitParameterStringFromValue text{UInt32(p), &v, nullptr};
            UInt32 textSize = sizeof text;
            AudioUnitGetProperty(au.Unit(), kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0,
                                 &text, &textSize);
            // The string is created for the caller, who must release it; otherwise every pass of
            // the two loops would leak one.
            zn::corefoundation::CFRelease(text.outString);
            au.Process(channels, channels, 512, transport);
            ASSERT_EQ(au.lastRender, noErr);
            for (float x : l)
                ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 4.0f);
        }
    au.Close();

    // A second thread reads and writes parameters while the unit renders.
    NTestHostAU busy;
    ASSERT_TRUE(busy.AttachPlugin(new NFacePlugin(false, true), NTestHostAU::Way::Factory, error)) << error;
    ASSERT_TRUE(busy.Start(48000.0, 2, 256, false, error)) << error;
    // Both are shared with the audio thread, which captures them, and the host, by reference. The
    // join below must therefore come before the host is closed or any of them goes out of scope.
    std::atomic<bool> done{false};
    std::atomic<int> finite{0};
    std::thread audio([&] {
        std::vector<float> a(256, 0.25f), b(256, -0.25f);
        float* io[2] = {a.data(), b.data()};
        NTestHostTransport t;
        for (int i = 0; i < 400; ++i)
        {
            busy.Process(io, io, 256, t);
            bool ok = busy.lastRender == noErr;
            for (float x : a)
                ok = ok && std::isfinite(x);
            // Counts good blocks instead of checking on this thread; the total is compared once,
            // after the join.
            finite += ok ? 1 : 0;
        }
        done = true;
    });
    int reads = 0;
    AudioUnit u = busy.Unit();
    // Runs until the render thread has finished and at least 100 passes are done, so a renderer
    // that ends early cannot leave the parameter calls almost untested.
    while (!done.load() || reads < 100)
    {
        AudioUnitParameterValue v = -1.0f;
        AudioUnitGetParameter(u, 0, kAudioUnitScope_Global, 0, &v);
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
        // Cycles through 0, 1/7 and so on up to 6/7, so each written value is legal and the range
        // check above tests only what the unit returns.
        AudioUnitSetParameter(u, 0, kAudioUnitScope_Global, 0, float(reads % 7) / 7.0f, 0);
        AudioUnitParameterInfo info{};
        UInt32 infoSize = sizeof info;
        // The names are released only after a successful call, since only then has the unit filled
        // them in.
        if (AudioUnitGetProperty(u, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 0, &info, &infoSize) ==
            noErr)
        {
            zn::corefoundation::CFRelease(info.cfNameString);
            zn::corefoundation::CFRelease(info.unitName);
        }
        // Note-on for note 60 at velocity 100. The offset stays within the 256-sample block: pass
        // 300 uses 44.
        MusicDeviceMIDIEvent(u, 0x90, 60, 100, UInt32(reads % 256));
        ++reads;
    }
    audio.join();
    EXPECT_EQ(finite.load(), 400);
    busy.Close();

    // Automation from the plug-in reaches the host's log: the gesture, then
    // the value change, whose value the host reads back.
    {
        NTestHostAU gestures;
        ASSERT_TRUE(gestures.AttachPlugin(new NFacePlugin, NTestHostAU::Way::ComponentManager, error)) << error;
        ASSERT_TRUE(gestures.Start(48000.0, 2, 64, false, error)) << error;
        NAudioPluginAUAdapter* adapter = gestures.Adapter();
        ASSERT_NE(adapter, nullptr);
        // The value must be in the parameter before SendAutomation, because the host reads it back
        // when the change is announced.
        adapter->plugin->GetParameter(0)->SetParameterEdited(0.5);
        adapter->SendAutomation(0, 0.5);
        // No separate call opens the gesture: SendAutomation logs the begin and then the change,
        // and the gesture stays open until FinishAutomation.
        std::vector<std::string> tail(gestures.calls.end() - 2, gestures.calls.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"0 beginGesture 0", "0 valueChange 0 0.5"}));
        adapter->FinishAutomation(0);
        EXPECT_EQ(gestures.calls.back(), "0 endGesture 0");
    }

    // Bus layouts: what Initialize takes and refuses, through the host's calls.
    struct Row
    {
        // When false, the side count is not used and the side-chain bus is never given a format.
        bool sideChain;
        int in, side, out;
        OSStatus answer;
    };
    // One or two channels are taken on each bus, as long as the output is not narrower than the
    // input in these rows. Zero or three channels are refused, and so is a side chain with no
    // channels.
    Row const rows[] = {
        {false, 1, 0, 1, noErr},
        {false, 2, 0, 2, noErr},
        {false, 1, 0, 2, noErr},
        {true, 2, 2, 2, noErr},
        {true, 2, 1, 2, noErr},
        {false, 0, 0, 2, kAudioUnitErr_FormatNotSupported},
        {false, 2, 0, 0, kAudioUnitErr_FormatNotSupported},
        {false, 3, 0, 2, kAudioUnitErr_FormatNotSupported},
        {false, 2, 0, 3, kAudioUnitErr_FormatNotSupported},
        {true, 2, 0, 2, kAudioUnitErr_FormatNotSupported},
    };
    for (Row const& row : rows)
    {
        NTestHostAU layout;
        ASSERT_TRUE(layout.AttachPlugin(new NFacePlugin(row.sideChain, false), NTestHostAU::Way::ComponentManager,
                                        error))
            << error;
        AudioUnit lu = layout.Unit();
        auto set = [&](AudioUnitScope scope, UInt32 element, int channelCount) {
            AudioStreamBasicDescription const f = ZnCanonicalFormat(48000.0, UInt32(channelCount));
            return AudioUnitSetProperty(lu, kAudioUnitProperty_StreamFormat, scope, element, &f, sizeof f);
        };
        // Setting a format succeeds even for layouts that will be refused, such as 3 in and 2 out.
        // The combination is judged in AudioUnitInitialize, when all buses are known.
        ASSERT_EQ(set(kAudioUnitScope_Input, 0, row.in), noErr);
        if (row.sideChain)
        {
            ASSERT_EQ(set(kAudioUnitScope_Input, 1, row.side), noErr);
        }
        ASSERT_EQ(set(kAudioUnitScope_Output, 0, row.out), noErr);
        EXPECT_EQ(AudioUnitInitialize(lu), row.answer)
            << row.sideChain << " " << row.in << " " << row.side << " " << row.out;
        // Formats are fixed while initialised.
        if (row.answer == noErr)
        {
            EXPECT_EQ(set(kAudioUnitScope_Output, 0, 1), kAudioUnitErr_PropertyNotWritable);
        }
    }
}

// Registry modules through the face, either way, render as the module
// called directly with the same core calls, at a fixed and a varying plan.
TEST_F(NAUFaceTest, RegistryModulesThroughTheFace)
{
    NTestHostAudio const in = NFaceInput(48000.0);
    std::vector<NTestHostEvent> events;
    std::string error;
    // Positions are chosen off the block edges: with blocks of 64, sample 100 is offset 36 of the
    // second block and 701 is offset 61 of the eleventh.
    ASSERT_TRUE(NTestHostParseScript("100 set #0 0.3\n701 set #1 0.8\n1500 set #0 0.9\n", events, error)) << error;
    for (char const* kind : {"Limiter", "Delay", "TestMB3Analog"})
        for (std::vector<int> const& plan : {std::vector<int>{64}, std::vector<int>{1, 7, 300, 64, 513}})
        {
            SCOPED_TRACE(std::string(kind) + " first block " + std::to_string(plan[0]));
            NTestHostOptions options;
            options.blocks = plan;
            // Checked for null because RenderAU replaces a null plug-in with the witness one, so
            // an unknown kind would otherwise render something else without saying so.
            NAudioPlugin* made = NTestHostCreatePlugin(kind);
            ASSERT_NE(made, nullptr);
            NTestHostAudio const direct = NFaceRenderDirect(NTestHostDirectFace::Rules::AU, in, events, options, made);
            for (NTestHostAU::Way way : {NTestHostAU::Way::Factory, NTestHostAU::Way::ComponentManager})
            {
                NTestHostAudio const au = RenderAU(in, events, options, way, nullptr, nullptr, NTestHostCreatePlugin(kind));
                EXPECT_TRUE(SameBits(direct, au));
            }
        }
}

// The product itself: macro controls automated at sample offsets (the echo's
// among them), a note and transport, through the Audio Unit face and directly
// under its rules, at a few block plans.
TEST_F(NAUFaceTest, TheProductRendersBitIdenticalThroughTheFace)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    NRegisterModules();
    // Called again for every render, so no echo tail, note or parameter value passes from one
    // comparison to the next.
    auto product = [] {
        NPluginCreateParams params(NStringT<60>("Zentrave"), NStringT<60>());
        return &NAudioPlugin::CreatePlugin(params);
    };
    NTestHostAudio in;
    in.rate = 48000.0;
    // 38400 samples are 0.8 s at 48000, well past the last event at 20000. Different seeds keep
    // the two channels distinct, so swapped channels would show.
    in.channels = {zntest::Noise(38400, 11), zntest::Noise(38400, 12)};
    auto parse = [](std::string const& text) {
        std::vector<NTestHostEvent> events;
        std::string error;
        EXPECT_TRUE(NTestHostParseScript(text, events, error)) << error;
        return events;
    };
    // Kept apart from the other events so that it can also be rendered alone further down.
    std::string const echo = "300 set #34 0.2\n1500 set #34 0.8\n3001 set #40 0.7\n";
    std::vector<NTestHostEvent> const events =
        parse("0 tempo 120\n0 play on\n301 set #0 0.9\n700 midi 90 3C 64\n2222 set #1 0.3\n9000 midi 80 3C 00\n"
              "20000 play off\n" + echo);
    NTestHostOptions options;
    options.tailSeconds = 0.01;
    // The first plan cuts the script with small, uneven blocks. The second puts six parameter and
    // note events, from 300 to 3001, into the first block of 5000, where their offsets alone keep
    // them apart.
    for (std::vector<int> const& plan : std::vector<std::vector<int>>{{64, 511, 7}, {5000}})
    {
        SCOPED_TRACE("first block " + std::to_string(plan[0]));
        options.blocks = plan;
        NTestHostAudio const direct = NFaceRenderDirect(NTestHostDirectFace::Rules::AU, in, events, options, product());
        EXPECT_TRUE(SameBits(direct, RenderAU(in, events, options, NTestHostAU::Way::Factory, nullptr, nullptr,
                                              product())));
        // Only the first plan has more than one entry, so these extra renders of the whole product
        // run once.
        if (plan.size() > 1)
        {
            // The automation reaches the output: the echo's controls on their
            // own change it, and the gain and panorama change it again.
            NTestHostAudio const echoOnly =
                NFaceRenderDirect(NTestHostDirectFace::Rules::AU, in, parse(echo), options, product());
            EXPECT_FALSE(
                SameBits(echoOnly, NFaceRenderDirect(NTestHostDirectFace::Rules::AU, in, {}, options, product())));
            EXPECT_FALSE(SameBits(echoOnly, direct));
        }
    }
}
