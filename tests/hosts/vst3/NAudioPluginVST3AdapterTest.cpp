/*
 * Drives a VST3 adapter through its host-side interfaces, mostly around a small face plug-in, and
 * checks both what the host gets back and what reached the plug-in. Most tests call Make for an
 * initialised adapter, set up a Block of audio, call process and release the adapter at the end.
 * The fixture keeps a plain pointer to the plug-in, so a test can compare plug-in state with the
 * adapter's answers. A separate suite without the fixture covers reports recorded on an audio
 * thread and shown later by the main pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "plugin/core/NAudioPluginInterface.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "system/module/NMessageBox.h"
#include "tests/support/NFatalReports.h"
#include "tests/hosts/vst3/NVST3TestHost.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NFaceBlock.h"
#include "tests/support/NFacePluginSupport.h"
#include "tests/support/NSanitizerBudget.h"

extern "C" Steinberg::IPluginFactory* NVST3GetPluginFactoryFace();

using namespace vst3test;

namespace
{

// Holds what the host side must keep alive while an adapter runs: the application object, the
// audio buffers and a view of the plug-in. The tests release the adapter and do not delete the
// plug-in themselves, so they read plugin before that release.
class NVST3AdapterTest : public NPluginTest
{
protected:
    // An adapter around a face plug-in, initialised by a host called "Test".
    NAudioPluginVST3Adapter* Make(bool sideChain = false, bool midi = false)
    {
        // A second Make in the same test redirects plugin to the new object;
        // BusesFollowTheSwitches therefore releases its adapter before the loop comes round.
        plugin = new NFacePlugin(sideChain, midi);
        auto* adapter = new NAudioPluginVST3Adapter(*plugin);
        EXPECT_EQ(adapter->initialize(&app), kResultOk);
        return adapter;
    }
    // Inputs of 1, outputs of 9 until the block writes them.
    ProcessData Block(int n, int channels = 2)
    {
        // Replaces the buffers of an earlier call, so a ProcessData from that call must not be
        // used afterwards. The 9 in the outputs differs from silence and from rendered audio,
        // which shows whether a block was written.
        block.emplace(channels, n, 1.0f, 9.0f);
        return block->Data(n);
    }

    HostApp app{"Test"};
    NFacePlugin* plugin = nullptr;
    // Empty until Block is called, since the channel count and length are known only then.
    std::optional<zntest::FaceBlock> block;
};

} // namespace

// Follows the steps of a host: read the factory's records, create the class, ask for its
// interfaces, then give back each reference.
TEST_F(NVST3AdapterTest, FactoryCreatesTheOneClass)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    IPluginFactory* factory = NVST3GetPluginFactoryFace();
    ASSERT_NE(factory, nullptr);
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Tessaryn");
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
    ASSERT_EQ(factory->countClasses(), 1);
    void* f2 = nullptr;
    // A successful query hands out a reference of its own, which is why f2 is released apart from
    // the factory.
    ASSERT_EQ(factory->queryInterface(IPluginFactory2::iid.bytes, &f2), kResultOk);
    PClassInfo2 ci{};
    ASSERT_EQ(static_cast<IPluginFactory2*>(f2)->getClassInfo2(0, &ci), kResultOk);
    // The class id is 16 raw bytes with no terminator, so the length has to be given.
    EXPECT_EQ(std::string(ci.cid, 16), "TsynaproZentZent");
    EXPECT_STREQ(ci.category, "Audio Module Class");
    EXPECT_STREQ(ci.subCategories, "Fx");
    EXPECT_STREQ(ci.version, "1.8");
    EXPECT_STREQ(ci.sdkVersion, "VST 3.6.5");
    // The largest signed 32-bit value, which VST3 uses for a class that may have many instances.
    EXPECT_EQ(ci.cardinality, 2147483647);
    static_cast<IPluginFactory2*>(f2)->release();

    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(ci.cid, IComponent::iid.bytes, &obj), kResultOk);
    auto* component = static_cast<IComponent*>(obj);
    EXPECT_EQ(component->initialize(&app), kResultOk);
    TUID cid;
    // No separate controller class: the edit controller is reached by a query on the component
    // itself, as the next check does.
    EXPECT_EQ(component->getControllerClassId(cid), kNotImplemented);
    void* controller = nullptr;
    EXPECT_EQ(component->queryInterface(IEditController::iid.bytes, &controller), kResultOk);
    // Starts as a non-null value, so the null check below proves that a refused query clears the
    // caller's pointer.
    void* connection = reinterpret_cast<void*>(1);
    EXPECT_EQ(component->queryInterface(IConnectionPoint::iid.bytes, &connection), kNoInterface);
    EXPECT_EQ(connection, nullptr);
    // The controller's own initialisation changes nothing and succeeds.
    EXPECT_EQ(static_cast<IEditController*>(controller)->initialize(&app), kResultOk);
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
    static_cast<IEditController*>(controller)->release();
    component->terminate();
    component->release();
    factory->release();
}

TEST_F(NVST3AdapterTest, BusesFollowTheSwitches)
{
    // One row holds the two constructor switches and the bus counts expected from them. The audio
    // output is not listed because it stays at one in both rows.
    struct Case
    {
        bool sideChain, midi;
        int inputs, midiIn, midiOut;
    };
    for (auto const& c : {Case{false, false, 1, 0, 0}, Case{true, true, 2, 1, 1}})
    {
        NAudioPluginVST3Adapter* a = Make(c.sideChain, c.midi);
        EXPECT_EQ(a->getBusCount(kAudio, kInput), c.inputs);
        EXPECT_EQ(a->getBusCount(kAudio, kOutput), 1);
        EXPECT_EQ(a->getBusCount(kEvent, kInput), c.midiIn);
        EXPECT_EQ(a->getBusCount(kEvent, kOutput), c.midiOut);
        BusInfo info{};
        if (c.sideChain)
        {
            // Index 0 is the main input, so the side chain is the second audio input.
            ASSERT_EQ(a->getBusInfo(kAudio, kInput, 1, info), kResultOk);
            EXPECT_EQ(info.busType, kAux);
            EXPECT_EQ(info.channelCount, 2);
        }
        if (c.midi)
        {
            ASSERT_EQ(a->getBusInfo(kEvent, kInput, 0, info), kResultOk);
            EXPECT_EQ(info.channelCount, 16);
            EXPECT_EQ(std::u16string(info.name), u"Midi In");
        }
        // Index 5 lies beyond the inputs of both rows, the larger of which has two.
        EXPECT_EQ(a->getBusInfo(kAudio, kInput, 5, info), kInvalidArgument);
        a->release();
    }
}

TEST_F(NVST3AdapterTest, ParameterListAndDefaults)
{
    NAudioPluginVST3Adapter* a = Make();
    int const n = plugin->GetParameterCount();
    ASSERT_GE(n, 1);
    // The list holds the plug-in's n parameters at indices 0 to n-1, the bypass at n, then 130
    // MIDI entries. A MIDI entry's index is n + 1 + controller and its id 10000 + controller, so
    // controller 7 sits at n + 8 with id 10007.
    EXPECT_EQ(a->getParameterCount(), n + 1 + 130);
    ParameterInfo info{};
    ASSERT_EQ(a->getParameterInfo(0, info), kResultTrue);
    EXPECT_EQ(info.id, 0u);
    EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);
    // The default travels as the nearest 32-bit float.
    EXPECT_EQ(info.defaultNormalizedValue, 0.10000000149011612);
    ASSERT_EQ(a->getParameterInfo(n, info), kResultTrue);
    EXPECT_EQ(info.id, 32767u);
    // Bit 0 is kCanAutomate and bit 16 marks the bypass parameter in VST3.
    EXPECT_EQ(info.flags, 0x10001);
    EXPECT_EQ(std::u16string(info.title), u"Bypass");
    ASSERT_EQ(a->getParameterInfo(n + 1 + 7, info), kResultTrue);
    EXPECT_EQ(info.id, 10007u);
    EXPECT_EQ(std::u16string(info.title), u"MIDI CC 7");
    EXPECT_EQ(info.flags, 0);

    ParamID id = 0;
    // Channel 3 does not enter the id: controller 7 leads to 10007, the id listed above.
    EXPECT_EQ(a->getMidiControllerAssignment(0, 3, 7, id), kResultOk);
    EXPECT_EQ(id, 10007u);
    String128 name{};
    // The program list answers under id 32766 and names its entries by their numbers; list id 0 is
    // refused.
    EXPECT_EQ(a->getProgramName(32766, 12, name), kResultOk);
    EXPECT_EQ(std::u16string(name), u"12");
    EXPECT_EQ(a->getProgramName(0, 12, name), kResultFalse);
    EXPECT_EQ(a->hasProgramPitchNames(32766, 0), kResultFalse);

    EXPECT_EQ(a->getParamStringByValue(32767, 1.0, name), kResultOk);
    EXPECT_EQ(std::u16string(name), u"Off");
    // A MIDI entry's value is printed with four decimals.
    EXPECT_EQ(a->getParamStringByValue(10007, 0.5, name), kResultOk);
    EXPECT_EQ(std::u16string(name), u"0.5000");
    EXPECT_EQ(a->getParamNormalized(10007), 0.0);
    EXPECT_EQ(a->getParamNormalized(32767), 0.0);

    // A host value is remembered until the next block.
    EXPECT_EQ(a->setParamNormalized(0, 0.25), kResultTrue);
    EXPECT_DOUBLE_EQ(a->getParamNormalized(0), 0.25);
    ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
    a->setupProcessing(setup);
    ProcessData d = Block(16);
    a->process(d);
    // Once a block has run, the read matches the plug-in's own edited value, no longer the
    // remembered host value.
    EXPECT_DOUBLE_EQ(a->getParamNormalized(0), plugin->level.GetParameterEdited());
    a->release();
}

TEST_F(NVST3AdapterTest, ParameterValueByStringIsCheckedLikeEveryRead)
{
    NAudioPluginVST3Adapter* a = Make();
    // Starts at 7, so reading 0.0 afterwards shows that the call wrote its result.
    ParamValue v = 7;
    char16_t text[] = u"0.5";
    // Mended: the lookup used to run without the lock and past the host count.
    EXPECT_EQ(a->getParamValueByString(5000, text, v), kResultOk);
    EXPECT_EQ(v, 0.0);
    // This thread holds the automation lock while a second one asks. The lock is left only after
    // the join, so a lookup that waited for it without limit would hang the test; the expected
    // answer is 0.0 at once.
    plugin->automationLock.Enter(true, 1, false);
    std::thread([&] {
        ParamValue busy = 7;
        EXPECT_EQ(a->getParamValueByString(0, text, busy), kResultOk);
        EXPECT_EQ(busy, 0.0);
    }).join();
    plugin->automationLock.Exit(1);
    a->release();
}

TEST_F(NVST3AdapterTest, FailedFirstInitializeIsAnError)
{
    // Mended: answering kResultOk left the host with an object without buses or parameters.
    plugin = new NFacePlugin;
    // Built by hand because Make expects initialize to succeed, and failSetup has to be set
    // between construction and that call.
    auto* a = new NAudioPluginVST3Adapter(*plugin);
    plugin->failSetup = true;
    EXPECT_EQ(a->initialize(&app), kInternalError);
    a->release();
}

TEST_F(NVST3AdapterTest, ProcessingAndSetUp)
{
    NAudioPluginVST3Adapter* a = Make();
    // 64-bit samples are refused; the same setup passes once it asks for 32-bit ones.
    ProcessSetup s{kRealtime, kSample64, 512, 48000.0};
    EXPECT_EQ(a->setupProcessing(s), kResultFalse);
    s.symbolicSampleSize = kSample32;
    EXPECT_EQ(a->setupProcessing(s), kResultOk);
    EXPECT_EQ(plugin->sampleRate, 48000.0);
    // A rate of zero is answered with kResultOk, yet the plug-in keeps the 48000 it had.
    s.sampleRate = 0;
    EXPECT_EQ(a->setupProcessing(s), kResultOk);
    EXPECT_EQ(plugin->sampleRate, 48000.0);
    EXPECT_EQ(a->getTailSamples(), kInfiniteTail);

    // An arrangement is a mask with one bit per speaker, so 0 has no channels and 7 has three.
    // Both are refused, 7 on the input as well as on the output.
    SpeakerArrangement zero = 0, stereo = SpeakerArr::kStereo, three = 7;
    EXPECT_EQ(a->setBusArrangements(&zero, 1, &stereo, 1), kResultFalse);
    EXPECT_EQ(a->setBusArrangements(&three, 1, &stereo, 1), kResultFalse);
    EXPECT_EQ(a->setBusArrangements(&stereo, 1, &three, 1), kResultFalse);
    SpeakerArrangement mono = SpeakerArr::kMono;
    EXPECT_EQ(a->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
    SpeakerArrangement got = 0;
    EXPECT_EQ(a->getBusArrangement(kInput, 0, got), kResultOk);
    EXPECT_EQ(got, SpeakerArr::kMono);
    // Back to stereo, because the Block below has two channels.
    EXPECT_EQ(a->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);

    EXPECT_EQ(a->setActive(true), kResultOk);
    EXPECT_EQ(a->setProcessing(true), kResultOk);
    ProcessData d = Block(64);
    EXPECT_EQ(a->process(d), kResultOk);
    // Input 1 comes out as 0.5; looking at the last of the 64 samples shows that the block was
    // written to its end.
    EXPECT_FLOAT_EQ(block->out[0][63], 0.5f);
    // Without a context the plug-in sees the neutral transport.
    EXPECT_EQ(a->transport.tempo, -1);
    EXPECT_EQ(a->transport.timeSignatureNumerator, 4);
    EXPECT_EQ(a->transport.flags, 0);

    ProcessContext ctx{};
    // VST3 hosts flag which context fields hold a value, so the tempo, bar position and signature
    // set below count through these bits.
    ctx.state = ProcessContext::kTempoValid | ProcessContext::kBarPositionValid | ProcessContext::kTimeSigValid |
                ProcessContext::kPlaying;
    ctx.tempo = 120;
    ctx.barPositionMusic = 3.3;
    ctx.timeSigNumerator = 6;
    ctx.timeSigDenominator = 8;
    d.processContext = &ctx;
    a->process(d);
    // The host's 3.3 quarter notes arrive as 3.5. In 6/8 an eighth lasts 0.5 quarter notes, so the
    // plug-in sees a bar start on that grid and not the raw position.
    EXPECT_DOUBLE_EQ(a->transport.barStartPosition, 3.5);
    EXPECT_EQ(a->transport.flags & 1, 1);
    a->release();
}

TEST_F(NVST3AdapterTest, ParameterPointsEventsAndFlushes)
{
    NAudioPluginVST3Adapter* a = Make(false, true);
    Changes changes;
    // Id 10129 is controller 129, pitch bend in VST3, and arrives below as status 0xE0.
    changes.Add(10129, 3, 1.0);
    changes.Add(10007, 63, 1.0); // last sample moves to the block end
    changes.Add(32767, 0, 0.75);
    ProcessData d = Block(64);
    d.numSamples = 0; // a flush delivers nothing
    d.inputParameterChanges = &changes;
    EXPECT_EQ(a->process(d), kResultOk);
    EXPECT_TRUE(plugin->midiLog.empty());
    EXPECT_FALSE(plugin->IsBypassed());

    // The same changes are still attached, so the points that the flush left undelivered now go
    // out with a real block.
    d.numSamples = 64;
    Events events;
    Event note{};
    note.type = Event::kNoteOnEvent;
    note.sampleOffset = 900; // clamped into the block
    // Channel 0, key 60, no detuning, velocity 0.5, no length and no note id.
    note.noteOn = {0, 60, 0.0f, 0.5f, 0, -1};
    events.addEvent(note);
    d.inputEvents = &events;
    EXPECT_EQ(a->process(d), kResultOk);
    ASSERT_GE(plugin->midiLog.size(), 1u);
    EXPECT_EQ(plugin->midiLog[0].b0, 0xE0);
    EXPECT_EQ(plugin->midiLog[0].offset, 3);
    // Events at the block's end (the last sample's point, the clamped note)
    // reach the plug-in with the next block's start.
    d.inputParameterChanges = nullptr;
    // With both inputs detached, anything that arrives in the next call was carried over from the
    // block before.
    d.inputEvents = nullptr;
    a->process(d);
    // One message came in the first block and two are carried over. The controller point at 63
    // moved to 64 and the note at 900 was clamped to 64; counted from the next block's start, 64 -
    // 64 gives offset 0 for both, controller before note.
    ASSERT_EQ(plugin->midiLog.size(), 3u);
    EXPECT_EQ(plugin->midiLog[1].b0, 0xB0);
    EXPECT_EQ(plugin->midiLog[1].offset, 0);
    EXPECT_EQ(plugin->midiLog[2].b0, 0x90);
    EXPECT_EQ(plugin->midiLog[2].offset, 0);
    // The bypass point of 0.75 counts as on, so the value need not be 1.0.
    EXPECT_TRUE(plugin->IsBypassed());
    a->release();
}

TEST_F(NVST3AdapterTest, MIDIOutWaitsForAListAndStaysBounded)
{
    NAudioPluginVST3Adapter* a = Make(false, true);
    unsigned char const on[4] = {0x90, 60, 100, 0};
    unsigned char const off[4] = {0x80, 60, 0, 0};
    // Ten more note-ons than the queue can hold; the surplus is turned away and the count stays at
    // the limit.
    for (int i = 0; i < NAudioPluginVST3Adapter::kMaxPendingEvents + 10; ++i)
        a->GenerateMIDIEvent(i, on);
    EXPECT_EQ(a->PendingEventCount(), NAudioPluginVST3Adapter::kMaxPendingEvents);
    // Mended: unbounded growth. A note-off still gets in, in place of the oldest other event.
    a->GenerateMIDIEvent(5000, off);
    EXPECT_EQ(a->PendingEventCount(), NAudioPluginVST3Adapter::kMaxPendingEvents);

    ProcessData d = Block(32);
    a->process(d); // no output list: the events stay
    EXPECT_EQ(a->PendingEventCount(), NAudioPluginVST3Adapter::kMaxPendingEvents);
    Events sink;
    d.outputEvents = &sink;
    a->process(d);
    // The queue is emptied by a block that has an output list, even where the list takes fewer
    // events than were waiting; the rest is not kept for a later block.
    EXPECT_EQ(a->PendingEventCount(), 0);
    EXPECT_EQ(sink.count, 64);                 // the sink's own room
    // Shows which events were lost. The note-off pushed out the note-on of offset 0, so 1 comes
    // first; had the ten surplus note-ons also displaced older ones, the first offset would be
    // higher.
    EXPECT_EQ(sink.events[0].sampleOffset, 1); // the oldest gave way
    a->release();
}

TEST_F(NVST3AdapterTest, AudioPathAllocatesNothing)
{
    NAudioPluginVST3Adapter* a = Make(false, true);
    ProcessSetup s{kRealtime, kSample32, 512, 44100.0};
    a->setupProcessing(s);
    a->setActive(true);
    a->setProcessing(true);
    // Two points for one plug-in parameter, a controller, a pitch bend, a note, a tempo and an
    // output list together send the counted blocks through many branches of process.
    Changes changes;
    changes.Add(0, 0, 0.3);
    changes.Add(0, 10, 0.6);
    changes.Add(10007, 5, 0.5);
    changes.Add(10129, 7, 0.2);
    Events events, sink;
    Event note{};
    note.type = Event::kNoteOnEvent;
    note.noteOn = {0, 60, 0.0f, 0.5f, 0, -1};
    events.addEvent(note);
    ProcessContext ctx{};
    ctx.state = ProcessContext::kTempoValid;
    ctx.tempo = 100;
    ProcessData d = Block(64);
    d.inputParameterChanges = &changes;
    d.inputEvents = &events;
    d.outputEvents = &sink;
    d.processContext = &ctx;
    // Runs outside the counting scope, so allocations made on first use are not counted.
    a->process(d); // warm-up
    unsigned char const on[4] = {0x90, 60, 100, 0};
    {
        zntest::AllocationScope scope;
        for (int i = 0; i < 8; ++i)
        {
            a->GenerateMIDIEvent(i, on);
            // Empties the host's list before each block, so its room does not run out over the
            // eight rounds.
            sink.count = 0;
            a->process(d);
        }
        EXPECT_EQ(scope.Count(), 0);
    }
    a->release();
}

TEST_F(NVST3AdapterTest, ABlockEndedByAnExceptionWritesSilenceAndIsReportedByTheNextMainPass)
{
    // Mended: the host's outputs were left as they were, and the report was shown from the
    // audio thread (formatting, the message box's lock, stderr).
    tooltest::FatalReports reports;
    // Drops message boxes recorded by earlier tests, which would spoil the check for none below.
    NClearRecordedMessageBoxes();
    // The plug-in core keeps its own block failures to itself; one that reaches the face:
    struct Failing : NAudioPluginVST3Adapter
    {
        using NAudioPluginVST3Adapter::NAudioPluginVST3Adapter;
        // Throws from inside process, so the adapter itself has to catch it: the host still gets
        // kResultOk, and the outputs become 0 instead of keeping their 9.
        void RunPlugin(float**, float**, int) override { throw std::runtime_error("block failed"); }
    };
    plugin = new NFacePlugin;
    NAudioPluginVST3Adapter* a = new Failing(*plugin);
    ASSERT_EQ(a->initialize(&app), kResultOk);
    ProcessData d = Block(32);
    // Runs on a thread of its own, as a host's audio callback would; the join comes before the
    // buffers are read.
    std::thread audio([&] { EXPECT_EQ(a->process(d), kResultOk); });
    audio.join();
    for (auto const& c : block->out)
        for (float v : c)
            ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(reports.messages.empty()) << "nothing is reported on the audio thread";
    EXPECT_TRUE(NRecordedMessageBoxes().empty());
    EXPECT_EQ(NDeferredReportCount(), 1);
    // Shows the waiting report from the main thread and empties the queue.
    NAudioPluginInterface::RunMainLoop();
    EXPECT_EQ(reports.messages, std::vector<std::string>{"SYSTEM EXCEPTION! NAudioPluginVST3Adapter::process"});
    EXPECT_EQ(NDeferredReportCount(), 0);
    a->release();
}

// What an audio block's report costs there: nothing allocated and nothing shown (the message
// box would lock and write), however many come; the main pass then shows them oldest first,
// with one line for those that found every slot taken.
TEST(NAudioThreadReports, AreOnlyRecordedThereAndShownInOrderByTheMainPass)
{
    tooltest::FatalReports reports;
    // Flushes reports left by earlier tests and then forgets them, so the counts below start from
    // zero.
    NShowDeferredReports();
    reports.messages.clear();
    struct Case
    {
        // How many reports the thread makes and how many find no slot. There are 16 slots, so 16
        // reports just fit and 20 lose 4.
        int reports;
        int dropped;
    } const cases[] = {{1, 0}, {16, 0}, {20, 4}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.reports);
        // Static literals, still valid when the main pass formats the names after the audio thread
        // has ended.
        static char const* const names[] = {"A::process", "B::process", "C::process"};
        // Starts at -1, so a thread that did not reach its last line cannot pass for one that
        // allocated nothing.
        int64_t allocations = -1;
        std::thread audio([&] {
            NAudioThreadScope const scope;
            zntest::AllocationScope counting;
            for (int i = 0; i < c.reports; ++i)
                NReportSystemException(names[i % 3]);
            allocations = counting.Count();
        });
        audio.join();
        EXPECT_EQ(allocations, 0);
        EXPECT_TRUE(reports.messages.empty());
        // Counts the reports without a slot too: 20 made gives 20, not 16.
        EXPECT_EQ(NDeferredReportCount(), c.reports);
        // Not on the audio thread: still only recorded while the scope lives.
        {
            // Marks this thread as an audio thread for the length of the block; showing must then
            // do nothing and leave the reports waiting.
            NAudioThreadScope const scope;
            NShowDeferredReports();
            EXPECT_TRUE(reports.messages.empty());
        }
        NShowDeferredReports();
        std::vector<std::string> expected;
        // The first reports keep their slots and the latest are lost. For 20, the names of reports
        // 0 to 15 appear in order, followed by one line for the other 4.
        for (int i = 0; i < c.reports - c.dropped; ++i)
            expected.push_back(std::string("SYSTEM EXCEPTION! ") + names[i % 3]);
        if (c.dropped > 0)
            expected.push_back("SYSTEM EXCEPTION! " + std::to_string(c.dropped) + " more on the audio thread");
        EXPECT_EQ(reports.messages, expected);
        EXPECT_EQ(NDeferredReportCount(), 0);
        reports.messages.clear();
    }
}

TEST_F(NVST3AdapterTest, BypassAndGesturesReachTheHandler)
{
    NAudioPluginVST3Adapter* a = Make();
    // A local object that the adapter calls by address, so it has to outlive those calls.
    Handler handler;
    a->setComponentHandler(&handler);
    a->StartAutomation(0);
    a->PerformAutomation(0, 0.5);
    a->FinishAutomation(0);
    a->SendBypassAutomation(1);
    // Begin and finish balance, which brings the plug-in's count of running gestures back to zero.
    EXPECT_EQ(plugin->automationInProgress.load(), 0);
    a->UpdateParameterNames();
    // Begin, perform and end for parameter 0 make three calls, the bypass a single perform without
    // begin or end, and the renaming one restart.
    ASSERT_EQ(handler.calls.size(), 5u);
    EXPECT_EQ(handler.calls[0], "begin 0");
    EXPECT_EQ(handler.calls[1], "perform 0 0.500000");
    EXPECT_EQ(handler.calls[3], "perform 32767 1.000000");
    EXPECT_EQ(handler.calls[4], "restart 20");
    a->terminate();
    a->StartAutomation(0); // the handler is forgotten after terminate
    EXPECT_EQ(handler.calls.size(), 5u);
    a->release();
}
