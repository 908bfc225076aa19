/*
 * Exercises an alpha mask as a container: loading it from bytes, colouring it through its cached
 * bitmap, rotating it, adding one mask to another and refusing impossible sizes. The loading tests
 * assemble streams by hand, packed with zlib where needed, and damage them in one respect at a
 * time. The colouring tests use a 3 x 2 mask with six known values, so that each expected alpha
 * can be worked out from the coverage and the colour's own alpha.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <zlib.h>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using Bytes = std::vector<unsigned char>;

// Lowest byte first: 0xDEADBEEF goes out as EF BE AD DE.
void PutWord(Bytes& bytes, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(word >> (8 * i)));
}

// The header is 20 bytes, the magic and four words, so a whole 3 x 2 stream has 26. The coverage
// is not measured against w and h, which lets a case promise more than it delivers. The magic must
// have at least four characters.
Bytes MaskStream(int32_t w, int32_t h, Bytes const& coverage, char const* magic = "MASK")
{
    Bytes bytes(magic, magic + 4);
    PutWord(bytes, uint32_t(w));
    PutWord(bytes, uint32_t(h));
    PutWord(bytes, 0xDEADBEEF);
    PutWord(bytes, 7);
    bytes.insert(bytes.end(), coverage.begin(), coverage.end());
    return bytes;
}

Bytes Compress(Bytes const& plain)
{
    // compressBound gives an upper limit for the buffer; compress2 then replaces size with the
    // length really used, and the rest is cut off.
    uLongf size = compressBound(uLong(plain.size()));
    Bytes packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, plain.data(), uLong(plain.size()), 9), Z_OK);
    packed.resize(size);
    return packed;
}

// An empty result means the load succeeded. Exceptions of other types, std::bad_alloc among them,
// are not caught and fail the test.
std::string LoadError(NAlphaMask& mask, Bytes const& bytes, char compressed)
{
    try
    {
        mask.Load(bytes.data(), int(bytes.size()), compressed);
    }
    catch (NException const& e)
    {
        return Utf8(e.message);
    }
    return std::string();
}
} // namespace

TEST(NAlphaMask, LoadsPlainAndCompressedStreams)
{
    Bytes const coverage = {0, 1, 2, 3, 250, 251};
    Bytes const plain = MaskStream(3, 2, coverage);
    struct Case
    {
        char const* name;
        Bytes bytes;
        // The flag permits compression but does not demand it: the last case sets it on a plain
        // stream and must load just the same.
        char compressed;
    } const cases[] = {
        {"plain", plain, 0},
        {"compressed", Compress(plain), 1},
        {"flagged compressed, stored plain", plain, 1},
    };
    for (Case const& c : cases)
    {
        NAlphaMask mask;
        mask.Load(c.bytes.data(), int(c.bytes.size()), c.compressed);
        ASSERT_EQ(mask.GetWidth(), 3) << c.name;
        ASSERT_EQ(mask.GetHeight(), 2) << c.name;
        // The clip's right edge is inclusive, so a width of 3 gives 2.
        EXPECT_EQ(mask.GetClipRect().right, 2) << c.name;
        EXPECT_EQ(Bytes(mask.GetCoverage(), mask.GetCoverage() + 6), coverage) << c.name;
    }
}

TEST(NAlphaMask, DamagedStreamsAreRefusedAndTheMaskKeepsWhatItHeld)
{
    // 65536 x 65536 is 2^32, which would wrap to 0 in 32 bits, and 46341 squared is 2147488281,
    // just above the largest signed value 2147483647. 40000 x 40000 is 1.6 billion and fits, so
    // that stream passes the count check and fails for want of data instead.
    struct Case
    {
        char const* name;
        Bytes bytes;
        char const* message;
    } const cases[] = {
        {"wrong magic", MaskStream(1, 1, {5}, "MASX"), "Alphamask stream content is invalid."},
        {"negative width", MaskStream(-1, 4, {}), "Alphamask stream content is invalid."},
        {"negative height", MaskStream(4, -7, {}), "Alphamask stream content is invalid."},
        {"count beyond 32 bits", MaskStream(65536, 65536, {}), "Alphamask stream content is invalid."},
        {"count just beyond", MaskStream(46341, 46341, {}), "Alphamask stream content is invalid."},
        {"short header", Bytes{'M', 'A', 'S', 'K', 3, 0}, "Could not read the required data from stream."},
        {"short coverage", MaskStream(3, 2, {1, 2, 3}), "Could not read the required data from stream."},
        {"huge promise, nothing after", MaskStream(40000, 40000, {}),
         "Could not read the required data from stream."},
    };
    for (Case const& c : cases)
    {
        NAlphaMask mask;
        // A size none of the streams has and a fill of 77 show whether a refused load touched the
        // mask.
        mask.Create(NVector2DT<int>(2, 1));
        mask.Fill(77);
        EXPECT_EQ(LoadError(mask, c.bytes, 0), c.message) << c.name;
        EXPECT_EQ(mask.GetWidth(), 2) << c.name;
        EXPECT_EQ(mask.GetHeight(), 1) << c.name;
        EXPECT_EQ(mask.At(1, 0), 77) << c.name;
    }
    NAlphaMask mask;
    EXPECT_EQ(LoadError(mask, Bytes{}, 0), "Could not read the required data from stream.");
}

TEST(NAlphaMask, ColourCacheRotationsAndAdding)
{
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(3, 2));
    uint8_t const values[6] = {255, 128, 0, 1, 2, 3};
    std::memcpy(mask.GetCoverage(), values, 6);

    NBitmap* const coloured = mask.GetBitmap(NColor(10, 20, 30, 255));
    // The same colour again must return the very same cached bitmap.
    EXPECT_EQ(mask.GetBitmap(NColor(10, 20, 30, 255)), coloured);
    EXPECT_TRUE(coloured->Pixel(0, 0) == NColor(10, 20, 30, 255));
    EXPECT_EQ(coloured->Pixel(1, 0).a, 128);
    // Asking for another colour recolours the cache that coloured points to, so the checks on it
    // come first. The alpha is (32640 + 255) >> 8 = 128.
    EXPECT_EQ(mask.GetBitmap(NColor(10, 20, 30, 128))->Pixel(0, 0).a, (128 * 255 + 255) >> 8);

    NAlphaMask left, right;
    // Pixel (x, y) of the 3 x 2 mask goes to (y, 2 - x) when turned left and to (1 - y, x) when
    // turned right.
    mask.GetRotatedL(left);
    mask.GetRotatedR(right);
    ASSERT_EQ(left.GetWidth(), 2);
    ASSERT_EQ(left.GetHeight(), 3);
    // Counter-clockwise: the top row becomes the left column, read upwards.
    EXPECT_EQ(left.At(0, 2), 255);
    EXPECT_EQ(left.At(0, 0), 0);
    EXPECT_EQ(left.At(1, 2), 1);
    // Clockwise: the top row becomes the right column, read downwards.
    EXPECT_EQ(right.At(1, 0), 255);
    EXPECT_EQ(right.At(1, 2), 0);
    EXPECT_EQ(right.At(0, 0), 1);

    NAlphaMask sum;
    sum.Create(NVector2DT<int>(3, 2));
    sum.Fill(200);
    // The rectangle's corners are inclusive and cover all 3 x 2 pixels. At (1, 1) the coverage 2
    // is added whole: 200 + 2 = 202.
    sum.AlphaMask(NRectT<int>(0, 0, 2, 1), mask, NVector2DT<int>(0, 0), NAlphaOp::Add{255}, 0);
    EXPECT_EQ(sum.At(0, 0), 255); // never above 255
    EXPECT_EQ(sum.At(2, 0), 200);
    EXPECT_EQ(sum.At(1, 1), 202);
    sum.Fill(0);
    // The last argument inverts the source: coverage 255 adds nothing, and coverage 0 counts as
    // 255, weighted by 127 + 1, which gives 32640 >> 8 = 127.
    sum.AlphaMask(NRectT<int>(0, 0, 2, 1), mask, NVector2DT<int>(0, 0), NAlphaOp::Add{127}, 1);
    EXPECT_EQ(sum.At(0, 0), 0);
    EXPECT_EQ(sum.At(2, 0), (128 * 255) >> 8);
}

// Painting a mask scaled goes through its colour cache; a change of colour colours the cache
// again where it stands (marking it changed for its texture) instead of making a new one.
TEST(NAlphaMask, AnotherColourRecoloursTheCacheWithoutAllocating)
{
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(3, 2));
    uint8_t const values[6] = {255, 128, 0, 1, 2, 3};
    std::memcpy(mask.GetCoverage(), values, 6);
    NBitmap* const first = mask.GetBitmap(NColor(10, 20, 30, 255));
    ASSERT_NE(first, nullptr);
    // Cleared so that the changed mark checked below can come only from the second colouring.
    first->ClearChanged();

    NBitmap* second = nullptr;
    {
        // Counts allocations in this block alone, around the single call under test.
        zntest::AllocationScope scope;
        second = mask.GetBitmap(NColor(200, 100, 50, 128));
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->IsChanged());
    for (int i = 0; i < 6; ++i)
    {
        NColor const p = second->Pixel(i % 3, i / 3);
        EXPECT_TRUE(p.r == 200 && p.g == 100 && p.b == 50) << i;
        // Colour alpha 128 scales the coverage by 129 / 256, rounded down: 255 gives 128, 128
        // gives 64, 3 gives 1 and 1 gives 0.
        EXPECT_EQ(p.a, (128 * values[i] + values[i]) >> 8) << i;
    }

}

TEST(NAlphaMask, CreationChecksTheCountFirst)
{
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(2, 2));
    // A negative side, or a count that would wrap to 0 in 32 bits, must be refused before any
    // memory is asked for.
    EXPECT_THROW(mask.Create(NVector2DT<int>(-1, 3)), std::bad_alloc);
    EXPECT_THROW(mask.Create(NVector2DT<int>(65536, 65536)), std::bad_alloc);
    // A zero side is allowed: the mask then has no buffer, so its coverage pointer is null and its
    // clip is empty.
    mask.Create(NVector2DT<int>(0, 5));
    EXPECT_EQ(mask.GetCoverage(), nullptr);
    EXPECT_TRUE(mask.GetClipRect().IsEmpty());
}
