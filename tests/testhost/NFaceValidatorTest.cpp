/*
 * Puts plug-ins through their VST2 and VST3 faces as a host would and checks that sound stays
 * finite and bounded, parameters stay within 0 to 1, bus layouts get the right answer and a
 * restart from inside activation does not nest. Some tests load the built library or call its
 * entry points, others wrap small test plug-ins in an adapter within the process. The shared path
 * is attach or initialise, set up, process, stop, then release, and the order of that teardown
 * matters. Fixed seeds keep the noise and the fuzzed values the same from run to run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NRandT.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "testhost/NTestHostFace.h"
#include "testhost/NTestHostVST2.h"
#include "testhost/NTestHostVST3.h"
#include "testhost/NTestHostVST3Objects.h"
#include "tests/support/NFaceBlock.h"
#include "tests/support/NFacePluginSupport.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NTestData.h"

extern "C" Steinberg::IPluginFactory* NVST3GetPluginFactoryFace();
extern "C" bool NVST3ModuleExitFace();
extern "C" Vst2::AEffect* NVST2PluginMainFace(Vst2::audioMasterCallback master);

using namespace vst3test;

namespace
{

// A host callback that answers the version query and returns 0 for every other opcode, for
// adapters built without a real host.
Vst2::VstIntPtr Quiet(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

class NFaceValidatorTest : public NPluginTest
{
};

// Finite, bounded by the input's peak, and silent from `silentFrom` on.
void ExpectSound(NTestHostAudio const& out, long long silentFrom, float bound)
{
    // A fatal assertion leaves only this function, so the calling test carries on with its next
    // step after a failure here.
    ASSERT_FALSE(out.channels.empty());
    for (auto const& channel : out.channels)
        for (size_t i = 0; i < channel.size(); ++i)
        {
            ASSERT_TRUE(std::isfinite(channel[i])) << "sample " << i;
            ASSERT_LE(std::fabs(channel[i]), bound) << "sample " << i;
            // Passing the largest long long as silentFrom switches this check off, since no index
            // reaches it.
            if ((long long)i >= silentFrom)
            {
                ASSERT_EQ(channel[i], 0.0f) << "sample " << i << " after the tail";
            }
        }
}

} // namespace

// Every rate and block plan through both faces of the built library, and
// through both faces in-process with a finite tail.
TEST_F(NFaceValidatorTest, ProcessingAtEveryRateAndBlockPlan)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    for (double rate : zntest::BudgetRates({44100.0, 48000.0, 88200.0, 96000.0, 192000.0}))
    {
        // The built product is loaded once per rate and face (its start-up
        // builds the whole default graph) and plays every block plan.
        std::string error;
        NTestHostVST3 built3;
        ASSERT_TRUE(built3.Load(ZN_PLUGIN_BUNDLE_LIBRARY, error)) << error;
        NTestHostVST2 built2;
        ASSERT_TRUE(built2.Load(ZN_PLUGIN_BUNDLE_LIBRARY, error)) << error;
        for (std::vector<int> const& plan : NFaceBlockPlans(4242, 48, 900u))
        {
            SCOPED_TRACE("rate " + std::to_string(rate) + " block " + std::to_string(plan[0]) + " of " +
                         std::to_string(plan.size()));
            NTestHostAudio in;
            in.rate = rate;
            // At 48000 Hz this gives 960 frames of input, and the 0.005 s tail adds 240 more.
            int const frames = int(rate * 0.02);
            in.channels = {zntest::Noise(frames, 3), zntest::Noise(frames, 4)};
            NTestHostOptions options;
            options.blocks = plan;
            options.tailSeconds = 0.005;
            long long const tailFrames = (long long)(0.005 * rate + 0.5);
            // The rendered tail has to be longer than the plug-in's own; otherwise no samples
            // would remain after it to be checked for silence.
            ASSERT_GT(tailFrames, NFaceTailPlugin::kTail);

            NTestHostAudio out;
            ASSERT_TRUE(NTestHostRenderFace(built3, in, {}, options, out, error)) << error;
            // No silence is demanded of the built product, only finite samples within the bound.
            ExpectSound(out, std::numeric_limits<long long>::max(), 4.0f);
            ASSERT_TRUE(NTestHostRenderFace(built2, in, {}, options, out, error)) << error;
            ExpectSound(out, std::numeric_limits<long long>::max(), 4.0f);

            {
                NTestHostVST3 face;
                ASSERT_TRUE(zntest::AttachVST3(face, new NFaceTailPlugin, error)) << error;
                ASSERT_TRUE(NTestHostRenderFace(face, in, {}, options, out, error)) << error;
                // The face has to report the tail length as well as play it; the text is matched
                // with its tab and line end, so 640 would not pass for 64.
                EXPECT_NE(face.Announcement().find("tail\t64\n"), std::string::npos);
            }
            // Silence is due once the input and the plug-in's tail are over, at index frames +
            // kTail.
            ExpectSound(out, frames + NFaceTailPlugin::kTail, 4.0f);
            NTestHostVST2 face2;
            ASSERT_TRUE(zntest::AttachVST2(face2, new NFaceTailPlugin, error)) << error;
            ASSERT_TRUE(NTestHostRenderFace(face2, in, {}, options, out, error)) << error;
            ExpectSound(out, frames + NFaceTailPlugin::kTail, 4.0f);
        }
    }
}

// Values a host may send out of range: every read comes back in 0..1 and
// processing stays finite.
TEST_F(NFaceValidatorTest, FuzzedValuesStayInRange)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    // A fixed seed makes the eight drawn values repeat, so a failure can be reproduced.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(77);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Both legal ends, one value on each side of the range, and NaN, which fails every ordered
    // comparison and so slips past a clamp that relies on one.
    std::vector<double> values{0.0, 1.0, -0.2, 1.5, nan};
    // Spreads the generator's range over -1 to 2: a draw of 0 gives -1 and 4294967295 gives 2, so
    // values fall below, inside and above the legal range.
    for (int i = 0; i < 8; ++i)
        values.push_back(double(NRandT<NRandBase, unsigned int>::Global.Get()) / 4294967295.0 * 3.0 - 1.0);

    // VST3: the class the factory makes, given every value as a host edit
    // and as parameter points at sample offsets.
    IPluginFactory* factory = NVST3GetPluginFactoryFace();
    ASSERT_NE(factory, nullptr);
    PClassInfo info{};
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(info.cid, IComponent::iid.bytes, &obj), kResultOk);
    auto* component = static_cast<IComponent*>(obj);
    HostApp app{"Test"};
    ASSERT_EQ(component->initialize(&app), kResultOk);
    // Each successful query yields an interface reference that must be released separately from
    // the component.
    IAudioProcessor* processor = ZnQuery<IAudioProcessor>(component);
    IEditController* controller = ZnQuery<IEditController>(component);
    ASSERT_NE(processor, nullptr);
    ASSERT_NE(controller, nullptr);
    zntest::StartVST3(*component, *processor, 48000.0, 512);
    int32 const ids = controller->getParameterCount();
    // In place, the output lands in the input buffers, which is why the checks below read
    // block.in. Nothing refills them inside the loops, so each call goes on from the previous
    // call's output, and a single NaN could carry over into later blocks.
    zntest::FaceBlock block({zntest::Noise(512, 5), zntest::Noise(512, 6)}, zntest::FaceBlock::InPlace);
    std::vector<float> const& l = block.in[0];
    Changes changes;
    ProcessData d = block.Data(512);
    d.inputParameterChanges = &changes;
    for (double v : values)
        for (int32 i = 0; i < ids; ++i)
        {
            ParameterInfo p{};
            ASSERT_EQ(controller->getParameterInfo(i, p), kResultOk);
            SCOPED_TRACE("value " + std::to_string(v) + " id " + std::to_string(p.id));
            controller->setParamNormalized(p.id, v);
            double const back = controller->getParamNormalized(p.id);
            // NaN fails both comparisons, so this also catches a NaN that was stored unchanged.
            EXPECT_TRUE(back >= 0.0 && back <= 1.0) << back;
            String128 text{};
            // The text is not checked; the call is there to run the formatter on values outside
            // the range.
            controller->getParamStringByValue(p.id, v, text);
            // Empties the list, so each block carries one point for one parameter.
            changes.count = 0;
            // Offsets run from -40 to 559 while the block has 512 samples, so some points lie
            // outside it. Index 0 gives -40, and index 43 gives 559 - 40 = 519, past the last
            // sample.
            changes.Add(p.id, int32(i * 13 % 600) - 40, v);
            EXPECT_EQ(processor->process(d), kResultOk);
            for (float x : l)
                ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 4.0f);
        }
    // Processing stops first, then the queried interfaces go, then the component is terminated and
    // released, and the factory that made it goes last.
    zntest::StopVST3(*component, *processor);
    processor->release();
    controller->release();
    component->terminate();
    component->release();
    factory->release();
    // The module lets its own factory reference go, as a host unloading it.
    NVST3ModuleExitFace();

    // VST2: setParameter with every value between blocks.
    std::string error;
    NTestHostVST2 vst2;
    // AttachEffect hands over the host callback as an untyped pointer, so the lambda casts it back
    // to the type the entry point takes.
    ASSERT_TRUE(vst2.AttachEffect(
        [](void* master) { return NVST2PluginMainFace(reinterpret_cast<Vst2::audioMasterCallback>(master)); }, error))
        << error;
    ASSERT_TRUE(vst2.Start(48000.0, 2, 512, false, error)) << error;
    Vst2::AEffect* e = vst2.Effect();
    int const count = e->numParams;
    ASSERT_GT(count, 0);
    NTestHostTransport transport;
    transport.rate = 48000.0;
    for (double v : values)
        for (int p = 0; p < count; ++p)
        {
            SCOPED_TRACE("value " + std::to_string(v) + " parameter " + std::to_string(p));
            e->setParameter(e, p, float(v));
            float const back = e->getParameter(e, p);
            EXPECT_TRUE(back >= 0.0f && back <= 1.0f) << back;
            // On this face NaN has one defined result, the upper end; the VST3 loop above asks
            // only for a value in range.
            if (std::isnan(v))
            {
                EXPECT_EQ(back, 1.0f);
            }
            // The buffer is larger than the 24 characters allowed, so a somewhat longer text is
            // caught by the length check and does not overrun the array.
            char text[64] = {};
            e->dispatcher(e, Vst2::effGetParamDisplay, p, 0, text, 0);
            EXPECT_LT(std::strlen(text), 25u);
            vst2.Process(block.inPointers.data(), block.outPointers.data(), 512, transport);
            for (float x : l)
                ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 4.0f);
        }
}

// Parameter reads and writes from the main thread while the audio thread
// processes: no race, no wait, finite output.
TEST_F(NFaceValidatorTest, ParameterAccessFromASecondThreadWhileProcessing)
{
    // Each face gets a plug-in of its own, so the two adapters share no parameters; the contention
    // is between the two threads within each one.
    auto* adapter = new NAudioPluginVST3Adapter(*new NFacePlugin(false, true));
    HostApp app{"Test"};
    ASSERT_EQ(adapter->initialize(&app), kResultOk);
    zntest::StartVST3(*adapter, *adapter, 48000.0, 256);
    auto* vst2 = new Vst2::NAudioPluginVSTAdapter(Quiet, *new NFacePlugin(false, true), 1);
    Vst2::AEffect* e = vst2->getAeffect();
    zntest::StartVST2(e, 48000.0);

    // Set by the audio thread after its last block; the main loop keeps reading until it sees
    // this.
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        zntest::FaceBlock block({std::vector<float>(256, 0.25f), std::vector<float>(256, -0.25f)},
                                zntest::FaceBlock::InPlace);
        Changes changes;
        ProcessData d = block.Data(256);
        d.inputParameterChanges = &changes;
        for (int i = 0; i < 400; ++i)
        {
            changes.count = 0;
            // Each offset stays inside the 256-sample block, and the values step through 0, 0.1 up
            // to 0.9.
            changes.Add(0, i % 256, (i % 10) / 10.0);
            adapter->process(d);
            block.Process(e, 256);
            // The audio thread only counts finite blocks; the main thread compares the count with
            // 400 after the join, so one bad block shows up as 399.
            bool finite = true;
            for (float x : block.in[0])
                finite = finite && std::isfinite(x);
            if (finite)
                blocks.fetch_add(1);
        }
        done = true;
    });
    int reads = 0;
    // Runs for as long as the audio thread does and for at least 100 rounds, so the reads are
    // still exercised if the 400 blocks finish early.
    while (!done.load() || reads < 100)
    {
        String128 text{};
        adapter->getParamStringByValue(0, 0.5, text);
        // Read before and after a host edit: the block's points write the
        // same parameter meanwhile.
        double const before = adapter->getParamNormalized(0);
        EXPECT_TRUE(before >= 0.0 && before <= 1.0);
        // Every third round writes, with values from 0 to 6/7, so the other rounds read what the
        // audio thread's points have set.
        if (reads % 3 == 0)
            adapter->setParamNormalized(0, (reads % 7) / 7.0);
        double const v = adapter->getParamNormalized(0);
        EXPECT_TRUE(v >= 0.0 && v <= 1.0);
        ParameterInfo info{};
        adapter->getParameterInfo(0, info);
        e->setParameter(e, 0, float(reads % 5) / 5.0f);
        float const f = e->getParameter(e, 0);
        EXPECT_TRUE(f >= 0.0f && f <= 1.0f);
        char display[64] = {};
        e->dispatcher(e, Vst2::effGetParamDisplay, 0, 0, display, 0);
        ++reads;
        if (done.load() && reads >= 100)
            break;
    }
    // The join must come before the stop and release below, because the audio thread uses both
    // adapters through plain pointers.
    audio.join();
    EXPECT_EQ(blocks.load(), 400);
    zntest::StopVST3(*adapter, *adapter);
    adapter->terminate();
    adapter->release();
    e->dispatcher(e, Vst2::effClose, 0, 0, nullptr, 0);
}

// Bus layouts: mono, stereo and a side chain are taken; no channels or
// three channels are refused, through both faces.
TEST_F(NFaceValidatorTest, BusLayouts)
{
    using namespace Steinberg::Vst::SpeakerArr;
    // Speaker arrangements are bit sets, so joining left and right with the separate mono speaker
    // gives three channels.
    SpeakerArrangement const three = kStereo | kMono;
    struct Row
    {
        bool sideChain;
        std::vector<SpeakerArrangement> ins, outs;
        // The answer expected from the VST3 face; the VST2 expectation is derived from it further
        // down.
        tresult answer;
    };
    Row const rows[] = {
        {false, {kMono}, {kMono}, kResultOk},
        {false, {kStereo}, {kStereo}, kResultOk},
        {false, {kMono}, {kStereo}, kResultOk},
        {true, {kStereo, kStereo}, {kStereo}, kResultOk},
        {true, {kStereo, kMono}, {kStereo}, kResultOk},
        {false, {kEmpty}, {kStereo}, kResultFalse},
        {false, {kStereo}, {kEmpty}, kResultFalse},
        {false, {three}, {kStereo}, kResultFalse},
        {false, {kStereo}, {three}, kResultFalse},
        {true, {kStereo, kEmpty}, {kStereo}, kResultFalse},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE("side chain " + std::to_string(row.sideChain) + " inputs " + std::to_string(row.ins.size()) +
                     " first " + std::to_string(getChannelCount(row.ins[0])) + " outputs " +
                     std::to_string(getChannelCount(row.outs[0])));
        auto* adapter = new NAudioPluginVST3Adapter(*new NFacePlugin(row.sideChain, false));
        ASSERT_EQ(adapter->initialize(nullptr), kResultOk);
        // Copies, because the call takes pointers to non-const arrangements and the rows are
        // const.
        std::vector<SpeakerArrangement> ins = row.ins, outs = row.outs;
        EXPECT_EQ(adapter->setBusArrangements(ins.data(), int32(ins.size()), outs.data(), int32(outs.size())),
                  row.answer);
        adapter->terminate();
        adapter->release();

        auto* vst2 = new Vst2::NAudioPluginVSTAdapter(Quiet, *new NFacePlugin(row.sideChain, false), 1);
        Vst2::VstSpeakerArrangement in{}, out{};
        // The VST2 face gets the sum over all input buses: stereo with a mono side chain becomes 3
        // pins, and stereo with an empty one becomes 2.
        for (SpeakerArrangement a : row.ins)
            in.numChannels += getChannelCount(a);
        out.numChannels = getChannelCount(row.outs[0]);
        bool const refused = row.answer != kResultOk;
        // VST2 sees one pin list: a bus with no channels is a short list.
        bool const shortList = row.sideChain && getChannelCount(row.ins[1]) == 0;
        EXPECT_EQ(vst2->setSpeakerArrangement(&in, &out), !refused || shortList);
        Vst2::AEffect* e = vst2->getAeffect();
        e->dispatcher(e, Vst2::effClose, 0, 0, nullptr, 0);
    }
}

// A host that restarts the component from inside restartComponent, and a
// latency that changes while setActive sets the plug-in up: no nested
// set-up, no deadlock, and the host hears of the new latency afterwards.
TEST_F(NFaceValidatorTest, RestartRequestedInsideSetActive)
{
    // Lets the test change the latency between activations and counts how often the adapter calls
    // Setup.
    class NLatencyPlugin : public NFacePlugin
    {
    public:
        int GetLatency() override { return latency; }
        void Setup() override
        {
            ++setups;
            NFacePlugin::Setup();
        }
        int latency = 0;
        int setups = 0;
    };
    // Plays a host that reacts to a restart request at once, inside the callback, while the
    // adapter is still within its own setActive.
    class RestartingHandler : public Handler
    {
    public:
        tresult restartComponent(int32 flags) override
        {
            // The base handler records the request, which is what handler.calls is compared with
            // later.
            Handler::restartComponent(flags);
            // Raised on entry and lowered on exit, so a final 0 shows that every request returned.
            ++depth;
            // As hosts do: deactivate, read the latency and activate again.
            component->setActive(0);
            latencies.push_back(int(processor->getLatencySamples()));
            component->setActive(1);
            --depth;
            return kResultOk;
        }
        // Borrowed pointers that the test fills in before it registers the handler; this class
        // takes no reference and releases none.
        IComponent* component = nullptr;
        IAudioProcessor* processor = nullptr;
        int depth = 0;
        std::vector<int> latencies;
    };
    auto* plugin = new NLatencyPlugin;
    auto* adapter = new NAudioPluginVST3Adapter(*plugin);
    ASSERT_EQ(adapter->initialize(nullptr), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
    adapter->setupProcessing(setup);
    RestartingHandler handler;
    handler.component = adapter;
    handler.processor = adapter;
    adapter->setComponentHandler(&handler);

    // The latency changes; the next activation sets the plug-in up (new channels).
    plugin->latency = 128;
    SpeakerArrangement mono = Steinberg::Vst::SpeakerArr::kMono;
    adapter->setBusArrangements(&mono, 1, &mono, 1);
    // Set-ups that ran before this point are left out by comparing against a starting count.
    int const before = plugin->setups;
    EXPECT_EQ(adapter->setActive(1), kResultOk);
    // One set-up inside setActive; the host's nested setActive calls ran none.
    EXPECT_EQ(plugin->setups, before + 1);
    // Exactly one request is expected; 8 is the VST3 flag for a changed latency.
    ASSERT_EQ(handler.calls, (std::vector<std::string>{"restart 8"}));
    // Read between the nested deactivation and activation, so the new value has to be available by
    // the time the host is told.
    EXPECT_EQ(handler.latencies, (std::vector<int>{128}));
    EXPECT_EQ(handler.depth, 0);
    // The same latency again asks nothing more.
    adapter->setProcessing(1);
    EXPECT_EQ(handler.calls.size(), 1u);
    adapter->setProcessing(0);
    adapter->setActive(0);
    // The handler is a local object, so it is detached before the adapter is taken down.
    adapter->setComponentHandler(nullptr);
    adapter->terminate();
    adapter->release();
}
