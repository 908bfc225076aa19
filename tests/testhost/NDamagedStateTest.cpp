// A host chunk of the product whose inner compressed block (a slot array:
// 'V', 'z', its length, its zlib bytes) is damaged is refused whole: through
// the test host's engine, through the VST3 face and through zn-host, every
// variant fails with "Invalid file contents.", and the plug-in keeps the state
// and the sound it had before.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "testhost/NTestHostVST3.h"
#include "tests/hosts/NFaceProductSupport.h"
#include "tests/hosts/vst3/NVST3TestHost.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes Contents(NMemoryStream const& s)
{
    return Bytes(s.GetData(), s.GetData() + s.GetSize());
}

Bytes Inflate(Bytes const& packed)
{
    NMemoryStream source;
    source.Write(packed.data(), (long long)packed.size());
    source.Seek(0, NStream::FromBeginning);
    NZLibStream zlib;
    zlib.Reset(&source, 0, 100);
    NMemoryStream plain;
    zlib.CopyTo(plain, LLONG_MAX);
    zlib.Close();
    return Contents(plain);
}

Bytes Deflate(Bytes const& plain)
{
    NMemoryStream packed;
    NZLibStream zlib;
    zlib.Reset(&packed, 1, 100);
    zlib.Write(plain.data(), (long long)plain.size());
    zlib.Finalize();
    zlib.Close();
    return Contents(packed);
}

struct Damage
{
    std::string name;
    Bytes chunk;
};

// Variants of a chunk (a compressed binary document) whose slot arrays "a"
// and "b" are damaged: each byte flipped in turn, cut short, a length
// past the end of the document, a length of zero, a byte after the zlib end.
// Each is a document that parses: only the block itself is wrong.
std::vector<Damage> DamagedChunks(Bytes const& chunk)
{
    Bytes const document = Inflate(chunk);
    std::vector<Damage> out;
    for (char const item : {'a', 'b'})
    {
        Bytes const head = {'X', uint8_t(item), 0, 'V', 'z'};
        auto const found = std::search(document.begin(), document.end(), head.begin(), head.end());
        EXPECT_NE(found, document.end()) << "no compressed block of item " << item;
        if (found == document.end())
            continue;
        size_t const lengthAt = size_t(found - document.begin()) + head.size();
        uint32_t n = 0;
        for (int k = 0; k < 4; ++k)
            n |= uint32_t(document[lengthAt + size_t(k)]) << (8 * k);
        size_t const dataAt = lengthAt + 4;
        Bytes const block(document.begin() + long(dataAt), document.begin() + long(dataAt + n));
        auto with = [&](uint32_t length, Bytes const& data) {
            Bytes d(document.begin(), document.begin() + long(lengthAt));
            for (int k = 0; k < 4; ++k)
                d.push_back(uint8_t(length >> (8 * k)));
            d.insert(d.end(), data.begin(), data.end());
            d.insert(d.end(), document.begin() + long(dataAt + n), document.end());
            return Deflate(d);
        };
        std::string const name = std::string("block ") + item + ", ";
        for (size_t i = 0; i < block.size(); ++i)
        {
            Bytes flipped = block;
            flipped[i] ^= 0xFF;
            out.push_back({name + "byte " + std::to_string(i) + " flipped", with(n, flipped)});
        }
        for (uint32_t cut : {1u, 4u, n / 2})
            out.push_back({name + std::to_string(cut) + " bytes cut",
                           with(n - cut, Bytes(block.begin(), block.end() - long(cut)))});
        out.push_back({name + "length past the end", with(uint32_t(document.size() - dataAt + 1), block)});
        out.push_back({name + "length zero", with(0, Bytes())});
        Bytes longer = block;
        longer.push_back(0);
        out.push_back({name + "a byte after its end", with(n + 1, longer)});
    }
    return out;
}

// The seven macro controls moved, as a host's session leaves them.
std::vector<NTestHostEvent> MovedMacros()
{
    std::vector<NTestHostEvent> events;
    std::string error;
    EXPECT_TRUE(NTestHostParseScript("0 set #0 0.9\n0 set #1 0.1\n0 set #2 0.7\n0 set #3 0.3\n"
                                     "0 set #10 0.8\n0 set #13 0.2\n0 set #22 0.1\n",
                                     events, error))
        << error;
    return events;
}

NTestHostAudio Input()
{
    NTestHostAudio in;
    in.rate = 48000.0;
    in.channels = {zntest::Noise(4800, 21), zntest::Noise(4800, 22)};
    return in;
}

NTestHostAudio Render(NTestHostFace& face, std::vector<NTestHostEvent> const& events = {})
{
    NTestHostOptions options;
    options.blocks = {512};
    NTestHostAudio out;
    std::string error;
    EXPECT_TRUE(NTestHostRenderFace(face, Input(), events, options, out, error)) << error;
    return out;
}

Bytes Saved(NTestHostFace& face)
{
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(face.SaveState(bytes, error)) << error;
    return bytes;
}

// The product's chunk with the seven macro controls moved; made once.
Bytes const& MovedMacrosChunk()
{
    static Bytes const chunk = [] {
        NTestHost host(NFaceProduct());
        NTestHostDirectFace face(host, NTestHostDirectFace::Rules::Plain);
        Render(face, MovedMacros());
        return Saved(face);
    }();
    return chunk;
}

// Two renders in a row on one instance, with `between` run between them. The
// product carries its sound from one render into the next (echoes, modulator
// phases), so the reference is another instance that played the same.
struct TwoRenders
{
    NTestHostAudio first, second;
};

template <class F>
TwoRenders RenderAround(NTestHostFace& face, F&& between)
{
    TwoRenders r;
    r.first = Render(face);
    between();
    r.second = Render(face);
    return r;
}

class NDamagedStateTest : public NPluginTest
{
};
} // namespace

TEST_F(NDamagedStateTest, RefusedThroughTheTestHostWithThePreviousStateKept)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    Bytes const& chunk = MovedMacrosChunk();
    std::vector<Damage> const damaged = DamagedChunks(chunk);
    ASSERT_GT(damaged.size(), 150u);
    std::string error;
    TwoRenders reference;
    {
        NTestHost host(NFaceProduct());
        NTestHostDirectFace face(host, NTestHostDirectFace::Rules::Plain);
        ASSERT_TRUE(face.LoadState(chunk, error)) << error;
        reference = RenderAround(face, [] {});
    }

    NTestHost host(NFaceProduct());
    NTestHostDirectFace face(host, NTestHostDirectFace::Rules::Plain);
    // The chunk taken apart and put together again is still a good one.
    ASSERT_TRUE(face.LoadState(Deflate(Inflate(chunk)), error)) << error;
    Bytes const state = Saved(face);
    TwoRenders const played = RenderAround(face, [&] {
        for (Damage const& d : damaged)
        {
            SCOPED_TRACE(d.name);
            error.clear();
            EXPECT_FALSE(face.LoadState(d.chunk, error));
            EXPECT_NE(error.find("Invalid file contents."), std::string::npos) << error;
            EXPECT_TRUE(Saved(face) == state) << "the previous state stays";
        }
    });
    EXPECT_TRUE(zntest::SameBits(played.first, reference.first));
    EXPECT_TRUE(zntest::SameBits(played.second, reference.second)) << "the previous sound stays";
}

TEST_F(NDamagedStateTest, RefusedThroughTheVST3FaceWithThePreviousSoundKept)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    using namespace Steinberg;
    Bytes const& chunk = MovedMacrosChunk();
    std::vector<Damage> const damaged = DamagedChunks(chunk);
    // The product behind the face, with the chunk set as a host sets it.
    auto play = [&chunk](auto&& between) {
        auto* adapter = new NAudioPluginVST3Adapter(*NFaceProduct());
        auto* component = static_cast<Vst::IComponent*>(adapter);
        TwoRenders r;
        {
            NTestHostVST3 host;
            std::string error;
            EXPECT_TRUE(host.AttachComponent(component, error)) << error;
            vst3test::Bytes good;
            good.data = chunk;
            EXPECT_EQ(component->setState(&good), kResultOk);
            r = RenderAround(host, [&] { between(*component); });
        }
        adapter->release();
        return r;
    };
    TwoRenders const reference = play([](Vst::IComponent&) {});
    TwoRenders const played = play([&](Vst::IComponent& component) {
        for (Damage const& d : damaged)
        {
            SCOPED_TRACE(d.name);
            vst3test::Bytes stream;
            stream.data = d.chunk;
            // The face's answer for a state the plug-in refused.
            EXPECT_EQ(component.setState(&stream), kInternalError);
        }
    });
    EXPECT_TRUE(zntest::SameBits(played.first, reference.first));
    EXPECT_TRUE(zntest::SameBits(played.second, reference.second)) << "the previous sound stays";
}

// zn-host reports the refusal on stderr and exits 1, as for any refused state.
TEST_F(NDamagedStateTest, ZnHostExitsWithTheRefusal)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    std::string const tool = zntest::BuildPath("tools/zn-host");
    tooltest::TempFolder folder("zn_damaged_state");
    tooltest::RunTool({"sox", "-R", "-n", "-r", "48000", "-c", "2", "-b", "32", "-e", "floating-point",
                       folder.File("in.wav"), "synth", "0.05", "noise"});
    std::vector<Damage> const damaged = DamagedChunks(MovedMacrosChunk());
    ASSERT_FALSE(damaged.empty());
    // A flip in the middle of the first block and an empty block.
    for (Damage const* d : {&damaged[damaged.size() / 4], &damaged[damaged.size() - 2]})
    {
        SCOPED_TRACE(d->name);
        tooltest::WriteFile(folder.File("state.bin"), d->chunk);
        tooltest::ToolResult const run = tooltest::CaptureTool(
            {tool, "render", folder.File("in.wav"), folder.File("out.wav"), "--state-in", folder.File("state.bin")});
        ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
        EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
        EXPECT_NE(run.output.find("Invalid file contents."), std::string::npos) << run.output;
    }
}
