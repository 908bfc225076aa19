/*
 * Renders audio and events through the AAX adapter and compares the result with other routes to
 * the same plug-in. Script makes the timed events; RenderAAX attaches a plug-in type to a test
 * host through DescribeTestEffect, renders, and can load a state before and save one after. The
 * reference comes from calling the plug-in directly, and the comparison is bit for bit. Other
 * tests carry state between the AAX, VST2 and VST3 faces, send values out of range, use parameters
 * while an audio thread runs, and open the editor. Some load the built library, while others
 * attach a description function in-process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NRandT.h"
#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "modules/registry/NModules.h"
#include "testhost/NTestHost.h"
#include "testhost/NTestHostAAX.h"
#include "testhost/NTestHostFace.h"
#include "testhost/NTestHostVST2.h"
#include "testhost/NTestHostVST3.h"
#include "tests/hosts/NEditorWindowSupport.h"
#include "tests/support/NFacePluginSupport.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NTestData.h"

namespace
{

// The test plug-ins' description: one or two channels, MIDI both ways.
AAX_Result DescribeTestEffect(AAX_ICollection* collection)
{
    AAX_IEffectDescriptor* effect = collection->NewDescriptor();
    NAAXPluginInformation info;
    info.inputBusCount = info.outputBusCount = 1;
    info.minChannels = 1;
    info.maxChannels = 2;
    info.midiInput = info.midiOutput = true;
    effect->AddName("Test");
    // A lambda without captures converts to a plain function pointer, which AddProcPtr then takes
    // as void*. The identifier "Test" is the same one that AddEffect gets below.
    AAX_CCreateEffectGUI const gui = [] { return static_cast<AAX_CEffectGUI*>(NAAXDispatchCreateGUIFace("Test")); };
    effect->AddProcPtr(reinterpret_cast<void*>(gui), AAX_ProcPtrID_Create_EffectGUI);
    // The limits repeat those in info and give three components: 1 to 1, 1 to 2 and 2 to 2. The
    // lambda holds info by reference, so it may run only during this call.
    NAAXForEachLayout(1, 2,
                      [&](int i, int o, int k, char a) { NAAXDescribeAlgorithmComponent(*effect, info, i, o, k, a); });
    collection->AddEffect("Test", effect);
    return 0;
}

// Times are written in seconds and turned into sample positions, so the script covers the same
// stretch of time at each rate. Fractions are cut off: 0.011 s at 44100 Hz is 485.1 and becomes
// 485.
std::vector<NTestHostEvent> Script(double rate)
{
    auto at = [rate](double seconds) { return (long long)(seconds * rate); };
    std::string text;
    text += std::to_string(at(0.0)) + " tempo 97\n";
    text += std::to_string(at(0.0)) + " play on\n";
    text += std::to_string(at(0.011)) + " set #0 0.25\n";
    // One sample after the change before it, so at 44100 Hz parameter #0 is set at 485 and again
    // at 486. The two MIDI events that follow share a single position.
    text += std::to_string(at(0.011) + 1) + " set #0 0.75\n";
    text += std::to_string(at(0.013)) + " midi 90 3C 64\n";
    text += std::to_string(at(0.013)) + " midi B0 07 50\n";
    text += std::to_string(at(0.02)) + " set #0 0.5\n";
    text += std::to_string(at(0.027)) + " midi E0 11 42\n";
    text += std::to_string(at(0.031)) + " tempo 133.5\n";
    text += std::to_string(at(0.033)) + " set #0 0.875\n";
    text += std::to_string(at(0.035)) + " midi 80 3C 20\n";
    text += std::to_string(at(0.041)) + " play off\n";
    text += std::to_string(at(0.044)) + " set #0 0\n";
    text += std::to_string(at(0.047)) + " play on\n";
    // The last change leaves parameter #0 at 0.125, the value StateCrossesFaces expects to find
    // after loading the saved state.
    text += std::to_string(at(0.05) - 1) + " set #0 0.125\n";
    return zntest::ModuleScript(text);
}

using zntest::SameBits;

// Plays the whole input through a new Plugin behind the AAX adapter and returns the audio. A state
// in load is applied before the render; state is filled after it and so holds what the events left
// behind. A null pointer skips either step. The checks are EXPECT because the function returns a
// value, which rules out ASSERT.
template <class Plugin>
NTestHostAudio RenderAAX(NTestHostAudio const& in, std::vector<NTestHostEvent> const& events,
                         NTestHostOptions const& options, int instances = 1, std::vector<uint8_t>* state = nullptr,
                         std::vector<uint8_t> const* load = nullptr)
{
    NTestHostAAX face;
    face.instanceCount = instances;
    std::string error;
    EXPECT_TRUE(face.AttachEffect(
        &DescribeTestEffect, [] { return new NAudioPluginAAXAdapter(*new Plugin); }, error))
        << error;
    NTestHostAudio out;
    if (load != nullptr)
    {
        // Only this branch starts the face by hand, ahead of LoadState. Otherwise the face reaches
        // NTestHostRenderFace without having been started.
        EXPECT_TRUE(face.Start(in.rate, int(in.channels.size()), 4096, false, error)) << error;
        EXPECT_TRUE(face.LoadState(*load, error)) << error;
    }
    EXPECT_TRUE(NTestHostRenderFace(face, in, events, options, out, error)) << error;
    // Every instance of the callback rendered the same last block.
    size_t const last = size_t(face.LastFrames());
    for (int k = 1; k < instances; ++k)
        for (size_t c = 0; c < out.channels.size(); ++c)
        {
            std::vector<float> const& own = out.channels[c];
            EXPECT_EQ(
                std::memcmp(face.InstanceOutputs(k)[c].data(), own.data() + own.size() - last, last * sizeof(float)),
                0);
        }
    if (state != nullptr)
    {
        EXPECT_TRUE(face.SaveState(*state, error)) << error;
    }
    return out;
}

// The host callback given to the VST2 adapter. It reports version 2400 and answers 0 to every
// other request.
Vst2::VstIntPtr Quiet(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

class NAAXFaceTest : public NPluginTest
{
};

} // namespace

// The script through the AAX face is bit for bit the plug-in called directly
// with the same core calls (changes at the block's end offset), at every
// block plan and rate, with one instance and with three in one callback.
TEST_F(NAAXFaceTest, RendersBitIdenticalToTheDirectCalls)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        NTestHostAudio const in = NFaceInput(rate);
        std::vector<NTestHostEvent> const events = Script(rate);
        for (std::vector<int> const& plan : NFaceBlockPlans(31, 64, 700u))
        {
            SCOPED_TRACE("rate " + std::to_string(rate) + " first block " + std::to_string(plan[0]) + " of " +
                         std::to_string(plan.size()));
            NTestHostOptions options;
            options.blocks = plan;
            options.tailSeconds = 0.01;
            // The reference is made anew for each rate and plan: changes take effect by block, so
            // another plan may give different audio.
            NTestHostAudio const direct = NFaceRenderDirect(NTestHostDirectFace::Rules::AAX, in, events, options);
            EXPECT_TRUE(SameBits(direct, RenderAAX<NFaceWitnessPlugin>(in, events, options)));
            EXPECT_TRUE(SameBits(direct, RenderAAX<NFaceWitnessPlugin>(in, events, options, 3)));
            // The script reaches the output.
            EXPECT_FALSE(SameBits(direct, NFaceRenderDirect(NTestHostDirectFace::Rules::AAX, in, {}, options)));
        }
    }
}

// State saved as the `Quel` chunk loads through the VST2 face and directly,
// and VST2's state loads through AAX; all render the same.
TEST_F(NAAXFaceTest, StateCrossesFaces)
{
    NTestHostAudio const in = NFaceInput(48000.0);
    std::vector<NTestHostEvent> const events = Script(48000.0);
    NTestHostOptions options;
    options.blocks = {256};
    std::vector<uint8_t> fromAAX;
    // The state is saved once the events have run, so it differs from that of a newly made
    // plug-in.
    RenderAAX<NFaceWitnessPlugin>(in, events, options, 1, &fromAAX);
    ASSERT_FALSE(fromAAX.empty());

    // VST2 saves the same plug-in state after the same script.
    auto* vst2 = new Vst2::NAudioPluginVSTAdapter(Quiet, *new NFaceWitnessPlugin, 1);
    Vst2::AEffect* e = vst2->getAeffect();
    // No script runs on this side. The AAX bytes go in through effSetChunk and come out through
    // effGetChunk, so equal bytes mean that both faces write one format. The const_cast is there
    // because the dispatcher takes a plain void*.
    EXPECT_EQ(e->dispatcher(e, Vst2::effSetChunk, 0, Vst2::VstIntPtr(fromAAX.size()),
                            const_cast<uint8_t*>(fromAAX.data()), 0),
              1);
    void* chunk = nullptr;
    Vst2::VstIntPtr const size = e->dispatcher(e, Vst2::effGetChunk, 0, 0, &chunk, 0);
    // The bytes are copied before effClose, because chunk points to memory on the plug-in's side
    // and closing ends the plug-in's life.
    std::vector<uint8_t> const fromVST2(static_cast<uint8_t*>(chunk), static_cast<uint8_t*>(chunk) + size);
    e->dispatcher(e, Vst2::effClose, 0, 0, nullptr, 0);
    EXPECT_EQ(fromVST2, fromAAX);

    std::vector<NTestHostEvent> const none;
    // Both renders run without events, so the loaded state has to account for the sound. This one
    // gets the bytes that went through VST2, the direct one below gets those saved by AAX.
    NTestHostAudio const byAAX = RenderAAX<NFaceWitnessPlugin>(in, none, options, 1, nullptr, &fromVST2);
    NTestHost host(new NFaceWitnessPlugin);
    // Works on host, which is declared first and so is destroyed after it.
    NTestHostDirectFace direct(host, NTestHostDirectFace::Rules::Plain);
    std::string error;
    ASSERT_TRUE(direct.Start(48000.0, 2, 256, false, error)) << error;
    ASSERT_TRUE(direct.LoadState(fromAAX, error)) << error;
    NTestHostAudio byDirect;
    ASSERT_TRUE(NTestHostRenderFace(direct, in, none, options, byDirect, error)) << error;
    // Stopped at beat 0 the ticks change nothing: the plain rules match.
    EXPECT_TRUE(SameBits(byAAX, byDirect));
    // Without a loaded state the render has to differ, or the match above would prove nothing
    // about loading.
    EXPECT_FALSE(SameBits(byAAX, RenderAAX<NFaceWitnessPlugin>(in, none, options)));
    // The loaded value is still in place after the render: 0.125 is the script's final change to
    // #0.
    EXPECT_NEAR(static_cast<NFacePlugin*>(host.plugin)->level.GetParameterEdited(), 0.125, 1e-12);
}

// The built library: open and close cold and warm, announce, render at
// every rate and block plan, one and three instances per callback.
TEST_F(NAAXFaceTest, BuiltLibraryAtEveryRateAndBlockPlan)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    std::string error;
    // The host is local to the loop body, so the first one is destroyed before the second round
    // loads the library again.
    for (int round = 0; round < 2; ++round)
    {
        NTestHostAAX host;
        ASSERT_TRUE(host.Load(ZN_PLUGIN_BUNDLE_LIBRARY, error)) << error;
        ASSERT_TRUE(host.Start(48000.0, 2, 512, false, error)) << error;
        std::string const a = host.Announcement();
        for (char const* line : {"name\tZentrave\n", "manufacturer\tTessaryn\n", "version\t0x10800\n", "inputs\t2\n",
                                 "outputs\t2\n", "chunks\t2\n"})
            EXPECT_NE(a.find(line), std::string::npos) << line << " in\n" << a;
    }
    // The built product is loaded once per rate and instance count (its start-up builds the whole
    // default graph) and plays every block plan.
    for (double rate : zntest::BudgetRates({44100.0, 48000.0, 88200.0, 96000.0, 192000.0}))
        for (int instances : {1, 3})
        {
            // One host serves all block plans. The audio is held to finite values of at most 4.0
            // in size and is not compared between plans.
            NTestHostAAX built;
            built.instanceCount = instances;
            ASSERT_TRUE(built.Load(ZN_PLUGIN_BUNDLE_LIBRARY, error)) << error;
            for (std::vector<int> const& plan : NFaceBlockPlans(31, 64, 700u))
            {
                SCOPED_TRACE("rate " + std::to_string(rate) + " block " + std::to_string(plan[0]) + " instances " +
                             std::to_string(instances));
                NTestHostAudio in;
                in.rate = rate;
                // This is 960 frames at 48000 Hz. The two seeds below give the channels different
                // noise.
                int const frames = int(rate * 0.02);
                in.channels = {zntest::Noise(frames, 3), zntest::Noise(frames, 4)};
                NTestHostOptions options;
                options.blocks = plan;
                options.tailSeconds = 0.005;
                NTestHostAudio out;
                ASSERT_TRUE(NTestHostRenderFace(built, in, {}, options, out, error)) << error;
                for (auto const& channel : out.channels)
                    for (float x : channel)
                        ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 4.0f);
                // In-process with a finite tail: silent from the tail on.
                NTestHostAudio tail = RenderAAX<NFaceTailPlugin>(in, {}, options, instances);
                // The input ends at frames and the plug-in's tail kTail frames later. From there
                // on the samples must be exactly zero, not merely quiet.
                for (auto const& channel : tail.channels)
                    for (size_t i = size_t(frames + NFaceTailPlugin::kTail); i < channel.size(); ++i)
                        ASSERT_EQ(channel[i], 0.0f) << i;
            }
        }
}

// The plug-in's state through the built library crosses to the VST2 and
// VST3 faces of the same library and back.
TEST_F(NAAXFaceTest, BuiltLibraryStateCrossesToTheOtherFaces)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    std::string error;
    NTestHostAAX aax;
    ASSERT_TRUE(aax.Load(ZN_PLUGIN_BUNDLE_LIBRARY, error)) << error;
    ASSERT_TRUE(aax.Start(48000.0, 2, 512, false, error)) << error;
    std::vector<NTestHostEvent> events;
    // One parameter is moved before the state is saved. No audio is rendered in this test, so the
    // state must cross without a block being processed.
    ASSERT_TRUE(NTestHostParseScript("0 set #0 0.3\n", events, error)) << error;
    ASSERT_TRUE(aax.Apply(events[0], 0, error)) << error;
    std::vector<uint8_t> state;
    ASSERT_TRUE(aax.SaveState(state, error)) << error;
    NTestHostVST2 vst2;
    ASSERT_TRUE(vst2.Load(ZN_PLUGIN_BUNDLE_LIBRARY, error)) << error;
    // Neither this host nor the VST3 one below is started, so their states must load and save
    // before any processing.
    ASSERT_TRUE(vst2.LoadState(state, error)) << error;
    std::vector<uint8_t> back;
    ASSERT_TRUE(vst2.SaveState(back, error)) << error;
    // The bytes themselves are compared and not just parameter values, so a face that wrote the
    // same settings in another form would fail.
    EXPECT_EQ(back, state);
    ASSERT_TRUE(aax.LoadState(back, error)) << error;
    NTestHostVST3 vst3;
    ASSERT_TRUE(vst3.Load(ZN_PLUGIN_BUNDLE_LIBRARY, error)) << error;
    // VST3 gets the bytes saved by AAX and not the copy from VST2, so each crossing is checked by
    // itself.
    ASSERT_TRUE(vst3.LoadState(state, error)) << error;
    std::vector<uint8_t> from3;
    ASSERT_TRUE(vst3.SaveState(from3, error)) << error;
    EXPECT_EQ(from3, state);
    ASSERT_TRUE(aax.LoadState(from3, error)) << error;
    std::vector<uint8_t> again;
    ASSERT_TRUE(aax.SaveState(again, error)) << error;
    EXPECT_EQ(again, state);
    // Three bytes that form no state must be refused with false.
    EXPECT_FALSE(aax.LoadState({1, 2, 3}, error));
}

// Values a host may send out of range: reads stay in 0..1, texts short,
// blocks finite.
TEST_F(NAAXFaceTest, FuzzedValuesStayInRange)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    // A fixed seed gives the same eight extra values in each run.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(77);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> values{0.0, 1.0, -0.2, 1.5, nan};
    // Maps the generator's 32-bit range onto -1.0 to 2.0: 0 gives -1.0, and 4294967295 gives 1.0 *
    // 3.0 - 1.0 = 2.0. The values can therefore fall below, inside and above the range 0..1.
    for (int i = 0; i < 8; ++i)
        values.push_back(double(NRandT<NRandBase, unsigned int>::Global.Get()) / 4294967295.0 * 3.0 - 1.0);
    std::string error;
    NTestHostAAX host;
    host.instanceCount = 3;
    ASSERT_TRUE(host.Attach(&NAAXGetEffectDescriptionsFace, error)) << error;
    ASSERT_TRUE(host.Start(48000.0, 2, 512, false, error)) << error;
    AAX_CEffectParameters* e = host.Effect(0);
    int32_t count = 0;
    e->GetNumberOfParameters(&count);
    ASSERT_GT(count, 1);
    std::vector<float> l = zntest::Noise(512, 5), r = zntest::Noise(512, 6);
    // The same buffers are input and output, so the noise is only the first block's input. After
    // that each block is fed the result of the one before.
    float* io[2] = {l.data(), r.data()};
    NTestHostTransport transport;
    transport.rate = 48000.0;
    for (double v : values)
        for (int32_t i = 0; i < count; ++i)
        {
            AAX_CString id;
            e->GetParameterIDFromIndex(i, &id);
            SCOPED_TRACE("value " + std::to_string(v) + " id " + id.Get());
            // All three instances get the same three kinds of write, so they hold like values when
            // the shared callback runs.
            for (int k = 0; k < 3; ++k)
            {
                host.Effect(k)->SetParameterNormalizedValue(id.Get(), v);
                host.Effect(k)->UpdateParameterNormalizedValue(id.Get(), v, 0);
                host.Effect(k)->SetParameterNormalizedRelative(id.Get(), v);
            }
            // Starting at -1.0 makes the check fail if the read stores nothing. A stored NaN fails
            // too, since its comparisons are false.
            double back = -1.0;
            e->GetParameterNormalizedValue(id.Get(), &back);
            EXPECT_TRUE(back >= 0.0 && back <= 1.0) << back;
            AAX_CString text;
            // The last argument is the longest text allowed, and it has to hold for values such as
            // NaN as well.
            e->GetParameterStringFromValue(id.Get(), v, &text, 8);
            EXPECT_LE(text.Length(), 8u);
            host.Process(io, io, 512, transport);
            for (float x : l)
                ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 4.0f);
        }
}

// Parameter reads and writes from the main thread while the audio thread
// processes three instances in one callback: no race, no wait, finite.
TEST_F(NAAXFaceTest, ParameterAccessFromASecondThreadWhileProcessing)
{
    std::string error;
    NTestHostAAX host;
    host.instanceCount = 3;
    ASSERT_TRUE(host.AttachEffect(
        &DescribeTestEffect, [] { return new NAudioPluginAAXAdapter(*new NFacePlugin(false, true)); }, error))
        << error;
    ASSERT_TRUE(host.Start(48000.0, 2, 256, false, error)) << error;
    // Both threads use done and blocks, hence the atomics. The audio thread makes no test checks
    // of its own: it counts the blocks that came out finite, and the total is checked after the
    // join.
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> l(256, 0.25f), r(256, -0.25f);
        float* io[2] = {l.data(), r.data()};
        NTestHostTransport transport;
        for (int i = 0; i < 400; ++i)
        {
            // Moves the transport on by one block each time, from 0 and 256 up to 399 * 256 =
            // 102144.
            transport.sample = i * 256;
            host.Process(io, io, 256, transport);
            bool finite = true;
            for (float x : l)
                finite = finite && std::isfinite(x);
            if (finite)
                blocks.fetch_add(1);
        }
        done = true;
    });
    // From the first block on, the audio thread owns the blocks' values.
    while (blocks.load() == 0 && !done.load())
        std::this_thread::yield();
    int reads = 0;
    // Goes on until the audio ends, but for at least 100 rounds, so the accesses take place even
    // if the audio thread finishes early. Use only EXPECT before the join: a failing ASSERT would
    // return and destroy a joinable std::thread, which terminates the program.
    while (!done.load() || reads < 100)
    {
        for (int k = 0; k < 3; ++k)
        {
            AAX_CEffectParameters* e = host.Effect(k);
            double v = -1.0;
            e->GetParameterNormalizedValue("0", &v);
            EXPECT_TRUE(v >= 0.0 && v <= 1.0);
            // The periods 3, 5 and 11 make the writes meet in changing mixes. Round 0 does all
            // three, round 15 sets 1/7 and then adds 0.1, and round 33 sets 5/7 and then updates
            // to 0.
            if (reads % 3 == 0)
                e->SetParameterNormalizedValue("0", (reads % 7) / 7.0);
            if (reads % 5 == 0)
                e->SetParameterNormalizedRelative("0", 0.1);
            if (reads % 11 == 0)
                e->UpdateParameterNormalizedValue("0", (reads % 3) / 3.0, 0);
            AAX_CString text;
            e->GetParameterStringFromValue("0", 0.5, &text, 16);
            e->GetParameterName("0", &text);
        }
        ++reads;
    }
    audio.join();
    // A total of 400 means that each block was processed and its first channel was finite.
    EXPECT_EQ(blocks.load(), 400);
}

// The host opens the editor of its first instance in a view container and
// asks its size; the editor's resize requests come back as view sizes.
TEST_F(NAAXFaceTest, EditorInAViewContainer)
{
    // Declared before host and so destroyed after it, because the plug-in that the host creates is
    // built with a reference to this layer.
    NHeadlessWindowLayer windows;
    windows.geometry.width = 1200;
    windows.geometry.height = 800;
    windows.windowFactor = 2.0;
    std::string error;
    NTestHostAAX host;
    // Has to be set before Start, after which the view size is expected to have been asked for.
    host.openEditor = true;
    ASSERT_TRUE(host.AttachEffect(
        &DescribeTestEffect, [&windows] { return new NAudioPluginAAXAdapter(*new NEditorFacePlugin(windows)); }, error))
        << error;
    ASSERT_TRUE(host.Start(48000.0, 2, 256, false, error)) << error;
    // The view size is the window's size divided by the factor, height first: 800 / 2 = 400, then
    // 1200 / 2 = 600. Reading calls.back() means that this must be the latest call recorded.
    EXPECT_EQ(host.calls.back(), "0 GetViewSize 0 400 600");
    EXPECT_EQ(windows.parentView, host.Container().GetPtr());
    // The cast holds because the factory above creates this adapter type and no other.
    auto* adapter = static_cast<NAudioPluginAAXAdapter*>(host.Effect(0));
    // The request gives width first, but the host sees height first and scaled: 300 / 2 = 150,
    // then 900 / 2 = 450.
    adapter->ChangeEditorSize(900, 300);
    EXPECT_EQ(host.calls.back(), "0 view-size 150 450");
    host.CloseEditor();
    // Closing must also clear the plug-in's pointer, or later code could reach an editor that is
    // gone.
    EXPECT_EQ(adapter->plugin->editor, nullptr);
}

// Bus layouts: every described component renders; a channel count with no
// component is refused.
TEST_F(NAAXFaceTest, BusLayouts)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    std::string error;
    NTestHostAAX host;
    ASSERT_TRUE(host.Attach(&NAAXGetEffectDescriptionsFace, error)) << error;
    // The result is the component's place in the order of description, and -1 means that none
    // fits.
    EXPECT_EQ(host.FindComponent(1, 1), 0);
    EXPECT_EQ(host.FindComponent(1, 2), 1);
    EXPECT_EQ(host.FindComponent(2, 2), 2);
    EXPECT_EQ(host.FindComponent(3, 3), -1);
    for (int channels : {1, 2})
    {
        NTestHostAAX one;
        ASSERT_TRUE(one.Attach(&NAAXGetEffectDescriptionsFace, error)) << error;
        NTestHostAudio in;
        in.rate = 48000.0;
        for (int c = 0; c < channels; ++c)
            in.channels.push_back(zntest::Noise(1000, unsigned(c + 1)));
        NTestHostAudio out;
        ASSERT_TRUE(NTestHostRenderFace(one, in, {}, NTestHostOptions(), out, error)) << error;
        // One channel in must come back as one channel, even though a 1 to 2 component exists as
        // well.
        EXPECT_EQ(int(out.channels.size()), channels);
    }
    NTestHostAAX three;
    ASSERT_TRUE(three.Attach(&NAAXGetEffectDescriptionsFace, error)) << error;
    // Attaching succeeds with the same description as above; the refusal comes at Start, where the
    // channel count is given.
    EXPECT_FALSE(three.Start(48000.0, 3, 256, false, error));
}

// The product itself: macro controls automated (the echo's among them), a
// note and transport, through the AAX face with one instance and with three
// in one callback, and directly under its rules, at a few block plans.
TEST_F(NAAXFaceTest, TheProductRendersBitIdenticalThroughTheFace)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    // Comes before the first CreatePlugin, as the product is built in this process and not taken
    // from the built library.
    NRegisterModules();
    // Makes a new product on each call, so no render inherits anything from an earlier one.
    auto product = [] {
        NPluginCreateParams params(NStringT<60>("Zentrave"), NStringT<60>());
        return &NAudioPlugin::CreatePlugin(params);
    };
    NTestHostAudio const in = NFaceInput(48000.0, 0.8);
    auto parse = [](std::string const& text) {
        std::vector<NTestHostEvent> events;
        std::string error;
        EXPECT_TRUE(NTestHostParseScript(text, events, error)) << error;
        return events;
    };
    // Kept apart so that the echo's controls can also be rendered alone. It is appended to the
    // main script, so the text is not sorted by position: 300 follows 20000.
    std::string const echo = "300 set #34 0.2\n1500 set #34 0.8\n3001 set #40 0.7\n";
    std::vector<NTestHostEvent> const events =
        parse("0 tempo 120\n0 play on\n301 set #0 0.9\n700 midi 90 3C 64\n2222 set #1 0.3\n9000 midi 80 3C 00\n"
              "20000 play off\n" + echo);
    NTestHostOptions options;
    options.tailSeconds = 0.01;
    std::string error;
    // The options are captured by reference, here and in the next lambda, so the plan set in the
    // loop below reaches both.
    auto direct = [&](std::vector<NTestHostEvent> const& script) {
        NTestHost host(product());
        NTestHostDirectFace face(host, NTestHostDirectFace::Rules::AAX);
        NTestHostAudio out;
        EXPECT_TRUE(NTestHostRenderFace(face, in, script, options, out, error)) << error;
        return out;
    };
    // Does the work of RenderAAX for a plug-in that is made through product(), since RenderAAX can
    // only default-construct its type. The last block of each further instance is again compared
    // with the end of the output.
    auto aax = [&](int instances) {
        NTestHostAAX face;
        face.instanceCount = instances;
        EXPECT_TRUE(face.AttachEffect(
            &DescribeTestEffect, [&] { return new NAudioPluginAAXAdapter(*product()); }, error))
            << error;
        NTestHostAudio out;
        EXPECT_TRUE(NTestHostRenderFace(face, in, events, options, out, error)) << error;
        size_t const last = size_t(face.LastFrames());
        for (int k = 1; k < instances; ++k)
            for (size_t c = 0; c < out.channels.size(); ++c)
            {
                std::vector<float> const& own = out.channels[c];
                EXPECT_EQ(std::memcmp(face.InstanceOutputs(k)[c].data(), own.data() + own.size() - last,
                                      last * sizeof(float)),
                          0);
            }
        return out;
    };
    // With {5000} the first block spans positions 0 to 4999, so all changes from 300 to 3001 fall
    // into it. With {64, 511, 7} they are spread over several blocks.
    for (std::vector<int> const& plan : std::vector<std::vector<int>>{{64, 511, 7}, {5000}})
    {
        SCOPED_TRACE("first block " + std::to_string(plan[0]));
        options.blocks = plan;
        NTestHostAudio const expected = direct(events);
        EXPECT_TRUE(SameBits(expected, aax(1)));
        // True for {64, 511, 7} alone, so the render with three instances and the automation
        // checks run just once.
        if (plan.size() > 1)
        {
            EXPECT_TRUE(SameBits(expected, aax(3)));
            // The automation reaches the output: the echo's controls on their
            // own change it, and the gain and panorama change it again.
            NTestHostAudio const echoOnly = direct(parse(echo));
            EXPECT_FALSE(SameBits(echoOnly, direct({})));
            EXPECT_FALSE(SameBits(echoOnly, expected));
        }
    }
}
