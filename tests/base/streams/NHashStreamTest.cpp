// MD5 against md5sum, hash stream base behaviour.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/streams/NHashStream.h"
#include "base/streams/NMemoryStream.h"
#include "tests/base/streams/StreamTestSupport.h"

using namespace streamtest;

namespace
{
// Runs an MD5 stream, and the block buffering of the hash base class, on known bytes and compares
// the results. Message bytes go in through Write in pieces of a chosen size, Finalize ends the
// message, and the digest is then fetched with WriteHash or GetHash and compared as lowercase hex.
// Expected digests come from a fixed table or from the md5sum command run on the same bytes. Two
// small hash classes replace the real algorithm where block calls have to be counted or the block
// length is left unset.
std::string Hex(unsigned char const* bytes, int n)
{
    std::string s;
    char two[3];
    for (int i = 0; i < n; ++i)
    {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        s += two;
    }
    return s;
}

// The digest must not depend on chunk, which is the largest piece passed to Write. A chunk of 0
// would keep the loop from advancing; empty data skips the loop, so Finalize alone yields the
// digest.
std::string Md5(Bytes const& data, size_t chunk)
{
    NMD5Stream md5;
    for (size_t at = 0; at < data.size(); at += chunk)
        md5.Write(data.data() + at, (long long)std::min(chunk, data.size() - at));
    md5.Finalize();
    NMemoryStream out;
    md5.WriteHash(out);
    EXPECT_EQ(out.GetSize(), 16);
    return Hex(out.GetData(), int(out.GetSize()));
}

// A hash that uses the base's block buffering: sums each 4-byte block.
class BlockSumHash : public NHashStream
{
public:
    // Must agree with HashBuffer below, which reads b[0] to b[3] of the block it is given.
    BlockSumHash() { SetBlockLength(4); }
    void WriteHash(NStream& target) override { target.Write(&sum, sizeof sum); }
    int GetHashSize() const override { return 4; }
    void HashBuffer(void* block) override
    {
        auto* b = static_cast<unsigned char*>(block);
        ++blocks;
        sum += b[0] + b[1] + b[2] + b[3];
    }
    unsigned sum = 0;
    int blocks = 0;
};

// Sets no block length, so the first Write has to raise.
class UnsetHash : public NHashStream
{
public:
    void WriteHash(NStream&) override {}
    int GetHashSize() const override { return 0; }
};
} // namespace

TEST(NMD5StreamTest, KnownAnswers)
{
    struct Case
    {
        char const* message;
        char const* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto const& c : cases)
    {
        const std::string m = c.message;
        EXPECT_EQ(Md5(Bytes(m.begin(), m.end()), 1 << 20), c.digest) << '"' << m << '"';
    }
}

TEST(NMD5StreamTest, PaddingBoundariesMatchMd5sum)
{
    TempFolder folder;
    // MD5 appends one marker byte and an 8-byte length and fills up to a multiple of 64. 55 bytes
    // just fit one block (55 + 1 + 8 = 64), 56 need a second, and 119 and 120 are the same edge
    // one block later.
    for (size_t length : {55, 56, 63, 64, 65, 119, 120, 128, 1000, 100000})
    {
        const Bytes data = MakeBytes(length, uint32_t(length));
        WriteFile(folder.File("in.bin"), data);
        RunTool({"md5sum"}, folder.File("in.bin"), folder.File("sum.txt"));
        const Bytes sum = ReadFile(folder.File("sum.txt"));
        ASSERT_GE(sum.size(), 32u);
        const std::string expected(sum.begin(), sum.begin() + 32);
        EXPECT_EQ(Md5(data, 1 << 20), expected) << length << " bytes in one chunk";
        EXPECT_EQ(Md5(data, 1), expected) << length << " bytes one by one";
        EXPECT_EQ(Md5(data, 63), expected) << length << " bytes in chunks of 63";
    }
}

TEST(NMD5StreamTest, ResetStartsOverAndCopyToFeedsIt)
{
    NMD5Stream md5;
    EXPECT_EQ(md5.GetHashSize(), 16);
    md5.Write("garbage", 7);
    // Has to drop the seven bytes hashed so far, or the digest of "abc" would not come out.
    md5.Reset();
    NMemoryStream source;
    source.Write("abc", 3);
    source.Seek(0, NStream::FromBeginning);
    EXPECT_EQ(source.CopyTo(md5, 100), 3);
    md5.Finalize();
    unsigned char digest[16];
    md5.GetHash(digest);
    EXPECT_EQ(Hex(digest, 16), "900150983cd24fb0d6963f7d28e17f72");
    char byte;
    ExpectError([&] { md5.Read(&byte, 1); }, "Service \"read from stream\" is not implemented.", 1);
    ExpectError([&] { md5.Seek(0, NStream::FromBeginning); },
                "Service \"get stream position\" is not implemented.", 1);
}

TEST(NHashStreamTest, BaseBuffersBlocksAndPadsTheLast)
{
    BlockSumHash h;
    h.Write("\x01\x02\x03", 3);
    EXPECT_EQ(h.blocks, 0);
    // Three bytes were pending, so 1 to 4 and 5 to 8 make two blocks and the 9 stays behind.
    h.Write("\x04\x05\x06\x07\x08\x09", 6);
    EXPECT_EQ(h.blocks, 2);
    h.Finalize();  // one pending byte, padded with zeros
    EXPECT_EQ(h.blocks, 3);
    // 1 + 2 + ... + 9 = 45, so the padding must add nothing.
    EXPECT_EQ(h.sum, 45u);
    h.Finalize();  // nothing pending: nothing hashed
    EXPECT_EQ(h.blocks, 3);

    UnsetHash unset;
    ExpectError([&] { unset.Write("x", 1); }, "Cryptographic hash stream has not been initialized.", 0);
}
