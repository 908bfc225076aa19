// The MIDI tree: forwarding rules as one table, the program-change event,
// the retrigger rules and the lock tree edits take.
#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "base/locks/NRWLock.h"
#include "plugin/core/NMIDIProcessorBase.h"
#include "tests/plugin/core/NPluginTestSupport.h"

namespace
{
// Records what arrives: kind letter, channel, key (or -1) and origin.
class Recorder : public NMIDIProcessorBase
{
public:
    struct Got
    {
        char kind;
        int channel;
        int key;
        int origin;
    };
    void ProcessNotePerform(NMIDINoteParams& n, char origin) override
    {
        got.push_back({'N', n.channel, n.key, origin});
        NMIDIProcessorBase::ProcessNotePerform(n, origin);
    }
    void ProcessSustain(int o, double t, char ch, char c, double v) override
    {
        got.push_back({'S', ch, -1, 0});
        NMIDIProcessorBase::ProcessSustain(o, t, ch, c, v);
    }
    void ProcessAftertouch(NMIDINoteParams& n) override
    {
        got.push_back({'A', n.channel, n.key, 0});
        NMIDIProcessorBase::ProcessAftertouch(n);
    }
    void ProcessProgramChange(int o, double t, char ch, char p) override
    {
        got.push_back({'P', ch, -1, 0});
        NMIDIProcessorBase::ProcessProgramChange(o, t, ch, p);
    }
    void ProcessPitchBend(int o, double t, char ch, double v) override
    {
        got.push_back({'B', ch, -1, 0});
        NMIDIProcessorBase::ProcessPitchBend(o, t, ch, v);
    }
    std::string Kinds() const
    {
        std::string s;
        for (auto const& g : got)
            s += g.kind;
        return s;
    }
    std::vector<Got> got;
};

class NoPitchBend : public NMIDIFilter
{
public:
    bool ProcessPitchBend(int, double, char, double) override { return false; }
};

// Every kind of event on one channel and key, from a parent with origin 0.
void SendAll(NMIDIProcessorBase& parent, int channel, int key)
{
    NMIDINoteParams on;
    on.channel = uint8_t(channel);
    on.key = int8_t(key);
    on.noteOn = true;
    on.velocity = 0.5;
    parent.ProcessNotePerform(on, 0);
    parent.ProcessSustain(0, 0.0, char(channel), 64, 1.0);
    NMIDINoteParams touch = on;
    parent.ProcessAftertouch(touch);
    parent.ProcessProgramChange(0, 0.0, char(channel), 5);
    parent.ProcessPitchBend(0, 0.0, char(channel), 0.25);
}
} // namespace

TEST(NMIDIProcessorBaseTest, ForwardingRulesTable)
{
    struct Case
    {
        char const* what;
        uint32_t mask;
        int low, high;
        bool filter;
        bool enabled;
        int channel, key;
        char const* expected;
    } const cases[] = {
        {"everything passes", 0xFFFFFFFFu, 0, 127, false, true, 0, 60, "NSAPB"},
        {"mask without channel 9", ~(1u << 9), 0, 127, false, true, 9, 60, ""},
        {"mask without channel 9, channel 8", ~(1u << 9), 0, 127, false, true, 8, 60, "NSAPB"},
        {"range 36..48, key 36", 0xFFFFFFFFu, 36, 48, false, true, 0, 36, "NSAPB"},
        {"range 36..48, key 48", 0xFFFFFFFFu, 36, 48, false, true, 0, 48, "NSAPB"},
        {"range 36..48, key 35: only the note is refused", 0xFFFFFFFFu, 36, 48, false, true, 0, 35, "SAPB"},
        {"range 36..48, key 49", 0xFFFFFFFFu, 36, 48, false, true, 0, 49, "SAPB"},
        {"filter refusing only pitch bend", 0xFFFFFFFFu, 0, 127, true, true, 0, 60, "NSAP"},
        {"disabled child", 0xFFFFFFFFu, 0, 127, false, false, 0, 60, ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        NMIDIProcessorBase parent;
        Recorder child, sibling;
        NoPitchBend filter;
        child.channelMask = c.mask;
        child.lowestNote = uint8_t(c.low);
        child.highestNote = uint8_t(c.high);
        child.enabledFlag = c.enabled;
        if (c.filter)
            child.filter = &filter;
        parent.AddMIDIChild(child);
        parent.AddMIDIChild(sibling);
        SendAll(parent, c.channel, c.key);
        EXPECT_EQ(child.Kinds(), c.expected);
        EXPECT_EQ(sibling.Kinds(), "NSAPB") << "a refusal never stops the following children";
        EXPECT_DOUBLE_EQ(parent.pitchBend, 0.25);
        for (auto const& g : child.got)
        {
            if (g.kind == 'N')
            {
                EXPECT_EQ(g.origin, 1) << "forwarded notes carry origin 1";
            }
        }
    }
}

TEST(NMIDIProcessorBaseTest, HeldAndSustainedKeysFollowThePedal)
{
    NMIDIProcessorBase p;
    auto note = [&](int key, bool on) {
        NMIDINoteParams n;
        n.key = int8_t(key);
        n.noteOn = on;
        n.velocity = on ? 0.8 : 0.0;
        p.ProcessNotePerform(n, 0);
        return n.heldNotes;
    };
    EXPECT_EQ(note(60, true), 1);
    EXPECT_EQ(note(64, true), 2);
    p.ProcessSustain(0, 0.0, 0, 64, 1.0);
    EXPECT_EQ(note(60, false), 1);
    EXPECT_TRUE(p.notes[NMIDIProcessorBase::kSustained][0].Contains(60));
    p.ProcessSustain(0, 0.0, 0, 64, 0.0);
    EXPECT_EQ(p.notes[NMIDIProcessorBase::kSustained][0].count, 0);
    EXPECT_EQ(note(64, false), 0);
}

// A key list is a bit set: every node of the tree (each modulator among
// them) holds 48 of them.
static_assert(sizeof(NMIDIProcessorBase::NNoteList) <= 24);
static_assert(sizeof(NMIDIProcessorBase) <= 1280);

TEST(NMIDIProcessorBaseTest, KeyListsCountEachKeyOnceWhateverTheOrder)
{
    // Presses and releases against a plain model of the held keys: repeats,
    // both ends of the key range, releases out of order and of keys never
    // pressed, all 128 keys at once.
    std::vector<int> all(128);
    for (int k = 0; k < 128; ++k)
        all[size_t(k)] = (k * 37) % 128;
    struct Case
    {
        char const* name;
        std::vector<int> on;
        std::vector<int> off;
    } const cases[] = {
        {"repeats", {60, 60, 64, 60}, {60, 60, 64}},
        {"range ends", {0, 127, 63, 64}, {127, 0}},
        {"never pressed", {10, 11}, {12, 10, 99}},
        {"every key", all, {5, 127, 0, 64, 65, 63}},
    };
    for (Case const& c : cases)
    {
        NMIDIProcessorBase p;
        std::set<int> model;
        auto send = [&](int key, bool on) {
            NMIDINoteParams n;
            n.channel = 3;
            n.key = int8_t(key);
            n.noteOn = on;
            n.velocity = on ? 0.5 : 0.0;
            p.ProcessNotePerform(n, 0);
            if (on)
                model.insert(key);
            else
                model.erase(key);
            EXPECT_EQ(n.heldNotes, int64_t(model.size())) << c.name << " key " << key;
        };
        for (int k : c.on)
            send(k, true);
        for (int k : c.off)
            send(k, false);
        for (int k = 0; k < 128; ++k)
            EXPECT_EQ(p.notes[NMIDIProcessorBase::kHeld][3].Contains(k), model.count(k) == 1) << c.name << " " << k;
        EXPECT_EQ(p.notes[NMIDIProcessorBase::kHeld][2].count, 0) << c.name << ": other channels stay empty";
        // The sostenuto pedal takes the held keys as they are.
        p.ProcessSostenuto(0, 0.0, 3, 66, 1.0);
        EXPECT_EQ(p.notes[NMIDIProcessorBase::kSostenuto][3].count, int32_t(model.size())) << c.name;
        p.notes[NMIDIProcessorBase::kHeld][3].Clear();
        EXPECT_FALSE(p.notes[NMIDIProcessorBase::kHeld][3].Contains(c.on.front())) << c.name << ": a cleared list";
        EXPECT_EQ(p.notes[NMIDIProcessorBase::kSostenuto][3].Contains(c.on.front()), model.count(c.on.front()) == 1)
            << c.name;
    }
}

TEST(NMIDIProcessorBaseTest, ResetProcessorStopsAtItsOscillatorMaximumAndStoresOnlyChanges)
{
    NMIDIResetProcessor r;
    EXPECT_EQ(r.GetOscillatorMax(), 0.9998779296875);
    EXPECT_EQ(r.GetOscillatorMax(), 1.0 - 1.0 / 8192.0);
    r.singleShotReset = true;
    EXPECT_EQ(r.GetOscillatorMax(), 1.0);

    NXmlItem item;
    NXmlStore save(&item, NXmlStore::kStoring);
    r.Store(save);
    EXPECT_EQ(NTestAttributeText(item, "SingleShotReset"), "1");
    EXPECT_EQ(NTestAttributeText(item, "Enabled"), "<none>");
    NMIDIResetProcessor back;
    NXmlStore load(&item, 0);
    back.Store(load);
    EXPECT_TRUE(back.singleShotReset);
    EXPECT_FALSE(back.singleShot);
}

TEST(NMIDIProcessorBaseTest, OnlyFirstAndOnlyLastRetriggerRules)
{
    struct Counting : NMIDIResetProcessor
    {
        void MIDIReset() override { ++resets; }
        int resets = 0;
    };
    Counting r;
    r.resetEnabled = true;
    r.noteOnOnlyFirst = true;
    r.noteOff = true;
    r.noteOffOnlyLast = true;
    auto note = [&](int key, bool on) {
        NMIDINoteParams n;
        n.key = int8_t(key);
        n.noteOn = on;
        n.velocity = on ? 0.8 : 0.0;
        r.ProcessNotePerform(n, 0);
    };
    note(60, true);
    note(64, true);
    EXPECT_EQ(r.resets, 1) << "only the first of a chord";
    note(60, false);
    EXPECT_EQ(r.resets, 1);
    note(64, false);
    EXPECT_EQ(r.resets, 2) << "only the last release";
}

class NAudioPluginMIDITest : public NPluginTest
{
};

TEST_F(NAudioPluginMIDITest, ProgramChangeFiresItsEventWithTheProgramInTheHighByte)
{
    NTestPlugin plugin;
    struct Listener : NEventTarget
    {
        ~Listener() override { Clear(); }
        void On(NOnNotifyParams& p) { detail = p.detail; }
        intptr_t detail = -1;
    } listener;
    plugin.OnProgramChange.Add(&listener, &Listener::On);
    Recorder child;
    plugin.AddMIDIChild(child);
    uint8_t const bytes[4] = {0xC3, 0x2A, 0, 0};
    EXPECT_TRUE(plugin.DeliverMIDIEvent(0, bytes));
    EXPECT_EQ(listener.detail, intptr_t(3 | (0x2A << 8)));
    EXPECT_EQ(child.Kinds(), "P");
    plugin.RemoveMIDIChild(child);
}

TEST_F(NAudioPluginMIDITest, LearntControllersMoveTheirParameterAndSurviveTheChunk)
{
    NTestPlugin plugin;
    int const mix = plugin.GetParameterIndex(plugin.mix);
    NMIDIControllers& controllers = plugin.EnsureMIDIControllers();
    controllers.midiLearn[0] = {2, 21, mix};
    controllers.midiLearnCount = 1;
    uint8_t const other[4] = {0xB0, 21, 127, 0};
    plugin.DeliverMIDIEvent(0, other);
    EXPECT_NEAR(plugin.mix.GetParameterEdited(), 0.5, 1e-12) << "channel 1 is not the learnt channel 2";
    uint8_t const learnt[4] = {0xB1, 21, 127, 0};
    plugin.DeliverMIDIEvent(0, learnt);
    EXPECT_NEAR(plugin.mix.GetParameterEdited(), 1.0, 1e-12);

    NXmlItem saved;
    NTestSave(plugin, saved);
    NTestPlugin back;
    NTestLoad(back, saved);
    ASSERT_NE(back.GetMIDIControllers(), nullptr) << "the chunk brings the controllers along";
    NMIDIControllers const& loaded = *back.GetMIDIControllers();
    ASSERT_EQ(loaded.midiLearnCount, 1);
    EXPECT_EQ(loaded.midiLearn[0].channel, 2);
    EXPECT_EQ(loaded.midiLearn[0].controller, 21);
    EXPECT_EQ(loaded.midiLearn[0].parameterIndex, mix);
}

// The handlers once waited for the MIDI lock on the audio thread; now a
// tree edit takes the processing lock exclusively and delivery never waits.
TEST_F(NAudioPluginMIDITest, WaitingMIDILockFaultTreeEditsHoldTheProcessingLock)
{
    NTestPlugin plugin;
    Recorder child;
    std::atomic<bool> added{false};
    ASSERT_TRUE(plugin.processingLock.Enter(false, 0, false));
    std::thread editor([&] {
        plugin.AddMIDIChild(child);
        added = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(added.load()) << "the edit waits while a block holds the lock";
    plugin.processingLock.Exit(0);
    editor.join();
    EXPECT_TRUE(added.load());
    EXPECT_EQ(plugin.GetMIDIChildCount(), 1);
    plugin.RemoveMIDIChild(child);
}
