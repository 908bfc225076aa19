/*
 * Checks that plug-in state passes unchanged between the VST3 and VST2 adapters, and that each
 * face renders the same audio however the host cuts its blocks. The state test gives each adapter
 * its own plug-in, sends a chunk in both directions and compares it with the bytes saved without
 * the host interface. The split test hands the checker a function that builds a started host for
 * each request.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "tests/hosts/vst3/NVST3TestHost.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NFaceBlock.h"
#include "tests/support/NFacePluginSupport.h"
#include "tests/support/NTestData.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

using vst3test::Bytes;

// Stands in for the VST2 host: it reports version 2400 and answers 0 to other requests.
Vst2::VstIntPtr Master(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

// Gives the reference bytes, saved through the common interface and not through a host call.
std::vector<uint8_t> Direct(NAudioPluginInterface& face)
{
    NMemoryStream s;
    EXPECT_TRUE(face.SaveSettings(s));
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetSize());
}

class NFaceStateTest : public NPluginTest
{
};

} // namespace

// State saved through either face is the plug-in's own chunk, byte for byte,
// and loads through the other face.
TEST_F(NFaceStateTest, ChunksAreTheStateAndCrossFaces)
{
    // Two separate plug-ins, so a value that turns up in the other one can have come only through
    // the chunk.
    auto* p3 = new NFacePlugin;
    auto* vst3 = new NAudioPluginVST3Adapter(*p3);
    ASSERT_EQ(vst3->initialize(nullptr), kResultOk);
    auto* p2 = new NFacePlugin;
    auto* vst2 = new Vst2::NAudioPluginVSTAdapter(Master, *p2, 1);
    ASSERT_TRUE(vst2->Valid());

    p3->level.SetParameterEdited(0.8);
    Bytes saved;
    ASSERT_EQ(vst3->getState(&saved), kResultOk);
    EXPECT_EQ(saved.data, Direct(*vst3));
    ASSERT_FALSE(saved.data.empty());

    Vst2::AEffect* e = vst2->getAeffect();
    EXPECT_EQ(e->dispatcher(e, Vst2::effSetChunk, 0, Vst2::VstIntPtr(saved.data.size()), saved.data.data(), 0), 1);
    // The tolerance demands more than 32-bit precision: the float nearest to 0.8 is already about
    // 1.2e-8 away.
    EXPECT_NEAR(p2->level.GetParameterEdited(), 0.8, 1e-12);

    // A value other than 0.8, so the way back cannot pass on what p3 already holds.
    p2->level.SetParameterEdited(0.3);
    void* chunk = nullptr;
    Vst2::VstIntPtr const size = e->dispatcher(e, Vst2::effGetChunk, 0, 0, &chunk, 0);
    ASSERT_GT(size, 0);
    // Copied at once, since in VST2 the chunk's memory belongs to the plug-in side and the host
    // does not free it.
    std::vector<uint8_t> const bytes(static_cast<uint8_t*>(chunk), static_cast<uint8_t*>(chunk) + size);
    EXPECT_EQ(bytes, Direct(*vst2));
    Bytes back;
    back.data = bytes;
    EXPECT_EQ(vst3->setState(&back), kResultOk);
    EXPECT_NEAR(p3->level.GetParameterEdited(), 0.3, 1e-12);

    // Refused bytes: VST3 answers kInternalError, VST2 0.
    Bytes junk;
    junk.data = {1, 2, 3, 4, 5};
    EXPECT_EQ(vst3->setState(&junk), kInternalError);
    EXPECT_EQ(e->dispatcher(e, Vst2::effSetChunk, 0, 5, junk.data.data(), 0), 0);
    vst3->release();
    e->dispatcher(e, Vst2::effClose, 0, 0, nullptr, 0);
}

// The same input through a face gives the same output whatever the host's
// block sizes.
TEST_F(NFaceStateTest, FacesAreBlockSplitInvariant)
{
    zntest::Channels const input = {zntest::Noise(2000, 1), zntest::Noise(2000, 2)};
    // The returned processors work on these hosts after the function has ended, so the hosts live
    // out here. Each is held by a unique_ptr and keeps its address when the vector grows.
    std::vector<std::unique_ptr<NTestHostVST3>> keep3;
    zntest::ExpectSameForAnySplit(
        [&keep3]() -> zntest::InPlaceProcessor {
            auto& face = *keep3.emplace_back(std::make_unique<NTestHostVST3>());
            std::string error;
            EXPECT_TRUE(zntest::AttachVST3(face, new NFacePlugin, error)) << error;
            EXPECT_TRUE(face.Start(48000.0, 2, 4096, false, error)) << error;
            return zntest::FaceProcessor(face, 48000.0);
        },
        input);

    // Kept apart in the same way for the VST2 hosts, which render the same input.
    std::vector<std::unique_ptr<NTestHostVST2>> keep2;
    zntest::ExpectSameForAnySplit(
        [&keep2]() -> zntest::InPlaceProcessor {
            auto& face = *keep2.emplace_back(std::make_unique<NTestHostVST2>());
            std::string error;
            EXPECT_TRUE(zntest::AttachVST2(face, new NFacePlugin, error)) << error;
            EXPECT_TRUE(face.Start(48000.0, 2, 4096, false, error)) << error;
            return zntest::FaceProcessor(face, 48000.0);
        },
        input);
}
