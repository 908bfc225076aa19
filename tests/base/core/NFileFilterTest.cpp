/*
 * Checks which names an extension filter accepts, how paths are cut into file name and extension,
 * how a descriptor gets its directory flag, and how memory is reserved and shrunk page by page.
 * The filter and path tests are table driven: a row becomes one named test, and its text is turned
 * into an NStringT before it reaches the code under test. Extensions pass from ExtractExtension to
 * GetByExtension, while Is takes the whole name, and both must agree. The memory tests ask the
 * kernel which pages are resident, so the order of writes, reads and that question matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/NFileDescriptor.h"
#include "base/core/NFileFilter.h"
#include "base/core/NSystemInformation.h"
#include "base/core/NVirtualMemory.h"
#include "base/paths/NPathFormat.h"
#include "tests/base/core/NCoreTestUtil.h"

namespace
{
NStringT<60> Chars(char const* s)
{
    return NStringT<60>(const_cast<char*>(s));
}

struct PassCase
{
    // Becomes the last part of the test's name through the lambda at the end of the suite, so
    // gtest needs it to be unique, without spaces or punctuation.
    char const* name;
    char const* file;
    char const* expectedType; // description of the first accepting type, null for none
};

// A filter of three types, as a file dialog would build it.
class NFileFilterPassTest : public ::testing::TestWithParam<PassCase>
{
protected:
    NFileFilterPassTest()
    {
        // Types are asked in the order they were added. The three lists here share no extension,
        // so the expected type does not depend on that order.
        filter.Add(Chars("Audio"), Chars("wav;aif;flac"));
        filter.Add(Chars("Presets"), Chars("zpreset"));
        filter.Add(Chars("Archives"), Chars("tar.gz;zip"));
    }
    NFileFilter filter;
};

TEST_P(NFileFilterPassTest, FirstAcceptingTypeDecides)
{
    NStringT<60> const name = Chars(GetParam().file);
    NFileType const* type = filter.GetByExtension(NPathFormat<0>::ExtractExtension(name));
    if (GetParam().expectedType == nullptr)
    {
        EXPECT_EQ(type, nullptr);
        EXPECT_FALSE(filter.Is(name));
    }
    else
    {
        // Leaves the test on null, because the next line reads through the pointer.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(Narrow(type->description), GetParam().expectedType);
        EXPECT_TRUE(filter.Is(name));
    }
}

// "take.wa" and "take.wave" show that the whole extension must match, not a prefix. In
// "dir.wav/file" the dot belongs to the folder, so the file has no extension and no type accepts
// it.
INSTANTIATE_TEST_SUITE_P(
    Names, NFileFilterPassTest,
    ::testing::Values(PassCase{"Plain", "take.wav", "Audio"}, PassCase{"LastOfList", "loop.flac", "Audio"},
                      PassCase{"UpperCase", "TAKE.WAV", "Audio"}, PassCase{"MixedCase", "a.AiF", "Audio"},
                      PassCase{"SecondType", "My Sound.zpreset", "Presets"},
                      PassCase{"InPath", "/home/x/a.b/take.wav", "Audio"},
                      PassCase{"BackslashPath", "C:\\music\\take.aif", "Audio"},
                      PassCase{"DotInFolderOnly", "dir.wav/file", nullptr},
                      PassCase{"NoExtension", "README", nullptr}, PassCase{"TrailingDot", "take.", nullptr},
                      PassCase{"Unknown", "notes.txt", nullptr}, PassCase{"Prefix", "take.wa", nullptr},
                      PassCase{"Longer", "take.wave", nullptr},
                      // Only the last dot counts, so a two-part extension never matches.
                      PassCase{"TwoPartExtension", "a.tar.gz", nullptr}, PassCase{"Zip", "a.zip", "Archives"}),
    [](auto const& p) { return std::string(p.param.name); });

TEST(NFileFilterTest, TypeWithoutExtensionsAcceptsEveryFile)
{
    // The one-argument constructor itself makes the first type, with an empty description. The
    // type added next is therefore the second.
    NFileFilter filter(Chars("wav;aif"));
    filter.Add(Chars("All files"), Chars(""));
    NFileType const* type = filter.GetByExtension(Chars("txt"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(Narrow(type->description), "All files");
    EXPECT_TRUE(filter.Is(Chars("notes.txt")));
    EXPECT_TRUE(filter.Is(Chars("README")));
    EXPECT_EQ(filter.GetByExtension(Chars("wav")), filter.types[0]); // first type still wins
    EXPECT_TRUE(filter.types[0]->description.IsEmpty());
}

TEST(NFileFilterTest, ExtensionsAreSplitKeptAsGivenAndSorted)
{
    // The expected order is the same with and without regard to case: '.' sorts before letters,
    // and AIF comes before b either way. Sorting is thus not proof of how case is compared; the
    // lookup of "aif" below is.
    NFileType type(Chars("d"), Chars("wav;AIF;;.mp3;b"));
    std::vector<std::string> got;
    for (auto const& e : type.extensions)
        got.push_back(Narrow(e));
    // The empty part between two ';' stays; the dot is not removed.
    EXPECT_EQ(got, (std::vector<std::string>{"", ".mp3", "AIF", "b", "wav"}));
    EXPECT_TRUE(type.Accepts(Chars("")));   // a name ending in a dot
    EXPECT_TRUE(type.Accepts(Chars(".mp3")));
    EXPECT_FALSE(type.Accepts(Chars("mp3")));
    EXPECT_TRUE(type.Accepts(Chars("aif")));

    NFileFilter filter(Chars("wav;aif"));
    EXPECT_FALSE(filter.Is(Chars("take.")));
    NFileFilter empty;
    EXPECT_FALSE(empty.Is(Chars("take.wav")));
    EXPECT_EQ(empty.GetByExtension(Chars("wav")), nullptr);
}

TEST(NFileFilterTest, FilterIsUsableThroughItsBase)
{
    NFileFilter filter(Chars("png"));
    NFileFilterBase const& base = filter;
    EXPECT_TRUE(base.Is(Chars("a/b/skin.PNG")));
    EXPECT_FALSE(base.Is(Chars("skin.jpg")));
}

struct PathCase
{
    char const* name;
    char const* path;
    char const* fileName;
    char const* extension;
};

class NPathNameTest : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(NPathNameTest, FileNameAndExtension)
{
    NStringT<60> const path = Chars(GetParam().path);
    EXPECT_EQ(Narrow(NPathFormat<0>::ExtractFileName(path)), GetParam().fileName);
    EXPECT_EQ(Narrow(NPathFormat<0>::ExtractExtension(path)), GetParam().extension);
}

// When a path has a backslash, the last one ends the folder part even if a slash follows:
// "a\b/c.txt" gives "b/c.txt". The extension is what follows the last dot of the file name, so a
// leading dot counts too and ".profile" gives "profile".
INSTANTIATE_TEST_SUITE_P(
    Paths, NPathNameTest,
    ::testing::Values(PathCase{"BackslashBeforeSlash", "a\\b/c.txt", "b/c.txt", "txt"},
                      PathCase{"TrailingSlash", "dir/", "", ""}, PathCase{"BareName", "name", "name", ""},
                      PathCase{"Empty", "", "", ""}, PathCase{"TwoDots", "archive.tar.gz", "archive.tar.gz", "gz"},
                      PathCase{"DotFile", ".profile", ".profile", "profile"},
                      PathCase{"TrailingDot", "file.", "file.", ""},
                      PathCase{"DotInFolder", "dir.d/file", "file", ""},
                      PathCase{"DotInBackslashFolder", "x\\dir.d\\file", "file", ""},
                      PathCase{"Absolute", "/usr/share/a.wav", "a.wav", "wav"}),
    [](auto const& p) { return std::string(p.param.name); });

TEST(NFileDescriptorTest, DirectoryFlagFromCallerOrFileMode)
{
    struct stat dir = {}, file = {};
    ASSERT_EQ(stat("/", &dir), 0);
    // stat follows this link to the running test program, a regular file that exists wherever
    // Linux has /proc mounted.
    ASSERT_EQ(stat("/proc/self/exe", &file), 0);
    NFileDescriptor d;
    d.Initialize(0, dir);
    EXPECT_EQ(d.isDirectory, 1);
    // The same descriptor still holds 1 from the directory, so this also shows that Initialize
    // writes 0 and does not just set the flag.
    d.Initialize(0, file);
    EXPECT_EQ(d.isDirectory, 0);
    d.Initialize(1, file);
    EXPECT_EQ(d.isDirectory, 1);
}

// A listing reuses one descriptor: Initialize must leave the rest to the listing.
TEST(NFileDescriptorTest, StartsEmptyAndInitializeTouchesOnlyTheDirectoryFlag)
{
    NFileDescriptor d;
    EXPECT_TRUE(d.name.IsEmpty());
    EXPECT_EQ(d.isDirectory, 0);
    EXPECT_EQ(d.isPlace, 0);
    EXPECT_EQ(d.priority, 0);
    struct stat dir = {};
    ASSERT_EQ(stat("/", &dir), 0);
    // Values other than the defaults, so that an Initialize which cleared these fields would be
    // noticed.
    d.name = NStringT<60>("Music");
    d.isPlace = 1;
    d.priority = 1;
    d.Initialize(0, dir);
    EXPECT_EQ(d.isDirectory, 1);
    EXPECT_EQ(Narrow(d.name), "Music");
    EXPECT_EQ(d.isPlace, 1);
    EXPECT_EQ(d.priority, 1);
}

// Pages resident in [p, p + bytes), asked of the kernel.
int ResidentPages(void* p, long long bytes)
{
    long long const page = NGetPageSize();
    // mincore writes one byte per page, so a partly covered last page needs a byte too: with
    // 4096-byte pages, 4097 bytes give 2 entries.
    std::vector<unsigned char> v(static_cast<size_t>((bytes + page - 1) / page));
    // p must be page aligned or mincore fails. The check is an EXPECT because a gtest ASSERT
    // cannot be used in a function that returns a value.
    EXPECT_EQ(mincore(p, static_cast<size_t>(bytes), v.data()), 0);
    int n = 0;
    for (unsigned char c : v)
        n += c & 1;
    return n;
}

TEST(NVirtualMemoryTest, ReserveGivesWholeZeroedLazyPagesOrNull)
{
    long long const page = NGetPageSize();
    EXPECT_EQ(page, sysconf(_SC_PAGESIZE));
    EXPECT_EQ(NVirtualReserve(0), nullptr);
    EXPECT_EQ(NVirtualReserve(-5), nullptr);

    auto* one = static_cast<unsigned char*>(NVirtualReserve(1));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(one) % static_cast<uintptr_t>(page), 0u);
    EXPECT_EQ(one[page - 1], 0); // the whole page is ours
    one[page - 1] = 7;
    // The size given back is the size asked for, 1 byte, not the page that it was rounded up to.
    NVirtualFree(one, 1);
    NVirtualFree(nullptr, 100); // does nothing

    long long const big = 64 * page;
    auto* range = static_cast<unsigned char*>(NVirtualReserve(big));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(ResidentPages(range, big), 0); // nothing touched yet
    std::memset(range, 0x5A, static_cast<size_t>(8 * page));
    EXPECT_EQ(ResidentPages(range, big), 8);
    NVirtualFree(range, big);
}

TEST(NVirtualMemoryTest, ShrinkDropsWholePagesAboveTheWantedSize)
{
    long long const page = NGetPageSize();
    long long const size = 8 * page;
    auto* range = static_cast<unsigned char*>(NVirtualReserve(size));
    ASSERT_NE(range, nullptr);
    // Writing makes the 8 pages resident, and the nonzero fill lets a dropped page be told from a
    // kept one.
    std::memset(range, 0x5A, static_cast<size_t>(size));

    // Growing, or shrinking within one page, changes nothing.
    NVirtualAlloc(range, 2 * page, 6 * page);
    // The second argument is the old size, the third the wanted one. With 4096-byte pages this
    // goes from 12278 to 8193 bytes; both round up to 3 pages, so there is nothing to drop.
    NVirtualAlloc(range, 3 * page - 10, 2 * page + 1);
    EXPECT_EQ(ResidentPages(range, size), 8);
    EXPECT_EQ(range[3 * page - 1], 0x5A);

    // 8 pages down to 2.5: pages 3..7 go and read back as zeros.
    NVirtualAlloc(range, size, 2 * page + page / 2);
    // Has to be asked before the reads below, since reading a dropped page makes it resident
    // again.
    EXPECT_EQ(ResidentPages(range, size), 3);
    EXPECT_EQ(range[3 * page - 1], 0x5A);
    EXPECT_EQ(range[3 * page], 0);
    EXPECT_EQ(range[size - 1], 0);
    // Shrinking kept the addresses reserved, so the full original size is released.
    NVirtualFree(range, size);
}

TEST(NSystemInformationTest, CPUCountIsTheHardwareThreadCount)
{
    EXPECT_EQ(NSystemInformation::GetCPUCount(), static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
}
} // namespace
