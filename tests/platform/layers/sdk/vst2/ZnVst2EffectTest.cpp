/*
 * Checks the VST 2 effect layer from the host's side, through the plain C record that a host sees.
 * Probe is a small effect and Master plays the host: calls go in through the record's function
 * pointers and end in Probe's virtuals, while calls back to the host are logged in gHost. The
 * layout test pins sizes and offsets, because host and plug-in are compiled apart and share
 * nothing but these bytes. Effects live on the heap, since effClose destroys them, and nothing may
 * touch the record after it.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/layers/sdk/vst2/ZnVst2Effect.h"

using namespace Vst2;

// Records whose layout the binary interface fixes (x86-64).
TEST(Vst2Effect, RecordLayouts)
{
    // One field of the wrong size would shift all that follow it. The dispatcher sits at 8 and not
    // at 4 because a 64-bit pointer has to be aligned after the 32-bit magic.
    EXPECT_EQ(sizeof(AEffect), 192u);
    EXPECT_EQ(offsetof(AEffect, dispatcher), 8u);
    EXPECT_EQ(offsetof(AEffect, setParameter), 24u);
    EXPECT_EQ(offsetof(AEffect, numPrograms), 40u);
    EXPECT_EQ(offsetof(AEffect, flags), 56u);
    EXPECT_EQ(offsetof(AEffect, resvd1), 64u);
    EXPECT_EQ(offsetof(AEffect, initialDelay), 80u);
    EXPECT_EQ(offsetof(AEffect, ioRatio), 92u);
    EXPECT_EQ(offsetof(AEffect, object), 96u);
    EXPECT_EQ(offsetof(AEffect, uniqueID), 112u);
    EXPECT_EQ(offsetof(AEffect, processReplacing), 120u);
    EXPECT_EQ(offsetof(AEffect, processDoubleReplacing), 128u);
    EXPECT_EQ(sizeof(VstMidiEvent), 32u);
    EXPECT_EQ(offsetof(VstMidiEvent, midiData), 24u);
    EXPECT_EQ(sizeof(VstEvent), 32u);
    EXPECT_EQ(offsetof(VstEvents, events), 16u);
    EXPECT_EQ(sizeof(VstTimeInfo), 88u);
    EXPECT_EQ(offsetof(VstTimeInfo, barStartPos), 40u);
    EXPECT_EQ(offsetof(VstTimeInfo, timeSigNumerator), 64u);
    EXPECT_EQ(offsetof(VstTimeInfo, flags), 84u);
    EXPECT_EQ(sizeof(VstPinProperties), 128u);
    EXPECT_EQ(offsetof(VstPinProperties, shortLabel), 72u);
    EXPECT_EQ(sizeof(VstSpeakerProperties), 112u);
    EXPECT_EQ(sizeof(VstSpeakerArrangement), 904u);
    EXPECT_EQ(sizeof(ERect), 8u);
    EXPECT_EQ(sizeof(MidiKeyName), 80u);
    EXPECT_EQ(kEffectMagic, 0x56737450);
    // The first character lands in the highest byte: 5A 65 6E 74 is 0x5A656E74, or 1516596852.
    EXPECT_EQ(ZnFourCC('Z', 'e', 'n', 't'), 1516596852);
}

namespace
{

struct HostLog
{
    std::vector<VstInt32> opcodes;
    float lastValue = 0;
};
// Global because the host callback has no context argument of its own. It outlives a single test,
// so a test clears the opcodes before it compares them.
HostLog gHost;

// Logs each opcode in order of arrival and answers only the version question. The float is kept
// for automation alone, so later calls such as the end of an edit cannot overwrite the value under
// test.
VstIntPtr Master(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float opt)
{
    gHost.opcodes.push_back(opcode);
    if (opcode == audioMasterAutomate)
        gHost.lastValue = opt;
    return opcode == audioMasterVersion ? 2400 : 0;
}

class Probe : public AudioEffectX
{
public:
    // One program and three parameters; the 3 has to agree with the size of values, since the
    // parameter methods do not check the index.
    explicit Probe(bool* closedFlag) : AudioEffectX(Master, 1, 3), closed(closedFlag) {}
    // Written through a pointer because the test looks at the flag when the object is already
    // gone.
    ~Probe() override { *closed = true; }
    void processReplacing(float** in, float** out, VstInt32 n) override
    {
        for (VstInt32 i = 0; i < n; ++i)
            out[0][i] = in[0][i] * 2;
    }
    void setParameter(VstInt32 index, float v) override { values[index] = v; }
    float getParameter(VstInt32 index) override { return values[index]; }
    bool getEffectName(char* name) override
    {
        std::strcpy(name, "Probe");
        return true;
    }
    // The answer has three states: 1 for yes, -1 for a definite no, and 0, not used here, for
    // unknown.
    VstInt32 canDo(char* text) override { return std::strcmp(text, "receiveVstMidiEvent") == 0 ? 1 : -1; }
    float values[3] = {};
    bool* closed;
};

} // namespace

// The record's function pointers reach the virtuals; effClose deletes the effect.
TEST(Vst2Effect, DispatcherReachesTheVirtuals)
{
    bool closed = false;
    auto* probe = new Probe(&closed);
    AEffect* e = probe->getAeffect();
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->numParams, 3);
    // Probe does not set this flag itself; it comes from the base class.
    EXPECT_TRUE(e->flags & effFlagsCanReplacing);
    EXPECT_FALSE(e->flags & effFlagsHasEditor);

    e->setParameter(e, 1, 0.5f);
    EXPECT_FLOAT_EQ(e->getParameter(e, 1), 0.5f);
    float in[4] = {1, 2, 3, 4}, out[4] = {};
    float* ins[] = {in};
    float* outs[] = {out};
    e->processReplacing(e, ins, outs, 4);
    EXPECT_FLOAT_EQ(out[3], 8.0f);

    char name[kVstMaxEffectNameLen] = {};
    EXPECT_EQ(e->dispatcher(e, effGetEffectName, 0, 0, name, 0), 1);
    EXPECT_STREQ(name, "Probe");
    char yes[] = "receiveVstMidiEvent", no[] = "sendVstMidiEvent";
    EXPECT_EQ(e->dispatcher(e, effCanDo, 0, 0, yes, 0), 1);
    EXPECT_EQ(e->dispatcher(e, effCanDo, 0, 0, no, 0), -1);
    EXPECT_EQ(e->dispatcher(e, effGetVstVersion, 0, 0, nullptr, 0), 2400);
    // Probe names no category, so this is the base class's default.
    EXPECT_EQ(e->dispatcher(e, effGetPlugCategory, 0, 0, nullptr, 0), kPlugCategUnknown);
    EXPECT_EQ(e->dispatcher(e, effGetVendorString, 0, 0, nullptr, 0), 0); // null buffer
    EXPECT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, nullptr, 0), 0);    // no editor
    // The sample rate travels in the last, floating-point argument and not in the integer ones.
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_FLOAT_EQ(probe->getSampleRate(), 96000.0f);

    gHost.opcodes.clear();
    // Does two things: it sets the effect's own parameter and tells the host the same value, hence
    // the two checks for 0.75 below.
    probe->setParameterAutomated(2, 0.75f);
    probe->beginEdit(2);
    probe->endEdit(2);
    probe->ioChanged();
    // This too asks the host, so it must run before the opcode list is compared, where it is the
    // last entry.
    EXPECT_EQ(probe->getMasterVersion(), 2400);
    EXPECT_EQ(gHost.opcodes, (std::vector<VstInt32>{audioMasterAutomate, audioMasterBeginEdit, audioMasterEndEdit,
                                                    audioMasterIOChanged, audioMasterVersion}));
    EXPECT_FLOAT_EQ(gHost.lastValue, 0.75f);
    EXPECT_FLOAT_EQ(probe->values[2], 0.75f);

    // From here on e and probe dangle; only the local flag may still be read.
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0), 1);
    EXPECT_TRUE(closed);
}

TEST(Vst2Effect, ForeignRecordsAreIgnored)
{
    // Every field is zero, so nothing in the record leads back to an AudioEffect object, and the
    // lookup has to answer null.
    AEffect fake{};
    EXPECT_EQ(AudioEffect::fromAeffect(&fake), nullptr);
    EXPECT_EQ(AudioEffect::fromAeffect(nullptr), nullptr);
}

namespace
{

class Editor : public AEffEditor
{
public:
    using AEffEditor::AEffEditor;
    bool getRect(ERect** r) override
    {
        // Kept in a member because the host receives a pointer and reads it after the call has
        // returned. The last number is the right edge, 400.
        rect = {0, 0, 300, 400};
        *r = &rect;
        return true;
    }
    bool open(void* parent) override
    {
        // The base class has to see the parent, or isOpen would not turn true.
        AEffEditor::open(parent);
        return true;
    }
    ERect rect{};
};

} // namespace

TEST(Vst2Effect, EditorOpcodes)
{
    bool closed = false;
    auto* probe = new Probe(&closed);
    auto* editor = new Editor(probe);
    // Attaching the editor is what raises effFlagsHasEditor; the same effect without one leaves it
    // clear in the test above.
    probe->setEditor(editor);
    AEffect* e = probe->getAeffect();
    EXPECT_TRUE(e->flags & effFlagsHasEditor);
    ERect* r = nullptr;
    // The host passes the address of its own pointer, and the editor stores where its rectangle
    // lives.
    EXPECT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, &r, 0), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->right, 400);
    // Only its address is used, as a parent window handle that is not null.
    int window = 0;
    EXPECT_EQ(e->dispatcher(e, effEditOpen, 0, 0, &window, 0), 1);
    EXPECT_TRUE(editor->isOpen());
    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0);
    EXPECT_FALSE(editor->isOpen());
    e->dispatcher(e, effClose, 0, 0, nullptr, 0);
    EXPECT_TRUE(closed);
}
