#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "testhost/NTestHostFace.h"
#include "testhost/NTestHostVST2.h"
#include "tests/support/NFaceBlock.h"
#include "tests/support/NFacePluginSupport.h"

using namespace Vst2;

namespace
{

// Sends a burst of MIDI from inside one block: note-ons numbered 0, 1, 2, …
// (note and velocity give the number), then note-offs numbered likewise.
class NMIDIBurstPlugin : public NFacePlugin
{
public:
    NMIDIBurstPlugin() : NFacePlugin(false, true) {}
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        NFacePlugin::ProcessBasicPlugin(in, out, n);
        for (int i = 0; i < ons; ++i)
        {
            uint8_t const on[4] = {0x90, uint8_t(i % 128), uint8_t(1 + i / 128), 0};
            GenerateMIDIEvent(i % n, on);
        }
        for (int i = 0; i < offs; ++i)
        {
            uint8_t const off[4] = {0x80, uint8_t(i % 128), uint8_t(i / 128), 0};
            GenerateMIDIEvent(n - 1, off);
        }
        ons = offs = 0;
    }
    int ons = 0;
    int offs = 0;
};

std::string On(int i, int block)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d midi-out 90 %02X %02X", i % block, i % 128, 1 + i / 128);
    return text;
}

std::string Off(int i, int block)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d midi-out 80 %02X %02X", block - 1, i % 128, i / 128);
    return text;
}

std::vector<std::string> MIDIOut(std::vector<std::string> const& calls)
{
    std::vector<std::string> out;
    for (std::string const& c : calls)
        if (c.find(" midi-out ") != std::string::npos)
            out.push_back(c);
    return out;
}

class NVST2MIDIOutBoundTest : public NPluginTest
{
};

} // namespace

// MIDI the plug-in sends in one block reaches the host in order, at most 1024
// events: when full, new events are dropped, except that a note-off takes the
// place of the oldest event that is not a note-off.
TEST_F(NVST2MIDIOutBoundTest, OneBlockSendsAtMost1024AndNoteOffsGetIn)
{
    int const kBlock = 64;
    ASSERT_EQ(NAudioPluginVSTAdapter::kMaxMIDIEvents, 1024);
    struct Row
    {
        int ons, offs;
        // What reaches the host: note-ons first..first+kept-1, then note-offs 0..offsKept-1.
        int firstOn, onsKept, offsKept;
    };
    Row const rows[] = {
        {10, 0, 0, 10, 0},       // room to spare
        {1024, 0, 0, 1024, 0},   // exactly full
        {1034, 0, 0, 1024, 0},   // the newest ten dropped
        {1034, 1, 1, 1023, 1},   // the note-off replaces the oldest note-on
        {1024, 3, 3, 1021, 3},   // three note-offs, three oldest note-ons give way
        {1020, 10, 6, 1014, 10}, // four fill the room, six replace
        {0, 1030, 0, 0, 1024},   // note-offs only: nothing to replace, the newest dropped
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.ons) + " note-ons, " + std::to_string(row.offs) + " note-offs");
        auto* plugin = new NMIDIBurstPlugin;
        NTestHostVST2 host;
        std::string error;
        ASSERT_TRUE(zntest::AttachVST2(host, plugin, error)) << error;
        ASSERT_TRUE(host.Start(48000.0, 2, kBlock, false, error)) << error;
        zntest::FaceBlock block({std::vector<float>(kBlock, 0.25f), std::vector<float>(kBlock, -0.25f)},
                                zntest::FaceBlock::InPlace);
        float** io = block.inPointers.data();
        NTestHostTransport transport;
        transport.rate = 48000.0;

        plugin->ons = row.ons;
        plugin->offs = row.offs;
        host.calls.clear();
        host.Process(io, io, kBlock, transport);
        std::vector<std::string> expected;
        for (int i = row.firstOn; i < row.firstOn + row.onsKept; ++i)
            expected.push_back(On(i, kBlock));
        for (int i = 0; i < row.offsKept; ++i)
            expected.push_back(Off(i, kBlock));
        std::vector<std::string> const sent = MIDIOut(host.calls);
        ASSERT_EQ(sent.size(), expected.size());
        EXPECT_EQ(sent, expected);

        // The list was emptied: the next block sends nothing stale, and the
        // one after has its full room again.
        host.calls.clear();
        host.Process(io, io, kBlock, transport);
        EXPECT_TRUE(MIDIOut(host.calls).empty());
        plugin->ons = 1024;
        host.Process(io, io, kBlock, transport);
        EXPECT_EQ(MIDIOut(host.calls).size(), 1024u);
        host.Close();
    }
}
