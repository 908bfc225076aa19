#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "tests/hosts/NFacePluginSupport.h"
#include "tests/hosts/vst3/NVST3TestHost.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NTestData.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

using vst3test::Bytes;

Vst2::VstIntPtr Master(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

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
    EXPECT_NEAR(p2->level.GetParameterEdited(), 0.8, 1e-12);

    p2->level.SetParameterEdited(0.3);
    void* chunk = nullptr;
    Vst2::VstIntPtr const size = e->dispatcher(e, Vst2::effGetChunk, 0, 0, &chunk, 0);
    ASSERT_GT(size, 0);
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
    std::vector<NAudioPluginVST3Adapter*> keep3;
    zntest::ExpectSameForAnySplit(
        [&keep3]() -> zntest::InPlaceProcessor {
            auto* a = new NAudioPluginVST3Adapter(*new NFacePlugin);
            a->initialize(nullptr);
            ProcessSetup setup{kRealtime, kSample32, 4096, 48000.0};
            a->setupProcessing(setup);
            a->setActive(true);
            a->setProcessing(true);
            keep3.push_back(a);
            return [a](float* const* io, int channels, int n) {
                AudioBusBuffers in{}, out{};
                in.numChannels = out.numChannels = channels;
                in.channelBuffers32 = const_cast<float**>(io);
                out.channelBuffers32 = const_cast<float**>(io);
                ProcessData d{};
                d.numSamples = n;
                d.numInputs = d.numOutputs = 1;
                d.inputs = &in;
                d.outputs = &out;
                a->process(d);
            };
        },
        input);
    for (auto* a : keep3)
        a->release();

    std::vector<Vst2::AEffect*> keep2;
    zntest::ExpectSameForAnySplit(
        [&keep2]() -> zntest::InPlaceProcessor {
            auto* a = new Vst2::NAudioPluginVSTAdapter(Master, *new NFacePlugin, 1);
            Vst2::AEffect* e = a->getAeffect();
            e->dispatcher(e, Vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
            e->dispatcher(e, Vst2::effMainsChanged, 0, 1, nullptr, 0);
            keep2.push_back(e);
            return [e](float* const* io, int, int n) {
                e->processReplacing(e, const_cast<float**>(io), const_cast<float**>(io), n);
            };
        },
        input);
    for (auto* e : keep2)
        e->dispatcher(e, Vst2::effClose, 0, 0, nullptr, 0);
}
