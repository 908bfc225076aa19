#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "system/resource_libraries/NLargeResourceLibrary.h"
#include "system/resource_libraries/NLargeResourceLibraryLoader.h"
#include "base/streams/NFileStream.h"
#include "base/streams/NMemoryStream.h"
#include "tests/support/NToolTestSupport.h"

namespace fs = std::filesystem;

namespace
{
using tooltest::Utf8;

NStringT<60> Wide(std::string const& text)
{
    return NStringT<60>(const_cast<char*>(text.c_str()));
}

std::string ReadAll(NStream& stream)
{
    std::string all;
    char chunk[4096];
    for (long long n; (n = stream.Read(chunk, sizeof(chunk))) > 0;)
        all.append(chunk, size_t(n));
    return all;
}

std::string Pattern(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = char((i % 5 == 0) ? (seed >> 24) : ('A' + (i / 3) % 17));
    }
    return bytes;
}

std::string Expect(NException const& e)
{
    return Utf8(e.message);
}

// A temporary compile folder with files of mixed sizes (0 bytes to 300 kB).
class Folder
{
public:
    explicit Folder(int fileCount) : root(temp.path)
    {
        fs::create_directories(root / "sub");
        for (int i = 0; i < fileCount; ++i)
        {
            const size_t size = i == 0 ? 0 : (i % 10 == 0 ? 300000 + size_t(i) : size_t(i * i * 7 % 20000));
            const std::string name = (i % 3 == 0 ? "sub/" : "") + std::string("file") + std::to_string(i) + ".bin";
            files.emplace_back(name, Pattern(size, uint32_t(i + 1)));
            tooltest::WriteText((root / name).string(), files.back().second);
        }
    }

    // Root > "resources" > one "file" item per file (with "id" for the mapper).
    void Define(NXmlItem& definition) const
    {
        NXmlItem* const resources = definition.GetSubItem("resources");
        for (auto const& [name, bytes] : files)
        {
            auto* item = new NXmlItem;
            item->name = "resourcefile";
            item->parent = resources;
            resources->children.Append(item);
            item->SetAttribute(NStringAndHashT<24>("id"), NVariant(Wide(name)));
            item->SetAttribute(NStringAndHashT<24>("path"), NVariant(Wide(name)));
        }
    }

    NStringT<60> Path() const { return Wide(root.string()); }

    tooltest::TempFolder const temp{"zn_rlib_large"};
    fs::path root;
    std::vector<std::pair<std::string, std::string>> files;
};

// "resourcefile" items are resources for the mapper and files for this resolver.
class ResourceFileResolver : public NLargeResourceLibrary::NItemResolver
{
public:
    NStream* IsFile(NStringT<60> const& folder, NXmlItem& item) override
    {
        if (!NXmlItem::NamesMatch(item.name, "resourcefile"))
            return nullptr;
        return new NFileStream(NStringT<60>(folder) << "/" << item.GetExistingAttribute("path").GetString(),
                               NSet<unsigned char>(NFileStream::ModeRead));
    }
};

std::string Compile(Folder const& folder, NXmlItem& definition, int flags)
{
    folder.Define(definition);
    NMemoryStream out;
    ResourceFileResolver resolver;
    NLargeResourceLibrary::Compile(folder.Path(), definition, out, resolver, flags);
    return std::string(reinterpret_cast<char const*>(out.GetData()), size_t(out.GetSize()));
}

void LoadFromMemory(NLargeResourceLibrary& library, NMemoryStream& source, std::string& bytes)
{
    source.Attach(bytes.data(), (long long)bytes.size());
    library.Load(source);
}

struct FlagCase
{
    char const* name;
    int flags;
};

class NLargeResourceLibraryFlags : public ::testing::TestWithParam<FlagCase>
{
};

// Every file reads back byte for byte through GetFile and through the mapper,
// from a memory stream and from a mapped file.
TEST_P(NLargeResourceLibraryFlags, CompiledFilesReadBackByteForByte)
{
    Folder folder(40);
    NXmlItem definition;
    std::string library = Compile(folder, definition, GetParam().flags);

    int32_t tailFlags = 0;
    std::memcpy(&tailFlags, library.data() + library.size() - 4, 4);
    EXPECT_EQ(tailFlags, GetParam().flags);

    const fs::path file = folder.root / "library.bin";
    tooltest::WriteText(file.string(), library);

    for (bool mapped : {false, true})
    {
        SCOPED_TRACE(mapped ? "mapped" : "stream");
        NLargeResourceLibrary loaded;
        NMemoryStream source;
        if (mapped)
            loaded.Load(Wide(file.string()));
        else
            LoadFromMemory(loaded, source, library);
        EXPECT_EQ(loaded.IsMapped(), mapped);
        EXPECT_EQ(loaded.GetFlags(), GetParam().flags);

        NLargeResourceLibrary::NResourceMapper mapper;
        mapper.Open(loaded);
        NXmlItem* const resources = loaded.GetExistingSubItem("resources");
        ASSERT_NE(resources, nullptr);
        size_t index = 0;
        for (NXmlItem* item = resources->children.first; item != nullptr; item = item->next, ++index)
        {
            auto const& [name, bytes] = folder.files[index];
            std::unique_ptr<NLargeResourceLibraryLoader> loader(loaded.GetFile(*item));
            ASSERT_EQ(ReadAll(loader->GetWindow()), bytes) << name;
            EXPECT_TRUE(loader->GetWindow().Eof()) << name;
            EXPECT_EQ(ReadAll(mapper.Get(Wide(name))), bytes) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NLargeResourceLibraryFlags,
                         ::testing::Values(FlagCase{"Stored", 0}, FlagCase{"StoredPlainDefinition", 2},
                                           FlagCase{"ZLib", 3}, FlagCase{"BZip2", 7}, FlagCase{"ZLibFilesOnly", 1},
                                           FlagCase{"ZLibScrambled", 3 | 16}, FlagCase{"ZLibInOrder", 3 | 8},
                                           FlagCase{"BZip2InOrder", 7 | 8}, FlagCase{"BZip2IgnoresScramble", 7 | 16},
                                           FlagCase{"ScrambledInOrder", 1 | 8 | 16}),
                         [](auto const& p) { return std::string(p.param.name); });

// A reader's bzip2 decoder takes memory for the block size a stream names, not
// for the bytes in it: every file names the smallest block (100,000 bytes),
// whatever its size (0 to 300,030 bytes here, several blocks for the largest),
// on the pool and in order alike.
TEST(NLargeResourceLibrary, BZip2FilesNameTheSmallestBlock)
{
    for (int flags : {7, 7 | 8})
    {
        SCOPED_TRACE(flags);
        Folder folder(40);
        NXmlItem definition;
        const std::string library = Compile(folder, definition, flags);
        NXmlItem* const resources = definition.GetExistingSubItem("resources");
        ASSERT_NE(resources, nullptr);
        size_t index = 0;
        for (NXmlItem* item = resources->children.first; item != nullptr; item = item->next, ++index)
        {
            const auto start = size_t(
                item->GetExistingAttribute(NStringAndHashT<24>(NLargeResourceLibrary::AttributeFileStart)).GetInt64());
            ASSERT_LT(start + 4, library.size());
            EXPECT_EQ(library.substr(start, 4), "BZh1") << folder.files[index].first;
        }
        EXPECT_GT(folder.files[10].second.size(), 300000u);
    }
}

TEST(NLargeResourceLibrary, ManyFilesOnThePoolAreEachWrittenOnceAndWhole)
{
    Folder folder(130);
    NXmlItem definition;
    std::string library = Compile(folder, definition, 3);

    // Every item has its place; the places do not overlap and lie before the definition.
    std::vector<std::pair<int64_t, std::string>> starts;
    for (NXmlItem* item = definition.GetExistingSubItem("resources")->children.first; item != nullptr;
         item = item->next)
    {
        ASSERT_TRUE(item->HasAttribute("filestart")) << Utf8(item->GetAttribute("id", ""));
        starts.emplace_back(item->GetExistingAttribute("filestart").GetInt64(), Utf8(item->GetAttribute("id", "")));
        ASSERT_TRUE(item->HasAttribute("filesize"));
    }
    ASSERT_EQ(starts.size(), 130u);
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts.front().first, 0);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_LT(starts[i - 1].first, starts[i].first) << starts[i].second << " shares a place";

    NLargeResourceLibrary loaded;
    NMemoryStream source;
    LoadFromMemory(loaded, source, library);
    NLargeResourceLibrary::NResourceMapper mapper;
    mapper.Open(loaded);
    for (auto const& [name, bytes] : folder.files)
        ASSERT_EQ(ReadAll(mapper.Get(Wide(name))), bytes) << name;
}

TEST(NLargeResourceLibrary, CompilingFromAnOffsetCountsFromThatOffset)
{
    Folder folder(3);
    NXmlItem definition;
    folder.Define(definition);
    NMemoryStream out;
    out.Write("prefix", 6);
    ResourceFileResolver resolver;
    NLargeResourceLibrary::Compile(folder.Path(), definition, out, resolver, 8);
    EXPECT_EQ(definition.GetExistingSubItem("resources")->children.first->GetExistingAttribute("filestart").GetInt64(),
              0);
}

TEST(NLargeResourceLibrary, ScrambledFilesDifferFromPlainZLibAndNeedTheFlag)
{
    Folder folder(2);
    NXmlItem plainDefinition;
    NXmlItem scrambledDefinition;
    const std::string plain = Compile(folder, plainDefinition, 3 | 8);
    std::string scrambled = Compile(folder, scrambledDefinition, 3 | 8 | 16);
    // The first stored file is a zlib stream: plain starts with its header, scrambled does not.
    EXPECT_EQ((unsigned char)plain[0], 0x78);
    EXPECT_NE((unsigned char)scrambled[0], 0x78);

    scrambled[scrambled.size() - 4] = char(3);  // flag 16 cleared in the tail
    NLargeResourceLibrary library;
    NMemoryStream source;
    try
    {
        LoadFromMemory(library, source, scrambled);
        FAIL() << "no error";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Expect(e), "Source compressed stream has invalid content.");
    }
}

// Writes a tail by hand onto some bytes.
std::string WithTail(std::string body, int64_t definitionSize, int32_t flags)
{
    body.append(16, '\0');
    body.append(reinterpret_cast<char const*>(&definitionSize), 8);
    body.append(reinterpret_cast<char const*>(&flags), 4);
    return body;
}

TEST(NLargeResourceLibrary, DamagedLibrariesFailWithTheRightMessage)
{
    Folder folder(3);
    NXmlItem plainDefinition;
    const std::string plain = Compile(folder, plainDefinition, 1);
    int64_t d = 0;
    std::memcpy(&d, plain.data() + plain.size() - 12, 8);
    const size_t definitionAt = plain.size() - 28 - size_t(d);
    NXmlItem zDefinition;
    const std::string compressedDefinition = Compile(folder, zDefinition, 3);

    struct Case
    {
        char const* name;
        std::string bytes;
        char const* message;
        int code;
    };
    std::string flipped = plain;
    flipped[definitionAt + size_t(d) / 2] ^= 0x20;
    std::string flippedDigest = plain;
    flippedDigest[plain.size() - 28] ^= 1;
    std::string flippedCompressed = compressedDefinition;
    int64_t dz = 0;
    std::memcpy(&dz, compressedDefinition.data() + compressedDefinition.size() - 12, 8);
    flippedCompressed[compressedDefinition.size() - 28 - size_t(dz) + 1] ^= 0x55;

    const std::vector<Case> cases = {
        {"shorter than the tail", std::string(27, 'x'), "Could not read the required data from stream.", 256},
        {"definition size one past the limit", WithTail(std::string(100, 'x'), 2097153, 3),
         "Invalid large resource library format (incorrect definition size 2097153).", 0},
        {"negative definition size", WithTail(std::string(100, 'x'), -1, 3),
         "Invalid large resource library format (incorrect definition size -1).", 0},
        // The limit itself passes the size check and fails only on the bytes.
        {"definition size at the limit", WithTail(std::string(2097152 + 10, 'x'), 2097152, 0),
         "Resource library file is corrupt.", 0},
        {"definition size beyond the data", WithTail(std::string(100, 'x'), 101, 0),
         "Resource library file is corrupt.", 0},
        {"definition byte changed", flipped, "Resource library file is corrupt.", 0},
        {"digest byte changed", flippedDigest, "Resource library file is corrupt.", 0},
        {"compressed definition byte changed", flippedCompressed, "Source compressed stream has invalid content.", -1},
    };
    for (Case const& c : cases)
    {
        std::string bytes = c.bytes;
        NLargeResourceLibrary library;
        NMemoryStream source;
        try
        {
            LoadFromMemory(library, source, bytes);
            ADD_FAILURE() << c.name << ": no error";
        }
        catch (NException const& e)
        {
            EXPECT_EQ(Expect(e), c.message) << c.name;
            if (c.code >= 0)
            {
                EXPECT_EQ(e.code, c.code) << c.name;
            }
        }
    }
}

// Preset backups are user files: a definition that places a file outside the
// stored files must be refused, not read.
TEST(NLargeResourceLibrary, FilePlacesOutsideTheStoredFilesAreRefused)
{
    struct Case
    {
        char const* name;
        int64_t start;
        int64_t size;
        int flags;
    };
    const std::vector<Case> cases = {
        {"negative start", -1, 1, 0},
        {"negative size", 0, -1, 0},
        {"stored file runs into the definition", 0, 11, 0},
        {"start past the stored files", 11, 0, 0},
        {"start and size overflow", 5, INT64_MAX, 0},
        {"compressed start past the stored files", 11, 1, 1},
    };
    for (Case const& c : cases)
    {
        NXmlItem definition;
        auto* item = new NXmlItem;
        item->name = "file";
        item->parent = &definition;
        definition.children.Append(item);
        item->SetAttribute("filestart", NVariant(c.start));
        item->SetAttribute("filesize", NVariant(c.size));
        NMemoryStream out;
        out.Write("0123456789", 10);
        NLargeResourceLibrary::WriteTail(definition, out, c.flags);
        std::string bytes(reinterpret_cast<char const*>(out.GetData()), size_t(out.GetSize()));

        for (bool mapped : {false, true})
        {
            NLargeResourceLibrary library;
            NMemoryStream source;
            tooltest::TempFolder const temp("zn_rlib_places");
            const fs::path file = fs::path(temp.path) / "library.bin";
            if (mapped)
            {
                tooltest::WriteText(file.string(), bytes);
                library.Load(Wide(file.string()));
            }
            else
                LoadFromMemory(library, source, bytes);
            try
            {
                std::unique_ptr<NLargeResourceLibraryLoader> loader(library.GetFile(*library.children.first));
                ADD_FAILURE() << c.name << (mapped ? " (mapped)" : "") << ": no error";
            }
            catch (NException const& e)
            {
                EXPECT_EQ(Expect(e), "Resource library file is corrupt.") << c.name;
            }
        }
    }
}

TEST(NLargeResourceLibrary, FailedLoadKeepsTreeSourceAndFlags)
{
    Folder folder(2);
    NXmlItem definition;
    std::string good = Compile(folder, definition, 7);
    std::string bad = WithTail(std::string(64, 'x'), 10, 3);

    NLargeResourceLibrary library;
    NMemoryStream goodSource;
    LoadFromMemory(library, goodSource, good);
    NMemoryStream badSource;
    EXPECT_THROW(LoadFromMemory(library, badSource, bad), NException);
    EXPECT_EQ(library.GetSource(), &goodSource);
    EXPECT_EQ(library.GetFlags(), 7);
    EXPECT_THROW(library.Load(NStringT<60>("/nonexistent/zn/library")), NException);
    EXPECT_FALSE(library.IsMapped());
    NLargeResourceLibrary::NResourceMapper mapper;
    mapper.Open(library);
    EXPECT_EQ(ReadAll(mapper.Get(Wide(folder.files[1].first))), folder.files[1].second);
}

TEST(NLargeResourceLibrary, MapperFindsNamesInAnyCaseAndReleasesOnMiss)
{
    Folder folder(3);
    NXmlItem definition;
    std::string bytes = Compile(folder, definition, 3);
    NLargeResourceLibrary library;
    NMemoryStream source;
    LoadFromMemory(library, source, bytes);
    NLargeResourceLibrary::NResourceMapper mapper;
    mapper.Open(library);
    std::string upper = folder.files[1].first;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    EXPECT_EQ(ReadAll(mapper.Get(Wide(upper))), folder.files[1].second);
    EXPECT_NE(mapper.currentLoader, nullptr);
    try
    {
        mapper.Get("nothing.bin");
        FAIL() << "no error";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Expect(e), "Resource \"nothing.bin\" does not exist.");
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(mapper.currentLoader, nullptr);
    EXPECT_EQ(mapper.currentItem, nullptr);
}

TEST(NLargeResourceLibrary, DefinitionsFromPathsAndTheDefaultResolver)
{
    Folder folder(2);
    NStringList paths;
    paths.Add(Wide((folder.root / folder.files[1].first).string()));
    paths.Add(Wide((folder.root / "sub").string()));
    NXmlItem root;
    NLargeResourceLibrary::CreateDefinitionFromPath(paths, root);
    ASSERT_NE(root.children.first, nullptr);
    NXmlItem& file = *root.children.first;
    NXmlItem& dir = *file.next;
    EXPECT_EQ(Utf8(file.name), "file");
    EXPECT_EQ(Utf8(dir.name), "dir");
    EXPECT_EQ(Utf8(file.GetAttribute("path", "")), (folder.root / folder.files[1].first).string());
    EXPECT_EQ(Utf8(dir.GetAttribute("path", "")), (folder.root / "sub").string());

    NLargeResourceLibrary::NItemResolver resolver;
    EXPECT_EQ(resolver.IsFile("", root), nullptr);
    EXPECT_EQ(resolver.IsFile("", dir), nullptr);
    std::unique_ptr<NStream> opened(resolver.IsFile("", file));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(ReadAll(*opened), folder.files[1].second);

    // "srcpath" wins over "path", joined to the folder.
    file.SetAttribute("path", NVariant("missing.bin"));
    file.SetAttribute("srcpath", NVariant(Wide(folder.files[0].first)));
    std::unique_ptr<NStream> fromSource(resolver.IsFile(folder.Path(), file));
    EXPECT_EQ(ReadAll(*fromSource), folder.files[0].second);
}

TEST(NLargeResourceLibrary, MissingSourceFailsAfterEveryTaskHasFinished)
{
    for (int flags : {3, 3 | 8, 0})
    {
        Folder folder(100);
        fs::remove(folder.root / folder.files[80].first);
        NXmlItem definition;
        folder.Define(definition);
        NMemoryStream out;
        ResourceFileResolver resolver;
        try
        {
            NLargeResourceLibrary::Compile(folder.Path(), definition, out, resolver, flags);
            ADD_FAILURE() << "no error with flags " << flags;
        }
        catch (NException const& e)
        {
            EXPECT_EQ(e.code, 257) << Expect(e);
        }
    }
}

TEST(NLargeResourceLibrary, WindowYieldsExactlyTheFileSize)
{
    NMemoryStream data;
    data.Write("abcdefghij", 10);
    NLargeResourceLibraryLoader loader;
    loader.Initialize(nullptr, data, 2, 5, 10, NLargeResourceLibraryLoader::kStored, 0);
    char chunk[16];
    EXPECT_EQ(loader.GetWindow().Read(chunk, 16), 5);
    EXPECT_EQ(std::string(chunk, 5), "cdefg");
    EXPECT_TRUE(loader.GetWindow().Eof());
    EXPECT_EQ(loader.GetWindow().Read(chunk, 16), 0);

    loader.Initialize(data.GetData(), data, 8, 2, 10, NLargeResourceLibraryLoader::kStored, 0);
    EXPECT_EQ(ReadAll(loader.GetWindow()), "ij");
    loader.Initialize(data.GetData(), data, 0, 4, 10, 7, 0);
    EXPECT_EQ(ReadAll(loader.GetWindow()), "");
}
} // namespace
