/*
 * Checks NPathFormat's text rules for paths, mostly through tables of inputs and exact results.
 * Chars turns a literal into the string type under test and Narrow turns the result back for
 * comparison. Joining, splitting and relating work on paths that need not exist, while
 * GetCorrectPath and GetCurrentPath also depend on HOME and the working folder. Tests of those two
 * set HOME through ScopedEnv, or change the folder, take their results and change back before
 * comparing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/paths/NPathFormat.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Path = NPathFormat<0>;
using tooltest::Narrow;
using tooltest::ScopedEnv;

NStringT<60> Chars(std::string const& s)
{
    NStringT<60> text;
    text.AppendString(s.data(), int(s.size()));
    return text;
}

// Returns an empty string when getcwd fails, which cannot match a real absolute path.
std::string CurrentFolder()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof(buffer)) != nullptr ? std::string(buffer) : std::string();
}

struct CorrectCase
{
    char const* name;
    char const* input;
    char const* expected;  // HOME and CWD placeholders at the start are filled in
};

class GetCorrectPathCases : public ::testing::TestWithParam<CorrectCase> {};

TEST_P(GetCorrectPathCases, Normalises)
{
    // A fixed HOME keeps the tilde cases independent of the user running the tests.
    ScopedEnv home("HOME", "/home/tester");
    // A copy, since the placeholder is replaced at run time: in /home/u, "CWD/a/b" loses its first
    // three letters and becomes "/home/u/a/b".
    std::string expected = GetParam().expected;
    // Run from the root, the working folder adds no second slash.
    if (expected.starts_with("CWD"))
        expected = (CurrentFolder() == "/" ? std::string() : CurrentFolder()) + expected.substr(3);
    EXPECT_EQ(Narrow(Path::GetCorrectPath(Chars(GetParam().input))), expected);
}

// Backslashes turn into slashes and one trailing slash is dropped; then a path without a leading
// slash gets the working folder in front. "C:\dir\" thus becomes "C:/dir" and counts as relative,
// as a drive letter has no special meaning. A "." step is kept, not resolved.
INSTANTIATE_TEST_SUITE_P(Table, GetCorrectPathCases,
    ::testing::Values(CorrectCase{"Empty", "", "/"},
                      CorrectCase{"WindowsStyleRelative", "C:\\dir\\", "CWD/C:/dir"},
                      CorrectCase{"TrailingSlash", "/a/b/", "/a/b"},
                      CorrectCase{"OnlyOneTrailingSlashGoes", "/a//", "/a/"},
                      CorrectCase{"Root", "/", "/"},
                      CorrectCase{"Tilde", "~", "/home/tester"},
                      CorrectCase{"TildeFolder", "~/Music", "/home/tester/Music"},
                      CorrectCase{"TildeBackslash", "~\\Music\\", "/home/tester/Music"},
                      CorrectCase{"Relative", "a/b", "CWD/a/b"},
                      CorrectCase{"Dot", ".", "CWD/."}),
    [](auto const& test) { return std::string(test.param.name); });

// Joining folder and path with a fixed slash would give "//x/y" here.
TEST(NPathFormat, RelativePathAtTheRootGetsOneSlash)
{
    const std::string old = CurrentFolder();
    ASSERT_EQ(::chdir("/"), 0);
    const std::string corrected = Narrow(Path::GetCorrectPath(Chars("x/y")));
    const std::string current = Narrow(Path::GetCurrentPath());
    // Go back before the EXPECT lines, so the working folder is restored whatever they find.
    ASSERT_EQ(::chdir(old.c_str()), 0);
    EXPECT_EQ(corrected, "/x/y");
    EXPECT_EQ(current, "/");
}

TEST(NPathFormat, CurrentPathIsTheWorkingFolder)
{
    EXPECT_EQ(Narrow(Path::GetCurrentPath()), CurrentFolder());
}

// getcwd fills at most 256 bytes in one go; deeper folders must not be cut short.
TEST(NPathFormat, CurrentPathDeeperThanTheFirstBuffer)
{
    tooltest::TempFolder const folder("zn_path");
    std::string deep = folder.path;
    const std::string component(60, 'd');
    // Six levels of a slash and 60 letters add 366 characters, enough to pass 256 whatever the
    // temporary folder is called.
    for (int i = 0; i < 6; ++i)
    {
        deep += "/" + component;
        ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
    }
    ASSERT_GT(deep.size(), 256u);
    const std::string old = CurrentFolder();
    ASSERT_EQ(::chdir(deep.c_str()), 0);
    const std::string current = Narrow(Path::GetCurrentPath());
    ASSERT_EQ(::chdir(old.c_str()), 0);
    // getcwd reports the path with links resolved, so this equality relies on the temporary folder
    // not being reached through a symbolic link.
    EXPECT_EQ(current, deep);
}

// Shared by five suites. Those with a single input leave second empty, and FileNameCases gives the
// fields a different meaning.
struct BinaryCase
{
    char const* name;
    char const* first;
    char const* second;
    char const* expected;
};

std::string CaseName(::testing::TestParamInfo<BinaryCase> const& info)
{
    return info.param.name;
}

class AppendPathCases : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(AppendPathCases, Joins)
{
    EXPECT_EQ(Narrow(Path::AppendPath(Chars(GetParam().first), Chars(GetParam().second))), GetParam().expected);
}

// Each leading ".." takes one name off the base: "/a/b" with "../c" drops b and gives "/a/c". With
// "/a" and "../../c" the first step reaches the root, the second has nothing to remove and stays
// in the text, giving "/../c". A base that is itself ".." is not removed either. Only a forward
// slash counts as the end of a base, so "a\" still gets one added, except when the base is a lone
// backslash.
INSTANTIATE_TEST_SUITE_P(Table, AppendPathCases,
    ::testing::Values(BinaryCase{"Plain", "/a/b", "c", "/a/b/c"},
                      BinaryCase{"BothSlashes", "/a/b/", "/c", "/a/b/c"},
                      BinaryCase{"OneUp", "/a/b", "../c", "/a/c"},
                      BinaryCase{"TwoUp", "/a/b", "../../c", "/c"},
                      BinaryCase{"UpAlone", "/a/b", "..", "/a/"},
                      BinaryCase{"UpPastRelativeBase", "x/", "../y", "y"},
                      BinaryCase{"RootAndEmpty", "/", "", "/"},
                      BinaryCase{"RootAndAbsolute", "/", "/c", "/c"},
                      BinaryCase{"RootAndRelative", "/", "c", "/c"},
                      BinaryCase{"BackslashRoot", "\\", "c", "\\c"},
                      BinaryCase{"EmptyBase", "", "c", "c"},
                      BinaryCase{"EmptyPart", "/a", "", "/a"},
                      BinaryCase{"SlashPart", "/a", "/", "/a"},
                      BinaryCase{"UpStopsAtRoot", "/a", "../../c", "/../c"},
                      BinaryCase{"UpStopsAtParentStep", "..", "..", "../.."},
                      BinaryCase{"BackslashDoesNotEndBase", "a\\", "c", "a\\/c"},
                      BinaryCase{"DotStepStays", "/a", "./c", "/a/./c"}),
    CaseName);

class ExtractPathCases : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(ExtractPathCases, FolderPart)
{
    EXPECT_EQ(Narrow(Path::ExtractPath(Chars(GetParam().first))), GetParam().expected);
}

// A backslash takes precedence over a later slash: "a\b/c" is cut after "a". Paths without a
// folder part give "/", not an empty string. A trailing slash is simply cut off, so the last
// folder stays in the result.
INSTANTIATE_TEST_SUITE_P(Table, ExtractPathCases,
    ::testing::Values(BinaryCase{"NoFolder", "file.txt", "", "/"},
                      BinaryCase{"AtRoot", "/file.txt", "", "/"},
                      BinaryCase{"Nested", "/a/b/file.txt", "", "/a/b"},
                      BinaryCase{"BackslashWins", "a\\b/c", "", "a"},
                      BinaryCase{"TrailingSlash", "/a/b/", "", "/a/b"}),
    CaseName);

class ChangeExtensionCases : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(ChangeExtensionCases, Replaces)
{
    EXPECT_EQ(Narrow(Path::ChangeExtension(Chars(GetParam().first), Chars(GetParam().second))), GetParam().expected);
}

// The new extension is passed without its dot, and the dot is added even when the extension is
// empty. Only a dot in the last name counts, so "/a.d/b" gains an extension instead of losing part
// of its folder.
INSTANTIATE_TEST_SUITE_P(Table, ChangeExtensionCases,
    ::testing::Values(BinaryCase{"Replace", "/a/b.txt", "xml", "/a/b.xml"},
                      BinaryCase{"DotInFolderOnly", "/a.d/b", "xml", "/a.d/b.xml"},
                      BinaryCase{"EmptyExtension", "/a/b", "", "/a/b."},
                      BinaryCase{"LastDotOnly", "/a/x.tar.gz", "zip", "/a/x.tar.zip"},
                      BinaryCase{"NoFolder", "name", "cfg", "name.cfg"}),
    CaseName);

class GetRelativePathCases : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(GetRelativePathCases, Relates)
{
    EXPECT_EQ(Narrow(Path::GetRelativePath(Chars(GetParam().first), Chars(GetParam().second))), GetParam().expected);
}

// The first path is expressed as seen from the second. "/a/b/c" from "/a/x" shares "/a", goes up
// once for x and then down, giving "../b/c". Names are compared without regard to case. With no
// shared start, or with the root or an empty base, the first path comes back unchanged; identical
// paths give an empty result.
INSTANTIATE_TEST_SUITE_P(Table, GetRelativePathCases,
    ::testing::Values(BinaryCase{"Sibling", "/a/b/c", "/a/x", "../b/c"},
                      BinaryCase{"CaseIgnored", "/A/b", "/a", "b"},
                      BinaryCase{"OnlyRootShared", "/a", "/b", "../a"},
                      BinaryCase{"NothingShared", "x/y", "/a", "x/y"},
                      BinaryCase{"Itself", "/a/b", "/A/B", ""},
                      BinaryCase{"AgainstRoot", "/a", "/", "/a"},
                      BinaryCase{"AgainstEmpty", "/a", "", "/a"},
                      BinaryCase{"TwoUp", "/a/x", "/a/b/c", "../../x"},
                      BinaryCase{"Inside", "/a/b/c/d", "/a/b", "c/d"}),
    CaseName);

class FileNameCases : public ::testing::TestWithParam<BinaryCase> {};

// second holds the expected extension, expected the name without extension.
TEST_P(FileNameCases, NameAndExtension)
{
    const NStringT<60> path = Chars(GetParam().first);
    EXPECT_EQ(Narrow(Path::ExtractExtension(path)), GetParam().second);
    EXPECT_EQ(Narrow(Path::ExtractFileNameNoExt(path)), GetParam().expected);
}

// The last dot splits the name, so ".profile" is all extension and has an empty name. In
// "a\b/c.txt" the cut falls at the backslash, as in ExtractPath, so "b/" stays part of the name.
INSTANTIATE_TEST_SUITE_P(Table, FileNameCases,
    ::testing::Values(BinaryCase{"DoubleExtension", "/a/archive.tar.gz", "gz", "archive.tar"},
                      BinaryCase{"DotFile", "/a/.profile", "profile", ""},
                      BinaryCase{"TrailingDot", "file.", "", "file"},
                      BinaryCase{"DotInFolder", "dir.d/file", "", "file"},
                      BinaryCase{"BackslashFolder", "a\\b/c.txt", "txt", "b/c"},
                      BinaryCase{"FolderOnly", "dir/", "", ""}),
    CaseName);

TEST(NPathFormat, FileNameAndPathWithoutExtension)
{
    EXPECT_EQ(Narrow(Path::ExtractFileName(Chars("a\\b/c.txt"))), "b/c.txt");
    EXPECT_EQ(Narrow(Path::ExtractFileName(Chars("dir/"))), "");
    EXPECT_EQ(Narrow(Path::ExtractFileName(Chars("name"))), "name");
    EXPECT_EQ(Narrow(Path::ExtractFilePathNoExt(Chars("/a.b/c.tar.gz"))), "/a.b/c.tar");
    EXPECT_EQ(Narrow(Path::ExtractFilePathNoExt(Chars("/a.b/c"))), "/a.b/c");
    // The final dot stays here, although ExtractFileNameNoExt turns "file." into "file".
    EXPECT_EQ(Narrow(Path::ExtractFilePathNoExt(Chars("/a/file."))), "/a/file.");
}

TEST(NPathFormat, EnvironmentVariables)
{
    // 0xE9 followed by a space is not valid UTF-8, so a decoding step would change the text or its
    // length. Kept byte by byte, the value has 7 characters.
    ScopedEnv set("ZN_PATH_TEST_VALUE", "caf\xE9 /x");
    ScopedEnv unset("ZN_PATH_TEST_UNSET", nullptr);
    const NStringT<60> value = NGetEnvVariable(Chars("ZN_PATH_TEST_VALUE"));
    ASSERT_EQ(value.GetLength(), 7);
    EXPECT_EQ(uint16_t(value.GetCharacter(3)), 0xE9);  // one character per byte, no decoding
    // An unset variable and an empty name both give an empty string instead of raising.
    EXPECT_TRUE(NGetEnvVariable(Chars("ZN_PATH_TEST_UNSET")).IsEmpty());
    EXPECT_TRUE(NGetEnvVariable(NStringT<60>()).IsEmpty());
}

TEST(NPathFormat, TildeWithoutHomeKeepsTheRest)
{
    // The null value leaves HOME unset. The tilde is then replaced by nothing, and since "/Music"
    // starts with a slash, no working folder is put in front.
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(Narrow(Path::GetCorrectPath(Chars("~/Music"))), "/Music");
}
} // namespace
