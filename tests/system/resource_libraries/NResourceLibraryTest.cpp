/*
 * These tests build resource libraries in memory, load them back and compare items, bytes and
 * error texts. Test data comes from two directions: Build fills a library through its XML
 * definition tree and one data block, while Blob assembles the stored form by hand so that a test
 * can put wrong values in it. LoadBlob then picks the reader, and the parameterized tests run once
 * with each. Nearly all results are checked through ReadAll, so a test compares unpacked contents
 * whether or not the item was stored compressed. Sample is the common set of resources, and
 * several tests rely on its order and count.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using tooltest::Utf8;

// Reads from the stream's current position, not from its start, and ends at the first Read that
// returns zero or less. The chunk is smaller than the larger samples, so those cross several Read
// calls; only the n bytes delivered are appended.
std::string ReadAll(NStream& stream)
{
    std::string all;
    char chunk[1000];
    for (long long n; (n = stream.Read(chunk, sizeof(chunk))) > 0;)
        all.append(chunk, size_t(n));
    return all;
}

// Copies the whole stream whatever its position. The explicit size keeps zero bytes inside the
// data.
std::string Bytes(NMemoryStream const& stream)
{
    return std::string(reinterpret_cast<char const*>(stream.GetData()), size_t(stream.GetSize()));
}

struct Resource
{
    std::string id;
    // Holds the unpacked contents even when compressed is set; only Build's data block has the
    // packed form.
    std::string bytes;
    bool compressed;
};

// Deterministic bytes that compress a little (a repeating pattern with noise).
std::string Pattern(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
    {
        // Unsigned arithmetic wraps by definition, so a seed gives the same bytes on each
        // platform. Tests call Sample() again to get the expected contents and depend on that.
        seed = seed * 1103515245u + 12345u;
        bytes[i] = char((i % 7 == 0) ? (seed >> 24) : ('a' + i % 13));
    }
    return bytes;
}

// The library as a writer would make it: a definition item per resource and
// one data block, stored compressed where asked.
void Build(NResourceLibrary& library, std::vector<Resource> const& resources)
{
    NXmlItem* const root = library.GetSubItem(NResourceLibrary::RootName);
    NMemoryStream data;
    for (Resource const& r : resources)
    {
        // Items lie back to back, so the write position is the next item's offset. With Sample,
        // "empty" gets offset 0 and size 0, "text.txt" offset 0 and size 15, and "big.bin" starts
        // at 15.
        const long long offset = data.GetPosition();
        if (r.compressed)
        {
            NZLibStream zlib;
            zlib.Reset(&data, 1, 100);
            zlib.Write(r.bytes.data(), (long long)r.bytes.size());
            // Must come before the size is taken from data.GetPosition() below: compressed output
            // still pending in zlib would otherwise be missing from the item's size.
            zlib.Finalize();
        }
        else
            data.Write(r.bytes.data(), (long long)r.bytes.size());
        auto* item = new NXmlItem;
        item->name = "resource";
        // The tree is linked by hand in both directions, parent here and children in the next
        // step.
        item->parent = root;
        root->children.Append(item);
        item->SetAttribute(NStringAndHashT<24>("id"), NVariant(NStringT<60>(const_cast<char*>(r.id.c_str()))));
        item->SetAttribute(NStringAndHashT<24>("offset"), NVariant(int32_t(offset)));
        // This is the stored size, so for a compressed item it counts packed bytes. Offset and
        // size are narrowed to 32 bits, which limits the data block to less than 2 GB.
        item->SetAttribute(NStringAndHashT<24>("size"), NVariant(int32_t(data.GetPosition() - offset)));
        if (r.compressed)
            item->SetAttribute(NStringAndHashT<24>("compressed"), NVariant(int32_t(1)));
    }
    // The local stream ends with this function while the tests read the items later, so the
    // library must not depend on this buffer after the call.
    library.SetData(data.GetData(), data.GetSize());
}

// The order matters: tests use index 2 for "big.bin" and compare loaded items by position. The set
// covers an empty item, a non-ASCII id, and compressed items both large and one byte long.
std::vector<Resource> Sample()
{
    return {{"empty", "", false},
            {"text.txt", "Hello, library!", false},
            {"big.bin", Pattern(200000, 7), true},
            {"Grüße.xml", Pattern(3000, 9), false},
            {"small.z", "z", true}};
}

// A blob written by hand: header, text XML definition, data.
std::string Blob(int32_t first, int32_t definitionSize, int32_t dataSize, std::string const& definition,
                 std::string const& data)
{
    std::string blob(12, '\0');
    std::memcpy(&blob[0], &first, 4);
    std::memcpy(&blob[4], &definitionSize, 4);
    std::memcpy(&blob[8], &dataSize, 4);
    return blob + definition + data;
}

// The consistent form: both sizes are taken from the strings, so a failure must come from the
// definition's contents.
std::string Blob(std::string const& definition, std::string const& data)
{
    return Blob(0, int32_t(definition.size()), int32_t(data.size()), definition, data);
}

std::string Definition(std::string const& items)
{
    return "<lib><resources>" + items + "</resources></lib>";
}

// Loads through the copying and through the in-place reader.
enum class Reader { kStream, kMemory };

// With kMemory the library goes on pointing into blob after this returns, so the caller must keep
// blob alive and unchanged while items are read.
void LoadBlob(NResourceLibrary& library, std::string& blob, Reader reader)
{
    NMemoryStream source;
    source.Attach(blob.data(), (long long)blob.size());
    // The cast selects the NStream overload; without it the static type NMemoryStream would pick
    // the in-place one in both branches.
    if (reader == Reader::kStream)
        library.Load(static_cast<NStream&>(source));
    else
        library.Load(source);
}

class NResourceLibraryReaders : public ::testing::TestWithParam<Reader>
{
};

TEST_P(NResourceLibraryReaders, SavedLibraryLoadsBackWithSameItemsAndBytes)
{
    NResourceLibrary original;
    Build(original, Sample());
    NMemoryStream saved;
    original.Save(saved);
    std::string blob = Bytes(saved);
    // Starts at -1 so that the check for 0 can pass only if the copy really delivered zero bytes.
    int32_t first = -1;
    std::memcpy(&first, blob.data(), 4);
    EXPECT_EQ(first, 0);

    NResourceLibrary loaded;
    LoadBlob(loaded, blob, GetParam());
    ASSERT_EQ(loaded.GetItemCount(), original.GetItemCount());
    for (int i = 0; i < loaded.GetItemCount(); ++i)
    {
        NResourceLibrary::Item& a = original.GetItem(i);
        NResourceLibrary::Item& b = loaded.GetItem(i);
        EXPECT_EQ(Utf8(a.GetIdentifier()), Utf8(b.GetIdentifier()));
        EXPECT_EQ(a.GetStoredSize(), b.GetStoredSize());
        EXPECT_EQ(a.IsCompressed(), b.IsCompressed());
        // The two libraries hold their data at different addresses, so only the distance from each
        // one's data start can be compared.
        EXPECT_EQ(a.bytes.GetData() - original.GetData().data, b.bytes.GetData() - loaded.GetData().data)
            << "offset of " << Utf8(a.GetIdentifier());
        EXPECT_EQ(ReadAll(b.GetStream()), Sample()[size_t(i)].bytes) << Utf8(a.GetIdentifier());
    }
}

TEST_P(NResourceLibraryReaders, CorruptBlobsFailWithAClearError)
{
    struct Case
    {
        char const* name;
        std::string blob;
        char const* message;
        int code;
    };
    const std::string one = Definition(R"(<resource id="a" offset="0" size="3"/>)");
    // Each case breaks one thing. In the overflow case 2 + 2147483647 wraps to a negative number
    // in 32 bits, which a plain "end <= 3" test would accept. "Item past the data" is one byte
    // over: 1 + 3 = 4 against 3 bytes. The 11-byte blob is one short of the header and is the only
    // case with code 256.
    const std::vector<Case> cases = {
        {"shorter than the header", std::string(11, '\0'), "Could not read the required data from stream.", 256},
        {"negative definition size", Blob(0, -1, 3, one, "abc"), "Resource library file is corrupt.", 0},
        {"negative data size", Blob(0, int32_t(one.size()), -5, one, "abc"), "Resource library file is corrupt.", 0},
        {"definition beyond the blob", Blob(0, 1 << 30, 3, one, "abc"), "Resource library file is corrupt.", 0},
        {"data beyond the blob", Blob(0, int32_t(one.size()), 0x7fffffff, one, "abc"),
         "Resource library file is corrupt.", 0},
        {"item past the data", Blob(Definition(R"(<resource id="a" offset="1" size="3"/>)"), "abc"),
         "Resource library file is corrupt.", 0},
        {"negative offset", Blob(Definition(R"(<resource id="a" offset="-1" size="1"/>)"), "abc"),
         "Resource library file is corrupt.", 0},
        {"negative size", Blob(Definition(R"(<resource id="a" offset="0" size="-1"/>)"), "abc"),
         "Resource library file is corrupt.", 0},
        {"offset plus size overflows", Blob(Definition(R"(<resource id="a" offset="2" size="2147483647"/>)"), "abc"),
         "Resource library file is corrupt.", 0},
        {"missing id", Blob(Definition(R"(<resource offset="0" size="1"/>)"), "abc"),
         "Could not find required attribute (id).", 0},
        {"missing offset", Blob(Definition(R"(<resource id="a" size="1"/>)"), "abc"),
         "Could not find required attribute (offset).", 0},
        {"missing size", Blob(Definition(R"(<resource id="a" offset="0"/>)"), "abc"),
         "Could not find required attribute (size).", 0},
    };
    // Copies each case because LoadBlob needs a writable string and cases is const. A case that
    // raises nothing is recorded as a failure and the loop goes on.
    for (Case c : cases)
    {
        NResourceLibrary library;
        try
        {
            LoadBlob(library, c.blob, GetParam());
            ADD_FAILURE() << c.name << ": no error";
        }
        catch (NException const& e)
        {
            EXPECT_EQ(Utf8(e.message), c.message) << c.name;
            EXPECT_EQ(e.code, c.code) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Both, NResourceLibraryReaders, ::testing::Values(Reader::kStream, Reader::kMemory),
                         [](auto const& p) { return std::string(p.param == Reader::kStream ? "Stream" : "Memory"); });

TEST(NResourceLibrary, MemoryLoadReadsInPlaceAndStopsAtTheData)
{
    std::string blob = Blob(Definition(R"(<resource id="a" offset="1" size="2"/>)"), "xyz") + "trailing";
    NMemoryStream source;
    source.Attach(blob.data(), (long long)blob.size());
    NResourceLibrary library;
    library.Load(source);
    // Counted from the end: 3 bytes of data and 8 of "trailing". Here the blob has 12 + 72 + 3 + 8
    // = 95 bytes, so the data starts at 84, right after header and definition. The source must
    // stop there, not behind the data.
    const long long dataStart = (long long)blob.size() - 3 - 8;
    EXPECT_EQ(source.GetPosition(), dataStart);
    EXPECT_EQ(library.GetData().data, reinterpret_cast<uint8_t*>(blob.data()) + dataStart);
    EXPECT_NE(library.GetData().attached, 0);
    EXPECT_EQ(ReadAll(library.Get("a").GetStream()), "yz");
    // Clearing only forgets attached memory.
    library.Clear();
    EXPECT_EQ(blob.substr(size_t(dataStart), 3), "xyz");
    EXPECT_EQ(library.GetItemCount(), 0);
}

// The prefix match ignores case, so "resourceExtra" and "RESOURCE" count, while "res" is too
// short. Item indices count matches only.
TEST(NResourceLibrary, ItemsAreChildrenWhoseNamesBeginWithResource)
{
    std::string blob = Blob(Definition(R"(<resource id="one" offset="0" size="1"/>)"
                                       R"(<resourceExtra id="two" offset="1" size="1"/>)"
                                       R"(<res id="no" offset="0" size="1"/>)"
                                       R"(<RESOURCE id="three" offset="2" size="1"/>)"),
                            "abc");
    NResourceLibrary library;
    LoadBlob(library, blob, Reader::kStream);
    ASSERT_EQ(library.GetItemCount(), 3);
    EXPECT_EQ(Utf8(library.GetItem(1).GetIdentifier()), "two");
    EXPECT_FALSE(library.Exists("no"));

    // Loading into a library already in use replaces its items: the count drops from 3 to 0, and a
    // definition without a resources element is no error.
    std::string noResources = Blob("<lib><other/></lib>", "abc");
    LoadBlob(library, noResources, Reader::kMemory);
    EXPECT_EQ(library.GetItemCount(), 0);
}

TEST(NResourceLibrary, GetIgnoresCaseAndRewinds)
{
    NResourceLibrary library;
    Build(library, Sample());
    EXPECT_TRUE(library.Exists("TEXT.TXT"));
    NStream& first = library.Get("Text.Txt").GetStream();
    char two[2];
    // Moves the item's stream off its start, so the next read gives the full text only if
    // GetStream rewinds. "big.bin" repeats this for a compressed item, where decompression has to
    // start over.
    ASSERT_EQ(first.Read(two, 2), 2);
    EXPECT_EQ(ReadAll(library.Get("text.txt").GetStream()), "Hello, library!");
    EXPECT_EQ(ReadAll(library.Get("text.txt").GetStream()), "Hello, library!");
    EXPECT_EQ(ReadAll(library.Get("BIG.bin").GetStream()), Sample()[2].bytes);
    EXPECT_EQ(ReadAll(library.Get("BIG.bin").GetStream()), Sample()[2].bytes);

    try
    {
        library.Get("missing.png");
        FAIL() << "no error";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "Cannot find requested resource (missing.png).");
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_FALSE(library.Exists("missing.png"));
}

TEST(NResourceLibrary, CreatedStreamsReadOneCompressedItemIndependently)
{
    NResourceLibrary library;
    Build(library, Sample());
    NResourceLibrary::Item& item = library.Get("big.bin");
    // The caller owns created streams. Being declared after the library, they are also destroyed
    // before it.
    std::unique_ptr<NStream> a(item.CreateStream());
    std::unique_ptr<NStream> b(item.CreateStream());
    char chunk[100];
    ASSERT_EQ(a->Read(chunk, 100), 100);
    EXPECT_EQ(ReadAll(*b), Sample()[2].bytes);
    // Stream a must continue at byte 100 although b has meanwhile read the same item to its end.
    EXPECT_EQ(std::string(chunk, 100) + ReadAll(*a), Sample()[2].bytes);
}

TEST(NResourceLibrary, MemoryStreamOnlyForStoredItems)
{
    NResourceLibrary library;
    Build(library, Sample());
    NMemoryStream& stored = library.Get("text.txt").GetMemoryStream();
    EXPECT_EQ(stored.GetSize(), 15);
    EXPECT_EQ(ReadAll(stored), "Hello, library!");
    try
    {
        library.Get("big.bin").GetMemoryStream();
        FAIL() << "no error";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "Attempt to attach compressed resource using memory-stream.");
        EXPECT_EQ(e.code, 0);
    }
}

TEST(NResourceLibrary, CorruptCompressedResourceFailsWhileRead)
{
    const std::string definition = Definition(R"(<resource id="z" offset="0" size="6" compressed="1"/>)");
    std::string blob = Blob(definition, "\x78\xDA" "junk");
    NResourceLibrary library;
    // Stands outside EXPECT_THROW, so loading must succeed: the item's range, 0 + 6, fits the 6
    // data bytes. The error is expected only when the item is fetched and read.
    LoadBlob(library, blob, Reader::kMemory);
    EXPECT_THROW(ReadAll(library.Get("z").GetStream()), NException);
}

TEST(NResourceLibrary, LoadsFromAFile)
{
    NResourceLibrary original;
    Build(original, Sample());
    NMemoryStream saved;
    original.Save(saved);
    tooltest::TempFolder const folder("zn_rlib_small");
    const std::string path = folder.File("library.nrf");
    tooltest::WriteFile(path, saved.GetData(), size_t(saved.GetSize()));
    NResourceLibrary loaded;
    loaded.Load(NStringT<60>(const_cast<char*>(path.c_str())));
    // Removed before any item is read, so the library cannot open the path again to get at its
    // data.
    std::filesystem::remove(path);
    ASSERT_EQ(loaded.GetItemCount(), 5);
    EXPECT_EQ(ReadAll(loaded.Get("small.z").GetStream()), "z");
    EXPECT_EQ(Utf8(NResourceLibrary::FileExt), "nrf");
    EXPECT_EQ(Utf8(NResourceLibrary::StyleFileExt), "nstyle");
}
} // namespace
