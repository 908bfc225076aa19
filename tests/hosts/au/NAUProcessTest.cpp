/*
 * Runs an Audio Unit adapter in-process and checks what a render hands to the plug-in and back to
 * the host. NRig plays the host: it sets stream formats, answers the unit's input pulls from noise
 * buffers and renders into its own output vectors. The usual order is formats and callbacks first,
 * then DoInitialize, then Render, after which a test reads the outputs, the flags or the state of
 * plug-in and adapter. NProbeAdapter and NMIDIOutPlugin stand in where a test needs the channel
 * pointers, a failing block or outgoing MIDI. Host callbacks are plain C functions, so what they
 * report sits in static variables that outlive a single render.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/hosts/au/NAUTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

using namespace zn::audiotoolbox;

namespace
{

class NAURenderTest : public NPluginTest
{
};

// A host for one unit in-process: input callbacks, formats, render.
struct NRig
{
    explicit NRig(NAudioPlugin* p, int inChannels = 2, int outChannels = 2) : NRig(new NAUTestUnit(p), inChannels, outChannels) {}
    // Takes ownership of the unit; the reference is there so that tests can write rig.unit.
    // Channel counts above 2 do not fit, since the sample vectors and the buffer list hold two
    // channels.
    NRig(NAUTestUnit* made, int inChannels, int outChannels) : owned(made), unit(*made)
    {
        for (int c = 0; c < 2; ++c)
        {
            // The seed differs per channel (1 and 2), so swapped or duplicated channels show up in
            // the comparisons.
            input[c] = zntest::Noise(kFrames, unsigned(c + 1));
            output[c].assign(kFrames, 0.0f);
        }
        NAUSetFormat(*unit, kAudioUnitScope_Input, 0, ZnCanonicalFormat(48000.0, UInt32(inChannels)));
        NAUSetFormat(*unit, kAudioUnitScope_Output, 0, ZnCanonicalFormat(48000.0, UInt32(outChannels)));
        outChannelCount = outChannels;
    }
    // The unit's source during a render: bus 0 gets this rig's noise, any other bus the constant
    // sideValue. It fills the buffers the caller provides and indexes input by buffer number, so
    // bus 0 may ask for at most 2 buffers and kFrames frames.
    static OSStatus Pull(void* user, AudioUnitRenderActionFlags*, AudioTimeStamp const*, UInt32 bus, UInt32 frames,
                         AudioBufferList* data)
    {
        auto* rig = static_cast<NRig*>(user);
        for (UInt32 b = 0; b < data->mNumberBuffers; ++b)
            for (UInt32 i = 0; i < frames; ++i)
                static_cast<float*>(data->mBuffers[b].mData)[i] = bus == 0 ? rig->input[b][i] : rig->sideValue;
        return noErr;
    }
    void Connect(UInt32 bus)
    {
        // The rig's own address travels as the user pointer, so a connected rig must stay where it
        // is for as long as the unit can render.
        AURenderCallbackStruct cb{&Pull, this};
        unit->DispatchSetProperty(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, bus, &cb, sizeof cb);
    }
    // Describes the output vectors as one mono buffer per channel and renders into them, at the
    // default 64 frames with 256 bytes each. The vectors never grow, so a count above kFrames
    // suits only a call that is refused before it writes.
    OSStatus Render(UInt32 frames = kFrames)
    {
        auto* list = reinterpret_cast<AudioBufferList*>(bytes.data());
        list->mNumberBuffers = UInt32(outChannelCount);
        for (int c = 0; c < outChannelCount; ++c)
            list->mBuffers[c] = AudioBuffer{1, UInt32(frames * 4), output[c].data()};
        AudioTimeStamp time{};
        // The silence flag is raised beforehand, so a test that finds it down knows that the
        // render lowered it.
        flags = kAudioUnitRenderAction_OutputIsSilence;
        return unit->DoRender(&flags, &time, 0, frames, list);
    }
    static constexpr int kFrames = 64;
    std::unique_ptr<NAUTestUnit> owned;
    NAUTestUnit& unit;
    std::vector<float> input[2];
    std::vector<float> output[2];
    float sideValue = 0.0f;
    // AudioBufferList declares room for a single buffer; the list is therefore laid over raw bytes
    // sized for two.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(ZnAudioBufferListSize(2));
    int outChannelCount = 2;
    AudioUnitRenderActionFlags flags = 0;
};

// Keeps the channel pointers of the last block; may throw from it.
class NProbeAdapter : public NAudioPluginAUAdapter
{
public:
    using NAudioPluginAUAdapter::NAudioPluginAUAdapter;
    void RunPlugin(float** inputs, float** outputs, int frames) override
    {
        // Throws before anything is recorded, so seen keeps the pointers of the last block that
        // got through.
        if (fail)
            throw std::runtime_error("block failed");
        // Slots 0 and 1 are the main input, 2 and 3 the side chain; an entry can be null. The
        // pointers are kept, not the samples, so read them before the next render.
        for (int i = 0; i < 4; ++i)
            seen[i] = inputs[i];
        NAudioPluginAUAdapter::RunPlugin(inputs, outputs, frames);
    }
    float* seen[4] = {};
    bool fail = false;
};

// Sends three events per block and reports latency and an endless tail.
class NMIDIOutPlugin : public NFacePlugin
{
public:
    NMIDIOutPlugin() : NFacePlugin(false, true) {}
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        // The base class handles the block first, so audio and incoming MIDI behave as in
        // NFacePlugin.
        NFacePlugin::ProcessBasicPlugin(in, out, n);
        for (uint8_t k = 0; k < 3; ++k)
        {
            uint8_t const bytes[4] = {0x90, uint8_t(60 + k), uint8_t(100 + k), 0};
            // Gives offsets 5, 12 and 19 with notes 60 to 62 and velocities 100 to 102, which
            // MIDIInAndOut expects as text.
            hostInterface->GenerateMIDIEvent(5 + 7 * k, bytes);
        }
    }
    // Latency and tail count samples; a tail of -1 means endless.
    int GetLatency() override { return latency; }
    int GetTailSamples() override { return tail; }
    int latency = 0;
    int tail = 0;
};

// Shared by every call of CollectPackets, which gets no user pointer; clear it before a render
// whose packets are to be compared.
std::vector<std::string> packets;
OSStatus CollectPackets(void*, AudioTimeStamp const*, UInt32, MIDIPacketList const* list)
{
    // Packets vary in length, so the walk goes through MIDIPacketNext instead of indexing the
    // array.
    MIDIPacket const* p = &list->packet[0];
    for (UInt32 i = 0; i < list->numPackets; ++i, p = MIDIPacketNext(p))
    {
        char text[64];
        // The text is time stamp, length, then four data bytes: "5:4:90 3C 64 00" is a four-byte
        // packet at frame 5.
        std::snprintf(text, sizeof text, "%llu:%u:%02X %02X %02X %02X", (unsigned long long)p->timeStamp,
                      unsigned(p->length), p->data[0], p->data[1], p->data[2], p->data[3]);
        packets.push_back(text);
    }
    return noErr;
}

} // namespace

// Renders refused before Initialize, after Cleanup and without a source.
TEST_F(NAURenderTest, RenderNeedsInitializeAndAConnection)
{
    NRig rig(new NFacePlugin);
    EXPECT_EQ(rig.Render(), kAudioUnitErr_NoConnection);
    rig.Connect(0);
    // A connection alone is not enough: before DoInitialize the answer is the same error as for a
    // missing source.
    EXPECT_EQ(rig.Render(), kAudioUnitErr_NoConnection);
    ASSERT_EQ(rig.unit->DoInitialize(), noErr);
    EXPECT_EQ(rig.Render(), noErr);
    EXPECT_EQ(rig.flags & kAudioUnitRenderAction_OutputIsSilence, 0u);
    EXPECT_EQ(rig.output[0][10], rig.input[0][10] * 0.5f);
    rig.unit->DoCleanup();
    EXPECT_EQ(rig.Render(), kAudioUnitErr_NoConnection);
    // More frames than the slice allows.
    ASSERT_EQ(rig.unit->DoInitialize(), noErr);
    // The output vectors hold 64 samples, so the refusal has to come before any output is written.
    EXPECT_EQ(rig.Render(NAudioPluginAUAdapter::kDefaultMaxFramesPerSlice + 1), kAudioUnitErr_TooManyFramesToProcess);

    NRig unconnected(new NFacePlugin);
    ASSERT_EQ(unconnected.unit->DoInitialize(), noErr);
    EXPECT_EQ(unconnected.Render(), kAudioUnitErr_NoConnection);
}

// An interleaved input or output is accepted by Initialize and refused at render.
TEST_F(NAURenderTest, InterleavedFormatsAreRefusedAtRender)
{
    AudioStreamBasicDescription interleaved = ZnCanonicalFormat(48000.0, 2);
    // Assigning the flags drops the non-interleaved bit; a frame then carries both channels, 2 x 4
    // = 8 bytes.
    interleaved.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
    interleaved.mBytesPerFrame = interleaved.mBytesPerPacket = 8;
    for (AudioUnitScope scope : {kAudioUnitScope_Input, kAudioUnitScope_Output})
    {
        NRig rig(new NFacePlugin);
        // Connected, so that the format error cannot be masked by the one for a missing source.
        rig.Connect(0);
        NAUSetFormat(*rig.unit, scope, 0, interleaved);
        ASSERT_EQ(rig.unit->DoInitialize(), noErr) << scope;
        EXPECT_EQ(rig.unit->Render(rig.flags, AudioTimeStamp{}, 64), kAudioUnitErr_FormatNotSupported) << scope;
    }
}

// An unconnected side chain hears the main input; a connected one its own.
TEST_F(NAURenderTest, SideChainFallsBackToTheMainInput)
{
    for (bool connected : {false, true})
    {
        NRig rig(NAUTestUnit::Make<NProbeAdapter>(new NFacePlugin(true, false)), 2, 2);
        // The cast holds because Make was asked for an NProbeAdapter.
        auto& probe = static_cast<NProbeAdapter&>(*rig.unit);
        NAUSetFormat(*rig.unit, kAudioUnitScope_Input, 1, ZnCanonicalFormat(48000.0, 2));
        rig.Connect(0);
        if (connected)
            rig.Connect(1);
        rig.sideValue = 0.25f;
        ASSERT_EQ(rig.unit->DoInitialize(), noErr);
        ASSERT_EQ(rig.Render(), noErr);
        ASSERT_NE(probe.seen[0], nullptr);
        ASSERT_NE(probe.seen[2], nullptr);
        // The fallback is the same buffer, not a copy: unconnected, slot 2 equals slot 0 as a
        // pointer.
        EXPECT_EQ(probe.seen[2] == probe.seen[0], !connected);
        EXPECT_EQ(probe.seen[2][5], connected ? 0.25f : rig.input[0][5]);
    }
}

// A mono input bus on a stride of 2: one channel, the other slot null (silence).
TEST_F(NAURenderTest, MonoInputLeavesTheSecondSlotEmpty)
{
    NRig rig(new NFacePlugin, 1, 2);
    rig.Connect(0);
    ASSERT_EQ(rig.unit->DoInitialize(), noErr);
    ASSERT_EQ(rig.Render(), noErr);
    for (int i = 0; i < NRig::kFrames; ++i)
    {
        ASSERT_EQ(rig.output[0][size_t(i)], rig.input[0][size_t(i)] * 0.5f);
        ASSERT_EQ(rig.output[1][size_t(i)], 0.0f);
    }
}

// The transport from the host's callbacks, rebuilt every block.
TEST_F(NAURenderTest, TransportFromTheHostCallbacks)
{
    // The rows fill this by position, so the order of the fields matters. The defaults describe a
    // playing 4/4 host whose callbacks all succeed.
    struct Host
    {
        double beat = 0.0, tempo = 0.0;
        float numerator = 4.0f;
        UInt32 denominator = 4;
        OSStatus beatAnswer = noErr, timeAnswer = noErr, stateAnswer = noErr;
        uint8_t playing = 1, cycling = 0;
        double sample = 0.0, cycleStart = 0.0, cycleEnd = 0.0;
    };
    // From tempo on these are the expected results; -1 marks a value the host did not supply, and
    // flags is 1 while the transport plays.
    struct Row
    {
        char const* what;
        Host host;
        bool callbacks;
        double tempo, beat, bar;
        int64_t sample;
        int numerator, denominator;
        double loopStart, loopEnd;
        uint8_t flags;
    };
    // The bar start is the beat rounded down to a whole bar, counted in quarter notes: 6/8 gives
    // bars of 6 x 4 / 8 = 3, so beat 7.5 lies in the bar from 6. With no callbacks, beat -1 in 4/4
    // gives -4. Sample positions round to the nearest (99.6 becomes 100), and a loop of length
    // 1e-11 counts as none.
    Row const rows[] = {
        {"no callbacks", {}, false, -1, -1, -4, -1, 4, 4, -1, -1, 0},
        {"7.5 in 3/4", {7.5, 120, 3.0f, 4}, true, 120, 7.5, 6, 0, 3, 4, -1, -1, 1},
        {"7.5 in 6/8", {7.5, 120, 6.0f, 8}, true, 120, 7.5, 6, 0, 6, 8, -1, -1, 1},
        {"numerator truncated", {9.0, 90, 5.9f, 4}, true, 90, 9, 5, 0, 5, 4, -1, -1, 1},
        {"tempo 0 not taken", {2.0, 0.0}, true, -1, 2, 0, 0, 4, 4, -1, -1, 1},
        {"transport -1", {5.0, 100, 4.0f, 4, noErr, noErr, -1}, true, 100, 5, 4, -1, 4, 4, -1, -1, 0},
        {"cycle", {1.0, 100, 4.0f, 4, noErr, noErr, noErr, 1, 1, 1234.4, 8.0, 16.0}, true, 100, 1, 0, 1234, 4, 4, 8,
         16, 1},
        {"empty cycle", {1.0, 100, 4.0f, 4, noErr, noErr, noErr, 1, 1, 99.6, 8.0, 8.0 + 1e-11}, true, 100, 1, 0, 100,
         4, 4, -1, -1, 1},
    };
    for (Row const& row : rows)
    {
        // Static because lambdas passed as C callbacks cannot capture; it is refilled for every
        // row before the unit can ask.
        static Host current;
        current = row.host;
        NRig rig(new NFacePlugin);
        rig.Connect(0);
        if (row.callbacks)
        {
            HostCallbackInfo info{};
            info.beatAndTempoProc = [](void*, Float64* b, Float64* t) {
                *b = current.beat;
                *t = current.tempo;
                return current.beatAnswer;
            };
            // The two unnamed outputs are left unwritten, so the expected bar start has to follow
            // from beat and time signature.
            info.musicalTimeLocationProc = [](void*, UInt32*, Float32* n, UInt32* d, Float64*) {
                *n = current.numerator;
                *d = current.denominator;
                return current.timeAnswer;
            };
            info.transportStateProc = [](void*, uint8_t* playing, uint8_t* changed, Float64* sample, uint8_t* cycling,
                                         Float64* start, Float64* end) {
                *playing = current.playing;
                *changed = 0;
                *sample = current.sample;
                *cycling = current.cycling;
                *start = current.cycleStart;
                *end = current.cycleEnd;
                return current.stateAnswer;
            };
            rig.unit->DispatchSetProperty(kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &info,
                                          sizeof info);
        }
        ASSERT_EQ(rig.unit->DoInitialize(), noErr);
        ASSERT_EQ(rig.Render(), noErr);
        NAudioPluginTransportInfo const& t = rig.unit->transport;
        EXPECT_EQ(t.tempo, row.tempo) << row.what;
        EXPECT_EQ(t.beatPosition, row.beat) << row.what;
        EXPECT_EQ(t.barStartPosition, row.bar) << row.what;
        EXPECT_EQ(t.samplePosition, row.sample) << row.what;
        EXPECT_EQ(t.timeSignatureNumerator, row.numerator) << row.what;
        EXPECT_EQ(t.timeSignatureDenominator, row.denominator) << row.what;
        EXPECT_EQ(t.loopStart, row.loopStart) << row.what;
        EXPECT_EQ(t.loopEnd, row.loopEnd) << row.what;
        EXPECT_EQ(t.flags, row.flags) << row.what;
    }
}

// MIDI in: events and notes reach the plug-in at their offsets; MIDI out:
// one four-byte packet per event, in order, only with a callback.
TEST_F(NAURenderTest, MIDIInAndOut)
{
    auto* p = new NMIDIOutPlugin;
    NRig rig(p);
    rig.Connect(0);
    ASSERT_EQ(rig.unit->DoInitialize(), noErr);
    NoteInstanceID note = 0;
    // Pitch and velocity are truncated, not rounded: 60.7 becomes note 60 (3C) and 100.2 becomes
    // 100 (64).
    MusicDeviceNoteParams params{2, 60.7f, 100.2f};
    EXPECT_EQ(rig.unit->StartNote(0, 3, &note, 4, params), noErr);
    EXPECT_EQ(note, 60u);
    EXPECT_EQ(rig.unit->StopNote(0, 60, 9), noErr);
    // Each argument carries a bit above the low byte; the plug-in must see B0 07 50.
    EXPECT_EQ(rig.unit->MIDIEvent(0x1B0, 0x107, 0x150, 11), noErr);
    packets.clear();
    ASSERT_EQ(rig.Render(), noErr);
    // No callback yet: produced events are dropped.
    EXPECT_TRUE(packets.empty());
    ASSERT_EQ(p->midiLog.size(), 3u);
    auto text = [](NFacePlugin::Midi const& m) {
        char s[32];
        std::snprintf(s, sizeof s, "%d:%02X %02X %02X", m.offset, m.b0, m.b1, m.b2);
        return std::string(s);
    };
    EXPECT_EQ(text(p->midiLog[0]), "4:90 3C 64");
    EXPECT_EQ(text(p->midiLog[1]), "9:80 3C 00");
    EXPECT_EQ(text(p->midiLog[2]), "11:B0 07 50");

    AUMIDIOutputCallbackStruct cb{&CollectPackets, nullptr};
    ASSERT_EQ(rig.unit->DispatchSetProperty(kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Global, 0, &cb,
                                            sizeof cb),
              noErr);
    ASSERT_EQ(rig.Render(), noErr);
    // Exactly three packets also shows that the events of the block before the callback was set
    // were not queued up.
    EXPECT_EQ(packets, (std::vector<std::string>{"5:4:90 3C 64 00", "12:4:90 3D 65 00", "19:4:90 3E 66 00"}));
    packets.clear();
    ASSERT_EQ(rig.Render(), noErr);
    EXPECT_EQ(packets.size(), 3u);

    // Rendering with notes in and MIDI out allocates nothing (the host's
    // callback here only counts).
    static int counted = 0;
    // CollectPackets builds strings and would allocate, so a callback that just adds up takes its
    // place for the measurement.
    AUMIDIOutputCallbackStruct counting{[](void*, AudioTimeStamp const*, UInt32, MIDIPacketList const* list) {
                                            counted += int(list->numPackets);
                                            return OSStatus(noErr);
                                        },
                                        nullptr};
    rig.unit->DispatchSetProperty(kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Global, 0, &counting,
                                  sizeof counting);
    {
        zntest::AllocationScope scope;
        for (int i = 0; i < 8; ++i)
        {
            rig.unit->MIDIEvent(0x90, 40, 90, UInt32(i));
            rig.unit->StopNote(0, 40, UInt32(i + 1));
            rig.Render();
        }
        EXPECT_EQ(scope.Count(), 0);
    }
    // Eight blocks of three events make 24.
    EXPECT_GE(counted, 24);
}

// Latency and tail in seconds; a latency report tells the property's listeners.
TEST_F(NAURenderTest, LatencyAndTail)
{
    auto* p = new NMIDIOutPlugin;
    p->latency = 441;
    p->tail = -1;
    NAUTestUnit unit(p);
    static int heard = 0;
    // The static outlives the test body, so a repeated run in the same process has to start from
    // zero.
    heard = 0;
    // Registered before DoInitialize, because the report counted below comes while the unit
    // initialises.
    unit->AddPropertyListener(kAudioUnitProperty_Latency,
                              [](void*, AudioUnit, AudioUnitPropertyID id, AudioUnitScope, AudioUnitElement) {
                                  heard += id == kAudioUnitProperty_Latency ? 1 : 0;
                              },
                              nullptr);
    // The output rate turns samples into seconds: 441 / 44100 = 0.01.
    NAUSetFormat(*unit, kAudioUnitScope_Output, 0, ZnCanonicalFormat(44100.0, 2));
    ASSERT_EQ(unit->DoInitialize(), noErr);
    EXPECT_GE(heard, 1);
    Float64 seconds = 0.0;
    UInt32 size = sizeof seconds;
    ASSERT_EQ(unit->DispatchGetProperty(kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0, &seconds, &size), noErr);
    EXPECT_DOUBLE_EQ(seconds, 0.01);
    ASSERT_EQ(unit->DispatchGetProperty(kAudioUnitProperty_TailTime, kAudioUnitScope_Global, 0, &seconds, &size), noErr);
    // An endless tail is reported as a very large finite time.
    EXPECT_EQ(seconds, 1e10);
    p->tail = 4410;
    // The tail is asked from the plug-in again without a new DoInitialize: 4410 / 44100 = 0.1.
    EXPECT_DOUBLE_EQ(unit->GetTailTime(), 0.1);
}

// Gestures go to the host as parameter events; bypass automation sends nothing.
TEST_F(NAURenderTest, GesturesBecomeParameterEvents)
{
    NAUTestUnit unit(new NFacePlugin);
    unit->StartAutomation(3);
    unit->PerformAutomation(3, 0.5);
    unit->FinishAutomation(3);
    unit->SendBypassAutomation(1);
    // Each entry is event type and parameter: 1 begins the gesture, 0 changes the value, 2 ends
    // it.
    EXPECT_EQ(unit.events, (std::vector<std::string>{"1 3", "0 3", "2 3"}));
}

// Mended: a block that throws writes silence and says so.
TEST_F(NAURenderTest, AFailedBlockWritesSilence)
{
    NRig rig(NAUTestUnit::Make<NProbeAdapter>(new NFacePlugin), 2, 2);
    auto& probe = static_cast<NProbeAdapter&>(*rig.unit);
    rig.Connect(0);
    ASSERT_EQ(rig.unit->DoInitialize(), noErr);
    // A good block first, so the failure below comes from the exception and not from the setup.
    ASSERT_EQ(rig.Render(), noErr);
    probe.fail = true;
    // Filled with 7 so that the zeros checked below must have been written by the failing render.
    std::fill(rig.output[0].begin(), rig.output[0].end(), 7.0f);
    rig.flags = 0;
    // The exception stays inside the unit: the host gets noErr together with silence.
    EXPECT_EQ(rig.Render(), noErr);
    EXPECT_NE(rig.flags & kAudioUnitRenderAction_OutputIsSilence, 0u);
    for (float x : rig.output[0])
        ASSERT_EQ(x, 0.0f);
}

// Host values from a thread other than the render thread wait for the next
// render and arrive there in order; on the render thread they apply at once.
TEST_F(NAURenderTest, ValuesFromAnotherThreadWaitForTheNextRender)
{
    auto* p = new NFacePlugin;
    NRig rig(p);
    rig.Connect(0);
    ASSERT_EQ(rig.unit->DoInitialize(), noErr);
    // Rendering here makes the test's own thread the render thread, which the direct call at the
    // end relies on.
    ASSERT_EQ(rig.Render(), noErr);
    auto const level = AudioUnitParameterID(p->GetParameterIndex(p->level));
    std::thread other([&] {
        rig.unit->SetParameter(level, kAudioUnitScope_Global, 0, 0.3f, 5);
        rig.unit->SetParameter(level, kAudioUnitScope_Global, 0, 0.6f, 9);
    });
    // Joining first means both values have been handed over before the check, with no race on the
    // plug-in.
    other.join();
    // Still the starting value 0.1; nothing was converted from float, hence the tight tolerance.
    EXPECT_NEAR(p->level.GetParameterEdited(), 0.1, 1e-9);
    ASSERT_EQ(rig.Render(), noErr);
    // The later value wins, so 0.3 was applied before 0.6. The tolerance is wider because 0.6f is
    // about 2e-8 off 0.6.
    EXPECT_NEAR(p->level.GetParameterEdited(), 0.6, 1e-6);
    rig.unit->SetParameter(level, kAudioUnitScope_Global, 0, 0.2f, 0);
    // No render lies between the call and this check, so the value was applied directly.
    EXPECT_NEAR(p->level.GetParameterEdited(), 0.2, 1e-6);
}
