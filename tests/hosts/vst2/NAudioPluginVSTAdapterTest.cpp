/*
 * Drives the VST2 adapter from the host's side, through the effect's dispatcher and direct calls,
 * while a fake host answers its callbacks. Host fields that matter to construction are set before
 * an adapter is made, and the adapter is then checked and closed through effClose. The callback
 * carries no user pointer, so it reaches the fixture's host through one global, set before and
 * cleared after each test. The host records into vectors reserved in advance, which lets the
 * allocations of the audio path be counted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "hosts/vst2/NVST2Conversions.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NFaceBlock.h"
#include "tests/support/NFacePluginSupport.h"
#include "tests/support/NSanitizerBudget.h"

extern "C" Vst2::AEffect* NVST2PluginMainFace(Vst2::audioMasterCallback master);

using namespace Vst2;

namespace
{

// The host side: answers the requests the face makes and records them.
struct Host
{
    VstInt32 version = 2400;
    char const* product = "Test";
    VstInt32 level = kVstProcessLevelRealtime;
    VstTimeInfo time{};
    bool giveTime = false;
    std::vector<VstInt32> opcodes;
    std::vector<VstMidiEvent> midi;
};
Host* gHost = nullptr;

VstIntPtr Master(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    Host& h = *gHost;
    // Recording stops at the capacity reserved in SetUp, because a growing vector would allocate
    // during processing and be counted against the adapter.
    if (h.opcodes.size() < h.opcodes.capacity())
        h.opcodes.push_back(opcode);
    switch (opcode)
    {
    case audioMasterVersion:
        return h.version;
    case audioMasterGetProductString:
        std::strcpy(static_cast<char*>(ptr), h.product);
        return 1;
    case audioMasterGetCurrentProcessLevel:
        return h.level;
    case audioMasterGetTime:
        // A null answer tells the plug-in that the host has no time information.
        return h.giveTime ? reinterpret_cast<VstIntPtr>(&h.time) : 0;
    case audioMasterProcessEvents:
    {
        auto* events = static_cast<VstEvents*>(ptr);
        // Events are copied because the sender's memory need not outlive the call. The cast takes
        // each one for a VstMidiEvent without looking at its type, so tests may send only short
        // MIDI messages out.
        for (VstInt32 i = 0; i < events->numEvents && h.midi.size() < h.midi.capacity(); ++i)
            h.midi.push_back(*reinterpret_cast<VstMidiEvent*>(events->events[i]));
        return 1;
    }
    default:
        return 0;
    }
}

std::string NVST2Text(NStringT<60> const& text)
{
    char out[64];
    NVST2Conversions::ToHostText(text, out, 64);
    return out;
}

class NVST2AdapterTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        host.opcodes.reserve(4096);
        host.midi.reserve(4096);
        // Master reads through gHost on every call, so it has to be set before the first adapter
        // is made.
        gHost = &host;
    }
    void TearDown() override
    {
        gHost = nullptr;
        NPluginTest::TearDown();
    }
    NAudioPluginVSTAdapter* Make(bool sideChain = false, bool midi = false)
    {
        // The adapter receives the plug-in by reference. The fixture keeps the pointer to look
        // inside the plug-in, and a second Make points it at the new one.
        plugin = new NFacePlugin(sideChain, midi);
        auto* a = new NAudioPluginVSTAdapter(Master, *plugin, ZnFourCC('Z', 'e', 'n', 't'));
        EXPECT_TRUE(a->Valid());
        return a;
    }
    static void Close(NAudioPluginVSTAdapter* a)
    {
        // effClose makes the effect delete itself, so neither the adapter nor e may be used
        // afterwards.
        AEffect* e = a->getAeffect();
        e->dispatcher(e, effClose, 0, 0, nullptr, 0);
    }
    Host host;
    NFacePlugin* plugin = nullptr;
};

} // namespace

TEST_F(NVST2AdapterTest, EntryAnnouncesTheEffect)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    AEffect* e = NVST2PluginMainFace(Master);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->magic, kEffectMagic);
    // The four characters 'Zent' packed with the first in the highest byte: 0x5A656E74 is
    // 1516596852.
    EXPECT_EQ(e->uniqueID, 1516596852);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->numPrograms, 1);
    // effFlagsIsSynth is in the mask but not in the expected value, so the check also fails if the
    // effect calls itself a synth.
    EXPECT_EQ(e->flags & (effFlagsCanReplacing | effFlagsProgramChunks | effFlagsHasEditor | effFlagsIsSynth),
              effFlagsCanReplacing | effFlagsProgramChunks | effFlagsHasEditor);
    char text[64] = {};
    EXPECT_EQ(e->dispatcher(e, effGetEffectName, 0, 0, text, 0), 1);
    EXPECT_STREQ(text, "Zentrave");
    EXPECT_EQ(e->dispatcher(e, effGetVendorString, 0, 0, text, 0), 1);
    EXPECT_STREQ(text, "Tessaryn");
    EXPECT_EQ(e->dispatcher(e, effGetVendorVersion, 0, 0, nullptr, 0), 67584);
    EXPECT_EQ(e->dispatcher(e, effGetVstVersion, 0, 0, nullptr, 0), 2400);
    EXPECT_EQ(e->dispatcher(e, effGetPlugCategory, 0, 0, nullptr, 0), kPlugCategEffect);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0);

    host.version = 0; // no VST2 host
    EXPECT_EQ(NVST2PluginMainFace(Master), nullptr);
}

TEST_F(NVST2AdapterTest, CanDoTable)
{
    NAudioPluginVSTAdapter* a = Make();
    // In VST2 an answer of 1 means yes, -1 means no and 0 means don't know. Names are
    // case-sensitive: "bypass" gives -1, but "Bypass" is unknown and gives 0.
    struct Case
    {
        char const* text;
        VstInt32 answer;
    };
    for (auto const& c : {Case{"bypass", -1}, Case{"receiveVstTimeInfo", 1}, Case{"", 0}, Case{"canMono", 1},
                          Case{"receiveVstMidiEvent", -1}, Case{"sendVstEvents", -1}, Case{"Bypass", 0}})
    {
        std::string t = c.text;
        EXPECT_EQ(a->canDo(t.data()), c.answer) << c.text;
    }
    Close(a);
    // With MIDI switched on in the plug-in, the same question that gave -1 above has to give 1.
    a = Make(false, true);
    std::string t = "receiveVstMidiEvent";
    EXPECT_EQ(a->canDo(t.data()), 1);
    Close(a);
}

TEST_F(NVST2AdapterTest, HostQuirksAndPins)
{
    struct Case
    {
        char const* product;
        bool processLevel;
    };
    for (auto const& c : {Case{"dream ii", false}, Case{"Dream II Pro", true}, Case{"Test", true}})
    {
        host.product = c.product;
        NAudioPluginVSTAdapter* a = Make();
        EXPECT_EQ(a->UsesProcessLevel(), c.processLevel) << c.product;
        Close(a);
    }
    host.product = "Test";
    // A low version is still good enough for the adapter, since Make expects a valid one; only 0
    // is used above to stand for no VST2 host.
    host.version = 99;
    NAudioPluginVSTAdapter* a = Make();
    EXPECT_EQ(a->getAeffect()->numInputs, 2);
    VstPinProperties pin{};
    ASSERT_TRUE(a->getInputProperties(1, &pin));
    // Pin indices count from 0 and labels from 1, so pin 1 ends in " 2". Its flags are active (1)
    // plus stereo (2).
    EXPECT_EQ(std::string(pin.label), NVST2Text(NAudioPluginInterface::GetInputBusName(0)) + " 2");
    EXPECT_EQ(pin.flags, 3);
    EXPECT_EQ(pin.arrangementType, 1);
    EXPECT_FALSE(a->getInputProperties(2, &pin));
    EXPECT_FALSE(a->getOutputProperties(-1, &pin));

    // Both are zeroed and differ only in numChannels, so the refusal further down depends on the
    // channel count alone.
    VstSpeakerArrangement mono{}, three{};
    mono.numChannels = 1;
    three.numChannels = 3;
    EXPECT_TRUE(a->setSpeakerArrangement(&mono, &mono));
    EXPECT_EQ(a->HostInputPins(), 1);
    // The effect was announced with two input pins, so one host pin is accepted but no longer
    // matches.
    EXPECT_FALSE(a->PinsMatch());
    EXPECT_EQ(a->inputChannels, 1);
    EXPECT_FALSE(a->setSpeakerArrangement(&mono, &three));
    AEffect* e = a->getAeffect();
    // Both pointers start non-null, so finding them null shows that the call wrote them even
    // though it returned 0.
    VstSpeakerArrangement* pi = &mono;
    VstSpeakerArrangement* po = &mono;
    EXPECT_EQ(e->dispatcher(e, effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&pi), &po, 0), 0);
    EXPECT_EQ(pi, nullptr);
    EXPECT_EQ(po, nullptr);
    Close(a);
}

TEST_F(NVST2AdapterTest, ParametersAndChunks)
{
    NAudioPluginVSTAdapter* a = Make();
    // n is the first index past the end: its value reads as 0 and its name as empty text, written
    // over the "x".
    int const n = plugin->GetParameterCount();
    EXPECT_EQ(a->getAeffect()->numParams, n);
    EXPECT_EQ(a->getParameter(n), 0.0f);
    char name[64] = "x";
    a->getParameterName(n, name);
    EXPECT_STREQ(name, "");
    a->getParameterName(0, name);
    EXPECT_STREQ(name, "Level");

    struct Case
    {
        float value;
        float expected;
    };
    // Values are clamped to 0..1, and NaN ends up at 1. NaN stays last because the echo check
    // below expects the parameter still to be at 1.0.
    for (auto const& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f}, Case{std::nanf(""), 1.0f}})
    {
        a->setParameter(0, c.value);
        EXPECT_FLOAT_EQ(a->getParameter(0), c.expected) << c.value;
    }
    plugin->automationInProgress = 1; // the plug-in's own automation echoes back
    a->setParameter(0, 0.5f);
    EXPECT_FLOAT_EQ(a->getParameter(0), 1.0f);
    plugin->automationInProgress = 0;

    // Drops what earlier calls recorded but keeps the capacity, without which Master would record
    // nothing. The comparison then demands exactly one callback.
    host.opcodes.clear();
    a->PerformAutomation(0, 0.75);
    EXPECT_EQ(host.opcodes, std::vector<VstInt32>{audioMasterAutomate});
    EXPECT_EQ(plugin->automationInProgress.load(), 0);

    AEffect* e = a->getAeffect();
    // Mended: a null or empty chunk was attached and loaded.
    EXPECT_EQ(e->dispatcher(e, effSetChunk, 0, 0, nullptr, 0), 0);
    // A valid pointer does not make a chunk: sizes 0 and -5 must be refused before the byte is
    // read.
    char byte = 0;
    EXPECT_EQ(e->dispatcher(e, effSetChunk, 0, 0, &byte, 0), 0);
    EXPECT_EQ(e->dispatcher(e, effSetChunk, 0, -5, &byte, 0), 0);
    // The returned memory belongs to the plug-in, so it is compared before Close and not freed
    // here.
    void* data = nullptr;
    VstIntPtr const size = e->dispatcher(e, effGetChunk, 0, 0, &data, 0);
    // The chunk is the plug-in's whole state, byte for byte.
    ASSERT_GT(size, 0);
    ASSERT_NE(data, nullptr);
    NMemoryStream direct;
    ASSERT_TRUE(a->SaveSettings(direct));
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size),
              std::vector<uint8_t>(direct.GetData(), direct.GetData() + direct.GetSize()));
    char program[24] = "x";
    e->dispatcher(e, effGetProgramName, 0, 0, program, 0);
    EXPECT_STREQ(program, "");
    Close(a);
}

TEST_F(NVST2AdapterTest, TextsFitTheHostsFields)
{
    // Mended: value, unit, effect, vendor and product texts were not cut to their fields.
    NAudioPluginVSTAdapter* a = Make();
    plugin->InitializePluginID("A Very Long Plug-in Name That Goes On And On Beyond Every Field", NStringT<60>());
    // The buffer is larger than the fields and filled with 'Z', so a write past a field shows as a
    // changed byte right after it.
    char guard[80];
    std::memset(guard, 'Z', sizeof guard);
    EXPECT_TRUE(a->getEffectName(guard));
    EXPECT_EQ(std::strlen(guard), size_t(NAudioPluginVSTAdapter::kEffectNameSize - 1));
    EXPECT_EQ(guard[NAudioPluginVSTAdapter::kEffectNameSize], 'Z');
    std::memset(guard, 'Z', sizeof guard);
    EXPECT_TRUE(a->getProductString(guard));
    EXPECT_LE(std::strlen(guard), size_t(63));
    EXPECT_EQ(guard[64], 'Z');
    Close(a);
}

TEST_F(NVST2AdapterTest, ProcessingMIDIAndTransport)
{
    NAudioPluginVSTAdapter* a = Make(false, true);
    AEffect* e = a->getAeffect();
    zntest::StartVST2(e, 48000.0);
    EXPECT_EQ(plugin->sampleRate, 48000.0);

    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof note;
    note.deltaFrames = 7;
    note.midiData[0] = char(0x90);
    note.midiData[1] = 60;
    note.midiData[2] = 100;
    VstEvent sysex{};
    sysex.type = kVstSysExType;
    VstMidiEvent second = note;
    second.deltaFrames = 9;
    // Has the layout of VstEvents, whose own array is declared with two entries, but with room for
    // three. The SysEx sits between the notes to show that dropping it leaves their order alone.
    struct
    {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[3];
    } block{3, 0, {reinterpret_cast<VstEvent*>(&note), &sysex, reinterpret_cast<VstEvent*>(&second)}};
    EXPECT_EQ(e->dispatcher(e, effProcessEvents, 0, 0, &block, 0), 1);

    host.giveTime = true;
    host.time.flags = kVstBarsValid | kVstTimeSigValid;
    host.time.barStartPos = 2.4;
    host.time.timeSigNumerator = 6;
    host.time.timeSigDenominator = 8;
    zntest::FaceBlock b(2, 64, 1.0f, 9.0f);
    unsigned char const cc[4] = {0xB0, 1, 2, 0};
    // Queued before the block, this message reaches the host's event callback with its offset of 3
    // once the block is processed.
    a->GenerateMIDIEvent(3, cc);
    b.Process(e, 64);
    EXPECT_FLOAT_EQ(b.out[0][0], 0.5f);
    // In 6/8 an eighth is 4 / 8 = 0.5 quarter notes, and 2.5 is the multiple of 0.5 nearest to the
    // host's 2.4.
    EXPECT_DOUBLE_EQ(a->transport.barStartPosition, 2.5);
    ASSERT_EQ(plugin->midiLog.size(), 2u); // the SysEx is dropped, order kept
    EXPECT_EQ(plugin->midiLog[0].offset, 7);
    EXPECT_EQ(plugin->midiLog[1].offset, 9);
    ASSERT_EQ(host.midi.size(), 1u);
    EXPECT_EQ(host.midi[0].deltaFrames, 3);
    // The size of a whole VstMidiEvent, not of the three MIDI bytes.
    EXPECT_EQ(host.midi[0].byteSize, 32);

    // The audio path allocates nothing, also while MIDI goes out.
    {
        zntest::AllocationScope scope;
        for (int i = 0; i < 8; ++i)
        {
            a->GenerateMIDIEvent(i, cc);
            e->dispatcher(e, effProcessEvents, 0, 0, &block, 0);
            b.Process(e, 64);
        }
        EXPECT_EQ(scope.Count(), 0);
    }

    // Mended: a block ended by an exception left the host's outputs unwritten.
    plugin->failBlock = true;
    b.Process(e, 64);
    for (float v : b.out[0])
        ASSERT_EQ(v, 0.0f);
    Close(a);
}

TEST_F(NVST2AdapterTest, ConstructionThatFailsPartWayGivesNoInstance)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    // Mended: the half-built instance went to the host without pins, counts or editor.
    plugin = new NFacePlugin; // the first plug-in reads the configuration switches
    // Set after the first plug-in exists, since reading the configuration could overwrite it.
    NAudioPlugin::SurroundActivated = true;
    plugin->maxChannels = 80; // more pins than a host can be given
    auto* a = new NAudioPluginVSTAdapter(Master, *plugin, 1);
    EXPECT_FALSE(a->Valid());
    // This instance never went to a host, so it is deleted directly instead of through effClose.
    delete a;
    auto* created = NVST2DispatchCreateInstanceFace("Zentrave", "", 1, Master);
    // The switch is static and would carry over into later tests. No ASSERT stands between setting
    // and resetting it, as an early return would leave it on.
    NAudioPlugin::SurroundActivated = false;
    EXPECT_NE(created, nullptr); // the product itself builds whole
    if (created)
        Close(created);
}
