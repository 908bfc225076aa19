#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "tests/hosts/aax/NAAXTestRig.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NFacePluginSupport.h"

namespace
{

// Records, per block, the first sample of every input slot and the transport.
class NWatchPlugin : public NFacePlugin
{
public:
    NWatchPlugin(bool sideChain, bool midi) : NFacePlugin(sideChain, midi)
    {
        slots.reserve(64);
        sent.reserve(8);
    }
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        slots.clear();
        int const count = channelStride * std::max(1, int(inputBusCount));
        for (int c = 0; c < count && c < 64; ++c)
            slots.push_back(in && in[c] ? in[c][0] : -100.0f);
        seen = hostInterface->transport;
        // Once per block, though the block runs in parts.
        for (size_t i = 0; i < sent.size(); ++i)
            hostInterface->GenerateMIDIEvent(sent[i].offset, sent[i].bytes);
        sent.clear();
        NFacePlugin::ProcessBasicPlugin(in, out, n);
    }
    struct Out
    {
        int offset;
        uint8_t bytes[4];
    };
    std::vector<float> slots;
    std::vector<Out> sent;
    NAudioPluginTransportInfo seen;
};

class NAAXProcessTest : public NPluginTest
{
};

} // namespace

// The pointers the adapter hands the plug-in's interface for a block.
class NCaptureAdapter : public NAudioPluginAAXAdapter
{
public:
    using NAudioPluginAAXAdapter::NAudioPluginAAXAdapter;
    void RunPlugin(float** in, float** out, int n) override
    {
        for (int i = 0; i < kMaxPluginChannels; ++i)
            seen[i] = in[i];
        NAudioPluginAAXAdapter::RunPlugin(in, out, n);
    }
    float* seen[kMaxPluginChannels] = {};
};

// Input slots: the main input, the side chain one stride further; mended:
// only entries the host's array holds are taken.
TEST_F(NAAXProcessTest, InputSlotsAndSideChain)
{
    std::vector<std::vector<float>> host(4, std::vector<float>(64, 0.25f));
    float* in[4] = {host[0].data(), host[1].data(), host[2].data(), host[3].data()};
    std::vector<float> l(64), r(64);
    float* out[2] = {l.data(), r.data()};
    int32_t sideChain = 2, count = 4;
    auto hostSlot = [&in](float* p) {
        for (int i = 0; i < 4; ++i)
            if (p == in[i])
                return i;
        return -1;
    };

    NAAXTestRig<NCaptureAdapter> rig(new NFacePlugin(true, false));
    rig.context.sideChainIndex = &sideChain;
    rig.context.inputCount = &count;
    rig.Run(in, out, 64);
    int const stride = rig.Plugin().channelStride;
    std::vector<int> slots;
    for (int i = 0; i < 2 * stride; ++i)
        slots.push_back(hostSlot(rig.adapter->seen[i]));
    std::vector<int> expected(size_t(2 * stride), -1);
    expected[0] = 0;
    expected[1] = 1;
    expected[size_t(stride)] = 2;
    expected[size_t(stride) + 1] = 3;
    EXPECT_EQ(slots, expected);

    // The host's array ends after the side chain's first channel: the
    // second side-chain slot gets no pointer, not a read past the array.
    count = 3;
    rig.Run(in, out, 64);
    EXPECT_EQ(hostSlot(rig.adapter->seen[stride]), 2);
    EXPECT_EQ(hostSlot(rig.adapter->seen[stride + 1]), -1);
    // A side-chain index beyond the array: no side-chain channels at all.
    sideChain = 7;
    rig.Run(in, out, 64);
    EXPECT_EQ(hostSlot(rig.adapter->seen[stride]), -1);

    // One input bus ignores the side-chain field.
    NAAXTestRig<NCaptureAdapter> one(new NFacePlugin(false, false));
    sideChain = 2;
    count = 4;
    one.context.sideChainIndex = &sideChain;
    one.context.inputCount = &count;
    one.Run(in, out, 64);
    int const s1 = one.Plugin().channelStride;
    EXPECT_EQ(hostSlot(one.adapter->seen[0]), 0);
    EXPECT_EQ(hostSlot(one.adapter->seen[1]), 1);
    for (int i = 2; i < 2 * s1; ++i)
        EXPECT_EQ(hostSlot(one.adapter->seen[i]), -1) << i;

    // No input buses: no input pointers at all.
    auto* z = new NFacePlugin(false, false);
    z->inputBusCount = 0;
    NAAXTestRig<NCaptureAdapter> none(z);
    none.context.inputCount = &count;
    none.Run(in, out, 64);
    for (int i = 0; i < 2 * s1; ++i)
        EXPECT_EQ(hostSlot(none.adapter->seen[i]), -1) << i;
}

// The transport read for every block.
TEST_F(NAAXProcessTest, TransportFromTicksAndMeter)
{
    auto* p = new NWatchPlugin(false, false);
    NAAXTestRig<> rig(p);
    std::vector<float> l(32), r(32);
    float* io[2] = {l.data(), r.data()};
    struct Row
    {
        int64_t ticks;
        int32_t num, den;
        bool looping, playing;
        double beat, bar;
        int32_t outNum, outDen;
        double loopStart;
    };
    Row const rows[] = {
        {960000, 4, 4, false, true, 1.0, 0.0, 4, 4, -1.0},   {7200000, 3, 4, false, false, 7.5, 6.0, 3, 4, -1.0},
        {7200000, 6, 8, false, false, 7.5, 6.0, 6, 8, -1.0}, {7200000, 0, 4, false, false, 7.5, 4.0, 4, 4, -1.0},
        {0, 4, 4, true, false, 0.0, 0.0, 4, 4, 2.0},
    };
    for (Row const& row : rows)
    {
        rig.transport.ticks = row.ticks;
        rig.transport.numerator = row.num;
        rig.transport.denominator = row.den;
        rig.transport.looping = row.looping;
        rig.transport.loopStart = 1920000;
        rig.transport.loopEnd = 3840000;
        rig.transport.playing = row.playing;
        rig.transport.sample = 4410;
        rig.transport.tempo = 97.0;
        rig.Run(io, io, 32);
        NAudioPluginTransportInfo const& t = p->seen;
        SCOPED_TRACE(std::to_string(row.ticks) + " " + std::to_string(row.num) + "/" + std::to_string(row.den));
        EXPECT_EQ(t.beatPosition, row.beat);
        EXPECT_EQ(t.barStartPosition, row.bar);
        EXPECT_EQ(t.timeSignatureNumerator, row.outNum);
        EXPECT_EQ(t.timeSignatureDenominator, row.outDen);
        EXPECT_EQ(t.loopStart, row.loopStart);
        EXPECT_EQ(t.loopEnd, row.looping ? 4.0 : -1.0);
        EXPECT_EQ(t.samplePosition, 4410);
        EXPECT_EQ(t.tempo, 97.0);
        EXPECT_EQ((t.flags & 1) != 0, row.playing);
    }
    // A failing transport: its values stay reset; the block still runs.
    rig.transport.failing = {"sample", "tempo"};
    rig.transport.ticks = 960000;
    rig.Run(io, io, 32);
    EXPECT_EQ(p->seen.samplePosition, -1);
    EXPECT_EQ(p->seen.tempo, -1.0);
    EXPECT_EQ(p->seen.beatPosition, 1.0);
}

// MIDI both ways through the nodes, in order, with no allocation.
TEST_F(NAAXProcessTest, MIDIThroughTheNodes)
{
    auto* p = new NWatchPlugin(false, true);
    NAAXTestRig<> rig(p);
    std::vector<float> l(64), r(64);
    float* io[2] = {l.data(), r.data()};
    std::vector<AAX_CMidiPacket> packets(3);
    uint8_t const data[3][3] = {{0x90, 60, 100}, {0xB0, 7, 80}, {0x80, 60, 0}};
    uint32_t const stamps[3] = {5, 5, 40};
    for (int i = 0; i < 3; ++i)
    {
        packets[size_t(i)].mTimestamp = stamps[i];
        packets[size_t(i)].mLength = 3;
        std::memcpy(packets[size_t(i)].mData, data[i], 3);
    }
    rig.midiIn.stream.mBufferSize = 3;
    rig.midiIn.stream.mBuffer = packets.data();
    p->sent = {{0, {0x90, 1, 2, 0}}, {7, {0xA0, 3, 4, 0}}, {63, {0x80, 5, 6, 0}}};
    rig.log.clear();
    rig.Run(io, io, 64);
    ASSERT_EQ(p->midiLog.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(p->midiLog[size_t(i)].offset, int(stamps[i]));
        EXPECT_EQ(p->midiLog[size_t(i)].b0, data[i][0]);
    }
    ASSERT_EQ(rig.midiOut.posted.size(), 3u);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"0 midi-out 90 01 02 length 4", "7 midi-out A0 03 04 length 4",
                                                 "63 midi-out 80 05 06 length 4"}));
    for (AAX_CMidiPacket const& out : rig.midiOut.posted)
        EXPECT_FALSE(out.mIsImmediate);
    EXPECT_EQ(rig.adapter->QueuedMIDIEvents(), 0);

    // The audio path allocates nothing, with MIDI both ways.
    rig.midiOut.posted.reserve(1024);
    rig.log.reserve(1024);
    {
        zntest::AllocationScope scope;
        for (int i = 0; i < 8; ++i)
            rig.Run(io, io, 64);
        EXPECT_EQ(scope.Count(), 0);
    }
    // A plug-in without MIDI input ignores the node.
    auto* q = new NWatchPlugin(false, false);
    NAAXTestRig<> quiet(q);
    quiet.midiIn.stream = rig.midiIn.stream;
    quiet.Run(io, io, 64);
    EXPECT_TRUE(q->midiLog.empty());

    // A full queue drops what does not fit, never grows.
    for (int i = 0; i < NAudioPluginAAXAdapter::kMaxMIDIEvents + 10; ++i)
        rig.adapter->GenerateMIDIEvent(i, data[0]);
    EXPECT_EQ(rig.adapter->QueuedMIDIEvents(), NAudioPluginAAXAdapter::kMaxMIDIEvents);
}

// Several instances in one callback; an exception ends only its own block,
// with silence written.
TEST_F(NAAXProcessTest, SeveralInstancesInOneCallback)
{
    auto* a = new NFacePlugin;
    auto* b = new NFacePlugin;
    auto* c = new NFacePlugin;
    NAAXTestRig<> ra(a), rb(b), rc(c);
    std::vector<std::vector<float>> in(2, std::vector<float>(64, 0.5f));
    std::vector<std::vector<float>> out(6, std::vector<float>(64, 9.0f));
    float* ins[2] = {in[0].data(), in[1].data()};
    float* outs[3][2] = {
        {out[0].data(), out[1].data()}, {out[2].data(), out[3].data()}, {out[4].data(), out[5].data()}};
    int32_t n = 64;
    NAAXTestRig<>* rigs[3] = {&ra, &rb, &rc};
    void* records[3];
    for (int i = 0; i < 3; ++i)
    {
        rigs[i]->context.inputs = ins;
        rigs[i]->context.outputs = outs[i];
        rigs[i]->context.bufferLength = &n;
        records[i] = &rigs[i]->context;
    }
    b->failBlock = true;
    NAAXProcessCallback(records, records + 3);
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ(out[0][size_t(i)], 0.25f);
        EXPECT_EQ(out[3][size_t(i)], 0.0f);
        EXPECT_EQ(out[4][size_t(i)], 0.25f);
    }
}
