#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "testhost/NTestHostAU.h"
#include "tests/hosts/au/NAUTestSupport.h"

using namespace zn::audiotoolbox;

namespace
{

class NAUSecondThreadTest : public NPluginTest
{
};

} // namespace

// A second thread reads and writes parameters, asks their information and
// texts and sends MIDI while the audio thread renders, opened either way: no
// race, no wait, every block rendered and finite. A small plug-in, so the
// row runs under the thread sanitizer too.
TEST_F(NAUSecondThreadTest, ParameterAccessWhileTheUnitRenders)
{
    for (NTestHostAU::Way way : {NTestHostAU::Way::Factory, NTestHostAU::Way::ComponentManager})
    {
        SCOPED_TRACE(way == NTestHostAU::Way::Factory ? "factory" : "component manager");
        auto* plugin = new NFacePlugin(false, true);
        NTestHostAU busy;
        std::string error;
        ASSERT_TRUE(busy.AttachPlugin(plugin, way, error)) << error;
        ASSERT_TRUE(busy.Start(48000.0, 2, 256, false, error)) << error;
        AudioUnit u = busy.Unit();
        std::atomic<bool> done{false};
        std::atomic<int> blocks{0};
        std::atomic<int> rounds{0};
        int rendered = 0;
        std::thread audio([&] {
            std::vector<float> l(256, 0.25f), r(256, -0.25f);
            float* io[2] = {l.data(), r.data()};
            NTestHostTransport transport;
            transport.rate = 48000.0;
            // At least 400 blocks, and on until the other thread has had 200 rounds.
            for (int i = 0; i < 400 || rounds.load() < 200; ++i)
            {
                ++rendered;
                transport.sample = i * 256;
                busy.Process(io, io, 256, transport);
                bool ok = busy.lastRender == noErr;
                for (float x : l)
                    ok = ok && std::isfinite(x);
                if (ok)
                    blocks.fetch_add(1);
            }
            done = true;
        });
        // From the first block on, the audio thread owns the blocks' values.
        while (blocks.load() == 0 && !done.load())
            std::this_thread::yield();
        int reads = 0;
        while (!done.load())
        {
            AudioUnitParameterValue v = -1.0f;
            EXPECT_EQ(AudioUnitGetParameter(u, 0, kAudioUnitScope_Global, 0, &v), noErr);
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << v;
            if (reads % 3 == 0)
                AudioUnitSetParameter(u, 0, kAudioUnitScope_Global, 0, float(reads % 7) / 7.0f, UInt32(reads % 256));
            AudioUnitParameterInfo info{};
            UInt32 infoSize = sizeof info;
            if (AudioUnitGetProperty(u, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 0, &info,
                                     &infoSize) == noErr)
            {
                zn::corefoundation::CFRelease(info.cfNameString);
                zn::corefoundation::CFRelease(info.unitName);
            }
            AudioUnitParameterValue const shown = 0.5f;
            AudioUnitParameterStringFromValue text{0, &shown, nullptr};
            UInt32 textSize = sizeof text;
            if (AudioUnitGetProperty(u, kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, &text,
                                     &textSize) == noErr)
                zn::corefoundation::CFRelease(text.outString);
            if (reads % 5 == 0)
                MusicDeviceMIDIEvent(u, 0xB0, 7, UInt32(reads % 128), UInt32(reads % 256));
            rounds.store(++reads);
        }
        audio.join();
        EXPECT_EQ(blocks.load(), rendered);
        EXPECT_GE(reads, 200);
        // What the second thread sent waits for the next render: MIDI, and
        // values at their offsets in that block.
        std::vector<float> l(256, 0.25f), r(256, -0.25f);
        float* io[2] = {l.data(), r.data()};
        NTestHostTransport transport;
        transport.rate = 48000.0;
        transport.sample = int64_t(rendered) * 256;
        busy.Process(io, io, 256, transport);
        ASSERT_EQ(busy.lastRender, noErr);
        EXPECT_FALSE(plugin->midiLog.empty());
        // The last value set is the one that stays.
        AudioUnitSetParameter(u, 0, kAudioUnitScope_Global, 0, 0.375f, 0);
        transport.sample += 256;
        busy.Process(io, io, 256, transport);
        ASSERT_EQ(busy.lastRender, noErr);
        AudioUnitParameterValue back = -1.0f;
        ASSERT_EQ(AudioUnitGetParameter(u, 0, kAudioUnitScope_Global, 0, &back), noErr);
        EXPECT_FLOAT_EQ(back, 0.375f);
        busy.Close();
    }
}
